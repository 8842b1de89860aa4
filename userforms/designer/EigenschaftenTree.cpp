// The inspector's rows: filling them for the form or a control, showing them, and what typing,
// focus and clicks in the property trees do.
#include "designer/Eigenschaften.h"

#include "designer/PropertyEditorManager.h"
#include "designer/PropertyToolTips.h"

#include "ProgramImageList.h"
#include "TVJobs.h"
#include "core/Color.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/SizeConstraints.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"
#include "model/UserForm.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/TabSheet.h"
#include "window/MDIBerichtFrm.h"

#include <QVBoxLayout>

namespace korvanta::userforms {

namespace eigenschaften_tree {

// A fill asked for within this time of the last one is put off to its end.
constexpr quint32 FillDebounceMs = 100;

// The control classes in the order a control's rows are chosen by: the first that the control
// is (or derives from) decides. Compared by class name, so that kinds in libraries above this one
// (the web browser) are found too.
struct ClassKind {
    // Written without a namespace, because IsOfClass cuts the namespace off the control's own
    // class name before it compares.
    const char* ClassName;
    // Handed to the editor manager's FillRows, which adds the rows that belong to this kind of
    // control.
    TObjType Kind;
};
// IsOfClass also accepts ancestors, so a class that derives from another one listed here has to
// stand above it. Below it, the entry of the base class would be found first and the derived one
// would not be reached.
constexpr ClassKind ClassKinds[] = {
    {"TLabelEx", otLabel},
    {"TEditEx", otEdit},
    {"TMemoEx", otRichEdit},
    {"TDateTimePickerEx", otDateTimePicker},
    {"TPanelEx", otPanel},
    {"TImageEx", otImage},
    {"TPaintBoxEx", otPaintBox},
    {"TCheckBoxEx", otCheckBox},
    {"TListBoxEx", otListBox},
    {"TMouseComboBox", otCombobox},
    {"TSpinEditEx", otRXSpin},
    {"TCurrencyEx", otCurrency},
    {"TBitBtnEx", otButton},
    {"TSplitterEx", otSplitter},
    {"TRadioGroupEx", otRadioGroup},
    {"TGroupBoxEx", otGroupBox},
    {"TStatusBarEx", otStatusBar},
    {"TPageControlEx", otPageControl},
    {"TTabSheetEx", otTabSheet},
    {"TGaugeEx", otGauge},
    {"TToolBarEx", otToolBar},
    {"TToolButtonEx", otToolButton},
    {"TScrollBoxEx", otScrollBoxEx},
    {"TTvEx", otTV},
    {"TChartEx", otChart},
    {"TCoolBarEx", otCoolBar},
    {"TWebBrowserEx", otWebBrowser},
    {"TNonVisibleImageListComponentHelper", otImageList},
    {"TNonVisiblePopupMenuComponentHelper", otPopupMenu},
    {"TNonVisibleActionListComponentHelper", otActionList},
    {"TNonVisibleTimerComponentHelper", otTimer},
};

// Whether C's class or one of its ancestors is named ClassName (without namespace).
bool IsOfClass(const QObject* C, QLatin1StringView ClassName) {
    // A null C gives a null meta object at once, so the loop does not run and the answer is false.
    // Otherwise the walk goes from the control's own class up to QObject.
    for (const QMetaObject* meta = C ? C->metaObject() : nullptr; meta; meta = meta->superClass()) {
        QLatin1StringView name(meta->className());
        // Qt reports the class name with its namespace. For "a::TLabelEx" the last colon is at
        // index 2, so the text from index 3, "TLabelEx", is compared. A name without a colon is
        // compared whole.
        if (const qsizetype colon = name.lastIndexOf(QLatin1Char(':')); colon >= 0)
            name = name.sliced(colon + 1);
        if (name == ClassName)
            return true;
    }
    return false;
}

// Takes the first table entry that fits, not the closest class. A null or unlisted control gives
// otNone, and addControlRows then adds just the rows that do not depend on the kind.
TObjType KindOfControl(const QObject* C) {
    for (const ClassKind& entry : ClassKinds)
        if (IsOfClass(C, QLatin1StringView(entry.ClassName)))
            return entry.Kind;
    return otNone;
}

// Reads a property by its name, so that controls from libraries this code does not include can be
// asked too. Enumerations and sets come back as text as well; addControlRows turns Align and
// Anchors into numbers with toInt, which gives 0 for text that is not a number.
QString PropertyText(const QObject* O, const char* Property) {
    return PropManager().GetProperty(O, QString::fromLatin1(Property)).toQString();
}

// A null object counts as having no property. The optional rows ask here first, because not every
// kind of control has a Hint, an ImageListName or an ActionName.
bool HasProperty(const QObject* O, const char* Property) {
    return O && PropManager().PropertyExists(O, QString::fromLatin1(Property));
}

// Whether typing may replace the row's value as text. Object rows never: a typed number would
// stand for an object. Rows with a list or button editor take their values there, except the
// colour (a number), the text and the image index.
bool TextEditAllowed(const TPropertyRecord& Data) {
    // Group rows are refused as well: their value is a summary that UpdateParentPropertyCaptions
    // computes from the group's object, so text typed there would be overwritten.
    if (Data.ParentType != prptNone || Data.TypeKind == tkClass)
        return false;
    switch (Data.Untertyp) {
    case utColor:
    case utTextEditor:
    case utImageIndex:
        return true;
    default:
        return TPropertyEditorManager::EditorKindOf(Data.Untertyp) ==
               TPropertyEditorManager::TEditorKind::None;
    }
}

// Decides which characters open a cell edit: signs, digits, the letters A to Z in both cases, and
// the umlauts. Others, such as a space or a full stop, do not open one, though they can be typed
// once the edit is open.
bool StartsTextEdit(QChar Key) {
    static const QString Umlauts = QStringLiteral("ÄÖÜäöü");
    const char16_t c = Key.unicode();
    return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z') || Umlauts.contains(Key);
}

// The in-place editor placed over Node's value cell, if any.
QWidget* EditorOfRow(TVirtualStringTree* Tv, PVirtualNode Node) {
    // Editors are direct children of the cell parent. Other widgets found there carry no editor
    // row and are passed over, as are editors that belong to another row.
    for (QWidget* child : Tv->CellWidgetParent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (const TPropertyEditorRow* row = PropertyEditorRowOf(child); row && row->Node == Node)
            return child;
    return nullptr;
}

} // namespace eigenschaften_tree

namespace eigtree = eigenschaften_tree;

// Builds one of the two inspector trees with its two columns and its handlers. Both trees share
// these handlers, so the methods called from them compare the tree with TVEigenschaften or
// TvEreignisse wherever the two behave differently.
void TfrmEigenschaften::createPropertyTree(TVirtualStringTree*& aTv, TTabSheet* Page, const QString& Name,
                                           const QString& NameCaption, const QString& ValueCaption) {
    using namespace vt;
    // aTv is a reference to the caller's pointer, so the caller's variable is set here, before any
    // handler is attached that compares a tree with it.
    aTv = CreateTv(this, Name, Page, PopupMenu1);
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aTv);
    // Must agree with the type in the GetNodeData calls: the handlers read a node's data as a
    // TPropertyRecord.
    aTv->SetNodeDataType<TPropertyRecord>();
    AddTvColumn(aTv, NameCaption, 100, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(aTv, ValueCaption, 100, vcl::TAlignment::taLeftJustify, 0);
    aTv->SetMiscOptions(aTv->MiscOptions() | TVTMiscOption::toEditable);
    aTv->SetPaintOptions(aTv->PaintOptions() | TVTPaintOption::toShowHorzGridLines |
                         TVTPaintOption::toShowVertGridLines);
    aTv->SetSelectionOptions(aTv->SelectionOptions() | TVTSelectionOption::toExtendedFocus |
                             TVTSelectionOption::toRightClickSelect);
    // In milliseconds: the wait between a click on the focused cell and the start of its text
    // edit.
    aTv->SetEditDelay(500);
    aTv->SetHintMode(TVTHintMode::hmHint);
    aTv->SetIndent(9);
    TVGlobalEventHandler().SetDefaultEvents(
        aTv, [this] { SetActions(); }, nullptr, true, false, false, false, false, true, true, false, true,
        false, false, true, true, nullptr);
    // The handlers capture this copy of the pointer by value. They run long after this method has
    // returned, when its parameter no longer exists.
    TVirtualStringTree* tree = aTv;
    // Column 1 shows ShownValue and not the stored Value, since the two can differ; a password,
    // for example, is shown as a mask.
    aTv->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                            QString& CellText) {
        if (const auto* data = tree->GetNodeData<TPropertyRecord>(Node))
            CellText = Column == 0 ? data->DisplayProperty : TPropertyEditorManager::ShownValue(*data);
    };
    // The name column explains the property; the value column repeats the value, which helps when
    // the column is too narrow for it.
    aTv->OnGetHint = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                            TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const auto* data = tree->GetNodeData<TPropertyRecord>(Node))
            HintText = Column == 0 ? GetPropertyToolTip(data->PropertyHelpIndex) : TPropertyEditorManager::ShownValue(*data);
    };
    // Captions of group rows are bold. The bold style is added to the style already set, so the
    // rest of that style stays.
    aTv->OnPaintText = [tree](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                              TVSTTextType) {
        const auto* data = tree->GetNodeData<TPropertyRecord>(Node);
        if (data && Column == 0 && data->ParentType != prptNone)
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    aTv->OnBeforeCellPaint = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                                TVTCellPaintMode, const QRect& CellRect, QRect&) {
        if (Column != 0)
            return;
        // The name column gets the button colour, which sets it apart from the value column that
        // can be edited.
        Canvas.Brush()->SetColor(clBtnFace);
        Canvas.FillRect(CellRect);
    };
    aTv->OnAfterCellPaint = [tree](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                   const QRect& CellRect) {
        // Runs after the text is drawn, so the colour swatch lies on top of the cell's number.
        const auto* data = tree->GetNodeData<TPropertyRecord>(Node);
        if (!data || Column != 1 || data->Untertyp != utColor)
            return;
        // The edges as the original counted them: right and bottom are the first pixels outside.
        const int right = CellRect.left() + CellRect.width();
        const int bottom = CellRect.top() + CellRect.height();
        Canvas.Brush()->SetColor(TColor(data->Value.toInt()));
        // Both corners belong to the QRect. For a cell at left 100 and top 0, 100 wide and 18
        // high, right is 200 and bottom 18, so the swatch reaches from x 158 to 197 and from y 2
        // to 15: 40 by 14 pixels.
        Canvas.FillRect(
            QRect(QPoint(right - CellRect.height() - 24, CellRect.top() + 2), QPoint(right - 3, bottom - 3)));
    };
    aTv->OnHeaderClick = [](TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo) {
        DoTvHeaderClick(Sender, HitInfo.Column, HitInfo.Shift);
    };
    // The value column is compared as stored text, not as numbers, so "100" sorts before "20".
    // Without data for both rows, Result keeps the value it came with.
    aTv->OnCompareNodes = [tree](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                 TColumnIndex Column, int& Result) {
        const auto* a = tree->GetNodeData<TPropertyRecord>(Node1);
        const auto* b = tree->GetNodeData<TPropertyRecord>(Node2);
        if (!a || !b)
            return;
        Result = Column == 0 ? a->DisplayProperty.compare(b->DisplayProperty, Qt::CaseInsensitive)
                             : a->Value.compare(b->Value, Qt::CaseInsensitive);
    };
    aTv->OnFocusChanged = [this, tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
        // Only the value column takes the focus.
        if (Node && Column != 1) {
            tree->SetFocusedColumn(1);
            return;
        }
        treeFocusChanged(tree, Node);
    };
    // The tree asks here before it opens a cell edit. Names cannot be edited, and the kind of row
    // decides about values.
    aTv->OnEditing = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        const auto* data = tree->GetNodeData<TPropertyRecord>(Node);
        Allowed = data && Column == 1 && eigtree::TextEditAllowed(*data);
    };
    aTv->OnKeyDown = [this, tree](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) {
        treeKeyDown(tree, Key, Shift);
    };
    aTv->OnKeyPress = [this, tree](QObject*, QChar& Key) { treeKeyPress(tree, Key); };
    // The double-click event carries no position, so treeDblClick uses the one kept here.
    aTv->OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        LastMouseDownX = X;
        LastMouseDownY = Y;
    };
    aTv->OnDblClick = [this, tree](QObject*) { treeDblClick(tree); };
    aTv->OnNewText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                            const QString& NewText) {
        TVEigenschaftenNewText(Sender, Node, Column, NewText);
    };
    // Expanding and collapsing share one method, which reads the new state from the tree itself.
    aTv->OnExpanded = [this, tree](TBaseVirtualTree*, PVirtualNode Node) {
        groupExpandedChanged(tree, Node);
    };
    aTv->OnCollapsed = [this, tree](TBaseVirtualTree*, PVirtualNode Node) {
        groupExpandedChanged(tree, Node);
    };
    // The value column takes the width the name column leaves, also when a scroll bar comes or goes.
    aTv->Header()->SetOptions(aTv->Header()->Options() | TVTHeaderOption::hoAutoResize);
    // Column 1 is the one that stretches.
    aTv->Header()->SetAutoSizeIndex(1);
    aTv->OnResize = [this, tree](QObject*) { replaceEditor(tree); };
    // Dragging the edge of the name column moves the value cell, so an open editor is placed anew,
    // and the name column of the other tree is set to the same width.
    aTv->OnColumnResize = [this, tree](TVTHeader* Sender, TColumnIndex Column) {
        replaceEditor(tree);
        if (Column == 0)
            coupleColumns(Sender->Treeview() == TVEigenschaften ? TvEreignisse : TVEigenschaften,
                          Sender->Columns()->Items(0)->Width());
    };
}

