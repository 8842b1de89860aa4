// Member kinds and member lines by type information, on a probe of every kind of published
// property, and the cutting of member paths out of source text.

#include "model/PropManagerEx.h"

#include "core/Font.h"
#include "core/VclEnums.h"
#include "runtime/ObjectRegistry.h"
#include "text/FormatSettings.h"

#include <QObject>

#include <gtest/gtest.h>

namespace korvanta {

// One property for each kind that the tests tell apart. The order of declaration is the order of
// the listed lines, and the tests read lines by index, so a new property belongs behind Caption or
// the numbers shift. Hidden is not stored and is neither listed nor given a kind; StatusText is
// left out of the expected list as well. OnClick exists as class information, not as a property.
class TMemberProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(korvanta::vcl::TAlign Align MEMBER Align)
    Q_PROPERTY(double Amount MEMBER Amount)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(korvanta::AnsiString Name MEMBER Name)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(korvanta::vcl::TFontStyles Style MEMBER Style)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(QString StatusText MEMBER StatusText)
    Q_PROPERTY(int Hidden MEMBER Hidden STORED false)
    Q_CLASSINFO("korvanta.events", "OnClick")

public:
    // The font is a member of the probe, so the pointer is good as long as the probe lives and
    // must not be deleted.
    TFont* Font() { return &FFont; }

    int Count = 3;
    bool Visible = true;
    vcl::TAlign Align = vcl::TAlign::alTop;
    double Amount = 1.5;
    QString Caption = QStringLiteral("Größe");
    // An 8-bit text, in contrast to Caption: it has the kind tkLString and is listed as LString,
    // where a QString is tkUString and WString.
    AnsiString Name = "Probe1";
    vcl::TFontStyles Style;
    qint64 Big = 1;
    QString StatusText;
    int Hidden = 0;

private:
    TFont FFont;
};

} // namespace korvanta

using namespace korvanta;

