/*
 * Opens message boxes, an input box and the password window and operates them as a user would. The
 * dialog calls block until the window closes, so WhenModal is given the user's part first and runs
 * it once the window is up. Results, texts and states seen inside are kept in local variables and
 * compared after the call returns. The password window is also tested directly, without a modal
 * call, for its enabling rule and its layout.
 */
#include "DialogManager.h"
#include "ActionUtils.h"
#include "Password.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::WhenModal;

namespace {

// Gives null when the window is not a message box or lacks that button; the caller clicks the
// result directly, so the row must name a button the box has.
QAbstractButton* dialogManagerButton(QWidget& Box, QMessageBox::StandardButton Button) {
    auto* box = qobject_cast<QMessageBox*>(&Box);
    return box ? box->button(Button) : nullptr;
}

} // namespace

TEST(DialogManager, MessageBoxesAnswerWithTheClickedButtonsResult) {
    // The call is stored as a function, so the box opens only when the loop runs it, after the
    // click has been prepared.
    struct Row {
        const char* name;
        std::function<TModalResult()> show;
        QString text;
        QMessageBox::StandardButton click;
        TModalResult result;
    };
    const QString question = QStringLiteral("Eintrag löschen?");
    const Row rows[] = {
        {"yes", [&] { return DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtConfirmation); },
         question, QMessageBox::Yes, mrYes},
        {"no", [&] { return DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning); }, question,
         QMessageBox::No, mrNo},
        {"save: no", [] { return DialogManager().AenderungenSpeichernDialog(true); },
         Gw(LibraryLanguages(), 517), QMessageBox::No, mrNo},
        {"save: cancel", [] { return DialogManager().AenderungenSpeichernDialog(false); },
         Gw(LibraryLanguages(), 517), QMessageBox::Cancel, mrCancel},
    };
    // Preparation comes first, as show() returns only when the button has been clicked. The text
    // is copied inside because the box may be gone afterwards.
    for (const Row& row : rows) {
        QString shown;
        WhenModal([&](QWidget& Box) {
            shown = qobject_cast<QMessageBox*>(&Box)->text();
            dialogManagerButton(Box, row.click)->click();
        });
        EXPECT_EQ(row.show(), row.result) << row.name;
        EXPECT_EQ(shown, row.text) << row.name;
    }
}

TEST(DialogManager, InputQueryBoxStartsWithTheTextAndGivesItBackOnlyOnOK) {
    QString text = QStringLiteral("Alt");
    QString shown;
    WhenModal([&](QWidget& Box) {
        auto* dialog = qobject_cast<QInputDialog*>(&Box);
        // Read before the new text is set, to prove that the dialog started with the caller's
        // value.
        shown = dialog->textValue();
        dialog->setTextValue(QStringLiteral("Neu"));
        dialog->accept();
    });
    EXPECT_TRUE(DialogManager().InputQueryBox(QStringLiteral("Titel"), QStringLiteral("Name:"), text));
    EXPECT_EQ(shown, QStringLiteral("Alt"));
    EXPECT_EQ(text, QStringLiteral("Neu"));

    // Changes the text and then rejects, so "Neu" surviving shows that the edited value is dropped
    // on cancel.
    WhenModal([](QWidget& Box) {
        qobject_cast<QInputDialog*>(&Box)->setTextValue(QStringLiteral("Verworfen"));
        qobject_cast<QInputDialog*>(&Box)->reject();
    });
    EXPECT_FALSE(DialogManager().InputQueryBox(QStringLiteral("Titel"), QStringLiteral("Name:"), text));
    EXPECT_EQ(text, QStringLiteral("Neu"));
}

