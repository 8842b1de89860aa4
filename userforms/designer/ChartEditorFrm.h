#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

namespace korvanta {

class TActionEx;
class TActionList;
class TChartEx;
class TGroupBox;
class TPageControl;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TTabSheet;
class TUserChartObj;
class TVirtualStringTree;

namespace graphics {
class TChartAchse;
class TFloatPoint;
class TTmpChart;
class TTmpChartWall;
class TTmpSerie;
} // namespace graphics

namespace userforms {

using TOnChangeTmpChart =
    std::function<void(TChartEx* aChart, graphics::TTmpChart* TmpChart, TUserChartObj* UserChartObj)>;

// "Diagramm-Editor": the chart of a user form in design mode. The page "Allgemein" holds the
// chart-wide settings, "Achsen" one axis at a time, "Reihen" the series list (check box = Active,
// in-place title), the value list of the focused series and the series pages. Every edit goes at
// once into the chart definition TmpChart (or, on "Hintergrund", into the holder) and raises
// OnChangeTmpChart, whose handler copies the definition into the chart control; there is no undo.
// The window never writes to the chart control itself, but for the bar-page gesture.
//
//   TfrmChartEditor editor(userFormWindow);
//   editor.Chart = chart; editor.TmpChart = holder->TmpChart(); editor.UserChartObj = holder;
//   editor.OnChangeTmpChart = [&](TChartEx* c, graphics::TTmpChart* d, TUserChartObj* h) { ... };
//   editor.ShowModal();
//
// The pages' controls are found by their names (ControlNamed); each is bound to one value of the
// chart definition (ChartEditorPages.cpp). Main thread, modal.
class TfrmChartEditor : public TForm {
    Q_OBJECT

public:
    // Which object a page control writes to.
    enum class TScope { Chart, Wall, Axis, Holder, Series };
    // The columns of the value list.
    enum TValueColumn : int { colPos, colX, colY, colLabel };

    explicit TfrmChartEditor(ComponentCore* AOwner = nullptr);
    ~TfrmChartEditor() override;

    // Set by the opener before showing; none owned.
    TChartEx* Chart = nullptr;
    graphics::TTmpChart* TmpChart = nullptr;
    TUserChartObj* UserChartObj = nullptr;
    bool ReadOnly = false;
    TOnChangeTmpChart OnChangeTmpChart;
    TNotifyEvent OnSave;
    // Chooses the back picture; empty for none. Qt's file dialog unless a test puts its own in.
    std::function<QString(QWidget* Parent)> ChoosePicture;

    // --- series and value lists (ChartEditorFrm.cpp) ---
    void FillTmpSeries();
    void FillFloatPoints(graphics::TTmpSerie* Serie);
    graphics::TTmpSerie* SerieOf(PVirtualNode Node) const;
    graphics::TFloatPoint* PointOf(PVirtualNode Node) const;
    graphics::TTmpSerie* FocusedSerie() const;
    // The list that is the window's active control; null while a cell is edited or another control
    // has the focus.
    TVirtualStringTree* ActiveList() const;
    // The widget of the window that has, or last had, the focus.
    QWidget* ActiveWidget() const { return m_LastFocus; }
    void SetActions();
    void TvReihenFocusChanged(PVirtualNode Node);
    void TvReihenChecked(PVirtualNode Node);
    void TvNewText(TVirtualStringTree* Tree, PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    // A typed character: opens the focused cell's editor with it where the list's typing rules allow.
    void TvKeyPress(TVirtualStringTree* Tree, QChar& Key);
    // Tab and Shift+Tab while a cell of the value list is edited; true when the key was taken. The
    // value list's cell editor hands them over before Qt moves the focus with them.
    bool FormKeyDown(std::uint16_t Key, vcl::TShiftState Shift);
    // Whether a drag may start or end in Tree: exactly one selected node, and for a drop the drag
    // must come from Tree itself.
    bool DragAllowed(TVirtualStringTree* Tree, const QObject* Source) const;
    // The focused node's object of Tree moves to Target's place in its collection.
    void DropOnNode(TVirtualStringTree* Tree, PVirtualNode Target);

    void actNewExecute();
    void actChangeSerieTypExecute();
    void actDeleteExecute();
    void actColorExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actClipBoardExecute();
    void actSaveExecute();
    void actCloseExecute();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);
    // Raises OnChangeTmpChart with the three objects.
    void ChangeTmpChart();

