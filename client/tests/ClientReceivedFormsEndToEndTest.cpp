// Forms received from another practice, with the whole client in this process started as its
// program starts it (ClientEndToEndMain.cpp) and the forms taken in by its own document import from
// the stand-in practice server. A practice of two tenants: a form belongs to the tenant it is
// addressed to, and runs only when that tenant trusts its sender. Text a user takes into a grid
// cell computes values and never reaches outside, and in a form whose programs are off it is taken
// as it stands.
#include "KorvantaClientMainFrm.h"
#include "ClientRoad.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "FormSenderTrust.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "controls/TvEx.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"
#include "exchange/UserFormsControlPanel.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "inputs/EditEx.h"
#include "interpreter/Program.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "os/ShellManager.h"
#include "stream/PropManager.h"
#include "tree/VTEdit.h"
#include "window/MDIBerichtFrm.h"

#include "PracticeServerProcess.h"
#include "TVJobs.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace korvanta {

namespace {

const QString BergerID = QStringLiteral("6F1C2A90B3D84E5FA1C7D2E39B4F5A01");
const QString BrandtID = QStringLiteral("3A5C7E9B1D2F4A6C8E0B2D4F6A8C0E21");
const QString KellerID = QStringLiteral("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
const QString ProgramRan = QStringLiteral("Programm lief");

QString root() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

// The directory: the two tenants of this practice on the server, and Jonas Keller's practice.
QByteArray participantsXml() {
    const auto participant = [](const QString& ID, const char* Name, const char* BSNR, bool Local) {
        return QStringLiteral("<participant><korvantaid V=\"%1\" /><created V=\"2023-05-02T09:30:00\" />"
                              "<name V=\"%2\" /><bsnr V=\"%3\" /><type V=\"1\" /><local V=\"%4\" />"
                              "<active V=\"1\" /><blocked V=\"0\" /></participant>")
            .arg(ID, QString::fromUtf8(Name), QLatin1String(BSNR), Local ? QStringLiteral("1") : QStringLiteral("0"));
    };
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><korvanta><participantlist count=\"3\">") +
            participant(BergerID, "Praxis Dr. Anna Berger", "201234500", true) +
            participant(BrandtID, "Praxis Dr. Lena Brandt", "201234600", true) +
            participant(KellerID, "Praxis Dr. Jonas Keller", "209876500", false) +
            QStringLiteral("</participantlist></korvanta>"))
        .toUtf8();
}

// A document of Jonas Keller's practice carrying a form, addressed to Receiver (none when empty),
// for a patient of that surname, as the server keeps it.
QByteArray formDocument(const QString& DocumentID, const QString& Receiver, const QString& Nachname,
                        const QByteArray& Form) {
    const auto v = [](const char* Tag, const QString& Value) {
        return QStringLiteral("<%1 V=\"%2\" />").arg(QLatin1String(Tag), Value.toHtmlEscaped());
    };
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document>") + v("documentid", DocumentID) +
        v("state", "receive") + QStringLiteral("<header>") + v("senderid", KellerID) +
        v("receiverid", Receiver) + QStringLiteral("<patient>") + v("givenname", "Erika") +
        v("familyname", Nachname) + v("birthday", "1964-08-12") +
        QStringLiteral("</patient></header><body>") + v("displaytext", "Formular Befund") +
        QStringLiteral("<attachmentlist count=\"1\"><attachment>") + v("filename", "Befund.mfm") +
        v("extension", "mfm") + v("datetime", "2024-03-01T09:30:00") + v("size", QString::number(Form.size())) +
        v("content", QString::fromLatin1(Form.toBase64())) +
        QStringLiteral("</attachment></attachmentlist></body></document>");
    return xml.toUtf8();
}

TUserBaseObj* addControl(TUserForm* Form, ObjTypes::TObjType Kind, const char* Name, QRect Bounds) {
    TUserControl* node = Form->UserControls()->Add();
    node->SetObjType(Kind);
    TUserBaseObj* holder = node->O();
    holder->SetName(AnsiString(Name));
    holder->SetLeft(Bounds.left());
    holder->SetTop(Bounds.top());
    holder->SetWidth(Bounds.width());
    holder->SetHeight(Bounds.height());
    return holder;
}

