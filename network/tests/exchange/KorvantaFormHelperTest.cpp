// The form helper's scripts: module and open-check runs, the trust gate around them, the script
// objects, and sending a form by script.

#include "exchange/KorvantaFormHelper.h"

#include "ActivePatient.h"
#include "DBEngine.h"
#include "Defines.h"
#include "FormSenderTrust.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "PracticeServerProcess.h"
#include "ReportRecorder.h"
#include "RightsUtils.h"
#include "SQLiteAccess.h"
#include "ScriptTestSupport.h"
#include "StoreTestSupport.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "transfer/SendManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

namespace korvanta::test {

namespace {

// These two ids are the two sides the trust rule distinguishes. The first is registered as the
// default tenant in SetUp, so it owns the forms used here; the second belongs to no tenant unless
// a test adds one with it, and a form received from it needs the mark.
const AnsiString FormHelperOwn = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
const AnsiString FormHelperSender = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

// A patient store with one patient and two insurances, the active patient; the tenant
// FormHelperOwn; an own form and one received from FormHelperSender; the rights manager grants
// "FormSenderTrust" while Granted.
class KorvantaFormHelperTest : public TScriptTest {
protected:
    // The steps depend on each other: the globals are saved before they are redirected into the
    // temporary directory, the folders exist before the database is opened, and the patient is
    // written before it is loaded as the active one. The helper's state and the reports are
    // cleared last, so a test starts from nothing but its own effects.
    void SetUp() override {
        savedDatabaseFolder = DatabaseFolder;
        savedUserFormsFolder = UserFormsFolder;
        // Sets every type bit, because the tests look for debug and warning reports as well as
        // errors. TearDown puts the saved value back.
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        UserFormsFolder = DatabaseFolder + QStringLiteral("/UserForms/");
        QDir().mkpath(UserFormsFolder);
        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        Mandanten().Clear();
        TMandant& own = *Mandanten().Add();
        own.SetKorvantaID(FormHelperOwn);
        own.SetBSNR("201234500");
        own.SetDefaultMandant(true);
        // The lambda reads Granted at each call, so a test can take the right away in the middle
        // by changing the member. It captures the fixture, which is why TearDown must drop it
        // before the fixture dies.
        RightsManager().OnHasRight = [this](QObject*, const AnsiString& Right, bool) {
            return Granted && Right == AnsiString("FormSenderTrust");
        };

        TTransferPatient patient;
        patient.SetNachname("Muster");
        patient.SetVorname("Erika");
        // The order counts: AOK becomes index 0 and TK index 1, and later tests move TK to the
        // front or check that index 0 is still AOK.
        for (const char* name : {"AOK", "TK"})
            patient.TransferInsuranceList()->Add()->SetKassenName(name);
        ASSERT_TRUE(DBEngine().AddPatient(&patient));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(DBEngine().AddInsurance(&patient, patient.TransferInsuranceList()->Items(i)));
        // Ends the explicit open. From here on the tests open the store with a TDBEngineBracket
        // around each access.
        DBEngine().CloseDatabase();
        // Just the row number is handed over; Load has to fetch the rest from the store. The count
        // of 2 below shows that the insurances really came back from there and not from the local
        // object.
        ActivePatient().SetDBInc(patient.DBInc());
        ASSERT_TRUE(ActivePatient().Load());
        ASSERT_EQ(ActivePatient().TransferInsuranceList()->Count(), 2);

        InstallKorvantaFormTrust();
        own.SetInstitutionsname("Eigene Praxis");
        // Both forms have the same owner and differ in their origin: this one has no sender, the
        // other names FormHelperSender. Trust is thus asked for the pair of owning tenant and
        // sender.
        ownForm.SetName("Eigen");
        ownForm.SetOwnerID(FormHelperOwn);
        received.SetName("Fremd");
        received.SetOwnerID(FormHelperOwn);
        received.SetReceivedFromID(FormHelperSender);
        KorvantaFormHelper().CheckForm = nullptr;
        reports.Clear();
    }
    // What is reset here is process-wide and outlives the fixture, so anything left behind would
    // reach the next test. The engine is reset while the temporary directory still exists, since
    // that goes with the member dir afterwards.
    void TearDown() override {
        KorvantaFormHelper().CheckForm = nullptr;
        ActivePatient().SetDBInc(0);
        ActivePatient().TransferInsuranceList()->Clear();
        RightsManager().OnHasRight = nullptr;
        Mandanten().Clear();
        ResetDBEngine();
        ProtocolTypes = savedTypes;
        UserFormsFolder = savedUserFormsFolder;
        DatabaseFolder = savedDatabaseFolder;
    }

    // The open-check script of Form, as the helper runs it.
    bool check(TKorvantaForm& Form, const QString& Source) {
        // CheckForm tells the helper which form the run belongs to. It is set around the call
        // alone, so that a later run is not attributed to this form. The name passed along is the
        // one the error reports begin with.
        KorvantaFormHelper().CheckForm = &Form;
        const bool result = KorvantaFormHelper().RunInterpreter(
            nullptr, Form.Name().toQString() + ".OnOpenWindow", QString(), Source);
        KorvantaFormHelper().CheckForm = nullptr;
        return result;
    }
    // The script's single effect is the file, so its existence afterwards is the proof that the
    // script ran and was allowed to write.
    QString writeScript() const {
        return QStringLiteral("savetexttofile('") + file + QStringLiteral("', 'x')");
    }

    // Runs Source for Form with the helper's member hooks bound, as a form window does; the error
    // number, 0 after a clean run.
    int members(TKorvantaForm* Form, const QString& Source) {
        // The scope makes Form the running form for the trust gate and must enclose both the
        // creation and the run. The hooks are bound in between, as InterPrRun resolves words like
        // patient.familyname through them. A refusal by the gate arrives here as 103.
        TFormRunScope scope(Form);
        std::unique_ptr<TInterPr> I = InterPrCreate(Source, nullptr);
        TKorvantaFormHelper& helper = KorvantaFormHelper();
        I->FOnIfFormPropertyExist = [&](PInterPr P, const QString& V, TAppContr& A, bool& E) {
            helper.OnInterPrIfFormPropertyExist(P, V, A, E);
        };
        I->FOnGetFormProperty = [&](PInterPr P, const QString& V, bool& E, TFuncTyp& R) {
            helper.OnInterPrGetFormProperty(P, V, E, R);
        };
        // Unlike the two hooks above, this one hands a result back to the interpreter, so the
        // return must not be lost.
        I->FOnSetFormProperty = [&](PInterPr P, const QString& W, TAppContr& A) {
            return helper.OnInterPrSetFormProperty(P, W, A);
        };
        return ErrorOf([&] { InterPrRun(*I); }).Number();
    }
    // The list takes ownership, so the pointer is fetched before the move. The reference stays
    // good until GlobalVariableList.Clear(), which is why the tests call that last. Names are
    // given in capitals although the scripts write them in small letters.
    TVariable& global(const char* Name) {
        auto variable = std::make_unique<TVariable>();
        TVariable* result = variable.get();
        ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(Name), std::move(variable));
        return *result;
    }
    // Reads the row into a separate patient object. A change made to the active patient in memory
    // but never saved therefore does not show up here.
    QString storedFamilyName() {
        TTransferPatient stored;
        stored.SetDBInc(ActivePatient().DBInc());
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().FillActivePatient(&stored));
        return stored.Nachname().toQString();
    }
    // Collects error reports alone; the warnings of the trust gate and debug lines are left out,
    // so the size is the number of failed runs reported.
    QStringList runMessages() const {
        QStringList texts;
        for (const auto& report : reports.Reports())
            if (report.Type == ptError)
                texts << report.Text;
        return texts;
    }

