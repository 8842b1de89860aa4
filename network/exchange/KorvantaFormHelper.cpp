/*
 * Connects form scripts, form windows and the exchange of forms with the rest of the client.
 * Script access rests on one member table: the existence check parses an access and packs it into
 * a TAppContr, the setter unpacks it from there, and the getter does its own parsing. Before a
 * patient's form opens, its password, its own open script and a pending read confirmation are
 * dealt with in that order. CheckForm carries the form into the interpreter and is set just for
 * that script run. Window handling goes through Windows and Designer, which may be null.
 */
#include "exchange/KorvantaFormHelper.h"

#include "ActivePatient.h"
#include "DBEngine.h"
#include "FormSenderTrust.h"
#include "KorvantaClientUtils.h"
#include "KorvantaPersonUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "interpreter/EInterRun.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "window/InterRunManager.h"
#include "xml/XMLLib.h"

#include <QElapsedTimer>
#include <QMetaProperty>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>

namespace korvanta {

namespace {

constinit GlobalSlot<TKorvantaFormHelper> g_korvantaFormHelper;

// Characters that end a member word. The opening bracket and the dot are among them, so in
// "insurances(1)." the word stops before the bracket and formHelperReadList can still peek at it.
constexpr QStringView formHelperDelimiters = u" )([+-*/,=<>:.^\t;";

// The object an access is aimed at. Insurances and Participants mean the list itself, Insurance
// and Participant one entry picked by index. The enumerator's number travels as text from the
// existence check to the setter.
enum class TFormHelperObject {
    None,
    Patient,
    Insurances,
    Insurance,
    Korvanta,
    Participants,
    Participant,
    Frame,
    Options
};

// How a member's value is read and written.
enum class TFormHelperValue {
    Text,     // an 8-bit text property
    Int,      // a whole-number property
    Bool,     // a Boolean property
    Date,     // a date property, as a date text
    DateTime, // a date-time property, as a date-time text
    Special,  // handled by name
};

// One row of the member table, found by object and keyword together. The same keyword can
// therefore stand for different properties: kw_dbinc is "DBInc" of the patient but "Inc" of an
// insurance.
struct TFormHelperMember {
    TFormHelperObject Object;
    TKeyword Keyword;
    // The property it reads and writes; none for the special ones.
    const char* Property;
    // A Special row has no Property, so the getter needs a branch for it by name, and so does the
    // setter if the row is writable.
    TFormHelperValue Value;
    // What the existence check reports; vtNone where it reports nothing.
    TVariableTyp Kind;
    // Tested by the setter alone. A row with false here can pass the existence check and is
    // refused when a script assigns to it.
    bool Writable;
};

// Property must name a property of the object that formHelperTarget returns, since nothing but the
// text ties the two together. Kind and Value are independent: a date is held as a number but
// reported as vtText, because scripts see its text. UserColor is a whole number with vtNone, so
// the getter returns it while the existence check refuses it.
constexpr TFormHelperMember formHelperMembers[] = {
    {TFormHelperObject::Patient, TKeyword::kw_dbinc, "DBInc", TFormHelperValue::Int, vtZahl, true},
    {TFormHelperObject::Patient, TKeyword::kw_korvantaid, "KorvantaID", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_aisid, "AISID", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_remoteaisid, "RemoteAISID", TFormHelperValue::Text, vtText,
     true},
    {TFormHelperObject::Patient, TKeyword::kw_salutation, "Anrede", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_title, "Titel", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_givenname, "Vorname", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_familyname, "Nachname", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_additional, "Zusatz", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_birthday, "Geburtsdatum", TFormHelperValue::Date, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_sex, "Geschlecht", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_street, "Strasse", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_zipcode, "Plz", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_city, "Ort", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_country, "Land", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_telecom, "Telefon", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_modified, "Modified", TFormHelperValue::DateTime, vtText, true},
    {TFormHelperObject::Patient, TKeyword::kw_usercolor, "UserColor", TFormHelperValue::Int, vtNone, true},
    {TFormHelperObject::Patient, TKeyword::kw_changed, nullptr, TFormHelperValue::Special, vtBool, false},
    {TFormHelperObject::Patient, TKeyword::kw_load, nullptr, TFormHelperValue::Special, vtBool, true},
    {TFormHelperObject::Patient, TKeyword::kw_save, nullptr, TFormHelperValue::Special, vtBool, true},
    {TFormHelperObject::Insurances, TKeyword::kw_count, nullptr, TFormHelperValue::Special, vtZahl, false},
    {TFormHelperObject::Insurances, TKeyword::kw_add, nullptr, TFormHelperValue::Special, vtZahl, false},
    {TFormHelperObject::Insurances, TKeyword::kw_clear, nullptr, TFormHelperValue::Special, vtProc, false},
    {TFormHelperObject::Insurances, TKeyword::kw_delete, nullptr, TFormHelperValue::Special, vtProc, false},
    {TFormHelperObject::Insurance, TKeyword::kw_dbinc, "Inc", TFormHelperValue::Int, vtZahl, true},
    {TFormHelperObject::Insurance, TKeyword::kw_index, nullptr, TFormHelperValue::Special, vtZahl, true},
    {TFormHelperObject::Insurance, TKeyword::kw_title, "Titel", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_givenname, "Vorname", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_familyname, "Nachname", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_additional, "Zusatz", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_birthday, "Geburtsdatum", TFormHelperValue::Date, vtText,
     true},
    {TFormHelperObject::Insurance, TKeyword::kw_policynumber, "Versichertennummer", TFormHelperValue::Text,
     vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_insurancestate, "VersichertenStatus", TFormHelperValue::Text,
     vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_insurancestateex, "Statusergaenzung", TFormHelperValue::Text,
     vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_street, "Strasse", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_zipcode, "Plz", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_city, "Ort", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_name, "KassenName", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_ik, "IK", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_vknr, "VKNR", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_validity, "BisDatumderGueltigkeit", TFormHelperValue::Text,
     vtText, true},
    {TFormHelperObject::Insurance, TKeyword::kw_readindate, "KVKEinlesedatum", TFormHelperValue::Text, vtText,
     true},
    {TFormHelperObject::Korvanta, TKeyword::kw_sendform, nullptr, TFormHelperValue::Special, vtBool, true},
    {TFormHelperObject::Participants, TKeyword::kw_count, nullptr, TFormHelperValue::Special, vtZahl, false},
    {TFormHelperObject::Participants, TKeyword::kw_tostring, nullptr, TFormHelperValue::Special, vtText,
     false},
    {TFormHelperObject::Participant, TKeyword::kw_korvantaid, "KorvantaID", TFormHelperValue::Text, vtText,
     true},
    {TFormHelperObject::Participant, TKeyword::kw_bsnr, "BSNR", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Participant, TKeyword::kw_name, "Name", TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Participant, TKeyword::kw_korvantaserverid, "KorvantaServerID",
     TFormHelperValue::Text, vtText, true},
    {TFormHelperObject::Participant, TKeyword::kw_type, nullptr, TFormHelperValue::Special, vtText, true},
    {TFormHelperObject::Participant, TKeyword::kw_created, "Created", TFormHelperValue::DateTime, vtText,
     true},
    {TFormHelperObject::Participant, TKeyword::kw_deleted, "Deleted", TFormHelperValue::DateTime, vtText,
     true},
    {TFormHelperObject::Participant, TKeyword::kw_local, "Local", TFormHelperValue::Bool, vtBool, true},
    {TFormHelperObject::Participant, TKeyword::kw_favorite, "Favorite", TFormHelperValue::Bool, vtBool, true},
    {TFormHelperObject::Participant, TKeyword::kw_suspended, "Suspended", TFormHelperValue::Bool, vtBool,
     true},
    {TFormHelperObject::Participant, TKeyword::kw_active, "Active", TFormHelperValue::Bool, vtBool, true},
    {TFormHelperObject::Participant, TKeyword::kw_blocked, "Blocked", TFormHelperValue::Bool, vtBool, true},
    {TFormHelperObject::Frame, TKeyword::kw_korvantaid, nullptr, TFormHelperValue::Special, vtNone, false},
    {TFormHelperObject::Options, TKeyword::kw_netofficeid, "NetOfficeIDForUserForms", TFormHelperValue::Text,
     vtText, true},
};

// One member access as read from the source.
struct TFormHelperAccess {
    TFormHelperObject Object = TFormHelperObject::None;
    QString Member;
    // Zero-based. It stays 0 where no bracket was read and picks an entry just for Insurance and
    // Participant.
    int Index = 0;
};

// None tells the caller that the word does not belong to this helper. The insurances keyword is
// missing here because that list is reached through the patient, in formHelperReadAccess.
TFormHelperObject formHelperObjectOf(const QString& Word) {
    if (IsKeyword(Word, TKeyword::kw_patient))
        return TFormHelperObject::Patient;
    if (IsKeyword(Word, TKeyword::kw_korvanta))
        return TFormHelperObject::Korvanta;
    if (IsKeyword(Word, TKeyword::kw_participants))
        return TFormHelperObject::Participants;
    if (IsKeyword(Word, TKeyword::kw_frame))
        return TFormHelperObject::Frame;
    if (IsKeyword(Word, TKeyword::kw_options))
        return TFormHelperObject::Options;
    return TFormHelperObject::None;
}

QString formHelperReadMember(TInterPr& I) {
    return InterPrReadUpperWord(I, formHelperDelimiters);
}

// "(index)." or "." after a list; MissingDot raises when neither follows.
void formHelperReadList(TInterPr& I, TFormHelperAccess& Access, TFormHelperObject List,
                        TFormHelperObject Entry, void (*MissingDot)()) {
    InterPrSkipBlanks(I);
    // The next character decides between the list and one of its entries, and is left in the
    // source until the branch is chosen.
    const QChar next = InterPrPeekChar(I);
    if (next == u'.') {
        InterPrReadChar(I);
        Access.Object = List;
    } else if (next == u'(') {
        // The index is rounded to the nearest whole number, so 1.6 picks entry 2. Whether that
        // entry exists is tested later, when it is fetched.
        Access.Index = qRound(InterPrNumberArgOnly(I));
        InterPrSkipBlanks(I);
        // MissingDot has to leave by an exception. If it returned, the next character would be
        // consumed as the dot and the member word would start one character late.
        if (InterPrPeekChar(I) != u'.')
            MissingDot();
        InterPrReadChar(I);
        Access.Object = Entry;
    } else {
        MissingDot();
    }
    Access.Member = formHelperReadMember(I);
}

// The access behind the object word; Checking tells the existence check (word 32 for a missing
// dot after "insurances") from reading (word 36).
TFormHelperAccess formHelperReadAccess(TInterPr& I, const QString& Word, bool Checking) {
    TFormHelperAccess access;
    access.Object = formHelperObjectOf(Word);
    switch (access.Object) {
    // Nothing has been read from the source at this point, so the word remains open to other
    // handling.
    case TFormHelperObject::None:
        break;
    case TFormHelperObject::Participants:
        formHelperReadList(I, access, TFormHelperObject::Participants, TFormHelperObject::Participant,
                           [] { RaiseDotExpected(); });
        break;
    case TFormHelperObject::Patient:
        InterPrExpectDot(I);
        access.Member = formHelperReadMember(I);
        // For "patient.insurances(1)." and a member word, the first member read is the insurances
        // keyword. The list reader then replaces what was read so far: the object becomes
        // Insurance, the index 1 and the member the word after the second dot.
        if (IsKeyword(access.Member, TKeyword::kw_insurances))
            formHelperReadList(
                I, access, TFormHelperObject::Insurances, TFormHelperObject::Insurance,
                Checking ? [] { RaiseIndexSyntaxError(); } : [] { RaiseItemIndexSyntaxError(); });
        break;
    default:
        InterPrExpectDot(I);
        access.Member = formHelperReadMember(I);
        break;
    }
    return access;
}

// The first fitting row wins. Null means that the object has no such member, which the callers
// turn into an error naming it.
const TFormHelperMember* formHelperMemberOf(const TFormHelperAccess& Access) {
    const auto* member = std::find_if(
        std::begin(formHelperMembers), std::end(formHelperMembers), [&](const TFormHelperMember& Row) {
            return Row.Object == Access.Object && IsKeyword(Access.Member, Row.Keyword);
        });
    return member == std::end(formHelperMembers) ? nullptr : member;
}

TTransferInsuranceList* formHelperInsurances() {
    return ActivePatient().TransferInsuranceList();
}

TTransferInsuranceItem* formHelperInsurance(int Index) {
    TTransferInsuranceList* list = formHelperInsurances();
    // A list of two entries accepts 0 and 1; index 2 raises with 2 and the highest valid index 1.
    // For an empty list that highest index is -1.
    if (Index < 0 || Index >= list->Count())
        RaiseIndexOutOfRange(Index, list->Count() - 1);
    return list->Items(Index);
}

// Null while the interface has no connector, so callers have to allow for a missing list as well
// as an empty one.
TKorvantaParticipants* formHelperParticipants() {
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    return connector ? connector->KorvantaParticipants() : nullptr;
}

TKorvantaParticipant* formHelperParticipant(int Index) {
    TKorvantaParticipants* list = formHelperParticipants();
    // A missing list counts as empty. Every index is then out of range and the exception comes
    // before the list is dereferenced.
    const int count = list ? list->Count() : 0;
    if (Index < 0 || Index >= count)
        RaiseIndexOutOfRange(Index, count - 1);
    return list->Items(Index);
}

// The object whose property the member reads.
QObject* formHelperTarget(const TFormHelperAccess& Access) {
    // Insurance and Participant raise here for an index outside their list, so a caller that gets
    // past this call holds an existing entry.
    switch (Access.Object) {
    case TFormHelperObject::Patient:
        return &ActivePatient();
    case TFormHelperObject::Insurance:
        return formHelperInsurance(Access.Index);
    case TFormHelperObject::Participant:
        return formHelperParticipant(Access.Index);
    case TFormHelperObject::Options:
        return &Options();
    // The remaining objects have nothing but Special rows in the table, and those are handled
    // without a target.
    default:
        return nullptr;
    }
}

// Dates are held as day counts, and 0 stands for no date. It reads as empty text instead of the
// calendar day that 0 would give, and formHelperDate turns empty text back into 0.
QString formHelperPropertyText(const QObject* Target, const TFormHelperMember& Member) {
    const QVariant value = Target->property(Member.Property);
    switch (Member.Value) {
    case TFormHelperValue::Date:
        return value.toDouble() == 0 ? QString() : DateToStr(value.toDouble());
    case TFormHelperValue::DateTime:
        return value.toDouble() == 0 ? QString() : DateTimeToStr(value.toDouble());
    default:
        return value.toString();
    }
}

// The value is wrapped in the property's exact type where that is AnsiString, because the
// evaluated script text arrives as a QString. Numbers and Booleans are left to the conversion of
// QMetaProperty::write.
void formHelperSetProperty(QObject* Target, const char* Name, const QVariant& Value) {
    const QMetaObject* meta = Target->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(Name));
    if (property.metaType() == QMetaType::fromType<AnsiString>())
        property.write(Target, QVariant::fromValue(AnsiString(Value.toString())));
    else
        property.write(Target, Value);
}

// Blank text gives 0, which clears the date. With WithTime, text that cannot be read as a date and
// time gives 0 too, so a wrong text also clears the value and raises nothing.
double formHelperDate(const QString& Text, bool WithTime) {
    if (Text.trimmed().isEmpty())
        return 0;
    if (!WithTime)
        return StrToDateSafe(Text);
    double value = 0;
    return TryStrToDateTime(Text, value) ? value : 0;
}

} // namespace

