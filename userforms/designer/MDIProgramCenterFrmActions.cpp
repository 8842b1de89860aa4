// The actions of the program centre, its tool bar and its context menu.
#include "designer/MDIProgramCenterFrm.h"

#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "menus/ActionLink.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "text/AnsiString.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QUrl>

namespace korvanta::userforms {

// Each action is built once with a lambda that looks up its target when it runs, and the tool bar
// and the context menu share those action objects. Opening the menu first refreshes the action
// states, then rebuilds the items and stores the program concerned as the actions' reference,
// which the program actions ask for through actionProgram. The tool bar reads the actions' image
// indexes, so the actions must exist before it is built. Files dropped on the form or on an editor
// pass one filter for local files and go on to be opened as library sources.
void TfrmMDIProgramCenter::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    auto make = [this, &manager](const QString& Name, const QString& Caption, const QString& Hint,
                                 const char* ShortCut, int Image, TNotifyEvent Execute) {
        // A null ShortCut becomes 0, an action without a key of its own; only the others go
        // through the text conversion.
        return manager.CreateAction(this, ActionList1, Caption, Hint,
                                    ShortCut ? TextToShortCut(QString::fromUtf8(ShortCut)) : 0, Image,
                                    std::move(Execute), nullptr, Name, false, false);
    };
    // A reads the application's word list and L the library's, so a word number means something
    // only together with its list.
    auto A = [](int Word) { return Gw(ApplicationLanguages(), Word); };
    auto L = [](int Word) { return Gw(LibraryLanguages(), Word); };
    // The editor is looked up when the action fires, not when it is created, and without an active
    // editor nothing happens. Do is captured by value because the returned lambda lives on after
    // createActions has ended.
    auto onEditor = [this](const std::function<void(TSynEditControl&)>& Do) {
        return [this, Do](QObject*) {
            if (TSynEditControl* control = ActiveSynEditControl())
                Do(*control);
        };
    };

