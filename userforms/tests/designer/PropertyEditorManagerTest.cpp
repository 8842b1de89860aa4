// The value texts of enumerated properties, the help texts of the inspector's rows and the value
// texts read from a control, all without a display.
#include "designer/PropertyEditorManager.h"

#include "ScriptTestSupport.h"

#include "WordLists.h"
#include "core/StringList.h"
#include "core/Strings.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::userforms {
namespace {

// Holds the shared manager by const reference, so these tests can ask it for texts but cannot
// change its settings or callbacks for tests that follow.
class PropertyEditorManagerTest : public test::TScriptTest {
protected:
    const TPropertyEditorManager& m = PropertyEditorManager();
};

// Fetches the expected text from the Library word list by number, so a case checks which word is
// used and does not repeat its wording.
QString propertyLibraryWord(int Word) {
    return Gw(LibraryLanguages(), Word);
}

TEST_F(PropertyEditorManagerTest, ConversionsGiveTheTextsOfTheirTables) {
    struct Case {
        const char* What;
        // A callable lets calls with different argument and result types share one table. It runs
        // only in the loop below, where a wrong text is reported with the What of its case.
        std::function<QString()> Actual;
        QString Expected;
    };
    // The cases also fix how unknown input ends. Cursor numbers inside the range may lack a name
    // (-1 and -5), as do those beyond it (1 and -23). A cursor identifier must match in case, and
    // a miss gives 0, the same number as crDefault, so a caller cannot tell the two apart.
    // Alignment words ignore case and fall back to "Left". The other conversions answer a miss
    // with an empty text: align position 5 is "alClient", while 6 and -1 are empty, and so is an
    // edge style cast from 3.
    const Case cases[] = {
        {"cursor -1 has no name", [&] { return m.GetCursorStr(-1); }, ""},
        {"cursor -5 has no name", [&] { return m.GetCursorStr(-5); }, ""},
        {"cursor 1 has no name", [&] { return m.GetCursorStr(1); }, ""},
        {"cursor -23 has no name", [&] { return m.GetCursorStr(-23); }, ""},
        {"cursor 0", [&] { return m.GetCursorStr(0); }, "Default"},
        {"cursor -22", [&] { return m.GetCursorStr(-22); }, "SizeAll"},
        {"cursor identifier", [&] { return QString::number(m.GetCursorToInteger("crSizeAll")); }, "-22"},
        {"cursor identifier in small letters",
         [&] { return QString::number(m.GetCursorToInteger("crsizeall")); }, "0"},
        {"cursor identifier crDefault", [&] { return QString::number(m.GetCursorToInteger("crDefault")); },
         "0"},
        {"cursor editor position 13", [&] { return m.GetCursorVclStr(13); }, "crSizeAll"},
        {"cursor editor position 21", [&] { return m.GetCursorVclStr(21); }, ""},
        {"alignment word CENTER",
         [&] { return m.AlignmentToLeftCenterRight(m.LeftCenterRightToAlignment("CENTER")); }, "Center"},
        {"alignment word right",
         [&] { return m.AlignmentToLeftCenterRight(m.LeftCenterRightToAlignment("right")); }, "Right"},
        {"other alignment word",
         [&] { return m.AlignmentToLeftCenterRight(m.LeftCenterRightToAlignment("Mitte")); }, "Left"},
        {"scroll-bar visibility position 1", [&] { return m.GetScrollBarVisibilityVclStr(1); }, "svAuto"},
        {"scroll-bar visibility value svHidden",
         [&] { return m.GetScrollBarVisibilityStr(vcl::TScrollBarVisibility::svHidden); }, "Verborgen"},
        {"scroll-bar visibility text back",
         [&] { return m.GetScrollBarVisibilityHolderToVcl("Automatisch"); }, "svAuto"},
        {"bevel identifier to text", [&] { return m.GetBevelCutVclToHolder("bvSpace"); }, "geglättet"},
        {"bevel text to identifier", [&] { return m.GetBevelCutHolderToVcl("geglättet"); }, "bvSpace"},
        {"bevel text in other letters", [&] { return m.GetBevelCutHolderToVcl("Geglättet"); }, ""},
        {"check state unchanged", [&] { return m.GetStateVclToHolder("cbGrayed"); }, "cbGrayed"},
        {"check state back unchanged", [&] { return m.GetStateHolderToVcl("cbChecked"); }, "cbChecked"},
        {"unknown check state", [&] { return m.GetStateVclToHolder("Grau"); }, ""},
        {"tool-button style unchanged", [&] { return m.GetToolButtonStyleVclToHolder("tbsDivider"); },
         "tbsDivider"},
        {"tool-button text button", [&] { return m.GetToolButtonStyleVclToHolder("tbsTextButton"); }, ""},
        {"combo style unchanged", [&] { return m.GetComboboxStyleHolderToVcl("csSimple"); }, "csSimple"},
        {"scroll bars unchanged", [&] { return m.GetScrollBarsVclToHolder("ssBoth"); }, "ssBoth"},
        {"alCustom", [&] { return m.GetAlignStr(vcl::TAlign::alCustom); }, ""},
        {"tbsTextButton", [&] { return m.GetToolButtonStyleStr(vcl::TToolButtonStyle::tbsTextButton); }, ""},
        {"maParent", [&] { return m.GetMenuItemAutoFlagStr(vcl::TMenuItemAutoFlag::maParent); }, ""},
        {"align identifier to text", [&] { return m.GetAlignVclToHolder("alClient"); }, "restlicher Bereich"},
        {"align text to identifier", [&] { return m.GetAlignHolderToVcl("oben verankert"); }, "alTop"},
        {"alignment text to identifier", [&] { return m.GetAlignmentHolderToVcl("Rechtsbündig"); },
         "taRightJustify"},
        {"align position 5", [&] { return m.GetAlignVclStr(5); }, "alClient"},
        {"align position 6", [&] { return m.GetAlignVclStr(6); }, ""},
        {"align position -1", [&] { return m.GetAlignVclStr(-1); }, ""},
        {"layout position 1", [&] { return m.GetLayoutVclStr(1); }, "tlCenter"},
        {"gauge position 4", [&] { return m.GetGaugeKindVclStr(4); }, "gkNeedle"},
        {"edge style value", [&] { return m.GetEdgeStyleStr(vcl::TEdgeStyle::esLowered); }, "Vertieft"},
        {"edge style out of range", [&] { return m.GetEdgeStyleStr(vcl::TEdgeStyle(3)); }, ""},
        {"tab position", [&] { return m.GetTabPositionStr(vcl::TTabPosition::tpRight); }, "Rechts"},
        {"tool-button style menu",
         [&] { return m.GetToolButtonStyleStr(vcl::TToolButtonStyle::tbsDropDown); }, "Menü"},
        // Display texts from the Library list: the alignments, layouts and popup alignments share
        // theirs; align and bevel texts equal the editor's items, so a current value is preselected.
        {"left alignment", [&] { return m.GetAlignmentStr(vcl::TAlignment::taLeftJustify); },
         propertyLibraryWord(3)},
        {"centred layout", [&] { return m.GetLayoutStr(vcl::TTextLayout::tlCenter); },
         propertyLibraryWord(4)},
        {"bottom layout", [&] { return m.GetLayoutStr(vcl::TTextLayout::tlBottom); }, propertyLibraryWord(7)},
        {"right popup alignment", [&] { return m.GetPopupAlignmentStr(vcl::TPopupAlignment::paRight); },
         propertyLibraryWord(5)},
        {"manual menu flag", [&] { return m.GetMenuItemAutoFlagStr(vcl::TMenuItemAutoFlag::maManual); },
         propertyLibraryWord(135)},
        {"single border", [&] { return m.GetBorderStyleStr(vcl::TBorderStyle::bsSingle); },
         propertyLibraryWord(205)},
        {"align shown as the editor's item", [&] { return m.GetAlignStr(vcl::TAlign::alNone); },
         m.GetAlignVclToHolder("alNone")},
        {"bevel shown as the editor's item", [&] { return m.GetBevelCutStr(vcl::TBevelCut::bvRaised); },
         "erhöht"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual(), c.Expected) << c.What;
}

TEST_F(PropertyEditorManagerTest, HelpTextsOfAllIndices) {
    struct Anchor {
        // The help index as a plain number, cast to TPropertyHelpIndex for the call.
        int Index;
        // The number of the expected word in the Application list.
        int Word;
    };
    // The first and last index of each stretch of the Application list, with their words.
    const Anchor anchors[] = {{1, 1922},   {39, 1960},  {41, 1961},  {130, 2050}, {131, 3273}, {132, 2051},
                              {142, 2061}, {144, 2062}, {154, 2072}, {155, 2711}, {156, 2886}, {167, 2897},
                              {168, 2917}, {169, 2934}, {170, 3015}, {171, 3016}, {172, 3018}, {184, 3030},
                              {185, 3037}, {186, 3792}, {187, 3801}, {189, 3803}, {190, 3814}, {191, 3349},
                              {192, 3755}, {193, 3759}, {194, 3760}, {195, 3763}, {197, 3765}, {198, 3774},
                              {203, 3779}, {204, 3781}, {205, 3758}, {206, 3786}, {210, 3790}, {211, 3800},
                              {212, 3807}, {213, 3816}, {214, 3817}, {215, 3830}, {219, 3834}};
    // Within a stretch, index and word rise together, so checking both ends finds a shifted
    // stretch. From 41 to 130 the word is the index plus 1920 (1961 to 2050). Index 131 jumps to
    // 3273, and 132 carries on at 2051, now the index plus 1919.
    for (const Anchor& anchor : anchors)
        EXPECT_EQ(GetPropertyToolTip(TPropertyHelpIndex(anchor.Index)),
                  Gw(ApplicationLanguages(), anchor.Word))
            << anchor.Index;

    const QString fixed[] = {"Katalog",   "ID des Katalogfeldes", "Name des Katalogfeldes", "Skalierung",
                             "Zentriert", "Scrollbalken",         "Daten historisieren"};
    // These seven indices, 220 to 226, are compared with literal texts instead of words from a
    // list, so i is both the offset from 220 and the place in the array.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetPropertyToolTip(TPropertyHelpIndex(220 + i)), fixed[i]) << 220 + i;
    // The line break is part of the text and must stay a carriage return with a line feed.
    EXPECT_EQ(GetPropertyToolTip(phiTransferPassword),
              "Ist hier ein Passwort eingetragen,\r\nwird dieses vor dem Versand abgefragt.");

    // Every other index has a text, and every word it cites is in the shipped list.
    ASSERT_EQ(PropertyHelpIndexCount, 228);
    // Runs over the indices between the anchors too, which are checked only for having a text, not
    // for having the right one.
    for (int i = 0; i < PropertyHelpIndexCount; ++i) {
        const QString text = GetPropertyToolTip(TPropertyHelpIndex(i));
        // These three indices are the only ones allowed to be empty. The comparison below works
        // both ways, so it also fails when one of them gains a text.
        const bool none = i == phiUnknown || i == phiOnCloseUp || i == phiDefaultNodeHeight;
        EXPECT_EQ(text.isEmpty(), none) << i;
        // This marker in a text means that a word number was not found in the list.
        EXPECT_FALSE(text.contains("Language-Error")) << i;
    }
}

TEST_F(PropertyEditorManagerTest, BooleanRowsShowTrueOnlyForOne) {
    // The text is compared as it stands: "-1" and "true" do not count as true, and " 1" is not
    // trimmed first.
    for (const char* text : {"-1", "true", "True", "", "0", " 1"})
        EXPECT_EQ(TPropertyEditorManager::BooleanText(text), "False") << text;
    EXPECT_EQ(TPropertyEditorManager::BooleanText("1"), "True");
}

// A control that publishes a few properties of the row tables.
class PropertyRowsProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(korvanta::vcl::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(korvanta::TStrings* Items READ Items)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    int Cursor() const { return cursor; }
    void SetCursor(int Value) { cursor = Value; }
    vcl::TTextLayout Layout() const { return layout; }
    void SetLayout(vcl::TTextLayout Value) { layout = Value; }
    // Hands out a pointer to the member, so the list stays the probe's own. The property has no
    // WRITE, and a test fills the list through items.
    TStrings* Items() { return &items; }
    bool WordWrap() const { return wordWrap; }
    void SetWordWrap(bool Value) { wordWrap = Value; }

    // The starting values differ from what a missing property would show: -22 reads "SizeAll",
    // tlBottom reads Library word 7 and wordWrap reads "True".
    int cursor = -22;
    vcl::TTextLayout layout = vcl::TTextLayout::tlBottom;
    TStringList items;
    bool wordWrap = true;
};

TEST_F(PropertyEditorManagerTest, RowValuesReadTheControl) {
    PropertyRowsProbe probe;
    probe.items.Add("A");
    probe.items.Add("B");
    // Finds the row by its caption in the list of the given kind and reads it from the probe,
    // whatever kind of control the row is meant for. Both captions are decoded as UTF-8 because
    // they hold umlauts. An unknown caption fails the test by itself, since the empty text
    // returned would otherwise satisfy the cases that expect one.
    const auto value = [&](TObjType Kind, const char* Caption) {
        for (const TPropertyRowSpec& row : TPropertyEditorManager::KindRows(Kind).Rows)
            if (QString::fromUtf8(row.Caption) == QString::fromUtf8(Caption))
                return m.RowValue(&probe, row);
        ADD_FAILURE() << Caption;
        return QString();
    };
    EXPECT_EQ(value(otLabel, "Cursor"), "SizeAll");
    EXPECT_EQ(value(otLabel, "Horizontale Ausrichtung"), propertyLibraryWord(7));
    EXPECT_EQ(value(otLabel, "Zeilenumbruch"), "True");
    // The same two items read differently by kind: the list box joins its lines without a closing
    // line break, while the combo box and the radio group end with one.
    EXPECT_EQ(value(otListBox, "Zeilen"), "A\r\nB");
    EXPECT_EQ(value(otCombobox, "Zeilen"), "A\r\nB\r\n");
    EXPECT_EQ(value(otRadioGroup, "Optionen"), "A\r\nB\r\n");
    // Properties the probe does not publish: empty, "False" in Boolean rows, empty named texts.
    EXPECT_EQ(value(otLabel, "Mausanimiert"), "False");
    EXPECT_EQ(value(otPanel, "Innenfläche"), "");
    EXPECT_EQ(value(otLabel, "Schrift"), "");
    // A number row without its property stays empty and does not show 0, so a missing property can
    // be told from a real zero.
    EXPECT_EQ(value(otGauge, "Fortschritt"), "");
    EXPECT_EQ(value(otStatusBar, "Bereiche"), "");
    EXPECT_EQ(value(otCoolBar, "Symbole verwenden"), "False");
    probe.items.Clear();
    EXPECT_EQ(value(otListBox, "Zeilen"), "");
    // A null control is allowed and reads like a missing property: "False" in a Boolean row, empty
    // in the cursor row.
    EXPECT_EQ(m.RowValue(nullptr, TPropertyEditorManager::StandardRow(TStandardPropertyRow::Visible)),
              "False");
    EXPECT_EQ(m.RowValue(nullptr, TPropertyEditorManager::StandardRow(TStandardPropertyRow::Cursor)), "");
}

} // namespace
} // namespace korvanta::userforms

#include "PropertyEditorManagerTest.moc"