TKorvantaFormHelper::TKorvantaFormHelper(QObject* parent) : TStreamableClass(parent) {}

TKorvantaFormHelper& KorvantaFormHelper() {
    return g_korvantaFormHelper.Get();
}

// Gives the trust gate its two callbacks: one answers whether a form is trusted, the other
// supplies the sender's name to show. Until this has run, the gate does not know this policy, so
// it belongs before the first form program.
void InstallKorvantaFormTrust() {
    FormTrustGate().SetPolicy(
        [](const QObject* Form) { return IsFormTrusted(Form); },
        [](const QObject* Form) {
            const QString id = Form->property("ReceivedFromID").toString();
            QString name;
            if (TSQLiteAccess* store = DBEngine().SQLiteAccess()) {
                TDBEngineBracket bracket(DBEngine());
                // The first matching row with a name wins, with IDs compared regardless of case.
                // Without a store or a match the ID itself is shown, so the sender does not turn
                // into an empty text.
                store->ReadPraxen("TKorvantaFormHelper.SenderName", [&](const TDerudiNodeRecord& Row) {
                    if (name.isEmpty() && Row.KorvantaID.compare(id, Qt::CaseInsensitive) == 0)
                        name = Row.Derudiname;
                });
            }
            return name.isEmpty() ? id : name;
        });
}

