/*
 * Holds the program's settings in two streamable objects, one for the practice and one for the
 * workstation, reached through Options() and LocalOptions(). A value starts as the default given
 * at its field or in the constructor, may be replaced when the stored file is loaded, and is later
 * changed through its setter, which raises Change. The Q_PROPERTY lists tie the stored form to the
 * accessors, so a setting needs its property, getter, setter and field to agree. TOptions is
 * corrected after loading by ValidateProperties, whereas TLocalOptions guards its one limited
 * value in the setter itself.
 */
#pragma once

#include "Defines.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"
#include "text/WStrings.h"

#include <QObject>

namespace korvanta {

// The network id of the data acceptance point this system is delivered for: the default receiver
// of the quarter export.
inline constexpr const char* DefaultDatenannahmestelleKorvantaID = "7C3E19A05B2D4F86A1E0D94C35B7F268";

// The practice-wide settings, stored in "Options.Bin" (KorvantaClientManager().GetOptionsBinFile(),
// plain stream form). Every setter stores a changed value and raises Change, so the changed flag
// says whether the file needs saving; the start-up loads the file, then runs ValidateProperties.
//
// The folder settings start below the data root (MyAppFolder), which the folder layout fills
// before the options are first used; a portable program's data root is its own folder.
//
// The stored properties, in stream order, follow Integer1; the order is the file format and must
// never change. CharCode and TCPSocketMode are stored as their ordinals (TCharCode of WStrings.h,
// TTCPSocketMode of the network client).
class TOptions : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(unsigned MaxProtocolLines READ MaxProtocolLines WRITE SetMaxProtocolLines)
    Q_PROPERTY(bool ShowTvBackgroundPictures READ ShowTvBackgroundPictures WRITE SetShowTvBackgroundPictures)
    Q_PROPERTY(bool WantSaveProtocol READ WantSaveProtocol WRITE SetWantSaveProtocol)
    Q_PROPERTY(
        bool WantFocusedLastProtcolNode READ WantFocusedLastProtcolNode WRITE SetWantFocusedLastProtcolNode)
    Q_PROPERTY(bool ShowProtocol_ READ ShowProtocol_ WRITE SetShowProtocol_)
    Q_PROPERTY(korvanta::Defines::TRunMode RunMode READ RunMode WRITE SetRunMode)
    Q_PROPERTY(korvanta::Defines::TAutoImportParamMode AutoImportParamMode READ AutoImportParamMode WRITE
                   SetAutoImportParamMode)
    Q_PROPERTY(korvanta::Defines::TPVSSystem PVSSystem READ PVSSystem WRITE SetPVSSystem)
    Q_PROPERTY(
        korvanta::AnsiString KorvantaImportFolder READ KorvantaImportFolder WRITE SetKorvantaImportFolder)
    Q_PROPERTY(
        korvanta::AnsiString KorvantaExportFolder READ KorvantaExportFolder WRITE SetKorvantaExportFolder)
    Q_PROPERTY(korvanta::AnsiString GDTImportFolder READ GDTImportFolder WRITE SetGDTImportFolder)
    Q_PROPERTY(
        korvanta::AnsiString DocumentsImportFolder READ DocumentsImportFolder WRITE SetDocumentsImportFolder)
    Q_PROPERTY(bool GDTImportArchivieren READ GDTImportArchivieren WRITE SetGDTImportArchivieren)
    Q_PROPERTY(
        bool DocumentImportArchivieren READ DocumentImportArchivieren WRITE SetDocumentImportArchivieren)
    Q_PROPERTY(bool ImportPatientenAnlegen READ ImportPatientenAnlegen WRITE SetImportPatientenAnlegen)
    Q_PROPERTY(bool ImportMandantAuswerten READ ImportMandantAuswerten WRITE SetImportMandantAuswerten)
    Q_PROPERTY(korvanta::AnsiString GDTExportFolder READ GDTExportFolder WRITE SetGDTExportFolder)
    Q_PROPERTY(
        korvanta::AnsiString DocumentsExportFolder READ DocumentsExportFolder WRITE SetDocumentsExportFolder)
    Q_PROPERTY(korvanta::AnsiString GDTExportFileName READ GDTExportFileName WRITE SetGDTExportFileName)
    Q_PROPERTY(bool GDTExportArchivieren READ GDTExportArchivieren WRITE SetGDTExportArchivieren)
    Q_PROPERTY(
        bool DocumentExportArchivieren READ DocumentExportArchivieren WRITE SetDocumentExportArchivieren)
    Q_PROPERTY(korvanta::AnsiString GDT8402 READ GDT8402 WRITE SetGDT8402)
    Q_PROPERTY(korvanta::AnsiString DocumentsFolder READ DocumentsFolder WRITE SetDocumentsFolder)
    Q_PROPERTY(bool DontSaveImportBefund_ READ DontSaveImportBefund_ WRITE SetDontSaveImportBefund_)
    Q_PROPERTY(int CharCode READ charCodeOrdinal WRITE setCharCodeOrdinal)
    Q_PROPERTY(int IdTCPClientReadTimeOut READ IdTCPClientReadTimeOut WRITE SetIdTCPClientReadTimeOut)
    Q_PROPERTY(int IdTCPClientThreadSleep READ IdTCPClientThreadSleep WRITE SetIdTCPClientThreadSleep)
    Q_PROPERTY(double LastGDTImport READ LastGDTImport WRITE SetLastGDTImport)
    Q_PROPERTY(bool HiddenViewAfterRun_ READ HiddenViewAfterRun_ WRITE SetHiddenViewAfterRun_)
    Q_PROPERTY(bool ShowDocumentListAfterDBLClick READ ShowDocumentListAfterDBLClick WRITE
                   SetShowDocumentListAfterDBLClick)
    Q_PROPERTY(bool BefundversandToAIS READ BefundversandToAIS WRITE SetBefundversandToAIS)
    Q_PROPERTY(
        korvanta::AnsiString DatabaseEngineFolder READ DatabaseEngineFolder WRITE SetDatabaseEngineFolder)
    Q_PROPERTY(korvanta::AnsiString PVSFolder READ PVSFolder WRITE SetPVSFolder)
    Q_PROPERTY(bool ShowToolbuttonSend READ ShowToolbuttonSend WRITE SetShowToolbuttonSend)
    Q_PROPERTY(bool UseUserForms_ READ UseUserForms_ WRITE SetUseUserForms_)
    Q_PROPERTY(bool ShowKarte READ ShowKarte WRITE SetShowKarte)
    Q_PROPERTY(bool ShowImportierteDokumente READ ShowImportierteDokumente WRITE SetShowImportierteDokumente)
    Q_PROPERTY(bool ShowOffeneDokumente READ ShowOffeneDokumente WRITE SetShowOffeneDokumente)
    Q_PROPERTY(bool ShowGesichteteDokumente READ ShowGesichteteDokumente WRITE SetShowGesichteteDokumente)
    Q_PROPERTY(bool ShowVersendeteDokumente READ ShowVersendeteDokumente WRITE SetShowVersendeteDokumente)
    Q_PROPERTY(bool WantDeleteKorvantaSendFolders READ WantDeleteKorvantaSendFolders WRITE
                   SetWantDeleteKorvantaSendFolders)
    Q_PROPERTY(int DelayReceiveDocuments READ DelayReceiveDocuments WRITE SetDelayReceiveDocuments)
    Q_PROPERTY(
        int DelayReceiveConfirmations READ DelayReceiveConfirmations WRITE SetDelayReceiveConfirmations)
    Q_PROPERTY(int TCPSocketMode READ TCPSocketMode WRITE SetTCPSocketMode)
    Q_PROPERTY(bool ExportToStarcArchiv READ ExportToStarcArchiv WRITE SetExportToStarcArchiv)
    Q_PROPERTY(korvanta::AnsiString StarcGDTFolder READ StarcGDTFolder WRITE SetStarcGDTFolder)
    Q_PROPERTY(korvanta::AnsiString StarcArchiveFolder READ StarcArchiveFolder WRITE SetStarcArchiveFolder)
    Q_PROPERTY(bool ExportTomediDOKArchiv READ ExportTomediDOKArchiv WRITE SetExportTomediDOKArchiv)
    Q_PROPERTY(bool UsePatientManagement READ UsePatientManagement WRITE SetUsePatientManagement)
    Q_PROPERTY(korvanta::AnsiString NetOfficeIDForUserForms READ NetOfficeIDForUserForms WRITE
                   SetNetOfficeIDForUserForms)
    Q_PROPERTY(bool WantKarteneintragDupplizieren READ WantKarteneintragDupplizieren WRITE
                   SetWantKarteneintragDupplizieren)
    Q_PROPERTY(bool ShowToolbuttonScan READ ShowToolbuttonScan WRITE SetShowToolbuttonScan)
    Q_PROPERTY(korvanta::AnsiString KorvantaImportFolderRedundance READ KorvantaImportFolderRedundance WRITE
                   SetKorvantaImportFolderRedundance)
    Q_PROPERTY(
        korvanta::AnsiString StarcFeldtrennzeichen READ StarcFeldtrennzeichen WRITE SetStarcFeldtrennzeichen)
    Q_PROPERTY(bool DiagnosenValidieren READ DiagnosenValidieren WRITE SetDiagnosenValidieren)
    Q_PROPERTY(bool ZiffernValidieren READ ZiffernValidieren WRITE SetZiffernValidieren)
    Q_PROPERTY(
        bool WantDialogByDiagnosecheck READ WantDialogByDiagnosecheck WRITE SetWantDialogByDiagnosecheck)
    Q_PROPERTY(bool WantNetzabrechnung READ WantNetzabrechnung WRITE SetWantNetzabrechnung)
    Q_PROPERTY(bool WantNetzbestandsliste READ WantNetzbestandsliste WRITE SetWantNetzbestandsliste)
    Q_PROPERTY(korvanta::AnsiString Arztnetz READ Arztnetz WRITE SetArztnetz)
    Q_PROPERTY(korvanta::AnsiString Datenannahmestelle READ Datenannahmestelle WRITE SetDatenannahmestelle)
    Q_PROPERTY(korvanta::AnsiString DatenannahmestelleKorvantaID READ DatenannahmestelleKorvantaID WRITE
                   SetDatenannahmestelleKorvantaID)
    Q_PROPERTY(bool PatientenNameUebergeben READ PatientenNameUebergeben WRITE SetPatientenNameUebergeben)
    Q_PROPERTY(bool PatientenwechselUeberShortcut READ PatientenwechselUeberShortcut WRITE
                   SetPatientenwechselUeberShortcut)
    Q_PROPERTY(bool PatientenSuchfensterOeffnen READ PatientenSuchfensterOeffnen WRITE
                   SetPatientenSuchfensterOeffnen)

public:
    // A new object holds the defaults but has not been validated: the constructor does not call
    // ValidateProperties. Until that runs, CharCode is ccASCII7, the two IdTCPClient values are 0
    // and StarcFeldtrennzeichen is empty. The default folders are worked out once, here, so a
    // later change of MyAppFolder does not move them.
    explicit TOptions(QObject* AOwner = nullptr);