// Keeps the name columns of both trees equally wide. If one is dragged to 140, the other is set to
// 140; its own resize event calls back with 140, finds the width equal and stops there.
void TfrmEigenschaften::coupleColumns(TVirtualStringTree* aTv, int NameWidth) {
    TVirtualTreeColumn* name = aTv->Header()->Columns()->Items(0);
    // The other tree's resize event would come back here.
    if (name->Width() != NameWidth)
        name->SetWidth(NameWidth);
}

// Entry point for filling the inspector; it limits how often fillNow runs. With the last fill at
// tick 1000, a request at 1040 is 40 ms old, so it is stored and the timer set to the remaining 60
// ms. A request at 1100 or later runs at once.
void TfrmEigenschaften::FillTv(QObject* C, bool ClearTv) {
    const quint32 now = Clock().TickCount();
    // Unsigned difference: a wrap of the tick counter does not block the fill.
    const quint32 since = now - LastFillTvTickCount;
    if (LastFillTvTickCount != 0 && since < eigtree::FillDebounceMs) {
        // Coalesced: the latest request runs when the window ends, with clearing if any asked for it.
        m_PendingControl = C;
        m_PendingClearTv = m_PendingClearTv || ClearTv;
        // A running timer is not restarted. Otherwise a steady stream of requests would push the
        // fill back again and again.
        if (!m_FillTimer.isActive())
            m_FillTimer.start(int(eigtree::FillDebounceMs - since));
        return;
    }
    // This fill also settles what was waiting, so the timer is stopped and a stored wish to clear
    // is taken over before it is reset.
    m_FillTimer.stop();
    ClearTv = ClearTv || m_PendingClearTv;
    m_PendingClearTv = false;
    // 0 stands for "not filled yet" in the test above, so a fill that happens at tick 0 is
    // recorded as 1.
    LastFillTvTickCount = now == 0 ? 1 : now;
    fillNow(C, ClearTv);
}

