#pragma once

#include "EditFrameFrm.h"
#include "text/AnsiString.h"

namespace korvanta {

class TPanel;
class TVorschauDokument;

// The findings the client handed to the practice system in its last call (VorschauDokumente(),
// filled by the GDT call import), so that the user can open them, or a form among them, right
// after the call. A form entry goes to the main window through the start handler (the form's id
// and its patient) and the window closes once all selected rows are handled; a file opens through
// the checked document opener (ShellOpenDocument: viewable kinds only). Deleting removes the
// record entry from the patient store, opened for it, and only then the row and the entry; the
// document file stays. The window reads and changes nothing else.
//
// The opener creates the window, sets PatientDisplayString, calls ShowModal and frees it
// (ShowDokumentenVorschau); the window asks to be freed when it closes. Main thread.
class TfrmDokumentenVorschau : public TfrmEditFrame {
    Q_OBJECT

public:
    explicit TfrmDokumentenVorschau(ComponentCore* AOwner = nullptr);

    TPanel* PanelMain;
    TDynVirtualStringTree* Tv = nullptr;
    TActionEx* actOpenDocument;
    TActionEx* actF5;
    TActionEx* actClose;
    // The patient's display text, for the caption.
    AnsiString PatientDisplayString;

    // The entry of a row; null once the list lost it.
    TVorschauDokument* DokumentOfNode(PVirtualNode Node) const;
    // One row per entry of the list, each with its file's icon; the last row selected (also F5).
    void FillTv();
    // Open and delete need a focused row and a selected one.
    void SetActions() override;
    // Opens every selected row in tree order; closes the window afterwards when one was a form.
    void actOpenDocumentExecute();
    // Asks, then deletes the selected rows; a row whose record entry the store keeps stays,
    // reported and unselected.
    void actDeleteExecute();
    // Ends a running cell edit; otherwise closes the window.
    void actCloseExecute();
    // One entry: a form is handed to the main window (true), a file opened; an entry with neither
    // is skipped. A missing or refused file is told the user.
    bool DoOpenDocument(const TVorschauDokument& Dokument);
    // The file of an entry's link in the documents folder (one leading "\" dropped, "\" read as a
    // folder separator); empty for a link that would leave the folder.
    static QString DocumentPath(const QString& FileName);
    // The link as the list shows it: "/" between folders, the leading separator dropped
    // ("\\Befunde\\F-17.mfm" reads "Befunde/F-17.mfm").
    static QString ShownFileName(const QString& FileName);

protected:
    void CreateControls() override;
    void UpdateCaption() override;
    bool StoreChanges() override { return false; }
    TVirtualStringTree* ListTree() const override;
    bool DeleteObject(PVirtualNode Node) override;
    // A double click or Enter on a row opens the selected rows.
    void EditExecute() override { actOpenDocumentExecute(); }
    void AddPopupMenuItems(QObject* Component) override;
};

// The preview of VorschauDokumente() for its first entry's patient, modal; nothing while the list
// is empty.
void ShowDokumentenVorschau(ComponentCore* Owner);

} // namespace korvanta