    QTemporaryDir dir;
    // Initialised from dir, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    TReportRecorder reports;
    TKorvantaForm ownForm;
    TKorvantaForm received;
    // Answer of the rights manager for "FormSenderTrust"; false makes SetTrusted refuse.
    bool Granted = true;
    QString savedDatabaseFolder;
    QString savedUserFormsFolder;
    TProtocolTypes savedTypes = 0;
};

} // namespace

// Behind the switch that keeps a received form's programs off, the gate refuses a script of it
// that runs anyway (a call from elsewhere) every access outside the form.
TEST_F(KorvantaFormHelperTest, AReceivedFormReachesOutOnlyOnceItsSenderIsTrusted) {
    // Each entry is one way to run a script of the received form; all go through the same sequence
    // of refused, allowed and refused again.
    const std::function<bool()> runs[] = {
        [&] { return check(received, writeScript()); },
    };
    for (const auto& run : runs) {
        QFile::remove(file);
        reports.Clear();
        EXPECT_FALSE(run());
        EXPECT_FALSE(QFile::exists(file));
        // No practice row exists for the sender yet, so the warning shows the bare id in place of
        // a name. The match stops after "FileWrite " because more text follows in the warning,
        // whereas the script's own error has just the word in brackets.
        EXPECT_TRUE(reports.Contains(ptWarning, QStringLiteral("Formular \"Fremd\" von ") +
                                                    FormHelperSender.toQString() +
                                                    QStringLiteral(": Zugriff verweigert (FileWrite ")));
        EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Zugriff verweigert (FileWrite)")));

        // The mark is stored for owner and sender, not for a single form. Asserted, because
        // everything after it means nothing if the mark was not set.
        ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, FormHelperSender, true));
        EXPECT_TRUE(run());
        EXPECT_TRUE(QFile::exists(file));

        ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, FormHelperSender, false));
        // The allowed run above left the file behind; without removing it the check below would
        // find the old one.
        QFile::remove(file);
        EXPECT_FALSE(run());
        EXPECT_FALSE(QFile::exists(file));
    }

    // The sender as the store's practice rows name it.
    {
        // Once a practice row carries the sender's id, the warning gives the practice name instead
        // of the id.
        TTransferDerudi practice;
        practice.SetKorvantaID(FormHelperSender);
        practice.SetDerudiName("Praxis Dr. Jonas Keller");
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddDerudi(&practice));
    }
    reports.Clear();
    EXPECT_FALSE(check(received, writeScript()));
    EXPECT_TRUE(
        reports.Contains(ptWarning, QStringLiteral("Formular \"Fremd\" von Praxis Dr. Jonas Keller: ")));

    // Without the right the mark is refused.
    Granted = false;
    // The attempt returns false, and the run after it shows that the refused attempt did not set
    // the mark either.
    EXPECT_FALSE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, FormHelperSender, true));
    EXPECT_FALSE(check(received, writeScript()));
}

// A form from a practice not marked trusted runs none of its programs: an endless open check is
// never entered and the form opens at once, the module does not run. Once the owning tenant trusts
// the sender both run; unmarked, they stop again.
TEST_F(KorvantaFormHelperTest, AReceivedFormRunsNoProgramUntilItsSenderIsTrusted) {
    // Should a program run after all, the budget ends it instead of the test.
    const qint64 savedBudget = std::exchange(ScriptRuntime().StatementBudget, 100000);
    // The guard restores the budget even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([savedBudget] { ScriptRuntime().StatementBudget = savedBudget; });
    // The open check is a procedure called after the form, here Fremd plus _OnOpenWindow, and
    // gives its answer through the var parameter. This one never returns by itself, so entering it
    // at all would show in the statement count.
    const QString endless =
        QStringLiteral("procedure Fremd_OnOpenWindow(var CanOpen : boolean)\nwhile true\nwend\nendprocedure");
    const QString refuses =
        QStringLiteral("procedure Fremd_OnOpenWindow(var CanOpen : boolean)\nCanOpen = false\nendprocedure");
    // Activated explicitly, so that the missing mark is the one reason left for the module not to
    // run.
    received.Modul()->SetActivate(true);
    received.Modul()->SetSource(writeScript());
    // The flag starts at false, so a true result must have been set by the helper. Resetting the
    // statement count makes the figure checked later belong to the last open alone.
    const auto opens = [&](const QString& Check) {
        received.OnOpenWindow()->SetSource(Check);
        bool canOpen = false;
        ScriptRuntime().StatementCount = 0;
        KorvantaFormHelper().OnCanOpenKorvantaFormFromPatient(nullptr, &received, canOpen);
        return canOpen;
    };
    // Removes the file first, so that its existence reports on this call and not on an earlier
    // one.
    const auto moduleWrites = [&] {
        QFile::remove(file);
        KorvantaFormHelper().RunBerichteModul(&received, false);
        return QFile::exists(file);
    };

    EXPECT_TRUE(opens(endless));
    EXPECT_EQ(ScriptRuntime().StatementCount, 0) << "not one statement of the check ran";
    // If this check ran, the answer would be false. True therefore means that it was skipped, not
    // that it agreed.
    EXPECT_TRUE(opens(refuses));
    EXPECT_FALSE(moduleWrites());
    EXPECT_TRUE(received.Modul()->Activate()) << "a module that never ran did not fail";
    // The programs are stopped before they start, so the gate has nothing to refuse. In the test
    // before this one the script was started directly and the gate had to step in.
    EXPECT_FALSE(reports.Contains(ptWarning, QStringLiteral("Zugriff verweigert")));

    ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, FormHelperSender, true));
    // Now the refusing check is really executed and its false comes through. The endless one is
    // not tried again, as it would run until the budget is used up.
    EXPECT_FALSE(opens(refuses));
    EXPECT_TRUE(moduleWrites());

    ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, FormHelperSender, false));
    EXPECT_TRUE(opens(refuses));
    EXPECT_FALSE(moduleWrites());

    // Received through the network with no sender id, or with one of our own tenants: received
    // all the same, and off; a form without a sender has nobody to trust.
    for (const AnsiString& sender : {AnsiString(), FormHelperOwn}) {
        TKorvantaForm fromNetwork;
        fromNetwork.SetName("Fremd");
        fromNetwork.SetOwnerID(FormHelperOwn);
        fromNetwork.SetReceivedFromID(sender);
        // This call marks the form as received whatever the sender id says. Without it a form
        // whose sender is one of our own tenants counts as an own form, as the next test shows.
        fromNetwork.SetEmpfangen();
        fromNetwork.OnOpenWindow()->SetSource(refuses);
        bool canOpen = false;
        KorvantaFormHelper().OnCanOpenKorvantaFormFromPatient(nullptr, &fromNetwork, canOpen);
        EXPECT_TRUE(canOpen) << sender.toQString().toStdString();
    }
    // The right is granted at this point, so the refusal is due to the empty sender id.
    EXPECT_FALSE(FormSenderTrust().SetTrusted(nullptr, FormHelperOwn, AnsiString(), true));
}