// Fills both trees at once, without the time limit. A null C, or the window itself, means the
// form.
void TfrmEigenschaften::fillNow(QObject* C, bool ClearTv) {
    // The editors sit over cells of rows that may be cleared below, so they go first.
    ClearHelpControls();
    // Drops a sorting chosen by a header click.
    TVEigenschaften->Header()->SetSortColumn(NoColumn);
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!window)
        return;
    // From here on the comparison with window tells form and control apart; C itself may still be
    // null.
    LastFillTvControl = C ? C : window;
    if (ClearTv)
        for (TVirtualStringTree* tree : {TVEigenschaften, TvEreignisse}) {
            tree->Clear();
            tree->SetImages(ImageList16x16());
        }
    // Outside edit mode the inspector stays without new rows. The trees have been cleared by now
    // if that was asked for, so no rows of an earlier control are left over in that case.
    if (!window->Bericht() || !window->Bericht()->EditMode())
        return;
    try {
        // Holds back repainting while the rows go in. The matching EndUpdate comes before the
        // selection, so the focus is set on a tree that is up to date.
        TVEigenschaften->BeginUpdate();
        if (LastFillTvControl == window)
            addFormRows(window);
        else
            addControlRows(window, C);
        TVEigenschaften->EndUpdate();
        // A control's first row is selected and its value column focused, so that typing can start
        // at once. For the form no row is focused.
        if (LastFillTvControl != window)
            if (PVirtualNode first = TVEigenschaften->GetFirst()) {
                TVEigenschaften->ClearSelection();
                TVEigenschaften->SetSelected(first, true);
                TVEigenschaften->SetFocusedNode(first);
                TVEigenschaften->SetFocusedColumn(1);
            }
    } catch (const std::exception& e) {
        // The exception may come from inside the BeginUpdate block, or from a deeper one. Without
        // bringing the count back to 0 the tree would stay frozen. If it came after EndUpdate, the
        // loop does nothing.
        while (TVEigenschaften->UpdateCount() > 0)
            TVEigenschaften->EndUpdate();
        Report(ptException, QStringLiteral("TfrmEigenschaften.FillTv... ") + ExceptionMessage(e));
    }
    // Stands outside the try block, so the event rows are filled even when the property rows
    // failed.
    FillTvEreignisse(C, ClearTv);
}

