/*
 * Builds a docked search bar, keeps the history of searched texts and walks trees or edit controls
 * for the next match. Enter and the two direction buttons lead to DoSearch, which only fires an F3
 * action; the search itself starts in OnSearchClick, which records the text through
 * takeIntoHistory and then calls searchTree or SearchInAllControls. The combo box rows and
 * FSearchItems are matched by index, so a change to one has to be followed in the other. The bar
 * is optional and its controls belong to the window, which is why methods test the guarded
 * pointers before using them.
 */
#include "SearchBarClas.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "FileRegistry.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Panel.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace korvanta {

namespace {

QString searchBarWord(int Number) {
    return Gw(LibraryLanguages(), Number);
}

// The tab widget whose page holds Tree directly, with that page's index; null when none.
QTabWidget* searchBarTabWidgetOf(QWidget* Tree, int& PageIndex) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the way up is tree, page, stack,
    // tab widget. A tree nested deeper inside its page fails one of the casts and gives null with
    // PageIndex -1.
    QWidget* page = Tree ? Tree->parentWidget() : nullptr;
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    PageIndex = tabs ? tabs->indexOf(page) : -1;
    return PageIndex >= 0 ? tabs : nullptr;
}

// The first child widget of a page, in creation order.
QWidget* searchBarFirstControl(QWidget* Page) {
    const QList<QWidget*> children = Page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

// Edits, rich edits, combo boxes and spin edits, with their text; false for other controls.
bool searchBarControlText(QWidget* Control, QString& Text) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
        Text = edit->text();
        // The inner edit of a combo box or spin box is refused, because its parent is reported as
        // a control of its own; otherwise one field would count as two hits.
        return !qobject_cast<QComboBox*>(Control->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox*>(Control->parentWidget());
    }
    if (auto* rich = qobject_cast<QTextEdit*>(Control))
        Text = rich->toPlainText();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control))
        Text = memo->toPlainText();
    else if (auto* combo = qobject_cast<QComboBox*>(Control))
        Text = combo->currentText();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(Control))
        Text = spin->text();
    else
        return false;
    return true;
}

// The pixmap is cleared to transparent first, as a new QPixmap has undefined content. The canvas
// only borrows the painter and is detached before the icon is made.
QIcon searchBarIcon(const TCustomImageList& Images, int Index) {
    QPixmap pixmap(Images.Width(), Images.Height());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    Images.Draw(canvas, 0, 0, Index);
    canvas.SetPainter(nullptr);
    return QIcon(pixmap);
}

// A combo box has a line edit only while it is editable; without one, and for rich or plain text
// edits, the selection stays as it is.
void searchBarSelectAll(QWidget* Control) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(Control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(Control))
        spin->selectAll();
}

} // namespace

// --- history ---

TSearchItem* TSearchItems::Add(const AnsiString& aSearchText) {
    // The cast holds because the constructor hands TSearchItem to the base class as the item
    // class.
    auto* item = static_cast<TSearchItem*>(TStreamableCollection::Add());
    item->SetSearchText(aSearchText);
    return item;
}

// Compares by German collation rules without case, so "Haus" and "haus" share one entry.
// takeIntoHistory relies on this to reuse an entry instead of adding a second one.
int TSearchItems::IndexOfValue(const QString& aValue) const {
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int i = 0; i < Count(); ++i)
        if (collator.compare(GetItem(i)->SearchText().toQString(), aValue) == 0)
            return i;
    return -1;
}

// --- the object ---

