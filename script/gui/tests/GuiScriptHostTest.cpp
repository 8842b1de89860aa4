// The script host with windows (offscreen), driven from script runs: the message, input and file
// dialogs with their captions and answers, the clipboard, cursor and hint, window messages to the
// program's own windows, drawing on a paint box, the image lists, and the gate before each reaching
// call.

#include "GuiScriptHost.h"

#include "ScriptTestSupport.h"
#include "WhenModal.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "drawing/Pen.h"
#include "drawing/Picture.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "interpreter/InterPrDrawing.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Variable.h"
#include "runtime/ObjectRegistry.h"
#include "widgets/Image.h"
#include "widgets/PaintBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Gives each test a fresh host with windows. Scripts reach it through the interpreter and the
// tests call the same object through gui, so an effect of one can be checked through the other.
class GuiScriptHost : public TScriptTest {
protected:
    // The raw pointer is taken before the move, since owned is empty afterwards.
    void SetUp() override {
        auto owned = std::make_unique<TGuiScriptHost>();
        gui = owned.get();
        SetScriptHost(std::move(owned));
    }
    // Takes the host out again so that the next test starts without it; gui must not be used after
    // this.
    void TearDown() override { SetScriptHost(nullptr); }

    // The value of a numeric or text expression evaluated as a script does.
    static double valueOf(const QString& Source) {
        // A builtin call such as messagedlg(...) is an expression too, so this returns only when
        // the dialog it opens has closed. A test therefore sets up its WhenModal handler before
        // calling it.
        auto I = InterPrCreate(Source, nullptr);
        return InterPrEvalNumber(*I, false);
    }
    static QString textOf(const QString& Source) {
        // The text comes back through the last argument. It starts as a null QString, which
        // compares equal to an empty one, so the tests can check "nothing chosen" against
        // QString().
        auto I = InterPrCreate(Source, nullptr);
        QString text;
        InterPrEvalString(*I, false, false, text);
        return text;
    }
    static QStringList captionsOf(const QMessageBox& Box) {
        QStringList captions;
        for (const QAbstractButton* button : Box.buttons())
            captions.append(button->text());
        return captions;
    }
    // Compares the whole caption and returns the first match, or nullptr when there is none. Abort
    // and Cancel both read "Abbrechen", so a caption alone does not tell them apart; the result
    // number does.
    static QAbstractButton* buttonOf(const QMessageBox& Box, const QString& Caption) {
        for (QAbstractButton* button : Box.buttons())
            if (button->text() == Caption)
                return button;
        return nullptr;
    }

    // Not owned: the host was handed to SetScriptHost, and this only points to it between SetUp
    // and TearDown.
    TGuiScriptHost* gui = nullptr;
};