// Adds the form's rows in the order they are shown. Most values come from the form object, but
// position, size limits and cursor are read from its window, which is what the user sees.
void TfrmEigenschaften::addFormRows(TfrmMDIBericht* Window) {
    const TPropertyEditorManager& manager = PropertyEditorManager();
    TUserForm* form = Window->Bericht();
    auto row = [this, &manager](const char* Caption, const char* Property, TPropertyHelpIndex Help,
                                TUntertyp Kind, TTypeKind Type, const QString& Value) {
        const QString name = QString::fromLatin1(Property);
        // Captions contain umlauts and are read as UTF-8; property names are plain ASCII. The name
        // is passed twice because a row keeps one name for the visible object and one for the
        // object that stores the value, and here both are the same.
        manager.SetCellProperties(TVEigenschaften, QString::fromUtf8(Caption), name, name, Value, Type, Kind,
                                  Help, 0, nullptr, nullptr, nullptr);
    };
    auto boolean = [](const QObject* O, const char* Property) {
        return TPropertyEditorManager::BooleanText(eigtree::PropertyText(O, Property));
    };
    SelectcboActiveObj(form->Name().toQString(), false);
    row("Name", "Name", phiName, utNone, tkString, form->Name().toQString());
    row("Beschreibung", "Description", phiDescription, utNone, tkString,
        eigtree::PropertyText(form, "Description"));
    row("Beschriftung", "Caption", phiCaption, utNone, tkString, form->Caption());
    manager.ImplantateLeftTopWidthHeigth(TVEigenschaften, Window);
    // This setting belongs to the form's history object, not to the form; typedToForm writes it
    // back to the same place.
    row("Historisieren", "WantHistories", phiWantHistories, utBoolean, tkEnumeration,
        boolean(form->FormHistories(), "WantHistories"));
    // The rows above make up the short view; those below appear when the check box for all
    // properties is ticked.
    if (!chkShowAll->Checked())
        return;
    manager.ImplantateConstraints(TVEigenschaften, Window->Constraints());
    row("Hintergrundfarbe", "Color", phiColor, utColor, tkInteger, QString::number(form->Color()));
    // Shown by name. When another cursor is picked, pickedToForm turns the name back into its
    // number.
    row("Cursor", "Cursor", phiCursor, utCursor, tkInteger, manager.GetCursorStr(int(Window->Cursor())));
    row("Passwort zum Öffnen", "OpenPassword", phiOpenPassword, utNone, tkString, form->OpenPassword());
    row("Passwort zum Ändern", "EditPassword", phiEditPassword, utNone, tkString, form->EditPassword());
    row("Passwort vor Transfer", "TransferPassword", phiTransferPassword, utNone, tkString,
        form->TransferPassword());
    row("Autom. aktualisieren", "AutoRefresh", phiAutoRefresh, utBoolean, tkEnumeration,
        boolean(form, "AutoRefresh"));
    row("Doppelpuffer", "DoubleBuffered", phiDoubleBuffered, utBoolean, tkEnumeration,
        boolean(form, "DoubleBuffered"));
    row("Kontextmenü", "PopupMenuName", phiPopupMenuName, utPopupMenuName, tkString, form->PopupMenuName());
}