// Of the arguments just the text is used; it goes to the protocol as an error.
void TKorvantaFormHelper::OnInterRunMessage(QObject*, TProgram*, bool, const QString& Text) {
    Report(ptError, Text);
}

// Runs a form's module from the top, so that its procedures can be looked up afterwards in the
// interpreter kept in modul->InterPr. Holding Ctrl and Shift skips the run and leaves an
// interpreter from an earlier run in place.
void TKorvantaFormHelper::RunBerichteModul(TUserForm* Form, bool Silent) {
    if (!Form || (ScriptHost().KeyDown(VK_CONTROL) && ScriptHost().KeyDown(VK_SHIFT)))
        return;
    TProgram* modul = Form->Modul();
    // Released before the conditions below, so a module that is switched off, empty or not allowed
    // to run does not keep the interpreter of an earlier run.
    InterPrFree(modul->InterPr);
    // A form from a practice not marked trusted runs no program at all.
    if (!modul->Activate() || modul->Source().isEmpty() || !FormTrustGate().ProgramsMayRun(Form))
        return;
    modul->InterPr = InterPrCreate(modul->Source(), Form->Form);
    TInterPr& I = *modul->InterPr;
    // The window binds its own member hooks when it runs the module; without one there are none.
    TFormRunScope scope(Form);
    ScriptRuntime().ResetRunState();
    try {
        InterPrRun(I);
    } catch (const Exception& e) {
        // A failed module is switched off, so the Activate test above turns away later runs.
        // Silent suppresses just the message, not this step.
        modul->SetActivate(false);
        if (!Silent)
            OnInterRunMessage(nullptr, modul, false, InterPrErrorText(I, e.Message()));
    }
}

// Callback through which an open script finds the procedures of its form's module. Outside an open
// check CheckForm is null and the script gets no module.
void TKorvantaFormHelper::InterPrGetLocalModulProgram(TProgram*& Program) {
    Program = nullptr;
    if (!CheckForm)
        return;
    TProgram* modul = CheckForm->Modul();
    // The module of the form under check runs once, before its first procedure is looked up.
    if (!modul->InterPr)
        RunBerichteModul(CheckForm, false);
    Program = modul;
}

// Runs a script text followed by Append, which holds the line that calls the wanted procedure. An
// empty source counts as success; false means that an exception ended the run, which has then been
// reported under CallName.
bool TKorvantaFormHelper::RunInterpreter(QObject*, const QString& CallName, const QString& Append,
                                         const QString& Source) {
    if (Source.isEmpty())
        return true;
    // The interpreter keeps a pointer to this copy, so the copy is declared before it and outlives
    // it. It holds the source without the appended call.
    QString source = Source;
    std::unique_ptr<TInterPr> I = InterPrCreate(Source + Append, nullptr);
    I->FOnGetLocalModulProgram = [this](TProgram*& Program) { InterPrGetLocalModulProgram(Program); };
    I->EditorSource = &source;
    // Ties the run to the form under check, which is null outside an open check.
    TFormRunScope scope(CheckForm.data());
    ScriptRuntime().ResetRunState();
    bool result = true;
    try {
        InterPrRun(*I);
    } catch (const Exception& e) {
        OnInterRunMessage(nullptr, nullptr, false, InterRunEventMessage(CallName, *I, e.Message()));
        result = false;
    }
    // Reached after success and failure alike. The try stack lies in the shared ScriptRuntime, so
    // entries left by an aborted run would otherwise meet the next one.
    InterPrFree(I);
    ScriptRuntime().TryStack.clear();
    return result;
}