// Every row sets up the answer first and then runs the script call, which blocks until the box
// closes. Clicking "Nein" in the first row must come back as 7.
TEST_F(GuiScriptHost, MessageDlgShowsTheButtonsInTheirOrderAndAnswersTheOneThatClosedIt) {
    // Buttons is the list as a script writes it, in upper or lower case. Names are found inside
    // the text, which is why a list with "ignore" also brings up "Nein". Abort and Cancel share a
    // caption but answer 3 and 2.
    const struct {
        const char* Buttons;
        QStringList Captions;
        // The caption clicked; empty: the key pressed instead.
        const char* Click;
        Qt::Key Key;
        int Result;
    } rows[] = {
        {"Yes,No,Cancel", {"Ja", "Nein", "Abbrechen"}, "Nein", Qt::Key_unknown, 7},
        {"ok", {"OK"}, "OK", Qt::Key_unknown, 1},
        // NO lies in IGNORE.
        {"abort,retry,ignore",
         {"Nein", "Abbrechen", "Wiederholen", "Ignorieren"},
         "Wiederholen",
         Qt::Key_unknown,
         4},
        {"cancel,all,help", {"Abbrechen", "Alle", "Hilfe"}, "Alle", Qt::Key_unknown, 8},
        {"abort", {"Abbrechen"}, "Abbrechen", Qt::Key_unknown, 3},
        {"ignore", {"Nein", "Ignorieren"}, "Ignorieren", Qt::Key_unknown, 5},
        // Esc is Cancel, else No; Return the default, OK before Yes.
        {"yes,no", {"Ja", "Nein"}, "", Qt::Key_Escape, 7},
        {"yes,no,cancel", {"Ja", "Nein", "Abbrechen"}, "", Qt::Key_Escape, 2},
        {"ok,cancel", {"OK", "Abbrechen"}, "", Qt::Key_Return, 1},
        {"yes,no", {"Ja", "Nein"}, "", Qt::Key_Return, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Buttons);
        QStringList captions;
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            captions = captionsOf(Box);
            // An empty Click makes the first character the terminating zero, so the row presses
            // its key instead of a button.
            if (*row.Click)
                buttonOf(Box, QString::fromUtf8(row.Click))->click();
            else
                QTest::keyClick(&Box, row.Key);
        });
        const QString source =
            QStringLiteral("messagedlg('Weiter?', 3, '%1', 0)").arg(QString::fromUtf8(row.Buttons));
        EXPECT_EQ(valueOf(source), row.Result);
        // Filled by the handler while the box was open; had no box appeared, the list would still
        // be empty and the row would fail.
        EXPECT_EQ(captions, row.Captions);
    }
}

// The inner handler is set up before Help is clicked, so it catches the box that is modal
// afterwards. Two sightings and the answer 1 from OK together show that Help did not end the call.
TEST_F(GuiScriptHost, HelpLeavesTheMessageDialogOpen) {
    int shown = 0;
    WhenModal<QMessageBox>([&](QMessageBox& Box) {
        ++shown;
        WhenModal<QMessageBox>([&](QMessageBox& Again) {
            ++shown;
            buttonOf(Again, QStringLiteral("OK"))->click();
        });
        buttonOf(Box, QStringLiteral("Hilfe"))->click();
    });
    EXPECT_EQ(valueOf(QStringLiteral("messagedlg('Weiter?', 2, 'ok,help', 12)")), 1);
    EXPECT_EQ(shown, 2);
}

// The second argument of messagedlg picks the picture, 0 to 4. The fourth is the help context,
// which the box carries as a dynamic property so that it can be read back here.
TEST_F(GuiScriptHost, MessageBoxesShowTheTypePictureTheTextAndKeepTheHelpContext) {
    const struct {
        int Type;
        QMessageBox::Icon Icon;
    } rows[] = {{0, QMessageBox::Warning},
                {1, QMessageBox::Critical},
                {2, QMessageBox::Information},
                {3, QMessageBox::Question},
                {4, QMessageBox::NoIcon}};
    for (const auto& row : rows) {
        // NoIcon is also what type 4 expects, so for that row the text and help checks are what
        // prove that the handler saw the box.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QVariant help;
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            icon = Box.icon();
            text = Box.text();
            help = Box.property("HelpContext");
            Box.buttons().constFirst()->click();
        });
        EXPECT_EQ(valueOf(QStringLiteral("messagedlg('Befund fehlt', %1, 'ok', 77)").arg(row.Type)), 1);
        EXPECT_EQ(icon, row.Icon) << row.Type;
        EXPECT_EQ(text, QStringLiteral("Befund fehlt"));
        EXPECT_EQ(help.toInt(), 77);
    }

    // showmessage: the text with OK alone.
    QStringList captions;
    QString text;
    WhenModal<QMessageBox>([&](QMessageBox& Box) {
        captions = captionsOf(Box);
        text = Box.text();
        Box.buttons().constFirst()->click();
    });
    Ran(QStringLiteral("showmessage('Hallo Praxis')"));
    EXPECT_EQ(text, QStringLiteral("Hallo Praxis"));
    EXPECT_EQ(captions, QStringList{QStringLiteral("OK")});
}

