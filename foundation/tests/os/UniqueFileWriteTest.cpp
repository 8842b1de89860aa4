// Files that never replace another (numbered names, a write that fails on a taken name, writers
// racing for one name) and the journal that takes back what failed work wrote: created files go,
// replaced ones get their bytes back.
#include "os/UniqueFileWrite.h"

#include "TestHelpers.h"
#include "os/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Hidden shows leftover temporary files with a leading dot and System shows dangling links, which
// QDir leaves out otherwise. Folders are not listed, and sorting by name allows comparison with a
// fixed list.
QStringList uniqueFiles(const QTemporaryDir& Dir) {
    return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(UniqueFileWrite, ANewFileNeverTakesTheNameOfAnother) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Befund-0.txt"));
    WriteFileBytes(name, "Befund Erika Mustermann");
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("Ordner.txt"))));
    // The target does not exist, so QFile::exists() would call this name free although the link
    // occupies it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("fehlt")), dir.filePath(QStringLiteral("Link.txt"))));
    struct Case {
        const char* Name;
        QString FileName;
        QByteArray Data;
        // Whether a file that already holds the same bytes counts as success (SameBytes) or as a
        // taken name.
        bool Reuse;
        TNewFileResult Result;
    };
    // The rows share one folder, and only the last may add a file to it. Reuse matters just when
    // the bytes are equal: the same text gives SameBytes with it and Taken without it.
    const Case cases[] = {
        {"other bytes", name, "Befund Max Muster", true, TNewFileResult::Taken},
        {"the same bytes, reused", name, "Befund Erika Mustermann", true, TNewFileResult::SameBytes},
        {"the same bytes, not reused", name, "Befund Erika Mustermann", false, TNewFileResult::Taken},
        {"a folder", dir.filePath(QStringLiteral("Ordner.txt")), "x", true, TNewFileResult::Taken},
        {"a dangling link", dir.filePath(QStringLiteral("Link.txt")), "x", true, TNewFileResult::Taken},
        {"a free name", dir.filePath(QStringLiteral("Befund-1.txt")), "Befund 2", true, TNewFileResult::Written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WriteNewFile(c.FileName, c.Data, false, c.Reuse), c.Result);
    }
    // The return value alone would not show a file overwritten by mistake, so the contents are
    // read back.
    EXPECT_EQ(ReadFileBytes(name), QByteArray("Befund Erika Mustermann"));
    EXPECT_EQ(ReadFileBytes(dir.filePath(QStringLiteral("Befund-1.txt"))), QByteArray("Befund 2"));
    // A write that followed the link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fehlt"))));
    // Nothing of the writes stays beside them.
    EXPECT_EQ(uniqueFiles(dir), (QStringList{QStringLiteral("Befund-0.txt"), QStringLiteral("Befund-1.txt"),
                                             QStringLiteral("Link.txt")}));
}

