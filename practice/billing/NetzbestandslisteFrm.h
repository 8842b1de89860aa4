#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QString>

class QSplitter;

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TLabel;
class TMandant;
class TNBL_BSNRLANR;
struct TNBLAerzteRow;
class TNBL_Patient;
class TNetzbestandsliste;
class TPanel;
class TPopupMenu;
class TTimer;
class TVirtualStringTree;

// "Netzbestandslisten": the imported roster lists (Netzbestandslisten()), each with the difference
// list of its quarter below it (NetzbestandsDifferenzlisten()), and, for the focused list, the
// doctors of the practices that are tenants of this installation with their enrolled patients.
// Lists, doctors and patients can be deleted, marked (F6) and coloured; patients are added and
// edited in place; roster lists are reordered by dragging one onto another.
//
// The doctors of every list the window shows stay loaded under the window (user: the window, ID
// "1") until it closes; closing releases them all, which writes each list whose doctors or
// patients changed to its quarter file. Changes of the lists themselves reach the collection files
// through the shell's periodic save. Deleting a list never deletes its quarter file.
//
//   TfrmNetzbestandsliste listen(mainWindow);
//   listen.ShowModal();
//
// The doctor tree is filled 100 ms after the focused list changed (TimerFillTvNetzbestandsliste).
// Main thread.
class TfrmNetzbestandsliste : public TForm {
    Q_OBJECT

public:
    explicit TfrmNetzbestandsliste(ComponentCore* AOwner = nullptr);
    ~TfrmNetzbestandsliste() override;

    // What a row shows; null for another kind of row or no row.
    TNetzbestandsliste* ListeOf(PVirtualNode Node) const;
    TMandant* MandantOf(PVirtualNode Node) const;
    TNBL_BSNRLANR* ArztOf(PVirtualNode Node) const;
    TNBL_Patient* PatientOf(PVirtualNode Node) const;
    // The list whose doctors the doctor tree shows; null while it shows none.
    TNetzbestandsliste* AerzteListe() const { return FAerzteListe; }

    // One row per roster list in collection order, the difference list of its quarter below it.
    void FillTvListen();
    // The doctors of the focused list's tenant practices with their patients, in practice rows.
    void FillTvAerzte();
    // The action states of the last tree, and the headings.
    void SetActions();
    // A roster list dragged from Source may be dropped on Target: both roster lists, not the same.
    bool CanDropListe(PVirtualNode Source, PVirtualNode Target) const;
    // The dragged list takes the target's place in Netzbestandslisten(); false, nothing changed,
    // when the drop is not allowed.
    bool MoveListe(PVirtualNode Source, PVirtualNode Target);

    void actNewExecute();
    void actEditExecute();
    // Only Yes deletes.
    void actDeleteExecute();
    void actF6Execute();
    void actColorExecute();
    // Ends an open cell edit instead; otherwise closes.
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TPanel* MainPanel;
    TPanel* PanelTop;
    TLabel* LabelNetzbestandslisten;
    TVirtualStringTree* TvListen;
    QSplitter* Splitter1;
    TPanel* Panel3;
    TLabel* LabelAerztePatienten;
    TVirtualStringTree* TvAerzte;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actEdit;
    TActionEx* actDelete;
    TActionEx* actF6;
    TActionEx* actColor;
    TActionEx* actClose;
    TGroupBox* BottomBar;
    TTimer* TimerFillTvNetzbestandsliste;
    // The tree the user was in last; the actions work on it.
    TVirtualStringTree* LastSelectedTv;

protected:
    void FirstShown() override;

private:
    void createTvListen();
    void createTvAerzte();
    void createActions();
    void popupMenu1Popup();
    void updateHeadings();
    void setPanelTopHeight(int Height);
    QString aerzteText(const TNBLAerzteRow& Row, TColumnIndex Column) const;
    // An edited cell of a patient, through the setters; an unreadable date keeps the old one.
    void setPatientCell(TNBL_Patient& Patient, TColumnIndex Column, const QString& Text);
    // Gives the doctors of every list of both collections back (UnLoadBlob), which writes the
    // changed ones; once.
    void releaseLists();
    void formCloseQuery();
    // The objects of the selected rows of the last tree that carry a marker and a colour.
    template <class F> void forSelectedObjects(F&& Visit);

    TNetzbestandsliste* FAerzteListe = nullptr;
    bool FReleased = false;
};

} // namespace korvanta
