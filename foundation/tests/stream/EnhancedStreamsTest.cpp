/*
 * Runs a memory-mapped file stream against real files in a temporary directory. The tests compare
 * a file's bytes with what the stream shows in memory, so that reading in place, private changes
 * and growth of the file can be told apart. Where the end state on disk matters, an inner scope
 * closes the stream before the file is read back.
 */
#include "stream/EnhancedStreams.h"
#include "TestHelpers.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// googletest builds a new fixture for each test, so a test starts with an empty directory of its
// own, and QTemporaryDir deletes it afterwards.
class MappedStreamTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

TEST_F(MappedStreamTest, ReadsTheFileInPlace) {
    WriteFileBytes(Path("doc.xml"), "<a>x</a>");
    TMemoryMappedFileStream stream(Path("doc.xml"), fmOpenRead | fmShareDenyWrite, QString(), false);
    ASSERT_EQ(stream.size(), 8);
    EXPECT_EQ(QByteArray(stream.Memory(), 8), "<a>x</a>");
    // Position 3 lies behind "<a>", which leaves the five bytes "x</a>" to read.
    ASSERT_TRUE(stream.seek(3));
    EXPECT_EQ(stream.readAll(), "x</a>");
    EXPECT_TRUE(stream.atEnd());
    // Mapped read-only: the stream refuses writes.
    EXPECT_EQ(stream.write("y"), -1);
}

TEST_F(MappedStreamTest, CopyOnWriteChangesTheMemoryOnly) {
    WriteFileBytes(Path("doc.xml"), "abc");
    {
        TMemoryMappedFileStream stream(Path("doc.xml"), fmOpenRead | fmShareDenyWrite, QString(), true);
        EXPECT_EQ(stream.write("X"), 1);
        EXPECT_EQ(QByteArray(stream.Memory(), 3), "Xbc");
        // Growing would change the file, which is open for reading only.
        EXPECT_EQ(stream.write("more"), -1);
    }
    // Read after the stream is gone, so that a write-back on closing would show here too.
    EXPECT_EQ(ReadFileBytes(Path("doc.xml")), "abc");
}

TEST_F(MappedStreamTest, WritingGrowsAnEmptyFile) {
    WriteFileBytes(Path("empty.bin"), QByteArray());
    {
        TMemoryMappedFileStream stream(Path("empty.bin"), fmOpenReadWrite, QString(), false);
        EXPECT_EQ(stream.size(), 0);
        EXPECT_EQ(stream.Memory(), nullptr);
        EXPECT_EQ(stream.write("0123456789"), 10);
        EXPECT_EQ(stream.size(), 10);
        stream.Flush();
        EXPECT_EQ(ReadFileBytes(Path("empty.bin")), "0123456789");
        // Shrinking keeps the first four of the ten bytes, and the file has that length after
        // closing.
        stream.SetSize(4);
        EXPECT_EQ(QByteArray(stream.Memory(), int(stream.size())), "0123");
    }
    EXPECT_EQ(ReadFileBytes(Path("empty.bin")), "0123");
}

TEST_F(MappedStreamTest, CreateReplacesTheFile) {
    WriteFileBytes(Path("new.bin"), "old content");
    {
        TMemoryMappedFileStream stream(Path("new.bin"), fmCreate, QString(), false);
        EXPECT_EQ(stream.size(), 0);
        // Seeking past the end of the empty stream is allowed. The write fills the gap with zeros,
        // so the file gets 2 + 2 = 4 bytes.
        ASSERT_TRUE(stream.seek(2));
        EXPECT_EQ(stream.write("ab"), 2);
        EXPECT_EQ(stream.FileMode() & 3, fmOpenReadWrite);
    }
    // The length is given because the literal starts with a null byte and would otherwise end
    // there.
    EXPECT_EQ(ReadFileBytes(Path("new.bin")), QByteArray("\0\0ab", 4));
}

TEST_F(MappedStreamTest, FailuresRaiseWithTheFileName) {
    const QString missing = Path("missing.xml");
    try {
        TMemoryMappedFileStream stream(missing, fmOpenRead | fmShareDenyWrite);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Datei " + missing + " kann nicht geöffnet werden");
    }
    const QString unreachable = Path("no/folder/x.bin");
    try {
        TMemoryMappedFileStream stream(unreachable, fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Datei " + unreachable + " kann nicht erstellt werden");
    }
    EXPECT_THROW(TMemoryMappedFileStream(Path("x"), fmOpenRead | 0x0070), EFOpenError);
}

} // namespace