// Adds the rows of one control: general ones first, then those of its kind, then the optional ones
// that depend on which properties the control has.
void TfrmEigenschaften::addControlRows(TfrmMDIBericht* Window, QObject* C) {
    const TPropertyEditorManager& manager = PropertyEditorManager();
    const bool showAll = chkShowAll->Checked();
    // May be null, so the rows that need the holder test it first.
    TUserBaseObj* holder = Window->FindReference(C);
    auto row = [this, &manager](const char* Caption, const char* Property, TPropertyHelpIndex Help,
                                TUntertyp Kind, TTypeKind Type, const QString& Value) {
        const QString name = QString::fromLatin1(Property);
        manager.SetCellProperties(TVEigenschaften, QString::fromUtf8(Caption), name, name, Value, Type, Kind,
                                  Help, 0, nullptr, nullptr, nullptr);
    };
    const QString name = eigtree::PropertyText(C, "Name");
    row("Name", "Name", phiName, utNone, tkString, name);
    if (showAll) {
        row("Beschreibung", "Description", phiDescription, utNone, tkString,
            eigtree::PropertyText(C, "Description"));
        if (eigtree::HasProperty(C, "Hint"))
            row("Hilfetext", "Hint", phiHint, utNone, tkString, eigtree::PropertyText(C, "Hint"));
    }
    manager.ImplantateLeftTopWidthHeigth(TVEigenschaften, C);
    // A non-visible component has no parent that could be chosen, so it gets no such row.
    if (showAll && !eigtree::IsOfClass(C, QLatin1StringView("TNonVisibleComponentHelper")))
        manager.ImplantateParent(TVEigenschaften, Window, C);
    SelectcboActiveObj(name, false);
    // Runs in both views; showAll is passed on so that the manager can pick the rows for the short
    // one.
    if (const TObjType kind = eigtree::KindOfControl(C); kind != otNone)
        manager.FillRows(kind, C, TVEigenschaften, showAll);
    if (!showAll)
        return;
    if (eigtree::HasProperty(C, "Align"))
        row("Verankern", "Align", phiAlign, utAlign, tkEnumeration,
            manager.GetAlignStr(vcl::TAlign(eigtree::PropertyText(C, "Align").toInt())));
    if (eigtree::HasProperty(C, "Anchors"))
        manager.ImplantateAnchors(TVEigenschaften, C,
                                  vcl::TAnchors::fromInt(eigtree::PropertyText(C, "Anchors").toInt()));
    if (eigtree::HasProperty(C, "WantPrint"))
        row("Drucken", "WantPrint", phiWantPrint, utBoolean, tkEnumeration,
            TPropertyEditorManager::BooleanText(eigtree::PropertyText(C, "WantPrint")));
    // AutoCalc is a property of the holder's AutoFill object and not of the control. The row
    // therefore carries that object and the holder, and pickedToControl has a branch of its own
    // for it.
    if (holder && holder->AutoFill()) {
        const QString autoCalc = QStringLiteral("AutoCalc");
        manager.SetCellProperties(
            TVEigenschaften, QStringLiteral("Automatisch aktualisieren"), autoCalc, autoCalc,
            TPropertyEditorManager::BooleanText(eigtree::PropertyText(holder->AutoFill(), "AutoCalc")),
            tkEnumeration, utBoolean, phiAutoCalc, 0, nullptr, holder->AutoFill(), holder);
    }
    if (eigtree::HasProperty(C, "PopupMenuName"))
        row("Kontextmenü", "PopupMenuName", phiPopupMenuName, utPopupMenuName, tkString,
            eigtree::PropertyText(C, "PopupMenuName"));
    if (eigtree::HasProperty(C, "ImageListName"))
        row("Bilderliste", "ImageListName", phiImageListName, utImageListName, tkString,
            eigtree::PropertyText(C, "ImageListName"));
    if (eigtree::HasProperty(C, "ActionName"))
        row("Aktionsname", "ActionName", phiActionName, utActionName, tkString,
            eigtree::PropertyText(C, "ActionName"));
    if (holder && holder->ContentType())
        manager.ImplantateContentType(TVEigenschaften, C, holder);
}