    // Corrects the settings that must lie in a range or have a fixed value. MaxProtocolLines,
    // DelayReceiveConfirmations, IdTCPClientReadTimeOut, IdTCPClientThreadSleep, StarcFeldtrennzeichen
    // and CharCode are written without Change (the correction reaches the file with the next
    // save that another change causes); DelayReceiveDocuments goes through its setter.
    void ValidateProperties();
    // Creates the seven folders that the settings name, each with its missing parents; an empty
    // setting is skipped, a failure reported and the next folder tried.
    void ForceDirectories();

    // The accessors from here on follow one pattern: the getter returns the field and the setter
    // hands field and new value to SetField. Their order, like that of the fields, may be changed
    // freely; the Q_PROPERTY list is what fixes the order in the file.
    unsigned MaxProtocolLines() const { return FMaxProtocolLines; }
    // Checks no range. A value of 50 is stored as 50 and stays so until ValidateProperties next
    // runs and raises it to 100.
    void SetMaxProtocolLines(unsigned Value) { SetField(FMaxProtocolLines, Value); }
    bool ShowTvBackgroundPictures() const { return FShowTvBackgroundPictures; }
    void SetShowTvBackgroundPictures(bool Value) { SetField(FShowTvBackgroundPictures, Value); }
    bool WantSaveProtocol() const { return FWantSaveProtocol; }
    void SetWantSaveProtocol(bool Value) { SetField(FWantSaveProtocol, Value); }
    bool WantFocusedLastProtcolNode() const { return FWantFocusedLastProtcolNode; }
    void SetWantFocusedLastProtcolNode(bool Value) { SetField(FWantFocusedLastProtcolNode, Value); }
    // TLocalOptions has a property of the same name without the underscore. The two are separate
    // values in separate files, and setting one leaves the other as it is. The same holds for
    // DontSaveImportBefund_, HiddenViewAfterRun_ and UseUserForms_ below. The underscored ones
    // still have to keep their places in the property list, because they are part of the stored
    // order.
    bool ShowProtocol_() const { return FShowProtocol_; }
    void SetShowProtocol_(bool Value) { SetField(FShowProtocol_, Value); }
    // The enum is used directly here, while the Q_PROPERTY spells it with its full scope. The moc
    // tool records the type name as it is written there, so the qualified form has to stay even
    // where the short name would compile.
    TRunMode RunMode() const { return FRunMode; }
    void SetRunMode(TRunMode Value) { SetField(FRunMode, Value); }
    TAutoImportParamMode AutoImportParamMode() const { return FAutoImportParamMode; }
    void SetAutoImportParamMode(TAutoImportParamMode Value) { SetField(FAutoImportParamMode, Value); }
    TPVSSystem PVSSystem() const { return FPVSSystem; }
    void SetPVSSystem(TPVSSystem Value) { SetField(FPVSSystem, Value); }
    // Returned by value, as are the other strings, so a caller holds no reference into the
    // settings object and has to use the setter to change the value.
    AnsiString KorvantaImportFolder() const { return FKorvantaImportFolder; }
    // Stores the path and neither checks nor creates it. After a change to one of the seven
    // folders that ForceDirectories handles, that method has to run again before the new folder
    // can be relied on. An empty value is accepted and means that no folder is created for this
    // setting.
    void SetKorvantaImportFolder(const AnsiString& Value) { SetField(FKorvantaImportFolder, Value); }
    AnsiString KorvantaExportFolder() const { return FKorvantaExportFolder; }
    void SetKorvantaExportFolder(const AnsiString& Value) { SetField(FKorvantaExportFolder, Value); }
    AnsiString GDTImportFolder() const { return FGDTImportFolder; }
    void SetGDTImportFolder(const AnsiString& Value) { SetField(FGDTImportFolder, Value); }
    AnsiString DocumentsImportFolder() const { return FDocumentsImportFolder; }
    void SetDocumentsImportFolder(const AnsiString& Value) { SetField(FDocumentsImportFolder, Value); }
    // Import and export, and GDT files and documents, have separate archive switches: this one,
    // DocumentImportArchivieren, GDTExportArchivieren and DocumentExportArchivieren. The four
    // start as true and no setter here touches another one.
    bool GDTImportArchivieren() const { return FGDTImportArchivieren; }
    void SetGDTImportArchivieren(bool Value) { SetField(FGDTImportArchivieren, Value); }
    bool DocumentImportArchivieren() const { return FDocumentImportArchivieren; }
    void SetDocumentImportArchivieren(bool Value) { SetField(FDocumentImportArchivieren, Value); }
    bool ImportPatientenAnlegen() const { return FImportPatientenAnlegen; }
    void SetImportPatientenAnlegen(bool Value) { SetField(FImportPatientenAnlegen, Value); }
    bool ImportMandantAuswerten() const { return FImportMandantAuswerten; }
    void SetImportMandantAuswerten(bool Value) { SetField(FImportMandantAuswerten, Value); }
    AnsiString GDTExportFolder() const { return FGDTExportFolder; }
    void SetGDTExportFolder(const AnsiString& Value) { SetField(FGDTExportFolder, Value); }
    AnsiString DocumentsExportFolder() const { return FDocumentsExportFolder; }
    void SetDocumentsExportFolder(const AnsiString& Value) { SetField(FDocumentsExportFolder, Value); }
    // The default is a bare file name; the folder is the separate setting GDTExportFolder. A
    // change to one does not adjust the other, and the name is not checked for path separators or
    // for being empty.
    AnsiString GDTExportFileName() const { return FGDTExportFileName; }
    void SetGDTExportFileName(const AnsiString& Value) { SetField(FGDTExportFileName, Value); }
    bool GDTExportArchivieren() const { return FGDTExportArchivieren; }
    void SetGDTExportArchivieren(bool Value) { SetField(FGDTExportArchivieren, Value); }
    bool DocumentExportArchivieren() const { return FDocumentExportArchivieren; }
    void SetDocumentExportArchivieren(bool Value) { SetField(FDocumentExportArchivieren, Value); }
    AnsiString GDT8402() const { return FGDT8402; }
    void SetGDT8402(const AnsiString& Value) { SetField(FGDT8402, Value); }
    AnsiString DocumentsFolder() const { return FDocumentsFolder; }
    void SetDocumentsFolder(const AnsiString& Value) { SetField(FDocumentsFolder, Value); }
    bool DontSaveImportBefund_() const { return FDontSaveImportBefund_; }
    void SetDontSaveImportBefund_(bool Value) { SetField(FDontSaveImportBefund_, Value); }
    // Handed out as the enum, whereas the stored property of the same name goes through the
    // private ordinal accessors. Both ways end in SetCharCode, so they share one field and one
    // change notice.
    TCharCode CharCode() const { return FCharCode; }
    // A value set here lasts until the next ValidateProperties, which puts ccISO8859 in its place
    // whatever was stored. Another character code therefore cannot be made permanent through the
    // file as long as validation follows loading.
    void SetCharCode(TCharCode Value) { SetField(FCharCode, Value); }
    int IdTCPClientReadTimeOut() const { return FIdTCPClientReadTimeOut; }
    // As with CharCode, the next ValidateProperties replaces the value, here with 250. Setting
    // 1000 takes effect for the current object but does not survive loading followed by
    // validation.
    void SetIdTCPClientReadTimeOut(int Value) { SetField(FIdTCPClientReadTimeOut, Value); }
    int IdTCPClientThreadSleep() const { return FIdTCPClientThreadSleep; }
    // ValidateProperties resets this to 1 in the same way, so a different value is a temporary
    // one.
    void SetIdTCPClientThreadSleep(int Value) { SetField(FIdTCPClientThreadSleep, Value); }
    // Starts at 0 in a new object. ValidateProperties leaves it alone, so the value from the file
    // is used as it was stored.
    double LastGDTImport() const { return FLastGDTImport; }
    void SetLastGDTImport(double Value) { SetField(FLastGDTImport, Value); }
    bool HiddenViewAfterRun_() const { return FHiddenViewAfterRun_; }
    void SetHiddenViewAfterRun_(bool Value) { SetField(FHiddenViewAfterRun_, Value); }
    bool ShowDocumentListAfterDBLClick() const { return FShowDocumentListAfterDBLClick; }
    void SetShowDocumentListAfterDBLClick(bool Value) { SetField(FShowDocumentListAfterDBLClick, Value); }
    bool BefundversandToAIS() const { return FBefundversandToAIS; }
    void SetBefundversandToAIS(bool Value) { SetField(FBefundversandToAIS, Value); }
    // Has a default below the data root like the other folders, but it is not in the list that
    // ForceDirectories walks through. Code that needs this folder to exist must not count on that
    // method.
    AnsiString DatabaseEngineFolder() const { return FDatabaseEngineFolder; }
    void SetDatabaseEngineFolder(const AnsiString& Value) { SetField(FDatabaseEngineFolder, Value); }
    // Has no default and is not created by ForceDirectories, so callers have to be ready for an
    // empty string.
    AnsiString PVSFolder() const { return FPVSFolder; }
    void SetPVSFolder(const AnsiString& Value) { SetField(FPVSFolder, Value); }
    bool ShowToolbuttonSend() const { return FShowToolbuttonSend; }
    void SetShowToolbuttonSend(bool Value) { SetField(FShowToolbuttonSend, Value); }
    bool UseUserForms_() const { return FUseUserForms_; }
    void SetUseUserForms_(bool Value) { SetField(FUseUserForms_, Value); }
    bool ShowKarte() const { return FShowKarte; }
    void SetShowKarte(bool Value) { SetField(FShowKarte, Value); }
    bool ShowImportierteDokumente() const { return FShowImportierteDokumente; }
    void SetShowImportierteDokumente(bool Value) { SetField(FShowImportierteDokumente, Value); }
    bool ShowOffeneDokumente() const { return FShowOffeneDokumente; }
    void SetShowOffeneDokumente(bool Value) { SetField(FShowOffeneDokumente, Value); }
    bool ShowGesichteteDokumente() const { return FShowGesichteteDokumente; }
    void SetShowGesichteteDokumente(bool Value) { SetField(FShowGesichteteDokumente, Value); }
    bool ShowVersendeteDokumente() const { return FShowVersendeteDokumente; }
    void SetShowVersendeteDokumente(bool Value) { SetField(FShowVersendeteDokumente, Value); }
    // Starts as true, so a new object has this switch on until a stored value or the setter turns
    // it off.
    bool WantDeleteKorvantaSendFolders() const { return FWantDeleteKorvantaSendFolders; }
    void SetWantDeleteKorvantaSendFolders(bool Value) { SetField(FWantDeleteKorvantaSendFolders, Value); }
    int DelayReceiveDocuments() const { return FDelayReceiveDocuments; }
    // Accepts any int. The range of 10000 to 3600000, both ends included, is enforced in
    // ValidateProperties, which also calls this setter for its correction, so that a corrected
    // value raises Change. For example a stored 5000 becomes 10000, 3600000 is kept and 3600001
    // becomes 60000.
    void SetDelayReceiveDocuments(int Value) { SetField(FDelayReceiveDocuments, Value); }
    int DelayReceiveConfirmations() const { return FDelayReceiveConfirmations; }
    // Shares the range of DelayReceiveDocuments but not the way it is corrected.
    // ValidateProperties writes the field directly and takes a different value above the range:
    // 5000 becomes 10000, while 4000000 becomes 180000. A change of the limits has to be made in
    // both branches there.
    void SetDelayReceiveConfirmations(int Value) { SetField(FDelayReceiveConfirmations, Value); }
    // An int for callers too, unlike CharCode, which is an int only towards the stream. Whoever
    // uses it converts it to the enum, and the ordinal is not checked here or in
    // ValidateProperties.
    int TCPSocketMode() const { return FTCPSocketMode; }
    void SetTCPSocketMode(int Value) { SetField(FTCPSocketMode, Value); }
    bool ExportToStarcArchiv() const { return FExportToStarcArchiv; }
    void SetExportToStarcArchiv(bool Value) { SetField(FExportToStarcArchiv, Value); }
    // This folder and StarcArchiveFolder start empty and are not among those ForceDirectories
    // creates. Turning on ExportToStarcArchiv does not fill them in either; the three settings are
    // stored independently.
    AnsiString StarcGDTFolder() const { return FStarcGDTFolder; }
    void SetStarcGDTFolder(const AnsiString& Value) { SetField(FStarcGDTFolder, Value); }
    AnsiString StarcArchiveFolder() const { return FStarcArchiveFolder; }
    void SetStarcArchiveFolder(const AnsiString& Value) { SetField(FStarcArchiveFolder, Value); }
    bool ExportTomediDOKArchiv() const { return FExportTomediDOKArchiv; }
    void SetExportTomediDOKArchiv(bool Value) { SetField(FExportTomediDOKArchiv, Value); }
    bool UsePatientManagement() const { return FUsePatientManagement; }
    void SetUsePatientManagement(bool Value) { SetField(FUsePatientManagement, Value); }
    AnsiString NetOfficeIDForUserForms() const { return FNetOfficeIDForUserForms; }
    void SetNetOfficeIDForUserForms(const AnsiString& Value) { SetField(FNetOfficeIDForUserForms, Value); }
    bool WantKarteneintragDupplizieren() const { return FWantKarteneintragDupplizieren; }
    void SetWantKarteneintragDupplizieren(bool Value) { SetField(FWantKarteneintragDupplizieren, Value); }
    bool ShowToolbuttonScan() const { return FShowToolbuttonScan; }
    void SetShowToolbuttonScan(bool Value) { SetField(FShowToolbuttonScan, Value); }
    // Empty in a new object and not created by ForceDirectories, in contrast to
    // KorvantaImportFolder, which has a default and is created.
    AnsiString KorvantaImportFolderRedundance() const { return FKorvantaImportFolderRedundance; }
    void SetKorvantaImportFolderRedundance(const AnsiString& Value) {
        SetField(FKorvantaImportFolderRedundance, Value);
    }
    AnsiString StarcFeldtrennzeichen() const { return FStarcFeldtrennzeichen; }
    // An empty string can be stored, but the next ValidateProperties turns it into a single dot.
    // Any other text is kept as given, including one of several characters.
    void SetStarcFeldtrennzeichen(const AnsiString& Value) { SetField(FStarcFeldtrennzeichen, Value); }
    bool DiagnosenValidieren() const { return FDiagnosenValidieren; }
    void SetDiagnosenValidieren(bool Value) { SetField(FDiagnosenValidieren, Value); }
    bool ZiffernValidieren() const { return FZiffernValidieren; }
    void SetZiffernValidieren(bool Value) { SetField(FZiffernValidieren, Value); }
    // Independent of DiagnosenValidieren: neither setter looks at the other switch, so any
    // combination of the two can be stored and has to be handled by the code that reads them.
    bool WantDialogByDiagnosecheck() const { return FWantDialogByDiagnosecheck; }
    void SetWantDialogByDiagnosecheck(bool Value) { SetField(FWantDialogByDiagnosecheck, Value); }
    bool WantNetzabrechnung() const { return FWantNetzabrechnung; }
    void SetWantNetzabrechnung(bool Value) { SetField(FWantNetzabrechnung, Value); }
    bool WantNetzbestandsliste() const { return FWantNetzbestandsliste; }
    void SetWantNetzbestandsliste(bool Value) { SetField(FWantNetzbestandsliste, Value); }
    AnsiString Arztnetz() const { return FArztnetz; }
    void SetArztnetz(const AnsiString& Value) { SetField(FArztnetz, Value); }
    // The name and the id in DatenannahmestelleKorvantaID are two separate settings whose defaults
    // belong together. Setting one does not look up or clear the other, so a change to another
    // acceptance point has to set both.
    AnsiString Datenannahmestelle() const { return FDatenannahmestelle; }
    void SetDatenannahmestelle(const AnsiString& Value) { SetField(FDatenannahmestelle, Value); }
    AnsiString DatenannahmestelleKorvantaID() const { return FDatenannahmestelleKorvantaID; }
    // Takes the text as it is, without a check of length or characters. An empty string is stored
    // as such; neither this setter nor ValidateProperties brings the default id back.
    void SetDatenannahmestelleKorvantaID(const AnsiString& Value) {
        SetField(FDatenannahmestelleKorvantaID, Value);
    }
    bool PatientenNameUebergeben() const { return FPatientenNameUebergeben; }
    void SetPatientenNameUebergeben(bool Value) { SetField(FPatientenNameUebergeben, Value); }
    bool PatientenwechselUeberShortcut() const { return FPatientenwechselUeberShortcut; }
    void SetPatientenwechselUeberShortcut(bool Value) { SetField(FPatientenwechselUeberShortcut, Value); }
    bool PatientenSuchfensterOeffnen() const { return FPatientenSuchfensterOeffnen; }
    void SetPatientenSuchfensterOeffnen(bool Value) { SetField(FPatientenSuchfensterOeffnen, Value); }

