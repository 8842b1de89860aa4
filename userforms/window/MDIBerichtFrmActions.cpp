// The user-form window's actions and its popup menu: every action is made once with the window,
// the menu is rebuilt at every opening for the mode and the control it opens on, and the actions'
// states follow the mode and the selection (SetActions). The small handlers of the window's own
// actions (history entries, auto fill, the grid's picture menu, close) live here too.
#include "window/MDIBerichtFrm.h"

#include "controls/ChartEx.h"
#include "controls/PageControlEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "controls/TvHistoryButton.h"
#include "designer/ControlHandler.h"
#include "holders/UserCellBitmap.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "model/AutoFill.h"
#include "model/FormHistories.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/UserFormEditorOpeners.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListIndexes.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Picture.h"
#include "menus/ActionLink.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "tree/VTEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>

namespace korvanta {

namespace {

// The picture files a cell or a drop takes as a picture.
const QString mdiActionsPictureFilter =
    QStringLiteral("Bilder (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif|Alle "
                   "Dateien (*.*)|*.*");

// A number and the noun of "entries": Library 275 for one, 276 for more.
QString mdiActionsCountText(int N) {
    // Only exactly one takes the singular: 1 gives "1 " plus text 275, while 0 and 5 both go with
    // text 276.
    return QString::number(N) + u' ' + Gw(LibraryLanguages(), N == 1 ? 275 : 276);
}

// A grid leads to its holder through Referenz(). A null grid, or a reference that is not a
// TUserTVObj, gives null, so callers can pass on whatever grid they found and test the holder
// alone.
TUserTVObj* mdiActionsGridHolder(const TTvEx* Tv) {
    return Tv ? qobject_cast<TUserTVObj*>(Tv->Referenz()) : nullptr;
}

// Heading nodes of a grouped grid have a record as well, but no user row stands behind them for
// the callers here. Null therefore means "no record or a heading", and loops over the selection
// skip such nodes.
TUserRow* mdiActionsRow(TTvEx* Tv, PVirtualNode Node) {
    const TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(Tv, Node);
    return record && !record->IsGroupHeading ? record->Row.data() : nullptr;
}

// The row's cell at Column, the cells before it made as their column fields make them.
TUserCell* mdiActionsCell(TUserTVObj& Holder, TUserRow* Row, int Column) {
    // A negative index or column yields null, so callers test the result before they write to it.
    // Unlike reading through UserCells(), which the other methods guard with Count(), this path
    // may create cells; use it where a cell is about to be filled, not where one is just looked
    // at.
    const int index = Holder.IndexOfUserRow(Row);
    return index >= 0 && Column >= 0 ? Holder.SetXYCell(Column, index) : nullptr;
}

// A null holder counts as not manual. A true result therefore also proves that the holder exists,
// and with it the grid it was taken from; PopupMenu1Popup and OnCellBitmapClick use both without a
// further test.
bool mdiActionsManual(const TUserTVObj* Holder) {
    return Holder && Holder->DataFillType() == UserTVObjTypes::TDataFillType::dftManual;
}

} // namespace

// --- creation ---

void TfrmMDIBericht::CreateActions() {
    // Fills the window's action members. SetActions takes a null actEditMode as the sign that this
    // method has not run, yet actEditMode is the first action made here, so SetActions must not be
    // called until the whole method is through.
    TActionManager& manager = ActionManager();
    ActionList1->SetImages(ImageList16x16());
    QPointer<TfrmMDIBericht> self(this);
    // Actions may outlive the window by a turn of the event loop.
    const auto run = [self](void (TfrmMDIBericht::*Method)()) -> TNotifyEvent {
        // The member function is called without the sender. A handler that has to know which
        // action fired cannot go through run and needs a lambda of its own, as the align actions
        // have.
        return [self, Method](QObject*) {
            if (self)
                (self.data()->*Method)();
        };
    };
    // Makes an action from its texts, key, picture and handler. A null Key means no shortcut, and
    // Name becomes the component name, so it has to be unique among the form's components. The key
    // texts use German key names such as Strg, Umsch and Entf, in the form TextToShortCut reads.
    const auto plain = [&](const char* Name, const QString& Caption, const QString& Hint, const char16_t* Key,
                           int Image, TNotifyEvent Execute) {
        return manager.CreateAction(this, ActionList1, Caption, Hint,
                                    Key ? TextToShortCut(Key) : TShortCut(0), Image, std::move(Execute),
                                    nullptr, QString::fromLatin1(Name), false, false);
    };

    actEditMode = plain("actEditMode", Gw(ApplicationLanguages(), 1820), Gw(ApplicationLanguages(), 1821),
                        u"F9", -1, run(&TfrmMDIBericht::DoChangeEditMode));
    actNew = manager.CreateNewAction(
        this, ActionList1, [](QObject*) {}, {}, true, -1);
    actSave = manager.CreateSaveAction(this, ActionList1, run(&TfrmMDIBericht::actSaveExecute), {}, false, -1);
    // The standard name is free for the form's own components (a script's bottom bar names them).
    actSave->SetName(QStringLiteral("actSaveBericht"));
    actDelete =
        manager.CreateDeleteAction(this, ActionList1, run(&TfrmMDIBericht::actDeleteExecute), {}, true, -1);
    actDelete->SetImageIndex(-1);
    // A separate action from actDelete, because it removes a history entry and not a control or
    // grid contents. It has no key: its handler takes the list from the popup menu's component, so
    // it belongs to a menu opened on that list.
    actDeleteTvHistory =
        plain("actDeleteTvHistory", QStringLiteral("Löschen"), QStringLiteral("Eintrag löschen"), nullptr,
              ImageIndexDelete, run(&TfrmMDIBericht::actDeleteTvHistoryExecute));
    actF5 = manager.CreateRefreshAction(this, ActionList1, run(&TfrmMDIBericht::RefreshUserForm));
    actF6 = manager.CreateMarkedAction(this, ActionList1, [](QObject*) {});
    actF11 = plain("actF11", Gw(LibraryLanguages(), 67), Gw(LibraryLanguages(), 224), u"F11", -1,
                   run(&TfrmMDIBericht::actF11Execute));
    actDocuments = plain("actDocuments", Gw(LibraryLanguages(), 392), Gw(ApplicationLanguages(), 3167),
                         u"STRG+Alt+O", ImageIndexDocuments, run(&TfrmMDIBericht::actDocumentsExecute));
    actAutoFill = plain("actAutoFill", Gw(ApplicationLanguages(), 1822), Gw(ApplicationLanguages(), 1823),
                        u"Umsch+Strg+F", -1, run(&TfrmMDIBericht::actAutoFillExecute));
    actCopy = manager.CreateCopyAction(this, ActionList1, run(&TfrmMDIBericht::actCopyExecute));
    actCopy->SetShortCut(TextToShortCut(u"Strg+C"));
    actPaste = manager.CreatePasteAction(this, ActionList1, run(&TfrmMDIBericht::actPasteExecute));
    actPaste->SetShortCut(TextToShortCut(u"Strg+V"));

    actAusrichten = plain("actAusrichten", Gw(LibraryLanguages(), 225), Gw(LibraryLanguages(), 225), nullptr,
                          -1, run(&TfrmMDIBericht::actAusrichtenExecute));
    // The caption serves as the hint too, and there is no key. Each action made here is also
    // listed in PopupMenu1Popup, which shows it, and in SetActions, which enables it once more
    // than one control is selected.
    const auto align = [&](const char* Name, const QString& Text, int Image) {
        // The ten align actions share one handler, and the sender is the only thing that differs
        // between their calls. It is passed on here for that reason, where run would drop it.
        return plain(Name, Text, Text, nullptr, Image, [self](QObject* Sender) {
            if (self)
                self->actDoAusrichtenExecute(Sender);
        });
    };
    actLinksbuendigAusrichten = align("actLinksbuendigAusrichten", Gw(LibraryLanguages(), 3), ImageIndexLeft);
    actRechtsbuendigAusrichten =
        align("actRechtsbuendigAusrichten", Gw(LibraryLanguages(), 5), ImageIndexRight);
    actKopfbuendigAusrichten = align("actKopfbuendigAusrichten", Gw(LibraryLanguages(), 6), ImageIndexHead);
    actFussbuendigAusrichten = align("actFussbuendigAusrichten", Gw(LibraryLanguages(), 7), ImageIndexFeed);
    actHorizontalAusrichten = align("actHorizontalAusrichten", Gw(LibraryLanguages(), 1042), ImageIndexHori);
    actVertikalAusrichten = align("actVertikalAusrichten", Gw(LibraryLanguages(), 1044), ImageIndexVerti);
    actGleicheBreiteVomGroesstenAusrichten =
        align("actGleicheBreiteVomGroesstenAusrichten", Gw(LibraryLanguages(), 1047), ImageIndexWidthMax);
    actGleicheBreiteVomKleinstenAusrichten =
        align("actGleicheBreiteVomKleinstenAusrichten", Gw(LibraryLanguages(), 1046), ImageIndexWidthMin);
    actGleicheHoeheVomGroesstenAusrichten =
        align("actGleicheHoeheVomGroesstenAusrichten", Gw(LibraryLanguages(), 1049), ImageIndexHeightMa);
    actGleicheHoeheVomKleinstenAusrichten =
        align("actGleicheHoeheVomKleinstenAusrichten", Gw(LibraryLanguages(), 1048), ImageIndexHeightMi);

    // Makes the action that places one kind of control. A new kind needs three entries to work
    // fully: its action here, a place in addNewControlItems so that the menu offers it, and a
    // place in the list in SetActions so that edit mode enables it.
    const auto kind = [&](const char* Name, const QString& Caption, const QString& Hint, int Image,
                          void (TfrmMDIBericht::*Method)()) {
        return plain(Name, Caption, Hint, nullptr, Image, run(Method));
    };
    actNewLabel = kind("actNewLabel", Gw(LibraryLanguages(), 374), Gw(ApplicationLanguages(), 1824),
                       ImageIndexPaletteLabel, &TfrmMDIBericht::actNewLabelExecute);
    actNewEdit = kind("actNewEdit", Gw(LibraryLanguages(), 375), Gw(ApplicationLanguages(), 1826),
                      ImageIndexPaletteEdit, &TfrmMDIBericht::actNewEditExecute);
    actNewRichEdit =
        kind("actNewRichEdit", Gw(ApplicationLanguages(), 1827), Gw(ApplicationLanguages(), 1828),
             ImageIndexPaletteRichEdit, &TfrmMDIBericht::actNewRichEditExecute);
    actNewImage = kind("actNewImage", Gw(LibraryLanguages(), 380), Gw(ApplicationLanguages(), 1829),
                       ImageIndexPaletteImage, &TfrmMDIBericht::actNewImageExecute);
    actNewPaintBox = kind("actNewPaintBox", Gw(LibraryLanguages(), 1079), Gw(ApplicationLanguages(), 2094),
                          ImageIndexPalettePaintBox, &TfrmMDIBericht::actNewPaintBoxExecute);
    actNewScrollBox =
        kind("actNewScrollBox", Gw(ApplicationLanguages(), 1830), Gw(ApplicationLanguages(), 1831),
             ImageIndexPaletteScrollIm, &TfrmMDIBericht::actNewScrollBoxExecute);
    actNewPanel = kind("actNewPanel", Gw(LibraryLanguages(), 378), Gw(ApplicationLanguages(), 1833),
                       ImageIndexPalettePanel, &TfrmMDIBericht::actNewPanelExecute);
    actNewListBox = kind("actNewListBox", Gw(LibraryLanguages(), 393), Gw(ApplicationLanguages(), 1835),
                         ImageIndexPaletteListBox, &TfrmMDIBericht::actNewListBoxExecute);
    actNewComboBox =
        kind("actNewComboBox", Gw(ApplicationLanguages(), 1836), Gw(ApplicationLanguages(), 1837),
             ImageIndexPaletteComboBox, &TfrmMDIBericht::actNewComboboxExecute);
    actNewDateTime =
        kind("actNewDateTime", Gw(ApplicationLanguages(), 1838), Gw(ApplicationLanguages(), 1839),
             ImageIndexPaletteDateTime, &TfrmMDIBericht::actNewDateTimeExecute);
    actNewSpinEdit = kind("actNewSpinEdit", Gw(LibraryLanguages(), 377), Gw(ApplicationLanguages(), 1841),
                          ImageIndexPaletteSpinEdit, &TfrmMDIBericht::actNewSpinEditExecute);
    actNewCurrencyEdit =
        kind("actNewCurrencyEdit", Gw(ApplicationLanguages(), 1842), Gw(ApplicationLanguages(), 1843),
             ImageIndexPaletteCurrency, &TfrmMDIBericht::actNewCurrencyEditExecute);
    actNewCheckBox =
        kind("actNewCheckBox", Gw(ApplicationLanguages(), 1844), Gw(ApplicationLanguages(), 1845),
             ImageIndexPaletteCheckBox, &TfrmMDIBericht::actNewCheckBoxExecute);
    actNewButton = kind("actNewButton", Gw(LibraryLanguages(), 394), Gw(ApplicationLanguages(), 1847),
                        ImageIndexPaletteButton, &TfrmMDIBericht::actNewButtonExecute);
    actNewSplitter =
        kind("actNewSplitter", Gw(ApplicationLanguages(), 1850), Gw(ApplicationLanguages(), 1851),
             ImageIndexPaletteSplitter, &TfrmMDIBericht::actNewSplitterExecute);
    actNewPageControl =
        kind("actNewPageControl", Gw(ApplicationLanguages(), 1852), Gw(ApplicationLanguages(), 1853),
             ImageIndexPalettePageCon, &TfrmMDIBericht::actNewPageControlExecute);
    actNewTabSheet =
        kind("actNewTabSheet", Gw(ApplicationLanguages(), 1854), Gw(ApplicationLanguages(), 1855),
             ImageIndexPaletteTabSheet, &TfrmMDIBericht::actNewTabSheetExecute);
    actNewRadioGroup =
        kind("actNewRadioGroup", Gw(ApplicationLanguages(), 1856), Gw(ApplicationLanguages(), 1857),
             ImageIndexPaletteRadioGro, &TfrmMDIBericht::actNewRadioGroupExecute);
    actNewGroupBox =
        kind("actNewGroupBox", Gw(ApplicationLanguages(), 1858), Gw(ApplicationLanguages(), 1859),
             ImageIndexPaletteGroupBox, &TfrmMDIBericht::actNewGroupBoxExecute);
    actNewStatusBar =
        kind("actNewStatusBar", Gw(ApplicationLanguages(), 1860), Gw(ApplicationLanguages(), 1861),
             ImageIndexPaletteStatusBa, &TfrmMDIBericht::actNewStatusBarExecute);
    actNewToolBar = kind("actNewToolBar", Gw(ApplicationLanguages(), 1862), Gw(ApplicationLanguages(), 1863),
                         ImageIndexPaletteToolBar, &TfrmMDIBericht::actNewToolBarExecute);
    actNewToolBarButton =
        kind("actNewToolBarButton", Gw(ApplicationLanguages(), 1864), Gw(ApplicationLanguages(), 1865),
             ImageIndexPaletteToolBarB, &TfrmMDIBericht::actNewToolBarButtonExecute);
    actNewGauge = kind("actNewGauge", Gw(ApplicationLanguages(), 1868), Gw(ApplicationLanguages(), 1869),
                       ImageIndexPaletteGauge, &TfrmMDIBericht::actNewGaugeExecute);
    actNewTv = kind("actNewTv", Gw(LibraryLanguages(), 395), Gw(ApplicationLanguages(), 1871),
                    ImageIndexPaletteTreeView, &TfrmMDIBericht::actNewTvExecute);
    actNewChart = kind("actNewChart", Gw(LibraryLanguages(), 299), Gw(ApplicationLanguages(), 1849),
                       ImageIndexPaletteChart, &TfrmMDIBericht::actNewChartExecute);
    actNewCoolBar = kind("actNewCoolBar", Gw(ApplicationLanguages(), 3761), Gw(ApplicationLanguages(), 3762),
                         ImageIndexPaletteCoolBar, &TfrmMDIBericht::actNewCoolBarExecute);
    actNewWebBrowser = kind("actNewWebBrowser", Gw(LibraryLanguages(), 399), Gw(ApplicationLanguages(), 3829),
                            ImageIndexPaletteWebBrowser, &TfrmMDIBericht::actNewWebBrowserExecute);
    actNewImageList =
        kind("actNewImageList", Gw(ApplicationLanguages(), 3766), Gw(ApplicationLanguages(), 3767),
             ImageIndexPaletteImageList, &TfrmMDIBericht::actNewImageListExecute);
    actNewPopupMenu =
        kind("actNewPopupMenu", Gw(ApplicationLanguages(), 3798), Gw(ApplicationLanguages(), 3797),
             ImageIndexPalettePopupMenu, &TfrmMDIBericht::actNewPopupMenuExecute);
    actNewActionList =
        kind("actNewActionList", Gw(ApplicationLanguages(), 3795), Gw(ApplicationLanguages(), 3799),
             ImageIndexPaletteActionList, &TfrmMDIBericht::actNewActionListExecute);
    actNewTimer = kind("actNewTimer", Gw(ApplicationLanguages(), 3811), Gw(ApplicationLanguages(), 3815),
                       ImageIndexPaletteNewTimer, &TfrmMDIBericht::actNewTimerExecute);

    actEditControlEigenschaften = plain("actEditControlEigenschaften", Gw(ApplicationLanguages(), 1872),
                                        Gw(ApplicationLanguages(), 1873), nullptr, -1,
                                        run(&TfrmMDIBericht::actEditControlEigenschaftenExecute));
    // The row actions have keys and can fire with no menu open. SetActions leaves their enabled
    // state alone; that of actDeleteTVRow is set when the popup menu is built for a manual grid.
    actNewTVRow = plain("actNewTVRow", Gw(ApplicationLanguages(), 1874), Gw(ApplicationLanguages(), 1874),
                        u"Strg+Umsch+Z", ImageIndexNew, run(&TfrmMDIBericht::actNewTVRowExecute));
    actInsertTVRow =
        plain("actInsertTVRow", Gw(ApplicationLanguages(), 1875), Gw(ApplicationLanguages(), 1875),
              u"Strg+Umsch+U", -1, run(&TfrmMDIBericht::actInsertTVRowExecute));
    actDeleteTVRow = plain("actDeleteTVRow", Gw(LibraryLanguages(), 345), Gw(ApplicationLanguages(), 1876),
                           u"Strg+Umsch+Entf", ImageIndexDelete, run(&TfrmMDIBericht::actDeleteTVRowExecute));
    actNewTVCol = plain("actNewTVCol", Gw(ApplicationLanguages(), 1877), Gw(ApplicationLanguages(), 1877),
                        nullptr, ImageIndexNew, run(&TfrmMDIBericht::actNewTVColExecute));
    actInsertTVCol =
        plain("actInsertTVCol", Gw(ApplicationLanguages(), 1878), Gw(ApplicationLanguages(), 1878), nullptr,
              -1, run(&TfrmMDIBericht::actInsertTVColExecute));
    actDeleteTVCol =
        plain("actDeleteTVCol", Gw(ApplicationLanguages(), 1879), Gw(ApplicationLanguages(), 1879), nullptr,
              ImageIndexDelete, run(&TfrmMDIBericht::actDeleteTVColExecute));
    actEditTVCellFormat =
        plain("actEditTVCellFormat", Gw(ApplicationLanguages(), 1880), Gw(ApplicationLanguages(), 1881),
              nullptr, -1, run(&TfrmMDIBericht::actEditTVCellFormatExecute));
    // This is the same key combination as that of actAutoFill, written with the modifiers in
    // another order. Which of the two runs is decided in runSharedKeyAction, not by Qt.
    actEditTVCellFormel =
        plain("actEditTVCellFormel", Gw(LibraryLanguages(), 349), Gw(ApplicationLanguages(), 1882),
              u"Strg+Umsch+F", -1, run(&TfrmMDIBericht::actEditTVCellFormelExecute));
    actShowGutter = plain("actShowGutter", Gw(ApplicationLanguages(), 1883), Gw(ApplicationLanguages(), 1884),
                          u"Umsch+Strg+G", -1, run(&TfrmMDIBericht::actShowGutterExecute));
    actStrgA = plain("actStrgA", Gw(LibraryLanguages(), 396), Gw(ApplicationLanguages(), 2222), u"Strg+A", -1,
                     run(&TfrmMDIBericht::actStrgAExecute));
    actColor = manager.CreateColorAction(this, ActionList1, run(&TfrmMDIBericht::actColorExecute));
    actMessageTriggers =
        plain("actMessageTriggers", Gw(ApplicationLanguages(), 2918), Gw(ApplicationLanguages(), 2919),
              nullptr, -1, run(&TfrmMDIBericht::actMessageTriggersExecute));
    // It has neither caption nor hint, and PopupMenu1Popup does not list it: the key is the way to
    // it.
    actStrgAltG = plain("actStrgAltG", {}, {}, u"Strg+Alt+G", -1, run(&TfrmMDIBericht::actStrgAltGExecute));
    // The factory does not return this action but writes it into the member passed to it. The name
    // can therefore be set only after the call.
    manager.CreateToggleWindowFormStyleActions(this, ActionList1, actToggleWindowFormStyle, -1,
                                               run(&TfrmMDIBericht::actToggleWindowFormStyleExecute));
    actToggleWindowFormStyle->SetName(QStringLiteral("actToggleWindowFormStyle"));
    actHideSumNode =
        plain("actHideSumNode", Gw(ApplicationLanguages(), 3435), Gw(ApplicationLanguages(), 3436), nullptr,
              -1, run(&TfrmMDIBericht::actHideSumNodeExecute));
    actAllowReceiptsAndExpenses = plain("actAllowReceiptsAndExpenses", Gw(ApplicationLanguages(), 3437),
                                        Gw(ApplicationLanguages(), 3437), nullptr, -1,
                                        run(&TfrmMDIBericht::actAllowReceiptsAndExpensesExecute));
    actFlyingFilter =
        plain("actFlyingFilter", Gw(ApplicationLanguages(), 3460), Gw(ApplicationLanguages(), 3461),
              u"Strg+Alt+F", -1, run(&TfrmMDIBericht::actFlyingFilterExecute));
    actHistory = plain("actHistory", QStringLiteral("Historie"), QStringLiteral("Historie anzeigen"),
                       u"Strg+H", ImageIndexHistoryBlue, run(&TfrmMDIBericht::actHistoryExecute));
    actClose = manager.CreateCloseAction(this, ActionList1, run(&TfrmMDIBericht::actCloseExecute));

    // One key names three actions, and a window shortcut that several enabled actions share fires
    // none of them: the window takes the key and runs the first enabled one.
    for (TActionEx* shared : {actAutoFill, actEditTVCellFormel, actColor})
        if (QAction* view = ActionQAction(*shared))
            view->installEventFilter(this);
}

// Prepares the menu and the two picture dialogs but adds no items; PopupMenu1Popup does that at
// each opening. The dialogs are kept as replaceable function members, and their callers test that
// one is set before they use it.
void TfrmMDIBericht::CreatePopupMenu() {
    PopupMenu1->SetImages(ImageList16x16());
    QPointer<TfrmMDIBericht> self(this);
    // The menu's callback holds a guarded pointer for the same reason as the actions do: a call
    // that comes after the window is gone does nothing.
    PopupMenu1->OnPopup = [self](QObject*) {
        if (self)
            self->PopupMenu1Popup();
    };
    SetPopupMenu(PopupMenu1);
    OpenPictureDialog1 = [](QWidget* Parent, QStringList& Files) {
        // The filter constant is written in the VCL manner, name and patterns separated by bars,
        // and has to be converted before Qt's dialog can read it. The result false means that the
        // user chose nothing, in which case Files is empty.
        Files = QFileDialog::getOpenFileNames(Parent, QString(), QString(),
                                              QtFileDialogFilter(mdiActionsPictureFilter));
        return !Files.isEmpty();
    };
    SavePictureDialog1 = [](QWidget* Parent, QString& FileName) {
        // FileName goes in as the suggested name and comes out as the choice. After a cancel it is
        // empty, so a caller must keep its own copy if it still needs the suggestion.
        FileName = QFileDialog::getSaveFileName(Parent, QString(), FileName,
                                                QtFileDialogFilter(mdiActionsPictureFilter));
        return !FileName.isEmpty();
    };
}

// Sees the events of the three actions that share a key, since CreateActions installed the window
// as filter on their QActions. A Shortcut event for one of them is answered here, whichever of the
// three Qt sent it to; all other events go on to the base class.
bool TfrmMDIBericht::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Shortcut)
        for (TActionEx* shared : {actAutoFill, actEditTVCellFormel, actColor})
            if (shared && Watched == ActionQAction(*shared))
                return runSharedKeyAction();
    return TForm::eventFilter(Watched, Event);
}