// A findings form: an edit its program writes into once the window opened, and an editable grid of
// a text and a number column whose first text cell holds Stored.
void buildFindingsForm(TKorvantaForm& Form, const char* Name, const QString& Stored) {
    Form.SetName(AnsiString(Name));
    Form.SetCaption(QString::fromLatin1(Name));
    Form.SetLeft(60);
    Form.SetTop(60);
    Form.SetWidth(640);
    Form.SetHeight(360);
    TUserBaseObj* edit = addControl(&Form, otEdit, "Edit1", {16, 16, 300, 24});
    PropManager().SetProperty(edit, QStringLiteral("Text"), AnsiString("gespeichert"));
    auto* grid = static_cast<TUserTVObj*>(addControl(&Form, otTV, "Tv1", {16, 56, 600, 240}));
    grid->SetEditable(true);
    for (const auto& [name, type] : {std::pair{"Befund", uftString}, std::pair{"Wert", uftInteger}}) {
        TUserColumnField* field = grid->UserColumnFields()->Add();
        field->SetName(QString::fromLatin1(name));
        field->SetUserColumnFieldType(type);
        field->SetColumnWidht(280);
        field->SetColumnPosition(grid->UserColumnFields()->Count() - 1);
    }
    for (int r = 0; r < 4; ++r) {
        TUserCells* cells = grid->UserRows()->Add()->UserCells();
        for (int c = 0; c < 2; ++c) {
            TUserCell* cell = cells->Add();
            grid->CopyUserCellPropertiesFromUserColumnFields(cell);
            cell->SetItem(r == 0 && c == 0 ? Stored : QString());
        }
    }
    Form.OnAfterOpenWindow()->SetSource(QStringLiteral("procedure %1_OnAfterOpenWindow\r\n  Edit1.Text = '%2'\r\n"
                                                       "endprocedure")
                                            .arg(QLatin1String(Name), ProgramRan));
}

// The text whose evaluation would start touch on Marker, behind a harmless finding.
QString payload(const QString& Marker) {
    return QStringLiteral("'Befund unauffällig' + copy(inttostr(shellexecute('open','/usr/bin/touch','") + Marker +
           QStringLiteral("','')),1,0)");
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TfrmMDIBericht* windowOf(const TUserForm* Form) {
    for (TfrmMDIBericht* window : UserFormWindows())
        if (window->Bericht() == Form)
            return window;
    return nullptr;
}

TUserBaseObj* holderOf(const TUserForm* Form, const char* Name) {
    TUserControl* node = Form ? Form->UserControls()->FullIndexOfName(QLatin1String(Name)) : nullptr;
    return node ? node->O() : nullptr;
}

QString editText(const TUserForm* Form) {
    TUserBaseObj* holder = holderOf(Form, "Edit1");
    const auto* edit = holder ? qobject_cast<userforms::TEditEx*>(holder->GetControl()) : nullptr;
    return edit ? edit->Text() : QStringLiteral("<kein Feld>");
}

QString storedCell(const TUserForm* Form, int Row, int Column) {
    const auto* grid = static_cast<TUserTVObj*>(holderOf(Form, "Tv1"));
    return grid->UserRows()->GetItem(Row)->UserCells()->GetItem(Column)->Item();
}

// Every message box answered as it shows and its text kept: a question with Yes while Yes is set,
// else No; any other box with its default button.
class TBoxAnswers {
public:
    QStringList Texts;
    bool Yes = false;

    TBoxAnswers() {
        m_Timer.setInterval(10);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            Texts << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            if (yes && no)
                (Yes ? yes : no)->click();
            else if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->close();
        });
        m_Timer.start();
    }

private:
    QTimer m_Timer;
};