// The second call comes from inside the first box's handler, while that box is still modal. It
// must return at once with the cancel answer, without opening a window.
TEST_F(GuiScriptHost, ADialogWhileAScriptDialogIsOpenIsRefusedNotNested) {
    // Starts at -1, a value no dialog answers here, so the 2 checked below can only come from the
    // refused call.
    int nested = -1;
    int boxes = 0;
    WhenModal<QMessageBox>([&](QMessageBox& Box) {
        ++boxes;
        // Offers only Yes and No, yet the refusal still answers 2, the number of Cancel.
        nested = gui->MessageDlg(QStringLiteral("Zweiter"), mtWarning, mbYes | mbNo, 0);
        QString value = QStringLiteral("alt");
        // A refused input query returns false and leaves the caller's text as it was, here "alt".
        EXPECT_FALSE(gui->InputQuery(QStringLiteral("Titel"), QStringLiteral("Name:"), value));
        EXPECT_EQ(value, QStringLiteral("alt"));
        Box.buttons().constFirst()->click();
    });
    EXPECT_EQ(gui->MessageDlg(QStringLiteral("Erster"), mtInformation, mbOK, 0), 1);
    EXPECT_EQ(nested, 2) << "refused as cancelled";
    EXPECT_EQ(boxes, 1);
    // Once the first is closed the next one shows again.
    WhenModal<QMessageBox>([](QMessageBox& Box) { Box.buttons().constFirst()->click(); });
    // Shows that the refusal lasts only as long as the open dialog: the same host answers 1 again
    // afterwards.
    EXPECT_EQ(gui->MessageDlg(QStringLiteral("Dritter"), mtInformation, mbOK, 0), 1);
}