TSearchOptions::TSearchOptions(TCustomForm* AOwner, ControlCore* aParent, bool IsModal, bool FullInitialisize,
                               const AnsiString& aFileName)
    : ParentOwner(AOwner), FSearchItems(new TSearchItems(this)) {
    // Passes a change inside the history on as a change of this object, whose Changed state
    // decides in the destructor about saving.
    FSearchItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    ActionList = new TActionList(AOwner);
    PopupMenu = new TPopupMenu(AOwner);
    PopupMenu->OnPopup = [this](QObject*) { buildPopupMenu(); };
    createActions(IsModal);
    // A caller that stops here gets the actions and the menu but no bar. FileName stays empty too,
    // so the destructor writes nothing unless a name is set later.
    if (!FullInitialisize)
        return;
    FileName = aFileName;
    // The order matters: the panel creates the combo box, loading fills the history and the last
    // index, copying shows both, and the design step reads the loaded FAllColumns for the check
    // box.
    CreateSearchPanel(AOwner, aParent, nullptr);
    LoadFromFile(aFileName.toQString());
    CopySearchItemsToComboBox();
    DesignBottomCoolBar();
}

TSearchOptions::~TSearchOptions() {
    if (Changed && !FileName.isEmpty())
        SaveToFile(FileName.toQString());
}

void TSearchOptions::createActions(bool IsModal) {
    // Caption and Hint are word numbers looked up through searchBarWord; a null ShortCut becomes
    // 0, which means no key.
    const auto create = [this](int Caption, int Hint, const char16_t* ShortCut, int Image, const char* Name,
                               std::function<void()> Execute) {
        return ActionManager().CreateAction(
            ParentOwner, ActionList, searchBarWord(Caption), searchBarWord(Hint),
            ShortCut ? TextToShortCut(ShortCut) : 0, Image, [Execute](QObject*) { Execute(); }, nullptr,
            QLatin1String(Name), false, false);
    };
    actCaseSensitive = create(530, 530, nullptr, -1, "actCaseSensitive", [this] {
        FCaseSensitive = !FCaseSensitive;
        actCaseSensitive->SetChecked(FCaseSensitive);
    });
    // The three arrays run in parallel, and the word numbers follow the index: i = 2 gives
    // actRightSternchen caption 535 and hint 536. Each lambda captures its own copy of mode, so
    // the actions do not share the loop's last value.
    const TMaskMode modes[] = {mmNoneSternchen, mmLeftSternchen, mmRightSternchen, mmLeftRightSternchen};
    TActionEx** maskActions[] = {&actNoneSternchen, &actLeftSternchen, &actRightSternchen,
                                 &actLeftRightSternchen};
    const char* names[] = {"actNoneSternchen", "actLeftSternchen", "actRightSternchen",
                           "actLeftRightSternchen"};
    for (int i = 0; i < 4; ++i) {
        const TMaskMode mode = modes[i];
        *maskActions[i] =
            create(531 + 2 * i, 532 + 2 * i, nullptr, -1, names[i], [this, mode] { SetMaskMode(mode); });
    }
    // Named and keyed apart from the window's own delete action: Del belongs to the window, and
    // two components of one name cannot share it.
    const TStandardActionCaptions& captions = StandardActionCaptions();
    actDelete = ActionManager().CreateAction(
        ParentOwner, ActionList, captions.DeleteCaption, captions.DeleteHint, 0, ImageIndexDelete,
        [this](QObject*) { actDeleteExecute(); }, nullptr, QStringLiteral("actDeleteSearchItem"), false,
        false);
    actDeleteAll =
        create(539, 540, nullptr, ImageIndexDelete, "actDeleteAll", [this] { actDeleteAllExecute(); });
    // Without IsModal actF3Modal stays null, and DoSearch then depends on the actF3 handed to
    // CreateSearchPanel.
    if (!IsModal)
        return;
    actStrgFModal = create(246, 246, u"Strg+F", ImageIndexFernglas, "actStrgFModal", [this] {
        if (ApplicationManager().WantShutDown() || !BottomCoolBar)
            return;
        showBar();
    });
    actF3Modal = create(246, 246, u"F3", ImageIndexFernglas, "actF3Modal", [this] {
        if (ApplicationManager().WantShutDown() || !BottomCoolBar)
            return;
        // The first F3 only opens the bar and puts the focus into the text field; a search starts
        // from the next one on.
        if (!BottomCoolBar->isVisible()) {
            showBar();
            return;
        }
        // Takes the tree that had the focus last, since the focus itself is usually in the text
        // field by now, and searches only while the owning form is the active window.
        TVirtualStringTree* tv = LastFocusedStringTree();
        if (tv && ParentOwner && ParentOwner->isActiveWindow())
            OnSearchClick(ParentOwner, tv);
    });
}

