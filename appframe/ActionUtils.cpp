/*
 * Builds the standard actions of a window, such as New, Save or Print, and holds the shared table
 * of their captions and hints. LocalisizeCaptions fills that table from the word lists; the
 * specific Create methods take their texts from it or straight from a word list, add key and
 * picture, and leave the building to CreateAction. Texts enter an action when it is created, so
 * the table has to be filled before the windows create their actions, and a later refill does not
 * reach existing ones. The remaining methods free an action, set its state or link it to a menu
 * entry.
 */
#include "ActionUtils.h"

#include "ImageManagerUtils.h"
#include "ShortCutUtils.h"
#include "WordLists.h"
#include "runtime/Globals.h"

#include <memory>

namespace korvanta {

namespace {
// Both slots are initialised at compile time through constinit, so no other source file's start-up
// code can run ahead of them.
constinit GlobalSlot<TStandardActionCaptions> g_standardActionCaptions;
constinit GlobalSlot<TActionManager> g_actionManager;

// Entry is a position in DefaultShortCutTexts, not a key code. The numbers in the Create methods,
// such as 0 for New and 9 for Save, rest on the order of that table, so moving a row there gives
// actions other keys. The range is not checked; Entry must be a valid position.
TShortCut actionUtilsDefaultShortCut(int Entry) {
    return TextToShortCut(DefaultShortCutTexts[Entry]);
}

// The caller's hint when given, else the row's; the same for the picture.
QString actionUtilsHint(const QString& aHint, const QString& RowHint) {
    // Empty counts as not given, so a caller cannot ask for an action without a hint this way: an
    // empty aHint for New ends as NewHint.
    return aHint.isEmpty() ? RowHint : aHint;
}
int actionUtilsImage(int aImageIndex, int RowImageIndex) {
    // -1 counts as not given, while 0 is a real index and is kept. For New, -1 ends as
    // ImageIndexNew and 7 stays 7, so a caller cannot ask for no picture through this function.
    return aImageIndex == -1 ? RowImageIndex : aImageIndex;
}
} // namespace

// Handed out by reference: LocalisizeCaptions writes into the same table that the Create methods
// read, and a text changed by a caller shows in the actions created from it afterwards.
TStandardActionCaptions& StandardActionCaptions() {
    return g_standardActionCaptions.Get();
}

TActionManager& ActionManager() {
    return g_actionManager.Get();
}

TActionEx::TActionEx(ComponentCore* Owner) : TAction(Owner) {}

// The body runs before the members and the TAction base are destroyed, so the handler can still
// read the action it is given. It runs for each deletion of the action, whether by
// FreeAndNilAction, CreateActionOfActionItem or another owner of the pointer. The handler must not
// delete the action again, nor let an exception out, since a destructor that throws ends the
// program.
TActionEx::~TActionEx() {
    // A copy: the handler may clear the event.
    if (const TNotifyEvent handler = OnFreeAction)
        handler(this);
}

// The specific Create methods below all end here. It takes the values as they come and applies no
// fallback: an empty aHint stays empty, a key of 0 sets no key and an aImageIndex of -1 sets no
// picture. The unique_ptr holds the action until everything is set, so an exception on the way
// deletes it.
TActionEx* TActionManager::CreateAction(ComponentCore* Owner, TActionList* ActionList,
                                        const QString& aCaption, const QString& aHint, TShortCut aShortCut,
                                        int aImageIndex, TNotifyEvent aExecute, TMainMenu* MainMenu,
                                        const QString& ActionName, bool CanShowInBottomBar,
                                        bool DefaultShowInBottomBar) {
    auto action = std::make_unique<TActionEx>(Owner);
    // A refused name leaves no nameless action behind in the owner.
    action->SetName(ActionName);
    action->SetActionList(ActionList);
    action->SetCaption(aCaption);
    action->SetHint(aHint);
    action->SetShortCut(aShortCut);
    action->SetImageIndex(aImageIndex);
    action->SetCanShowInBottomBar(CanShowInBottomBar);
    action->SetDefaultShowInBottomBar(DefaultShowInBottomBar);
    action->OnExecute = std::move(aExecute);
    // Comes last so that the menu entry is linked to an action that already has its caption,
    // picture, key and handler. The Create methods below pass no menu, so this step is for direct
    // callers of CreateAction.
    if (MainMenu)
        SetMenuAction(MainMenu, aCaption, action.get());
    // From here on the owner component is responsible for the action. The caller gets a plain
    // pointer and may delete the action earlier with FreeAndNilAction.
    return action.release();
}

// Sets the pattern for the editing actions down to CreateTakeAction. The caller may replace hint
// and picture and decides whether the action shows in the bottom bar by default; caption, key and
// name are fixed, and showing it there is always permitted.
TActionEx* TActionManager::CreateNewAction(ComponentCore* aOwner, TActionList* aActionList,
                                           TNotifyEvent aExecute, const QString& aHint,
                                           bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.NewCaption, actionUtilsHint(aHint, c.NewHint),
                        actionUtilsDefaultShortCut(0), actionUtilsImage(ImageIndex, ImageIndexNew),
                        std::move(aExecute), nullptr, QStringLiteral("actNew"), true, DefaultShowInBottomBar);
}