// Answers whether a word starts an access to this helper and packs the result for
// OnInterPrSetFormProperty. A foreign word leaves Exists false with nothing read; a known object
// with an unknown member raises, since no other meaning is left for it.
void TKorvantaFormHelper::OnInterPrIfFormPropertyExist(TInterPr* I, const QString& Value, TAppContr& AWC,
                                                       bool& Exists) {
    Exists = false;
    if (formHelperObjectOf(Value) == TFormHelperObject::None)
        return;
    const TFormHelperAccess access = formHelperReadAccess(*I, Value, true);
    const TFormHelperMember* member = formHelperMemberOf(access);
    if (!member || member->Kind == vtNone)
        RaiseUnknownProperty(access.Member);
    AWC.Name = Value;
    AWC.Prop = access.Member;
    // The setter casts this number back to the enumeration. An insurance entry 1 travels as "3"
    // here with 1 in aInteger, while Name still holds the patient word that began the access.
    AWC.Prop2 = QString::number(int(access.Object));
    AWC.aInteger = access.Index;
    AWC.PropTyp = member->Kind;
    AWC.App = this;
    Exists = true;
}

// Delivers a member's value into R. Exists stays false for words that are not this helper's; an
// unknown member of a known object raises.
void TKorvantaFormHelper::OnInterPrGetFormProperty(TInterPr* I, const QString& Value, bool& Exists,
                                                   TFuncTyp& R) {
    Exists = false;
    QString word = Value;
    const int dot = Value.indexOf(u'.');
    TFormHelperAccess access;
    // The word may arrive with its dot already inside; the object is then the part before the
    // first dot and the member the rest. Otherwise the member is still in the source and is read
    // from there.
    if (dot > 0) {
        access.Object = formHelperObjectOf(Value.left(dot));
        access.Member = Value.mid(dot + 1).toUpper();
        // The lists may carry an index, which has to be read from the source, so their dotted form
        // is left unanswered here.
        if (access.Object == TFormHelperObject::Participants ||
            IsKeyword(access.Member, TKeyword::kw_insurances))
            return;
    } else {
        if (formHelperObjectOf(Value) == TFormHelperObject::None)
            return;
        access = formHelperReadAccess(*I, Value, false);
    }
    if (access.Object == TFormHelperObject::None)
        return;
    const TFormHelperMember* member = formHelperMemberOf(access);
    if (!member)
        RaiseUnknownProperty(access.Member);
    // Set before the value is fetched: from here on the word is this helper's, and what still goes
    // wrong raises.
    Exists = true;
    if (member->Value != TFormHelperValue::Special) {
        const QObject* target = formHelperTarget(access);
        // Numbers and Booleans keep their type in the result; texts and both kinds of date go out
        // as text.
        switch (member->Value) {
        case TFormHelperValue::Int:
            InterPrSetIntResult(*I, target->property(member->Property).toInt(), R);
            return;
        case TFormHelperValue::Bool:
            InterPrSetBoolResult(*I, target->property(member->Property).toBool(), R);
            return;
        default:
            InterPrSetStrResult(*I, formHelperPropertyText(target, *member), R);
            return;
        }
    }
    switch (access.Object) {
    case TFormHelperObject::Patient:
        if (IsKeyword(access.Member, TKeyword::kw_load)) {
            InterPrSetBoolResult(*I, ActivePatient().Load(), R);
            return;
        }
        if (IsKeyword(access.Member, TKeyword::kw_save)) {
            // Although it is read like a value, this member writes data, so the right to do so is
            // checked before Save is called.
            CheckScriptAccess(*I, TScriptAccess::DataWrite, QStringLiteral("patient"));
            InterPrSetBoolResult(*I, ActivePatient().Save(), R);
            return;
        }
        break;
    case TFormHelperObject::Insurances:
        if (IsKeyword(access.Member, TKeyword::kw_count)) {
            InterPrSetIntResult(*I, formHelperInsurances()->Count(), R);
            return;
        }
        // Reading this member adds an entry and returns its zero-based index. With two insurances
        // present the count becomes 3 and the result is 2, ready to be used as "insurances(2).".
        if (IsKeyword(access.Member, TKeyword::kw_add)) {
            CheckScriptAccess(*I, TScriptAccess::DataWrite, QStringLiteral("patient.insurances"));
            formHelperInsurances()->Add();
            InterPrSetIntResult(*I, formHelperInsurances()->Count() - 1, R);
            return;
        }
        break;
    // The index is the one Special member of an insurance entry, so the member needs no further
    // test. The same holds for the type of a participant below.
    case TFormHelperObject::Insurance:
        InterPrSetIntResult(*I, formHelperInsurance(access.Index)->Index(), R);
        return;
    case TFormHelperObject::Korvanta: {
        // Checked before the arguments are evaluated, so a refused script does not get to run code
        // inside them. The first argument is the form's ID, the last the receivers' IDs.
        CheckScriptAccess(*I, TScriptAccess::Network, QStringLiteral("korvanta.sendform"));
        const QString form = InterPrStringArgFirst(*I);
        const QString receivers = InterPrStringArgLast(*I);
        InterPrSetBoolResult(*I, SendForm(AnsiString(form), AnsiString(receivers)), R);
        return;
    }
    case TFormHelperObject::Participants: {
        TKorvantaParticipants* list = formHelperParticipants();
        // Without a connector the count is 0 and the text empty, so a script can ask while
        // offline.
        if (IsKeyword(access.Member, TKeyword::kw_count))
            InterPrSetIntResult(*I, list ? list->Count() : 0, R);
        else
            InterPrSetStrResult(*I, list ? list->ToStringEx().toQString() : QString(), R);
        return;
    }
    case TFormHelperObject::Participant:
        InterPrSetStrResult(*I, formHelperParticipant(access.Index)->DisplayTyp().toQString(), R);
        return;
    case TFormHelperObject::Frame: {
        // The form is found through the window in which the interpreter runs. Without a window, or
        // with one that shows no form, the result is empty text and no error.
        QObject* window = I->ParentWindow;
        const auto* form = window ? window->property("Bericht").value<QObject*>() : nullptr;
        InterPrSetStrResult(*I, form ? form->property("KorvantaID").toString() : QString(), R);
        return;
    }
    default:
        break;
    }
    // "changed" and the list's "clear" and "delete" are known to the check only.
    RaiseUnknownProperty(access.Member);
}