// Trust belongs to the whole chain of running forms, not to the innermost one. The second half
// goes through the member hooks and separates reading patient data, which stays possible, from
// changes and sending, which do not.
TEST_F(KorvantaFormHelperTest, OwnFormsWriteAndAnUntrustedCallerTaintsTheRun) {
    TKorvantaForm fromTenant;
    fromTenant.SetName("Tenant");
    // The sender is one of our own tenants and SetEmpfangen is not called, so the form is treated
    // like an own one and needs no mark.
    fromTenant.SetReceivedFromID(FormHelperOwn);
    for (TKorvantaForm* form : {&ownForm, &fromTenant}) {
        QFile::remove(file);
        EXPECT_TRUE(check(*form, writeScript())) << form->Name().toQString().toStdString();
        EXPECT_TRUE(QFile::exists(file));
    }

    // A trusted form's script run inside an untrusted one.
    QFile::remove(file);
    {
        // The received form stays the outer running form while the own form's script is started
        // inside it. The own form could write by itself, as just shown; the caller takes that
        // away. The block ends the scope before the member checks begin.
        TFormRunScope outer(&received);
        EXPECT_FALSE(check(ownForm, writeScript()));
    }
    EXPECT_FALSE(QFile::exists(file));

    // Patient data: reads stay open, writes are refused before anything is stored.
    TVariable& name = global("NAME");
    name.Typ = vtText;
    EXPECT_EQ(members(&received, QStringLiteral("name = patient.familyname")), 0);
    EXPECT_EQ(name.Text, QStringLiteral("Muster"));
    // Each of these must end with 103. The first assigns and then saves, the second saves without
    // a change, and the others touch an insurance, an option and the sending of a form.
    const struct {
        const char* Source;
    } writes[] = {{"patient.familyname = 'Neu'\r\npatient.save"},
                  {"patient.save"},
                  {"patient.insurances(0).name = 'X'"},
                  {"options.netofficeid = 'X'"},
                  {"korvanta.sendform('A', 'B')"}};
    for (const auto& write : writes) {
        EXPECT_EQ(members(&received, QString::fromLatin1(write.Source)), 103) << write.Source;
    }
    // Checks three places, since a refusal that came too late could leave a trace in any of them:
    // the patient in memory, its first insurance and the stored row.
    EXPECT_EQ(ActivePatient().Nachname(), AnsiString("Muster"));
    EXPECT_EQ(ActivePatient().TransferInsuranceList()->Items(0)->KassenName(), AnsiString("AOK"));
    EXPECT_EQ(storedFamilyName(), QStringLiteral("Muster"));

    // The own form writes the patient back.
    EXPECT_EQ(members(&ownForm, QStringLiteral("patient.familyname = 'Neu'\r\npatient.save")), 0);
    EXPECT_EQ(storedFamilyName(), QStringLiteral("Neu"));
    ScriptRuntime().GlobalVariableList.Clear();
}

// The first half follows the insurance list through a few scripts, each building on the state the
// one before it left. The second half ties single wrong statements to their error numbers.
TEST_F(KorvantaFormHelperTest, MembersReadAndWriteThePatientAndTheirErrorsAreTheWordsOfTheList) {
    TVariable& n = global("N");
    n.Typ = vtZahl;
    TVariable& s = global("S");
    s.Typ = vtText;
    global("B").Typ = vtBool;
    // add returns the index of the new entry: with AOK at 0 and TK at 1 that is 2, and the count
    // read next is 3.
    EXPECT_EQ(members(&ownForm, QStringLiteral("n = patient.insurances.add")), 0);
    EXPECT_EQ(n.Zahl, 2);
    EXPECT_EQ(members(&ownForm, QStringLiteral("n = patient.insurances.count")), 0);
    EXPECT_EQ(n.Zahl, 3);
    // Assigning index moves the entry. TK goes from 1 to 0 and AOK behind it, so insurances(0) now
    // names TK.
    EXPECT_EQ(members(&ownForm,
                      QStringLiteral("patient.insurances(1).index = 0\r\ns = patient.insurances(0).name")),
              0);
    EXPECT_EQ(s.Text, QStringLiteral("TK"));
    // The date goes in and comes out as text in the order day, month, year, without change.
    EXPECT_EQ(members(&ownForm, QStringLiteral("patient.birthday = '03.04.1970'\r\ns = patient.birthday")),
              0);
    EXPECT_EQ(s.Text, QStringLiteral("03.04.1970"));
    // Here the member is read inside a condition. s is emptied first, because it still holds the
    // date, and so "ja" can come from this branch alone.
    EXPECT_EQ(
        members(&ownForm,
                QStringLiteral("s = ''\r\nif patient.familyname = 'Muster' then\r\n  s = 'ja'\r\nendif")),
        0);
    EXPECT_EQ(s.Text, QStringLiteral("ja"));

    // The same statement form can fail differently: assigning to a count gives 35, assigning to
    // the insurance list itself 32 and reading that list as a number 36. The list holds three
    // entries by now, 0 to 2, so index 5 lies outside it and gives 93.
    const struct {
        const char* Source;
        int Error;
    } errors[] = {
        {"b = patient.changed", 48},     {"s = patient.unbekannt", 48},
        {"patient.unbekannt = 'x'", 48}, {"patient.insurances.count = 3", 35},
        {"participants.count = 3", 35},  {"patient.insurances = 1", 32},
        {"n = patient.insurances", 36},  {"n = patient.insurances(5).dbinc", 93},
    };
    for (const auto& c : errors)
        EXPECT_EQ(members(&ownForm, QString::fromLatin1(c.Source)), c.Error) << c.Source;
    ScriptRuntime().GlobalVariableList.Clear();
}

// Error reports are what a form's author has to find the mistake with, so the prefix and the line
// number are both fixed here.
TEST_F(KorvantaFormHelperTest, ARunMessageNamesTheCallAndTheLine) {
    global("N").Typ = vtZahl;
    // The program line gives the report its "Programm Pruefung", added after the name of the run.
    // The unknown word stands on the third line, counted from the program line as 1.
    EXPECT_FALSE(check(ownForm, QStringLiteral("program Pruefung\r\nn = 1\r\nunbekanntesWort")));
    ASSERT_EQ(runMessages().size(), 1);
    EXPECT_TRUE(runMessages().at(0).startsWith(QStringLiteral("Eigen.OnOpenWindow Programm Pruefung: ")))
        << runMessages().at(0).toStdString();
    EXPECT_TRUE(runMessages().at(0).contains(QStringLiteral("Zeile: 3,")))
        << runMessages().at(0).toStdString();

    // An error in the appended call names the call's line.
    reports.Clear();
    KorvantaFormHelper().CheckForm = &ownForm;
    EXPECT_FALSE(KorvantaFormHelper().RunInterpreter(
        nullptr, "Eigen.OnOpenWindow", QStringLiteral("\r\nwhile n < 3"), QStringLiteral("n = 1")));
    ASSERT_EQ(runMessages().size(), 1);
    EXPECT_TRUE(runMessages().at(0).startsWith(QStringLiteral("Eigen.OnOpenWindow ")));
    EXPECT_TRUE(runMessages().at(0).contains(QStringLiteral("Zeile: 2,")));
    // With neither source nor call there is nothing to run, and that counts as success.
    EXPECT_TRUE(KorvantaFormHelper().RunInterpreter(nullptr, "x", {}, {}));
    ScriptRuntime().GlobalVariableList.Clear();
}

