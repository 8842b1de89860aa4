#pragma once

#include "exchange/KorvantaForm.h"
#include "interpreter/Variable.h"
#include "stream/StreamableClass.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;

// The glue between exchanged forms and the rest of the client. Its script half runs a form's
// module and the open-check programs, reports their errors, and offers scripts the objects
// "patient", "korvanta", "participants", "frame" and "options". One instance for the whole client
// (KorvantaFormHelper()). Main thread only.
namespace korvanta {

class TContentType;
class TProgram;
class TUserControl;
class TUserForm;
struct TAppContr;
struct TInterPr;

// What the helper needs of the open user-form windows; the user-form window implements it. A
// window is named by its object, the list in the application's order (first to last).
class IKorvantaFormWindows {
public:
    virtual ~IKorvantaFormWindows() = default;
    virtual QList<QObject*> UserFormWindows() const = 0;
    // The form a window shows; none while it has none.
    virtual TKorvantaForm* FormOfWindow(QObject* Window) const = 0;
    // The object selected in the window's designer; none outside design mode.
    virtual QObject* SelectedObject(QObject* Window) const = 0;
    virtual void CloseWindow(QObject* Window) = 0;
    // Repaints the forms panel's trees while the panel is visible.
    virtual void RepaintFormsPanel() = 0;
};

// What the helper needs of the form designer: its tool windows, the three small status-bar
// buttons and the designer glue's form list. The designer implements it.
class IKorvantaFormDesigner {
public:
    enum TToolWindow { PropertyInspector, ComponentPalette, AlignmentWindow, ProgramCentre };
    virtual ~IKorvantaFormDesigner() = default;
    // The number of open user-form windows in design mode.
    virtual int GetMDIBerichteIsEditModeCount() const = 0;
    virtual bool ToolWindowExists(TToolWindow Window) const = 0;
    virtual void CloseToolWindow(TToolWindow Window) = 0;
    // Creates and shows a missing tool window, owned by the parent window.
    virtual void ShowToolWindow(TToolWindow Window, QObject* ParentWindow) = 0;
    // Makes Selected the designer's current control and refills the property inspector for it;
    // its two catalogue events call Catalog and CatalogID.
    virtual void SelectControl(QObject* Selected, const std::function<bool(TContentType*)>& Catalog,
                               const std::function<bool(TContentType*)>& CatalogID) = 0;
    virtual void CreateMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) = 0;
    virtual void DestroyMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) = 0;
    virtual void SetStatusbarMiniButtonsDown() = 0;
    virtual void ChangeUserFormList(TKorvantaForms* List) = 0;
};

class TKorvantaFormHelper : public TStreamableClass {
    Q_OBJECT

public:
    explicit TKorvantaFormHelper(QObject* parent = nullptr);

    // The main window, its status bar and the panel after which the designer's buttons go.
    void Initialisize(QObject* ParentWindow, QObject* StatusBar, int PanelIndex);

    // The windows and the designer; both set by the main window before use.
    IKorvantaFormWindows* Windows = nullptr;
    IKorvantaFormDesigner* Designer = nullptr;
    // The pauses of the close loops (handling messages) and how long they try at most.
    unsigned CloseWaitMilliseconds = 200;
    unsigned CloseAllWaitMilliseconds = 500;
    unsigned CloseAllRetryMilliseconds = 1000;
    unsigned CloseLoopLimitMilliseconds = 10000;

    // The list (installed or patient forms) of the user-form window activated last.
    TKorvantaForms* OnGetUserForms() const { return FActiveList; }
    void OnFormActivate(QObject* Window);
    // The open window showing exactly Form; none when none does.
    QObject* IsOpenUserForm(const TUserForm* Form) const;
    // The user form a control's script program belongs to (owners walked up from its holder, at
    // most 32 steps); none for other programs.
    TUserForm* GetUserFormOverProgram(const TProgram* Program) const;
    // A window asks to save: its changed form is stored, an installed one with the whole
    // installed list, a patient's in the store.
    void ReportOnReportSave(QObject* Window);
    // Closes the windows of patient forms, until a pass closes none or the time limit passes.
    void CloseAllUserForms();
    // A window closes: its form is no longer open and is stored when changed.
    void BeforeClosedUserForm(QObject* Window);
    // Closes the designer's tool windows and buttons once no window is in design mode.
    void CloseAllEditModeWindows();
    // Closes the tool windows and every user-form window; true.
    bool CloseAllWindows();
    // A window switched between run and design mode.
    void ChangeEditMode(QObject* Window);
    void OnChangeEditMode(QObject* Sender) { ChangeEditMode(Sender); }

    // Runs the form's module, the form on the trust gate's run stack. Nothing while Ctrl and Shift
    // are both down. A failing module is switched off and, unless Silent, reported.
    void RunBerichteModul(TUserForm* Form, bool Silent);
    // Runs Source followed by Append for the form under open check; a failure is reported as a run
    // message beginning with CallName. False after a script error.
    bool RunInterpreter(QObject* Sender, const QString& CallName, const QString& Append,
                        const QString& Source);
    // The module of the form under open check, run first when it has not run yet; none without a
    // check.
    void InterPrGetLocalModulProgram(TProgram*& Program);
    // A run message: an error entry of the event protocol.
    void OnInterRunMessage(QObject* Window, TProgram* Program, bool Parser, const QString& Text);

    // The script members of the five objects.
    void OnInterPrIfFormPropertyExist(TInterPr* I, const QString& Value, TAppContr& AWC, bool& Exists);
    void OnInterPrGetFormProperty(TInterPr* I, const QString& Value, bool& Exists, TFuncTyp& R);
    bool OnInterPrSetFormProperty(TInterPr* I, const QString& Wort, TAppContr& AWC);