// The bar has to be visible before the focus call, because TrySetFocus refuses a hidden control.
void TSearchOptions::showBar() {
    BottomCoolBar->SetVisible(true);
    BottomCoolBar->SetTop(2000);
    if (ComboBox)
        TrySetFocus(ComboBox);
}

// Runs at each opening of the menu: the old items are cleared and built anew, so the check marks
// follow the current mode.
void TSearchOptions::buildPopupMenu() {
    MenuManager().ClearPopupMenuItems(ParentOwner, PopupMenu, false);
    TActionEx* const masks[] = {actNoneSternchen, actLeftSternchen, actRightSternchen, actLeftRightSternchen};
    // Uses the mode as an index, so masks must keep the order of TMaskMode: mmRightSternchen is 2
    // and checks the third action.
    for (int i = 0; i < 4; ++i)
        masks[i]->SetChecked(i == int(FMaskMode));
    TMenuItemEx* options = MenuManager().CreateDefaultPopupMenuItem(
        ParentOwner, PopupMenu, nullptr, searchBarWord(302), nullptr, 0, true, false, -1);
    // Entries of a submenu pass their parent item and no menu; the top-level entries below pass
    // PopupMenu and no parent.
    MenuManager().CreatePopupMenuItem(ParentOwner, nullptr, options, actCaseSensitive, QString());
    TMenuItemEx* wildcards = MenuManager().CreateDefaultPopupMenuItem(
        ParentOwner, PopupMenu, nullptr, searchBarWord(548), nullptr, 0, true, false, -1);
    for (TActionEx* action : masks)
        MenuManager().CreatePopupMenuItem(ParentOwner, nullptr, wildcards, action, QString());
    MenuManager().CreatePopupMenuItem(ParentOwner, PopupMenu, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(ParentOwner, PopupMenu, nullptr, actDelete, QString());
    MenuManager().CreatePopupMenuItem(ParentOwner, PopupMenu, nullptr, actDeleteAll, QString());
}

void TSearchOptions::actDeleteExecute() {
    if (!ComboBox)
        return;
    // With no rows left there is no entry to remove, so only the typed text goes.
    if (ComboBox->count() == 0) {
        ComboBox->clearEditText();
        return;
    }
    const int index = ComboBox->currentIndex();
    if (index < 0)
        return;
    // The combo box can have more rows than the history, for instance after LoadFromFileRegistry,
    // which fills the combo box alone. Such a row is removed from the display only.
    if (index < FSearchItems->Count())
        FSearchItems->Delete(index);
    ComboBox->removeItem(index);
    if (ComboBox->count() > 0)
        ComboBox->setCurrentIndex(0);
    else
        ComboBox->clearEditText();
}

void TSearchOptions::actDeleteAllExecute() {
    if (ComboBox) {
        ComboBox->clear();
        ComboBox->clearEditText();
    }
    // Runs without a bar too, so the history can be emptied when no combo box exists.
    FSearchItems->ClearAndChange();
}

// --- the bar ---

void TSearchOptions::CreateSearchPanel(TCustomForm* aOwner, ControlCore* aParent, TAction* aactF3) {
    const int trace = Logger().EnterMethode(QStringLiteral("TSearchOptions.CreateSearchPanel..."));
    // Closes the trace entry on each way out of the method, an exception included.
    const auto leave = qScopeGuard([trace] { Logger().LeaveMethode(trace); });
    // Kept as a guarded pointer. While this action lives, DoSearch prefers it to the object's own
    // actF3Modal.
    actF3 = aactF3;
    BottomCoolBar = new TPanel(aOwner);
    BottomCoolBar->SetBevelOuter(vcl::TBevelCut::bvNone);
    BottomCoolBar->SetVisible(false);
    BottomCoolBar->SetParent(aParent);
    BottomCoolBar->SetAlign(vcl::TAlign::alBottom);
    BottomCoolBar->SetHeight(29);
    Panel = new TPanel(aOwner);
    Panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel->SetParent(BottomCoolBar);
    Panel->SetAlign(vcl::TAlign::alClient);

    ComboBoxLabel = new QLabel(Panel);
    ComboBoxLabel->setGeometry(8, 8, 40, 13);
    ComboBox = new QComboBox(Panel);
    ComboBox->setEditable(true);
    // Keeps Qt from adding the typed text as a row on Enter. Rows come from the history, and one
    // added here would shift the shared index.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->setGeometry(56, 4, 137, 21);
    ComboBox->setMaxVisibleItems(12);
    ComboBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The inner edit brings a context menu of its own, so it needs the same policy and connection
    // as the combo box around it.
    ComboBox->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto popup = [this](const QPoint&) { PopupMenu->Popup(QCursor::pos().x(), QCursor::pos().y()); };
    connect(ComboBox, &QWidget::customContextMenuRequested, this, popup);
    connect(ComboBox->lineEdit(), &QWidget::customContextMenuRequested, this, popup);
    ComboBox->installEventFilter(this);
    ComboBox->lineEdit()->installEventFilter(this);

    const auto button = [this](QRect Bounds, std::function<void()> Click) {
        auto* b = new QToolButton(Panel);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setGeometry(Bounds);
        // With this object as context the connection ends when it is destroyed, even if the window
        // still holds the button.
        connect(b, &QToolButton::clicked, this, [Click] { Click(); });
        return b;
    };
    // QRect::right() is left + width - 1, hence the + 1 before the gap of 16. The field ends at 56
    // + 137 = 193, so this button starts at 209, the next at 314 and the check box at 419. A click
    // sets the direction before searching, and later F3 searches keep it.
    SpeedButtonUp = button({ComboBox->geometry().right() + 1 + 16, 3, 89, 22}, [this] {
        SetSearchDirection(dAscending);
        DoSearch();
    });
    SpeedButtonDown = button({SpeedButtonUp->geometry().right() + 1 + 16, 3, 89, 22}, [this] {
        SetSearchDirection(dDescending);
        DoSearch();
    });
    chkAllColumns = new QCheckBox(Panel);
    chkAllColumns->setGeometry(SpeedButtonDown->geometry().right() + 1 + 16, 5, 97, 19);
    // Qt emits clicked for the user's action but not for setChecked, so showing the stored value
    // does not come back here.
    connect(chkAllColumns, &QCheckBox::clicked, this, [this](bool Checked) { FAllColumns = Checked; });
    // 105 is the button's width of 89 plus a margin of 16. The panel's width changes with its
    // layout, so eventFilter repeats this calculation at each resize: a width of 400 puts the
    // button at 295.
    SpeedButtonClose =
        button({Panel->width() - 105, 3, 89, 22}, [this] { BottomCoolBar->SetVisible(false); });
    Panel->installEventFilter(this);
    QWidget::setTabOrder(ComboBox, chkAllColumns);
}

bool TSearchOptions::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Panel && Event->type() == QEvent::Resize && SpeedButtonClose)
        SpeedButtonClose->move(Panel->width() - 105, 3);
    // Both the combo box and its inner edit are watched, so Enter is caught whichever of them gets
    // the key. Returning true ends the event here and keeps it from a dialog's default button.
    if ((Watched == ComboBox || (ComboBox && Watched == ComboBox->lineEdit())) &&
        Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            DoSearch();
            return true;
        }
    }
    return TStreamableClass::eventFilter(Watched, Event);
}