// The module's Activate flag is both a condition and a result: it decides whether the module runs,
// and a failing run clears it.
TEST_F(KorvantaFormHelperTest, TheModuleRunsUnlessHeldOffAndSwitchesOffWhenItFails) {
    TProgram* modul = ownForm.Modul();
    modul->SetSource(QStringLiteral("program Modul\r\nsavetexttofile('") + file + QStringLiteral("', 'x')"));
    // Only Ctrl and Shift held together keep the module from running; either key alone does not.
    const struct {
        QSet<int> Keys;
        bool Runs;
    } keys[] = {{{VK_CONTROL, VK_SHIFT}, false}, {{VK_CONTROL}, true}, {{VK_SHIFT}, true}, {{}, true}};
    for (const auto& c : keys) {
        QFile::remove(file);
        host->HeldKeys = c.Keys;
        KorvantaFormHelper().RunBerichteModul(&ownForm, false);
        EXPECT_EQ(QFile::exists(file), c.Runs) << c.Keys.size();
    }
    // The keys live in the script host, so they are released before the following parts, which
    // would otherwise be held off too.
    host->HeldKeys.clear();

    // Not activated: not run, still off.
    QFile::remove(file);
    modul->SetActivate(false);
    KorvantaFormHelper().RunBerichteModul(&ownForm, false);
    EXPECT_FALSE(QFile::exists(file));
    // Not running is no failure and no success: the flag stays as it was set.
    EXPECT_FALSE(modul->Activate());

    // A failing module is switched off; reported unless silent.
    for (const bool silent : {false, true}) {
        // Needed in each pass, because the failing run of the pass before has switched the module
        // off.
        modul->SetActivate(true);
        modul->SetSource(QStringLiteral("program Modul\r\nunbekanntesWort"));
        reports.Clear();
        KorvantaFormHelper().RunBerichteModul(&ownForm, silent);
        EXPECT_FALSE(modul->Activate());
        // Silent suppresses the report but not the switching off. The report begins with the
        // program's name and not with the form's, unlike that of an open check.
        EXPECT_EQ(runMessages().size(), silent ? 0 : 1);
        if (!silent) {
            EXPECT_TRUE(runMessages().at(0).startsWith(QStringLiteral("Programm Modul: ")));
        }
    }
}

// The interpreter asks for the checked form's module to find its procedures. The module's main
// part has to run once for that, but asking again must not repeat its side effects.
TEST_F(KorvantaFormHelperTest, TheCheckedFormsModuleRunsOnceForItsProcedures) {
    TProgram* program = nullptr;
    KorvantaFormHelper().InterPrGetLocalModulProgram(program);
    // Without a CheckForm there is no module to offer, and the pointer stays null.
    EXPECT_EQ(program, nullptr);

    TVariable& n = global("N");
    n.Typ = vtZahl;
    // The first statement counts the runs of the main part, the procedure below it is what a
    // caller would look for. N reads 1 after two requests; a second run would make it 2.
    ownForm.Modul()->SetSource(
        QStringLiteral("n = n + 1\r\nprocedure Pruefe(var ok : boolean)\r\n  ok = true\r\nendprocedure"));
    KorvantaFormHelper().CheckForm = &ownForm;
    KorvantaFormHelper().InterPrGetLocalModulProgram(program);
    EXPECT_EQ(program, ownForm.Modul());
    KorvantaFormHelper().InterPrGetLocalModulProgram(program);
    EXPECT_EQ(n.Zahl, 1);
    EXPECT_TRUE(runMessages().isEmpty()) << runMessages().join(u'|').toStdString();
    ScriptRuntime().GlobalVariableList.Clear();
}

} // namespace korvanta::test

namespace korvanta::test {

// Password and script can each turn the opening down. The table goes through them one at a time,
// so a wrong answer points to one of the two.
TEST_F(KorvantaFormHelperTest, TheOpenCheckAsksThePasswordAndLetsTheScriptRefuse) {
    int prompts = 0;
    bool typed = true;
    // The prompt is process-wide. The replacement refers to locals of this test, so the saved one
    // has to be back before the test returns.
    const TUserFormPasswordPrompt savedPrompt = UserFormPasswordPrompt();
    UserFormPasswordPrompt() = [&](const QString&, const QString&) {
        ++prompts;
        return typed;
    };
    // typed is the answer the prompt gives; canOpen and prompts are what is expected. A form
    // without an open password must not ask at all, hence 0 prompts in the script cases.
    const struct {
        const char* name;
        QString password;
        bool typed;
        QString script;
        bool canOpen;
        int prompts;
    } cases[] = {
        {"plain", {}, true, {}, true, 0},
        {"password typed", "geheim12", true, {}, true, 1},
        {"password refused", "geheim12", false, {}, false, 1},
        {"script refuses",
         {},
         true,
         "procedure Eigen_OnOpenWindow(var CanOpen : boolean)\nCanOpen = false\nendprocedure",
         false,
         0},
        {"script allows",
         {},
         true,
         "procedure Eigen_OnOpenWindow(var CanOpen : boolean)\nCanOpen = true\nendprocedure",
         true,
         0},
    };
    for (const auto& c : cases) {
        prompts = 0;
        typed = c.typed;
        // A variable of that name left over from elsewhere neither raises nor decides the check.
        if (!c.script.isEmpty())
            AddGlobalVariable(QStringLiteral("GlobCanOpen"), vtBool, QStringLiteral("False"));
        ownForm.SetOpenPassword(c.password);
        ownForm.OnOpenWindow()->SetSource(c.script);
        // Starts with the opposite of the expected answer, so a helper that leaves the flag
        // untouched fails in either direction.
        bool canOpen = !c.canOpen;
        KorvantaFormHelper().OnCanOpenKorvantaFormFromPatient(nullptr, &ownForm, canOpen);
        EXPECT_EQ(canOpen, c.canOpen) << c.name;
        EXPECT_EQ(prompts, c.prompts) << c.name;
        // The check passes its answer through a global variable of this name. It has to be gone
        // afterwards, including the one planted above, or it could disturb the next check.
        EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("GLOBCANOPEN")), nullptr) << c.name;
    }
    UserFormPasswordPrompt() = savedPrompt;

    // A received form whose sender is not trusted opens unchecked, and its check writes nothing.
    received.OnOpenWindow()->SetSource(writeScript());
    bool canOpen = false;
    KorvantaFormHelper().OnCanOpenKorvantaFormFromPatient(nullptr, &received, canOpen);
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(QFile::exists(file));
    // The script would have been refused with an error had it been started; no error under its
    // name means that it was left out altogether.
    EXPECT_FALSE(reports.Contains(ptError, QStringLiteral("Fremd.OnOpenWindow")));

    // Opening records the mode on the form itself, where it can be read later.
    KorvantaFormHelper().OnDoOpenKorvantaFormFromPatient(nullptr, &received,
                                                         TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT);
    EXPECT_EQ(received.OpenMode, TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT);
}