    // --- the setting pages (ChartEditorPages.cpp) ---
    void FillControls();
    void FillChartWallControls();
    void FillAchsenControls();
    void FillTmpSeriePropertyControls(graphics::TTmpSerie* Serie);
    void CheckEnableControls();
    void CheckMinMaxAxisControls();
    void AssingTitelMemo();
    // The shared change handler of the page controls.
    void EditUeberschriftChange(QObject* Sender);
    // The change handler of most colour panels.
    void PaintBoxSeriesLinePenColorClick(QObject* Sender);
    // The font buttons and the back-image buttons.
    void btnTitelFontClick(QObject* Sender);
    void actFontAchsenExecute();
    // A press on the free area of the bar format page.
    void TabSheetSeriesBalkenFormatMouseDown();
    graphics::TChartAchse* ActiveAchse() const;
    graphics::TTmpChartWall* ActiveWall() const;
    QWidget* ControlNamed(const QString& Name) const;
    template <class T> T* Control(const QString& Name) const { return qobject_cast<T*>(ControlNamed(Name)); }

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheetLinkeAchse;
    TTabSheet* TabSheetReihen;
    TVirtualStringTree* TvReihen;
    TVirtualStringTree* TvReihenWerte;
    TPanel* Panel1;
    TPageControl* PageControl2;
    TTabSheet* TabSheetSeriesLinienFormat = nullptr;
    TTabSheet* TabSheetSeriesBalkenFormat = nullptr;
    TTabSheet* TabSheetSeriesShapeFormat = nullptr;
    TTabSheet* TabSheetSeriesPunkte = nullptr;
    TRadioGroup* RadioGroupAchsen = nullptr;
    TRadioGroup* RadioGroupChartWalls = nullptr;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actNew;
    TActionEx* actChangeSerieTyp;
    TActionEx* actDelete;
    TActionEx* actColor;
    TActionEx* actCopy;
    TActionEx* actPaste;
    TActionEx* actClipBoard;
    TActionEx* actFontAchsen;
    TActionEx* actSave;
    TActionEx* actClose;
    QTimer* TimerFillFloatingPoints;
    QTimer* TimerFillSeries;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;
    // Tab and Shift+Tab in the value list's cell editor (FormKeyDown).
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TChartEditorPageBuilder;

    // One page control and the value it shows: Path names the property from the scope's object
    // ("Legend.Frame.Width"); Items maps an item index to the stored ordinal where the control's
    // items are not in the model's order.
    struct TBinding {
        QWidget* Control;
        TScope Scope;
        QString Path;
        std::vector<int> Items;
    };

    void createSeriesPage();
    void createActions();
    void createListEvents(TVirtualStringTree* Tree);
    // ChartEditorPages.cpp: the three pages' controls and their bindings.
    void createPages();
    void createGeneralPage();
    void createAxesPage();
    void createSeriesPages();
    QWidget* bind(QWidget* Control, TScope Scope, const QString& Path, std::vector<int> Items = {});
    QObject* scopeObject(TScope Scope, graphics::TTmpSerie* Serie) const;
    void fillBinding(const TBinding& Binding, graphics::TTmpSerie* Serie);
    void storeBinding(const TBinding& Binding, graphics::TTmpSerie* Serie);
    void fillScope(TScope Scope, graphics::TTmpSerie* Serie);
    QList<graphics::TTmpSerie*> selectedSeries() const;
    // A title, label or shape text that the series text cannot hold: the message shown, true.
    bool refuseText(const QString& Text, bool LineBreaksAllowed) const;
    void editCell(TVirtualStringTree* Tree, PVirtualNode Node, TColumnIndex Column);

    // The widget of this window that has, or last had, the focus: the lists are no layer
    // controls, so the form's ActiveControl does not see them.
    QPointer<QWidget> m_LastFocus;
    std::vector<TBinding> m_Bindings;
    QHash<const QObject*, int> m_BindingOf;
    // Set while the pages are filled, so that no control's change handler writes back.
    bool m_Filling = false;
};

} // namespace userforms
} // namespace korvanta