    // The visible page decides which tree is meant, not the keyboard focus, so the action also
    // finds its tree when it is triggered from the tool bar.
    actEdit = manager.CreateEditAction(
        this, ActionList1,
        [this](QObject*) { openFocusedNode(PageControlTVs->ActivePage() == TabSheetVerwendet ? TvVerwendet : Tv); },
        {}, false, -1);
    actHide = make(QStringLiteral("actHide"), L(1068), A(893), "Umsch+Strg+H", -1, [this](QObject*) {
        TVirtualStringTree* tree = PageControlTVs->ActivePage() == TabSheetVerwendet ? TvVerwendet : Tv;
        // Selected nodes without a program are passed over. The tree is refilled once after the
        // loop, so the walk from one selected node to the next is not disturbed by a rebuild.
        for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node))
            if (const auto* data = tree->GetNodeData<TProgramNodeData>(node); data && data->Program)
                data->Program->SetHide(true);
        FillTv();
    });
    actNotHide = make(QStringLiteral("actNotHide"), A(894), A(894), nullptr, -1, [this](QObject*) {
        TVirtualStringTree* tree = PageControlTVs->ActivePage() == TabSheetVerwendet ? TvVerwendet : Tv;
        for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node)) {
            // A program's node stands for the object it belongs to: hidden programs have no node.
            const auto* data = tree->GetNodeData<TProgramNodeData>(node);
            // Steps up from a program to its owner, whose Obj is used below. With three programs
            // of one object selected, that object is handled three times, which only sets the same
            // flags again.
            if (data && data->Program && node->Parent())
                data = tree->GetNodeData<TProgramNodeData>(node->Parent());
            if (data && data->Obj)
                ShowHiddenPrograms(data->Obj);
        }
        FillTv();
    });
    actExamples = make(QStringLiteral("actExamples"), L(361), A(897), nullptr, -1,
                       [this](QObject*) { ShowExample(actionProgram(actExamples)); });
    actStrgJ = make(QStringLiteral("actStrgJ"), A(898), A(899), "Strg+J", -1,
                    onEditor([this](TSynEditControl& C) { GoToLine(C); }));
    actStrgFSynEdit = make(QStringLiteral("actStrgFSynEdit"), L(246), L(246), "Strg+F", ImageIndexFernglas,
                           onEditor([](TSynEditControl& C) { C.ShowSearchReplaceDialog(false); }));
    actStrgRSynEdit = make(QStringLiteral("actStrgRSynEdit"), L(362), L(362), "Strg+R", ImageIndexSpare,
                           onEditor([](TSynEditControl& C) { C.ShowSearchReplaceDialog(true); }));
    actStrgLeertasteSynEdit =
        make(QStringLiteral("actStrgLeertasteSynEdit"), A(3337), A(3337), nullptr, -1, [this](QObject*) {
            if (TSynEditControl* control = FocusedSynEditControl())
                control->ShowCompletion();
        });
    actPrintSynEdit = manager.CreatePrintAction(this, ActionList1, [this](QObject*) { PrintActiveSynEdit(); });
    actPrintSynEdit->SetShortCut(TextToShortCut(u"Strg+D"));
    actUndoSynEdit = make(QStringLiteral("actUndoSynEdit"), L(363), L(364), "Strg+Z", ImageIndexUndo,
                          onEditor([](TSynEditControl& C) { C.Undo(); }));
    actRedoSynEdit = make(QStringLiteral("actRedoSynEdit"), L(1067), L(1067), "Umsch+Strg+Z", -1,
                          onEditor([](TSynEditControl& C) { C.Redo(); }));
    actBlockRight = make(QStringLiteral("actBlockRight"), A(3341), A(3342), "Umsch+Strg+I", -1,
                         onEditor([](TSynEditControl& C) { C.SynEdit->BlockIndent(); }));
    actBlockLeft = make(QStringLiteral("actBlockLeft"), A(3343), A(3344), "Umsch+Strg+U", -1,
                        onEditor([](TSynEditControl& C) { C.SynEdit->BlockUnindent(); }));
    actCopySynEdit = manager.CreateCopyAction(this, ActionList1,
                                              onEditor([](TSynEditControl& C) { C.SynEdit->copy(); }));
    // The factory call takes no name, so the action gets the one used in this form afterwards.
    actCopySynEdit->SetName(QStringLiteral("actCopySynEdit"));
    actCutSynEdit = make(QStringLiteral("actCutSynEdit"), L(511), L(511), nullptr, ImageIndexCut,
                         onEditor([](TSynEditControl& C) { C.SynEdit->cut(); }));
    actPasteSynEdit = manager.CreatePasteAction(this, ActionList1,
                                                onEditor([](TSynEditControl& C) { C.SynEdit->paste(); }));
    actPasteSynEdit->SetName(QStringLiteral("actPasteSynEdit"));
    actCloseSynEdit = make(QStringLiteral("actCloseSynEdit"), A(902), A(902), "Strg+Alt+F4", ImageIndexClose,
                           [this](QObject*) {
                               // CreateTabSheet creates the editor inside its tab sheet, so the
                               // tab to free is found as the editor's parent widget.
                               if (TSynEditControl* control = FocusedSynEditControl())
                                   freeTab(qobject_cast<TTabSheet*>(control->SynEdit->parentWidget()));
                           });
    actSynEditOptions = make(QStringLiteral("actSynEditOptions"), A(3125), A(3125), "Umsch+Strg+O",
                             ImageIndexOptionen, [this](QObject*) {
                                 WindowManager().OpenWindow(this, AnsiString("TfrmSynEditOptions"));
                             });
    actActivateProgram = make(QStringLiteral("actActivateProgram"), L(115), A(904), "Umsch+Strg+E", ImageIndexTick,
                              [this](QObject*) {
                                  if (TProgram* program = actionProgram(actActivateProgram)) {
                                      // A toggle: an active program becomes inactive and the other
                                      // way round. The trees are repainted, not refilled, as no
                                      // node comes or goes.
                                      program->SetActivate(!program->Activate());
                                      repaintTrees();
                                  }
                              });
    actClearSource = make(QStringLiteral("actClearSource"), L(1073), L(1073), "Umsch+Strg+L", ImageIndexDelete,
                          [this](QObject*) {
                              TProgram* program = actionProgram(actClearSource);
                              // The tests run from left to right, so the question appears only if
                              // there is a program with source to lose. Any answer other than yes
                              // leaves everything as it is.
                              if (!program || program->Source().isEmpty() ||
                                  DialogManager().JaNeinBox(Gw(ApplicationLanguages(), 4131),
                                                            vcl::TMsgDlgType::mtWarning) != mrYes)
                                  return;
                              // An empty source also counts as new: the next time the program is
                              // opened, captionAndTemplate fills in the template again.
                              program->SetSource(QString());
                              repaintTrees();
                              DeleteEditor(program);
                          });
    actF3 = make(QStringLiteral("actF3"), L(365), L(365), "F3", -1,
                 onEditor([](TSynEditControl& C) { C.DoSearchReplaceText(false, false); }));
    actF5 = manager.CreateRefreshAction(this, ActionList1, [this](QObject*) { FillTv(); });
    actRunProgram =
        make(QStringLiteral("actRunProgram"), L(1069), A(906), "Umsch+Strg+R", ImageIndexNext, [this](QObject*) {
            // The run state is reset even if nothing is run afterwards. A tab with an example file
            // has no ProgramModul, so it never reaches OnRunModul.
            ScriptRuntime().ResetRunState();
            TSynEditControl* control = ActiveSynEditControl();
            if (control && control->ProgramModul && OnRunModul)
                OnRunModul(this, control->ProgramModul);
        });
    // The empty name tells DoOpenUsesSourceFile to take the file name at the cursor of the given
    // editor.
    actOpenUsesFile = make(QStringLiteral("actOpenUsesFile"), L(366), A(4098), "Strg+Eingabe", -1, [this](QObject*) {
        if (TSynEditControl* control = FocusedSynEditControl())
            DoOpenUsesSourceFile(control, QString());
    });
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) {
        // While a tree cell is being edited, the action only ends that editing; the window closes
        // when it is triggered again.
        if (!CancelTvEditing(this))
            Close();
    });
}