// Removes the in-place editors of both trees, whichever of them has the focus.
void TfrmEigenschaften::ClearHelpControls() {
    FreeTvChildControls(TVEigenschaften);
    FreeTvChildControls(TvEreignisse);
}

// Removing the old editors first means that an editor of the row left behind, or of the other
// tree, does not remain. A null Node leaves the trees without an editor.
void TfrmEigenschaften::treeFocusChanged(TVirtualStringTree* aTv, PVirtualNode Node) {
    ClearHelpControls();
    if (Node)
        PropertyEditorManager().CreateTvEditor(this, ActiveUserFormWindow(), aTv, Node);
    SetActions();
}

void TfrmEigenschaften::replaceEditor(TVirtualStringTree* aTv) {
    // An editor stands where its cell was when it was made: after the cell moved, it is made anew.
    PVirtualNode node = aTv->FocusedNode();
    // Rows without an open editor are left alone, so a mere resize does not open one.
    if (node && eigtree::EditorOfRow(aTv, node))
        treeFocusChanged(aTv, node);
}

// Starts the edit of a value in its cell. A null FirstChar keeps the present value in the editor;
// any other character is the key that opened the edit and becomes its first input.
void TfrmEigenschaften::startValueEdit(TVirtualStringTree* aTv, PVirtualNode Node, QChar FirstChar) {
    const auto* data = aTv->GetNodeData<TPropertyRecord>(Node);
    if (!data)
        return;
    if (!data->IsPassword) {
        aTv->EditNode(Node, 1, FirstChar);
        return;
    }
    // The cell shows a mask; the edit starts from the value itself, echoed as a password.
    if (!aTv->EditNode(Node, 1))
        return;
    TVTEdit* editor = aTv->Editor();
    // The echo mode is set before the text, so the value is not readable even for a moment.
    editor->setEchoMode(QLineEdit::Password);
    editor->setText(FirstChar.isNull() ? data->Value : QString(FirstChar));
    // With everything selected, the next key replaces the old password. After a typed first
    // character nothing is selected, so the following keys are added to it.
    if (FirstChar.isNull())
        editor->selectAll();
}

