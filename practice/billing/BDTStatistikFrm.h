#pragma once

#include "forms/CustomForm.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QString>

class QSplitter;

namespace korvanta {

class TActionEx;
class TActionList;
class TBDTDatei;
class TBDT_Patient;
class TBDT_Statistik;
class TGroupBox;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TTimer;
class TVirtualStringTree;
class TfrmEditBDTListe;
class TfrmPickTV;

// "BDT-Statistik": the statistics of one xDT billing file in five trees on four pages: the
// patients, the fee numbers per practice, doctor and patient, the diagnosis totals per practice
// beside the fee-number totals per doctor, and a summary of the file. The window reads the file
// itself, record by record, half a second after it first shows; it changes neither the file nor
// any stored data. The quarter prompt of the statistics goes to the dialog manager's input box.
//
//   TfrmBDTStatistik statistik(this, fileName);
//   statistik.ShowModal();
//
// Opened modally from the CON import's viewer. Main thread.
class TfrmBDTStatistik : public TForm {
    Q_OBJECT

public:
    TfrmBDTStatistik(ComponentCore* AOwner, const QString& aFileName);
    ~TfrmBDTStatistik() override;

    // The billing file; may be set until the window shows.
    QString FileName;
    // The file the statistics read through; owned by the window.
    TBDTDatei* BDTDatei;
    // The statistics of the file, made by Load; owned by the window, null before.
    TBDT_Statistik* BDT_Statistik = nullptr;

    // Reads FileName and fills the five trees; a file that cannot be read or analysed leaves them
    // empty.
    void Load();
    // Language word 110, two blanks, FileName.
    void UpdateCaption();
    // "Patienten (" and the number of patient rows ")".
    void UpdateTabSheetPatientenCaption();
    // The two halves of the diagnoses page: the diagnosis totals take (width - 4) / 2.
    void PositionControls();
    void FillTvPatienten();
    void FillTvPatZiffs();
    void FillTvDiagnosenGesamt();
    void FillTvZiffernGesamt();
    void FillTvZusammenfassung();
    // The patient actions are enabled only while the patients tree is active with one selected row.
    void SetActions();
    // Text: a pick of the patients drop-down, caption "|" PVS number. The first patient row of that
    // number becomes the only selection, and the patients page shows 200 ms later.
    void JumpToPatient(const QString& Text);
    void JumpToPatientEx(const TBDT_Patient* Patient);

    void actShowDiagnosenExecute();
    void actShowZiffernExecute();
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TPageControl* PageControl1;
    TTabSheet* TabSheetPatienten;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheetDiagnosen_Ziffern;
    TTabSheet* TabSheetZusammenfassung;
    TVirtualStringTree* TvPatienten;
    TVirtualStringTree* TvPatZiffs;
    TPanel* PanelDiagnosenUndZiffern;
    QSplitter* Splitter1;
    TVirtualStringTree* TvDiagnosen;
    TVirtualStringTree* TvZiffern;
    TVirtualStringTree* TvZusammenfassung;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actShowDiagnosen;
    TActionEx* actShowZiffern;
    TActionEx* actEdit;
    TActionEx* actClose;
    TGroupBox* BottomBar;
    TTimer* TimerLoad;
    TTimer* TimerPositionControls;
    TTimer* TimerSelectPatient;
    TfrmPickTV* frmPickTvDiagnosePatienten = nullptr;
    TfrmPickTV* frmPickTvZifferPatienten = nullptr;

protected:
    void FirstShown() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // What the summary shows of the file beside the statistics, counted in the same pass.
    struct TKopf {
        int Saetze = 0;
        AnsiString Dateityp;
        bool HatAdt0 = false;
        AnsiString Zulassungsnummer;
        AnsiString Softwarehaus;
        AnsiString Software;
        AnsiString Erstellungsdatum;
        AnsiString Abrechnungsquartal;
        int AerztlicheBehandlungen = 0;
        int Ueberweisungsfaelle = 0;
        int NotfalldienstVertretung = 0;
    };
    // The fee numbers of every practice and doctor number pair, as the rows of the patients' fee
    // numbers page show them; made once per load.
    struct TZiffernNachArzt;

    void createTrees();
    void createActions();
    void createPicker();
    void popupMenu1Popup();
    void formCloseQuery();
    // The focused patient for its list windows: none while the program shuts down or the patients
    // tree is not the active control.
    TBDT_Patient* listenPatient() const;
    void zeigeListe(TfrmEditBDTListe& Dialog, const TBDT_Patient& Patient);
    void tvDblClick(TVirtualStringTree* Tv);
    void tvKeyDown(std::uint16_t& Key, vcl::TShiftState Shift, QObject* Sender);
    const TZiffernNachArzt& ziffernNachArzt();

    TKopf FKopf;
    std::unique_ptr<TZiffernNachArzt> FZiffernNachArzt;
};

} // namespace korvanta