// The order of the list is the order of precedence. In run mode SetActions has switched
// actAutoFill off, so the key falls through to actEditTVCellFormel if that is enabled. In edit
// mode actAutoFill comes first as soon as the marked control has an auto fill definition.
bool TfrmMDIBericht::runSharedKeyAction() {
    for (TActionEx* shared : {actAutoFill, actEditTVCellFormel, actColor})
        if (shared && shared->Enabled()) {
            shared->Execute();
            return true;
        }
    // The key counts as handled even when none of the three is enabled. With false the event would
    // go on to the QAction, where the shared key has no clear owner.
    return true;
}

// --- the popup menu ---

void TfrmMDIBericht::addPopupItem(TActionEx* Action, TMenuItem* Parent) {
    // A null Parent puts the item at the top level of the menu, any other makes it an entry of
    // that submenu. Caption, picture and state come from the action, so they have to be right
    // before the menu is built.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, Parent, Action, QString());
}

void TfrmMDIBericht::addPopupSeparator(TMenuItem* Parent) {
    // No action and the caption "-" make a separator, as in the VCL.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, Parent, nullptr, QStringLiteral("-"));
}

// Puts the window style switch at the end of the extras submenu, behind a separator. The menu of a
// history list uses the plain extras submenu and so goes without the switch.
void TfrmMDIBericht::addExtrasWithWindowStyle() {
    TMenuItemEx* extras = ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    addPopupSeparator(extras);
    addPopupItem(actToggleWindowFormStyle, extras);
}