// As an example, an empty aHint and an ImageIndex of -1 give an action with EditCaption, EditHint,
// the key of entry 1 and ImageIndexEdit.
TActionEx* TActionManager::CreateEditAction(ComponentCore* aOwner, TActionList* aActionList,
                                            TNotifyEvent aExecute, const QString& aHint,
                                            bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.EditCaption, actionUtilsHint(aHint, c.EditHint),
                        actionUtilsDefaultShortCut(1), actionUtilsImage(ImageIndex, ImageIndexEdit),
                        std::move(aExecute), nullptr, QStringLiteral("actEdit"), true,
                        DefaultShowInBottomBar);
}

TActionEx* TActionManager::CreateDeleteAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute, const QString& aHint,
                                              bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.DeleteCaption, actionUtilsHint(aHint, c.DeleteHint),
                        actionUtilsDefaultShortCut(2), actionUtilsImage(ImageIndex, ImageIndexDelete),
                        std::move(aExecute), nullptr, QStringLiteral("actDelete"), true,
                        DefaultShowInBottomBar);
}

// The entry numbers follow the table of default keys and not the order of these methods: Save
// takes entry 9, Cancel 4 and Take 6.
TActionEx* TActionManager::CreateSaveAction(ComponentCore* aOwner, TActionList* aActionList,
                                            TNotifyEvent aExecute, const QString& aHint,
                                            bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.SaveCaption, actionUtilsHint(aHint, c.SaveHint),
                        actionUtilsDefaultShortCut(9), actionUtilsImage(ImageIndex, ImageIndexSave),
                        std::move(aExecute), nullptr, QStringLiteral("actSave"), true,
                        DefaultShowInBottomBar);
}

TActionEx* TActionManager::CreateCancelAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute, const QString& aHint,
                                              bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.CancelCaption, actionUtilsHint(aHint, c.CancelHint),
                        actionUtilsDefaultShortCut(4), actionUtilsImage(ImageIndex, ImageIndexCancel),
                        std::move(aExecute), nullptr, QStringLiteral("actCancel"), true,
                        DefaultShowInBottomBar);
}

TActionEx* TActionManager::CreateTakeAction(ComponentCore* aOwner, TActionList* aActionList,
                                            TNotifyEvent aExecute, const QString& aHint,
                                            bool DefaultShowInBottomBar, int ImageIndex) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.TakeCaption, actionUtilsHint(aHint, c.TakeHint),
                        actionUtilsDefaultShortCut(6), actionUtilsImage(ImageIndex, ImageIndexTick),
                        std::move(aExecute), nullptr, QStringLiteral("actTake"), true,
                        DefaultShowInBottomBar);
}

