/*
 * Exercises the single-instance guard and the hand-over of a text from a second program start to
 * the running one, with guard file and socket in a temporary run-time folder. Senders run on a
 * thread, in a forked child or in a separate process, because the receiver answers from the event
 * loop of the test's own thread. The callback of the shared fixture gathers what arrives in one
 * list, which the tests compare after the sender has ended. Later fixtures build on that one to
 * add a foreign user and two real program instances.
 */
#include "TestHelpers.h"
#include "os/ShellManager.h"
#include "os/WMCopyDataManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace korvanta;
using korvanta::test::Hex;
using korvanta::test::ScopedEnvironmentVariable;
using korvanta::test::WaitUntil;

namespace {

// Every test gets a run-time folder of its own, so no guard or socket of a real client is touched.
class SingleInstance : public ::testing::Test {
protected:
    // The folder has to be declared before the variable below, whose initialiser reads its path.
    // Members are destroyed in reverse order, so the folder outlives both the variable and the
    // receiver.
    QTemporaryDir runtime;
    ScopedEnvironmentVariable xdg{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()};

    struct Received {
        quint64 dwData = 0;
        QString text;
    };
    // Declared before the receiver, whose callback writes into it, so the list is still there when
    // the receiver is destroyed.
    std::vector<Received> received;
    TWMCopyDataReceiver receiver;

    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        // Stops the test if the folder lookup does not follow the variable, since guards and
        // sockets would then land outside the temporary folder.
        ASSERT_EQ(UserRuntimeFolder(), runtime.path());
        receiver.OnCopyData = [this](quint64 dwData, const QString& text) {
            received.push_back({dwData, text});
            return qint64(1);
        };
    }

    // The sender blocks until the receiver answers, and the receiver needs this thread's event
    // loop: the sender runs on a thread of its own.
    void sendFromThread(const std::function<void()>& send) {
        // Set after send() returns, also when an ASSERT inside it returned early, because such an
        // ASSERT leaves only the lambda and not the test.
        bool done = false;
        std::thread sender([&] {
            send();
            done = true;
        });
        // Joining straight away would block the very thread that has to answer the sender. The
        // join afterwards also makes values the sender stored in captured locals visible to the
        // test.
        WaitUntil([&] { return done; });
        sender.join();
    }
};

TEST(CopyDataMessage, IsTheTextInUtf16WithItsZeroAfterDwDataAndCbData) {
    struct Case {
        const char* name;
        quint64 dwData;
        QString text;
        QByteArray bytes;
    };
    // The bytes are eight of dwData, four of cbData, then the text, with numbers in little endian.
    // For "ab" cbData is 2 x 2 + 2 = 6, followed by 6100 6200 and the zero 0000.
    const Case cases[] = {
        {"empty text is one zero character", 0, QString(), Hex("0000000000000000 02000000 0000")},
        {"ab with tab number 7", 7, QStringLiteral("ab"), Hex("0700000000000000 06000000 610062000000")},
        {"umlaut and euro stay UTF-16", 0, QStringLiteral("ä€"),
         Hex("0000000000000000 06000000 e400ac200000")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyDataMessage(c.dwData, c.text), c.bytes) << c.name;
    // cbData = 2 x characters + 2.
    EXPECT_EQ(qFromLittleEndian<quint32>(CopyDataMessage(0, QStringLiteral("0123456789")).constData() + 8),
              22u);
}

TEST_F(SingleInstance, SecondGuardOfTheSameNameIsRefusedUntilReleased) {
    // Starts with the opposite of the expected value, so a call that left it untouched would fail
    // the check.
    bool exists = true;
    TMutexHandle first = ShellManager().TryCreateMutex(QStringLiteral("KorvantaClientMutex"), &exists);
    ASSERT_TRUE(first);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("KorvantaClientMutex"))));

    // A taken name gives an empty handle and sets exists to true; the handle alone would not tell
    // this from a refused name.
    TMutexHandle second = ShellManager().TryCreateMutex(QStringLiteral("KorvantaClientMutex"), &exists);
    EXPECT_FALSE(second);
    EXPECT_TRUE(exists);

    // Releasing empties the caller's handle too, and the name can be taken again at once.
    ShellManager().DoReleaseMutex(first);
    EXPECT_FALSE(first);
    second = ShellManager().TryCreateMutex(QStringLiteral("KorvantaClientMutex"), &exists);
    EXPECT_TRUE(second);
    EXPECT_FALSE(exists);
}