// Ids are resolved through the tenant list alone, so a second tenant with one user is enough to
// look up both a practice and a person.
TEST_F(KorvantaFormHelperTest, LookUpsAndSendingWithoutPassword) {
    TMandant& second = *Mandanten().Add();
    second.SetKorvantaID(FormHelperSender);
    second.SetInstitutionsname("Praxis Keller");
    TUser& doctor = *second.Users()->Add();
    doctor.SetKorvantaID("AA11AA11AA11AA11AA11AA11AA11AA11");
    doctor.SetGivenName("Jonas");
    doctor.SetFamilyName("Keller");
    TKorvantaFormHelper& helper = KorvantaFormHelper();
    EXPECT_EQ(helper.OnGetInstitutionsID(), FormHelperOwn);
    // The own tenant has no users here, and the user id is then the same as that of the
    // institution.
    EXPECT_EQ(helper.OnGetUserID(), FormHelperOwn);
    EXPECT_EQ(helper.OnGetInstitutionOfID(FormHelperSender), AnsiString("Praxis Keller"));
    // An id nobody knows comes back unchanged instead of empty, so the caller still has something
    // to show. The same holds for users below.
    EXPECT_EQ(helper.OnGetInstitutionOfID("UNBEKANNT"), AnsiString("UNBEKANNT"));
    EXPECT_EQ(helper.OnGetUserOfID("AA11AA11AA11AA11AA11AA11AA11AA11"), AnsiString("Jonas Keller"));
    EXPECT_EQ(helper.OnGetUserOfID("UNBEKANNT"), AnsiString("UNBEKANNT"));

    const TUserFormPasswordPrompt savedPrompt = UserFormPasswordPrompt();
    int prompts = 0;
    // Counts the call and refuses it; the comma expression returns its second part, false.
    UserFormPasswordPrompt() = [&](const QString&, const QString&) { return ++prompts, false; };
    bool canSend = false;
    helper.OnCanSendKorvantaForm(nullptr, &ownForm, canSend);
    EXPECT_TRUE(canSend);
    EXPECT_EQ(prompts, 0);
    ownForm.SetTransferPassword("senden12");
    // canSend still holds true from the call before, so the false must come from the refused
    // prompt.
    helper.OnCanSendKorvantaForm(nullptr, &ownForm, canSend);
    EXPECT_FALSE(canSend);
    EXPECT_EQ(prompts, 1);
    UserFormPasswordPrompt() = savedPrompt;
}

// The confirmation id decides which transfer is stamped. Loaded forms are searched first and are
// matched by that id alone; the form id in the message matters when none of them holds it.
TEST_F(KorvantaFormHelperTest, AConfirmationStampsTheLoadedFormsHoldingItOrElseTheStoredOnes) {
    const auto message = [](const char* Command, const AnsiString& FormID) {
        return QByteArray("<korvanta><command><commandtext V=\"") + Command + "\" /><formid V=\"" +
               FormID.bytes() + "\" /></command></korvanta>";
    };
    const auto transfer = [](TKorvantaForm& Form, const char* ConfirmationID) {
        Form.KorvantaFormTransfers()->Add()->SetConfirmationID(ConfirmationID);
    };
    // Reads the forms anew from the store and returns the time of the last transfer, so the form
    // needs at least one. A form that is not found gives -1, which fails the later comparison with
    // 1 instead of passing as unconfirmed.
    const auto stored = [&](const AnsiString& KorvantaID) {
        TKorvantaForms forms;
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().ReadUserForms(ActivePatient().DBInc(), &forms));
        const TKorvantaForm* form = forms.KorvantaFormOfKorvantaID(KorvantaID);
        return form ? form->KorvantaFormTransfers()
                          ->GetItem(form->KorvantaFormTransfers()->Count() - 1)
                          ->ConfirmedAt()
                    : -1.0;
    };
    TKorvantaForms& loaded = *KorvantaFormManager().PatientForms();
    // Each form gets the transfers OTHER at index 0 and CX at index 1. Just the second may be
    // stamped, and in both forms, since both hold the id.
    TKorvantaForm* forms[] = {loaded.Add(), loaded.Add()};
    for (TKorvantaForm* form : forms) {
        transfer(*form, "OTHER");
        transfer(*form, "CX");
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(ActivePatient().DBInc(), form));
    }
    // The sent document of that confirmation id.
    {
        TTransferDocument document;
        document.SetDocumentKorvantaID("DOC-CX");
        document.SetConfirmationID("CX");
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddOutputDocument(&document));
    }
    // Asks the database file directly, past the engine's objects. The column is "1" once a time
    // has been stamped and "0" before.
    const auto documentConfirmed = [] {
        return QueryColumn(
            DBEngine().SQLiteAccess()->DatabaseFileName(),
            QStringLiteral("Select ConfirmedAt >= 1 from OutputDocuments where ConfirmationID = 'CX'"));
    };
    // Another command changes nothing.
    KorvantaFormHelper().OnImportConfirmation(nullptr, "CX", message("senddocument", forms[0]->FormID()));
    EXPECT_EQ(documentConfirmed(), QStringList{QStringLiteral("0")});
    EXPECT_EQ(forms[0]->KorvantaFormTransfers()->GetItem(1)->ConfirmedAt(), 0);

    // The command is written with capitals here and in small letters further down; both must be
    // recognised. The form id fits no form, which does not matter while loaded forms hold CX.
    KorvantaFormHelper().OnImportConfirmation(nullptr, "CX", message("SendConfirmation", "ANY"));
    for (TKorvantaForm* form : forms) {
        EXPECT_EQ(form->KorvantaFormTransfers()->GetItem(0)->ConfirmedAt(), 0);
        EXPECT_GE(form->KorvantaFormTransfers()->GetItem(1)->ConfirmedAt(), 1);
        EXPECT_GE(stored(form->KorvantaID()), 1);
    }
    EXPECT_EQ(documentConfirmed(), QStringList{QStringLiteral("1")});

    // Held by no loaded form: the stored forms of the message's template.
    TKorvantaForm* gone = loaded.Add();
    transfer(*gone, "CY");
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(ActivePatient().DBInc(), gone));
    }
    // The ids are copied now because Clear() empties the list that holds the form; gone must not
    // be used after it.
    const AnsiString goneID = gone->KorvantaID();
    const AnsiString goneFormID = gone->FormID();
    loaded.Clear();
    // CY is in no loaded form any more, so the helper has to find the stored forms through the
    // form id of the message and stamp the transfer there.
    KorvantaFormHelper().OnImportConfirmation(nullptr, "CY", message("sendconfirmation", goneFormID));
    EXPECT_GE(stored(goneID), 1);
}