// Unlike the editing actions above, this one leaves the caller only the handler to choose. No
// fallback is needed, so texts and picture go to CreateAction directly, and the action shows in
// the bottom bar by default.
TActionEx* TActionManager::CreateRefreshAction(ComponentCore* aOwner, TActionList* aActionList,
                                               TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.RefreshCaption, c.RefreshHint, actionUtilsDefaultShortCut(25),
                        ImageIndexRefresh, std::move(aExecute), nullptr, QStringLiteral("actRefresh"), true,
                        true);
}

TActionEx* TActionManager::CreateCloseAction(ComponentCore* aOwner, TActionList* aActionList,
                                             TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.CloseCaption, c.CloseHint, actionUtilsDefaultShortCut(5),
                        ImageIndexClose, std::move(aExecute), nullptr, QStringLiteral("actClose"), true,
                        true);
}

// The 0 stands for no key, the same value that FillActionTable stores for a row without a
// shortcut. CreatePasteAction does likewise.
TActionEx* TActionManager::CreateCopyAction(ComponentCore* aOwner, TActionList* aActionList,
                                            TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.CopyCaption, c.CopyHint, 0, ImageIndexCopy,
                        std::move(aExecute), nullptr, QStringLiteral("actCopy"), true, true);
}

TActionEx* TActionManager::CreatePasteAction(ComponentCore* aOwner, TActionList* aActionList,
                                             TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.PasteCaption, c.PasteHint, 0, ImageIndexPaste,
                        std::move(aExecute), nullptr, QStringLiteral("actPaste"), true, true);
}

// The -1 goes to CreateAction without passing through actionUtilsImage, so nothing replaces it and
// the action has no picture.
TActionEx* TActionManager::CreateDuplizierenAction(ComponentCore* aOwner, TActionList* aActionList,
                                                   TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.DuplizierenCaption, c.DuplizierenHint,
                        actionUtilsDefaultShortCut(13), -1, std::move(aExecute), nullptr,
                        QStringLiteral("actDuplizieren"), true, true);
}

// The action gets an empty name and is kept out of the bottom bar by both flags. It cannot be
// looked up by name later, so the caller should keep the returned pointer. The other Create
// methods that pass {} as the name work the same way.
TActionEx* TActionManager::CreateOpenAction(ComponentCore* aOwner, TActionList* aActionList,
                                            TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.OpenCaption, c.OpenHint, actionUtilsDefaultShortCut(16),
                        ImageIndexFolderYellowOpen, std::move(aExecute), nullptr, {}, false, false);
}

TActionEx* TActionManager::CreateOptionsAction(ComponentCore* aOwner, TActionList* aActionList,
                                               TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.OptionsCaption, c.OptionsHint, actionUtilsDefaultShortCut(15),
                        ImageIndexOptionen, std::move(aExecute), nullptr, {}, false, false);
}

// Caption and hint are literals and do not pass through the caption table, so LocalisizeCaptions
// has no influence on them and they stay German in every language.
TActionEx* TActionManager::CreateAnsichtAction(ComponentCore* aOwner, TActionList* aActionList,
                                               TNotifyEvent aExecute) {
    return CreateAction(aOwner, aActionList, QStringLiteral("Ansicht"), QStringLiteral("Ansicht"), 0,
                        ImageIndexForm, std::move(aExecute), nullptr, QStringLiteral("actAnsicht"), true,
                        true);
}

TActionEx* TActionManager::CreateImportAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.ImportCaption, c.ImportHint, actionUtilsDefaultShortCut(19),
                        ImageIndexImport, std::move(aExecute), nullptr, QStringLiteral("actImport"), true,
                        true);
}

TActionEx* TActionManager::CreateExportAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.ExportCaption, c.ExportHint, actionUtilsDefaultShortCut(20),
                        ImageIndexExport, std::move(aExecute), nullptr, QStringLiteral("actExport"), true,
                        true);
}

TActionEx* TActionManager::CreatePrintAction(ComponentCore* aOwner, TActionList* aActionList,
                                             TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.PrintCaption, c.PrintHint, actionUtilsDefaultShortCut(28),
                        ImageIndexPrint, std::move(aExecute), nullptr, QStringLiteral("actPrint"), true,
                        true);
}

