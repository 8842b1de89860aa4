// The member lists of the built-in types as their generated descriptions load them.

#include "objects/ObjectMembers.h"
#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "objects/ObjTypes.h"

#include <QTemporaryDir>

using namespace korvanta;
using namespace korvanta::test;

namespace {

using ScriptObjectMembers = TScriptTest;

// Builds records of the built-in types from their descriptions and compares the members, written
// out as text, with what scripts should find. A fresh record is described with a type and optional
// fill values, then checked for order, initial values and lookup by name. Member names depend on
// the keyword table, which is shared by the whole process, so the test that loads a changed table
// has to load the shipped one again before it ends.
std::unique_ptr<TObjVariable> describedAs(TKeyword Type, const TObjFill& Fill = {}) {
    auto obj = NewTestObject();
    DescribeObjType(*obj, Type, Fill);
    return obj;
}

TEST_F(ScriptObjectMembers, EachTypeHasItsListFromFirstToLastMember) {
    // The count with the first and last member catches a lost, added or shifted entry without
    // spelling out long lists such as the 188 members of kw_iftp.
    const struct {
        TKeyword Type;
        int Count;
        const char* First;
        const char* Last;
    } rows[] = {
        {TKeyword::kw_imemtable, 25, "loadfromfile=B:false", "clear=-"},
        {TKeyword::kw_ibinaryfile, 20, "FileName=s: ro", "writeimagelist=-"},
        {TKeyword::kw_imemory, 22, "position=b1:0", "string=s:"},
        {TKeyword::kw_itextfile, 22, "savestringstofile=-", "clear=-"},
        {TKeyword::kw_ibitmap, 17, "width=i:0", "transparent=B:false"},
        {TKeyword::kw_ifoldermonitor, 11, "name=s:", "scanfolderbycreationchange=B:false"},
        {TKeyword::kw_itimer, 4, "name=s:", "OnTimer=s:"},
        {TKeyword::kw_iimagelist, 26, "name=s:", "OnChange=s:"},
        {TKeyword::kw_ipopupmenu, 18, "MENUITEM=- class", "onmenuitemclick=s:"},
        {TKeyword::kw_iaction, 12, "name=s:", "OnExecute=s:"},
        {TKeyword::kw_iactionlist, 4, "ACTION=- class", "imagelistname=s:"},
        {TKeyword::kw_ipop3, 47, "MESSAGE=- class", "onstatus=s:"},
        {TKeyword::kw_ismtp, 36, "MESSAGE=- class", "onstatus=s:"},
        {TKeyword::kw_ihttp, 99, "name=s:", "onbeforeheadersend=s:"},
        {TKeyword::kw_iftp, 188, "name=s:", "onreadytotransmit=s:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KeywordName(row.Type).data());
        auto obj = describedAs(row.Type);
        const QStringList members = ObjMembers(*obj);
        EXPECT_EQ(obj->ObjectTyp, KeywordValue(row.Type));
        // Must stop the test on a mismatch, since first() and last() may not be called on an empty
        // list.
        ASSERT_EQ(members.size(), row.Count);
        EXPECT_EQ(members.first(), QString::fromUtf8(row.First));
        EXPECT_EQ(members.last(), QString::fromUtf8(row.Last));
        // Nested classes such as MENUITEM appear as members marked "- class", not as child
        // objects.
        EXPECT_TRUE(ObjChildNames(*obj).isEmpty());
    }
    // The listing types have no list: their members are their entries.
    EXPECT_TRUE(ObjectMembersOf(TKeyword::kw_idirectory).empty());
}

TEST_F(ScriptObjectMembers, InitialValuesComeFromTheListAndTheFill) {
    TObjFill monitor;
    // The fill keys are not the member names: "folder" sets foldername and "procedure" sets
    // callprocedurename. Members without a fill value keep the initial value from the list, which
    // is true for scanfolder and false for scanfolderbysizechange.
    monitor.Values = {{"folder", "/daten"}, {"procedure", "Changed"}};
    EXPECT_EQ(
        ObjMembers(*describedAs(TKeyword::kw_ifoldermonitor, monitor)),
        QStringList({"name=s:", "foldername=s:/daten", "callprocedurename=s:Changed", "scanfolder=B:true",
                     "scanfolderbyfilenamechange=B:false", "scanfolderbydirectorynamechange=B:false",
                     "scanfolderbyfilelastwritechange=B:true", "scanfolderbyattributeschange=B:false",
                     "scanfolderbysizechange=B:false", "scanfolderbylastaccesschange=B:false",
                     "scanfolderbycreationchange=B:false"}));

    TObjFill binary;
    binary.Values = {{"filename", "C:\\a$b.dat"}};
    const QStringList members = ObjMembers(*describedAs(TKeyword::kw_ibinaryfile, binary));
    // A value is never cut at "$": generated members are made directly, not from text.
    EXPECT_EQ(members.first(), QStringLiteral("FileName=s:C:\\a$b.dat ro"));
    // Only the file name was filled, so the members after it still show their zero start values.
    EXPECT_EQ(members.mid(1, 3), QStringList({"position=b1:0", "size=b1:0", "copyfrom=b1:0"}));
    EXPECT_EQ(members.at(5), QStringLiteral("readbyte=b1:0"));
    EXPECT_EQ(members.at(7), QStringLiteral("readdouble=c:0"));

    TObjFill bitmap;
    // Fill values are text and are converted to the kind of the member: "32" becomes the integer
    // 32 and "True" the boolean true. The height has no fill value and stays 0.
    bitmap.Values = {{"width", "32"}, {"empty", "True"}};
    const QStringList bitmapMembers = ObjMembers(*describedAs(TKeyword::kw_ibitmap, bitmap));
    EXPECT_EQ(bitmapMembers.mid(0, 3), QStringList({"width=i:32", "height=i:0", "empty=B:true"}));
    EXPECT_EQ(bitmapMembers.at(9), QStringLiteral("DC=i:0"));
    EXPECT_EQ(bitmapMembers.at(10), QStringLiteral("CANVAS=- class"));
}

TEST_F(ScriptObjectMembers, MembersAreFoundWithoutRegardToCase) {
    auto timer = describedAs(TKeyword::kw_itimer);
    const TObjPropertyList& properties = *timer->A.front().Properties;
    // Positions count from 0 in list order, so OnTimer, the last of the four members, is at 3.
    EXPECT_EQ(properties.IndexOf(QStringLiteral("Interval")), 2);
    EXPECT_EQ(properties.IndexOf(QStringLiteral("INTERVAL")), 2);
    EXPECT_EQ(properties.IndexOf(QStringLiteral("ONTIMER")), 3);
    // The whole name has to match: one letter more than Interval gives -1, not the nearest member.
    EXPECT_EQ(properties.IndexOf(QStringLiteral("Intervall")), -1);

    // Long lists are searched through their index: the first of a name still wins.
    auto ftp = describedAs(TKeyword::kw_iftp);
    TObjPropertyList& ftpProperties = *ftp->A.front().Properties;
    EXPECT_EQ(ftpProperties.IndexOf(QStringLiteral("OnReadyToTransmit")), 187);
    // Puts a second NAME at position 188, behind the 188 described members. The lookup must still
    // answer 0, the place of the original.
    ftpProperties.Add(QStringLiteral("NAME"), std::make_unique<TObjProperty>());
    EXPECT_EQ(ftpProperties.IndexOf(QStringLiteral("name")), 0);
    // Added after lookups have already been made, so the index must also take in later members.
    // Position 189 follows the duplicate at 188.
    ftpProperties.Add(QStringLiteral("Extra"), std::make_unique<TObjProperty>());
    EXPECT_EQ(ftpProperties.IndexOf(QStringLiteral("EXTRA")), 189);
}

TEST_F(ScriptObjectMembers, KeywordsTheKeywordFileLacksShareTheFallbackName) {
    // The keyword file without position and size, the first two members of a memory object.
    QTemporaryDir dir;
    QByteArray commands = ReadFileBytes(ShippedCommandsFile());
    // The match includes the CR LF line end, so the whole line goes and no blank one is left. If
    // the file's line ends changed, nothing would be removed and the checks below would fail.
    commands.replace("position$position\r\n", "").replace("size$size\r\n", "");
    const QString file = dir.filePath(QStringLiteral("Commands.txt"));
    WriteFileBytes(file, commands);
    // The table is reset before loading, so position and size can't survive from the table loaded
    // earlier.
    ResetInterCommands();
    InterCommands().LoadTextFile(file);

    auto memory = describedAs(TKeyword::kw_imemory);
    // An empty command yields the fallback name. Asking for it here keeps the test free of its
    // actual text.
    const QString fallback = GetUserCommand(QString());
    const QStringList members = ObjMembers(*memory);
    // Both members keep their places and values and lose only their names, so copyfrom is still
    // third.
    EXPECT_EQ(members.mid(0, 3),
              QStringList({fallback + QStringLiteral("=b1:0"), fallback + QStringLiteral("=b1:0"),
                           QStringLiteral("copyfrom=b1:0")}));
    // With two members of the same name, the lookup gives the first. The second can be reached by
    // position only.
    EXPECT_EQ(memory->A.front().Properties->IndexOf(fallback), 0);

    // Later tests in the process read the same table. The checks above don't leave the test when
    // they fail, so the shipped file is loaded again even then.
    ResetInterCommands();
    InterCommands().LoadTextFile(ShippedCommandsFile());
}

} // namespace
