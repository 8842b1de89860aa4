// The object description and its loader: kind codes, flags, children, what follows the root's end
// line, and the faults a description can hold.

#include "objects/ObjDescription.h"
#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

using ScriptObjDescription = TScriptTest;

// Each row loads one description into a fresh object and compares the root's members, in order, in
// the short notation of ObjMembers. In "A=i:31" the member A holds the integer 31, read from 0x1F.
// A fault in a number gives 0 here instead of an exception.
TEST_F(ScriptObjDescription, LinesBecomeTheMembersTheirKindsMake) {
    const struct {
        const char* Name;
        // Lines are fields parted by $: a kind code, a name, a value and a flag. 40 opens an
        // object and 41 closes it. The character 0x01 turns into CR LF under kind 1, but stays as
        // it is under kind 12.
        const char* Text;
        QStringList Members;
        // Only the row with a second object line at the root sets this, as that line renames the
        // type to Other.
        QString Type = QStringLiteral("User");
    } rows[] = {
        {"string, with 0x01 as a line break", "40$User\n1$A$x\x01y\n41$User", {"A=s:x\r\ny"}},
        {"integers 2 to 5, hexadecimal and faults read as 0",
         "40$User\n2$A$7\n3$B$0x1F\n4$C$abc\n5$D$-3\n41$User",
         {"A=i:7", "B=i:31", "C=i:0", "D=i:-3"}},
        {"floating point 9 and 10, decimal comma or point",
         "40$User\n9$A$1,5\n10$B$x\n41$User",
         {"A=d:1.5", "B=d:0"}},
        {"Boolean by the yes words", "40$User\n11$A$Ja\n11$B$False\n41$User", {"A=B:true", "B=B:false"}},
        {"12, 8 and unknown codes keep the value",
         "40$User\n12$A$\x01\n8$B$v\n99$C$w\n41$User",
         {"A=s:\x01", "B=s:v", "C=s:w"}},
        {"methods: 15 empty, 16 by result kind",
         "40$User\n15$M$\n16$1$R1$\n16$2$R2$\n16$5$R5$\n16$11$R11$\n16$9$R9$\n16$17$R17$\n41$User",
         {"M=-", "R1=s:", "R2=b1:0", "R5=b1:0", "R11=B:false", "R9=c:0", "R17=-"}},
        {"17 is an empty object-valued member", "40$User\n17$CANVAS$\n41$User", {"CANVAS=- class"}},
        {"a $ in a value cuts it, the rest is the flag",
         "40$User\n1$A$x$y$z\n1$B$v$readonly\n41$User",
         {"A=s:x", "B=s:v ro"}},
        {"only the readonly word makes a member read-only",
         "40$User\n1$A$x$ReadOnly\n1$B$x$nur\n41$User",
         {"A=s:x ro", "B=s:x"}},
        {"CR alone ends a line", "40$User\r1$A$x\r41$User", {"A=s:x"}},
        {"CR LF ends a line, also at the end", "40$User\r\n1$A$x\r\n41$User\r\n", {"A=s:x"}},
        {"lines after the root's end line join the root",
         "40$User\n1$A$x\n41$User\n1$B$y",
         {"A=s:x", "B=s:y"}},
        {"a second object line gives new lists and a new type",
         "40$User\n1$A$x\n41$User\n40$Other\n1$B$y\n41$Other",
         {"B=s:y"},
         QStringLiteral("Other")},
        {"an end line at the root's level stops the loading", "40$User\n41$User\n41$User\n1$C$z", {}},
        {"missing fields are empty", "40$User\n1\n41$User", {"=s:"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        auto obj = NewTestObject();
        LoadObjDescription(*obj, QString::fromUtf8(row.Text));
        EXPECT_EQ(ObjMembers(*obj), row.Members);
        EXPECT_EQ(obj->ObjectTyp, row.Type);
    }
}

// Loading counts as filling, not as changing, so the old value must equal the actual one
// afterwards. The lookup with "zahl" also shows that Find ignores case.
TEST_F(ScriptObjDescription, MembersOfADescriptionAreFilledAndUnchanged) {
    auto obj = NewTestObject();
    LoadObjDescription(*obj, QStringLiteral("40$User\n4$ZAHL$5\n41$User"));
    const TObjProperty& property = *obj->A.front().Properties->Find(QStringLiteral("zahl"));
    EXPECT_TRUE(property.IsFilled);
    EXPECT_FALSE(property.IsChanged);
    EXPECT_EQ(property.OldValue, property.ActValue);
}

TEST_F(ScriptObjDescription, DatesAndTimesReadInTheFormatSettings) {
    auto obj = NewTestObject();
    LoadObjDescription(*obj, QStringLiteral("40$User\n6$T$14:30:00\n7$D$01.02.2024\n41$User"));
    const TObjPropertyList& properties = *obj->A.front().Properties;
    // Members keep the order of their lines, so index 0 is T and index 1 is D.
    EXPECT_EQ(properties.Items(0).ActValue, TObjValue::DateTime(EncodeTime(14, 30, 0, 0)));
    EXPECT_EQ(properties.Items(1).ActValue, TObjValue::DateTime(EncodeDate(2024, 2, 1)));

    auto bad = NewTestObject();
    // Day 32 and month 13 are both out of range. A bad date raises, while a bad integer such as
    // abc in the first test reads as 0.
    EXPECT_THROW(LoadObjDescription(*bad, QStringLiteral("40$User\n7$D$32.13.2024\n41$User")), EConvertError);
}

// The end line of KIND leads back to the root, so ZAHL after it becomes a member of the root and
// not of the child. ENKEL has no members and still counts as a child of KIND.
TEST_F(ScriptObjDescription, ObjectLinesInsideAnObjectMakeItsChildren) {
    auto obj = NewTestObject();
    LoadObjDescription(*obj, QStringLiteral("40$User\r\n40$KIND\r\n1$NAME$Anna\r\n40$ENKEL\r\n41$ENKEL\r\n"
                                            "41$KIND\r\n4$ZAHL$5\r\n41$User"));
    EXPECT_EQ(ObjMembers(*obj), QStringList{"ZAHL=i:5"});
    ASSERT_EQ(ObjChildNames(*obj), QStringList{"KIND"});
    const TObjVariable& child = obj->A.front().ChildObjects->Items(0);
    // The child points back to the very object the description was loaded into, not to a copy.
    EXPECT_EQ(child.ParentObj, obj.get());
    EXPECT_EQ(child.ObjectName, QStringLiteral("KIND"));
    EXPECT_EQ(child.ObjectTyp, QStringLiteral("KIND"));
    EXPECT_EQ(ObjMembers(child), QStringList{"NAME=s:Anna"});
    EXPECT_EQ(ObjChildNames(child), QStringList{"ENKEL"});
}

// With no object line before it, a member line finds no list in a new object to go into.
TEST_F(ScriptObjDescription, AMemberLineWithoutAPropertyListRaises23) {
    auto obj = NewTestObject();
    const EInterRun e = ErrorOf([&] { LoadObjDescription(*obj, QStringLiteral("1$A$x")); });
    EXPECT_EQ(e.Number(), 23);

    // An emptied object keeps its lists, so its members may come without an object line.
    LoadObjDescription(*obj, QStringLiteral("40$User\n1$A$x\n41$User"));
    FreeObjVariable(obj.get());
    LoadObjDescription(*obj, QStringLiteral("1$B$y"));
    // A from the first load is gone and B is there without error 23, so the lists were emptied but
    // not removed.
    EXPECT_EQ(ObjMembers(*obj), QStringList{"B=s:y"});
}

TEST_F(ScriptObjDescription, ADeepNestingLoadsAndGoesWithoutRecursion) {
    QString text;
    // No end lines follow, so every object line nests one level deeper. The first opens the root
    // itself, which leaves 49999 children in the chain. One stack frame per level could exhaust
    // the stack at this depth, so loading and freeing must work in loops.
    constexpr int Depth = 50000;
    for (int i = 0; i < Depth; ++i)
        text += QStringLiteral("40$K\n");
    auto obj = NewTestObject();
    LoadObjDescription(*obj, text);
    int depth = 0;
    for (const TObjVariable* current = obj.get(); current->A.front().ChildObjects->Count() > 0;
         current = &current->A.front().ChildObjects->Items(0))
        ++depth;
    EXPECT_EQ(depth, Depth - 1);
    FreeObjVariable(obj.get());
    obj.reset();
}

} // namespace