void TfrmEigenschaften::treeKeyDown(TVirtualStringTree* aTv, std::uint16_t& Key, vcl::TShiftState Shift) {
    // The shared handler comes first. If it used the key, the rows may have changed or moved, so
    // open editors are removed, and Key is set to 0 so that the tree does not act on it too.
    if (HandleTvKeyDown(aTv, Key, Shift, aTv->OnDragUpDownNode)) {
        Key = 0;
        ClearHelpControls();
        return;
    }
    // Backspace is swallowed in both trees.
    if (Key == VK_BACK) {
        Key = 0;
        return;
    }
    // Return is handled here just for the value column of the property tree. Elsewhere the key
    // stays as it is and the tree deals with it.
    if (Key != VK_RETURN || aTv != TVEigenschaften || aTv->FocusedColumn() != 1)
        return;
    PVirtualNode node = aTv->FocusedNode();
    if (!node)
        return;
    Key = 0;
    // Shift and Return on a caption row opens the separate text input instead of the cell edit.
    if (const auto* data = aTv->GetNodeData<TPropertyRecord>(node);
        data && Shift.testFlag(vcl::TShiftFlag::ssShift) && data->VclProperty == QLatin1String("Caption")) {
        ChangeControlsText(aTv, node);
        return;
    }
    // Rows with a list or button editor pass the focus to it; other rows open the text edit with
    // their present value.
    if (QWidget* editor = eigtree::EditorOfRow(aTv, node))
        editor->setFocus(Qt::OtherFocusReason);
    else
        startValueEdit(aTv, node, QChar());
}

// Opens a cell edit with the typed character as its first input. Control characters, such as
// Return (13) or Escape (27), lie below 0x20 and go on to the tree unchanged.
void TfrmEigenschaften::treeKeyPress(TVirtualStringTree* aTv, QChar& Key) {
    if (aTv != TVEigenschaften || Key.unicode() < 0x20)
        return;
    PVirtualNode node = aTv->FocusedNode();
    const auto* data = node ? aTv->GetNodeData<TPropertyRecord>(node) : nullptr;
    // Key is a reference and is emptied next, so the character is saved first.
    const QChar typed = Key;
    // Typing never searches nor reaches the tree's own keys.
    Key = QChar();
    if (!data || aTv->FocusedColumn() != 1 || !eigtree::StartsTextEdit(typed))
        return;
    // Row kinds not named here take their values from a list or dialog, so typing does nothing on
    // them.
    switch (data->Untertyp) {
    case utNone:
    case utBoolean:
    case utColor:
    case utTextEditor:
        startValueEdit(aTv, node, typed);
        break;
    case utImageIndex:
        // An image index starts with a digit: "5" opens the edit, while "a" or "-" does nothing.
        // The row's own editor is removed first, because it would lie over the text edit.
        if (typed.isDigit()) {
            ClearHelpControls();
            startValueEdit(aTv, node, typed);
        }
        break;
    default:
        break;
    }
}

void TfrmEigenschaften::treeDblClick(TVirtualStringTree* aTv) {
    // Uses the position of the last mouse press, which a double click has just set.
    const THitInfo hit = aTv->GetHitTestInfoAt(LastMouseDownX, LastMouseDownY);
    const auto* data = hit.HitNode ? aTv->GetNodeData<TPropertyRecord>(hit.HitNode) : nullptr;
    // On the name of a group row a double click opens or closes the group. On its value it goes on
    // to the row's editor.
    if (data && hit.HitColumn == 0 && data->ParentType != prptNone) {
        aTv->SetExpanded(hit.HitNode, !aTv->Expanded(hit.HitNode));
        return;
    }
    if (aTv == TvEreignisse) {
        treeDblClickEvents();
        return;
    }
    // Remembers the tree and row before the editor opens. Both lines take the focused row, not the
    // one found by the hit test.
    DblClickPropertyRecord = {aTv, aTv->FocusedNode()};
    OpenRowEditor(aTv, aTv->FocusedNode());
}