TEST(UniqueFileWrite, TakenNamesAreNumberedOnAndTheSameBytesTakeNoSecondName) {
    QTemporaryDir dir;
    // The bare name is free, so it is used without a number. The result is the file name alone,
    // not a path.
    const QString first = WriteUniqueFile(dir.path(), QStringLiteral("2024-03-02_14-03-07"),
                                          QStringLiteral(".pdf"), "Seite 1", false, false);
    // Equal bytes without reuse take the next number, which starts at 2.
    const QString second = WriteUniqueFile(dir.path(), QStringLiteral("2024-03-02_14-03-07"),
                                           QStringLiteral(".pdf"), "Seite 1", false, false);
    // The bare name and _2 both hold "Seite 1", so "Seite 3" moves on to _3 even with reuse
    // switched on.
    const QString third = WriteUniqueFile(dir.path(), QStringLiteral("2024-03-02_14-03-07"),
                                          QStringLiteral(".pdf"), "Seite 3", false, true);
    // Passes the same two names again and stops at _3, whose bytes match; no fourth file is made.
    const QString again = WriteUniqueFile(dir.path(), QStringLiteral("2024-03-02_14-03-07"),
                                          QStringLiteral(".pdf"), "Seite 3", false, true);
    EXPECT_EQ(first, QStringLiteral("2024-03-02_14-03-07.pdf"));
    EXPECT_EQ(second, QStringLiteral("2024-03-02_14-03-07_2.pdf"));
    EXPECT_EQ(third, QStringLiteral("2024-03-02_14-03-07_3.pdf"));
    EXPECT_EQ(again, third);
    EXPECT_EQ(ReadFileBytes(dir.filePath(second)), QByteArray("Seite 1"));
    EXPECT_EQ(ReadFileBytes(dir.filePath(third)), QByteArray("Seite 3"));

    // A name free in every folder, or holding these bytes there.
    QTemporaryDir other;
    WriteFileBytes(other.filePath(QStringLiteral("2024-03-02_14-03-07_3.pdf")), "Seite 3");
    WriteFileBytes(other.filePath(QStringLiteral("2024-03-02_14-03-07_4.pdf")), "fremd");
    // The name must suit both folders at once: the bare name and _2 hold other bytes in the first,
    // while _3 holds "Seite 3" in both.
    EXPECT_EQ(FreeFileName({dir.path(), other.path()}, QStringLiteral("2024-03-02_14-03-07"),
                           QStringLiteral(".pdf"), "Seite 3", true),
              QStringLiteral("2024-03-02_14-03-07_3.pdf"));
    // These bytes are in neither folder. The first blocks the bare name, _2 and _3, the second
    // blocks _3 and _4, so _5 is the first one free in both.
    EXPECT_EQ(FreeFileName({dir.path(), other.path()}, QStringLiteral("2024-03-02_14-03-07"),
                           QStringLiteral(".pdf"), "Seite 4", true),
              QStringLiteral("2024-03-02_14-03-07_5.pdf"));
}

// Eight writers want the same name at once, twenty-five times each: every file arrives under a name of
// its own, whole.
TEST(UniqueFileWrite, WritersRacingForOneNameEachKeepTheirFile) {
    QTemporaryDir dir;
    constexpr int writers = 8;
    constexpr int rounds = 25;
    std::vector<std::thread> threads;
    // Sized before the threads start; each writer appends only to its own list, so no lock is
    // needed.
    std::vector<QStringList> names(writers);
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            // Contents must differ between all writes, because reuse is on and equal bytes would
            // share a name. With r below 1000 the number w * 1000 + r is unique: writer 3 in round
            // 7 writes 3007 a hundred times.
            for (int r = 0; r < rounds; ++r)
                names[size_t(w)] << WriteUniqueFile(dir.path(), QStringLiteral("Seite"), QStringLiteral(".pdf"),
                                                    QByteArray::number(w * 1000 + r).repeated(100), false, true);
        });
    // The lists may be read only after all writers have ended.
    for (std::thread& thread : threads)
        thread.join();
    std::set<QString> distinct;
    for (int w = 0; w < writers; ++w)
        for (int r = 0; r < rounds; ++r) {
            const QString& name = names[size_t(w)][r];
            ASSERT_FALSE(name.isEmpty());
            distinct.insert(name);
            EXPECT_EQ(ReadFileBytes(dir.filePath(name)), QByteArray::number(w * 1000 + r).repeated(100));
        }
    // 8 x 25 = 200 different names. A name given out twice would make the set smaller, and a
    // leftover temporary file would make the folder listing below larger.
    EXPECT_EQ(distinct.size(), size_t(writers * rounds));
    EXPECT_EQ(uniqueFiles(dir).size(), writers * rounds);
}