TActionEx* TActionManager::CreatePrintReportAction(ComponentCore* aOwner, TActionList* aActionList,
                                                   TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.PrintReportCaption, c.PrintReportHint,
                        actionUtilsDefaultShortCut(29), ImageIndexPrintRep, std::move(aExecute), nullptr,
                        QStringLiteral("actPrintReport"), true, true);
}

// Shares its picture, ImageIndexColor, with CreateColorAction. The two actions differ in texts,
// name and key, entry 26 here and entry 30 there, so the picture alone does not tell them apart.
TActionEx* TActionManager::CreateMarkedAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.MarkedCaption, c.MarkedHint, actionUtilsDefaultShortCut(26),
                        ImageIndexColor, std::move(aExecute), nullptr, QStringLiteral("actMarked"), true,
                        true);
}

TActionEx* TActionManager::CreateColorAction(ComponentCore* aOwner, TActionList* aActionList,
                                             TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.ColorCaption, c.ColorHint, actionUtilsDefaultShortCut(30),
                        ImageIndexColor, std::move(aExecute), nullptr, QStringLiteral("actColor"), true,
                        true);
}

// Takes its texts from the caption table, while CreateTVBackgroundAction reads the same two word
// numbers directly when it is called.
TActionEx* TActionManager::CreateBackgroundAction(ComponentCore* aOwner, TActionList* aActionList,
                                                  TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.BackgroundCaption, c.BackgroundHint, 0, ImageIndexBackground,
                        std::move(aExecute), nullptr, {}, false, false);
}

TActionEx* TActionManager::CreateFontTvAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.FontTvCaption, c.FontTvHint, 0, ImageIndexFont,
                        std::move(aExecute), nullptr, {}, false, false);
}

TActionEx* TActionManager::CreateSwitchRowColorAction(ComponentCore* aOwner, TActionList* aActionList,
                                                      TNotifyEvent aExecute) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    return CreateAction(aOwner, aActionList, c.SwitchRowColorCaption, c.SwitchRowColorHint, 0,
                        ImageIndexSwitchRowColor, std::move(aExecute), nullptr, {}, false, false);
}

// Takes its texts from LibraryLanguages() at the moment of creation and not from the caption
// table. It therefore does not depend on LocalisizeCaptions, but the word list must already be in
// the wanted language. The methods after this one do the same.
TActionEx* TActionManager::CreateFixedColumnAction(ComponentCore* aOwner, TActionList* aActionList,
                                                   TNotifyEvent aExecute) {
    return CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 190), Gw(LibraryLanguages(), 191), 0,
                        ImageIndexFixedFirstColumn, std::move(aExecute), nullptr, {}, false, false);
}

TActionEx* TActionManager::CreateUserFieldsAction(ComponentCore* aOwner, TActionList* aActionList,
                                                  TNotifyEvent aExecute) {
    // This key is written out here and is not an entry of DefaultShortCutTexts, so changes to that
    // table do not affect it. The text uses German key names: Strg+Alt+U is Ctrl+Alt+U.
    return CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 188), Gw(LibraryLanguages(), 189),
                        TextToShortCut(u"Strg+Alt+U"), -1, std::move(aExecute), nullptr, {}, false, false);
}

// Has neither key nor picture, so its caption is what a user recognises it by.
TActionEx* TActionManager::CreateShowIconsAction(ComponentCore* aOwner, TActionList* aActionList,
                                                 TNotifyEvent aExecute) {
    return CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 68), Gw(LibraryLanguages(), 137), 0, -1,
                        std::move(aExecute), nullptr, {}, false, false);
}

TActionEx* TActionManager::CreateShowDocumentsAction(ComponentCore* aOwner, TActionList* aActionList,
                                                     TNotifyEvent aExecute) {
    return CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 74), Gw(LibraryLanguages(), 587), 0,
                        ImageIndexDocuments, std::move(aExecute), nullptr, {}, false, false);
}

