// The main of the client's end-to-end tests. The whole client runs in this process, started as
// its program starts it, and the client takes its program folder from the running executable: so
// the process must run from a folder laid out like the build's bin/. The first run lays one out in
// a temporary folder (the client program, the word lists, the script keywords and the pictures of
// the build, and this executable), gives the process a home, XDG folders and a run-time folder
// there, and runs itself again from that folder; the second run removes the folder at its end.
// Each test finds the folders as they were laid out: what a test's client wrote there goes when it
// has ended.
#include "TestIsolation.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

const char* const RootVariable = "KORVANTA_E2E_ROOT";

// A hard link where the file system allows one, else a copy; the modes stay.
bool placeFile(const QString& Source, const QString& Target) {
    if (::link(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0)
        return true;
    return QFile::copy(Source, Target);
}

bool placeTree(const QString& Source, const QString& Target) {
    QDirIterator it(Source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = Target + file.mid(Source.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !placeFile(file, target))
            return false;
    }
    return true;
}

// The program folder "bin" below a new temporary root, and the user's folders beside it; the
// root, or empty when it cannot be laid out.
QString layOutProgramFolder() {
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvanta-e2e-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    const QString root = QFile::decodeName(pattern);
    const QString built = QStringLiteral(KORVANTA_BUILT_PROGRAM_FOLDER);
    const QString program = root + QStringLiteral("/bin");
    const bool laidOut =
        QDir().mkpath(program) && QDir().mkpath(root + QStringLiteral("/home")) &&
        QDir().mkpath(root + QStringLiteral("/run")) &&
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        placeFile(built + QStringLiteral("/KorvantaClient"), program + QStringLiteral("/KorvantaClient")) &&
        placeTree(built + QStringLiteral("/System"), program + QStringLiteral("/System")) &&
        placeTree(built + QStringLiteral("/Images"), program + QStringLiteral("/Images")) &&
        placeFile(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                  program + QStringLiteral("/client_e2e_tests"));
    if (!laidOut) {
        QDir(root).removeRecursively();
        return QString();
    }
    return root;
}

// Every file and folder below Root.
QSet<QString> entriesBelow(const QString& Root) {
    QSet<QString> entries;
    QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.insert(it.next());
    return entries;
}

// Removes what lies in Folder and is not one of Kept, and what is not kept below kept folders.
void removeAllBut(const QString& Folder, const QSet<QString>& Kept) {
    const QFileInfoList entries =
        QDir(Folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        if (!Kept.contains(path)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        } else if (entry.isDir() && !entry.isSymLink()) {
            removeAllBut(path, Kept);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet(RootVariable)) {
        const QString root = layOutProgramFolder();
        if (root.isEmpty()) {
            std::fprintf(stderr, "cannot lay out a program folder below %s\n", qPrintable(QDir::tempPath()));
            return 1;
        }
        const QByteArray home = QFile::encodeName(root + QStringLiteral("/home"));
        qputenv(RootVariable, QFile::encodeName(root));
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/run")));
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const QByteArray self = QFile::encodeName(root + QStringLiteral("/bin/client_e2e_tests"));
        std::vector<char*> arguments(argv, argv + argc);
        arguments[0] = const_cast<char*>(self.constData());
        arguments.push_back(nullptr);
        ::execv(self.constData(), arguments.data());
        std::fprintf(stderr, "cannot run %s: %s\n", self.constData(), std::strerror(errno));
        QDir(root).removeRecursively();
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The web engine's sandbox is the client's start's business (the tests may run as root).
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::test::InstallTestIsolation();
    const QString root = qEnvironmentVariable(RootVariable);
    const QSet<QString> laidOut = entriesBelow(root);
    korvanta::test::RestoreAfterEachTest([root, laidOut] {
        return std::function<void()>([root, laidOut] { removeAllBut(root, laidOut); });
    });
    const int result = RUN_ALL_TESTS();
    korvanta::ShutdownGlobals();
    QDir(qEnvironmentVariable(RootVariable)).removeRecursively();
    return result;
}