namespace {

// Windows that record what the helper does with them; a window in Stubborn never closes.
class FakeFormWindows : public IKorvantaFormWindows {
public:
    // Builds a new list at each call, so a caller can walk through it while windows are being
    // closed. The pointers do not own anything.
    QList<QObject*> UserFormWindows() const override {
        QList<QObject*> list;
        for (const auto& w : windows)
            list << w.get();
        return list;
    }
    // Returns null for an unknown window and also for one opened without a form.
    TKorvantaForm* FormOfWindow(QObject* Window) const override { return forms.value(Window); }
    QObject* SelectedObject(QObject*) const override { return &selected; }
    // The attempt is noted before the stubborn check, so closed also lists attempts that had no
    // effect. Erasing destroys the window object, and pointers to it are invalid from then on.
    void CloseWindow(QObject* Window) override {
        closed << forms.value(Window);
        if (stubborn.contains(Window))
            return;
        std::erase_if(windows, [&](const auto& w) { return w.get() == Window; });
    }
    void RepaintFormsPanel() override { ++repaints; }
    // The fake keeps ownership; the returned pointer is good until the window is closed.
    QObject* open(TKorvantaForm* Form) {
        windows.push_back(std::make_unique<QObject>());
        forms.insert(windows.back().get(), Form);
        return windows.back().get();
    }
    std::vector<std::unique_ptr<QObject>> windows;
    QHash<QObject*, TKorvantaForm*> forms;
    QSet<QObject*> stubborn;
    QList<TKorvantaForm*> closed;
    int repaints = 0;
    // Mutable, because the const SelectedObject has to return a non-const pointer to it.
    mutable QObject selected;
};

// Keeps what the helper last asked of the designer. editing is the one value going the other way:
// the test sets it, and the helper reads it as the number of windows in design mode.
class FakeFormDesigner : public IKorvantaFormDesigner {
public:
    int GetMDIBerichteIsEditModeCount() const override { return editing; }
    bool ToolWindowExists(TToolWindow Window) const override { return open.contains(Window); }
    void CloseToolWindow(TToolWindow Window) override { open.remove(Window); }
    void ShowToolWindow(TToolWindow Window, QObject*) override { open.insert(Window); }
    // Keeps both catalogue functions so that a test can call them as the inspector would, and
    // counts the inspector as opened.
    void SelectControl(QObject* Selected, const std::function<bool(TContentType*)>& Catalog,
                       const std::function<bool(TContentType*)>& CatalogID) override {
        selected = Selected;
        catalog = Catalog;
        catalogID = CatalogID;
        open.insert(PropertyInspector);
    }
    // Holds the panel index while the buttons exist and 0 after they are destroyed.
    void CreateMiniStatusbarButtons(QObject*, int PanelIndex) override { buttons = PanelIndex; }
    void DestroyMiniStatusbarButtons(QObject*, int) override { buttons = 0; }
    void SetStatusbarMiniButtonsDown() override { ++buttonsDown; }
    void ChangeUserFormList(TKorvantaForms* List) override { list = List; }
    int editing = 0;
    QSet<TToolWindow> open;
    QObject* selected = nullptr;
    std::function<bool(TContentType*)> catalog, catalogID;
    int buttons = 0;
    int buttonsDown = 0;
    TKorvantaForms* list = nullptr;
};

class KorvantaFormHelperHousekeepingTest : public KorvantaFormHelperTest {
protected:
    void SetUp() override {
        KorvantaFormHelperTest::SetUp();
        TKorvantaFormHelper& helper = KorvantaFormHelper();
        helper.Windows = &windows;
        helper.Designer = &designer;
        // The 3 is the panel index that must arrive at the designer when the buttons are created.
        helper.Initialisize(nullptr, nullptr, 3);
        // No waiting between attempts. The limit below keeps the case of a window that never
        // closes down to about 300 milliseconds a loop.
        helper.CloseWaitMilliseconds = helper.CloseAllWaitMilliseconds = helper.CloseAllRetryMilliseconds = 0;
        helper.CloseLoopLimitMilliseconds = 300;
    }
    // The fakes are members of this fixture, so the helper must forget them before they are
    // destroyed. The waiting times are given back as fixed values, not as saved ones.
    void TearDown() override {
        TKorvantaFormHelper& helper = KorvantaFormHelper();
        helper.Windows = nullptr;
        helper.Designer = nullptr;
        helper.CloseWaitMilliseconds = 200;
        helper.CloseAllWaitMilliseconds = 500;
        helper.CloseAllRetryMilliseconds = 1000;
        helper.CloseLoopLimitMilliseconds = 10000;
        KorvantaFormManager().PatientForms()->Clear();
        KorvantaFormHelperTest::TearDown();
    }
    FakeFormWindows windows;
    FakeFormDesigner designer;
};

} // namespace

TEST_F(KorvantaFormHelperHousekeepingTest, PatientFormsCloseAndAStubbornWindowEndsTheLoop) {
    TKorvantaForm& patientForm = *KorvantaFormManager().PatientForms()->Add();
    patientForm.SetPatientInc(ActivePatient().DBInc());
    patientForm.IsOpen = true;
    // Three windows, of which just the last may be closed: the own form belongs to no patient and
    // the second has no form. Both are passed over with a debug report each and stay open.
    windows.open(&ownForm);
    windows.open(nullptr);
    windows.open(&patientForm);
    KorvantaFormHelper().CloseAllUserForms();
    EXPECT_EQ(windows.closed, QList<TKorvantaForm*>{&patientForm});
    EXPECT_FALSE(patientForm.IsOpen);
    EXPECT_EQ(windows.windows.size(), 2u);
    EXPECT_TRUE(reports.Contains(ptDebug, QStringLiteral("frmMDIBericht.Bericht = nil!")));
    EXPECT_TRUE(reports.Contains(ptDebug, QStringLiteral("KorvantaForm.PatientInc <= 0!")));
    EXPECT_EQ(KorvantaFormHelper().IsOpenUserForm(&ownForm), windows.windows.front().get());
    EXPECT_EQ(KorvantaFormHelper().IsOpenUserForm(&patientForm), nullptr);

    // A control's program leads to its form; the form's own program does not.
    TUserControl& edit = *ownForm.UserControls()->Add();
    // The type is set before the control's object is asked for. Its program is a child of that
    // object, and from there the helper has to find the way back to the form.
    edit.SetObjType(otEdit);
    const TProgram* program = edit.O()->findChild<TProgram*>();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(KorvantaFormHelper().GetUserFormOverProgram(program), &ownForm);
    EXPECT_EQ(KorvantaFormHelper().GetUserFormOverProgram(ownForm.OnOpenWindow()), nullptr);

    // A window that never closes: the loop ends with a report.
    windows.stubborn.insert(windows.open(&patientForm));
    KorvantaFormHelper().CloseAllUserForms();
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TKorvantaFormHelper.CloseAllUserForms...")));
    reports.Clear();
    // Returns true although the window is still there; the report is the sign that it gave up.
    EXPECT_TRUE(KorvantaFormHelper().CloseAllWindows());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TKorvantaFormHelper.CloseAllWindows...")));
    // With the refusal lifted, CloseAllWindows takes all windows, including those without a
    // patient or a form that CloseAllUserForms left alone.
    windows.stubborn.clear();
    EXPECT_TRUE(KorvantaFormHelper().CloseAllWindows());
    EXPECT_TRUE(windows.windows.empty());
}

