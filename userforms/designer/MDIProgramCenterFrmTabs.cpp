// The editor tabs of the program centre: opening a program with its caption and template, the
// examples, and the library files of uses.
#include "designer/MDIProgramCenterFrm.h"

#include "designer/ProgramCenterEvents.h"
#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"

#include "Languages.h"
#include "WordLists.h"
#include "holders/UserActionListObj.h"
#include "interpreter/EventTemplates.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ProgramLibraryList.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"
#include "text/DateUtils.h"
#include "widgets/PageControl.h"
#include "widgets/StatusBar.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QTimer>

namespace korvanta::userforms {

namespace {

// The form's own programs after the window events, in the order they are tested.
constexpr const char* ProgramCenterFormEvents[] = {"OnClick",     "OnDblClick",  "OnKeyDown",  "OnKeyPress",
                                                   "OnKeyUp",     "OnMouseDown", "OnMouseMove", "OnMouseUp",
                                                   "OnActivate",  "OnDeactivate", "OnResize",  "OnCanResize",
                                                   "OnPaint",     "OnUpdateActions"};

// Whether a published object-valued property of Holder holds Program; a property that cannot be
// read is reported and counts as not holding it.
bool programCenterHolderHolds(const TUserBaseObj& Holder, const TProgram* Program) {
    const QMetaObject* meta = Holder.metaObject();
    // Starts behind QObject's own properties, which cannot hold a program.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Lets every pointer to a QObject class through, not just TProgram*; the comparison of
        // addresses below decides.
        if (!(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        QObject* value = nullptr;
        try {
            value = property.read(&Holder).value<QObject*>();
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("GetPropertyCheck... (") +
                                    QString::fromLatin1(property.metaType().name()) + QStringLiteral(") ") +
                                    ExceptionMessage(e));
            continue;
        }
        // An empty property never matches, so a null Program is never reported as held.
        if (value && value == Program)
            return true;
    }
    return false;
}

// The body of a new action-list program: one branch per action.
QString programCenterActionListBody(const TUserBaseObj& Holder) {
    const auto* list = qobject_cast<const TUserActionListObj*>(&Holder);
    const QStringList names = list ? ActionNamesOfActionsString(list->ActionsString().toQString()) : QStringList();
    // A holder that is not an action list, or a list without actions, gives an empty body.
    if (names.isEmpty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    QString body = crlf;
    for (const QString& name : names)
        body += QStringLiteral("  If Name = \"") + name + u'"' + crlf + QStringLiteral("    |Ihre Programmzeilen...") +
                crlf + QStringLiteral("    Exit") + crlf + QStringLiteral("  EndIf") + crlf + crlf;
    // Each branch ends with two line breaks and one is cut off at the end. With actions A and B, a
    // blank line stays between the two branches and a single break follows the last EndIf.
    body.chop(crlf.size());
    return body;
}

// Keeps what the user has written: a template goes in only while the source is empty, so opening a
// program repeatedly changes nothing further.
void programCenterSetSourceIfEmpty(TProgram& Program, const QString& Source) {
    if (Program.Source().isEmpty())
        Program.SetSource(Source);
}

} // namespace

QString TfrmMDIProgramCenter::HeaderLine() {
    // The bar starts a remark line, as in the templates. In this format nn stands for the minutes,
    // since mm would be the month.
    return u'|' + Gw(ApplicationLanguages(), 1016) + u' ' +
           FormatDateTime(QStringLiteral("dddd, d mmmm yyyy - hh:nn"), ToDateTime(Clock().Now()));
}

// Finds the owner of aProgram by comparing pointers, form by form: the module first, then the
// window events, the form's other events and last its controls. The first match supplies the
// caption, and the source too if it is still empty. The result is empty if no form owns the
// program.
QString TfrmMDIProgramCenter::captionAndTemplate(TProgram* aProgram) {
    const QString crlf = QStringLiteral("\r\n");
    for (int f = 0; Berichte && f < Berichte->Count(); ++f) {
        TUserForm* form = Berichte->GetItem(f);
        const QString name = form->Name().toQString();
        if (aProgram == form->Modul()) {
            // Set at every opening, also when the module already has source.
            aProgram->IsModul = true;
            programCenterSetSourceIfEmpty(*aProgram, u'|' + name + crlf + HeaderLine() + crlf +
                                                         QStringLiteral("Procedure Example") + GetEventProcedureEnd());
            return QStringLiteral("Modul");
        }
        const struct {
            TProgram* Program;
            const char* Event;
            const char* Parameters;
        } windowEvents[] = {{form->OnOpenWindow(), "OnOpenWindow", "(var CanOpen : Boolean)"},
                            {form->OnAfterOpenWindow(), "OnAfterOpenWindow", ""},
                            {form->OnCloseWindow(), "OnCloseWindow", "(var CanClose : Boolean)"},
                            {form->OnRefresh(), "OnRefresh", ""}};
        for (const auto& event : windowEvents)
            if (aProgram == event.Program) {
                // One name serves as the procedure's name and the tab's caption: for a form named
                // Orders, OnRefresh gives Orders_OnRefresh.
                const QString procedure = name + u'_' + QString::fromLatin1(event.Event);
                programCenterSetSourceIfEmpty(*aProgram, HeaderLine() + crlf + QStringLiteral("Procedure ") +
                                                             procedure + QString::fromLatin1(event.Parameters) +
                                                             GetEventProcedureEnd());
                return procedure;
            }
        for (const char* event : ProgramCenterFormEvents)
            if (aProgram == form->property(event).value<TProgram*>()) {
                programCenterSetSourceIfEmpty(
                    *aProgram, GetEventProcedureTemplate(name, aProgram->ComponentEventType, QString()));
                return GetEventProcedureName(name, aProgram->ComponentEventType);
            }
        QString caption;
        bool found = false;
        form->UserControls()->ForEach([&](TUserControl& Item) {
            const TUserBaseObj* holder = Item.O();
            // True moves on to the next control; the false after a match ends the search.
            if (!holder || !programCenterHolderHolds(*holder, aProgram))
                return true;
            const QString control = holder->Name().toQString();
            caption = GetEventProcedureName(control, aProgram->ComponentEventType);
            programCenterSetSourceIfEmpty(
                *aProgram, GetEventProcedureTemplate(control, aProgram->ComponentEventType,
                                                     Item.ObjType() == otActionList ? programCenterActionListBody(*holder)
                                                                                    : QString()));
            // Kept apart from the caption, so that a match counts even if its caption were empty.
            found = true;
            return false;
        });
        if (found)
            return caption;
    }
    return QString();
}

TTabSheetSynEdit* TfrmMDIProgramCenter::CreateTabSheet(TProgram* aProgram, bool WantSetFocus,
                                                       const QString& OrExampleFile) {
    // A protected form's programs open only with its edit password.
    TUserForm* form = GetUserFormOverProgram(aProgram);
    // An example file comes without a program and needs no password. The test stands before
    // anything is created, so a refusal leaves no tab behind.
    if (aProgram && !formUnlocked(form))
        return nullptr;
    auto* tab = new TTabSheetSynEdit(this);
    tab->SetPageControl(PageControl1);
    tab->SetPopupMenu(PopupMenu1);
    tab->ProgramModul = aProgram;
    auto* control = new TSynEditControl(this, SynEditRegexSearch, SynEditSearch, aProgram, StatusBar1, this);
    control->StatusbarPanelCoord = 0;
    control->StatusbarPanelModified = 1;
    control->StatusbarPanelWriteMode = 2;
    control->OnStatusChange = [this](QObject*, TSynStatusChanges) { SetActions(); };
    control->CreateEditor(tab);
    tab->SynEditControl = control;
    // Drag events over the text arrive at the viewport, not at the editor widget around it, so the
    // filter sits there.
    if (control->SynEdit)
        control->SynEdit->viewport()->installEventFilter(this);
    // The control is not a child of the tab, so its end is tied to the tab's here. It is deleted
    // later, from the event loop, and not in the middle of the tab's destruction.
    connect(tab, &QObject::destroyed, control, &QObject::deleteLater);
    PageControl1->SetActivePage(tab);
    if (aProgram) {
        // CreatePage looks here to find the open tab again and not create a second one.
        aProgram->TabSheet = tab;
        aProgram->Editor = control->SynEdit.data();
        control->UserForm = form;
        QString caption;
        // A handler that returns true supplies the caption itself and skips the built-in search,
        // including its templates.
        if (!(OnCreateProgramSource && OnCreateProgramSource(aProgram, caption)))
            caption = captionAndTemplate(aProgram);
        tab->SetText(caption);
        // Read only now, because the step before may have just filled in a template. The cursor
        // follows the text, as its stored position needs the lines to exist.
        control->SetText(aProgram->Source());
        control->SetCharAndLinePos(aProgram->Column(), aProgram->Line());
        control->SetReadOnly(aProgram->ReadOnly);
    } else if (!OrExampleFile.isEmpty()) {
        QFile file(OrExampleFile);
        // A file that cannot be opened still gets its tab, with no text in it.
        if (file.open(QIODevice::ReadOnly))
            control->SetText(AnsiString::fromBytes(file.readAll()).toQString());
        tab->SetText(Gw(LibraryLanguages(), 361) + u' ' + QFileInfo(OrExampleFile).completeBaseName());
    }
    // Loading the text is no edit.
    if (control->SynEdit)
        control->SynEdit->SetModified(false);
    // Setting the text may have started the delay that follows a change; it must not run out for a
    // text nobody has typed.
    control->SynEditOnChangeTimer->stop();
    control->UpdateStatusBar(scAll);
    if (WantSetFocus) {
        // The focus is only noted here and set when the timer fires, after the tab has been built.
        m_FocusAfterTimer = control;
        TimerDCMemoSetFocus->start();
    }
    SetActions();
    return tab;
}

void TfrmMDIProgramCenter::CreatePage(TProgram* aProgram, const QString& TabSheetCaption) {
    if (!aProgram)
        return;
    auto* tab = qobject_cast<TTabSheet*>(aProgram->TabSheet.data());
    // A tab that sits in another page control does not count, so the program gets a new one here.
    if (!tab || tab->PageControl() != PageControl1)
        tab = CreateTabSheet(aProgram, true);
    if (!tab)
        return;
    // Replaces the caption found by the search, which is empty for library files as no form owns
    // them.
    if (!TabSheetCaption.isEmpty())
        tab->SetText(TabSheetCaption);
    PageControl1->SetActivePage(tab);
}

void TfrmMDIProgramCenter::ShowExample(TProgram* aProgram) {
    if (!aProgram)
        return;
    const QString file = ProgramCenterExampleFileName(aProgram->ComponentEventType);
    if (file.isEmpty()) {
        ShellManager().ShowMessage(Gw(ApplicationLanguages(), 907));
        return;
    }
    const QString path = ExamplesFolder + u'/' + file;
    if (!QFileInfo::exists(path)) {
        ShellManager().ShowMessage(Gw(ApplicationLanguages(), 908) + path + Gw(ApplicationLanguages(), 909));
        return;
    }
    // Must be built exactly as in CreateTabSheet, since an open example is recognised by its
    // caption alone. If the two differ, each call opens another tab.
    const QString caption = Gw(LibraryLanguages(), 361) + u' ' + QFileInfo(path).completeBaseName();
    if (TTabSheet* tab = TabSheetOverCaption(caption)) {
        PageControl1->SetActivePage(tab);
        return;
    }
    CreateTabSheet(nullptr, true, path);
}

void TfrmMDIProgramCenter::DoOpenUsesSourceFile(TSynEditControl* SynEdit, const QString& S) {
    QString name = S;
    if (name.isEmpty() && SynEdit)
        name = GetUsesFileNameAtCursor(SynEdit->SynEdit.data());
    if (name.isEmpty())
        return;
    // A library already loaded is shown as it is in memory and not read from disk again.
    if (TProgram* loaded = ProgramLibraryList().Find(name)) {
        CreatePage(loaded, name);
        return;
    }
    QFile file(name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // Owned here until the list takes it over, so each early return below frees a program that was
    // only half loaded.
    auto program = std::make_unique<TProgram>();
    program->IsUsed = true;
    program->FileName = name;
    try {
        if (!program->LoadFromStream(file))
            return;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmMDIProgramCenter.DoOpenUsesSourceFile... ") + ExceptionMessage(e));
        return;
    }
    program->InterPr = InterPrCreate(program->Source(), nullptr);
    // The move leaves program empty; from here on only the pointer returned by the list may be
    // used.
    TProgram* added = ProgramLibraryList().Add(name, std::move(program));
    CreatePage(added, name);
}

void TfrmMDIProgramCenter::DoOleDrag(const QPoint& P, const QStringList& List) {
    Q_UNUSED(P);
    // Each name is handled by itself, so a file that cannot be read does not keep the following
    // ones from opening.
    for (const QString& name : List)
        DoOpenUsesSourceFile(nullptr, name);
}

} // namespace korvanta::userforms