// The order of the list is the order in the menu, unlike in SetActions, where the same actions
// stand in another order that has no effect. Callers decide beforehand whether a new control has a
// place to go; nothing is tested here.
void TfrmMDIBericht::addNewControlItems(TMenuItem* Parent) {
    for (TActionEx* action :
         {actNewLabel,       actNewEdit,          actNewSpinEdit,   actNewCurrencyEdit, actNewRichEdit,
          actNewButton,      actNewCheckBox,      actNewComboBox,   actNewListBox,      actNewDateTime,
          actNewPanel,       actNewImage,         actNewPaintBox,   actNewScrollBox,    actNewSplitter,
          actNewPageControl, actNewTabSheet,      actNewRadioGroup, actNewGroupBox,     actNewStatusBar,
          actNewToolBar,     actNewToolBarButton, actNewCoolBar,    actNewWebBrowser,   actNewGauge,
          actNewTv,          actNewChart})
        addPopupItem(action, Parent);
    addPopupSeparator(Parent);
    for (TActionEx* action : {actNewImageList, actNewPopupMenu, actNewActionList, actNewTimer})
        addPopupItem(action, Parent);
}

// Returns the picture of the focused cell, or null if there is none to show or save. The window
// owns the result through FCellPicture, and each call frees the previous one first, even when it
// then returns null. A pointer from an earlier call must therefore not be kept.
TPicture* TfrmMDIBericht::focusedCellPicture(TTvEx* Tv) {
    FCellPicture.reset();
    TUserTVObj* holder = mdiActionsGridHolder(Tv);
    TUserRow* row = holder ? mdiActionsRow(Tv, Tv->FocusedNode()) : nullptr;
    const int column = Tv ? Tv->FocusedColumn() : -1;
    // No cells are made for a mere look. If the row has 2 cells and the focus is in column 3, the
    // answer is null, although mdiActionsCell could create that cell.
    if (!row || column < 0 || column >= row->UserCells()->Count())
        return nullptr;
    TUserCell* cell = row->UserCells()->GetItem(column);
    if (cell->CellType() != uftBitmap || cell->Item().isEmpty())
        return nullptr;
    // The picture is loaded when it is first needed; until then the cell has just its item text.
    // Loading may still leave the cell without a usable picture, which is why type and contents
    // are tested again below.
    if (!cell->Picture())
        TUserCellBitmap::LoadBitmap(*cell);
    const auto* picture = dynamic_cast<const TUserCellBitmap*>(cell->Picture());
    if (!picture || picture->OriginalBitmap.Empty())
        return nullptr;
    // The caller gets a picture of its own class built from the original bitmap, not the cell's
    // object, because the menu and the saving work with TPicture.
    FCellPicture = std::make_unique<TPicture>();
    TBitmap bitmap;
    picture->OriginalBitmap.AssignTo(bitmap);
    FCellPicture->SetBitmap(&bitmap);
    return FCellPicture.get();
}

