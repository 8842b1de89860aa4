/*
 * Checks which sound event a beep number leads to, when the bell steps in, and that libcanberra
 * really consults the sound theme. The first two tests install a recording output, call SignalBeep
 * and compare the recorded calls; the third uses the real libcanberra output and reads its cache
 * file. The installed output is shared by the whole program, so it is removed after every test.
 */
#include "sound/DesktopSounds.h"

#include "text/BaseUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

// What was asked of the output; PlayEvent answers Plays.
struct RecordingOutput : TDesktopSoundOutput {
    // Borrowed, not owned: the list belongs to the fixture and must outlive the installed output.
    QStringList* Calls;
    bool Plays;
    Qt::HANDLE* BellThread;
    RecordingOutput(QStringList* Calls, bool Plays, Qt::HANDLE* BellThread = nullptr)
        : Calls(Calls), Plays(Plays), BellThread(BellThread) {}
    bool PlayEvent(const QString& EventId) override {
        Calls->append(EventId);
        return Plays;
    }
    void Bell() override {
        // Goes into the same list as the events, so a test also sees that the bell came after the
        // failed event.
        Calls->append(QStringLiteral("Glocke"));
        if (BellThread)
            *BellThread = QThread::currentThreadId();
    }
};

class DesktopSounds : public ::testing::Test {
protected:
    // Takes the output away while calls still exists; left installed, it would point into a
    // fixture that is gone.
    void TearDown() override { RemoveDesktopSounds(); }
    QStringList calls;
};

TEST_F(DesktopSounds, EachSoundNumberAsksTheThemeForItsEventAndTheBellOnlyWhereItHasNone) {
    struct Case {
        int Sound;
        const char* Event;
    };
    // Only a message box's icon bits count, as for the system's message beep.
    const Case cases[] = {{0, "bell"},
                          {-1, "bell"},
                          {0x10, "dialog-error"},
                          {0x11, "dialog-error"},
                          {0x20, "dialog-question"},
                          {0x30, "dialog-warning"},
                          {0x40, "dialog-information"},
                          {0x50, "bell"},
                          {7, "bell"}};
    for (const bool plays : {true, false}) {
        SCOPED_TRACE(plays);
        InstallDesktopSounds(std::make_unique<RecordingOutput>(&calls, plays));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Sound);
            calls.clear();
            SignalBeep(c.Sound);
            // The event is asked for in both rounds; the bell follows only when the output could
            // not play it. For 0x30 that gives "dialog-warning" alone, or "dialog-warning" and
            // then "Glocke".
            QStringList expected{QString::fromLatin1(c.Event)};
            if (!plays)
                expected << QStringLiteral("Glocke");
            EXPECT_EQ(calls, expected);
        }
    }
    RemoveDesktopSounds();
    calls.clear();
    SignalBeep(0x30);
    EXPECT_TRUE(calls.isEmpty()) << "the stop leaves a handler behind";
    EXPECT_EQ(DesktopSoundOutput(), nullptr);
}

TEST_F(DesktopSounds, ABeepOfAnotherThreadRingsTheBellOnTheMainThread) {
    Qt::HANDLE bellThread = nullptr;
    InstallDesktopSounds(std::make_unique<RecordingOutput>(&calls, false, &bellThread));
    std::unique_ptr<QThread> worker(QThread::create([] { SignalBeep(0x10); }));
    worker->start();
    // Waiting blocks the main thread without handling its events, so a bell passed on to it can't
    // have rung yet. That is why exactly one call is expected next.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(calls, QStringList{QStringLiteral("dialog-error")});
    // Handles events while it waits, which lets the bell ring on this thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 2000));
    // Unlike the index operator, value() gives an empty string if the second call never came.
    EXPECT_EQ(calls.value(1), QStringLiteral("Glocke"));
    EXPECT_EQ(bellThread, QThread::currentThreadId());
}

// libcanberra looks an event up in the sound theme and keeps what it found in its cache file
// under XDG_CACHE_HOME: the name asked for and the theme's file stand there.
TEST_F(DesktopSounds, CanberraLooksTheEventUpInTheDesktopsSoundTheme) {
    QTemporaryDir cache;
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    // Has to be set before the output is created, so that the look-ups land in the fresh folder
    // and not in the user's cache.
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    {
        std::unique_ptr<TDesktopSoundOutput> canberra = CreateCanberraSoundOutput();
        // Played or not (a machine without a sound device cannot), the theme was asked.
        canberra->PlayEvent(QStringLiteral("dialog-warning"));
        // An event the theme doesn't know must be reported as not played, since that answer is
        // what makes the bell ring.
        EXPECT_FALSE(canberra->PlayEvent(QStringLiteral("korvanta-kein-solcher-klang")));
    }
    // A variable that was not set comes back as a null array and has to be removed again; writing
    // it back would leave it set but empty.
    if (before.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", before);
    const QStringList files = QDir(cache.path()).entryList({QStringLiteral("event-sound-cache*")}, QDir::Files);
    // Must stop the test on failure, as the next line takes the first entry of the list.
    ASSERT_EQ(files.size(), 1) << "libcanberra wrote no cache of its look-ups";
    QFile file(QDir(cache.path()).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched for the name and the path, which needs no knowledge of the
    // cache's format.
    const QByteArray looked = file.readAll();
    EXPECT_TRUE(looked.contains("dialog-warning"));
    EXPECT_TRUE(looked.contains("/sounds/freedesktop/stereo/dialog-warning.oga")) << "the theme's file";
}

} // namespace
} // namespace korvanta
