/*
 * Carries a stored user form with its event programs, control tree, histories, stacks and print
 * report, and the operations on the whole of them. The constructor makes these parts and hooks
 * each to itemChanged, so their changes leave by one path, the form's own OnChanged. Loading
 * replaces the content from a stream and, where a snapshot could be taken, brings the old content
 * back on failure. The password checks share one replaceable prompt. The last methods serve the
 * interpreter and the code editor with stored control values and member lists.
 */
#include "model/UserForm.h"

#include "ImageManagerUtils.h"
#include "WordLists.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Program.h"
#include "model/DocumentItems.h"
#include "model/FormHistories.h"
#include "model/Stacks.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForms.h"
#include "model/UserFormsEventHandler.h"
#include "objects/ObjectPaths.h"
#include "os/SafeFileWrite.h"
#include "print/PrintReport.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "stream/StreamableXML.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QBuffer>

namespace korvanta {

namespace {

// The position is the index into FEvents, so entries must not be reordered on their own: 0 belongs
// to cetOnOpenWindow, 4 to cetOnClick, 18 to cetOnUpdateActions. Position 3 holds cetNone and
// still gets a program, which keeps the later indexes in place. The length has to agree with the
// loop in the constructor.
constexpr TComponentEventType UserFormEventTypes[19] = {
    cetOnOpenWindow,    cetOnAfterOpenWindow, cetOnCloseWindow, cetNone,        cetOnClick,     cetOnDblClick,
    cetOnKeyDown,       cetOnKeyPress,        cetOnKeyUp,       cetOnMouseDown, cetOnMouseMove, cetOnMouseUp,
    cetOnActivate,      cetOnCanResize,       cetOnDeactivate,  cetOnPaint,     cetOnRefresh,   cetOnResize,
    cetOnUpdateActions,
};

} // namespace

TUserFormPasswordPrompt& UserFormPasswordPrompt() {
    static TUserFormPasswordPrompt prompt;
    return prompt;
}

TUserForm::TUserForm(TSortableCollection* Collection) : TBaseCollectionItem(Collection) {
    const double now = ToDateTime(Clock().Now());
    FCreated = now;
    FLastUsed = now;
    FMACAdresse = GetMACAddress(QString());
    FFormImageIndex = ImageIndexForm;
    const TNotifyEvent changed = [this](QObject* Sender) { itemChanged(Sender); };
    FConstraints = new TConstraints(this);
    FConstraints->OnChange = changed;
    FModul = createProgram(cetNone);
    for (int i = 0; i < 19; ++i)
        FEvents[i] = createProgram(UserFormEventTypes[i]);
    FPrintReport = new TPrintReport(this);
    FPrintReport->OnChange = changed;
    FFormHistories = new TFormHistories(this);
    FFormHistories->OnChange = changed;
    FUserControls = new TUserControls(this);
    FUserControls->OnChange = changed;
    FStacks = new TStacks(this);
    FStacks->OnChange = changed;
    FDocumentItems = new TDocumentItems(this);
    FDocumentItems->OnChange = changed;
}

TUserForm::~TUserForm() {
    delete FFormHistories;
    delete FPrintReport;
    delete FConstraints;
    delete FDocumentItems;
    delete FStacks;
    delete FUserControls;
    delete FModul;
    for (TProgram* program : FEvents)
        delete program;
}

TProgram* TUserForm::createProgram(TComponentEventType EventType) {
    return TProgram::ServiceCreate(this, EventType, [this](QObject* Sender) { itemChanged(Sender); });
}

void TUserForm::itemChanged(QObject* Sender) {
    OnChanged(Sender);
}

TUserForms* TUserForm::Parent() const {
    return qobject_cast<TUserForms*>(Collection());
}

// A failed read ends in an EStreamReadError, not in false. Each load of a form that is not
// read-only first writes the whole form into memory, which costs a full save.
bool TUserForm::LoadFromStream(QIODevice& F, const QString& IgnoreClass) {
    // What the form held comes back when the block is damaged: a half-read form would be saved so.
    QBuffer before;
    before.open(QIODevice::ReadWrite);
    // False for a read-only form or when the snapshot cannot be written; a damaged block then
    // leaves the form as the failed read left it.
    const bool kept = !IsReadOnly() && TBaseCollectionItem::SaveToStream(before);
    const qint64 start = F.pos();
    if (TBaseCollectionItem::LoadFromStream(F, IgnoreClass))
        return true;
    // Named before the old form is read back, which is a read of its own.
    const TStreamDamage damage = LastStreamDamage();
    if (kept) {
        // Writing left the buffer at its end; without the rewind the read would find no data.
        before.seek(0);
        TBaseCollectionItem::LoadFromStream(before, IgnoreClass);
    }
    throw EStreamReadError(
        QStringLiteral("TUserForm.LoadFromStream... Stream-Lesefehler an ") +
        (damage.Known() ? damage.Text() : QStringLiteral("Position ") + QString::number(start)));
}

// Takes the lowest free number: with base text X and the names X1 and X3 in use the form becomes
// X2. A form outside a TUserForms gets number 1 at once.
void TUserForm::FirstInitialisize() {
    const TUserForms* forms = Parent();
    const QString base = Gw(ApplicationLanguages(), 1078);
    for (int number = 1;; ++number) {
        const AnsiString name(base + QString::number(number));
        if (!forms || forms->IndexOfName(name) < 0) {
            SetName(name);
            return;
        }
    }
}

// Builds the document in memory and touches the file only when that has worked, so a failed
// conversion leaves an existing file alone. A refused conversion gives false without a report from
// here; an exception, including the one thrown for a write error, is reported and then gives false
// as well.
bool TUserForm::SaveToXML(const QString& FileName) {
    try {
        TXMLLibEx xml;
        xml.SetRoot(std::make_unique<TXMLNode>(AnsiString("class")));
        if (!SaveStreamableClassToXML(this, &xml, xml.Root()))
            return false;
        QByteArray bytes;
        xml.SaveToString(bytes);
        QString error;
        if (!WriteFileAtomic(FileName, bytes, false, &error))
            throw Exception(error);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TUserForm.SaveToXML... ") + ExceptionMessage(e));
        return false;
    }
}

// An empty password means none is set, and nobody is asked. Otherwise the prompt receives the
// expected password with the text to show, and its answer is returned as it is. With no prompt
// installed the answer is false, so a form with a password is refused.
bool TUserForm::checkPassword(const QString& Password, const QString& Description) const {
    if (Password.isEmpty())
        return true;
    const TUserFormPasswordPrompt& prompt = UserFormPasswordPrompt();
    if (!prompt) {
        Report(ptError, QStringLiteral("TUserForm.CheckPassword... keine Passwortabfrage eingerichtet"));
        return false;
    }
    return prompt(Password, Description);
}

bool TUserForm::CheckOpenPassword() const {
    return checkPassword(OpenPassword(), Gw(ApplicationLanguages(), 2500));
}

bool TUserForm::CheckEditPassword() const {
    return checkPassword(EditPassword(), Gw(ApplicationLanguages(), 2501));
}

bool TUserForm::CheckTransferPassword() const {
    return checkPassword(TransferPassword(),
                         QStringLiteral("Für dieses Formular ist ein Sendepasswort erforderlich!"));
}

// Adds a record for each holder reached that wants histories when its value differs from the last
// one stored. Saving A, A, B, A in turn gives three records: A as Add, B as Change, A as Change.
// Nothing happens when the form's own WantHistories is off.
void TUserForm::SaveHistoryValues() {
    if (!FFormHistories->WantHistories())
        return;
    const TUserFormsEventHandler& hub = UserFormsEventHandler();
    const std::function<void(const TUserControls&)> walk = [&](const TUserControls& Controls) {
        for (int i = 0; i < Controls.Count(); ++i) {
            const TUserControl* control = Controls.Items(i);
            const TUserBaseObj* holder = control->O();
            // This passes over the children too, so controls below an item without holder are not
            // recorded.
            if (!holder)
                continue;
            if (holder->WantHistories()) {
                // Histories are tied to the holder's name; a name that none carries yet gets a
                // new, empty one.
                THistoryValueControl* history =
                    FFormHistories->HistoryValueControlOfControlName(holder->Name());
                if (!history) {
                    history = FFormHistories->HistoryValueControls()->Add();
                    history->SetControlName(holder->Name());
                }
                const AnsiString value = holder->GetValue();
                THistoryValues* values = history->HistoryValues();
                // Read before Add, which raises the count: it decides the change mode below and
                // keeps GetItem from being called with -1 on an empty list.
                const bool first = values->Count() == 0;
                if (first || values->GetItem(values->Count() - 1)->ControlValue() != value) {
                    THistoryValue* recorded = values->Add();
                    recorded->SetControlValue(value);
                    recorded->SetTimeStamp(ToDateTime(Clock().Now()));
                    recorded->SetInstitutionsID(hub.GetInstitutionsID(this));
                    recorded->SetUserID(hub.GetUserID(this));
                    recorded->SetHistoryValueChangeMode(first ? THistoryValue::HistoryValueChangeModeAdd
                                                              : THistoryValue::HistoryValueChangeModeChange);
                }
            }
            walk(*control->ChildUserControls());
        }
    };
    walk(*FUserControls);
}

void TUserForm::UnVisibleHistorySymbols() {
    FFormHistories->UnVisibleHistorySymbols();
}

void TUserForm::NilHistorySymbols() {
    FFormHistories->NilHistorySymbols();
}

// The form's own programs come first under a handler of their own, so that an exception there is
// reported and the controls' programs are still dealt with.
void TUserForm::NilProgramsPointer() {
    try {
        TProgram::NilProgramsPointer(*this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TUserForm.NilProgramsPointer... ") + ExceptionMessage(e));
    }
    FUserControls->NilProgramsPointer();
}

// A null Container, or one that belongs to no holder, gives the form's top list, so the result is
// never null. The search covers the whole tree, so nested containers are found too.
TUserControls* TUserForm::FoundChildUserControlsOverWinControl(const QObject* Container) const {
    if (const TUserControl* control = FUserControls->FindUserControlOverControl(Container))
        return control->ChildUserControls();
    return FUserControls;
}

// Counts items at every depth, including those without holder: two items on top, one of them with
// three children, give 2 + 3 = 5.
int TUserForm::GetUserControlCount() const {
    int count = 0;
    const std::function<void(const TUserControls&)> walk = [&](const TUserControls& Controls) {
        count += Controls.Count();
        for (int i = 0; i < Controls.Count(); ++i)
            walk(*Controls.Items(i)->ChildUserControls());
    };
    walk(*FUserControls);
    return count;
}

// Answers from the values stored in the holder, not from the on-screen control. Exists stays false
// for an unknown name, a missing holder or a kind without a case below. The control's kind alone
// picks the value; Member is read and handed back to the caller.
void TUserForm::InterPrGetPropertyDefaultValues(TInterPr& I, TFuncTyp& R, bool& Exists, QString& Member,
                                                const QString& ControlName) const {
    Exists = false;
    InterPrExpectDot(I);
    Member = InterPrReadUpperWord(I, u" ()[+-*/,=<>:.^");
    // Only the top level is searched; a control inside a container is not found here.
    const int index = FUserControls->IndexOfName(ControlName);
    if (index < 0)
        return;
    const TUserControl* control = FUserControls->Items(index);
    const TUserBaseObj* holder = control->O();
    if (!holder)
        return;
    const auto text = [&](const char* Name) {
        return holder->property(Name).value<AnsiString>().toQString();
    };
    switch (control->ObjType()) {
    case otLabel:
        Exists = InterPrSetStrResult(I, text("Caption"), R);
        return;
    case otEdit:
    case otRichEdit:
        Exists = InterPrSetStrResult(I, text("Text"), R);
        return;
    case otImage:
        Exists = InterPrSetStrResult(I, text("FileName"), R);
        return;
    case otListBox:
    case otCombobox: {
        // The items are the lines of Text and ItemIndex picks one: with the lines red, green, blue
        // an index of 1 gives green. An index of -1 or 3 is out of range and gives an empty text,
        // which is still set as the result.
        const QStringList items = TextToLines(text("Text"));
        const int selected = holder->property("ItemIndex").toInt();
        Exists =
            InterPrSetStrResult(I, selected >= 0 && selected < items.size() ? items[selected] : QString(), R);
        return;
    }
    case otDateTimePicker:
        Exists = InterPrSetStrResult(I, DateToStr(holder->property("Date").toDouble()), R);
        return;
    case otRXSpin:
        Exists = InterPrSetIntResult(I, holder->property("Value").toInt(), R);
        return;
    case otCurrency:
        Exists = InterPrSetDoubleResult(I, R, holder->property("Value").toDouble());
        return;
    default:
        return;
    }
}

void TUserForm::GetPropertyList(const TUserForms* Forms, QStringList& Strings, const QString& ExtendedClass,
                                const QString& FormName) {
    // With ExtendedClass set only the members of that class are wanted: the components command
    // adds clear and free, another class adds nothing, and the form's own members are left out.
    if (!ExtendedClass.isEmpty()) {
        if (InterPrUpperCase(ExtendedClass) == InterPrUpperCase(GetUserCommand(QStringLiteral("components"))))
            AppendUserCommandLines(Strings, {{u"clear", u"|Procedure"}, {u"free", u"|Procedure"}});
        return;
    }
    if (Forms && !FormName.isEmpty()) {
        // Digits alone are taken as an index counted from 0 and not as a name, so "3" means the
        // fourth form even when another is called 3.
        const int index =
            IsDigitsOnly(FormName) ? FormName.toInt() : Forms->IndexOfName(AnsiString(FormName));
        // Catches the -1 of an unknown name as well as a number beyond the list, such as 5 with
        // three forms; the form's own members below are added all the same.
        if (index >= 0 && index < Forms->Count())
            Forms->GetItem(index)->UserControls()->GetPropertyList(Strings);
    }
    AppendUserCommandLines(
        Strings,
        {{u"name", u"|String"}, {u"caption", u"|String"}, {u"hint", u"|String"}, {u"color", u"|Integer"}});
    GetWindowObjectPropertyList(Strings);
    AppendUserCommandLines(Strings, {
                                        {u"setbounds", u"|Integer"},
                                        {u"visible", u"|Boolean"},
                                        {u"enabled", u"|Boolean"},
                                        {u"changed", u"|Boolean"},
                                        {u"print", u"|Procedure"},
                                        {u"printdesigner", u"|Procedure"},
                                        {u"printreport", u"|Procedure"},
                                        {u"index", u"|Integer"},
                                        {u"refresh", u"|Procedure"},
                                        {u"autorefresh", u"|Boolean"},
                                        {u"loading", u"|Boolean"},
                                        {u"fontcolor", u"|Integer"},
                                        {u"fontsize", u"|Integer"},
                                        {u"fontname", u"|String"},
                                        {u"fontbold", u"|Boolean"},
                                        {u"fontitalic", u"|Boolean"},
                                        {u"modalresult", u"|Integer"},
                                        {u"dc", u"|Integer"},
                                        {u"drawtext", u"|Procedure"},
                                        {u"rectangle", u"|Procedure"},
                                        {u"ellipse", u"|Procedure"},
                                        {u"line", u"|Procedure"},
                                        {u"parent", u"|String"},
                                        {u"handle", u"|Integer"},
                                        {u"components", u"|Class"},
                                        {u"getstacknumber", u"(Name : String)|Double"},
                                        {u"getstacktext", u"(Name : String)|String"},
                                        {u"getstackboolean", u"(Name : String)|Boolean"},
                                        {u"stackvariableexists", u"(Name : String)|Boolean"},
                                        {u"stackcount", u"|Integer"},
                                        {u"setstacknumber", u"(Name : String; Value : Double|Procedure"},
                                        {u"setstacktext", u"(Name : String; Value : String|Procedure"},
                                        {u"setstackboolean", u"(Name : String; Value : Boolean|Procedure"},
                                        {u"stacklist", u"|String"},
                                        {u"clearstack", u"|Procedure"},
                                        {u"documents", u"|Class"},
                                        {u"stack", u"|Class"},
                                        {u"popupmenu", u"|Class"},
                                        {u"popupmenuname", u"|String"},
                                        {u"createbottombar", u"|Procedure"},
                                    });
}

} // namespace korvanta
