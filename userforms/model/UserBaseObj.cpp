/*
 * Keeps the stored side of a form control and reaches its on-screen counterpart through the
 * binding registered for its kind. Changes in the content type, the auto-fill program and the
 * event programs all arrive at the holder's OnChanged. The copies and GetValue look the binding up
 * on each call and need both it and a live control, so a holder also works where nothing is
 * displayed. A binding must therefore be registered before CreateControl can give the holder a
 * control to work on.
 */
#include "model/UserBaseObj.h"

#include "interpreter/InterCommands.h"
#include "interpreter/Program.h"
#include "model/AutoFill.h"
#include "model/PropManagerEx.h"
#include "model/UserControls.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"

#include <exception>

namespace korvanta {

namespace {

// Being constinit, the slot is initialised at compile time, so code run by another file's static
// initialiser cannot meet it uninitialised.
constinit GlobalSlot<THolderBindings> g_holderBindings;

} // namespace

void THolderBindings::Register(TObjType Kind, std::unique_ptr<THolderBinding> Binding) {
    // The check guards the array index. Storing a new binding destroys the former one, so a
    // pointer got from Find must not be kept across Register or Clear.
    if (HasHolderKind(Kind))
        FBindings[Kind] = std::move(Binding);
}

THolderBinding* THolderBindings::Find(int Kind) const {
    return HasHolderKind(Kind) ? FBindings[Kind].get() : nullptr;
}

void THolderBindings::Clear() {
    for (auto& binding : FBindings)
        binding.reset();
}

THolderBindings& HolderBindings() {
    return g_holderBindings.Get();
}

TUserBaseObj::TUserBaseObj(TObjType Kind, TUserControl* Owner)
    : TStreamableClass(Owner), UserControl(Owner), FKind(Kind), FContentType(new TContentType(this)) {
    // Written to the fields rather than through the setters, so that a new holder does not report
    // itself as changed.
    FCreated = ToDateTime(Clock().Now());
    FGUID = CreateGUIDHex();
    FContentType->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserBaseObj::~TUserBaseObj() {
    // An unnamed holder takes no name away with it, so remembered names stay valid.
    if (!FName.isEmpty())
        ++FNamesGeneration;
}

void TUserBaseObj::storeName(const AnsiString& Value) {
    // The binding calls this directly: copying back an unchanged name must leave the generation
    // alone. Change is not raised here; SetName adds it.
    if (Value == FName)
        return;
    FName = Value;
    ++FNamesGeneration;
}

void TUserBaseObj::SetName(const AnsiString& Value) {
    if (Value == FName)
        return;
    storeName(Value);
    Change();
}

void TUserBaseObj::CreateAutoFill() {
    // A second call keeps the existing program and its source.
    if (FAutoFill)
        return;
    FAutoFill = new TAutoFill(this);
    FAutoFill->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TProgram* TUserBaseObj::CreateProgram(TComponentEventType EventType) {
    return TProgram::ServiceCreate(this, EventType, [this](QObject* Sender) { OnChanged(Sender); });
}

void TUserBaseObj::AppendMemberLines(QStringList& Strings, std::initializer_list<TMemberLine> Lines) {
    AppendUserCommandLines(Strings, Lines);
}

void TUserBaseObj::AppendSharedMemberLines(QStringList& Strings) {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"},
                                {u"updateautofunction", u"|Procedure"},
                                {u"autofunction", u"|String| ()"}});
}

void TUserBaseObj::WriteToControl(const QByteArray& Name) {
    if (THolderBinding* b = binding(); b && FControl)
        b->WriteProperty(*this, *FControl, Name);
}

void THolderBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    const TPropInfo* source = FindPropInfo(Holder.metaObject(), QString::fromLatin1(Name));
    const TPropInfo* target = FindPropInfo(Control.metaObject(), QString::fromLatin1(Name), false);
    if (!source || !target)
        return;
    // The kind of the holder's property alone picks the route: texts travel as Unicode, all others
    // as ordinals.
    if (IsStringKind(source->Kind))
        SetUnicodeStrProp(&Control, *target, GetUnicodeStrProp(&Holder, *source));
    else
        SetOrdProp(&Control, *target, GetOrdProp(&Holder, *source));
}

void THolderBinding::SaveControlState(TUserBaseObj&, QObject&) {}

void TUserBaseObj::SetControl(QObject* Control) {
    FControl = Control;
}