namespace {

// Hide off for the event programs an object publishes.
void programCenterShowPrograms(const QObject& Obj) {
    const QMetaObject* meta = Obj.metaObject();
    // Starts at 0, so inherited properties are covered too. The type must be exactly TProgram*;
    // properties of other pointer types are skipped, and so are events that hold no program.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType() != QMetaType::fromType<TProgram*>())
            continue;
        if (TProgram* program = property.read(&Obj).value<TProgram*>())
            program->SetHide(false);
    }
}

void programCenterShowFormPrograms(TUserForm& Form) {
    programCenterShowPrograms(Form);
    // A form without a control list still gets its own programs shown, as they were handled one
    // line earlier.
    if (TUserControls* controls = Form.UserControls())
        controls->ForEach([](TUserControl& Item) {
            if (Item.O())
                programCenterShowPrograms(*Item.O());
            // True keeps ForEach going, so a control without an object behind it does not end the
            // walk.
            return true;
        });
}

} // namespace

// Widens with the kind of object: a form includes its controls, a single object only its own
// programs, and the application object stands for every form in Berichte. Other objects are
// ignored. Only the flags change here, so the caller has to refill the tree to make the programs
// appear.
void TfrmMDIProgramCenter::ShowHiddenPrograms(QObject* Obj) {
    if (!Obj)
        return;
    if (auto* form = qobject_cast<TUserForm*>(Obj)) {
        programCenterShowFormPrograms(*form);
    } else if (qobject_cast<TUserBaseObj*>(Obj)) {
        programCenterShowPrograms(*Obj);
    } else if (Obj == qApp && Berichte) {
        for (int i = 0; i < Berichte->Count(); ++i)
            programCenterShowFormPrograms(*Berichte->GetItem(i));
    }
}

void TfrmMDIProgramCenter::GoToLine(TSynEditControl& Control) {
    TSynEditView* edit = Control.SynEdit;
    if (!edit)
        return;
    const int count = edit->document()->blockCount();
    // The box opens with the current line as its proposal, so confirming it unchanged stays on
    // that line.
    QString typed = QString::number(edit->CaretY());
    if (!DialogManager().InputQueryBox(Gw(ApplicationLanguages(), 898),
                                       Gwa(ApplicationLanguages(), 4224, {QString::number(count)}), typed))
        return;
    bool isNumber = false;
    const int line = typed.trimmed().toInt(&isNumber);
    // Lines are counted from 1 for the user. In a text of 40 lines, 1 to 40 are taken; 0, 41 and
    // anything that is not a whole number give a beep and leave the cursor where it was.
    if (!isNumber || line < 1 || line > count) {
        SignalBeep();
        return;
    }
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(line - 1)));
    edit->centerCursor();
    // The input box had the focus, so it is handed back for typing to go on at the new line.
    edit->setFocus(Qt::OtherFocusReason);
}