    // Not stored; nothing reads it.
    bool ShowUserForms() const { return FShowUserForms; }
    void SetShowUserForms(bool Value) { SetField(FShowUserForms, Value); }

private:
    // These two exist for the Q_PROPERTY alone. They can be private because the code that moc
    // generates for the property is itself a member of this class. The ordinal is the stored form,
    // so renumbering the enum would change the meaning of existing files.
    int charCodeOrdinal() const { return int(FCharCode); }
    // The cast does not check that the ordinal is a known one, so a damaged or foreign file can
    // put a value into the field that matches no enumerator. ValidateProperties ends that state by
    // writing ccISO8859, which is one more reason to run it before the value is used.
    void setCharCodeOrdinal(int Value) { SetCharCode(TCharCode(Value)); }

    // Lies inside the range of 100 to 10000 that ValidateProperties enforces, so a new object
    // keeps it. Any new default for a limited setting should be chosen the same way, or it is
    // replaced at the first validation.
    unsigned FMaxProtocolLines = 5000;
    bool FShowTvBackgroundPictures = false;
    bool FWantSaveProtocol = false;
    // On by default, unlike the settings around it.
    bool FWantFocusedLastProtcolNode = true;
    bool FShowProtocol_ = false;
    TRunMode FRunMode = RunModeLaufendeInstanzVerwendenOderNeuStarten;
    TAutoImportParamMode FAutoImportParamMode = aipmNichtAuswerten;
    // No system is chosen in a new object, so code that branches on this value needs a case for
    // psNone.
    TPVSSystem FPVSSystem = psNone;
    // The folder fields without a default here are of two kinds. This one and those for Korvanta
    // export, GDT, documents and database engine are set in the constructor, as they depend on
    // MyAppFolder at run time. PVSFolder, the two Starc folders and the redundance folder stay
    // empty. Members are initialised in the order of declaration, which the constructor's list
    // follows, so moving a field means moving its entry there.
    AnsiString FKorvantaImportFolder;
    AnsiString FKorvantaExportFolder;
    AnsiString FGDTImportFolder;
    AnsiString FDocumentsImportFolder;
    bool FGDTImportArchivieren = true;
    bool FDocumentImportArchivieren = true;
    bool FImportPatientenAnlegen = true;
    bool FImportMandantAuswerten = false;
    AnsiString FGDTExportFolder;
    AnsiString FDocumentsExportFolder;
    AnsiString FGDTExportFileName = "export.gdt";
    bool FGDTExportArchivieren = true;
    bool FDocumentExportArchivieren = true;
    // Empty until the file or the setter provides a value; validation does not fill it.
    AnsiString FGDT8402;
    AnsiString FDocumentsFolder;
    bool FDontSaveImportBefund_ = false;
    // Seen only before the first ValidateProperties, which replaces it with ccISO8859.
    TCharCode FCharCode = ccASCII7;
    // Zero here means not yet validated: ValidateProperties writes 250 to this field and 1 to the
    // next one. Code that used the object before that would work with 0 for both.
    int FIdTCPClientReadTimeOut = 0;
    int FIdTCPClientThreadSleep = 0;
    double FLastGDTImport = 0;
    bool FHiddenViewAfterRun_ = false;
    bool FShowDocumentListAfterDBLClick = false;
    bool FBefundversandToAIS = true;
    AnsiString FDatabaseEngineFolder;
    AnsiString FPVSFolder;
    bool FShowToolbuttonSend = false;
    bool FUseUserForms_ = false;
    // The five Show switches from here to FShowVersendeteDokumente start as true, so a new object
    // hides none of them. Each has its own stored property.
    bool FShowKarte = true;
    bool FShowImportierteDokumente = true;
    bool FShowOffeneDokumente = true;
    bool FShowGesichteteDokumente = true;
    bool FShowVersendeteDokumente = true;
    bool FWantDeleteKorvantaSendFolders = true;
    // The same number that ValidateProperties uses in place of a value above the range. It is
    // written out in both places, so a new default has to be entered twice if the two are to stay
    // equal.
    int FDelayReceiveDocuments = 60000;
    // Inside the permitted range, so validation keeps it. It is not the fallback for values that
    // are too large, which is 180000.
    int FDelayReceiveConfirmations = 1800000;
    int FTCPSocketMode = 1; // TCPSocketModeWinSock
    bool FExportToStarcArchiv = false;
    AnsiString FStarcGDTFolder;
    AnsiString FStarcArchiveFolder;
    bool FExportTomediDOKArchiv = false;
    bool FUsePatientManagement = false;
    AnsiString FNetOfficeIDForUserForms;
    bool FWantKarteneintragDupplizieren = false;
    bool FShowToolbuttonScan = false;
    AnsiString FKorvantaImportFolderRedundance;
    // Left empty on purpose of the later step: ValidateProperties supplies the dot, for a new
    // object as well as for a file that holds an empty string.
    AnsiString FStarcFeldtrennzeichen;
    bool FDiagnosenValidieren = false;
    bool FZiffernValidieren = false;
    bool FWantDialogByDiagnosecheck = false;
    bool FWantNetzabrechnung = false;
    bool FWantNetzbestandsliste = false;
    AnsiString FArztnetz;
    AnsiString FDatenannahmestelle = "Holmgrave GmbH";
    // Applies until a stored id or the setter replaces it, so a new value for the constant does
    // not alter an id that is loaded from an existing file.
    AnsiString FDatenannahmestelleKorvantaID = DefaultDatenannahmestelleKorvantaID;
    bool FPatientenNameUebergeben = false;
    bool FPatientenwechselUeberShortcut = false;
    bool FPatientenSuchfensterOeffnen = false;
    bool FShowUserForms = false;
};