TEST_F(SingleInstance, LockOfACrashedInstanceIsTakenOver) {
    // A lock file as QLockFile writes it, naming a process that no longer runs.
    QProcess finished;
    finished.start(QStringLiteral("true"));
    ASSERT_TRUE(finished.waitForStarted());
    // Read while the process is known to the QProcess, because processId() gives 0 once it has
    // finished. Waiting for the end then makes the number that of a dead process.
    const qint64 deadPid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished());
    // The host name must be this machine's, since a process id can only be checked on the machine
    // it belongs to.
    test::WriteFileBytes(runtime.filePath(QStringLiteral("KorvantaClientMutex")),
                         QByteArray::number(deadPid) + "\nfoundation_tests\n" +
                             QSysInfo::machineHostName().toUtf8() + "\n");
    bool exists = true;
    // A lock taken over counts as a first start, so exists becomes false although the file was
    // there.
    EXPECT_TRUE(ShellManager().TryCreateMutex(QStringLiteral("KorvantaClientMutex"), &exists));
    EXPECT_FALSE(exists);
}

TEST_F(SingleInstance, NamesThatLeaveTheFolderAreRefused) {
    // Here exists turns false while the handle stays empty: the name was refused, not found in
    // use. A caller looking only at the handle would take a bad name for a running instance.
    for (const QString& name : {QString(), QStringLiteral("../x"), QStringLiteral("a/b")}) {
        bool exists = true;
        EXPECT_FALSE(ShellManager().TryCreateMutex(name, &exists)) << name.toStdString();
        EXPECT_FALSE(exists);
    }
    // The socket path has no flag for a refusal; an empty string stands for it.
    EXPECT_TRUE(CopyDataSocketPath(QStringLiteral("../TfrmX")).isEmpty());
    EXPECT_TRUE(CopyDataSocketPath(QStringLiteral("..")).isEmpty());
}

TEST_F(SingleInstance, ReceiverGetsTextDwDataAndAnswers) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
    EXPECT_EQ(receiver.SocketPath(), runtime.filePath(QStringLiteral("TfrmKorvantaClientMain")));
    TWMCopyDataManager manager(QStringLiteral("TfrmKorvantaClientMain"));
    manager.SetActive(true);
    const QString text = QStringLiteral("AW;/home/praxis/GDT Import/Müller ä€.gdt");
    // Four messages go out in order, and the indexes below rely on that. WriteStringToWindowHandle
    // sends dwData 0 to the window given, WriteString sends the caller's number to the manager's
    // own class.
    sendFromThread([&] {
        manager.WriteStringToWindowHandle(FindCopyDataWindow(QStringLiteral("TfrmKorvantaClientMain")), text);
        manager.WriteString(3, QStringLiteral("zweite"));
        // The explicit length 3 + 1 + 4 = 8 keeps the zero character inside the string; without it
        // fromUtf16 would stop there and the receiver's cut would go untested.
        manager.WriteStringToWindowHandle(FindCopyDataWindow(QStringLiteral("TfrmKorvantaClientMain")),
                                          QString::fromUtf16(u"vor\0nach", 8));
        // An empty text is still a message, so it has to arrive as the fourth entry.
        manager.WriteStringToWindowHandle(FindCopyDataWindow(QStringLiteral("TfrmKorvantaClientMain")),
                                          QString());
    });
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].dwData, 0u);
    EXPECT_EQ(received[0].text, text);
    EXPECT_EQ(received[1].dwData, 3u);
    EXPECT_EQ(received[1].text, QStringLiteral("zweite"));
    EXPECT_EQ(received[2].text, QStringLiteral("vor")) << "the text ends at its first zero character";
    EXPECT_EQ(received[3].text, QString());
}