// The caption is empty on purpose of the call: picture and hint carry the meaning. A search by
// caption, such as ActionButtonOverCaption with a word, will not find a button linked to it.
TActionEx* TActionManager::CreateQuickHelpAction(ComponentCore* aOwner, TActionList* aActionList,
                                                 TNotifyEvent aExecute) {
    return CreateAction(aOwner, aActionList, {}, Gw(LibraryLanguages(), 760), 0, ImageIndexHelp,
                        std::move(aExecute), nullptr, {}, false, false);
}

// Returns the action through actAction. The assignment replaces the old pointer without freeing
// what it pointed to, unlike CreateActionOfActionItem, so the variable should not hold an action
// that is still to be freed. The picture is used as given, and -1 means none.
void TActionManager::CreateToggleWindowFormStyleActions(ComponentCore* aOwner, TActionList* aActionList,
                                                        TActionEx*& actAction, int iiToggleWindowFormStyle,
                                                        TNotifyEvent actActionExecute) {
    // Umsch+Strg+P is Shift+Ctrl+P in German key names.
    actAction = CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 186), Gw(LibraryLanguages(), 187),
                             TextToShortCut(u"Umsch+Strg+P"), iiToggleWindowFormStyle,
                             std::move(actActionExecute), nullptr, {}, false, false);
}

void TActionManager::CreateTVBackgroundAction(ComponentCore* aOwner, TActionList* aActionList,
                                              TNotifyEvent aExecute, TActionEx*& aAction, QObject* aTv,
                                              bool aEnabled, int iiBackground) {
    // aAction is assigned only after CreateAction has succeeded; if that throws, the variable
    // keeps its former value.
    aAction = CreateAction(aOwner, aActionList, Gw(LibraryLanguages(), 1033), Gw(LibraryLanguages(), 1034), 0,
                           iiBackground, std::move(aExecute), nullptr, {}, false, false);
    // CreateAction has no parameters for these two values, so they are set afterwards. With the
    // object attached, a handler can get aTv back from the action and serve several objects.
    aAction->SetTagObject(aTv);
    aAction->SetEnabled(aEnabled);
}

// Overwrites the texts of the shared table, so it can be called again after a change of language.
// The word lists must be loaded before the call. Actions that already exist are not visited; they
// have to be created again or given new captions by their window.
void TActionManager::LocalisizeCaptions() {
    TStandardActionCaptions& c = StandardActionCaptions();
    // Caption and hint are separate fields even where both use one number, as with 289 here. To
    // give New a hint of its own, change only the second line.
    c.NewCaption = Gw(LibraryLanguages(), 289);
    c.NewHint = Gw(LibraryLanguages(), 289);
    c.EditCaption = Gw(LibraryLanguages(), 233);
    c.EditHint = Gw(LibraryLanguages(), 233);
    c.DeleteCaption = Gw(LibraryLanguages(), 293);
    c.DeleteHint = Gw(LibraryLanguages(), 293);
    c.SaveCaption = Gw(LibraryLanguages(), 480);
    c.SaveHint = Gw(LibraryLanguages(), 480);
    c.CancelCaption = Gw(LibraryLanguages(), 1015);
    c.CancelHint = Gw(LibraryLanguages(), 1015);
    c.TakeCaption = Gw(LibraryLanguages(), 1016);
    c.TakeHint = Gw(LibraryLanguages(), 1016);
    c.RefreshCaption = Gw(LibraryLanguages(), 708);
    c.RefreshHint = Gw(LibraryLanguages(), 708);
    c.CloseCaption = Gw(LibraryLanguages(), 45);
    c.CloseHint = Gw(LibraryLanguages(), 45);
    c.CopyCaption = Gw(LibraryLanguages(), 512);
    // Here the numbers differ, 512 for the caption and 1065 for the hint, so a change to one text
    // leaves the other alone.
    c.CopyHint = Gw(LibraryLanguages(), 1065);
    c.PasteCaption = Gw(LibraryLanguages(), 482);
    c.PasteHint = Gw(LibraryLanguages(), 1025);
    c.DuplizierenCaption = Gw(LibraryLanguages(), 1102);
    c.DuplizierenHint = Gw(LibraryLanguages(), 1103);
    c.OpenCaption = Gw(LibraryLanguages(), 366);
    c.OpenHint = Gw(LibraryLanguages(), 366);
    c.OptionsCaption = Gw(LibraryLanguages(), 302);
    c.OptionsHint = Gw(LibraryLanguages(), 663);
    c.ImportCaption = Gw(LibraryLanguages(), 481);
    c.ImportHint = Gw(LibraryLanguages(), 481);
    c.ExportCaption = Gw(LibraryLanguages(), 421);
    c.ExportHint = Gw(LibraryLanguages(), 421);
    c.PrintCaption = Gw(LibraryLanguages(), 658);
    // The one text here that comes from ApplicationLanguages(). The number 275 counts in that list
    // and has nothing to do with number 275 in LibraryLanguages().
    c.PrintHint = Gw(ApplicationLanguages(), 275);
    // Both texts come from PrinterLanguages(), so 105 and 106 are positions in that list.
    c.PrintReportCaption = Gw(PrinterLanguages(), 105);
    c.PrintReportHint = Gw(PrinterLanguages(), 106);
    c.MarkedCaption = Gw(LibraryLanguages(), 95);
    c.MarkedHint = Gw(LibraryLanguages(), 95);
    c.ColorCaption = Gw(LibraryLanguages(), 96);
    c.ColorHint = Gw(LibraryLanguages(), 97);
    // CreateTVBackgroundAction uses 1033 and 1034 as well; change them in both places to keep the
    // two actions worded alike.
    c.BackgroundCaption = Gw(LibraryLanguages(), 1033);
    c.BackgroundHint = Gw(LibraryLanguages(), 1034);
    c.FontTvCaption = Gw(LibraryLanguages(), 243);
    c.FontTvHint = Gw(LibraryLanguages(), 455);
    c.SwitchRowColorCaption = Gw(LibraryLanguages(), 762);
    c.SwitchRowColorHint = Gw(LibraryLanguages(), 763);
    c.Library1017 = Gw(LibraryLanguages(), 1017);
    c.PropertiesCaption = Gw(LibraryLanguages(), 1032);
}