void TfrmMDIProgramCenter::PrintActiveSynEdit() {
    TSynEditView* edit = ActiveSynEdit();
    if (!edit)
        return;
    QPrinter printer;
    printer.setDocName(PageControl1->ActivePage() ? PageControl1->ActivePage()->Text() : QString());
    // A handler in OnChoosePrinter replaces the system's print dialog. In both cases false means
    // cancelled, and nothing is printed.
    const bool chosen = OnChoosePrinter ? OnChoosePrinter(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return;
    edit->print(&printer);
}

// Decides for all drag handlers whether a drag concerns this window. Links that are not local
// files are left out without a message: a drop of one web link and one file is accepted and yields
// one name.
QStringList TfrmMDIProgramCenter::DroppedFiles(const QMimeData* Data) {
    QStringList files;
    if (!Data || !Data->hasUrls())
        return files;
    for (const QUrl& url : Data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// CreateTabSheet installs this filter on each editor's viewport, so that files dragged over the
// text reach the form's handlers before the editor sees them. An accepted drag event ends here.
bool TfrmMDIProgramCenter::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::DragEnter:
        dragEnterEvent(static_cast<QDragEnterEvent*>(Event));
        return Event->isAccepted();
    case QEvent::DragMove:
        dragMoveEvent(static_cast<QDragMoveEvent*>(Event));
        return Event->isAccepted();
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        // Dropped text holds no file and goes on to the editor, which can insert it as usual.
        if (DroppedFiles(drop->mimeData()).isEmpty())
            break;
        dropEvent(drop);
        return true;
    }
    default:
        break;
    }
    return TForm::eventFilter(Watched, Event);
}