// The settings of one workstation, stored in "LocalOptions.Bin"
// (KorvantaClientManager().GetLocalOptionsBinFile(), plain stream form). Setters as in TOptions.
class TLocalOptions : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool HiddenViewAfterRun READ HiddenViewAfterRun WRITE SetHiddenViewAfterRun)
    Q_PROPERTY(bool ImportKorvantaBefunde READ ImportKorvantaBefunde WRITE SetImportKorvantaBefunde)
    Q_PROPERTY(bool DontSaveImportBefund READ DontSaveImportBefund WRITE SetDontSaveImportBefund)
    Q_PROPERTY(bool ShowProtocol READ ShowProtocol WRITE SetShowProtocol)
    Q_PROPERTY(bool WantRequestUpdates READ WantRequestUpdates WRITE SetWantRequestUpdates)
    Q_PROPERTY(bool UseUserForms READ UseUserForms WRITE SetUseUserForms)
    Q_PROPERTY(int TimerImportKorvantaDocumentsInterval READ TimerImportKorvantaDocumentsInterval WRITE
                   SetTimerImportKorvantaDocumentsInterval)
    Q_PROPERTY(bool WantUpdatesDirect READ WantUpdatesDirect WRITE SetWantUpdatesDirect)
    Q_PROPERTY(korvanta::AnsiString FileExtensionsForWebBrowser READ FileExtensionsForWebBrowser WRITE
                   SetFileExtensionsForWebBrowser)
    Q_PROPERTY(korvanta::AnsiString FileExtensionsForRTFBrowser READ FileExtensionsForRTFBrowser WRITE
                   SetFileExtensionsForRTFBrowser)
    Q_PROPERTY(korvanta::AnsiString LastSelectSendFile READ LastSelectSendFile WRITE SetLastSelectSendFile)
    Q_PROPERTY(
        bool ManuellePatientenzuordnung READ ManuellePatientenzuordnung WRITE SetManuellePatientenzuordnung)
    Q_PROPERTY(bool DeleteGDIImportFile READ DeleteGDIImportFile WRITE SetDeleteGDIImportFile)
    Q_PROPERTY(korvanta::AnsiString BDTPatientenWechselVerzeichnis READ BDTPatientenWechselVerzeichnis WRITE
                   SetBDTPatientenWechselVerzeichnis)
    Q_PROPERTY(korvanta::AnsiString BDTPatientenWechselDateiname READ BDTPatientenWechselDateiname WRITE
                   SetBDTPatientenWechselDateiname)
    Q_PROPERTY(int MouseX1 READ MouseX1 WRITE SetMouseX1)
    Q_PROPERTY(int MouseY1 READ MouseY1 WRITE SetMouseY1)
    Q_PROPERTY(bool Mouse1Click READ Mouse1Click WRITE SetMouse1Click)
    Q_PROPERTY(int MouseX2 READ MouseX2 WRITE SetMouseX2)
    Q_PROPERTY(int MouseY2 READ MouseY2 WRITE SetMouseY2)
    Q_PROPERTY(bool Mouse2Click READ Mouse2Click WRITE SetMouse2Click)
    Q_PROPERTY(int MouseX3 READ MouseX3 WRITE SetMouseX3)
    Q_PROPERTY(int MouseY3 READ MouseY3 WRITE SetMouseY3)
    Q_PROPERTY(bool Mouse3Click READ Mouse3Click WRITE SetMouse3Click)
    Q_PROPERTY(bool WantMaximizeWindow READ WantMaximizeWindow WRITE SetWantMaximizeWindow)
    Q_PROPERTY(int M1X READ M1X WRITE SetM1X)
    Q_PROPERTY(int M1Y READ M1Y WRITE SetM1Y)
    Q_PROPERTY(int IsynetX READ IsynetX WRITE SetIsynetX)
    Q_PROPERTY(int IsynetY READ IsynetY WRITE SetIsynetY)
    Q_PROPERTY(int TurboX1 READ TurboX1 WRITE SetTurboX1)
    Q_PROPERTY(int TurboY1 READ TurboY1 WRITE SetTurboY1)
    Q_PROPERTY(int TurboX2 READ TurboX2 WRITE SetTurboX2)
    Q_PROPERTY(int TurboY2 READ TurboY2 WRITE SetTurboY2)
    Q_PROPERTY(bool UseTurboMedKeyEvents READ UseTurboMedKeyEvents WRITE SetUseTurboMedKeyEvents)
    Q_PROPERTY(korvanta::AnsiString WatchFilename READ WatchFilename WRITE SetWatchFilename)
    Q_PROPERTY(bool WatchSubTree READ WatchSubTree WRITE SetWatchSubTree)
    Q_PROPERTY(bool WatchImportFolder READ WatchImportFolder WRITE SetWatchImportFolder)