void TSearchOptions::DesignBottomCoolBar() {
    if (!Panel)
        return;
    // A missing image list or a negative index leaves the button with its text alone.
    const auto picture = [this](QToolButton* Button, int Index) {
        if (Images && Index >= 0)
            Button->setIcon(searchBarIcon(*Images, Index));
    };
    ComboBoxLabel->setText(searchBarWord(547));
    ComboBox->setToolTip(searchBarWord(546));
    SpeedButtonUp->setText(searchBarWord(541));
    picture(SpeedButtonUp, ImageIndexUp);
    SpeedButtonDown->setText(searchBarWord(542));
    picture(SpeedButtonDown, ImageIndexDown);
    SpeedButtonClose->setText(searchBarWord(45));
    SpeedButtonClose->setToolTip(searchBarWord(543));
    picture(SpeedButtonClose, ImageIndexClose);
    chkAllColumns->setText(searchBarWord(544));
    chkAllColumns->setToolTip(searchBarWord(545));
    SetControlCheckedSilent(chkAllColumns, FAllColumns);
}

bool TSearchOptions::LoadFromFile(const QString& aFileName) {
    const bool loaded = TStreamableClass::LoadFromFile(aFileName);
    // The action's check mark is separate from the field and does not follow the load by itself.
    // It is also set after a failed load, from the value the field then has.
    actCaseSensitive->SetChecked(FCaseSensitive);
    return loaded;
}