void TfrmMDIProgramCenter::dragEnterEvent(QDragEnterEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMDIProgramCenter::dragMoveEvent(QDragMoveEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfrmMDIProgramCenter::dropEvent(QDropEvent* Event) {
    const QStringList files = DroppedFiles(Event->mimeData());
    // Tested again because the form also receives drops directly, without the check in
    // eventFilter.
    if (files.isEmpty())
        return;
    Event->acceptProposedAction();
    DoOleDrag(Event->position().toPoint(), files);
}

void TfrmMDIProgramCenter::createToolBar() {
    const std::pair<const char*, TActionEx*> buttons[] = {
        {"ToolButtonEdit", actEdit},           {"ToolButtonStrgFDCMemo", actStrgFSynEdit},
        {"ToolButtonStrgRDCMemo", actStrgRSynEdit}, {"ToolButtonUndoDCMemo", actUndoSynEdit},
        {"ToolButtonDCMemoOptions", actSynEditOptions}, {"ToolButtonCopyDCMemo", actCopySynEdit},
        {"ToolButtonCloseDCMemo", actCloseSynEdit}, {"ToolButtonActivateProgram", actActivateProgram},
        {"ToolButtonRunProgram", actRunProgram}};
    // The buttons are created in the order of the list. Every action is dereferenced for its
    // image, so none may be null.
    for (const auto& [name, action] : buttons) {
        auto* button = new TToolButton(this);
        button->SetName(QString::fromLatin1(name));
        button->SetParent(ToolBar1);
        SetButtonAction(*button, action);
        button->SetImageIndex(action->ImageIndex());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// Runs each time the menu opens. SetActions sets the general state first, and the branches below
// then override it for the program the menu is opened on; in the other order those settings could
// be lost.
void TfrmMDIProgramCenter::PopupMenu1Popup() {
    SetActions();
    TMenuManager& menus = MenuManager();
    // Cleared before the test for a cell editor, so that the early return leaves an empty menu and
    // not the entries of the last opening.
    PopupMenu1->Items()->Clear();
    QWidget* focus = QApplication::focusWidget();
    TVirtualStringTree* tree = FocusedTree();
    // A tree's own cell editor keeps its menu empty.
    if (tree && focus != tree && focus != tree->viewport())
        return;
    // Without a Parent the entry goes to the top level; a submenu's head is passed as Parent to
    // nest the entry below it.
    auto item = [&](TAction* Action, TMenuItem* Parent = nullptr) {
        return menus.CreatePopupMenuItem(this, PopupMenu1, Parent, Action, QString());
    };
    auto separator = [&] { menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-")); };
    // The focused editor comes first, then the tree. If neither has the focus, only the common
    // entries at the end are added.
    if (TSynEditControl* control = FocusedSynEditControl()) {
        if (CanOpenUsesFileAtCursor(control->SynEdit.data())) {
            item(actOpenUsesFile);
            separator();
        }
        item(actCloseSynEdit);
        // Example tabs have no program, so the entry to activate one is left out there.
        if (TProgram* program = control->ProgramModul) {
            actActivateProgram->SetEnabled(true);
            actActivateProgram->SetChecked(program->Activate());
            // The reference ties the shared action to this editor's program, so that its lambda
            // acts on the program the menu was opened for.
            actActivateProgram->SetReference(program);
            actClearSource->SetReference(program);
            actClearSource->SetEnabled(!program->Source().isEmpty());
            item(actActivateProgram);
        }
        separator();
        item(actStrgJ);
        separator();
        for (TAction* action : {static_cast<TAction*>(actUndoSynEdit), static_cast<TAction*>(actRedoSynEdit)})
            item(action);
        separator();
        for (TAction* action : {actStrgFSynEdit, actF3, actStrgRSynEdit, actStrgLeertasteSynEdit})
            item(action);
        TMenuItemEx* block = menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, Gw(ApplicationLanguages(), 4100));
        item(actBlockRight, block);
        item(actBlockLeft, block);
        for (TAction* action : {actCutSynEdit, actCopySynEdit, actPasteSynEdit})
            item(action);
        separator();
    } else if (tree) {
        // Disabled to begin with, like actHide below, and enabled again only once a node with a
        // program is found.
        actActivateProgram->SetEnabled(false);
        item(actActivateProgram);
        TMenuItemEx* edit = item(actEdit);
        edit->SetDefault(true);
        actHide->SetEnabled(false);
        item(actHide);
        item(actNotHide);
        item(actClearSource);
        item(actExamples);
        separator();
        item(actF5);
        PVirtualNode node = tree->FocusedNode();
        // The tree keeps focus and selection apart. A node counts as the target only if it has
        // both.
        if (node && tree->Selected(node)) {
            // The references of the last opening are dropped first. Otherwise a node that stands
            // for an object, not a program, would leave the actions pointing at an earlier
            // program.
            actActivateProgram->SetReference(nullptr);
            actClearSource->SetReference(nullptr);
            actActivateProgram->SetChecked(false);
            actExamples->SetReference(nullptr);
            actExamples->SetVisible(false);
            actEdit->SetEnabled(false);
            const auto* data = tree->GetNodeData<TProgramNodeData>(node);
            if (data && data->Program) {
                actActivateProgram->SetEnabled(true);
                actActivateProgram->SetChecked(data->Program->Activate());
                actActivateProgram->SetReference(data->Program);
                actClearSource->SetReference(data->Program);
                // Clearing is offered only where there is source, the same condition the action
                // tests again before it asks.
                actClearSource->SetEnabled(!data->Program->Source().isEmpty());
                actEdit->SetEnabled(true);
                actHide->SetEnabled(true);
                actExamples->SetEnabled(true);
                actExamples->SetReference(data->Program);
                // Reached from here: the one place where a program of the tree is at hand.
                actExamples->SetVisible(true);
            }
        }
    }
    separator();
    TMenuItemEx* extras = menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, Gw(LibraryLanguages(), 203));
    // The options of the editor are left out only while Tv has the focus; the other tree and the
    // editors offer them.
    if (tree != Tv)
        item(actSynEditOptions, extras);
    separator();
    item(actClose);
}

} // namespace korvanta::userforms