// Builds the menu anew for the place it opens on. There are four cases: a cell being edited gets
// none of these items, a history list gets a short menu, edit mode gets the design menu, and run
// mode gets one that depends on the focused grid or chart. Items made at the last opening are
// cleared first, or they would pile up.
void TfrmMDIBericht::PopupMenu1Popup() {
    if (!FBericht)
        return;
    // The states must be brought up to date before any item is made, because the selection, the
    // focus or the clipboard may have changed since the last call. Below, the method overrides
    // some of these states for the focused grid.
    SetActions();
    const bool edit = FBericht->EditMode();
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, !edit);
    QWidget* active = focusWidget();
    // While a cell editor of a tree has the focus, the window adds nothing of its own, so its
    // copy, paste and delete entries do not mix with the editing of the text.
    if (qobject_cast<TVTEdit*>(active))
        return;
    // Here the component the menu was opened on decides, not the focus. The branch returns early,
    // so a history list offers no mode switch and no grid commands.
    if (qobject_cast<THistoryTv*>(PopupMenu1->PopupComponent())) {
        addPopupItem(actDeleteTvHistory);
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
        addPopupSeparator();
        addPopupItem(actClose);
        return;
    }
    QObject* marked = MarkObject;
    if (edit) {
        // What fits the marked control comes first in the menu. For a tool bar the same entry
        // appears whether the bar itself or one of its buttons is marked, since a further button
        // can be wanted from either.
        if (qobject_cast<TPageControlEx*>(marked)) {
            addPopupItem(actNewTabSheet);
            addPopupSeparator();
        } else if (qobject_cast<TToolBarEx*>(marked) || qobject_cast<TToolButtonEx*>(marked)) {
            addPopupItem(actNewToolBarButton);
            addPopupSeparator();
        } else if (qobject_cast<TTvEx*>(marked) || qobject_cast<TChartEx*>(marked)) {
            TMenuItemEx* item =
                menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actEditControlEigenschaften, {});
            // One action serves grids and charts, so the picture is set on the menu item and not
            // on the action. Set on the action, it would also change the entry in the run mode
            // menu.
            item->SetImageIndex(qobject_cast<TTvEx*>(marked) ? ImageIndexPaletteTreeView
                                                             : ImageIndexPaletteChart);
            addPopupSeparator();
        }
    }
    // The window is a top-level window of its own, which the mode switch always serves.
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actEditMode, {})->SetDefault(true);
    // In edit mode grid stays null even if a grid has the focus. The later branches rely on this:
    // a non-null grid means run mode with a grid focused.
    TTvEx* grid = edit ? nullptr : focusedGrid();
    if (edit) {
        addPopupSeparator();
        addPopupItem(actAutoFill);
        addPopupItem(actF11);
        addPopupItem(actMessageTriggers);
        addPopupSeparator();
        addPopupItem(actDelete);
        addPopupSeparator();
        addPopupItem(actStrgA);
        addPopupItem(actCopy);
        addPopupItem(actPaste);
        addPopupSeparator();
        const int selected = SelectObjects();
        TMenuItemEx* align = menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actAusrichten, {});
        for (TActionEx* action :
             {actLinksbuendigAusrichten, actRechtsbuendigAusrichten, actKopfbuendigAusrichten,
              actFussbuendigAusrichten, actHorizontalAusrichten, actVertikalAusrichten,
              actGleicheBreiteVomKleinstenAusrichten, actGleicheBreiteVomGroesstenAusrichten,
              actGleicheHoeheVomKleinstenAusrichten, actGleicheHoeheVomGroesstenAusrichten})
            addPopupItem(action, align);
        // Aligning needs a second control to go by, so the submenu opens from two selected
        // controls on. SetActions applies the same limit to the entries in it.
        align->SetEnabled(selected > 1);
        addPopupSeparator();
        // With nothing marked the new control goes onto the form itself, so canHold is true. A
        // marked object must have a holder that accepts children; one for which FindReference
        // finds no holder counts as unable to take any.
        const TUserBaseObj* markedHolder = marked ? FindReference(marked) : nullptr;
        const bool canHold = !marked || (markedHolder && markedHolder->CanBeParent());
        TMenuItemEx* kinds =
            menus.CreateDefaultPopupMenuItem(this, PopupMenu1, nullptr, Gw(ApplicationLanguages(), 1292), {},
                                             0, selected > 1 || canHold, false, ImageIndexNew);
        // The kinds are listed when there is one clear target. With a panel marked, whose holder
        // can be a parent, they appear; with three controls selected, or a marked control that
        // cannot hold others, they are left out.
        if (selected <= 1 && canHold)
            addNewControlItems(kinds);
        addPopupSeparator();
        addPopupItem(actShowGutter);
    } else if (grid) {
        addPopupSeparator();
        TUserTVObj* holder = mdiActionsGridHolder(grid);
        // Rows, columns, cell formats and formulas are offered just for grids filled by hand. A
        // grid filled from data gets the extras and the common entries below.
        if (mdiActionsManual(holder)) {
            // While the grid is grouped by a column, the picture, row and column entries are left
            // out. Format, formula and properties stay available.
            const bool grouped = grid->ActiveGroupColumn >= 0;
            if (grid->FocusedNode() && !grouped) {
                // This call also refreshes FCellPicture, which owns the pointer passed to
                // CreatePictureMenuItems below. Calling focusedCellPicture again before that would
                // leave the pointer dangling.
                TPicture* picture = focusedCellPicture(grid);
                const int column = grid->FocusedColumn();
                const TUserColumnFields* fields = holder->UserColumnFields();
                const bool pictureColumn = column >= 0 && column < fields->Count() &&
                                           fields->GetItem(column)->UserColumnFieldType() == uftBitmap;
                TUserRow* row = mdiActionsRow(grid, grid->FocusedNode());
                // One of three signs is enough for the picture entries: the cell's type, the
                // column's type or a picture that was found. An empty cell in a bitmap column has
                // no picture and perhaps has not been made yet, but it must still offer loading
                // one.
                const bool pictureCell = row && column >= 0 && column < row->UserCells()->Count() &&
                                         row->UserCells()->GetItem(column)->CellType() == uftBitmap;
                if (pictureCell || pictureColumn || picture)
                    CreatePictureMenuItems(this, PopupMenu1->Items(),
                                           guardedSlot(&TfrmMDIBericht::OnCellBitmapClick), picture);
            }
            if (!grouped) {
                TMenuItemEx* rows = menus.CreateDefaultPopupMenuItem(
                    this, PopupMenu1, nullptr, Gw(LibraryLanguages(), 352), {}, 0, true, false, -1);
                addPopupItem(actNewTVRow, rows);
                addPopupItem(actInsertTVRow, rows);
                // The state is set at each opening, because SetActions does not look after it.
                // Without a focused row there is nothing to delete.
                actDeleteTVRow->SetEnabled(grid->FocusedNode() != nullptr);
                addPopupItem(actDeleteTVRow, rows);
                TMenuItemEx* columns = menus.CreateDefaultPopupMenuItem(
                    this, PopupMenu1, nullptr, Gw(LibraryLanguages(), 1055), {}, 0, true, false, -1);
                addPopupItem(actNewTVCol, columns);
                addPopupItem(actInsertTVCol, columns);
                // Same as with the rows: the state comes from the grid that is focused now, and a
                // grid without columns has none to delete.
                actDeleteTVCol->SetEnabled(grid->Header()->Columns()->Count() > 0);
                addPopupItem(actDeleteTVCol, columns);
            }
            addPopupItem(actEditTVCellFormat);
            addPopupItem(actEditTVCellFormel);
            addPopupItem(actEditControlEigenschaften);
        }
        addPopupSeparator();
        addExtrasWithWindowStyle();
        addPopupSeparator();
    } else if (qobject_cast<TChartEx*>(active)) {
        addPopupSeparator();
        addPopupItem(actEditControlEigenschaften);
        addPopupSeparator();
    }
    if (!edit) {
        addPopupItem(actF5);
        addPopupSeparator();
        addPopupItem(actDocuments);
        addPopupSeparator();
    }
    // The grid branch above has already added the extras. This covers the remaining cases, edit
    // mode included, where grid is null by design; without the test a grid's menu would show the
    // submenu twice.
    if (!grid) {
        addExtrasWithWindowStyle();
        addPopupSeparator();
    }
    addPopupItem(actToggleWindowFormStyle);
    addPopupItem(actClose);
}

