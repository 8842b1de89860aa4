// The script editor options: defaults in their stored order, what they set on an editor and its
// highlighter, and change notification.

#include "interpreter/SynEditOptions.h"
#include "ScriptTestSupport.h"
#include "interpreter/SynEdit.h"

#include <QMetaProperty>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// What a fake editor and its highlighter were told, in one record. The starting values differ from
// the option defaults, such as tab width 8 against 1 and font size 10 against 12, so a default
// that is not passed on shows.
struct TEditorState {
    int Color = -1;
    bool WantTabs = false;
    bool WantReturns = false;
    int TabWidth = 8;
    QString FontName = QStringLiteral("Monospace");
    int FontSize = 10;
    int FontColor = -1;
    bool GutterVisible = false;
    bool LineNumbers = false;
    bool Enabled = false;
    // One slot for each TAttri value, with -1 for a colour that was not set.
    int Foreground[4] = {-1, -1, -1, -1};
    TSynEditorOptions Options = 0;
    // Compares member by member, the array included, so one EXPECT_EQ covers the whole editor and
    // a field added later is checked as well.
    bool operator==(const TEditorState&) const = default;
};

// Writes into the editor's own state, so that one record holds both. It keeps a reference, so the
// state must outlive the highlighter; the test therefore declares the editor first.
class TFakeGeneralSyn : public TSynGeneralSyn {
public:
    explicit TFakeGeneralSyn(TEditorState& State) : m_state(State) {}
    void SetEnabled(bool Value) override { m_state.Enabled = Value; }
    // Attri is used as an index without a check, so an attribute with a value above 3 needs a
    // larger Foreground array.
    void SetForeground(TAttri Attri, int Color) override { m_state.Foreground[Attri] = Color; }

private:
    TEditorState& m_state;
};

// A highlighter of another language: nothing of it may be touched.
class TOtherHighlighter : public TSynCustomHighlighter {
public:
    int Changes = 0;
    void SetEnabled(bool) override { ++Changes; }
};

class TFakeSynEdit : public TSynEdit {
public:
    TEditorState State;
    TSynCustomHighlighter* Highlighter_ = nullptr;
    // Points to a list that several editors may share to record the order of visits; null means
    // that visits are not recorded.
    QStringList* Visits = nullptr;
    QString Name;

    // Stands for the whole visit: the name is added here and in no other setter, so an update that
    // sets the colour once gives one entry.
    void SetColor(int Color) override {
        State.Color = Color;
        if (Visits)
            Visits->append(Name);
    }
    void SetWantTabs(bool Value) override { State.WantTabs = Value; }
    void SetWantReturns(bool Value) override { State.WantReturns = Value; }
    void SetTabWidth(int Characters) override { State.TabWidth = Characters; }
    // The parameter hides the member Name, so the font name is stored and the editor's own name
    // stays as it is.
    void SetFontName(const QString& Name) override { State.FontName = Name; }
    void SetFontSize(int Points) override { State.FontSize = Points; }
    void SetFontColor(int Color) override { State.FontColor = Color; }
    void SetGutterVisible(bool Value) override { State.GutterVisible = Value; }
    void SetGutterShowLineNumbers(bool Value) override { State.LineNumbers = Value; }
    TSynCustomHighlighter* Highlighter() const override { return Highlighter_; }
    TSynEditorOptions Options() const override { return State.Options; }
    void SetOptions(TSynEditorOptions Options) override { State.Options = Options; }
};

TEST(SynEditOptions, ANewObjectHoldsTheDefaultsInTheirStoredOrder) {
    const TSynEditOptions options;
    // QVariant compares by value and type, so the colours are given as int. 0xFF000002 does not
    // fit a positive int and needs the cast, which makes it -16777214.
    const std::pair<const char*, QVariant> expected[] = {
        {"AutomatischerZeileneinzug", true},
        {"EinzugMitTab", true},
        {"TabsToSpaces", true},
        {"RuecktasteLoeschtEinzug", true},
        {"Syntaxhervorhebung", true},
        {"FontSize", 12},
        {"FontName", QStringLiteral("Courier New")},
        {"FontColor", 0},
        {"LeftIndent_weg", 2},
        {"Color", 0xFFFFFF},
        {"WantTabs", true},
        {"WantReturn", true},
        {"DrawGutter", true},
        {"DrawLineNumbers", true},
        {"TabWidth", 1},
        {"AutoSyntax", false},
        {"TrimTrailingSpaces", true},
        {"WantTabIndent", true},
        {"CommentAttriForeground", int(0xFF000002u)},
        {"KeyAttriForeground", 0xFF0000},
        {"NumberAttriForeground", 0x0000FF},
        {"StringAttriForeground", 0xFF00FF},
    };
    const QMetaObject& meta = TSynEditOptions::staticMetaObject;
    // Skips the properties inherited from the base classes; from here on the meta object lists
    // them in the order of their declaration, which is the order under test.
    const int first = meta.propertyOffset();
    ASSERT_EQ(meta.propertyCount() - first, int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const QMetaProperty property = meta.property(first + i);
        EXPECT_STREQ(property.name(), expected[i].first);
        EXPECT_EQ(property.read(&options), expected[i].second) << expected[i].first;
    }
}

