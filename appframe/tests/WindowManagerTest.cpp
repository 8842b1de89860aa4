/*
 * Checks that TWindowManager names each event without a handler in a message, and calls the
 * handler silently once one is assigned.
 */
#include "WindowManager.h"
#include "os/ShellManager.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(WindowManager, AnUnassignedEventShowsWhichOneIsMissing) {
    QStringList shown;
    // ShellManager() is shared, so the former hook is kept and put back at the end; the one set
    // here refers to a local list.
    const auto saved = ShellManager().OnShowMessage;
    ShellManager().OnShowMessage = [&shown](const QString& Text) { shown << Text; };
    TWindowManager manager;
    manager.OpenWindow(nullptr, AnsiString("TfrmMDIProgramCenter"));
    manager.ExecuteWindow(nullptr, AnsiString("TfrmMDIProgramCenter"), AnsiString("Refresh"));
    manager.CloseWindow(nullptr);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TWindowManager.OpenWindow not assigned!"),
                                  QStringLiteral("TWindowManager.ExecuteWindow not assigned!"),
                                  QStringLiteral("TWindowManager.CloseWindow not assigned!")}));

    QString opened;
    manager.OnOpenWindow = [&opened](ComponentCore*, const AnsiString& WindowClass) {
        opened = WindowClass.toQString();
    };
    manager.OpenWindow(nullptr, AnsiString("TfrmMDIProgramCenter"));
    EXPECT_EQ(opened, QStringLiteral("TfrmMDIProgramCenter"));
    // Still three messages: the handled call added none.
    EXPECT_EQ(shown.size(), 3);
    ShellManager().OnShowMessage = saved;
}