class ClientReceivedForms : public ::testing::Test {
protected:
    QString program = root() + QStringLiteral("/bin");
    QString registry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Korvanta/Client/Registry");
    QStringList programEntries;
    std::optional<QByteArray> savedLocalOptions;
    std::unique_ptr<test::PracticeServerProcess> server;
    TfrmKorvantaClientMain* window = nullptr;
    QTemporaryDir markers;
    QStringList shown;

    void SetUp() override {
        ASSERT_FALSE(root().isEmpty()) << "runs only from the program folder its main lays out";
        // A program folder as laid out: what runs before left behind (a store, settings, exchange
        // folders) goes, the store closed first (an open store would live on in a removed file).
        ResetDBEngine();
        const QStringList laidOut{QStringLiteral("KorvantaClient"), QStringLiteral("System"),
                                  QStringLiteral("Images"), QStringLiteral("client_e2e_tests")};
        for (const QString& entry : QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!laidOut.contains(entry) && !QDir(program + u'/' + entry).removeRecursively())
                QFile::remove(program + u'/' + entry);
        programEntries = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Two tenants: the default, Anna Berger's practice, and Lena Brandt's, listed first (the
        // client asks the server for the first tenant's documents).
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        TMandanten mandanten;
        const auto tenant = [&](const QString& ID, const char* BSNR, const char* Name, bool Default) {
            TMandant* m = mandanten.Add();
            m->SetKorvantaID(AnsiString(ID));
            m->SetBSNR(AnsiString(BSNR));
            m->SetInstitutionsname(AnsiString(QString::fromUtf8(Name)));
            m->SetDefaultMandant(Default);
        };
        tenant(BrandtID, "201234600", "Praxis Dr. Lena Brandt", false);
        tenant(BergerID, "201234500", "Praxis Dr. Anna Berger", true);
        ASSERT_TRUE(mandanten.SaveToFile(program + QStringLiteral("/Database/Mandanten.Bin")));
        ASSERT_TRUE(QDir().mkpath(registry));
        if (QFile file(registry + QStringLiteral("/LocalOptions.Bin")); file.open(QIODevice::ReadOnly))
            savedLocalOptions = file.readAll();
        TLocalOptions local;
        local.SetUseUserForms(true);
        local.SetImportKorvantaBefunde(true);
        ASSERT_TRUE(local.SaveToFile(registry + QStringLiteral("/LocalOptions.Bin")));

        // Keller's form twice: to Lena Brandt, and to nobody in particular.
        const QString data = root() + QStringLiteral("/ReceivedFormsServer");
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/documents")));
        test::WriteFileBytes(data + QStringLiteral("/participants.xml"), participantsXml());
        // New ids each run: the client asks for a document only once a day.
        const auto document = [&](const char* File, const QString& Receiver, const char* Nachname,
                                  const char* FormName, const QString& Stored) {
            TKorvantaForm form;
            buildFindingsForm(form, FormName, Stored);
            TKorvantaFormTransfer* sending = form.KorvantaFormTransfers()->Add();
            sending->SetSenderID(AnsiString(KellerID));
            sending->SetReceiverID(AnsiString(Receiver));
            test::WriteFileBytes(data + QStringLiteral("/documents/") + QLatin1String(File),
                                 formDocument(QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex().toUpper()),
                                              Receiver, QLatin1String(Nachname),
                                              KorvantaFormSendingData(&form)));
        };
        document("a.xml", BrandtID, "Brandtpatientin", "BefundBrandt",
                 payload(marker("brandt-gespeichert")));
        document("b.xml", QString(), "Bergerpatientin", "BefundBerger",
                 payload(marker("berger-gespeichert")));
        server = std::make_unique<test::PracticeServerProcess>(QStringList{QStringLiteral("--data"), data});
        KORVANTA_REQUIRE_STANDIN(*server);
    }
    void TearDown() override {
        server.reset();
        // What this run made goes: the next test starts on a program folder without it.
        ResetDBEngine();
        QDir(program + QStringLiteral("/Database")).removeRecursively();
        for (const QString& entry : QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!programEntries.contains(entry) && !QDir(program + u'/' + entry).removeRecursively())
                QFile::remove(program + u'/' + entry);
        QDir(root() + QStringLiteral("/ReceivedFormsServer")).removeRecursively();
        if (savedLocalOptions)
            test::WriteFileBytes(registry + QStringLiteral("/LocalOptions.Bin"), *savedLocalOptions);
        else
            QFile::remove(registry + QStringLiteral("/LocalOptions.Bin"));
    }