TEST_F(KorvantaFormHelperHousekeepingTest, AClosingChangedPatientFormIsStoredAndToolWindowsFollowDesignMode) {
    TKorvantaForm& patientForm = *KorvantaFormManager().PatientForms()->Add();
    patientForm.SetPatientInc(ActivePatient().DBInc());
    {
        // Stored once beforehand, so that saving on closing has an existing row to change; the
        // count of 1 checked later shows that no second one was added.
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(ActivePatient().DBInc(), &patientForm));
    }
    QObject* window = windows.open(&patientForm);
    // Activating a window makes the list its form belongs to the current one, for the helper and
    // the designer alike.
    KorvantaFormHelper().OnFormActivate(window);
    EXPECT_EQ(KorvantaFormHelper().OnGetUserForms(), KorvantaFormManager().PatientForms());
    EXPECT_EQ(designer.list, KorvantaFormManager().PatientForms());

    // Design mode: the inspector on the selected object, its catalogue events bound to the helper.
    patientForm.SetEditMode(true);
    // Set before the call, because the helper asks the designer how many windows are in design
    // mode to decide whether the tools are shown.
    designer.editing = 1;
    KorvantaFormHelper().ChangeEditMode(window);
    EXPECT_EQ(designer.selected, &windows.selected);
    EXPECT_EQ(designer.open.size(), 3);
    EXPECT_EQ(designer.buttons, 3);
    TContentType type;
    ASSERT_TRUE(designer.catalog);
    // The first function accepts the choice and enters the catalogue name in the type; the second
    // turns down a type that names a different catalogue.
    EXPECT_TRUE(designer.catalog(&type));
    EXPECT_EQ(type.Catalog(), MedicalDataTypeCatalog().CatalogName());
    ASSERT_TRUE(designer.catalogID);
    type.SetCatalog("Anderer Katalog");
    EXPECT_FALSE(designer.catalogID(&type));

    // A changed form is stored on closing; the tools stay while a window is in design mode.
    patientForm.SetName("Geändert");
    patientForm.SetChanged(true);
    patientForm.IsOpen = true;
    // Called while the window still exists: the helper finds the form through it, stores the
    // change, clears IsOpen and has the panel repainted.
    KorvantaFormHelper().BeforeClosedUserForm(window);
    EXPECT_FALSE(patientForm.IsOpen);
    EXPECT_EQ(windows.repaints, 1);
    {
        TKorvantaForms stored;
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(ActivePatient().DBInc(), &stored));
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.GetItem(0)->Name(), AnsiString("Geändert"));
    }
    // editing is still 1, so the closing of one window must not take the tools away.
    EXPECT_EQ(designer.open.size(), 3);

    // Saving from the window: the patient's form in the store, an installed one in its list file.
    patientForm.SetName("Gespeichert");
    patientForm.SetChanged(true);
    KorvantaFormHelper().ReportOnReportSave(window);
    {
        TKorvantaForms stored;
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(ActivePatient().DBInc(), &stored));
        EXPECT_EQ(stored.GetItem(0)->Name(), AnsiString("Gespeichert"));
    }
    // An installed form belongs to no patient, so saving writes the list file instead of the
    // store. The file is removed first to make its existence conclusive.
    TKorvantaForm& installed = *KorvantaFormManager().KorvantaForms()->Add();
    installed.SetChanged(true);
    const QString listFile = KorvantaClientManager().GetKorvantaFormsBinFile();
    QFile::remove(listFile);
    KorvantaFormHelper().ReportOnReportSave(windows.open(&installed));
    EXPECT_TRUE(QFile::exists(listFile));
    // TearDown of the fixture empties the patient's forms but not this list.
    KorvantaFormManager().KorvantaForms()->Clear();

    // Once no window is in design mode, the same call closes all three tool windows and removes
    // the buttons. buttonsDown ends at 2, with two changes of mode in this test.
    designer.editing = 0;
    patientForm.SetEditMode(false);
    KorvantaFormHelper().ChangeEditMode(window);
    EXPECT_TRUE(designer.open.empty());
    EXPECT_EQ(designer.buttons, 0);
    EXPECT_EQ(designer.buttonsDown, 2);
}

namespace {

// The same id as FormHelperSender: the practice whose forms are received elsewhere is a receiver
// here.
const AnsiString FormHelperKeller = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
const AnsiString FormHelperLabor = "B7E2C5A81F3D4906A2C4E6F8091B3D5F";

// Beside the stand-in practice server, whose directory holds this practice, Jonas Keller's and the
// laboratory; a patient form "Sono" stored with the active patient.
class KorvantaFormHelperSendTest : public KorvantaFormHelperTest {
protected:
    // Port and folders are set before the connection is activated, since it works with them. The
    // export folder lies in the temporary directory, where exported() counts.
    void SetUp() override {
        KorvantaFormHelperTest::SetUp();
        savedOptions.Assign(&Options());
        Options().SetKorvantaExportFolder(AnsiString(dir.filePath(QStringLiteral("Export"))));
        Options().SetDocumentsFolder(AnsiString(dir.filePath(QStringLiteral("Dokumente"))));
        Options().SetWantDeleteKorvantaSendFolders(true);
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().DoActivate(true);
        // The connection is built in the background, so the connector may still be null. Waiting
        // for Updated makes sure that the directory of participants has arrived, which the tests
        // need for the receivers.
        ASSERT_TRUE(WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0;
        }));
        KorvantaFormHelper().SendPauseMilliseconds = 0;
        sono = KorvantaFormManager().PatientForms()->Add();
        sono->SetName("Sono");
        sono->SetOwnerID(FormHelperOwn);
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(ActivePatient().DBInc(), sono));
    }
    // The interface is reset before the server it talks to is stopped, and the options are
    // restored before the base class removes the rest.
    void TearDown() override {
        KorvantaFormManager().PatientForms()->Clear();
        ResetKorvantaInterface();
        server.reset();
        Options().Assign(&savedOptions);
        KorvantaFormHelper().SendPauseMilliseconds = 1000;
        KorvantaFormHelperTest::TearDown();
    }
    // Several receivers are given in one text, separated by semicolons. The result goes to the
    // global B, which the test must have created.
    QString sendScript(const AnsiString& FormID, const AnsiString& Receivers) const {
        return QStringLiteral("b = korvanta.sendform('") + FormID.toQString() + QStringLiteral("', '") +
               Receivers.toQString() + QStringLiteral("')");
    }
    // Searches the subfolders too, so it makes no difference where below the export folder the
    // files are put.
    int exported() const {
        int count = 0;
        QDirIterator it(dir.filePath(QStringLiteral("Export")), {QStringLiteral("*.Bin")}, QDir::Files,
                        QDirIterator::Subdirectories);
        for (; it.hasNext(); it.next())
            ++count;
        return count;
    }

    TOptions savedOptions;
    std::unique_ptr<PracticeServerProcess> server;
    // Owned by the patient's form list and invalid once TearDown clears it.
    TKorvantaForm* sono = nullptr;
};

} // namespace