TEST(PasswordWindow, TakeIsEnabledByTheModesRule) {
    struct Row {
        const char* name;
        TPasswordMode mode;
        const char* edit1;
        const char* edit2;
        bool enabled;
    };
    // A new password needs two equal entries that are either empty or at least 8 characters long,
    // hence 7 fails and 8 passes. An existing one must satisfy the verifier exactly. Trying one
    // needs 8 characters and ignores the second edit, which is empty in these rows.
    const Row rows[] = {
        {"new: both empty", TPasswordMode::PasswordModeNew, "", "", true},
        {"new: 7 equal characters", TPasswordMode::PasswordModeNew, "1234567", "1234567", false},
        {"new: 8 equal characters", TPasswordMode::PasswordModeNew, "12345678", "12345678", true},
        {"new: 8 characters, repeated wrong", TPasswordMode::PasswordModeNew, "12345678", "12345679", false},
        {"exist: the password", TPasswordMode::PasswordModeExist, "Geheim", "", true},
        {"exist: other case", TPasswordMode::PasswordModeExist, "geheim", "", false},
        {"exist: empty", TPasswordMode::PasswordModeExist, "", "", false},
        {"try: 7 characters", TPasswordMode::PasswordModeTry, "1234567", "", false},
        {"try: 8 characters", TPasswordMode::PasswordModeTry, "12345678", "", true},
    };
    for (const Row& row : rows) {
        TfrmPassword form;
        form.PasswordMode = row.mode;
        // Set in all modes, though the expected results depend on it only for an existing
        // password: "12345678" is accepted in the other two without matching it.
        form.Verifier = PasswordEquals(QStringLiteral("Geheim"));
        form.Edit2->SetText(QString::fromUtf8(row.edit2));
        form.Edit1->SetText(QString::fromUtf8(row.edit1));
        // As when the window shows (an empty edit raises no change).
        form.UpdateActions();
        EXPECT_EQ(form.actTake->Enabled(), row.enabled) << row.name;
        // Follows the first edit even while taking is disabled, so its content alone does not mean
        // that the password was accepted.
        EXPECT_EQ(form.ReturnPassword, QString::fromUtf8(row.edit1)) << row.name;
    }
}

TEST(PasswordWindow, ShowsItsTextsMaskedEditsAndTheModesHeight) {
    TfrmPassword form;
    EXPECT_EQ(form.Text(), QStringLiteral("Passwort erforderlich"));
    EXPECT_EQ(form.Label2->Text(), QStringLiteral("Passwort wiederholen:"));
    EXPECT_EQ(form.Edit1->PasswordChar(), QLatin1Char('*'));
    EXPECT_EQ(form.Edit2->PasswordChar(), QLatin1Char('*'));

    struct Row {
        TPasswordMode mode;
        int height;
        bool repeat;
    };
    // The same form goes through all modes, so after the first one the repeat edit and its label
    // must be hidden again and the height must shrink from 235 to 177. The mode is set before
    // Show, and the layout is read after it.
    for (const Row row :
         {Row{TPasswordMode::PasswordModeNew, 235, true}, Row{TPasswordMode::PasswordModeExist, 177, false},
          Row{TPasswordMode::PasswordModeTry, 177, false}}) {
        form.PasswordMode = row.mode;
        form.Description = QStringLiteral("Bitte Passwort eingeben:");
        form.Show();
        EXPECT_EQ(form.Height(), row.height);
        EXPECT_EQ(form.Label1->Text(), QStringLiteral("Bitte Passwort eingeben:"));
        EXPECT_EQ(form.Edit2->Visible(), row.repeat);
        EXPECT_EQ(form.Label2->Visible(), row.repeat);
        form.Hide();
    }
}

TEST(PasswordPrompts, CheckPasswortOfNoPasswordAsksNothing) {
    // No WhenModal is prepared here: an empty password has to be accepted without a window, and a
    // window that did open would wait for input.
    EXPECT_TRUE(DialogManager().CheckPasswort(QString(), QStringLiteral("Zugang")));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return qobject_cast<TfrmPassword*>(w) != nullptr; }));
}