TEST_F(SingleInstance, NothingIsSentWhileInactiveOrWithoutClassOrWindow) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
    TWMCopyDataManager manager(QStringLiteral("TfrmKorvantaClientMain"));
    EXPECT_FALSE(manager.Active());
    // The first two calls fail for the inactive manager, the third for the empty class name, the
    // fourth for the null window and the last for a class nobody listens on. The manager is
    // activated in between so that each later call has just its own reason.
    sendFromThread([&] {
        manager.WriteStringToWindowHandle(FindCopyDataWindow(QStringLiteral("TfrmKorvantaClientMain")),
                                          QStringLiteral("x"));
        manager.WriteString(0, QStringLiteral("x"));
        manager.SetActive(true);
        manager.SetViewerClassName(QString());
        manager.WriteString(0, QStringLiteral("x"));
        manager.WriteStringToWindowHandle(TCopyDataWindow{}, QStringLiteral("x"));
        manager.WriteStringToWindowHandle(FindCopyDataWindow(QStringLiteral("NiemandHoertZu")),
                                          QStringLiteral("x"));
    });
    // Gives a message still under way the chance to arrive before the list is checked for being
    // empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(FindCopyDataWindow(QStringLiteral("NiemandHoertZu")).IsNull());
}

TEST_F(SingleInstance, CheckWriteStringUsesTheProgramsActiveInstanceOnly) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmViewer")));
    // Three states of the global manager are tried in turn: absent, inactive and active. Only the
    // last call uses dwData 2, so the single entry received shows which one came through.
    sendFromThread([] { TWMCopyDataManager::CheckWriteString(1, QStringLiteral("ohne Instanz")); });
    WMCopyDataManager = std::make_unique<TWMCopyDataManager>(QStringLiteral("TfrmViewer"));
    sendFromThread([] { TWMCopyDataManager::CheckWriteString(1, QStringLiteral("inaktiv")); });
    WMCopyDataManager->SetActive(true);
    sendFromThread([] { TWMCopyDataManager::CheckWriteString(2, QStringLiteral("aktiv")); });
    // The manager is global and would otherwise stay active for the tests that follow.
    WMCopyDataManager.reset();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].dwData, 2u);
    EXPECT_EQ(received[0].text, QStringLiteral("aktiv"));
}

TEST_F(SingleInstance, OversizedMessageIsRefusedBeforeItIsRead) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
    // Just the header is sent: eight bytes of dwData and cbData at offset 8, two above the limit.
    // As no text follows, the receiver has to decide by the announced size alone.
    QByteArray header(12, '\0');
    qToLittleEndian<quint32>(TWMCopyDataReceiver::MaxMessageBytes + 2, header.data() + 8);
    // Stays false if the ASSERT in the lambda returns early, so a failed connection cannot pass as
    // a refusal.
    bool closedWithoutAnswer = false;
    sendFromThread([&] {
        QLocalSocket socket;
        socket.connectToServer(receiver.SocketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(header);
        socket.waitForBytesWritten(2000);
        socket.waitForDisconnected(5000);
        closedWithoutAnswer =
            socket.state() == QLocalSocket::UnconnectedState && socket.bytesAvailable() == 0;
    });
    EXPECT_TRUE(closedWithoutAnswer);
    EXPECT_TRUE(received.empty());
}

TEST_F(SingleInstance, SecondReceiverOfAClassIsRefusedAndAStaleSocketIsReplaced) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
    TWMCopyDataReceiver second;
    // Starts as true so that the refusal has to be reported by Listen itself.
    bool listened = true;
    // The probe of the second receiver needs the first one's event loop to be accepted.
    sendFromThread([&] { listened = second.Listen(QStringLiteral("TfrmKorvantaClientMain")); });
    EXPECT_FALSE(listened);
    // The first receiver must let go of the name, or the next Listen would be refused as the
    // second one was.
    receiver.Close();

    // A file left behind where the socket was, as after a crash.
    test::WriteFileBytes(runtime.filePath(QStringLiteral("TfrmKorvantaClientMain")), "stale");
    EXPECT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
}

// The socket is made for its user alone: mode 0600 inside the user's 0700 run-time folder.
TEST_F(SingleInstance, SocketIsTheUsersAlone) {
    ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(receiver.SocketPath()).constData(), &st), 0);
    // The mask 0077 picks the bits of group and others: 0600 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(st.st_uid, geteuid());
}

// Another user's process tries to hand over a text: as root, a forked child turns into "nobody"
// and speaks the protocol with plain system calls.
class HandOverFromAnotherUser : public SingleInstance {
protected:
    // Exit codes of the child. They differ from 0, -1 and -2, which the method below can return as
    // well.
    enum Outcome { SwitchFailed = 10, ConnectRefused = 20, ConnectFailed = 21, Answered = 30, NoAnswer = 31 };