TEST(SynEditOptions, AnEditorGetsEveryAppliedOptionAndKeepsItsOtherFlags) {
    TFakeSynEdit editor;
    TFakeGeneralSyn highlighter(editor.State);
    editor.Highlighter_ = &highlighter;
    // Two of these flags must survive the update and two must go, which shows that the editor's
    // flags are neither replaced as a whole nor merely added to.
    editor.State.Options = eoDragDropEditing | eoSmartTabs | eoTabIndent | eoTrimTrailingSpaces;
    TSynEditOptions options;
    options.SetAutomatischerZeileneinzug(true);
    options.SetWantTabIndent(false);
    options.SetTabsToSpaces(true);
    options.SetTrimTrailingSpaces(false);
    options.SetSyntaxhervorhebung(false);
    options.SetFontName(QStringLiteral("DejaVu Sans Mono"));
    options.SetWantReturn(false);

    options.UpdateSynEdit(&editor);
    TEditorState expected;
    expected.Color = 0xFFFFFF;
    expected.WantTabs = true;
    expected.WantReturns = false;
    expected.TabWidth = 1;
    expected.FontName = QStringLiteral("DejaVu Sans Mono");
    expected.FontSize = 12;
    expected.FontColor = 0;
    expected.GutterVisible = true;
    expected.LineNumbers = true;
    expected.Enabled = false;
    // System colours pass as they are.
    expected.Foreground[TSynGeneralSyn::CommentAttri] = int(0xFF000002u);
    expected.Foreground[TSynGeneralSyn::KeyAttri] = 0xFF0000;
    expected.Foreground[TSynGeneralSyn::NumberAttri] = 0x0000FF;
    expected.Foreground[TSynGeneralSyn::StringAttri] = 0xFF00FF;
    // eoDragDropEditing and eoSmartTabs were set before and remain. Automatic indent and tabs to
    // spaces add their flags, while the options switched off above clear eoTabIndent and
    // eoTrimTrailingSpaces.
    expected.Options = eoDragDropEditing | eoSmartTabs | eoAutoIndent | eoTabsToSpaces;
    EXPECT_EQ(editor.State, expected);

    options.UpdateSynEdit(&editor);
    EXPECT_EQ(editor.State, expected) << "applying twice equals applying once";
    // A null editor is accepted and skipped.
    options.UpdateSynEdit(nullptr);
}

TEST(SynEditOptions, AnotherHighlighterIsLeftAlone) {
    TFakeSynEdit editor;
    TOtherHighlighter other;
    editor.Highlighter_ = &other;
    TSynEditOptions().UpdateSynEdit(&editor);
    EXPECT_EQ(other.Changes, 0);
    EXPECT_EQ(editor.State.Foreground[0], -1);
    EXPECT_EQ(editor.State.FontName, QStringLiteral("Courier New")) << "the editor itself still gets them";
}

TEST(SynEditOptions, OnlyAChangedValueNotifies) {
    TSynEditOptions options;
    int changes = 0;
    options.OnChange = [&](QObject*) { ++changes; };
    // These three values equal the defaults, so the setters must return without a notification and
    // without raising Changed.
    options.SetTabWidth(1);
    options.SetFontName(QStringLiteral("Courier New"));
    options.SetCommentAttriForeground(int(0xFF000002u));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(options.Changed);
    // The first call moves the width from 1 to 4 and notifies; the second finds 4 already there,
    // so the count stays at 1.
    options.SetTabWidth(4);
    options.SetTabWidth(4);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(options.Changed);
}

class SynEditOptionsOnScreen : public TScriptTest {};

TEST_F(SynEditOptionsOnScreen, EveryEditorOfTheHostIsVisitedInItsOrder) {
    QStringList visits;
    TFakeSynEdit first, second;
    first.Name = QStringLiteral("first");
    second.Name = QStringLiteral("second");
    first.Visits = second.Visits = &visits;
    // The order is the reverse of the declarations, so the check below can only pass if the host's
    // own order is followed.
    host->Editors = {&second, &first};
    TSynEditOptions options;
    options.SetColor(0x00FFFF);
    // Applies this local object's values to the editors the host lists, so the colour set above
    // reaches them without any editor being passed in.
    options.UpdateSynEdits();
    EXPECT_EQ(visits, (QStringList{"second", "first"}));
    EXPECT_EQ(first.State.Color, 0x00FFFF);
    EXPECT_EQ(&SynEditOptions(), &SynEditOptions()) << "one instance for the run";
}

} // namespace