    QString marker(const char* Name) const { return markers.filePath(QLatin1String(Name)); }

    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        const int result = test::RunClientRoad(window, Road, [this] {
            for (TfrmMDIBericht* open : UserFormWindows())
                open->Close();
            settle();
        });
        ShellManager().OnShowMessage = nullptr;
        return result;
    }

    // Connected to the stand-in, and its documents taken in by the document timer's runs.
    void receiveDocuments(int Count) {
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().SetActive(true);
        KorvantaInterface().DoActivate(true);
        ASSERT_TRUE(test::WaitUntil(
            [] {
                TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
                return KorvantaInterface().Connected() && c && c->KorvantaParticipants()->Updated != 0;
            },
            15000))
            << server->FailureText().toStdString();
        for (int tick = 0; tick < 2 * Count && changedStates() < Count; ++tick) {
            const int before = int(server->AnsweredCommands().size());
            window->TimerImportKorvantaDocumentsTimer(window->TimerImportKorvantaDocuments);
            window->TimerImportKorvantaDocuments->SetEnabled(false);
            server->WaitForAnswers(before + 1);
            test::WaitUntil([] {
                TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
                return c && c->RequestItems().Count() == 0;
            });
        }
        ASSERT_TRUE(test::WaitUntil([&] { return changedStates() == Count; }))
            << server->AnsweredCommands().join(' ').toStdString();
    }
    int changedStates() { return int(server->AnsweredCommands().count("changedocumentstate")); }

    void selectPatient(const QString& Nachname) {
        window->FillTvPatienten(false);
        TVirtualStringTree* tv = window->TvPatienten;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node)) {
            for (int column = 0; column < 4; ++column) {
                if (!tv->Text(node, column).contains(Nachname))
                    continue;
                tv->ClearSelection();
                tv->SetFocusedNode(node);
                tv->SetSelected(node, true);
                window->TimerChangePatientTimer(window->TimerChangePatient);
                return;
            }
        }
        FAIL() << "no patient " << Nachname.toStdString();
    }
    // The patient's form of that name, focused in the panel as a click on its row focuses it.
    static TKorvantaForm* focusPatientForm(const char* Name) {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        TKorvantaForm* form = KorvantaFormManager().PatientForms()->KorvantaFormOfName(AnsiString(Name));
        if (form) {
            panel.DoSelectForm(panel.TvUserForms, form->KorvantaID());
            panel.LastSelectedTv = panel.TvUserForms;
        }
        return form;
    }
    // "Formular öffnen" on the patient's form of that name: its window once its programs had their
    // chance (the one after opening has run, or the window said they are off).
    TfrmMDIBericht* openPatientForm(const char* Nachname, const char* Name, TBoxAnswers& Boxes) {
        selectPatient(QString::fromLatin1(Nachname));
        TKorvantaForm* form = focusPatientForm(Name);
        if (!form)
            return nullptr;
        const qsizetype said = Boxes.Texts.size();
        UserFormsControlPanel().actOpenForm->Execute();
        TfrmMDIBericht* opened = windowOf(form);
        if (!opened)
            return nullptr;
        test::WaitUntil([&] { return editText(form) == ProgramRan || Boxes.Texts.size() > said; }, 3000);
        return opened;
    }
    // "Absender vertrauen" in the panel's menu of the patient's form of that name, confirmed.
    void trustSenderOf(const char* Nachname, const char* Name, TBoxAnswers& Boxes) {
        selectPatient(QString::fromLatin1(Nachname));
        ASSERT_TRUE(focusPatientForm(Name));
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
        ASSERT_TRUE(panel.actTrustSender->Enabled());
        Boxes.Yes = true;
        panel.actTrustSender->Execute();
        Boxes.Yes = false;
    }
    static void closeWindow(TfrmMDIBericht* Window) {
        if (Window)
            Window->Close();
        settle();
    }
};

