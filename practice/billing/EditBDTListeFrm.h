#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QSize>
#include <QString>

#include <initializer_list>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TPopupMenu;
class TVirtualStringTree;

// What the two list windows of one billing patient share (TfrmEditBDTZiffern, TfrmEditBDTDiagnosen):
// a group box with a sortable grid of one row per list item, the Close action in the bottom bar
// and the context menu, and the window's place, layout and fonts in the settings store. The
// windows only show; typing into a cell changes nothing. The opener sets the fields, shows the
// window modally (it belongs to the active window) and frees it. Main thread.
class TfrmEditBDTListe : public TForm {
    Q_OBJECT

public:
    // The patient's display text (TBDT_Patient::DisplayString).
    QString PatientenDisplayString;

    // Rebuilds the rows, one per list item in list order, the first selected, no sort column.
    void Fill();
    // Ends an open cell edit instead; otherwise closes with OK.
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actClose;
    TGroupBox* BottomBar;

protected:
    struct TSpalte {
        const char* Caption;
        int Width;
    };
    // CaptionWord: the Application word the caption starts with. DefaultSize: the window's size
    // while no place is stored (empty: as designed).
    TfrmEditBDTListe(ComponentCore* AOwner, const char* Name, const QString& Caption, QSize Client,
                     const QString& GroupCaption, std::initializer_list<TSpalte> Spalten, int CaptionWord,
                     QSize DefaultSize);

    // The list the window shows.
    virtual int Anzahl() const = 0;
    virtual QString CellText(int Index, TColumnIndex Column) const = 0;
    virtual QString CellHint(int Index, TColumnIndex Column) const { return CellText(Index, Column); }
    // Ascending: negative when the item at Index1 sorts first.
    virtual int Compare(int Index1, int Index2, TColumnIndex Column) const = 0;

    void FirstShown() override;

private:
    void popupMenu1Popup();

    const int FCaptionWord;
    const QSize FDefaultSize;
};

} // namespace korvanta