TEST_F(KorvantaFormHelperSendTest, ATrustedScriptSendsTheFormToEachReceiver) {
    TVariable& b = global("B");
    b.Typ = vtBool;
    const AnsiString receivers = FormHelperKeller + ";" + FormHelperLabor;

    // An untrusted form's script sends nothing.
    EXPECT_EQ(members(&received, sendScript(sono->KorvantaID(), receivers)), 103);
    EXPECT_EQ(sono->KorvantaFormTransfers()->Count(), 0);
    EXPECT_EQ(exported(), 0);

    EXPECT_EQ(members(&ownForm, sendScript(sono->KorvantaID(), receivers)), 0);
    EXPECT_TRUE(b.Bool);
    const TKorvantaFormTransfers* transfers = sono->KorvantaFormTransfers();
    // One entry for each receiver, in the order of the text. Each has a confirmation id of its
    // own, so that a later confirmation can be assigned to one receiver.
    ASSERT_EQ(transfers->Count(), 2);
    EXPECT_EQ(transfers->GetItem(0)->ReceiverID(), FormHelperKeller);
    EXPECT_EQ(transfers->GetItem(1)->ReceiverID(), FormHelperLabor);
    EXPECT_NE(transfers->GetItem(0)->ConfirmationID(), transfers->GetItem(1)->ConfirmationID());
    EXPECT_EQ(transfers->GetItem(0)->SenderID(), FormHelperOwn);
    ASSERT_EQ(exported(), 2);
    // Each pass starts one look into the folders and waits for one more answer: the awaited total
    // is 4 in the first and 5 in the second.
    for (int sent = 1; sent <= 2; ++sent) {
        SendManager().CheckFolders();
        ASSERT_TRUE(server->WaitForAnswers(3 + sent)) << sent;
    }
    EXPECT_EQ(server->AnsweredCommands().count("senddocument"), 2);

    // An empty or unknown id sends nothing.
    for (const AnsiString& id : {AnsiString(), AnsiString("UNBEKANNT")}) {
        // Not a script error: the run ends with 0 and the failure shows in B alone.
        EXPECT_EQ(members(&ownForm, sendScript(id, receivers)), 0);
        EXPECT_FALSE(b.Bool);
    }
    EXPECT_EQ(transfers->Count(), 2);

    // The directory as scripts see it.
    TVariable& n = global("N");
    n.Typ = vtZahl;
    const int participants = KorvantaInterface().KorvantaConnector()->KorvantaParticipants()->Count();
    EXPECT_EQ(members(&ownForm, QStringLiteral("n = participants.count")), 0);
    EXPECT_EQ(int(n.Zahl), participants);
    // Writing to the directory follows the same rule as patient data: the own form may, the
    // received one gets 103.
    EXPECT_EQ(members(&ownForm, QStringLiteral("participants(0).blocked = true")), 0);
    EXPECT_TRUE(KorvantaInterface().KorvantaConnector()->KorvantaParticipants()->Items(0)->Blocked());
    EXPECT_EQ(members(&received, QStringLiteral("participants(0).blocked = false")), 103);

    // Offline: nothing.
    KorvantaInterface().DoActivate(false);
    // The connection ends in the background, so the script must wait for that or it might still
    // send.
    ASSERT_TRUE(WaitUntil([] { return !KorvantaInterface().Connected(); }));
    EXPECT_EQ(members(&ownForm, sendScript(sono->KorvantaID(), receivers)), 0);
    EXPECT_FALSE(b.Bool);
    EXPECT_EQ(transfers->Count(), 2);
    ScriptRuntime().GlobalVariableList.Clear();
}

// The question hangs on the transfer entry, and opening must succeed whatever the answer. asked
// runs through the whole test, so each expected value includes the earlier questions.
TEST_F(KorvantaFormHelperSendTest, AWantedReadConfirmationIsAskedOnOpeningAndSentOnYes) {
    int asked = 0;
    bool yes = false;
    KorvantaFormHelper().OnAskConfirmation = [&](const QString& Text) {
        EXPECT_EQ(
            Text,
            QStringLiteral("Der Absender erwartet eine Lesebestätigung!\r\nLesebetätigung jetzt versenden?"));
        ++asked;
        return yes;
    };
    QStringList shown;
    ShellManager().OnShowMessage = [&](const QString& Text) { shown << Text; };
    // An entry as it looks on the receiving side: the other practice is the sender, our own tenant
    // the receiver, and no confirmation time is set.
    TKorvantaFormTransfer& entry = *sono->KorvantaFormTransfers()->Add();
    entry.SetSenderID(FormHelperKeller);
    entry.SetReceiverID(FormHelperOwn);
    entry.SetWantConfirmation(true);
    entry.SetConfirmationID("C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0");
    // The result is expected to be true in every state, for neither a refusal nor a failed sending
    // may keep the form closed.
    const auto open = [&] {
        bool canOpen = false;
        KorvantaFormHelper().OnCanOpenKorvantaFormFromPatient(nullptr, sono, canOpen);
        EXPECT_TRUE(canOpen);
    };

    // No: nothing sent, asked again next time.
    open();
    open();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(entry.ConfirmedAt(), 0);

    // Yes without the server: the failure, still unconfirmed.
    yes = true;
    KorvantaInterface().DoActivate(false);
    ASSERT_TRUE(WaitUntil([] { return !KorvantaInterface().Connected(); }));
    open();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Lesebestätigung konnte nicht gesendet werden!")});
    // The entry stays open after a failure, which is what makes the next opening ask again.
    EXPECT_EQ(entry.ConfirmedAt(), 0);

    // Yes with the server: sent, stamped and stored.
    KorvantaInterface().DoActivate(true);
    ASSERT_TRUE(WaitUntil([] {
        TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
        return c && c->Connected();
    }));
    open();
    // Two refusals, one failed attempt and this one make four.
    EXPECT_EQ(asked, 4);
    EXPECT_GE(entry.ConfirmedAt(), 1);
    // The server gets the confirmation later than the entry is stamped, so its answer has to be
    // waited for.
    EXPECT_TRUE(WaitUntil([&] { return server->AnsweredCommands().contains("sendconfirmation"); }));
    {
        // Read anew from the store, because a stamp in memory alone would bring the question back
        // after the next loading.
        TKorvantaForms forms;
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(ActivePatient().DBInc(), &forms));
        const TKorvantaForm* stored = forms.KorvantaFormOfKorvantaID(sono->KorvantaID());
        ASSERT_NE(stored, nullptr);
        EXPECT_GE(stored->KorvantaFormTransfers()->GetItem(0)->ConfirmedAt(), 1);
    }

    // Confirmed, or meant for another practice: no question.
    open();
    TKorvantaFormTransfer& other = *sono->KorvantaFormTransfers()->Add();
    // The laboratory is not one of our tenants, so the confirmation is not ours to give, although
    // the entry wants one.
    other.SetReceiverID(FormHelperLabor);
    other.SetWantConfirmation(true);
    open();
    EXPECT_EQ(asked, 4);
    // Both handlers refer to locals of this test and must be gone before it returns.
    KorvantaFormHelper().OnAskConfirmation = nullptr;
    ShellManager().OnShowMessage = nullptr;
}

} // namespace korvanta::test