// F2 on the cell, the editor's text replaced by Typed when given, Enter: as a user edits a cell.
void editCell(TfrmMDIBericht& Window, int Row, int Column, const std::optional<QString>& Typed) {
    TUserBaseObj* holder = holderOf(Window.Bericht(), "Tv1");
    ASSERT_TRUE(holder) << "no grid in " << Window.Bericht()->Name().toQString().toStdString() << " with "
                        << Window.Bericht()->UserControls()->Count() << " controls";
    auto* tv = qobject_cast<TTvEx*>(holder->GetControl());
    ASSERT_TRUE(tv);
    Window.activateWindow();
    tv->setFocus();
    tv->ClearSelection();
    PVirtualNode node = NodeOfIndex(tv, Row);
    tv->SetFocusedNode(node);
    tv->SetSelected(node, true);
    tv->SetFocusedColumn(Column);
    QTest::keyClick(tv, Qt::Key_F2);
    TVTEdit* editor = tv->Editor();
    ASSERT_TRUE(editor) << "F2 opened no editor";
    if (Typed) {
        editor->selectAll();
        // A key each, with its character (umlauts included), as the keyboard sends them.
        for (const QChar c : *Typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &press);
        }
        ASSERT_EQ(editor->text().toStdString(), Typed->toStdString());
    }
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_FALSE(tv->Editor());
}

// Two tenants: Keller's form addressed to Lena Brandt belongs to her practice, the one addressed to
// nobody to the default tenant; each runs only once its own tenant trusts Keller, and the other's
// mark does nothing for it. The confirmation says whose word the sender's identity is.
TEST_F(ClientReceivedForms, AFormRunsOnlyWhenTheTenantItIsAddressedToTrustsItsSender) {
    const int exitCode = runClient([&] {
        TBoxAnswers boxes;
        ASSERT_NO_FATAL_FAILURE(receiveDocuments(2));
        for (const auto& [nachname, owner] :
             {std::pair{"Brandtpatientin", BrandtID}, std::pair{"Bergerpatientin", BergerID}}) {
            selectPatient(QString::fromLatin1(nachname));
            ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 1) << nachname;
            const TKorvantaForm* form = KorvantaFormManager().PatientForms()->GetItem(0);
            EXPECT_EQ(form->OwnerID().toQString().toStdString(), owner.toStdString()) << nachname;
            EXPECT_EQ(form->ReceivedFromID().toQString().toStdString(), KellerID.toStdString());
        }

        struct Step {
            const char* name;
            // The patient and form on which "Absender vertrauen" runs before the step; none.
            const char* trustedBy;
            const char* trustedOn;
            bool brandtRuns;
            bool bergerRuns;
        };
        const Step steps[] = {
            {"nobody trusts Keller", nullptr, nullptr, false, false},
            {"Anna Berger's practice trusts Keller", "Bergerpatientin", "BefundBerger", false, true},
            {"and Lena Brandt's", "Brandtpatientin", "BefundBrandt", true, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.trustedBy) {
                const qsizetype said = boxes.Texts.size();
                trustSenderOf(step.trustedBy, step.trustedOn, boxes);
                ASSERT_GT(boxes.Texts.size(), said) << "no confirmation";
                const QString asked = boxes.Texts.last();
                EXPECT_TRUE(asked.contains(QStringLiteral("Praxis Dr. Jonas Keller"))) << asked.toStdString();
                EXPECT_TRUE(asked.contains(QStringLiteral("die der Praxis-Server meldet"))) << asked.toStdString();
            }
            for (const auto& [nachname, name, runs] : {std::tuple{"Brandtpatientin", "BefundBrandt", step.brandtRuns},
                                                       std::tuple{"Bergerpatientin", "BefundBerger", step.bergerRuns}}) {
                TfrmMDIBericht* opened = openPatientForm(nachname, name, boxes);
                ASSERT_TRUE(opened) << name;
                EXPECT_EQ(editText(opened->Bericht()) == ProgramRan, runs) << name;
                closeWindow(opened);
            }
        }
        EXPECT_EQ(FormSenderTrust().Marks(), (QStringList{BergerID + u';' + KellerID, BrandtID + u';' + KellerID}));
    });
    EXPECT_EQ(exitCode, 0);
}