void TSearchOptions::CopySearchItemsToComboBox() {
    if (!ComboBox)
        return;
    ComboBox->clear();
    // Row i stands for history item i and carries the item's pointer as its data; deleting and
    // searching count on that order.
    for (int i = 0; i < FSearchItems->Count(); ++i)
        ComboBox->addItem(FSearchItems->GetItem(i)->SearchText().toQString(),
                          QVariant::fromValue(static_cast<QObject*>(FSearchItems->GetItem(i))));
    // A stored index can lie outside the present history: 9 with five entries falls back to the
    // first row.
    if (FLastSearchItemIndex >= 0 && FLastSearchItemIndex < ComboBox->count())
        ComboBox->setCurrentIndex(FLastSearchItemIndex);
    else if (ComboBox->count() > 0)
        ComboBox->setCurrentIndex(0);
}

// --- searching ---

QString TSearchOptions::CheckMaskMode(const QString& S) const {
    if (S.isEmpty() || S == QLatin1String("?"))
        return S;
    // A "*" already typed at an end is not doubled: with mmLeftRightSternchen both "haus" and
    // "*haus" become "*haus*".
    const bool left = FMaskMode == mmLeftSternchen || FMaskMode == mmLeftRightSternchen;
    const bool right = FMaskMode == mmRightSternchen || FMaskMode == mmLeftRightSternchen;
    QString mask = S;
    if (left && !mask.startsWith(u'*'))
        mask.prepend(u'*');
    if (right && !mask.endsWith(u'*'))
        mask.append(u'*');
    return mask;
}

bool TSearchOptions::ReadyOnOwnerSearch(TBaseVirtualTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                                        const QString& aSearchString) {
    if (!aTv)
        return false;
    // Starts as false, so a tree that leaves the flag alone counts as no match.
    bool ready = false;
    aTv->DoOwnerSearch(aNode, aColumn, aSearchString, ready);
    return ready;
}