    // The forms panel's may-I and do-it events. Opening a patient's form asks its open password,
    // runs its open check (the script sets "GlobCanOpen") and then offers the read confirmation;
    // an installed form asks the password and offers the confirmation. Sending asks the transfer
    // password. Editing is always allowed. The do-it events open the form's window through
    // OnOpenFormWindow (editing: in design mode); the patient form's open mode is stored first.
    void OnCanOpenKorvantaFormFromPatient(QObject* Sender, TKorvantaForm* Form, bool& CanOpen);
    void OnDoOpenKorvantaFormFromPatient(QObject* Sender, TKorvantaForm* Form,
                                         TKorvantaFormOpenMode OpenMode);
    void OnCanOpenInstalledKorvantaForm(QObject* Sender, TKorvantaForm* Form, bool& CanOpen);
    void OnDoOpenInstalledKorvantaForm(QObject* Sender, TKorvantaForm* Form);
    void OnCanEditKorvantaFormFromPatient(QObject*, TKorvantaForm*, bool& CanEdit) { CanEdit = true; }
    void OnDoEditKorvantaFormFromPatient(QObject* Sender, TKorvantaForm* Form);
    void OnCanEditInstalledKorvantaForm(QObject*, TKorvantaForm*, bool& CanEdit) { CanEdit = true; }
    void OnDoEditInstalledKorvantaForm(QObject* Sender, TKorvantaForm* Form);
    void OnCanSendKorvantaForm(QObject* Sender, TKorvantaForm* Form, bool& CanSend);
    // Opens Form's user-form window, in design mode when Design, or brings its open window to the
    // front; bound by the program that shows windows (InstallKorvantaFormWindows). Unbound, the
    // do-it events store the open mode only, as in the service.
    std::function<void(TKorvantaForm* Form, bool Design)> OnOpenFormWindow;

    // The institution and the user a user form runs for: the default tenant; an id's tenant or
    // user (of any tenant) by display text, the id itself when nobody has it.
    AnsiString OnGetInstitutionsID() const;
    AnsiString OnGetUserID() const;
    AnsiString OnGetInstitutionOfID(const AnsiString& ID) const;
    AnsiString OnGetUserOfID(const AnsiString& ID) const;

    // Offers the read confirmation the form's newest sending to the default tenant wants and has
    // not had; on yes sends it and stores the form with the entry stamped. Always true.
    bool CheckConfirmation(TKorvantaForm* Form);
    // A read confirmation from the network: stamps the output document and every loaded patient
    // form holding ConfirmationID, or else the stored forms of the message's template.
    void OnImportConfirmation(QObject* Sender, const AnsiString& ConfirmationID, const QByteArray& XMLString);

    // The sample hint and text of a report variable; empty for all but the patient's insurance
    // number and insurance name.
    QString ReportOnGetVariableHint(const QString& Group, const QString& Name, const QString& Theme) const;
    QString ReportOnGetVariableText(const QString& Group, const QString& Name, const QString& Theme) const;

    // The property inspector's catalogue of a content type: the loaded data-type catalogue's name.
    bool OnGetContenTypeCatalog(TContentType* ContentType) const;

    // Picks the content type's data type (OnPickDataType) when it names the loaded catalogue;
    // without a catalogue name says so and gives false.
    bool OnGetContenTypeCatalogID(TContentType* ContentType);
    // The field check, defined in the form exchange's window library (KorvantaFormHelperWindows.cpp)
    // as it touches the control: true when the control's value fits the data type its content
    // type names (or names none known); else the message in ErrorText.
    bool OnCheckValidationRouleFromField(TUserControl* Control, QString& ErrorText);
    // Removes the window's error marks (window library as well).
    void OnDeleteValidationFields(QObject* Window);

    // Sends the form (patient list first, then the installed list) to each network id of the
    // ";"-separated list. False, sending nothing, while shutting down or offline, for an empty or
    // unknown id, or when sending the form is not allowed.
    bool SendForm(const AnsiString& FormKorvantaID, const AnsiString& ReceiverIDs);

    QObject* ParentWindow() const { return FParentWindow; }
    QObject* StatusBar() const { return FStatusBar; }
    int PanelIndex() const { return FPanelIndex; }

    // The form whose open check runs a script; none outside a check.
    QPointer<TUserForm> CheckForm;
    // The pause after each sending's file is written, which handles messages.
    unsigned SendPauseMilliseconds = 1000;
    // The yes/no question of the read confirmation, bound by the main window to the program's box;
    // unbound it counts as no.
    std::function<bool(const QString& Text)> OnAskConfirmation;
    // The catalogue window in pick mode, preset with and answering name and id; bound by the main
    // window to PickMedicalDataTypeInCatalog. False when nothing was picked.
    std::function<bool(QString& ObjectName, QString& ObjectID)> OnPickDataType;

private:
    QPointer<QObject> FParentWindow;
    QPointer<QObject> FStatusBar;
    int FPanelIndex = 1;
    TKorvantaForms* FActiveList = nullptr;
};

TKorvantaFormHelper& KorvantaFormHelper();

// The catalogue window in pick mode (KorvantaFormHelperWindows.cpp): true with the picked data
// type's name and id on OK.
bool PickMedicalDataTypeInCatalog(QString& ObjectName, QString& ObjectID);

// Gives the script gate its policy: the trust of received forms (IsFormTrusted) and the sender's
// name from the practice rows. Called once at the program's start.
void InstallKorvantaFormTrust();

} // namespace korvanta