// Carries out an assignment or a statement on a member that the existence check has packed into
// AWC. The member is looked up again, since AWC carries its name and not its row.
bool TKorvantaFormHelper::OnInterPrSetFormProperty(TInterPr* I, const QString&, TAppContr& AWC) {
    TFormHelperAccess access;
    access.Object = TFormHelperObject(AWC.Prop2.toInt());
    access.Member = AWC.Prop;
    access.Index = AWC.aInteger;
    const TFormHelperMember* member = formHelperMemberOf(access);
    if (!member || !member->Writable)
        throw EInterRun(35, {access.Member});
    // Used as a statement, the sending discards its result. It asks for network access and has to
    // be dealt with before the data-write check below, which does not apply to it.
    if (access.Object == TFormHelperObject::Korvanta) {
        CheckScriptAccess(*I, TScriptAccess::Network, QStringLiteral("korvanta.sendform"));
        const QString form = InterPrStringArgFirst(*I);
        const QString receivers = InterPrStringArgLast(*I);
        SendForm(AnsiString(form), AnsiString(receivers));
        return false;
    }
    // Names the object word and the member in lower case. For an insurance field the object word
    // is the patient's, because that word began the access.
    CheckScriptAccess(*I, TScriptAccess::DataWrite, AWC.Name.toLower() + u'.' + access.Member.toLower());
    // Both work as a bare statement or with an assignment. An assigned value is evaluated to move
    // the reader past it, but its result does not decide whether the action runs.
    if (IsKeyword(access.Member, TKeyword::kw_load) || IsKeyword(access.Member, TKeyword::kw_save)) {
        InterPrSkipBlanks(*I);
        if (InterPrPeekChar(*I) == u'=')
            InterPrEvalBool(*I, true);
        if (IsKeyword(access.Member, TKeyword::kw_load))
            ActivePatient().Load();
        else
            ActivePatient().Save();
        return false;
    }
    // Fetched before the right-hand side is evaluated, so an index outside the list raises before
    // the script's expression can have effects.
    QObject* target = formHelperTarget(access);
    switch (member->Value) {
    case TFormHelperValue::Int:
        formHelperSetProperty(target, member->Property, InterPrEvalInteger(*I, true));
        break;
    case TFormHelperValue::Bool:
        formHelperSetProperty(target, member->Property, InterPrEvalBool(*I, true));
        break;
    case TFormHelperValue::Text: {
        QString text;
        InterPrEvalString(*I, true, false, text);
        formHelperSetProperty(target, member->Property, text);
        break;
    }
    case TFormHelperValue::Date:
    case TFormHelperValue::DateTime: {
        QString text;
        InterPrEvalString(*I, true, false, text);
        // Empty text stores 0 and so removes the date. The flag decides whether a time of day is
        // accepted with it.
        formHelperSetProperty(target, member->Property,
                              formHelperDate(text, member->Value == TFormHelperValue::DateTime));
        break;
    }
    case TFormHelperValue::Special:
        // Two writable members get this far: the index of an insurance, which moves the entry
        // within its list, and the type of a participant, which is translated from text.
        if (access.Object == TFormHelperObject::Insurance) {
            formHelperInsurance(access.Index)->SetIndex(InterPrEvalInteger(*I, true));
        } else {
            QString text;
            InterPrEvalString(*I, true, false, text);
            formHelperParticipant(access.Index)
                ->SetParticipantType(KorvantaParticipantsUtils::StringToParticipantType(AnsiString(text)));
        }
        break;
    }
    return false;
}

// Sends a known form to a list of receivers separated by semicolons. False means that nothing was
// started: shutdown, no connection, an empty or unknown ID, or a refused transfer password.
bool TKorvantaFormHelper::SendForm(const AnsiString& FormKorvantaID, const AnsiString& ReceiverIDs) {
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    if (ApplicationManager().WantShutDown() || !KorvantaInterface().Connected() || !connector ||
        !connector->Connected() || FormKorvantaID.isEmpty())
        return false;
    // Patient forms come first, so a patient's form wins over an installed one with the same ID.
    TKorvantaForm* found = KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(FormKorvantaID);
    if (!found)
        found = KorvantaFormManager().KorvantaForms()->KorvantaFormOfKorvantaID(FormKorvantaID);
    bool canSend = false;
    // For an ID found in neither list canSend keeps its false, and the password is asked for once,
    // not per receiver.
    if (found)
        OnCanSendKorvantaForm(this, found, canSend);
    if (!canSend)
        return false;
    // The pauses handle messages: the form may go meanwhile.
    const QPointer<TKorvantaForm> form(found);
    const AnsiString senderID = Mandanten().DefaultKorvantaID();
    TDBEngineBracket bracket(DBEngine());
    // "A; B;" yields the two receivers "A" and "B": the empty part after the last semicolon is
    // dropped and blanks around an ID are trimmed.
    for (const QString& id : ReceiverIDs.toQString().split(u';', Qt::SkipEmptyParts)) {
        if (!form)
            break;
        TKorvantaFormReceiver receiver{AnsiString(id.trimmed()), {}};
        // Fetched again for each receiver, because messages handled during a pause may change the
        // participants.
        const TKorvantaParticipants* participants = connector->KorvantaParticipants();
        // Just the display name depends on the list. A receiver who is not in it is still sent the
        // form, with the name left empty.
        if (const int index = participants ? participants->IndexOfKorvantaID(receiver.KorvantaID) : -1;
            index >= 0)
            receiver.Name = participants->Items(index)->DisplayString();
        SendKorvantaFormToReceiver(form, senderID, receiver, false, SendPauseMilliseconds);
    }
    // Tells that the receivers were gone through. What became of the single sendings is not part
    // of the result.
    return true;
}

// Decides whether a patient's form may open: first its password, then the form's own OnOpenWindow
// script. No form counts as permission, and a form without a password skips that question.
void TKorvantaFormHelper::OnCanOpenKorvantaFormFromPatient(QObject* Sender, TKorvantaForm* Form,
                                                           bool& CanOpen) {
    CanOpen = true;
    if (!Form)
        return;
    if (!Form->OpenPassword().isEmpty())
        CanOpen = Form->CheckOpenPassword();
    // After a wrong password the source stays empty, so the form's script does not run at all.
    const QString source = CanOpen && Form->OnOpenWindow() ? Form->OnOpenWindow()->Source() : QString();
    // A form from a practice not marked trusted opens unchecked: its check is one of its programs,
    // which run only once its sender is trusted (an endless check would hold the client).
    if (!source.isEmpty() && FormTrustGate().ProgramsMayRun(Form)) {
        const QString variable = QStringLiteral("GlobCanOpen");
        // One left over (a run that ended by an exception, a script's own global) would make the
        // add raise; the check always starts from True and leaves nothing behind.
        const auto drop = [&variable] {
            ScriptRuntime().GlobalVariableList.Remove(InterPrUpperCase(variable));
        };
        drop();
        AddGlobalVariable(variable, vtBool, QStringLiteral("True"));
        // Has to be set before RunInterpreter, which ties the run to this form and whose module
        // callback looks up the form's procedures through it.
        CheckForm = Form;
        // Runs on exceptions too. A CheckForm left set would give later scripts the module of this
        // form.
        const auto cleanUp = qScopeGuard([this, &drop] {
            drop();
            CheckForm = nullptr;
        });
        // For a form named "Labor" the line "Labor_OnOpenWindow(GlobCanOpen)" is appended to the
        // source. The procedure answers by changing that global variable.
        const QString name = Form->Name().toQString();
        RunInterpreter(Sender, name + QStringLiteral(".OnOpenWindow"),
                       QStringLiteral("\r\n") + name + QStringLiteral("_OnOpenWindow(GlobCanOpen)"), source);
        // Has to be read before the guard drops the variable at the end of this block. The
        // decision comes from here and not from the result of RunInterpreter.
        CanOpen = GetGlobalVariableBool(variable);
    }
    // The result is not used: declining to send a read confirmation does not keep the form from
    // opening.
    if (CanOpen)
        CheckConfirmation(Form);
}