bool TSearchOptions::TrySetFocus(QWidget* aWinControl) {
    try {
        // isVisible is false as well when a parent is hidden, so a control on a tab page in the
        // background is refused. Callers use the result to pass on to another control.
        if (!aWinControl || !aWinControl->isVisible() || !aWinControl->isEnabled() ||
            aWinControl->focusPolicy() == Qt::NoFocus)
            return false;
        aWinControl->setFocus();
        return true;
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TSearchOptions.DoSetFocus... ") +
                                                            QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// Goes through an action instead of calling OnSearchClick, because only the action knows which
// form and tree to search. Without either action nothing happens.
void TSearchOptions::DoSearch() {
    if (actF3)
        actF3->Execute();
    else if (actF3Modal)
        actF3Modal->Execute();
}

void TSearchOptions::SetActions() {
    // The buttons are left alone while the application closes.
    if (ApplicationManager().HasApplicationState({asClosing}))
        return;
    const bool enabled = LastFocusedStringTree() || FAllowAnyControls;
    if (SpeedButtonUp)
        SpeedButtonUp->setEnabled(enabled);
    if (SpeedButtonDown)
        SpeedButtonDown->setEnabled(enabled);
}

bool TSearchOptions::takeIntoHistory(const QString& Text) {
    // A failure while updating the history is swallowed and the method still returns true, so the
    // search itself goes on.
    try {
        int index = FSearchItems->IndexOfValue(Text);
        if (index < 0) {
            // New texts are appended, so index 0 is the oldest entry and goes first.
            while (FSearchItems->Count() > FMaxHistoryEntries)
                FSearchItems->Delete(0);
            FSearchItems->Add(AnsiString(Text));
            index = FSearchItems->Count() - 1;
            SetLastSearchItemIndex(index);
            CopySearchItemsToComboBox();
            // While the list is dropped down, a new text only closes it and no search runs. The
            // text is in the history by then, so the next attempt takes the other branch, searches
            // and stamps the time.
            if (ComboBox->view()->isVisible()) {
                ComboBox->hidePopup();
                return false;
            }
        } else {
            SetLastSearchItemIndex(index);
            // The combo box may lag behind the history. It is rebuilt before the row is touched,
            // so that the row at this index exists.
            if (index >= ComboBox->count())
                CopySearchItemsToComboBox();
            // Takes over the latest spelling: searching "haus" after "Haus" changes the row and,
            // below, the history item.
            ComboBox->setItemText(index, Text);
            ComboBox->setEditText(Text);
        }
        TSearchItem* item = FSearchItems->GetItem(index);
        item->SetLastSearch(ToDateTime(Clock().Now()));
        item->SetSearchText(AnsiString(Text));
    } catch (...) {
    }
    return true;
}

void TSearchOptions::OnSearchClick(TCustomForm* aForm, TVirtualStringTree* aTv) {
    if (!ComboBox)
        return;
    // Copied before the history step, which can clear and refill the combo box.
    const QString text = ComboBox->currentText();
    if (text.isEmpty() || !takeIntoHistory(text))
        return;
    // The form's controls are searched only when no tree has had the focus; a known tree wins even
    // with FAllowAnyControls.
    if (!LastFocusedStringTree() && FAllowAnyControls) {
        SearchInAllControls(aForm, text);
        return;
    }
    if (!aTv)
        return;
    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        searchTree(aTv, text);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TSearchOptions.OnSearchClick... ") +
                                                            QString::fromLocal8Bit(e.what()));
    }
}