    // Returns the child's exit code, -1 if there is no such user and -2 if the child ended by a
    // signal. All lookups and byte arrays are prepared before the fork, because the child may not
    // allocate.
    int handOverAsNobody() {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return -1;
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        const QByteArray path = QFile::encodeName(receiver.SocketPath());
        const QByteArray message = CopyDataMessage(0, QStringLiteral("EVIL;/tmp/x.gdt"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most one byte less than the field is copied, so the zero at its end, set by the
        // initialiser, remains.
        std::memcpy(address.sun_path, path.constData(),
                    std::min<size_t>(path.size(), sizeof address.sun_path - 1));

        const pid_t child = fork();
        // The child gives up groups and group id before the user id, since after setuid it would
        // no longer have the right to change them.
        if (child == 0) {
            // Only async-signal-safe calls from here on.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(SwitchFailed);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                _exit(errno == EACCES ? ConnectRefused : ConnectFailed);
            // The receiver may already have hung up: a write would then end the child by SIGPIPE.
            if (send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) < 0)
                _exit(NoAnswer);
            char answer[8];
            size_t got = 0;
            // A stream may deliver the eight bytes of the answer in pieces, so reading goes on
            // until they are complete or the receiver hangs up.
            for (ssize_t n; got < sizeof answer && (n = read(fd, answer + got, sizeof answer - got)) > 0;)
                got += size_t(n);
            _exit(got == sizeof answer ? Answered : NoAnswer);
        }
        int status = 0;
        // A blocking waitpid would stop the event loop the child is waiting on, so it is polled.
        // After ten seconds without an end status stays 0, which matches no Outcome.
        WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    void SetUp() override {
        SingleInstance::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP()
                << "acting as another user needs root; run the tests as root to check the hand-over's "
                   "permissions";
        ASSERT_TRUE(receiver.Listen(QStringLiteral("TfrmKorvantaClientMain")));
        // Let the other user through the folder, so that only the socket's own protection is tested.
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    }
    // Runs after a skipped SetUp as well, where it changes nothing that matters.
    void TearDown() override { ::chmod(QFile::encodeName(runtime.path()).constData(), 0700); }
};

TEST_F(HandOverFromAnotherUser, CannotConnectToTheSocket) {
    EXPECT_EQ(handOverAsNobody(), ConnectRefused);
    EXPECT_TRUE(received.empty());
}

TEST_F(HandOverFromAnotherUser, IsRefusedByThePeerCheckEvenWhenTheSocketIsOpen) {
    // Opens the socket file to everyone, so connecting succeeds and only the check of the peer is
    // left to refuse. NoAnswer instead of ConnectRefused proves that this second barrier was
    // reached.
    ASSERT_EQ(::chmod(QFile::encodeName(receiver.SocketPath()).constData(), 0777), 0);
    EXPECT_EQ(handOverAsNobody(), NoAnswer);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
}

// Two real processes of a program that keeps to the single-instance rule.
class TwoInstances : public SingleInstance {
protected:
    void startHelper(QProcess& process, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORVANTA_INSTANCE_HELPER), arguments);
    }
    // Returns once the first process has printed its line, so the second cannot overtake it.
    // Reading that line also removes it from the output that is compared later.
    void startFirst(QProcess& first) {
        startHelper(first, {QStringLiteral("first")});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(first.waitForReadyRead(10000));
        ASSERT_EQ(first.readLine(), QByteArray("ready\n"));
    }
};

TEST_F(TwoInstances, SecondStartHandsItsParameterToTheFirstAndEnds) {
    QProcess first;
    startFirst(first);
    QProcess second;
    startHelper(second, {QStringLiteral("second"), QStringLiteral("cmd;file.gdt")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // The first process ends by itself after the hand-over, and its remaining output is exactly
    // the parameter of the second.
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(first.readAllStandardOutput(), QByteArray("cmd;file.gdt"));
}

TEST_F(TwoInstances, SecondStartWithoutParameterShowsTheMessageAndEnds) {
    QProcess first;
    startFirst(first);
    QProcess second;
    startHelper(second, {QStringLiteral("second")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        second.readAllStandardError().contains("Diese Applikation kann nur einmal gestartet werden!"));
    // kill() only sends the signal; the wait lets the process end before its QProcess is
    // destroyed.
    first.kill();
    first.waitForFinished();
}

} // namespace
