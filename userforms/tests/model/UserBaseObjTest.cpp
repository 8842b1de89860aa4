// The property holder base: its stored form and defaults, the model's answers without a display,
// the member list of its control and the renaming inside auto-fill programs.
#include "model/UserBaseObj.h"
#include "ProbeHolder.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "core/Font.h"
#include "interpreter/InterCommands.h"
#include "model/AutoFill.h"

#include <QBuffer>
#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvanta::test {

// An on-screen control as the model sees it: published properties, one a nested font.
class TControlProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(QObject* Parent READ ParentObject STORED false)

public:
    // The font is a member of the probe and lives exactly as long as it does; callers must not
    // delete it.
    TFont* Font() { return &FFont; }
    // Published so that the member list has a Parent to leave out.
    QObject* ParentObject() const { return parent(); }
    // Differs from the holder's default of 8, so a copy that ran when it should not would show up
    // in the holder.
    int Left = 3;

private:
    TFont FFont;
};

} // namespace korvanta::test

using namespace korvanta;
using namespace korvanta::test;

namespace {

class UserBaseObj : public TScriptTest {};

// Returns the complete stored block. A failed save is reported, but the caller still gets whatever
// was written.
QByteArray savedBlock(TStreamableClass& Object) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Object.SaveToStream(buffer));
    return buffer.data();
}

TEST_F(UserBaseObj, AFreshHolderStreamsTheDefaultsAndANewGuid) {
    TProbeHolder holder(otEdit, nullptr);
    // 32 capital hex digits, without braces or hyphens. The second holder below shows that the
    // identifier is made anew for each object.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(holder.GUID().toQString()).hasMatch());
    EXPECT_NE(TProbeHolder(otEdit, nullptr).GUID(), holder.GUID());

    // The creation time and the GUID change with every run, so they are taken from the holder
    // itself; the remaining bytes are fixed defaults.
    TBlockBytes expected;
    expected.Block([&](TBlockBytes& B) {
        FreshUserBaseObjBytes(B, holder.Created(), holder.GUID().bytes());
        B.Str(""); // the probe's ImageListName
    });
    EXPECT_EQ(savedBlock(holder), expected.Bytes);
}

TEST_F(UserBaseObj, ContentTypeStreamsItsFieldsInOrder) {
    TContentType type;
    type.SetCatalog("ICD");
    type.SetObjectID("7");
    type.SetObjectName("Gicht");
    type.SetAnyDateTime(2.5);
    // The block ends at 0x29 = 41: 4 for the end itself, 4 zero bytes, then 7, 5 and 9 for the
    // three texts with their lengths, 4 more zero bytes and 8 for the number. 2.5 is
    // 0x4004000000000000, stored low byte first.
    EXPECT_EQ(savedBlock(type),
              Hex("29000000 00000000 03000000 494344 01000000 37 05000000 4769636874 00000000"
                  "0000000000000440"));
}

TEST_F(UserBaseObj, WithoutBindingThereIsNoControlAndNoValue) {
    TProbeHolder holder(otEdit, nullptr);
    QObject window;
    EXPECT_EQ(holder.CreateControl(&window, &window), nullptr);
    // The same answer is given without a control and, further down, with a control whose kind has
    // no binding.
    EXPECT_EQ(holder.GetValue(), AnsiString("Error"));
    TControlProbe control;
    holder.SetControl(&control);
    EXPECT_EQ(holder.GetValue(), AnsiString("Error"));
    // Without a binding nothing is copied: the probe's 3 does not replace the default 8.
    holder.CopyControlToSelf();
    EXPECT_EQ(holder.Left(), 8);
    // The probe lives on the stack, so in this case the call may only drop the reference and not
    // delete the object.
    holder.DeleteControl();
    EXPECT_EQ(holder.GetControl(), nullptr);
}

TEST_F(UserBaseObj, AFreedControlLeavesNoReference) {
    TProbeHolder holder(otEdit, nullptr);
    auto* control = new TControlProbe;
    holder.SetControl(control);
    // Deleted behind the holder's back. The reference has to clear itself, or the holder would be
    // left with a dangling pointer.
    delete control;
    EXPECT_EQ(holder.GetControl(), nullptr);
}