// Starts one cell beyond the focus, so a repeated search moves on from the last hit. The lambdas
// hide the direction and capture tv by reference; when the search moves to another tab's tree,
// they all work on the new one.
bool TSearchOptions::searchTree(TVirtualStringTree* aTv, const QString& Text) {
    const bool up = FSearchDirection == dAscending;
    const bool all = FAllColumns;
    TVirtualStringTree* tv = aTv;
    const auto step = [&](PVirtualNode Node) { return up ? tv->GetPrevious(Node) : tv->GetNext(Node); };
    const auto edgeNode = [&] { return up ? tv->GetLast() : tv->GetFirst(); };
    const auto columns = [&] { return tv->Header()->Columns(); };
    const auto edgeColumn = [&] {
        return up ? columns()->GetLastVisibleColumn() : columns()->GetFirstVisibleColumn();
    };
    const auto stepColumn = [&](TColumnIndex Column) {
        return up ? columns()->GetPreviousVisibleColumn(Column) : columns()->GetNextVisibleColumn(Column);
    };
    const auto valid = [&](TColumnIndex Column) { return Column >= 0 && Column < columns()->Count(); };

    PVirtualNode focused = tv->FocusedNode();
    TColumnIndex column = tv->FocusedColumn();
    PVirtualNode node = nullptr;
    // With all columns the start is the next visible column of the focused row, or the edge column
    // of the next row when none is left. Searching down over columns 0 to 2, a focus in row 5,
    // column 1 starts at row 5, column 2; a focus in column 2 starts at row 6, column 0.
    if (all && !valid(stepColumn(column))) {
        node = focused ? step(focused) : nullptr;
        column = edgeColumn();
    } else if (all) {
        node = focused;
        column = stepColumn(column);
    } else {
        node = focused ? step(focused) : nullptr;
    }
    // No focused node, or none beyond it, starts the walk at the tree's edge; only an empty tree
    // still has no node afterwards.
    if (!node)
        node = edgeNode();
    if (!node) {
        SignalBeep();
        return false;
    }

    // The unfolded mask stays in use, as it is what the tree's owner search receives.
    const QString mask = CheckMaskMode(Text);
    // MatchesMaskUmlaut with the mask folded once for the whole walk, each cell folded into one
    // buffer kept for the walk.
    const QString foldedMask = UmlautUpperCase(mask);
    QString folded;
    const auto matches = [&](const QString& Cell) {
        if (mask.isEmpty())
            return true;
        UmlautUpperCaseInto(Cell, folded);
        return MatchesWildcard(folded, foldedMask);
    };
    // Holds the pages entered by switching, not the page of the start. A search over three tabs
    // from page 0 therefore goes 1, 2 and once more 0, which covers the cells before the focus,
    // and ends when page 1 comes up again.
    std::vector<QWidget*> visited;
    int pass = 1;
    for (;;) {
        for (; node; node = step(node)) {
            for (TColumnIndex c = column;; c = stepColumn(c)) {
                QString cell;
                if (tv->OnGetText)
                    tv->OnGetText(tv, node, c, vt::TVSTTextType::ttNormal, cell);
                if (OnAlternateGetText)
                    OnAlternateGetText(this, tv, node, c, cell);
                // The owner search is asked only when the cell text does not match.
                if (matches(cell) || ReadyOnOwnerSearch(tv, node, c, mask)) {
                    // The old selection goes first, so the hit is the only selected node. Focused
                    // node and column are also the starting point of the next search.
                    tv->ClearSelection();
                    tv->SetSelected(node, true);
                    tv->SetFocusedNode(node);
                    tv->SetFocusedColumn(c);
                    if (FWantSetFocus)
                        TrySetFocus(tv);
                    return true;
                }
                if (!all || !valid(stepColumn(c)))
                    break;
            }
            // Only the first row may begin in the middle; the following rows start at the edge
            // column.
            if (all)
                column = edgeColumn();
        }
        int page = -1;
        QTabWidget* tabs = searchBarTabWidgetOf(tv, page);
        // Wraps once. The second pass covers the whole tree including the starting cell, so a
        // single match is found again; after it the search gives up.
        if (pass == 1 && !FWantMultiSearch) {
            node = edgeNode();
            if (all)
                column = edgeColumn();
        } else if (FWantMultiSearch && tabs && tabs->count() >= 2) {
            // The tabs go round in a ring, forward in both search directions: from page 2 of 3
            // comes (2 + 1) % 3 = 0. The ring ends at a page whose first control is no tree.
            const int next = (page + 1) % tabs->count();
            QWidget* nextPage = tabs->widget(next);
            auto* nextTree = qobject_cast<TVirtualStringTree*>(searchBarFirstControl(nextPage));
            if (!nextTree || std::find(visited.begin(), visited.end(), nextPage) != visited.end())
                return false;
            visited.push_back(nextPage);
            // The page is shown before its tree is searched, since TrySetFocus would refuse a tree
            // on a hidden page. It stays in front even when nothing is found there.
            tabs->setCurrentIndex(next);
            tv = nextTree;
            node = edgeNode();
            // A single-column search uses the new tree's own focused column, as the column numbers
            // of two trees need not agree. An empty tree gives no node here; the walk is skipped
            // and the next page is tried.
            column = all ? edgeColumn() : tv->FocusedColumn();
        } else {
            return false;
        }
        ++pass;
    }
}

