// The record entry dialog: the presets of a new entry, the tenant and doctor drop-downs, the
// category and text, and take with the import state of the received document the entry names.
#include "EditKarteItemFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "ShippedLibraryWords.h"
#include "TransferDocument.h"
#include "ValidationManager.h"
#include "WhenModal.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "widgets/PageControl.h"
#include "forms/FormScaling.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Checks the record entry dialog from its presets to the stored row. Each test sets the dialog's
// inputs, lets runModal show it, and works in the steps on the fields and on tmpTransferKarteItem,
// the working copy that follows the input until take writes it. Results are then read back with
// storedEntry, or with query, which opens the database file on its own connection. The steps have
// to end the dialog by taking, cancelling or setting a result, since ShowModal waits for one. This
// constant is the ID under which the received document is stored and which a test later types.
const AnsiString EditKarteItemDocumentID = "5C0D1E2F3A4B4C5D9E8F7A6B5C4D3E2F";

class EditKarteItemTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // The previous folder is kept for TearDown, as the variable is global and other tests read
        // it too.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    void TearDown() override {
        // Cleared because the handler writes to a member of this fixture.
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // A tenant with doctors given as "LANR:family name".
    static void addTenant(const char* Name, const char* Number, QStringList Doctors) {
        TMandant* tenant = Mandanten().Add();
        tenant->SetInstitutionsname(AnsiString(Name));
        tenant->SetBSNR(AnsiString(Number));
        for (const QString& doctor : Doctors) {
            TUser* user = tenant->Users()->Add();
            // The part before the first colon is the number and the rest is the name: "201:Berg"
            // gives LANR "201" and family name "Berg".
            user->SetLANR(AnsiString(doctor.section(u':', 0, 0)));
            user->SetFamilyName(AnsiString(doctor.section(u':', 1)));
        }
    }
    TModalResult runModal(TfrmEditKarteItem& Dialog, const std::function<void()>& Steps) {
        // A fixed number without a patient row behind it; the tests check that it arrives in the
        // entry.
        Dialog.PatientenInc = 42;
        // This value comes back in the import state of the received document, as in "4711|1".
        Dialog.AISID = QStringLiteral("4711");
        WhenModal<TfrmEditKarteItem>([&](TfrmEditKarteItem&) {
            QApplication::setActiveWindow(&Dialog);
            Steps();
        });
        return Dialog.ShowModal();
    }
    static QStringList ids(TTvComboEdit* Combo) {
        QStringList result;
        for (const QString& item : Combo->Items())
            result << item.section(u'|', 1, 1);
        return result;
    }
    // The first column of every row of the query, as text.
    static QStringList query(const QString& Sql) {
        QStringList result;
        sqlite3* db = nullptr;
        const QByteArray file = DBEngine().SQLiteAccess()->DatabaseFileName().toUtf8();
        // A separate read-only connection sees what has been written to the file, independent of
        // the engine under test.
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file.constData();
            // SQLite can hand out a handle even when opening fails, so it is closed on this path
            // too.
            sqlite3_close(db);
            return result;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, Sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            // The text of a row is valid only until the next step, so it is copied into a QString
            // at once. A NULL column becomes an empty string.
            while (sqlite3_step(statement) == SQLITE_ROW)
                result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db);
        }
        // The statement has to be finalized before the connection can be closed. After a failed
        // prepare it is null, which sqlite3_finalize accepts.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }
    std::unique_ptr<TTransferKarteItem> storedEntry(int DBInc) {
        auto entry = std::make_unique<TTransferKarteItem>();
        // A failed read is reported but the entry is still returned, so callers get an object they
        // can use without a null check.
        EXPECT_TRUE(DBEngine().ReadKarteItem(DBInc, entry.get()));
        return entry;
    }
    void addReceivedDocument() {
        TTransferDocument document;
        document.SetDocumentKorvantaID(EditKarteItemDocumentID);
        document.SetDokumentenBezeichnung(AnsiString("Laborbefund"));
        // The assertion leaves this helper only, and the calling test goes on with its failure
        // recorded.
        ASSERT_TRUE(DBEngine().AddInputDocument(&document));
    }

    ScopedFormatSettings german{TFormatSettings::German()};
    QStringList messages;
    QString savedRegistry;
};