namespace {

// The list starts with an entry of its own. As the call passes true, that entry must be gone from
// the result, so each test using this helper checks the clearing too.
QStringList membersOf(QObject* O, const QString& ChildProperty, bool& HalfChild) {
    QStringList list{QStringLiteral("schon da")};
    EXPECT_TRUE(PropManagerEx().GetPropertyList(O, list, true, ChildProperty, HalfChild));
    return list;
}

TEST(PropManagerEx, KindsOfMemberPaths) {
    TMemberProbe probe;
    // The columns are the path, its kind, whether it is a Boolean, and whether the look-up went
    // down into the font. Font and Font. both stay at the probe, as no word follows the dot.
    // Font.Nichts does go down and fails there, whereas Nichts.Size stops at its first word.
    const struct {
        const char* path;
        TTypeKind kind;
        bool boolean;
        bool descended;
    } rows[] = {
        {"count", tkInteger, false, false},       {"VISIBLE", tkEnumeration, true, false},
        {"Align", tkEnumeration, false, false},   {"Amount", tkFloat, false, false},
        {"Caption", tkUString, false, false},     {"Name", tkLString, false, false},
        {"Style", tkSet, false, false},           {"Big", tkInt64, false, false},
        {"Font", tkClass, false, false},          {"Font.", tkClass, false, false},
        {"Font.Size", tkInteger, false, true},    {"font.name", tkUString, false, true},
        {"Font.Nichts", tkUnknown, false, true},  {"OnClick", tkMethod, false, false},
        {"Hidden", tkUnknown, false, false},      {"Nichts", tkUnknown, false, false},
        {"Nichts.Size", tkUnknown, false, false},
    };
    for (const auto& row : rows) {
        // Starts as the opposite of what is expected, so the call has to write the flag in either
        // case.
        bool boolean = !row.boolean;
        QObject* scanned = nullptr;
        EXPECT_EQ(PropManagerEx().GetPropertyType(&probe, QString::fromLatin1(row.path), boolean, scanned),
                  row.kind)
            << row.path;
        EXPECT_EQ(boolean, row.boolean) << row.path;
        // Without a descent no object is reported, not even for Font itself.
        EXPECT_EQ(scanned, row.descended ? probe.Font() : nullptr) << row.path;
    }
    bool boolean = true;
    QObject* scanned = nullptr;
    // A null object is allowed: the kind is unknown, and the flag is still set to false.
    EXPECT_EQ(PropManagerEx().GetPropertyType(nullptr, QStringLiteral("Count"), boolean, scanned), tkUnknown);
    EXPECT_FALSE(boolean);
}

TEST(PropManagerEx, ListsEveryPublishedPropertyWithItsValue) {
    // German settings use a decimal comma. Amount must show as 1.5 all the same, so the lines do
    // not follow the format settings.
    ScopedFormatSettings german(TFormatSettings::German());
    TMemberProbe probe;
    bool halfChild = false;
    const QString font = QString::number(ObjectRegistry().IdOf(probe.Font()));
    // Sets and 64-bit integers have a kind but no value text, so Style and Big appear as bare
    // names.
    EXPECT_EQ(membersOf(&probe, QString(), halfChild), (QStringList{
                                                           QStringLiteral("Count|Integer| (3)"),
                                                           QStringLiteral("Visible|Boolean| (True)"),
                                                           QStringLiteral("Align|Enumeration| (alTop)"),
                                                           QStringLiteral("Amount|Double| (1.5)"),
                                                           QStringLiteral("Caption|WString| (Größe)"),
                                                           QStringLiteral("Name|LString| (Probe1)"),
                                                           QStringLiteral("Font|Class| (") + font + u')',
                                                           QStringLiteral("Style"),
                                                           QStringLiteral("Big"),
                                                       }));
    EXPECT_FALSE(halfChild);
}

TEST(PropManagerEx, ValuesAsTheLinesShowThem) {
    TMemberProbe probe;
    probe.Visible = false;
    // No name of the enumeration belongs to 42. The line then stops after the opening bracket,
    // without a closing one.
    probe.Align = vcl::TAlign(42);
    // Fourteen significant digits, which must come back without rounding or an exponent.
    probe.Amount = -1234.5678901234;
    bool halfChild = false;
    const QStringList lines = membersOf(&probe, QString(), halfChild);
    EXPECT_EQ(lines.at(1), QStringLiteral("Visible|Boolean| (False)"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Align|Enumeration| (")) << "an unnamed value ends the line";
    EXPECT_EQ(lines.at(3), QStringLiteral("Amount|Double| (-1234.5678901234)"));
}

TEST(PropManagerEx, LinesAreCutTo64CharactersNeverInsideACharacter) {
    TMemberProbe probe;
    probe.Caption = QString(100, u'x');
    bool halfChild = false;
    // Caption is the fifth property declared, hence index 4.
    QString line = membersOf(&probe, QString(), halfChild).at(4);
    EXPECT_EQ(line, QStringLiteral("Caption|WString| (") + QString(46, u'x'));
    EXPECT_EQ(line.size(), 64);

    // "Caption|WString| (" is 18 long: the pair at 63 and 64 goes whole.
    probe.Caption = QString(45, u'x') + QStringLiteral("\U0001F600") + QStringLiteral("yyy");
    line = membersOf(&probe, QString(), halfChild).at(4);
    EXPECT_EQ(line.size(), 63);
    // The last character is a plain x, so no half of the surrogate pair was left behind.
    EXPECT_EQ(line.back(), u'x');
}

TEST(PropManagerEx, PathsDescendIntoObjectsAndAnUnfinishedWordFilters) {
    TMemberProbe probe;
    // The last word is a filter when it names no member in full. It matches the start of a name
    // and ignores case, so font.s finds Size and Style. A word that fits nothing still sets the
    // flag and counts as success, with an empty list.
    const struct {
        const char* path;
        bool halfChild;
        QStringList lines;
    } rows[] = {
        {"Font.Si", true, {QStringLiteral("Size|Integer| (8)")}},
        {"font.s", true, {QStringLiteral("Size|Integer| (8)"), QStringLiteral("Style")}},
        {"Co", true, {QStringLiteral("Count|Integer| (3)")}},
        {"Nichts", true, {}},
    };
    for (const auto& row : rows) {
        bool halfChild = false;
        EXPECT_EQ(membersOf(&probe, QString::fromLatin1(row.path), halfChild), row.lines) << row.path;
        EXPECT_EQ(halfChild, row.halfChild) << row.path;
    }
    bool halfChild = false;
    // Here the word names a member exactly, so the flag stays false and the members of the font
    // are listed instead of the line for Font.
    const QStringList font = membersOf(&probe, QStringLiteral("Font"), halfChild);
    EXPECT_FALSE(halfChild);
    EXPECT_EQ(font.size(), 8);
    EXPECT_EQ(font.at(3), QStringLiteral("Name|WString| (Tahoma)"));

    // Appended to what the list holds, which the filter leaves alone.
    QStringList list{QStringLiteral("davor")};
    halfChild = false;
    // With false the list is kept and added to. The entry davor does not begin with Si, yet it
    // stays, as the filter applies to new lines.
    EXPECT_TRUE(PropManagerEx().GetPropertyList(&probe, list, false, QStringLiteral("Font.Si"), halfChild));
    EXPECT_EQ(list, (QStringList{QStringLiteral("davor"), QStringLiteral("Size|Integer| (8)")}));

    // Without an object the call reports failure, but it has already honoured the request to clear
    // the list.
    EXPECT_FALSE(PropManagerEx().GetPropertyList(nullptr, list, true, QString(), halfChild));
    EXPECT_TRUE(list.isEmpty());
}

TEST(PropManagerEx, ScanPropertiesCutsTheMemberPathEndingAtAPosition) {
    // The path ends at the position. Bracket pairs, nested ones too, are passed over, so
    // Items(3).Count gives Items.Count. An unmatched opening bracket or a comma ends the path on
    // its left: ShowMessage(Edit1.Text gives Edit1 and Text. The word before the first dot is the
    // control and the rest are the properties. Quotes and the blanks between them drop out, which
    // joins Hallo Welt. A position past the end counts as the end, while a negative one finds
    // nothing.
    const struct {
        const char* text;
        int position; // 0: the end
        const char* control;
        const char* properties;
    } rows[] = {
        {"x := Edit1.Items(3).Count", 0, "Edit1", "Items.Count"},
        {"x := Edit1.Items((a + b) * 2).Count", 0, "Edit1", "Items.Count"},
        {"ShowMessage(Edit1.Text", 0, "Edit1", "Text"},
        {"a,Memo1.Lines.Count", 0, "Memo1", "Lines.Count"},
        {"Edit1.Text := Edit2.Text", 10, "Edit1", "Text"},
        {"Edit1.Text := Edit2.Text", 5, "Edit1", ""},
        {"Label1", 0, "Label1", ""},
        {"s := 'Hallo Welt'", 0, "HalloWelt", ""},
        {"s := \"a.b\"", 0, "a", "b"},
        {"Edit1.Text", 99, "Edit1", "Text"},
        {"x := (a)", 0, "", ""},
        {"Edit1.Text", -1, "", ""},
        {"", 1, "", ""},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromLatin1(row.text);
        // Both texts hold something beforehand, so rows that find nothing also prove that the old
        // content is cleared.
        QString control = QStringLiteral("alt");
        QString properties = QStringLiteral("alt");
        TPropManagerEx::ScanProperties(text, row.position == 0 ? int(text.size()) : row.position, control,
                                       properties);
        EXPECT_EQ(control, QString::fromLatin1(row.control)) << row.text << " @" << row.position;
        EXPECT_EQ(properties, QString::fromLatin1(row.properties)) << row.text << " @" << row.position;
    }
}

// Without a dot the whole text is the word. With a dot at the very end nothing follows it, so the
// result is empty and not the word before.
TEST(PropManagerEx, ScanLastPropertyTakesTheWordAfterTheLastDot) {
    EXPECT_EQ(TPropManagerEx::ScanLastProperty("Edit1.Font.Size"), AnsiString("Size"));
    EXPECT_EQ(TPropManagerEx::ScanLastProperty("Width"), AnsiString("Width"));
    EXPECT_EQ(TPropManagerEx::ScanLastProperty("Edit1."), AnsiString());
    EXPECT_EQ(TPropManagerEx::ScanLastProperty(""), AnsiString());
}

} // namespace

#include "PropManagerExTest.moc"