void TSearchOptions::SearchInAllControls(TCustomForm* aForm, const QString& S) {
    if (!aForm)
        return;
    const QString mask = CheckMaskMode(S);
    const QList<QWidget*> controls = aForm->findChildren<QWidget*>();
    const auto walk = [&](qsizetype From) {
        for (qsizetype i = From; i < controls.size(); ++i) {
            QWidget* control = controls[i];
            // Set ahead of the tests, so it points to the hit when the walk returns true and the
            // next search can continue behind it.
            RunAnyComponent = control;
            QString text;
            // The bar's own text field is left out: it holds the searched text and would match
            // itself.
            if (control == ComboBox || (ComboBox && control == ComboBox->lineEdit()) ||
                !control->isVisible() || !searchBarControlText(control, text) ||
                !MatchesMaskUmlaut(text, mask))
                continue;
            // Without FWantSetFocus the first match ends the walk and is only remembered.
            // Otherwise a match that cannot take the focus is passed over.
            if (!FWantSetFocus)
                return true;
            if (TrySetFocus(control)) {
                searchBarSelectAll(control);
                return true;
            }
        }
        return false;
    };
    const qsizetype start = RunAnyComponent ? controls.indexOf(RunAnyComponent.data()) : -1;
    if (walk(start >= 0 ? start + 1 : 1))
        return;
    // Nothing matched behind the last position, so the walk starts again from the front: after 7
    // it tries 8 onward, then from 1. For a start of 0 or -1 the first walk already covered that
    // range.
    if (start > 0) {
        RunAnyComponent = nullptr;
        walk(1);
    }
}

// --- the settings store ---

void TSearchOptions::LoadFromFileRegistry(TFileRegistry& Registry) {
    SetAllColumns(Registry.ReadBool(QStringLiteral("SearchOptions.AllColumns"), true));
    // The enums are stored as plain numbers, so the order of their values must stay. A missing
    // MaskMode reads as 0, mmNoneSternchen, while a new object starts with mmLeftRightSternchen.
    SetSearchDirection(
        TSearchDirection(Registry.ReadInteger(QStringLiteral("SearchOptions.SearchDirection"), 0)));
    SetMaskMode(TMaskMode(Registry.ReadInteger(QStringLiteral("SearchOptions.MaskMode"), 0)));
    actCaseSensitive->SetChecked(Registry.ReadBool(QStringLiteral("SearchOptions.CaseSensitive"), false));
    if (!ComboBox)
        return;
    // The rows are appended to the combo box only and FSearchItems does not change; "a|b" gives
    // the two rows "a" and "b".
    const QString history = Registry.ReadString(QStringLiteral("SearchOptions.History"), QString());
    if (!history.isEmpty())
        ComboBox->addItems(history.split(u'|'));
    if (ComboBox->count() > 0)
        ComboBox->setCurrentIndex(0);
}

void TSearchOptions::SaveToFileRegistry(TFileRegistry& Registry) {
    Registry.WriteBool(QStringLiteral("SearchOptions.AllColumns"), FAllColumns);
    Registry.WriteInteger(QStringLiteral("SearchOptions.SearchDirection"), int(FSearchDirection));
    Registry.WriteInteger(QStringLiteral("SearchOptions.MaskMode"), int(FMaskMode));
    Registry.WriteBool(QStringLiteral("SearchOptions.CaseSensitive"), actCaseSensitive->Checked());
    // The options above are stored without a bar as well; only the texts need the combo box.
    if (!ComboBox)
        return;
    Registry.WriteString(QStringLiteral("SearchOptions.SearchString"), ComboBox->currentText());
    QStringList items;
    // Read from the rows and not from FSearchItems, so entries that came from the registry are
    // written back too.
    for (int i = 0; i < ComboBox->count(); ++i)
        items << ComboBox->itemText(i);
    Registry.WriteString(QStringLiteral("SearchOptions.History"), items.join(u'|'));
}

} // namespace korvanta
