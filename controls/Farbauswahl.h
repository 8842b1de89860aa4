#pragma once

#include "EventHandlerUtils.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <functional>

class QTimer;

namespace korvanta {

class TActionEx;
class TActionList;
class TColorGroup;
class TColorGroups;
class TColorItem;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;

// Where the pipette reads a screen pixel; the default grabs one pixel of the primary screen and
// answers false where none comes back (Wayland, offscreen). Tests put their own in.
using TScreenPixelReader = std::function<bool(QPoint GlobalPos, int& Color)>;
TScreenPixelReader SetFarbauswahlScreenPixelReader(TScreenPixelReader Reader);
// The random channels of a new colour (0 to 254); tests put their own in.
using TFarbauswahlRandom = std::function<int()>;
TFarbauswahlRandom SetFarbauswahlRandom(TFarbauswahlRandom Random);
int FarbauswahlRandomChannel();

// The program's colour dialog "Farbauswahl": shade square, hue strip, brightness bar, six edits,
// pipette, old and new colour, and on the right one tab per saved colour group with its list
// ("TvColor" + the group's GUID: description, red, green, blue, value, hexadecimal). Every change
// of the chosen colour raises OnChangeFarbauswahl. The groups live in MyAppSystemFolder +
// "/ColorGroups.Bin" and are saved when the dialog closes and they changed. Main thread, modal.
//
//   int color = 0x0000FF;
//   if (TfrmFarbauswahl::Execute(color, color, nullptr)) ...
class TfrmFarbauswahl : public TForm {
    Q_OBJECT

public:
    explicit TfrmFarbauswahl(ComponentCore* AOwner = nullptr);
    ~TfrmFarbauswahl() override;

    // The dialog for OldColor; on OK NewColor takes the chosen colour and the answer is true,
    // otherwise NewColor stays.
    static bool Execute(int OldColor, int& NewColor, TOnChangeFarbauswahl OnChangeFarbauswahl);

    int ExecuteColor = 0;
    int OldColor = 0;
    TColorGroups* ColorGroups = nullptr;
    QString ColorFileName;
    int HelligkeitsColor = 0;
    int HelligkeitsPickerPosition = 128;
    bool GrdPressed = false;
    bool SmallGrdPressed = false;
    bool HelligkeitsPickerMousePressed = false;
    bool PanelPickColorMousePressed = false;
    bool IsLeftKlick = true;
    TOnChangeFarbauswahl OnChangeFarbauswahl;

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    // The edits show ExecuteColor (all but Sender, without their change events), the new-colour
    // preview is painted and OnChangeFarbauswahl raised.
    void FillEditControlls(QObject* Sender);
    // The shade square for Color.
    void SetGradient(int Color);
    void UpdateHelligkeitsImage();
    void DrawHelligkeitsImage();
    void EditRGBChange(QObject* Sender);
    void EditHexChange();
    void EditHexWebChange();
    void EditDezimalChange();
    // Picking at a point of the shade square, the hue strip, the brightness bar; the pipette at a
    // screen point.
    void PickGradient(QPoint Pos);
    void PickSmallGradient(QPoint Pos);
    void PickHelligkeit(int Column);
    void PickScreen(QPoint GlobalPos);
    void ImageOldColorClick();
    // Writes ExecuteColor to the debug folder's "Color.txt" while the debug marker exists.
    void TimerWriteColorTestTimer();

    // The saved colours (FarbauswahlLists.cpp).
    void CreateColorTabs();
    TTabSheet* CreateColorTab(TColorGroup* Group);
    void FillTv(TVirtualStringTree* Tv);
    // The list of the active tab; null without one.
    TVirtualStringTree* ActiveTv() const;
    TColorGroup* ActiveGroup() const;
    static TColorItem* ItemOf(TVirtualStringTree* Tv, PVirtualNode Node);
    void SetActions();
    void TvColorNewText(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column,
                        const QString& NewText);
    void TvColorFocusChanged(TVirtualStringTree* Tv, PVirtualNode Node);
    void TvColorDblClick(TVirtualStringTree* Tv);
    // A colour dropped on a list: onto Target's row that colour changes, onto no row a colour is
    // appended.
    void DropColor(TVirtualStringTree* Tv, PVirtualNode Target, int Color);
    // The focused row of Tv moves to Target's place.
    void MoveColor(TVirtualStringTree* Tv, PVirtualNode Target);
    void MoveToGroup(const QString& TabCaption);
    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actHellerExecute();
    void actDunklerExecute();
    void actNewGroupExecute();
    void actRenameGroupExecute();
    void actDeleteGroupExecute();
    void actSaveExecute();
    void actKeineFarbeExecute();
    void actCancelExecute();
    void actTakeExecute();
    void CopyExecute();
    void PasteExecute();
    void ExportExecute();
    void PopupMenu1Popup();

    TPanel* MainPanel;
    TPanel* PanelLeft;
    TPanel* PanelRight;
    TPanel* PanelGradient;
    TImage* GradientIMG;
    TImage* SmallGradientIMG;
    TImage* ImageHelligkeit;
    TPanel* PanelPickColor;
    TEdit* EditRot;
    TEdit* EditGruen;
    TEdit* EditBlau;
    TEdit* EditHex;
    TEdit* EditHexWeb;
    TEdit* EditDezimal;
    TImage* ImageOldColor;
    TImage* ImageExecute;
    TLabel* LabelGespeichert;
    TPageControl* PageControl1;
    TGroupBox* BottomBar = nullptr;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TPopupMenu* PopupMenuEmpty;
    QTimer* TimerWriteColorTest;
    TActionEx* actNew = nullptr;
    TActionEx* actEdit = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actHeller = nullptr;
    TActionEx* actDunkler = nullptr;
    TActionEx* actNewGroup = nullptr;
    TActionEx* actRenameGroup = nullptr;
    TActionEx* actDeleteGroup = nullptr;
    TActionEx* actMoveToGroup = nullptr;
    TActionEx* actSave = nullptr;
    TActionEx* actKeineFarbe = nullptr;
    TActionEx* actCancel = nullptr;
    TActionEx* actTake = nullptr;

protected:
    void FirstShown() override { FormShow(); }

private:
    void CreateActions();
    void RebuildBottomBar(bool ShowDefaultButtons);
    void PaintPreview(TImage* Image, int Color);
    // ExecuteColor changed by a picking surface: edits, brightness bar.
    void ColorPicked(int Color, QObject* Sender = nullptr);
    void ChangeSelectedByPercent(int Step);
    TColorItem* AppendColor(TColorGroup* Group, int Color, const QString& Description);
};

} // namespace korvanta