// Without a save handler the method leaves everything as it is, including the model. Otherwise the
// order counts: the controls' contents go into the form first, so that OnReportSave finds the
// current state and not that of the last save.
void TfrmMDIBericht::actSaveExecute() {
    if (!FBericht || !OnReportSave)
        return;
    // What the window shows becomes the form's, as when it closes; the window stays open.
    writeBackToModel();
    FBericht->Change();
    OnReportSave(this);
}

// --- states ---

void TfrmMDIBericht::SetActions() {
    // This can be called while the window is still being set up. Without a form there is no mode
    // to follow, and a null actEditMode shows that the actions have not been made.
    if (!FBericht || !actEditMode)
        return;
    const bool edit = FBericht->EditMode();
    actEditMode->SetChecked(edit);
    actHistory->SetEnabled(!edit);
    // The close action works in run mode only. In edit mode the menu still lists it, but greyed,
    // and the design has to be left first.
    actClose->SetEnabled(!edit);
    actStrgA->SetEnabled(edit);
    if (edit) {
        // Auto fill depends on the marked control, not on the number selected: its holder must
        // exist and have an auto fill definition. actAutoFillExecute tests the same again, because
        // the mark may have changed since.
        const TUserBaseObj* marked = MarkObject ? FindReference(MarkObject) : nullptr;
        actAutoFill->SetEnabled(marked && marked->AutoFill());
        for (TActionEx* action :
             {actNewLabel,       actNewEdit,          actNewRichEdit,   actNewImage,     actNewPaintBox,
              actNewScrollBox,   actNewPanel,         actNewListBox,    actNewComboBox,  actNewDateTime,
              actNewSpinEdit,    actNewCurrencyEdit,  actNewCheckBox,   actNewButton,    actNewSplitter,
              actNewPageControl, actNewTabSheet,      actNewRadioGroup, actNewGroupBox,  actNewStatusBar,
              actNewToolBar,     actNewToolBarButton, actNewGauge,      actNewTv,        actNewChart,
              actNewCoolBar,     actNewWebBrowser,    actNewImageList,  actNewPopupMenu, actNewActionList,
              actNewTimer,       actMessageTriggers})
            action->SetEnabled(true);
        // One control alone has nothing to be aligned with, so a selection of 1 disables the whole
        // group and a selection of 2 enables it.
        const bool several = SelectObjects() > 1;
        for (TActionEx* action :
             {actAusrichten, actLinksbuendigAusrichten, actRechtsbuendigAusrichten, actKopfbuendigAusrichten,
              actFussbuendigAusrichten, actHorizontalAusrichten, actVertikalAusrichten,
              actGleicheBreiteVomGroesstenAusrichten, actGleicheBreiteVomKleinstenAusrichten,
              actGleicheHoeheVomGroesstenAusrichten, actGleicheHoeheVomKleinstenAusrichten})
            action->SetEnabled(several);
    } else {
        actMessageTriggers->SetEnabled(false);
        // Its handler works on the design only; in run mode the shared key goes on to the formula.
        actAutoFill->SetEnabled(false);
    }
    UpdateDeleteCopyPasteActions();
    actDocuments->SetEnabled(true);
    if (!edit) {
        // The form's own OnUpdateActions script runs in run mode, after the states above are set.
        // Moved further up, the script would lose its say: if it switched actDocuments off, for
        // example, the line above would switch it on again. The menu calls SetActions at each
        // opening, so the script should be quick.
        TProgram* program = FBericht->OnUpdateActions();
        if (TProgram::IsRunable(program))
            runEventProgram(program, formEventCall("onupdateactions"),
                            FBericht->Name().toQString() + QStringLiteral(".OnUpdateActions"));
    }
    // Read after the script has run, so that a window style changed there shows in the check mark
    // at once.
    actToggleWindowFormStyle->SetChecked(FormStyle() == vcl::TFormStyle::fsStayOnTop);
}