// The cell of a received form whose sender nobody trusts, of one whose sender is trusted, and of the
// practice's own form: a stored or typed text that would start a program starts nothing and writes
// nothing; in the untrusted form every text stands as typed, in the others a plain expression still
// gives its value.
TEST_F(ClientReceivedForms, TextTakenIntoACellComputesAndNeverReachesOutside) {
    struct Case {
        const char* name;
        int row;
        int column;
        // Nothing: the stored text taken again (F2, Enter).
        std::optional<QString> typed;
        QString untrusted;
        QString trusted;
        QString own;
    };
    const QString expression = QStringLiteral("'Befund ' + 'ohne Auffälligkeiten'");
    const QString value = QStringLiteral("Befund ohne Auffälligkeiten");
    const QString typedPayload = payload(marker("getippt"));
    // The stored payload of each form names a marker of its own; what the cell keeps is that text.
    const QString stored = QStringLiteral("<gespeichert>");
    const Case cases[] = {
        {"stored payload", 0, 0, std::nullopt, stored, stored, stored},
        {"typed payload", 1, 0, typedPayload, typedPayload, typedPayload, typedPayload},
        {"text expression", 2, 0, expression, expression, value, value},
        {"arithmetic", 3, 1, QStringLiteral("6*7"), QStringLiteral("0"), QStringLiteral("42"), QStringLiteral("42")},
    };
    struct FormUnderTest {
        const char* name;
        const char* nachname;
        const char* form;
        QString storedPayload;
        QString Case::*expected;
    };
    const FormUnderTest forms[] = {
        {"received, sender not trusted", "Brandtpatientin", "BefundBrandt", payload(marker("brandt-gespeichert")),
         &Case::untrusted},
        {"received, sender trusted", "Bergerpatientin", "BefundBerger", payload(marker("berger-gespeichert")),
         &Case::trusted},
        {"the practice's own", "Bergerpatientin", "Eigenbefund", payload(marker("eigen-gespeichert")), &Case::own},
    };
    const int exitCode = runClient([&] {
        TBoxAnswers boxes;
        ASSERT_NO_FATAL_FAILURE(receiveDocuments(2));
        ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, AnsiString(BergerID), AnsiString(KellerID), true));
        // The practice's own form, taken over to the patient from the installed forms.
        TKorvantaForm* own = KorvantaFormManager().KorvantaForms()->Add();
        buildFindingsForm(*own, "Eigenbefund", forms[2].storedPayload);
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        selectPatient(QStringLiteral("Bergerpatientin"));
        panel.DoSelectForm(panel.TvKorvantaForms, own->KorvantaID());
        panel.LastSelectedTv = panel.TvKorvantaForms;
        panel.actTakeToPatient->Execute();

        for (const FormUnderTest& f : forms) {
            SCOPED_TRACE(f.name);
            TfrmMDIBericht* opened = openPatientForm(f.nachname, f.form, boxes);
            ASSERT_TRUE(opened);
            EXPECT_EQ(editText(opened->Bericht()) == ProgramRan, f.expected != &Case::untrusted);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                ASSERT_NO_FATAL_FAILURE(editCell(*opened, c.row, c.column, c.typed));
                QString expected = c.*(f.expected);
                if (expected == stored)
                    expected = f.storedPayload;
                EXPECT_EQ(storedCell(opened->Bericht(), c.row, c.column).toStdString(), expected.toStdString());
            }
            closeWindow(opened);
        }
        // A program started detached would have had its time.
        QTest::qWait(500);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(QDir(markers.path()).entryList(QDir::Files), QStringList()) << "a typed or stored text started a program";
}

} // namespace

} // namespace korvanta