// Hands the form to the window callback, whose flag is false for opening and true for editing.
// This and the three handlers below do nothing without a callback or a form.
void TKorvantaFormHelper::OnDoOpenKorvantaFormFromPatient(QObject*, TKorvantaForm* Form,
                                                          TKorvantaFormOpenMode OpenMode) {
    if (!Form)
        return;
    // Set before the callback, so the mode is in place by the time a window is created.
    Form->OpenMode = OpenMode;
    if (OnOpenFormWindow)
        OnOpenFormWindow(Form, false);
}

void TKorvantaFormHelper::OnDoOpenInstalledKorvantaForm(QObject*, TKorvantaForm* Form) {
    if (Form && OnOpenFormWindow)
        OnOpenFormWindow(Form, false);
}

void TKorvantaFormHelper::OnDoEditKorvantaFormFromPatient(QObject*, TKorvantaForm* Form) {
    if (Form && OnOpenFormWindow)
        OnOpenFormWindow(Form, true);
}

void TKorvantaFormHelper::OnDoEditInstalledKorvantaForm(QObject*, TKorvantaForm* Form) {
    if (Form && OnOpenFormWindow)
        OnOpenFormWindow(Form, true);
}

// Asks for the password like the check for a patient's form, but does not run an open script.
void TKorvantaFormHelper::OnCanOpenInstalledKorvantaForm(QObject*, TKorvantaForm* Form, bool& CanOpen) {
    CanOpen = true;
    if (!Form)
        return;
    if (!Form->OpenPassword().isEmpty())
        CanOpen = Form->CheckOpenPassword();
    if (CanOpen)
        CheckConfirmation(Form);
}

// Asks for the transfer password, which is separate from the one for opening. SendForm goes
// through this check too.
void TKorvantaFormHelper::OnCanSendKorvantaForm(QObject*, TKorvantaForm* Form, bool& CanSend) {
    CanSend = true;
    if (Form && !Form->TransferPassword().isEmpty())
        CanSend = Form->CheckTransferPassword();
}

AnsiString TKorvantaFormHelper::OnGetInstitutionsID() const {
    return Mandanten().DefaultKorvantaID();
}

// The default tenant stands for institution and user alike, so both functions return the same ID.
AnsiString TKorvantaFormHelper::OnGetUserID() const {
    return Mandanten().DefaultKorvantaID();
}

// An ID that is not among the tenants is returned unchanged, so the caller still has something to
// display.
AnsiString TKorvantaFormHelper::OnGetInstitutionOfID(const AnsiString& ID) const {
    const int index = Mandanten().IndexOfKorvantaID(ID);
    return index >= 0 ? Mandanten().Items(index)->DisplayString() : ID;
}

AnsiString TKorvantaFormHelper::OnGetUserOfID(const AnsiString& ID) const {
    const TUser* user = Mandanten().UserOfUserKorvantaID(ID);
    return user ? AnsiString(user->DisplayString()) : ID;
}

// Offers to confirm that a received form has been read. False is returned just when the question
// is declined or nobody can ask it; a failed sending shows a message and still gives true.
bool TKorvantaFormHelper::CheckConfirmation(TKorvantaForm* Form) {
    if (!Form || Form->KorvantaFormTransfers()->Count() == 0)
        return true;
    // Just the latest transfer counts. Earlier ones are not asked about again, even if they are
    // unconfirmed.
    const int index = Form->KorvantaFormTransfers()->Count() - 1;
    TKorvantaFormTransfer& transfer = *Form->KorvantaFormTransfers()->GetItem(index);
    // A received form is its receiving tenant's (its owner); only a sending to it is confirmed here.
    if (transfer.ReceiverID() != Form->OwnerID() || !transfer.WantConfirmation() ||
        transfer.ConfirmedAt() >= 1)
        return true;
    const QString question = QStringLiteral("Der Absender erwartet eine Lesebestätigung!\r\n"
                                            "Lesebetätigung jetzt versenden?");
    // Nothing is stamped after a refusal, so the question comes back the next time the form is
    // opened.
    if (!OnAskConfirmation || !OnAskConfirmation(question))
        return false;
    AnsiString messageID;
    QByteArray text;
    // Creating the message also fills messageID, which the sending needs, so the order of the two
    // calls is fixed.
    if (KorvantaXMLManager().CreateXMLKorvantaFormConfirmation(Form, index, messageID, text) &&
        KorvantaInterface().SendKorvantaFormConfirmation(this, text, messageID)) {
        // Stamped after the sending has succeeded, and stored at once so that the question does
        // not return after a restart. The condition above takes a value from 1 up as confirmed and
        // 0 as open.
        transfer.SetConfirmedAt(ToDateTime(Clock().Now()));
        TDBEngineBracket bracket(DBEngine());
        DBEngine().UpdateUserForm(Form->DBInc(), Form, true);
    } else {
        ShellManager().ShowMessage(QStringLiteral("Lesebestätigung konnte nicht gesendet werden!"));
    }
    return true;
}

