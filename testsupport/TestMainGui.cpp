#include "TestIsolation.h"
#include "WhenModal.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// What a test may change in the application object: its fonts, palette and style sheet, the
// override cursors, the keys held, and answers to modal windows that never showed (they hold the
// test's locals).
std::function<void()> snapshotApplication() {
    const QFont font = QApplication::font();
    const QPalette palette = QApplication::palette();
    const QString styleSheet = qApp->styleSheet();
    return [font, palette, styleSheet] {
        for (QTimer* answer : korvanta::test::PendingModalAnswers())
            delete answer;
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (qApp->styleSheet() != styleSheet)
            qApp->setStyleSheet(styleSheet);
        if (QApplication::palette() != palette)
            QApplication::setPalette(palette);
        if (QApplication::font() != font)
            QApplication::setFont(font);
        // The application keeps the modifiers of the last key or mouse event it was given: after a
        // test's click with Ctrl held the next test would find Ctrl down. A key let go with none
        // held sets them back.
        if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
            QWidget receiver;
            QTest::keyRelease(&receiver, Qt::Key_Control);
        }
    };
}

} // namespace

// The test main of code that needs a display. It runs on the offscreen platform unless told
// otherwise, also when CTest lists the tests at build time.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::test::InstallTestIsolation();
    korvanta::test::RestoreAfterEachTest(snapshotApplication);
    const int result = RUN_ALL_TESTS();
    korvanta::ShutdownGlobals();
    return result;
}