// Keeps the three actions in step with what they act on: selected and copied controls in edit
// mode, the focused grid and the clipboard text in run mode. It does nothing once the application
// is shutting down.
void TfrmMDIBericht::UpdateDeleteCopyPasteActions() {
    if (!FBericht || !actDelete || ApplicationManager().WantShutDown())
        return;
    const TStandardActionCaptions& c = StandardActionCaptions();
    if (FBericht->EditMode()) {
        // Deleting and copying go by the selection n, pasting by the number m of copied controls,
        // and the two are independent. With nothing selected and 2 controls copied, delete and
        // copy are disabled with plain captions, while paste is enabled and its caption ends in "
        // (2)".
        const int n = SelectObjects();
        const int m = CopiedUserControls().Count();
        for (TActionEx* action : {actDelete, actCopy, actPaste})
            action->SetVisible(true);
        const auto counted = [](const QString& Caption, int N) {
            return Caption + QStringLiteral(" (%1)").arg(N);
        };
        actDelete->SetCaption(n > 0 ? counted(c.DeleteCaption, n) : c.DeleteCaption);
        actDelete->SetHint(n > 0 ? mdiActionsCountText(n) + u' ' + Gw(LibraryLanguages(), 57) : c.DeleteHint);
        actDelete->SetEnabled(n > 0);
        actCopy->SetCaption(n > 0 ? counted(c.CopyCaption, n) : c.CopyCaption);
        actCopy->SetHint(n > 0 ? mdiActionsCountText(n) + u' ' + Gw(ApplicationLanguages(), 1885)
                               : c.CopyHint);
        actCopy->SetEnabled(n > 0);
        actPaste->SetCaption(m > 0 ? counted(c.PasteCaption, m) : c.PasteCaption);
        actPaste->SetHint(m > 0 ? mdiActionsCountText(m) + u' ' + Gw(ApplicationLanguages(), 1886)
                                : c.PasteHint);
        actPaste->SetEnabled(m > 0);
        return;
    }
    // The plain texts have to be put back, because edit mode may have left a count in them. A
    // caption ending in " (3)" would otherwise remain after the switch to run mode.
    actDelete->SetCaption(c.DeleteCaption);
    actDelete->SetHint(c.DeleteHint);
    actCopy->SetCaption(c.CopyCaption);
    actCopy->SetHint(c.CopyHint);
    actPaste->SetCaption(c.PasteCaption);
    actPaste->SetHint(c.PasteHint);
    const bool grid = focusedGrid() != nullptr;
    // Without a focused grid delete disappears, while copy stays visible and is only disabled.
    actDelete->SetVisible(grid);
    actDelete->SetEnabled(grid);
    actCopy->SetVisible(true);
    actCopy->SetEnabled(grid);
    actPaste->SetVisible(true);
    // Paste goes by the clipboard text alone and not by the grid, so it is enabled with any focus
    // as long as there is text. Controls copied in edit mode do not count here.
    actPaste->SetEnabled(!ScriptHost().ClipboardText().isEmpty());
}