TEST_F(EditKarteItemTest, ANewEntryWithoutBSNRTakesTheDefaultTenantAndItsFirstDoctor) {
    // An empty number falls back on the default tenant, a given number wins over the default, and
    // without tenants both numbers stay empty.
    struct Case {
        const char* name;
        bool tenants;
        const char* bsnr;
        const char* expectedBSNR;
        const char* expectedLANR;
    } cases[] = {
        {"default tenant", true, "", "222", "201"},
        {"the window's tenant", true, "111", "111", "101"},
        {"no tenants", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tenant list is global, so the tenants of the previous case have to go first.
        Mandanten().Clear();
        if (c.tenants) {
            addTenant("Praxis Eins", "111", {QStringLiteral("101:Adler")});
            addTenant("Praxis Zwei", "222", {QStringLiteral("201:Berg"), QStringLiteral("202:Cordes")});
            // The second tenant is the default, so "222" cannot come from simply taking the first.
            // It has two doctors, which shows that the first of them, "201", is picked.
            Mandanten().Items(1)->SetDefaultMandant(true);
        }
        TfrmEditKarteItem dialog;
        dialog.BSNR = QString::fromUtf8(c.bsnr);
        runModal(dialog, [&] {
            const TTransferKarteItem& copy = *dialog.tmpTransferKarteItem;
            EXPECT_EQ(copy.BSNR(), AnsiString(c.expectedBSNR));
            EXPECT_EQ(copy.LANR(), AnsiString(c.expectedLANR));
            EXPECT_EQ(copy.PatientenInc(), 42);
            // The exact comparison relies on the fixture's clock giving the same moment both
            // times.
            EXPECT_EQ(copy.Datum(), ToDateTime(clock.Now()));
            EXPECT_EQ(dialog.Text(), QStringLiteral("Karteneintrag 02.03.2024"));
            EXPECT_EQ(dialog.DynTvIDComboEditUsers->GetID(), QString::fromUtf8(c.expectedLANR));
            EXPECT_FALSE(dialog.actTake->Enabled());
            // No answer to a question is armed here: the presets are not a change, so cancel
            // closes directly.
            dialog.actCancelExecute();
        });
    }
}

TEST_F(EditKarteItemTest, AnotherTenantEmptiesTheDoctorAndOffersOnlyItsDoctors) {
    addTenant("Praxis Eins", "111", {QStringLiteral("101:Adler")});
    addTenant("Praxis Zwei", "222", {QStringLiteral("201:Berg"), QStringLiteral("202:Cordes")});
    TfrmEditKarteItem dialog;
    dialog.BSNR = QStringLiteral("111");
    runModal(dialog, [&] {
        // The designed size, at the running font's scale.
        EXPECT_EQ(dialog.Width(), std::lround(539 * AppliedFormScale(dialog).X));
        EXPECT_EQ(dialog.Height(), std::lround(696 * AppliedFormScale(dialog).Y));
        EXPECT_EQ(ids(dialog.DynTvIDComboEditUsers), QStringList{QStringLiteral("101")});
        // Index 1 is "Praxis Zwei". The doctor chosen for "111" does not work there, so the number
        // and the shown name are both emptied and nobody is chosen in their place.
        dialog.DynTvIDComboEditMandanten->SetItemIndex(1);
        const TTransferKarteItem& copy = *dialog.tmpTransferKarteItem;
        EXPECT_EQ(copy.BSNR(), AnsiString("222"));
        EXPECT_EQ(copy.LANR(), AnsiString());
        EXPECT_EQ(dialog.DynTvIDComboEditUsers->Text(), QString());
        EXPECT_EQ(ids(dialog.DynTvIDComboEditUsers),
                  (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
        // The index now counts within the new tenant's doctors, so 1 means "202".
        dialog.DynTvIDComboEditUsers->SetItemIndex(1);
        EXPECT_EQ(copy.LANR(), AnsiString("202"));
        // A number typed on "Extras" leaves the doctors as they are.
        TDynEdit* bsnr = dialog.findChild<TDynEdit*>(QStringLiteral("EditBSNR"));
        // The page has to be in front before its edit can take the focus.
        dialog.PageControl1->SetActivePage(dialog.TabSheetExtras);
        bsnr->setFocus();
        QTest::keyClick(bsnr, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(bsnr, QStringLiteral("111"));
        // The number reaches the copy while typing, without leaving the field. Although "111" is a
        // known tenant, the drop-down goes on offering the doctors of "222".
        EXPECT_EQ(copy.BSNR(), AnsiString("111"));
        EXPECT_EQ(ids(dialog.DynTvIDComboEditUsers),
                  (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
        dialog.SetModalResult(mrCancel);
    });
}

TEST_F(EditKarteItemTest, ANewEntryIsStoredWithItsCategoryTrimmedAndUpperCase) {
    // " z " loses its blanks and becomes "Z", "dd" becomes "DD", and an empty category of a new
    // entry is stored as "B". The text for "DD" is a well-formed code, because a diagnosis with
    // anything else would bring up a question.
    struct Case {
        const char* typed;
        const char* stored;
        const char* text;
    } cases[] = {{" z ", "Z", "Befund"}, {"dd", "DD", "I25.1"}, {"", "B", "Befund"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmEditKarteItem dialog;
        const TModalResult result = runModal(dialog, [&] {
            // A different value comes first, so that setting the empty text afterwards is a real
            // change.
            dialog.DynTvComboEditKategorie->SetText(QStringLiteral("x"));
            dialog.DynTvComboEditKategorie->SetText(QString::fromUtf8(c.typed));
            dialog.DynRichEditText->setFocus();
            // Two blanks are typed after the text, and the row must come back without them.
            QTest::keyClicks(dialog.DynRichEditText, QString::fromUtf8(c.text) + QStringLiteral("  "));
            dialog.actTakeExecute();
        });
        EXPECT_EQ(result, mrOk);
        // The dialog object outlives its modal run, so the number given to the new row can still
        // be read from its copy.
        const int inc = dialog.tmpTransferKarteItem->DBInc();
        ASSERT_GT(inc, 0);
        const std::unique_ptr<TTransferKarteItem> row = storedEntry(inc);
        EXPECT_EQ(row->Kuerzel(), AnsiString(c.stored));
        EXPECT_EQ(row->Text(), AnsiString(c.text));
        EXPECT_EQ(row->PatientenInc(), 42);
    }
}

// The values of a diagnosis text that are no ICD-10 codes, the certainty letter and the
// catalogue's marks aside.
TEST(EditKarteItemDiagnoses, ValuesWithoutTheFormOfACodeAreNamed) {
    // The accepted form is a letter and two digits, optionally followed by a dot and one or two
    // digits or a dash. "E11.9G" passes once its G is set aside, lower case passes and empty parts
    // are skipped. "E1.9" has a digit too few, "E11.900" one too many, "11.9" lacks the letter and
    // "E119" the dot.
    struct Case {
        const char* text;
        QStringList invalid;
    } cases[] = {
        {"E11.9G, I10.9", {}},
        {"i25.1, z00.0 , ,", {}},
        {"E11.-, *F00.0, G30.1+, E11.90V", {}},
        {"E11, U07.1", {}},
        {"Blutdruck, E11.9", {"Blutdruck"}},
        {"E1.9, E11.900, 11.9, E119", {"E1.9", "E11.900", "11.9", "E119"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The function is static, so no dialog or database is needed. Invalid values are returned
        // as typed and in their order.
        EXPECT_EQ(TfrmEditKarteItem::InvalidDiagnoseCodes(QString::fromUtf8(c.text)), c.invalid);
    }
}

// A diagnosis entry with a value that is no code asks; no keeps the window with the text marked
// and focused, yes stores the entry. Other categories take any text.
TEST_F(EditKarteItemTest, ADiagnosisTextThatIsNoCodeAsksWhetherToTakeItAnyway) {
    // "D" and "DD" both count as diagnoses, while "Z" takes the same text without a question. The
    // answer given for "Z" is therefore never used.
    struct Case {
        const char* name;
        const char* category;
        QMessageBox::StandardButton answer;
        bool asked;
        TModalResult result;
    } cases[] = {
        {"diagnosis, no", "D", QMessageBox::No, true, mrCancel},
        {"permanent diagnosis, yes", "DD", QMessageBox::Yes, true, mrOk},
        {"fee numbers", "Z", QMessageBox::No, false, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmEditKarteItem dialog;
        QString question;
        bool marked = false;
        bool focused = false;
        const TModalResult result = runModal(dialog, [&] {
            dialog.DynTvComboEditKategorie->SetText(QString::fromUtf8(c.category));
            dialog.DynRichEditText->setFocus();
            QTest::keyClicks(dialog.DynRichEditText, QStringLiteral("E11.9G, Blutdruck"));
            // The focus is moved away on purpose; otherwise finding it on the text afterwards
            // would prove nothing.
            dialog.DynTvComboEditKategorie->setFocus();
            // Armed only where the question comes: an answer left waiting would outlive this case
            // and answer the next test's question with this frame's dead values.
            if (c.asked)
                WhenModal<QMessageBox>([&](QMessageBox& Box) {
                    question = Box.text();
                    Box.button(c.answer)->click();
                });
            dialog.actTakeExecute();
            // Read after take has returned. The mark is expected after Yes as well as after No.
            marked = ValidationManager().FindErrorBox(dialog.DynRichEditText, false) != nullptr;
            focused = dialog.focusWidget() == dialog.DynRichEditText;
            // No leaves the dialog open without a result, so the test closes it and mrCancel
            // stands for that case.
            if (dialog.ModalResult() == mrNone)
                dialog.SetModalResult(mrCancel);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(!question.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(question, QStringLiteral("Nicht alle Eingaben sind gültig. Trotzdem übernehmen?"));
            EXPECT_TRUE(marked);
        }
        if (c.result == mrCancel) {
            EXPECT_TRUE(focused);
            // No row may have been written for a refused entry, so its number is still below 1.
            EXPECT_LT(dialog.tmpTransferKarteItem->DBInc(), 1);
        } else {
            // After Yes the text is stored whole, including the value that is no code.
            const std::unique_ptr<TTransferKarteItem> row = storedEntry(dialog.tmpTransferKarteItem->DBInc());
            EXPECT_EQ(row->Text(), AnsiString("E11.9G, Blutdruck"));
        }
    }
}

TEST_F(EditKarteItemTest, TheTextTakesAtMost255Characters) {
    TfrmEditKarteItem dialog;
    runModal(dialog, [&] {
        dialog.DynRichEditText->setFocus();
        // One character more than fits: the 256th is dropped, and the field and the working copy
        // both stay at 255.
        QTest::keyClicks(dialog.DynRichEditText, QString(256, u'x'));
        EXPECT_EQ(dialog.DynRichEditText->Text().size(), 255);
        EXPECT_EQ(dialog.tmpTransferKarteItem->Text().toQString().size(), 255);
        dialog.SetModalResult(mrCancel);
    });
}

TEST_F(EditKarteItemTest, AnEditedEntryKeepsAnEmptyCategoryAndRaisesItsChange) {
    TTransferKarteItems list;
    TTransferKarteItem* entry = list.Add();
    entry->SetPatientenInc(42);
    entry->SetDatum(D(2024, 1, 15));
    entry->SetKuerzel(AnsiString("L"));
    // Stored with category "L" first, so that the entry has a row which take can update.
    ASSERT_TRUE(DBEngine().AddKarte(entry));
    // Emptied in memory alone. An empty category of a new entry would turn into "B", so the empty
    // value in the row shows that the default is left out for existing entries.
    entry->SetKuerzel(AnsiString());
    int changes = 0;
    // Attached after the setters above, so their changes are not counted.
    entry->OnChange = [&](QObject*) { ++changes; };
    TfrmEditKarteItem dialog;
    // Passing an entry makes the dialog edit it; the other tests leave this unset and get a new
    // one.
    dialog.TransferKarteItem = entry;
    const TModalResult result = runModal(dialog, [&] {
        EXPECT_EQ(dialog.Text(), QStringLiteral("Karteneintrag 15.01.2024"));
        dialog.DynRichEditText->setFocus();
        QTest::keyClicks(dialog.DynRichEditText, QStringLiteral("neu"));
        // Nothing reaches the entry before take.
        EXPECT_EQ(entry->Text(), AnsiString());
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(entry->Text(), AnsiString("neu"));
    // At least one notification is required; how many a take raises is left open.
    EXPECT_GE(changes, 1);
    const std::unique_ptr<TTransferKarteItem> row = storedEntry(entry->DBInc());
    EXPECT_EQ(row->Kuerzel(), AnsiString());
    EXPECT_EQ(row->Text(), AnsiString("neu"));
}

TEST_F(EditKarteItemTest, TakeSetsTheImportStateOfTheReceivedDocument) {
    struct Case {
        const char* name;
        bool tick;
        const char* state;
    } cases[] = {{"ticked", true, "4711|1"}, {"unticked", false, "4711|0"}};
    // Both cases use this one document, so the query returns a single row, and the second case has
    // to turn the 1 left by the first back into 0.
    addReceivedDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmEditKarteItem dialog;
        const TModalResult result = runModal(dialog, [&] {
            dialog.PageControl1->SetActivePage(dialog.TabSheetExtras);
            auto* id = dialog.findChild<TDynEdit*>(QStringLiteral("EditKorvantaDocumentID"));
            id->setFocus();
            QTest::keyClicks(id, EditKarteItemDocumentID.toQString());
            auto* box = dialog.findChild<TDynCheckBox*>(QStringLiteral("CheckImportToAIS"));
            // A new entry starts unticked, so the second case needs no click. The click lands near
            // the left edge, on the box rather than its caption.
            if (c.tick)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            EXPECT_EQ(dialog.tmpTransferKarteItem->ImportToAIS(), c.tick);
            dialog.actTakeExecute();
        });
        EXPECT_EQ(result, mrOk);
        // The state joins the AISID set by runModal with the flag, so "4711|1" means that both
        // were written to the document's row.
        EXPECT_EQ(query(QStringLiteral("Select AISID||'|'||ImportToAIS from InputDocuments")),
                  QStringList{QString::fromUtf8(c.state)});
    }
}

TEST_F(EditKarteItemTest, AnUnknownDocumentIsReportedAndTheEntryStillStored) {
    TfrmEditKarteItem dialog;
    const TModalResult result = runModal(dialog, [&] {
        auto* id = dialog.findChild<TDynEdit*>(QStringLiteral("EditKorvantaDocumentID"));
        id->setFocus();
        // No document was added in this test, so this ID matches no row and the import state
        // cannot be set.
        QTest::keyClicks(id, QStringLiteral("UNBEKANNT"));
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    // The failure goes to the error reports and not to the user, which is why the message list is
    // expected to be empty below.
    EXPECT_TRUE(reports.Contains(
        ptError,
        QStringLiteral(
            "TSQLiteAccess.UpdateInputDocumentImportState... Importstatus konnte nicht gesetzt werden!")));
    EXPECT_GT(dialog.tmpTransferKarteItem->DBInc(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditKarteItemTest, AFailedWriteKeepsTheWindowOpen) {
    TfrmEditKarteItem dialog;
    bool open = false;
    const TModalResult result = runModal(dialog, [&] {
        dialog.DynRichEditText->setFocus();
        QTest::keyClicks(dialog.DynRichEditText, QStringLiteral("Befund"));
        int rows = 0;
        // Dropped while the dialog is open, so that opening works and the write at take fails.
        ASSERT_TRUE(DBEngine().ExecuteSQLStatement(QStringLiteral("Drop Table Karte"), rows));
        dialog.actTakeExecute();
        // Noted before mrCancel is set, as the result would no longer show that take left the
        // window open.
        open = dialog.ModalResult() == mrNone;
        EXPECT_EQ(dialog.DynRichEditText->Text(), QStringLiteral("Befund"));
        dialog.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(messages.size(), 1);
    // Compared by its beginning, so that details after the first sentence may differ.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Der Karteneintrag konnte nicht gespeichert werden!")));
}

} // namespace
