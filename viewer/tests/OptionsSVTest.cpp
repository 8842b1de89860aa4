/*
 * Checks the stored options against a byte image built by hand, so a changed field order or width
 * shows up even when saving and loading still agree with each other. The tests cover the defaults,
 * the saved bytes, a round trip with other values, and files that are missing or cut short.
 */
#include "OptionsSVUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// "OptionsSV.Bin" of a new installation, written by hand from the block format: end position,
// Integer1, the three switches, IP as UTF-16 with its character count, Port.
QByteArray freshOptionsSVBytes() {
    QByteArray bytes;
    // Lowest byte first: 8093 is 0x1F9D and becomes 9D 1F 00 00.
    const auto int32 = [&bytes](quint32 Value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((Value >> (8 * i)) & 0xFF));
    };
    // Counted from the start of the file, this number included: 6 * 4 bytes up to the character
    // count, 9 * 2 for the address and 4 for the port make 46.
    int32(46); // end of the block
    int32(0);  // Integer1
    int32(1);  // ShowTvBackgroundPictures
    int32(0);  // HiddenViewAfterRun
    int32(0);  // WantFocusedLastProtcolNode
    int32(9);  // IP, 9 characters
    // The address is plain ASCII, so the high byte of each UTF-16 unit is zero.
    for (const char c : QByteArray("127.0.0.1")) {
        bytes.append(c);
        bytes.append('\0');
    }
    int32(8093); // Port
    return bytes;
}

TEST(OptionsSV, ANewInstallationLooksForTheServiceOnLoopbackPort8093) {
    const TOptionsSV options;
    EXPECT_EQ(options.IP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(options.Port(), 8093);
    EXPECT_TRUE(options.ShowTvBackgroundPictures());
    EXPECT_FALSE(options.HiddenViewAfterRun());
    EXPECT_FALSE(options.WantFocusedLastProtcolNode());
    EXPECT_FALSE(options.Changed);
}

TEST(OptionsSV, TheFileHoldsThePropertiesInTheirOrder) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OptionsSV.Bin"));
    TOptionsSV options;
    ASSERT_TRUE(options.SaveToFile(file));
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().toHex(' '), freshOptionsSVBytes().toHex(' '));
}

TEST(OptionsSV, AStoredFileKeepsWhatItHolds) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OptionsSV.Bin"));
    {
        TOptionsSV stored;
        // The four values set here differ from their defaults, so a load that did nothing would
        // fail below.
        stored.SetIP(QStringLiteral("192.168.10.4"));
        stored.SetPort(8090);
        stored.SetHiddenViewAfterRun(true);
        stored.SetShowTvBackgroundPictures(false);
        ASSERT_TRUE(stored.Changed);
        ASSERT_TRUE(stored.SaveToFile(file));
    }
    TOptionsSV loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.IP(), QStringLiteral("192.168.10.4"));
    EXPECT_EQ(loaded.Port(), 8090);
    EXPECT_TRUE(loaded.HiddenViewAfterRun());
    EXPECT_FALSE(loaded.ShowTvBackgroundPictures());
    // Loading must not count as a change by the user.
    EXPECT_FALSE(loaded.Changed);
}

TEST(OptionsSV, AMissingOrDamagedFileLeavesTheDefaults) {
    QTemporaryDir dir;
    TOptionsSV options;
    EXPECT_FALSE(options.LoadFromFile(dir.filePath(QStringLiteral("OptionsSV.Bin"))));
    QFile damaged(dir.filePath(QStringLiteral("Damaged.Bin")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The cut falls inside the address: 24 bytes come before it, so 6 bytes, three of its nine
    // characters, are left.
    damaged.write(freshOptionsSVBytes().left(30));
    damaged.close();
    EXPECT_FALSE(options.LoadFromFile(damaged.fileName()));
    EXPECT_EQ(options.IP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(options.Port(), 8093);
}

} // namespace