// --- the small handlers ---

void TfrmMDIBericht::actDeleteTvHistoryExecute() {
    // The list comes from the menu's component, not from the focus. A null at any step, be it no
    // history list, no focused node or no value behind the node, ends the method without a change.
    auto* tv = qobject_cast<THistoryTv*>(PopupMenu1->PopupComponent());
    PVirtualNode node = tv ? tv->FocusedNode() : nullptr;
    THistoryValue* value = node ? TTvHistoryButton::HistoryValueOf(tv, node) : nullptr;
    if (!value)
        return;
    // The value was read from the node above and must be, since the node is gone after this line.
    // The entry is then deleted from its collection by its index, which is asked for while the
    // value still exists; value must not be used afterwards.
    tv->DeleteNode(node);
    if (auto* values = qobject_cast<THistoryValues*>(value->Collection()))
        values->Delete(value->Index());
}

// Edits the auto fill definition of the marked control and applies it. The sequence is: confirm if
// a grid's rows are at stake, keep a copy of the definition, open the dialog, then either restore
// the copy or take over the changes and refresh.
void TfrmMDIBericht::actAutoFillExecute() {
    if (!FBericht || !FBericht->EditMode())
        return;
    QObject* marked = MarkObject;
    TUserBaseObj* holder = marked ? FindReference(marked) : nullptr;
    TAutoFill* fill = holder ? holder->AutoFill() : nullptr;
    if (!fill)
        return;
    auto* grid = qobject_cast<TUserTVObj*>(holder);
    // The question comes for a grid that has rows but no data source. Any answer but Yes ends the
    // method before anything has changed. Other controls, empty grids and grids with a source go
    // straight to the dialog.
    if (grid && grid->DataSource.isEmpty() && grid->UserRows()->Count() > 0) {
        if (ScriptHost().MessageDlg(Gw(ApplicationLanguages(), 1887), TMsgDlgType::mtWarning,
                                    TMsgDlgButtons(mbYes) | mbNo, 0) != mrYes)
            return;
        // WaitWithMessages lets messages through, and one of them can close the window or remove
        // the control. Both guarded pointers are therefore tested before a member or the holder is
        // touched. Since grid and holder are the same object, alive covers both.
        QPointer<TfrmMDIBericht> self(this);
        QPointer<TUserBaseObj> alive(holder);
        WaitWithMessages(500);
        if (!self || !alive)
            return;
        if (QObject* tv = grid->GetControl()) {
            userforms::ControlHandler().SetEventPointer(*grid, tv, *FControlEventHandler, true);
            connectGridHolder(*grid);
        }
    }
    // The dialog works on the live definition, so a cancel cannot undo its edits by itself. This
    // copy is made before the dialog opens and assigned back if it returns false.
    TAutoFill saved;
    saved.Assign(fill);
    QString source = fill->aProgram() ? fill->aProgram()->Source() : QString();
    // Kept for comparison, so that the program gets a new source only if the text really changed.
    // With no program the text starts out empty, and a changed text is then not taken over.
    const QString before = source;
    if (!EventHandler().OpenfrmAutoFill(this, FBericht, marked, holder, false, 0, source)) {
        fill->Assign(&saved);
        return;
    }
    // The dialog may have edited the definition itself; a text it hands back changed is the program.
    if (source != before && fill->aProgram())
        fill->aProgram()->SetSource(source);
    // Reached only after the dialog was confirmed. A grid that still has no data source changes to
    // manual filling; one that is manual already is left out, as there is nothing to swap. This
    // happens before the refresh, which then meets the grid in its new fill type.
    if (grid && grid->DataFillType() != UserTVObjTypes::TDataFillType::dftManual &&
        grid->DataSource.isEmpty())
        TUserTVObjBinding::SwapDataFillType(*grid, UserTVObjTypes::TDataFillType::dftManual);
    RefreshAutoFill();
}