// Takes in a read confirmation that came back for a form sent earlier and stamps the matching
// transfers. Text that is empty, is not XML or holds another command is passed over silently;
// exceptions end in the protocol.
void TKorvantaFormHelper::OnImportConfirmation(QObject*, const AnsiString& ConfirmationID,
                                               const QByteArray& XMLString) {
    if (XMLString.isEmpty())
        return;
    try {
        TXMLLib xml;
        if (!xml.LoadFromString(XMLString) || !xml.Root())
            return;
        SaveMaskedXMLDebugFile(&xml, QStringLiteral("TKorvantaFormHelper.OnImportConfirmation"));
        const TXMLNode* command = xml.Root()->Nodes().GetNode(kc::command);
        if (!command)
            return;
        const TXMLNodeList& values = command->Nodes();
        if (!SameTextA(values.TryGetNodeVAttrStringEx(kc::commandtext), AnsiString(kc::sendconfirmation)))
            return;
        // The sender is not compared: the confirmation id is known only to the form's receiver.
        const AnsiString formID = values.TryGetNodeVAttrStringEx(kc::formid);
        // Taken once, so the output document and the transfers get the same time.
        const double now = ToDateTime(Clock().Now());
        TDBEngineBracket bracket(DBEngine());
        // Done whether or not a form in memory matches, as the output document has its own record
        // of the confirmation.
        DBEngine().UpdateOutputDocumentConfirmedAt(ConfirmationID.toQString(), now);
        bool stamped = false;
        const TKorvantaForms& forms = *KorvantaFormManager().PatientForms();
        for (int i = 0; i < forms.Count(); ++i) {
            TKorvantaForm* form = forms.GetItem(i);
            TKorvantaFormTransfers& transfers = *form->KorvantaFormTransfers();
            for (int t = 0; t < transfers.Count(); ++t) {
                if (transfers.GetItem(t)->ConfirmationID() != ConfirmationID)
                    continue;
                transfers.GetItem(t)->SetConfirmedAt(now);
                DBEngine().UpdateUserForm(form->DBInc(), form, true);
                stamped = true;
                // Leaves the transfers of this form alone; the search goes on with the next form,
                // so several forms can be stamped by one confirmation.
                break;
            }
        }
        // Reached when no patient form in memory has this confirmation ID. The database is then
        // updated directly by form and confirmation ID.
        if (!stamped)
            DBEngine().UpdateUserFormConfirmation(formID.toQString(), ConfirmationID.toQString());
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaFormHelper.OnImportConfirmation... ") + ExceptionMessage(e));
    }
}

// Group and theme are compared regardless of case, the name exactly. Empty text means that the
// variable is not one of this helper's.
QString TKorvantaFormHelper::ReportOnGetVariableHint(const QString& Group, const QString& Name,
                                                     const QString& Theme) const {
    if (Group.compare(u"Patient", Qt::CaseInsensitive) != 0 ||
        Theme.compare(u"Versichertendaten", Qt::CaseInsensitive) != 0)
        return {};
    if (Name == u"Versichertennummer")
        return QStringLiteral("Die Versichertennummer des aktuellen Patienten");
    if (Name == u"Kassenname")
        return QStringLiteral("Die Krankenkasse des aktuellen Patienten");
    return {};
}

QString TKorvantaFormHelper::ReportOnGetVariableText(const QString& Group, const QString& Name,
                                                     const QString& Theme) const {
    // The hint doubles as the test for a known variable. A name added there without a text of its
    // own here would get the last text below.
    if (ReportOnGetVariableHint(Group, Name, Theme).isEmpty())
        return {};
    // Both texts are constants; nothing is read from the current patient.
    return Name == u"Versichertennummer" ? QStringLiteral("123456789") : QStringLiteral("AOK Bayern");
}

// Lets the user pick an object from the medical data catalogue for a content type. False means
// that there is no type, no catalogue or a different one; true means that the catalogue was this
// helper's, even if nothing was picked.
bool TKorvantaFormHelper::OnGetContenTypeCatalogID(TContentType* ContentType) {
    if (!ContentType)
        return false;
    if (ContentType->Catalog().isEmpty()) {
        ShellManager().ShowMessage(QStringLiteral("Es wurde kein Katalog ausgewählt!"));
        return false;
    }
    if (ContentType->Catalog().toQString().compare(MedicalDataTypeCatalog().CatalogName().toQString(),
                                                   Qt::CaseInsensitive) != 0)
        return false;
    // The callback works on copies, so a cancelled choice leaves the content type as it was. Name
    // and ID are written together and stay a pair.
    QString name = ContentType->ObjectName().toQString();
    QString id = ContentType->ObjectID().toQString();
    if (OnPickDataType && OnPickDataType(name, id)) {
        ContentType->SetObjectName(AnsiString(name));
        ContentType->SetObjectID(AnsiString(id));
    }
    return true;
}

// Enters the catalogue name that OnGetContenTypeCatalogID compares with, so this choice comes
// before the choice of an object.
bool TKorvantaFormHelper::OnGetContenTypeCatalog(TContentType* ContentType) const {
    if (ContentType)
        ContentType->SetCatalog(MedicalDataTypeCatalog().CatalogName());
    return true;
}

// Has to run before edit mode is entered: the tool windows get this parent, and the small buttons
// go into this panel of the status bar.
void TKorvantaFormHelper::Initialisize(QObject* ParentWindow, QObject* StatusBar, int PanelIndex) {
    FParentWindow = ParentWindow;
    FStatusBar = StatusBar;
    FPanelIndex = PanelIndex;
}

// Makes the list that holds the active window's form the designer's current list. A window without
// a form, or a form in neither list, leaves the previous list active, and the designer is told
// that one again.
void TKorvantaFormHelper::OnFormActivate(QObject* Window) {
    const TKorvantaForm* form = Windows ? Windows->FormOfWindow(Window) : nullptr;
    if (form) {
        // Searched by ID, with patient forms first as in SendForm.
        if (KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(form->KorvantaID()))
            FActiveList = KorvantaFormManager().PatientForms();
        else if (KorvantaFormManager().KorvantaForms()->KorvantaFormOfKorvantaID(form->KorvantaID()))
            FActiveList = KorvantaFormManager().KorvantaForms();
    }
    if (Designer)
        Designer->ChangeUserFormList(FActiveList);
}

// Finds the window that shows this very object. Another copy with the same ID does not count,
// because the pointers are compared.
QObject* TKorvantaFormHelper::IsOpenUserForm(const TUserForm* Form) const {
    if (!Form || !Windows)
        return nullptr;
    try {
        for (QObject* window : Windows->UserFormWindows())
            if (Windows->FormOfWindow(window) == Form)
                return window;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaFormHelper.IsOpenUserForm... ") + ExceptionMessage(e));
    }
    return nullptr;
}

// Climbs from a program to the form it belongs to. A program whose parent is not a TUserBaseObj is
// refused at once, and null is also returned when the chain ends or 32 steps have not reached a
// form.
TUserForm* TKorvantaFormHelper::GetUserFormOverProgram(const TProgram* Program) const {
    QObject* owner = Program ? Program->parent() : nullptr;
    if (!qobject_cast<TUserBaseObj*>(owner))
        return nullptr;
    // Holder, its control item, that item's list, the list's owner, and so on.
    for (int step = 0; owner && step < 32; ++step) {
        // Tested before the climbing steps, so the walk stops at the first form it meets, which is
        // the innermost one.
        if (auto* form = qobject_cast<TUserForm*>(owner))
            return form;
        // The links differ by kind: a holder leads to its control, a collection item to its list,
        // and other objects to their QObject parent.
        if (const auto* holder = qobject_cast<const TUserBaseObj*>(owner))
            owner = holder->UserControl;
        else if (const auto* item = qobject_cast<const TStreamableCollectionItem*>(owner))
            owner = item->Collection();
        else
            owner = owner->parent();
    }
    return nullptr;
}