// Keeps the open or closed state of each kind of group in the editor manager, because the nodes
// themselves are lost whenever the tree is cleared. A new kind of group needs its own case here
// and its own flag there.
void TfrmEigenschaften::groupExpandedChanged(TVirtualStringTree* aTv, PVirtualNode Node) {
    const auto* data = aTv->GetNodeData<TPropertyRecord>(Node);
    if (aTv != TVEigenschaften || !data)
        return;
    // Opening or closing a group moves the rows below it, and an editor left open would stand over
    // the wrong row.
    ClearHelpControls();
    TPropertyEditorManager& manager = PropertyEditorManager();
    const bool expanded = aTv->Expanded(Node);
    switch (data->ParentType) {
    case prptPosition:
        manager.ExpandedPosition = expanded;
        break;
    case prptConstraints:
        manager.ExpandedConstraints = expanded;
        break;
    case prptAnchors:
        manager.ExpandedAnchors = expanded;
        break;
    case prptEdgeBorders:
        manager.ExpandedEdgeBorders = expanded;
        break;
    case prptMenuAnimation:
        manager.ExpandedMenuAnimation = expanded;
        break;
    case prptContenType:
        manager.ExpandedContentType = expanded;
        break;
    case prptRoundRect:
        manager.ExpandedRoundRect = expanded;
        break;
    case prptNone:
        break;
    }
}

// Changes only what the row shows; the control is not written. The first row with this name is
// taken, in any case of letters, and if there is none nothing happens.
void TfrmEigenschaften::UpdatePropertyValue(const QString& PropertyName, const QString& Value) {
    for (PVirtualNode node = TVEigenschaften->GetFirst(); node; node = TVEigenschaften->GetNext(node)) {
        auto* data = TVEigenschaften->GetNodeData<TPropertyRecord>(node);
        if (data && data->VclProperty.compare(PropertyName, Qt::CaseInsensitive) == 0) {
            data->Value = Value;
            // The record was changed without the tree knowing, so the repaint has to be asked for.
            TVEigenschaften->viewport()->update();
            return;
        }
    }
}

// Computes the summaries of the group rows anew from the objects they stand for. Called after an
// edit has been written, since a changed width, anchor or limit also changes the text of its
// group.
void TfrmEigenschaften::UpdateParentPropertyCaptions() {
    const TPropertyEditorManager& manager = PropertyEditorManager();
    for (PVirtualNode node = TVEigenschaften->GetFirst(); node; node = TVEigenschaften->GetNext(node)) {
        auto* data = TVEigenschaften->GetNodeData<TPropertyRecord>(node);
        if (data && data->ParentType != prptNone)
            data->Value = manager.GroupValue(data->ParentType, data->Obj, data->UserBaseObj);
    }
    TVEigenschaften->viewport()->update();
}

// Gives the image index rows the list their pictures come from after the control's image list has
// changed. ImageList may be null, which leaves the rows without a list.
void TfrmEigenschaften::CheckRefreshActiveImageList(QObject* C, TCustomImageList* ImageList) {
    if (!eigtree::HasProperty(C, "ImageIndex"))
        return;
    for (PVirtualNode node = TVEigenschaften->GetFirst(); node; node = TVEigenschaften->GetNext(node))
        if (auto* data = TVEigenschaften->GetNodeData<TPropertyRecord>(node);
            data && data->Untertyp == utImageIndex)
            data->Obj = ImageList;
}

// Shows the object name that belongs to the catalog entry. It is read from the holder's
// ContentType, so a new ObjectID has to be written there before this is called. The first matching
// row is updated.
void TfrmEigenschaften::UpdateCatalogObjectName() {
    for (PVirtualNode node = TVEigenschaften->GetFirst(); node; node = TVEigenschaften->GetNext(node)) {
        auto* data = TVEigenschaften->GetNodeData<TPropertyRecord>(node);
        if (!data || data->Untertyp != utCatalogObjectName)
            continue;
        data->Value = eigtree::PropertyText(
            PropManager().GetClass(data->UserBaseObj, QStringLiteral("ContentType")), "ObjectName");
        TVEigenschaften->viewport()->update();
        return;
    }
}

} // namespace korvanta::userforms