// Takes the pointer by reference so that the caller's own variable is cleared. A null pointer is
// fine, since deleting null does nothing.
void TActionManager::FreeAndNilAction(TActionEx*& aAction) {
    TActionEx* action = aAction;
    // Cleared before the delete because the destructor runs OnFreeAction: a handler that looks at
    // the caller's variable finds null and not an action that is half destroyed. A second call on
    // the same variable from the handler then does nothing.
    aAction = nullptr;
    delete action;
}

// Null is accepted, so a window can refresh an action it has not created or has already freed and
// set to null.
void TActionManager::RefreshAction(TAction* Action, bool Enabled) {
    if (Action)
        Action->SetEnabled(Enabled);
}

// Sets both states independently: an action may be checked and disabled at the same time. Use
// RefreshAction when the check mark is to stay as it is.
void TActionManager::RefreshActionEx(TAction* Action, bool Enabled, bool Checked) {
    if (Action) {
        Action->SetEnabled(Enabled);
        Action->SetChecked(Checked);
    }
}

// The counterpart to RefreshAction: it touches the check mark and leaves the enabled state alone.
void TActionManager::SetActionChecked(TAction* aAction, bool Value) {
    if (aAction)
        aAction->SetChecked(Value);
}

// Links an existing menu entry to the action. Without a menu, or when no entry has that caption,
// nothing happens and the caller is not told. The caption passed must be the one the entry has at
// the time of the call.
void TActionManager::SetMenuAction(TMainMenu* MainMenu, const QString& aCaption, TAction* aAction) {
    TMenuItem* item = MainMenu ? MainMenu->FindMenuItem(aCaption) : nullptr;
    if (!item)
        return;
    // The entry's own picture and caption are emptied before the link is made, so none of its old
    // values stand beside those of the action. This has to follow the search, which needs the old
    // caption.
    item->SetImageIndex(-1);
    item->SetCaption(QString());
    item->SetAction(aAction);
}

} // namespace korvanta