// The member is switched first, then the check mark, the gutter and the drawing follow it. The
// state is kept in ShowGutter and not in the action.
void TfrmMDIBericht::actShowGutterExecute() {
    ShowGutter = !ShowGutter;
    actShowGutter->SetChecked(ShowGutter);
    SetGutterMode();
    update();
}

void TfrmMDIBericht::actHistoryExecute() {
    if (!FBericht || !FBericht->FormHistories())
        return;
    // The focus is often in an inner widget that has no holder of its own, so the search climbs
    // through the parents. If an editor inside a control has the focus, the editor is passed over
    // and its control is found. The window itself ends the search.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        const TUserBaseObj* holder = FindReference(w);
        if (!holder)
            continue;
        const THistoryValueControl* history =
            FBericht->FormHistories()->HistoryValueControlOfControlName(holder->Name());
        if (auto* button =
                history ? qobject_cast<TTvHistoryButton*>(history->TvHistoryButton.data()) : nullptr)
            button->ToggleTv();
        // The nearest control with a holder decides, even if it has no history. Climbing further
        // would open the history of a surrounding container, not that of the control being used.
        return;
    }
}

// Closing goes in steps, one per call. With a cell being edited and a history list open, the first
// call ends the editing, the second hides the history symbols and the third closes the window. A
// user thus does not lose the window when leaving an editor.
void TfrmMDIBericht::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    if (FBericht && FBericht->FormHistories() && FBericht->FormHistories()->IsAnyPickTvOpen()) {
        FBericht->FormHistories()->UnVisibleHistorySymbols();
        return;
    }
    Close();
}

// Carries out the picture entries that PopupMenu1Popup adds; the item's Tag selects the command.
// Loading and deleting work on all selected rows in the focused column, saving on the focused cell
// alone. Sender must be a menu item, and the grid must be manual and have a focused node.
void TfrmMDIBericht::OnCellBitmapClick(QObject* Sender) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiActionsGridHolder(tv);
    if (!item || !mdiActionsManual(holder) || !tv->FocusedNode())
        return;
    const int column = tv->FocusedColumn();
    switch (item->Tag()) {
    case 1: {
        QStringList files;
        if (!OpenPictureDialog1 || !OpenPictureDialog1(this, files) || files.isEmpty())
            return;
        // With 4 selected rows and the files a and b the rows get a, b, b, b. The count goes up
        // only when a cell is really filled, so a skipped heading uses up no file.
        int next = 0;
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            // The cell is created if the row does not reach this far yet, because a picture is
            // about to be stored in it.
            TUserCell* cell = mdiActionsCell(*holder, mdiActionsRow(tv, node), column);
            if (!cell)
                continue;
            cell->SetCellType(uftBitmap);
            // The old picture has to go together with the old file name. focusedCellPicture loads
            // only when the cell has no picture, so one left behind would still be shown for the
            // new file.
            cell->FreeBitmap();
            // More rows than files: the last file goes on.
            cell->SetItem(files.at(std::min<qsizetype>(next++, files.size() - 1)));
        }
        FBericht->Change();
        tv->viewport()->update();
        break;
    }
    case 2: {
        TPicture* picture = focusedCellPicture(tv);
        if (!picture)
            return;
        // The cell's item text is the name of the picture's file and is offered as the suggestion.
        // The user may change it; the cell keeps its own text either way.
        TUserRow* row = mdiActionsRow(tv, tv->FocusedNode());
        QString fileName =
            row && column < row->UserCells()->Count() ? row->UserCells()->GetItem(column)->Item() : QString();
        if (!SavePictureDialog1 || !SavePictureDialog1(this, fileName))
            return;
        try {
            // A failed write, to a folder without write permission for instance, is reported to
            // the user and ends there. The cell and the form are not changed by saving.
            picture->SaveToFile(fileName);
        } catch (const Exception& E) {
            ScriptHost().ShowMessage(E.Message());
        }
        break;
    }
    case 3:
        ScriptHost().ShowMessage(QStringLiteral("Diese Funktion wurde vorübergehend deaktiviert!"));
        break;
    case 4: {
        // The number is that of the selected nodes, so 1 asks "1 Bild löschen?" and 3 asks "3
        // Bilder löschen?". Rows without a cell in this column count in the question and are
        // skipped in the loop.
        const int n = int(tv->SelectedCount());
        const QString question = QString::number(n) + u' ' +
                                 (n == 1 ? QStringLiteral("Bild") : QStringLiteral("Bilder")) +
                                 QStringLiteral(" löschen?");
        if (ScriptHost().MessageDlg(question, TMsgDlgType::mtWarning, TMsgDlgButtons(mbYes) | mbNo, 0) !=
            mrYes)
            return;
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            TUserRow* row = mdiActionsRow(tv, node);
            if (!row || column < 0 || column >= row->UserCells()->Count())
                continue;
            TUserCell* cell = row->UserCells()->GetItem(column);
            cell->FreeBitmap();
            // Picture and file name are removed, but the cell type stays as it is. A bitmap cell
            // therefore remains one, and the menu goes on offering to load a picture into it.
            cell->SetItem(QString());
        }
        FBericht->Change();
        tv->viewport()->update();
        break;
    }
    default:
        break;
    }
}

// Scrolls each scroll box of the design back to its top left corner. The components are held by
// guarded pointers, and the cast turns one that has been destroyed into null, so it is skipped.
void TfrmMDIBericht::SetScrollBoxExToNullPosition() {
    for (const QPointer<QObject>& component : designComponents())
        if (auto* box = qobject_cast<TScrollBoxEx*>(component)) {
            box->HorzScrollBar()->SetPosition(0);
            box->VertScrollBar()->SetPosition(0);
        }
}

void TfrmMDIBericht::actEditTVCellFormatExecute() {
    TTvEx* tv = ActiveGrid();
    // The editor is reached through a function that is registered elsewhere and may be unset; then
    // the action does nothing. A focused node is required because the format belongs to a cell.
    if (tv && tv->FocusedNode() && UserFormEditorOpeners().EditTvCellFormat)
        UserFormEditorOpeners().EditTvCellFormat(*this, tv);
}

// Works on the form and not on the marked control, so no selection is needed. As with the cell
// format, nothing happens if no editor is registered.
void TfrmMDIBericht::actMessageTriggersExecute() {
    if (FBericht && UserFormEditorOpeners().EditMessageTriggers)
        UserFormEditorOpeners().EditMessageTriggers(*this, FBericht);
}

// What the colour and the flying filter should do with the active grid is not settled: nothing.
void TfrmMDIBericht::actColorExecute() {}

void TfrmMDIBericht::actFlyingFilterExecute() {}

} // namespace korvanta