TEST(UniqueFileWrite, ACopyKeepsItsSourcesWriteTimeAndPrivacy) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("aufruf.gdt"));
    WriteFileBytes(source, "01380006301\r\n");
    // Readable by the owner alone, so that a copy made with default permissions would show up in
    // the check for group and others.
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The half second reveals a copy that keeps the time only to whole seconds.
    const QDateTime written(QDate(2024, 1, 5), QTime(12, 0, 1, 500));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("Archiv"))));
    // Copying twice gives two files although the bytes are equal. Unlike WriteUniqueFile, the
    // result is the full path, so it can be opened directly.
    const QString copies[2] = {
        CopyToUniqueFile(source, dir.filePath(QStringLiteral("Archiv")), QStringLiteral("2024_01_05_aufruf"),
                         QStringLiteral(".gdt")),
        CopyToUniqueFile(source, dir.filePath(QStringLiteral("Archiv")), QStringLiteral("2024_01_05_aufruf"),
                         QStringLiteral(".gdt"))};
    EXPECT_TRUE(copies[0].endsWith(QStringLiteral("/Archiv/2024_01_05_aufruf.gdt")));
    EXPECT_TRUE(copies[1].endsWith(QStringLiteral("/Archiv/2024_01_05_aufruf_2.gdt")));
    for (const QString& copy : copies) {
        EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(source));
        EXPECT_EQ(QFileInfo(copy).lastModified(), written);
        EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    }
    // A missing source gives an empty result and a reason in the error text.
    QString error;
    EXPECT_TRUE(CopyToUniqueFile(dir.filePath(QStringLiteral("fehlt.gdt")), dir.path(), QStringLiteral("x"),
                                 QStringLiteral(".gdt"), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// The work writes a new file, a new file of its own name, and replaces one twice; taken back, the
// new ones are gone and the replaced one holds its first bytes again, byte for byte.
TEST(FileWritesJournal, TakingBackRemovesWhatWasCreatedAndRestoresWhatWasReplaced) {
    QTemporaryDir dir;
    const QString replaced = dir.filePath(QStringLiteral("Formular.mfm"));
    // The first byte is zero, so the length has to be given or the array would be empty. It is 2 +
    // 21 + 2 + 1 = 26, with the umlaut taking two bytes in UTF-8.
    const QByteArray before("\x00\x01 ausgefüllt vom Arzt\r\n\xff", 26);
    WriteFileBytes(replaced, before);
    const QString kept = dir.filePath(QStringLiteral("unberührt.txt"));
    WriteFileBytes(kept, "bleibt");
    {
        // The journal is never passed to the write functions; it notes the writes made while it
        // exists.
        TFileWritesJournal journal;
        ASSERT_TRUE(WriteFileAtomic(dir.filePath(QStringLiteral("neu.txt")), "neu", false));
        ASSERT_TRUE(WriteFileAtomic(replaced, "leer empfangen", false));
        // The second replacement must not displace the bytes noted at the first, or taking back
        // would restore "leer empfangen".
        ASSERT_TRUE(WriteFileAtomic(replaced, "noch einmal", false));
        ASSERT_EQ(WriteNewFile(dir.filePath(QStringLiteral("Befund-0.txt")), "Befund", false, true),
                  TNewFileResult::Written);
        // A file of the same bytes is not the work's: it stays.
        ASSERT_EQ(WriteNewFile(kept, "bleibt", false, true), TNewFileResult::SameBytes);
        // New files are listed in the order they were written. The file replaced twice appears
        // once, and the one left alone appears in neither list.
        EXPECT_EQ(journal.Created(), (QStringList{dir.filePath(QStringLiteral("neu.txt")),
                                                  dir.filePath(QStringLiteral("Befund-0.txt"))}));
        EXPECT_EQ(journal.Replaced(), QStringList{replaced});
        {
            // Writes inside a nested journal are the inner work's.
            TFileWritesJournal inner;
            // This file belongs to the inner journal, which ends without TakeBack. It therefore
            // stays on disk and is not passed on to the outer one, whose count below is still 2.
            ASSERT_TRUE(WriteFileAtomic(dir.filePath(QStringLiteral("innen.txt")), "innen", false));
            EXPECT_EQ(inner.Created().size(), 1);
        }
        EXPECT_EQ(journal.Created().size(), 2);
        QString error;
        EXPECT_TRUE(journal.TakeBack(&error)) << error.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(replaced), before);
    // The two files created under the outer journal are gone, while the one from the inner journal
    // and the untouched one remain.
    EXPECT_EQ(uniqueFiles(dir), (QStringList{QStringLiteral("Formular.mfm"), QStringLiteral("innen.txt"),
                                             QStringLiteral("unberührt.txt")}));
}

} // namespace