// Closes the windows of patients' forms and leaves those of installed forms open. Windows that
// show no form or a form without a patient are noted in the protocol and passed over.
void TKorvantaFormHelper::CloseAllUserForms() {
    if (!Windows)
        return;
    QElapsedTimer clock;
    clock.start();
    try {
        // After one closing the pass starts again with a fresh list, because the wait handles
        // messages and may destroy further windows. The loop ends when a whole pass finds nothing
        // to close.
        for (bool closed = true; closed;) {
            closed = false;
            const QList<QObject*> windows = Windows->UserFormWindows();
            // Goes from the last window to the first and stops at the first one closed, since the
            // pointers left in this copy may be stale after the wait.
            for (auto it = windows.crbegin(); it != windows.crend() && !closed; ++it) {
                TKorvantaForm* form = Windows->FormOfWindow(*it);
                if (!form) {
                    Report(ptDebug, QStringLiteral("TKorvantaFormHelper... frmMDIBericht.Bericht = nil!"));
                } else if (form->PatientInc() > 0) {
                    form->IsOpen = false;
                    Windows->CloseWindow(*it);
                    WaitWithMessages(CloseWaitMilliseconds);
                    closed = true;
                } else {
                    Report(ptDebug, QStringLiteral("TKorvantaFormHelper... KorvantaForm.PatientInc <= 0!"));
                }
            }
            // A window that refuses to close must not hold the program.
            if (closed && clock.elapsed() >= CloseLoopLimitMilliseconds) {
                Report(ptError, QStringLiteral("TKorvantaFormHelper.CloseAllUserForms... Formulare lassen "
                                               "sich nicht schließen!"));
                break;
            }
        }
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaFormHelper.CloseAllUserForms... ") + ExceptionMessage(e));
    }
}

// Last step before a form's window goes: changes to a patient's form are stored in the database. A
// changed form without a patient is not stored here.
void TKorvantaFormHelper::BeforeClosedUserForm(QObject* Window) {
    TKorvantaForm* form = Window && Windows ? Windows->FormOfWindow(Window) : nullptr;
    if (!form)
        return;
    form->IsOpen = false;
    if (form->Changed() && form->PatientInc() > 0) {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().UpdateUserForm(form->DBInc(), form, true);
    }
    Windows->RepaintFormsPanel();
    // Does nothing while a window is still in edit mode, so closing one of several leaves the
    // tools open.
    CloseAllEditModeWindows();
}

// Saves a changed form where it belongs. An unchanged form costs neither a file write nor a
// database access.
void TKorvantaFormHelper::ReportOnReportSave(QObject* Window) {
    TKorvantaForm* form = Window && Windows ? Windows->FormOfWindow(Window) : nullptr;
    if (!form || !form->Changed())
        return;
    // The list that owns the form decides. Installed forms share one file, so saving one writes
    // the whole manager; other forms go to the database one by one.
    if (form->Parent() == KorvantaFormManager().KorvantaForms()) {
        KorvantaFormManager().SaveToFile(KorvantaClientManager().GetKorvantaFormsBinFile());
        return;
    }
    TDBEngineBracket bracket(DBEngine());
    DBEngine().UpdateUserForm(form->DBInc(), form, true);
}

// Puts away the editing tools once no window is in edit mode any more. The program centre is not
// among them and stays open until CloseAllWindows.
void TKorvantaFormHelper::CloseAllEditModeWindows() {
    if (!Designer || Designer->GetMDIBerichteIsEditModeCount() != 0)
        return;
    for (const auto tool : {IKorvantaFormDesigner::PropertyInspector, IKorvantaFormDesigner::ComponentPalette,
                            IKorvantaFormDesigner::AlignmentWindow})
        if (Designer->ToolWindowExists(tool))
            Designer->CloseToolWindow(tool);
    Designer->DestroyMiniStatusbarButtons(FStatusBar, FPanelIndex);
}

// Closes the designer's tools and then the form windows, installed forms included. The result is
// true on both ways out, also when the time limit ended the loop.
bool TKorvantaFormHelper::CloseAllWindows() {
    if (Designer)
        for (const auto tool :
             {IKorvantaFormDesigner::PropertyInspector, IKorvantaFormDesigner::ComponentPalette,
              IKorvantaFormDesigner::AlignmentWindow, IKorvantaFormDesigner::ProgramCentre})
            if (Designer->ToolWindowExists(tool)) {
                Designer->CloseToolWindow(tool);
                WaitWithMessages(CloseAllWaitMilliseconds);
            }
    if (!Windows)
        return true;
    QElapsedTimer clock;
    clock.start();
    // The list is fetched again after each round, because closing and the wait both change it.
    for (QList<QObject*> windows = Windows->UserFormWindows(); !windows.isEmpty();
         windows = Windows->UserFormWindows()) {
        // Measured over the whole loop, so one window that stays open cannot keep it running
        // without end.
        if (clock.elapsed() >= CloseLoopLimitMilliseconds) {
            Report(ptError, QStringLiteral("TKorvantaFormHelper.CloseAllWindows... Formulare lassen sich "
                                           "nicht schließen!"));
            break;
        }
        Windows->CloseWindow(windows.last());
        WaitWithMessages(CloseAllWaitMilliseconds);
        // If the number of windows has not dropped, the window gets a further wait before the next
        // attempt, which may be aimed at the same one.
        if (Windows->UserFormWindows().size() >= windows.size())
            WaitWithMessages(CloseAllRetryMilliseconds);
    }
    return true;
}

// Brings the designer's tools into line with the window's edit mode. It reads the mode from the
// form and does not switch it, so it has to be called after the change.
void TKorvantaFormHelper::ChangeEditMode(QObject* Window) {
    const TUserForm* form = Window && Windows ? Windows->FormOfWindow(Window) : nullptr;
    if (!form || !Designer)
        return;
    if (form->EditMode()) {
        // Hands over the window's selection with the two catalogue callbacks, so that the designer
        // can ask for a catalogue and then for an object in it.
        Designer->SelectControl(
            Windows->SelectedObject(Window),
            [this](TContentType* Type) { return OnGetContenTypeCatalog(Type); },
            [this](TContentType* Type) { return OnGetContenTypeCatalogID(Type); });
        for (const auto tool :
             {IKorvantaFormDesigner::ComponentPalette, IKorvantaFormDesigner::AlignmentWindow})
            if (!Designer->ToolWindowExists(tool))
                Designer->ShowToolWindow(tool, FParentWindow);
        Designer->CreateMiniStatusbarButtons(FStatusBar, FPanelIndex);
    } else {
        // Acts just when this was the last window in edit mode; otherwise the tools remain for the
        // others.
        CloseAllEditModeWindows();
    }
    // Needed on both ways, since the mode has changed either way and the small buttons show it.
    Designer->SetStatusbarMiniButtonsDown();
}

} // namespace korvanta