TEST_F(UserBaseObj, MemberListOfTheControlEndsWithFreeButNeverParent) {
    TProbeHolder holder(otEdit, nullptr);
    // A line that is already there shows that the call appends and does not start the list afresh.
    QStringList lines{QStringLiteral("vorher")};
    holder.BaseGetPropertyList(lines, {});
    EXPECT_EQ(lines, QStringList{QStringLiteral("vorher")}); // no control

    QObject window;
    auto* control = new TControlProbe;
    // Gives the Parent property a real value, so its absence from the list cannot come from a null
    // pointer. The window also frees the control.
    control->setParent(&window);
    holder.SetControl(control);
    lines = QStringList{QStringLiteral("vorher")};
    holder.GetPropertyList(lines, {});
    // Stops the test before lines[1] is read from a list that is too short. The three are the old
    // line, Left and the closing free.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), QStringLiteral("vorher"));
    // The control's own properties come directly after the old line; QObject's objectName does not
    // slip in before them.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Left|")));
    EXPECT_EQ(lines.last(), GetUserCommand(QStringLiteral("free")) + QStringLiteral("|Procedure"));
    EXPECT_TRUE(lines
                    .filter(QRegularExpression(QStringLiteral("^parent\\|"),
                                               QRegularExpression::CaseInsensitiveOption))
                    .isEmpty());
}

TEST_F(UserBaseObj, APartlyNamedNestedObjectKeepsOnlyTheLinesStartingWithIt) {
    TProbeHolder holder(otEdit, nullptr);
    TControlProbe control;
    holder.SetControl(&control);
    // In "Font.Na" the part before the point names the nested object and the rest filters its
    // members, which leaves Name. "fo" names nothing completely and so filters the control's own
    // members, whatever the case. With a size of 2 there is no room for a free line either.
    const struct {
        const char* ExtendedClass;
        const char* Prefix;
    } cases[] = {{"Font.Na", "Name|"}, {"fo", "Font|"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ExtendedClass);
        QStringList lines{QStringLiteral("vorher")};
        holder.GetPropertyList(lines, QString::fromLatin1(c.ExtendedClass));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("vorher"));
        EXPECT_TRUE(lines[1].startsWith(QString::fromLatin1(c.Prefix))) << lines[1].toStdString();
    }
}

TEST_F(UserBaseObj, AFullyNamedNestedObjectListsItsMembersAndFree) {
    TProbeHolder holder(otEdit, nullptr);
    TControlProbe control;
    holder.SetControl(&control);
    QStringList lines;
    holder.GetPropertyList(lines, QStringLiteral("Font"));
    // A complete name goes into the object: the font's Size is listed, while Left, a member of the
    // control itself, is not.
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^Size\\|"))).isEmpty());
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^Left\\|"))).isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("|Procedure")));
}

TEST_F(UserBaseObj, PastedAutoFillProgramsReferToThePastedControl) {
    const struct {
        const char* Source;
        const char* Target;
    } cases[] = {
        {"", "bleibt"},
        {"x := Edit1.Text + Edit1.Wert; edit1.Text; Edit1",
         "x := Summe.Text + Summe.Wert; edit1.Text; Edit1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        TProbeHolder source(otEdit, nullptr), target(otEdit, nullptr);
        source.SetName("Edit1");
        target.SetName("Summe");
        TAutoFill sourceFill, targetFill;
        sourceFill.aProgram()->SetSource(QString::fromLatin1(c.Source));
        // A text of its own in the target shows whether it gets overwritten. An empty source
        // program leaves it alone.
        targetFill.aProgram()->SetSource(QStringLiteral("bleibt"));
        // Only the name followed by a point and in the same case is replaced. "Edit1.Text" becomes
        // "Summe.Text", while "edit1.Text" and the bare "Edit1" stay.
        TUserBaseObj::ChangeComponentNameInAutoFillSource(&source, &sourceFill, &targetFill, &target);
        EXPECT_EQ(targetFill.aProgram()->Source(), QString::fromLatin1(c.Target));
    }
}

TEST_F(UserBaseObj, ChangesOfTheContentTypeReachTheHolder) {
    TProbeHolder holder(otEdit, nullptr);
    int notified = 0;
    holder.OnChange = [&](QObject*) { ++notified; };
    // The change happens in a nested object, but it must reach the holder's own OnChange, once.
    holder.ContentType()->SetCatalog("ICD");
    holder.SetLeft(8); // unchanged
    EXPECT_EQ(notified, 1);
}

} // namespace

#include "UserBaseObjTest.moc"