bool TUserBaseObj::CanBeParent() const {
    return ObjTypeCanBeParent(FKind);
}

AnsiString TUserBaseObj::DefaultComponentName() const {
    return ObjTypeDefaultComponentName(FKind);
}

QObject* TUserBaseObj::CreateControl(QObject* Window, QObject* aParentControl) {
    THolderBinding* b = binding();
    if (!b)
        return nullptr;
    // Until SetControl runs, GetControl still answers the previous control, and an overriding
    // SetControl can save state from it. ParentControl is already the new container by then.
    QObject* control = b->CreateControl(*this, Window, aParentControl);
    ParentControl = aParentControl;
    SetControl(control);
    return control;
}

void TUserBaseObj::CopySelfToControl() {
    if (THolderBinding* b = binding(); b && FControl)
        b->CopySelfToControl(*this, *FControl);
}

void TUserBaseObj::CopyControlToSelf() {
    if (THolderBinding* b = binding(); b && FControl)
        b->CopyControlToSelf(*this, *FControl);
}

void TUserBaseObj::DeleteControl() {
    if (!FControl)
        return;
    // Without a binding the control is only forgotten, not freed. The reference is cleared
    // directly, so an overriding SetControl does not run here.
    if (THolderBinding* b = binding())
        b->DeleteControl(*this, *FControl);
    FControl = nullptr;
}

AnsiString TUserBaseObj::GetValue() const {
    THolderBinding* b = binding();
    if (!b || !FControl)
        return AnsiString("Error");
    return b->GetValue(*this, *FControl);
}

void TUserBaseObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    if (!ExtendedClass.isEmpty()) {
        // The caller's list may already hold lines, so growth is what counts: 5 lines before and 5
        // after mean nothing was found below the path, and the holder's own lines follow.
        const qsizetype before = Strings.size();
        BaseGetPropertyList(Strings, ExtendedClass);
        if (Strings.size() > before)
            return;
    }
    AppendOwnMemberLines(Strings);
    BaseGetPropertyList(Strings, {});
}

void TUserBaseObj::BaseGetPropertyList(QStringList& Strings, const QString& ExtendedClass) const {
    if (!FControl)
        return;
    // Collected apart from Strings, so that the filter below cannot remove lines the caller
    // already had.
    QStringList members;
    bool halfChild = false;
    if (!PropManagerEx().GetPropertyList(FControl, members, true, ExtendedClass, halfChild))
        return;
    if (ExtendedClass.isEmpty() || !halfChild) {
        // The class library's Parent is public, not published, so "parent" is never offered.
        members.append(GetUserCommand(QStringLiteral("free")) + QStringLiteral("|Procedure"));
    } else {
        // Only the lines that continue the unfinished last word of the path. The original compared
        // with the whole path, which no line of a nested object begins with.
        const QString unfinished =
            TPropManagerEx::ScanLastProperty(AnsiString(ExtendedClass)).toQString().toUpper();
        // Runs backwards because removeAt shifts the later lines down. Both sides are in upper
        // case: an unfinished "co" keeps a line starting with "Color" and drops one starting with
        // "Size".
        for (qsizetype i = members.size() - 1; i >= 0; --i) {
            if (!members[i].toUpper().startsWith(unfinished))
                members.removeAt(i);
        }
    }
    Strings.append(members);
}

void TUserBaseObj::ChangeComponentNameInAutoFillSource(const TUserBaseObj* SourceHolder,
                                                       const TAutoFill* SourceAutoFill,
                                                       TAutoFill* TargetAutoFill,
                                                       const TUserBaseObj* TargetHolder) {
    if (!SourceHolder || !TargetHolder || !SourceAutoFill || !TargetAutoFill)
        return;
    QString source = SourceAutoFill->GetSourceIsNotNil();
    if (source.isEmpty())
        return;
    // The dot limits the change to member access: from Edit1 to Edit2, "Edit1.Text" becomes
    // "Edit2.Text", while "Edit1" without a dot stays.
    source.replace(SourceHolder->Name().toQString() + u'.', TargetHolder->Name().toQString() + u'.',
                   Qt::CaseSensitive);
    TargetAutoFill->aProgram()->SetSource(source);
}

void TUserBaseObj::NilProgramsPointer() {
    try {
        TProgram::NilProgramsPointer(*this);
    } catch (const std::exception&) {
        // A holder that cannot be walked has no editor to forget.
    }
}

} // namespace korvanta