TEST(PasswordPrompts, CheckPasswortTakesOnlyTheExactPasswordAndEnterDoesNothingBefore) {
    // Both start values are the opposite of what is expected, so the test also fails if the window
    // never appears and the function below never runs.
    bool wrongCaseEnabled = true;
    bool stillOpen = false;
    WhenModal([&](QWidget& Window) {
        auto& form = dynamic_cast<TfrmPassword&>(Window);
        // The window gets no plain copy of the password in this field; the entry is judged by the
        // verifier.
        EXPECT_TRUE(form.ExistPassword.isEmpty());
        form.Edit1->SetText(QStringLiteral("geheim12"));
        wrongCaseEnabled = form.actTake->Enabled();
        // Enter on a wrong entry must neither close the window nor set a result. The second Enter,
        // after the exact text, closes it.
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        stillOpen = form.isVisible() && form.ModalResult() == mrNone;
        form.Edit1->SetText(QStringLiteral("Geheim12"));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    });
    EXPECT_TRUE(DialogManager().CheckPasswort(QStringLiteral("Geheim12"), QStringLiteral("Zugang")));
    EXPECT_FALSE(wrongCaseEnabled);
    EXPECT_TRUE(stillOpen);

    // Closing the window without an entry counts as refused.
    WhenModal([](QWidget& Window) { Window.close(); });
    EXPECT_FALSE(DialogManager().CheckPasswort(QStringLiteral("Geheim12"), QStringLiteral("Zugang")));
}

TEST(PasswordPrompts, TryPasswortClosesWithOKOnEnterAfterEightCharacters) {
    QString password;
    WhenModal([](QWidget& Window) {
        auto& form = dynamic_cast<TfrmPassword&>(Window);
        // Typed key by key instead of set in one go, so the action has to become enabled through
        // the edit's own changes; the eighth character reaches the minimum.
        QTest::keyClicks(form.Edit1, QStringLiteral("abcdefgh"));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    });
    EXPECT_TRUE(DialogManager().TryPasswort(password, QStringLiteral("Neues Archiv")));
    EXPECT_EQ(password, QStringLiteral("abcdefgh"));
}

TEST(PasswordPrompts, GetPasswortStartsWithTheOldPasswordInBothEdits) {
    // Differs from the old password, so the value found afterwards must have come from the window.
    QString password = QStringLiteral("unverändert");
    QString first;
    QString second;
    WhenModal([&](QWidget& Window) {
        auto& form = dynamic_cast<TfrmPassword&>(Window);
        first = form.Edit1->Text();
        second = form.Edit2->Text();
        // Taken without typing: both edits already hold the same nine characters, which meets the
        // rule for a new password.
        form.actTake->Execute();
    });
    EXPECT_TRUE(DialogManager().GetPasswort(QStringLiteral("Altes-Pw1"), password, QStringLiteral("Neu")));
    EXPECT_EQ(first, QStringLiteral("Altes-Pw1"));
    EXPECT_EQ(second, QStringLiteral("Altes-Pw1"));
    EXPECT_EQ(password, QStringLiteral("Altes-Pw1"));

    // Cancel leaves the caller's text alone.
    WhenModal([](QWidget& Window) { dynamic_cast<TfrmPassword&>(Window).actCancel->Execute(); });
    EXPECT_FALSE(DialogManager().GetPasswort(QStringLiteral("Altes-Pw1"), password, QStringLiteral("Neu")));
    EXPECT_EQ(password, QStringLiteral("Altes-Pw1"));
}

TEST(PasswordPrompts, PasswordEqualsComparesWholeTexts) {
    // Gives back a function that compares the whole text, so other case, a trailing space and an
    // empty entry all fail.
    const TPasswordVerifier verify = PasswordEquals(QStringLiteral("Geheim"));
    EXPECT_TRUE(verify(QStringLiteral("Geheim")));
    EXPECT_FALSE(verify(QStringLiteral("geheim")));
    EXPECT_FALSE(verify(QStringLiteral("Geheim ")));
    EXPECT_FALSE(verify(QString()));
}