public:
    // Sets the BDT folder below the data root and leaves the other fields at the defaults given
    // below. It reads MyAppFolder just as TOptions does, so the same order applies: data root
    // first, then the first use. This class has no ForceDirectories, so the BDT folder is not
    // created here.
    explicit TLocalOptions(QObject* AOwner = nullptr);

    // The workstation's own value, stored apart from HiddenViewAfterRun_ in TOptions. No code here
    // copies one to the other, so a reader has to pick the right object.
    bool HiddenViewAfterRun() const { return FHiddenViewAfterRun; }
    void SetHiddenViewAfterRun(bool Value) { SetField(FHiddenViewAfterRun, Value); }
    bool ImportKorvantaBefunde() const { return FImportKorvantaBefunde; }
    void SetImportKorvantaBefunde(bool Value) { SetField(FImportKorvantaBefunde, Value); }
    bool DontSaveImportBefund() const { return FDontSaveImportBefund; }
    void SetDontSaveImportBefund(bool Value) { SetField(FDontSaveImportBefund, Value); }
    bool ShowProtocol() const { return FShowProtocol; }
    void SetShowProtocol(bool Value) { SetField(FShowProtocol, Value); }
    bool WantRequestUpdates() const { return FWantRequestUpdates; }
    void SetWantRequestUpdates(bool Value) { SetField(FWantRequestUpdates, Value); }
    bool UseUserForms() const { return FUseUserForms; }
    void SetUseUserForms(bool Value) { SetField(FUseUserForms, Value); }
    // At least 1000 at any time: the field starts at 30000 and its setter is the one place that
    // writes it. As the stored property uses that setter too, a file holding 200 yields 1000
    // without a separate validation step.
    int TimerImportKorvantaDocumentsInterval() const { return FTimerImportKorvantaDocumentsInterval; }
    // Stores the value, raised to 1000 when it lies below.
    void SetTimerImportKorvantaDocumentsInterval(int Value);
    bool WantUpdatesDirect() const { return FWantUpdatesDirect; }
    void SetWantUpdatesDirect(bool Value) { SetField(FWantUpdatesDirect, Value); }
    // A list in one string, with a semicolon after each entry, the last one included. The default
    // entries are in capitals and have no dot. Keep that form when adding one, because the setter
    // does not tidy the text.
    AnsiString FileExtensionsForWebBrowser() const { return FFileExtensionsForWebBrowser; }
    void SetFileExtensionsForWebBrowser(const AnsiString& Value) {
        SetField(FFileExtensionsForWebBrowser, Value);
    }
    // Same form as the list above. The seven default entries also appear in the web browser list,
    // which has PDF, XLS and DOC besides. The settings give neither list priority, so for an
    // extension such as TXT the reading code has to decide.
    AnsiString FileExtensionsForRTFBrowser() const { return FFileExtensionsForRTFBrowser; }
    void SetFileExtensionsForRTFBrowser(const AnsiString& Value) {
        SetField(FFileExtensionsForRTFBrowser, Value);
    }
    AnsiString LastSelectSendFile() const { return FLastSelectSendFile; }
    void SetLastSelectSendFile(const AnsiString& Value) { SetField(FLastSelectSendFile, Value); }
    bool ManuellePatientenzuordnung() const { return FManuellePatientenzuordnung; }
    void SetManuellePatientenzuordnung(bool Value) { SetField(FManuellePatientenzuordnung, Value); }
    bool DeleteGDIImportFile() const { return FDeleteGDIImportFile; }
    void SetDeleteGDIImportFile(bool Value) { SetField(FDeleteGDIImportFile, Value); }
    // The folder half of a location whose file name is kept in BDTPatientenWechselDateiname. With
    // the defaults the two stand for Pataufruf.bdt in the BDT folder below the data root. They are
    // set separately, so between two setter calls the pair can be half old and half new.
    AnsiString BDTPatientenWechselVerzeichnis() const { return FBDTPatientenWechselVerzeichnis; }
    void SetBDTPatientenWechselVerzeichnis(const AnsiString& Value) {
        SetField(FBDTPatientenWechselVerzeichnis, Value);
    }
    AnsiString BDTPatientenWechselDateiname() const { return FBDTPatientenWechselDateiname; }
    void SetBDTPatientenWechselDateiname(const AnsiString& Value) {
        SetField(FBDTPatientenWechselDateiname, Value);
    }
    // The first of three groups, each made of X, Y and a click switch. A group is no unit here:
    // every value has its own setter and its own change notice, so moving a point from 10, 10 to
    // 20, 30 passes through 20, 10. The numbers are signed and not limited, so a negative
    // coordinate, as found on a screen to the left of the main one, is stored unchanged.
    int MouseX1() const { return FMouseX1; }
    void SetMouseX1(int Value) { SetField(FMouseX1, Value); }
    int MouseY1() const { return FMouseY1; }
    void SetMouseY1(int Value) { SetField(FMouseY1, Value); }
    // Independent of the coordinates. A new object has the point at 0, 0 and this switch off, and
    // setting a point does not turn it on.
    bool Mouse1Click() const { return FMouse1Click; }
    void SetMouse1Click(bool Value) { SetField(FMouse1Click, Value); }
    int MouseX2() const { return FMouseX2; }
    void SetMouseX2(int Value) { SetField(FMouseX2, Value); }
    int MouseY2() const { return FMouseY2; }
    void SetMouseY2(int Value) { SetField(FMouseY2, Value); }
    bool Mouse2Click() const { return FMouse2Click; }
    void SetMouse2Click(bool Value) { SetField(FMouse2Click, Value); }
    int MouseX3() const { return FMouseX3; }
    void SetMouseX3(int Value) { SetField(FMouseX3, Value); }
    int MouseY3() const { return FMouseY3; }
    void SetMouseY3(int Value) { SetField(FMouseY3, Value); }
    bool Mouse3Click() const { return FMouse3Click; }
    void SetMouse3Click(bool Value) { SetField(FMouse3Click, Value); }
    bool WantMaximizeWindow() const { return FWantMaximizeWindow; }
    void SetWantMaximizeWindow(bool Value) { SetField(FWantMaximizeWindow, Value); }
    // Stored without a range check, like the other coordinates. This pair starts at 170, 150
    // rather than at 0, so 0 cannot be taken as a sign that nothing was set.
    int M1X() const { return FM1X; }
    void SetM1X(int Value) { SetField(FM1X, Value); }
    int M1Y() const { return FM1Y; }
    void SetM1Y(int Value) { SetField(FM1Y, Value); }
    // One pair with its own default of 25, 93. It is kept apart from the numbered Mouse values,
    // and a change to those does not affect it.
    int IsynetX() const { return FIsynetX; }
    void SetIsynetX(int Value) { SetField(FIsynetX, Value); }
    int IsynetY() const { return FIsynetY; }
    void SetIsynetY(int Value) { SetField(FIsynetY, Value); }
    // The first of two pairs, starting at 52, 389 and 88, 475. No rule ties the pairs together, so
    // the second may lie above or to the left of the first.
    int TurboX1() const { return FTurboX1; }
    void SetTurboX1(int Value) { SetField(FTurboX1, Value); }
    int TurboY1() const { return FTurboY1; }
    void SetTurboY1(int Value) { SetField(FTurboY1, Value); }
    int TurboX2() const { return FTurboX2; }
    void SetTurboX2(int Value) { SetField(FTurboX2, Value); }
    int TurboY2() const { return FTurboY2; }
    void SetTurboY2(int Value) { SetField(FTurboY2, Value); }
    // Off by default. Switching it on leaves the Turbo coordinates stored, so switching back finds
    // them unchanged.
    bool UseTurboMedKeyEvents() const { return FUseTurboMedKeyEvents; }
    void SetUseTurboMedKeyEvents(bool Value) { SetField(FUseTurboMedKeyEvents, Value); }
    // Empty in a new object, which readers have to expect. The setter does not test whether the
    // file exists.
    AnsiString WatchFilename() const { return FWatchFilename; }
    void SetWatchFilename(const AnsiString& Value) { SetField(FWatchFilename, Value); }
    // This switch and WatchImportFolder are stored independently of each other and of
    // WatchFilename. Each can be true while the file name is still empty.
    bool WatchSubTree() const { return FWatchSubTree; }
    void SetWatchSubTree(bool Value) { SetField(FWatchSubTree, Value); }
    bool WatchImportFolder() const { return FWatchImportFolder; }
    void SetWatchImportFolder(bool Value) { SetField(FWatchImportFolder, Value); }

