/*
 * Checks text, file lists, raw bytes and change notices on the application's clipboard. Each test
 * puts its own content there first, because all of them share the one QGuiApplication clipboard
 * and would otherwise read what an earlier test left. Content goes in through one interface and is
 * often read back through the other, so the stored format is checked as well as the round trip.
 */
#include "ClipboardUtils.h"
#include "TestHelpers.h"
#include "runtime/WindowMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

QString clipboardText() {
    // The start value shows whether GetClipboardText really writes its argument: if it left the
    // text alone when there is none, "vorher" would come back instead of an empty string.
    QString text = QStringLiteral("vorher");
    GetClipboardText(text);
    return text;
}

TEST(ClipboardText, RoundTripKeepsTheTextExactly) {
    const QString text = QStringLiteral("Befund Müller, 12,50 €\r\nZeile 2\tmit Tab");
    SetClipboardText(text);
    EXPECT_EQ(clipboardText(), text);
    SetClipboardText(QString());
    // QString treats null and empty as equal here, so either result passes.
    EXPECT_EQ(clipboardText(), QString());
}

TEST(ClipboardText, ImageOnTheClipboardGivesEmptyText) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(clipboardText(), QString());
}

TEST(ClipboardFiles, FileListTravelsAsUriList) {
    // Mixes CR LF, an empty line and a lone LF, so the splitting has to cope with both line ends.
    ClipboardManager().SetFiles(QStringLiteral("/praxis/a.gdt\r\n\r\n/praxis/Befund Müller.pdf\n/x"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Each URI ends with CR LF, the last included. The space becomes %20 and the ü its two UTF-8
    // bytes, %C3%BC.
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
              QByteArray("file:///praxis/a.gdt\r\nfile:///praxis/Befund%20M%C3%BCller.pdf\r\nfile:///x\r\n"));
    EXPECT_EQ(ClipboardManager().GetFiles(),
              (QStringList{"/praxis/a.gdt", QStringLiteral("/praxis/Befund Müller.pdf"), "/x"}))
        << "the empty line is left out instead of ending the list";
}

TEST(ClipboardFiles, NoFileListGivesAnEmptyList) {
    SetClipboardText(QStringLiteral("/praxis/a.gdt"));
    EXPECT_TRUE(ClipboardManager().GetFiles().isEmpty());
}

TEST(ClipboardBytes, PutInClipboardReplacesTheContentWithTheBytes) {
    SetClipboardText(QStringLiteral("alt"));
    // The length must be given: the first byte is zero, so a length found by looking for the
    // terminator would be 0. Three bytes plus the six of " Daten" make 9.
    const QByteArray bytes("\x00\x01\xff Daten", 9);
    ClipboardManager().PutInClipboard(QStringLiteral("application/x-korvanta-test"), bytes);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-korvanta-test")),
              bytes);
    EXPECT_EQ(clipboardText(), QString());
}

class ChangeCounter : public QObject {
public:
    int notices = 0;
    bool event(QEvent* e) override {
        // The notice arrives as an event whose type is the message number; other events go on to
        // QObject.
        if (e->type() == EventType(WM_DRAWCLIPBOARD)) {
            ++notices;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(ClipboardManagerNotices, JoiningTwiceGivesOneNoticePerChangeUntilUnInitialisize) {
    ChangeCounter window;
    TClipboardManager manager;
    EXPECT_FALSE(manager.Joined());
    manager.Initialisize(&window);
    manager.Initialisize(&window);
    EXPECT_TRUE(manager.Joined());
    SetClipboardText(QStringLiteral("eins"));
    EXPECT_TRUE(test::WaitUntil([&] { return window.notices >= 1; }, 2000));
    // WaitUntil stops at the first notice, so a second one from a double registration gets its
    // chance to arrive before the exact count.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.notices, 1);

    manager.UnInitialisize();
    EXPECT_FALSE(manager.Joined());
    SetClipboardText(QStringLiteral("zwei"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.notices, 1);
}

} // namespace