// The third argument of inputquery is the text the field starts with. OK returns what the field
// holds; cancelling returns an empty text, not the starting text.
TEST_F(GuiScriptHost, InputQueryGivesTheTypedTextOnOkAndNothingOnCancel) {
    QString title;
    QString prompt;
    QStringList buttons;
    WhenModal<QInputDialog>([&](QInputDialog& Dialog) {
        title = Dialog.windowTitle();
        prompt = Dialog.labelText();
        for (const QAbstractButton* button : Dialog.findChild<QDialogButtonBox*>()->buttons())
            buttons.append(button->text());
        QLineEdit* edit = Dialog.findChild<QLineEdit*>();
        // The field already holds "Alt"; selecting it makes the typed name replace it instead of
        // being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Meier"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(textOf(QStringLiteral("inputquery('Patient', 'Name:', 'Alt')")), QStringLiteral("Meier"));
    EXPECT_EQ(title, QStringLiteral("Patient"));
    EXPECT_EQ(prompt, QStringLiteral("Name:"));
    // The order of buttons in a QDialogButtonBox depends on the platform's style, so the captions
    // are sorted before they are compared.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("OK")}));

    WhenModal<QInputDialog>([](QInputDialog& Dialog) { QTest::keyClick(&Dialog, Qt::Key_Escape); });
    EXPECT_EQ(textOf(QStringLiteral("inputquery('Patient', 'Name:', 'Alt')")), QString());
}

// Covers typing a name without extension in both dialogs, plus a cancelled save. Typing "neu" with
// the default extension "txt" must return neu.txt in the start folder.
TEST_F(GuiScriptHost, FileDialogsSplitTheFilterStartInTheFolderAndAddTheDefaultExtension) {
    QTemporaryDir dir;
    // The open row types "brief" and must end at a file that exists, so brief.txt is created
    // first. The save row uses another name, which keeps the overwrite question out of this test.
    QFile existing(dir.filePath(QStringLiteral("brief.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct {
        const char* Builtin;
        const char* Typed;
        const char* Chosen;
    } rows[] = {
        {"openfiledialog", "brief", "brief.txt"},
        {"savefiledialog", "neu", "neu.txt"},
        {"savefiledialog", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Builtin);
        QStringList filters;
        QString title;
        QString folder;
        QStringList labels;
        // Everything is read before the dialog is answered, because afterwards the script call
        // returns and the dialog can no longer be asked.
        WhenModal<QFileDialog>([&](QFileDialog& Dialog) {
            filters = Dialog.nameFilters();
            title = Dialog.windowTitle();
            folder = Dialog.directory().absolutePath();
            labels = {Dialog.labelText(QFileDialog::FileName), Dialog.labelText(QFileDialog::Accept),
                      Dialog.labelText(QFileDialog::Reject)};
            // A row without typed text stands for the user cancelling, which must give an empty
            // path.
            if (!*row.Typed) {
                Dialog.reject();
                return;
            }
            // fileNameEdit is the object name Qt gives the name field of its own, non-native file
            // dialog; the lookup depends on that dialog being used.
            auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(name, QString::fromUtf8(row.Typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The filter text alternates name and pattern, parted by "|", so 'Text|*.txt|Alle|*.*'
        // must become the two Qt filters "Text (*.txt)" and "Alle (*.*)".
        const QString chosen =
            textOf(QStringLiteral("%1('%2', 'txt', 'Text|*.txt|Alle|*.*', '', 'Befund wählen')")
                       .arg(QString::fromUtf8(row.Builtin), dir.path()));
        EXPECT_EQ(chosen, *row.Chosen ? dir.filePath(QString::fromUtf8(row.Chosen)) : QString());
        EXPECT_EQ(filters, (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("Alle (*.*)")}));
        EXPECT_EQ(title, QStringLiteral("Befund wählen"));
        EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
        // The accept button follows the builtin: a name starting with "o" is the open dialog and
        // reads "Öffnen", the other reads "Speichern".
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Dateiname:"),
                                       QString::fromUtf8(row.Builtin[0] == 'o' ? "Öffnen" : "Speichern"),
                                       QStringLiteral("Abbrechen")}));
    }
}

// Types the name of an existing file and answers the question with Yes, then with No. Yes returns
// the path; No leads back to the file dialog, which is then cancelled and gives an empty path.
TEST_F(GuiScriptHost, SavingOverAnExistingFileAsksFirst) {
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("brief.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString source = QStringLiteral("savefiledialog('%1', 'txt', 'Text|*.txt')").arg(dir.path());
    // Types "brief" without extension, so the question can only name brief.txt if the default
    // extension is added before the check for an existing file.
    const auto typeName = [](QFileDialog& Dialog) {
        auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("brief"));
        QTest::keyClick(name, Qt::Key_Return);
    };
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace);
        QString question;
        QStringList captions;
        // This handler and the next are set up together before the script call. Each waits for its
        // own dialog class, so the file dialog is answered first and the question it raises
        // second.
        WhenModal<QFileDialog>(typeName);
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            question = Box.text();
            captions = captionsOf(Box);
            if (!replace)
                // The dialog comes back; cancelling it chooses nothing.
                WhenModal<QFileDialog>([](QFileDialog& Dialog) { Dialog.reject(); });
            // Must stay after the handler for the returning file dialog: clicking No brings that
            // dialog back, and it would wait for an answer if nothing were set up for it.
            Box.button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(textOf(source), replace ? dir.filePath(QStringLiteral("brief.txt")) : QString());
        EXPECT_EQ(question,
                  QStringLiteral("Die Datei %1 ist bereits vorhanden. Soll sie überschrieben werden?")
                      .arg(dir.filePath(QStringLiteral("brief.txt"))));
    }
}

TEST_F(GuiScriptHost, ClipboardCursorAndHintReachTheDesktop) {
    // A known text beforehand makes sure that the one found later was put there by the script.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    Ran(QStringLiteral("putclipboardtext('Praxis Süd')"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Praxis Süd"));
    EXPECT_EQ(textOf(QStringLiteral("getclipboardtext")), QStringLiteral("Praxis Süd"));

    // Each assignment sets one coordinate, so the second must keep the first: the pointer has to
    // end at 40, 50.
    Ran(QStringLiteral("cursorx = 40\ncursory = 50"));
    EXPECT_EQ(QCursor::pos(), QPoint(40, 50));
    EXPECT_EQ(valueOf(QStringLiteral("cursorx")), 40);
    EXPECT_EQ(valueOf(QStringLiteral("cursory")), 50);

    TForm form;
    form.Show();
    form.activateWindow();
    Ran(QStringLiteral("showhint('Befund ist da', 100, 120)"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Befund ist da"));
    // The tool tip belongs to the whole application and would otherwise stay visible into later
    // tests.
    QToolTip::hideText();
}

// Goes through hide, show and close on a form, then numbers without a window, then a receiver of
// its own. Message 24 shows or hides by its first parameter, 1 or 0, and 16 closes.
TEST_F(GuiScriptHost, WindowMessagesReachOnlyTheProgramsOwnWindows) {
    TForm form;
    form.Show();
    // Scripts name a window by its number in the object registry, not by a handle of the window
    // system.
    const std::uint32_t handle = ObjectRegistry().IdOf(&form);
    EXPECT_EQ(valueOf(QStringLiteral("sendmessage(%1, 24, 0, 0)").arg(handle)), 1) << "show: hide";
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(valueOf(QStringLiteral("postmessage(%1, 24, 1, 0)").arg(handle)), 1);
    // A posted message is answered with 1 at once but carried out from the event loop, so the form
    // is checked only after the events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(valueOf(QStringLiteral("sendmessage(%1, 16, 0, 0)").arg(handle)), 1) << "close";
    EXPECT_FALSE(form.isVisible());

    // A number that names no window of the program: 0, nothing happens.
    EXPECT_EQ(valueOf(QStringLiteral("sendmessage(987654, 16, 0, 0)")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("postmessage(987654, 16, 0, 0)")), 0);

    // Other messages reach the receiver as they are, answered by it.
    TScriptMessageRecorder recorder;
    // An answer that differs from the plain 1 of the form messages shows that the receiver's own
    // result travels back to the script.
    recorder.Answer = 42;
    EXPECT_EQ(valueOf(QStringLiteral("sendmessage(%1, 1100, 3, 4)").arg(recorder.Handle())), 42);
    ASSERT_EQ(recorder.Received.size(), 1u);
    EXPECT_EQ(recorder.Received[0].WParam, 3);
}

// Draws through the script's builtins on a paint box and reads single pixels back, then draws on
// an image without a script dc. The count of drawing objects must return to its starting value
// both times.
TEST_F(GuiScriptHost, AScriptDrawsOnAPaintBoxAndReleasesWhatItMade) {
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 120);
    form.Show();
    // Lets the event loop run so that the window's first painting is done before the script draws.
    QTest::qWait(20);
    const int before = gui->DrawingObjectCount();
    // selectobject returns the pen that was selected before; the script puts it back before
    // deleting its own, so no deleted pen stays selected. Both places marked %1 receive the same
    // number, the paint box's.
    auto I = Ran(
        QStringLiteral(
            "var dc : integer\nvar p : integer\nvar old : integer\n"
            "dc = getdc(%1)\n"
            "line(dc, 10, 5, 60, 5, rgb(255, 0, 0), 1)\n"
            "rectangle(dc, 10, 20, 40, 40, rgb(0, 0, 255), rgb(0, 255, 0))\n"
            "ellipse(dc, 60, 20, 100, 60, rgb(0, 0, 0), rgb(255, 255, 0))\n"
            "drawtext(dc, 110, 10, 190, 40, 'Befund', 1, 1, false, true, rgb(0, 0, 255), 20, 'DejaVu Sans')\n"
            "p = createpen(0, 1, rgb(255, 0, 255))\n"
            "old = selectobject(dc, p)\n"
            "moveto(dc, 10, 100)\nlineto(dc, 80, 100)\n"
            "selectobject(dc, old)\n"
            "deleteobject(p)\n"
            "releasedc(%1, dc)")
            .arg(ObjectRegistry().IdOf(box)));
    EXPECT_EQ(gui->DrawingObjectCount(), before);
    QTest::qWait(20);
    // grab makes the widget paint itself again, so the pixels show what the box still holds after
    // releasedc, not just what once reached the screen.
    const QImage shot = box->grab().toImage();
    // The points are chosen inside each shape: 30, 5 lies on the line from 10 to 60, and 10, 30
    // lies on the left edge of the rectangle.
    EXPECT_EQ(shot.pixelColor(30, 5), QColor(Qt::red)) << "line";
    EXPECT_EQ(shot.pixelColor(10, 30), QColor(Qt::blue)) << "rectangle outline";
    EXPECT_EQ(shot.pixelColor(25, 30), QColor(Qt::green)) << "rectangle fill";
    // The middle of the ellipse: its box runs from 60 to 100 and from 20 to 60, which puts the
    // centre at 80, 40.
    EXPECT_EQ(shot.pixelColor(80, 40), QColor(Qt::yellow)) << "ellipse fill";
    // A corner of the ellipse's box must show the same background as a spot nothing was drawn on.
    EXPECT_EQ(shot.pixelColor(60, 20), shot.pixelColor(5, 110)) << "outside the ellipse";
    EXPECT_EQ(shot.pixelColor(40, 100), QColor(Qt::magenta)) << "lineto with a selected pen";
    // The pen is one pixel wide, so the row below the line must stay free of its colour.
    EXPECT_NE(shot.pixelColor(40, 101), QColor(Qt::magenta));
    // Glyph edges may be blended with the background, so only pure blue pixels in the text's box
    // of 80 by 30 are counted. The low limit of 20 leaves room for differences in how the font is
    // drawn.
    int blue = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 110; x < 190; ++x)
            blue += shot.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_GT(blue, 20) << "text";

    // An image keeps the drawing in its picture.
    auto* image = new TImage(&form);
    image->SetParent(&form);
    // The bitmap gets its size first, as the line needs pixels to land on: it runs across the full
    // width of 40 at height 10, and 20, 10 is its middle.
    image->Picture()->Bitmap()->SetWidth(40);
    image->Picture()->Bitmap()->SetHeight(20);
    auto M = InterPrCreate(QStringLiteral("(0, 10, 40, 10, 255)"), nullptr);
    M->Z = 0;
    M->S = 1;
    InterPrDrawLine(*M, image);
    EXPECT_EQ(image->Picture()->Bitmap()->Canvas()->Pixels(20, 10), 255);
    EXPECT_EQ(gui->DrawingObjectCount(), before);
}

// Selecting a pen changes the canvas's own pen to that colour and width. Releasing the dc must
// undo this even when the script never selected the old pen back.
TEST_F(GuiScriptHost, ReleasingADcGivesTheCanvasItsOwnToolsBack) {
    TForm form;
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    const std::uint32_t window = ObjectRegistry().IdOf(box);
    TCanvas& canvas = box->WindowCanvas();
    // A known colour other than the script pen's 255, so that the return to the old state can be
    // seen.
    canvas.Pen()->SetColor(clBlack);
    const int before = gui->DrawingObjectCount();
    const std::uint32_t dc = gui->GetDC(window);
    const std::uint32_t pen = gui->CreatePen(0, 3, 255);
    EXPECT_NE(gui->SelectObject(dc, pen), 0u) << "the canvas's own pen, kept";
    EXPECT_EQ(canvas.Pen()->Color(), 255);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    // The script forgets to select the old pen back.
    EXPECT_TRUE(gui->ReleaseDC(window, dc));
    // Black was set above; the width of 1 is the one the canvas pen had before the selection made
    // it 3.
    EXPECT_EQ(canvas.Pen()->Color(), clBlack);
    EXPECT_EQ(canvas.Pen()->Width(), 1);
    EXPECT_EQ(gui->DrawingObjectCount(), before + 1) << "its own pen lives until deleted";
    EXPECT_TRUE(gui->DeleteObject(pen));
    EXPECT_EQ(gui->DrawingObjectCount(), before);

    // Numbers that name nothing draw and select nothing.
    EXPECT_FALSE(gui->DeleteObject(pen));
    // The dc was released and the pen deleted, so both numbers are stale and must be treated like
    // unknown ones.
    EXPECT_EQ(gui->SelectObject(dc, pen), 0u);
    // The brush is a real object, so the 0 comes from the dc number that names nothing.
    EXPECT_EQ(gui->SelectObject(987654, gui->CreateBrush(0, 0)), 0u);
    EXPECT_FALSE(gui->Rectangle(987654, 0, 0, 5, 5));
    EXPECT_EQ(gui->GetDC(0), 0u) << "no screen DC";
    EXPECT_EQ(gui->GetDC(987654), 0u);
}

// With the gate refusing, every source must end in error 103 and open no dialog. The checks after
// the loop show that the clipboard kept its text and that halt did not end the application.
TEST_F(GuiScriptHost, ARefusingGateStopsEachReachingCallBeforeAnythingHappens) {
    QGuiApplication::clipboard()->setText(QStringLiteral("unberührt"));
    TScopedRecordingGate gate(true);
    const char* sources[] = {
        "putclipboardtext('geheim')",
        "t = getclipboardtext",
        "halt",
        "sendmail('a@b.de', 'Betreff', 'Text')",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        // Each source gets the declaration of t in front, which only the line reading the
        // clipboard uses.
        EXPECT_EQ(
            ErrorOf([&] { Ran(QStringLiteral("var t : string\n") + QString::fromUtf8(source)); }).Number(),
            103);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Anything a refused call had put in the event queue would run here, before the final checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("unberührt"));
    EXPECT_FALSE(Application().Terminated());
}

// What waiting leaves out is the window system's input, which offscreen has none to give.
TEST_F(GuiScriptHost, WaitingKeepsTheProgramAlive) {
    bool timerRan = false;
    // A timer of 0 fires only when events are processed, so the flag turns true only if the script
    // call itself ran the event loop.
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    Ran(QStringLiteral("wait(30)"));
    EXPECT_TRUE(timerRan);
    // Reset and armed again so that doevents is tested alone and does not pass on what wait did.
    timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    Ran(QStringLiteral("doevents"));
    EXPECT_TRUE(timerRan);
}

TEST_F(GuiScriptHost, ScreenValuesComeFromTheDesktopAndTheForms) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(valueOf(QStringLiteral("screen.width")), screen.width());
    EXPECT_EQ(valueOf(QStringLiteral("screen.height")), screen.height());
    EXPECT_EQ(valueOf(QStringLiteral("screen.monitorcount")), QGuiApplication::screens().size());
    // Forms may already exist, so the test compares with the count from before. The new form is
    // never shown: creating it is enough to be counted.
    const double forms = valueOf(QStringLiteral("screen.formcount"));
    TForm form;
    EXPECT_EQ(valueOf(QStringLiteral("screen.formcount")), forms + 1);
}

// Sizes 16 and 128 are kept. A list handed over for 24 is dropped without an error, and asking for
// it gives nullptr, just like 32, which was never set.
TEST_F(GuiScriptHost, ImageListsOfTheFiveSizesAreKeptOthersNot) {
    TPngImageList small;
    TPngImageList large;
    EXPECT_EQ(gui->ApplicationImageList(16), nullptr) << "before the client hands them";
    gui->SetApplicationImageList(16, &small);
    gui->SetApplicationImageList(128, &large);
    gui->SetApplicationImageList(24, &small);
    EXPECT_EQ(gui->ApplicationImageList(16), &small);
    EXPECT_EQ(gui->ApplicationImageList(128), &large);
    EXPECT_EQ(gui->ApplicationImageList(24), nullptr);
    EXPECT_EQ(gui->ApplicationImageList(32), nullptr);
    EXPECT_TRUE(gui->ScriptEditors().isEmpty());
}

} // namespace