private:
    bool FHiddenViewAfterRun = false;
    bool FImportKorvantaBefunde = false;
    bool FDontSaveImportBefund = false;
    bool FShowProtocol = false;
    bool FWantRequestUpdates = false;
    bool FUseUserForms = false;
    // Well above the lower limit of 1000. The default does not pass through the setter, so a new
    // one below the limit would not be raised.
    int FTimerImportKorvantaDocumentsInterval = 30000;
    bool FWantUpdatesDirect = true;
    AnsiString FFileExtensionsForWebBrowser = "PDF;TXT;CSV;BDT;CON;RTF;INI;XLS;DOC;XML;";
    AnsiString FFileExtensionsForRTFBrowser = "TXT;CSV;BDT;CON;RTF;XML;INI;";
    AnsiString FLastSelectSendFile;
    bool FManuellePatientenzuordnung = false;
    bool FDeleteGDIImportFile = true;
    AnsiString FBDTPatientenWechselVerzeichnis;
    // A file name alone; the folder comes from the field above, which the constructor sets.
    AnsiString FBDTPatientenWechselDateiname = "Pataufruf.bdt";
    int FMouseX1 = 0;
    int FMouseY1 = 0;
    bool FMouse1Click = false;
    int FMouseX2 = 0;
    int FMouseY2 = 0;
    bool FMouse2Click = false;
    int FMouseX3 = 0;
    int FMouseY3 = 0;
    bool FMouse3Click = false;
    bool FWantMaximizeWindow = false;
    // The coordinate defaults from here to FTurboY2 are starting values that the file or a setter
    // can replace. As they are plain numbers, they do not adapt to the size or scaling of the
    // screen.
    int FM1X = 170;
    int FM1Y = 150;
    int FIsynetX = 25;
    int FIsynetY = 93;
    int FTurboX1 = 52;
    int FTurboY1 = 389;
    int FTurboX2 = 88;
    int FTurboY2 = 475;
    bool FUseTurboMedKeyEvents = false;
    AnsiString FWatchFilename;
    bool FWatchSubTree = false;
    bool FWatchImportFolder = false;
};

// The program-wide settings objects, created on first use.
TOptions& Options();
// Hands out a reference to the shared object, so a change made through it is seen by every other
// user of the settings. The call itself does not load the file: until the start-up has done so,
// the object holds the defaults. The data root must be set before the first call, as the
// constructor builds the BDT folder from it.
TLocalOptions& LocalOptions();

} // namespace korvanta
