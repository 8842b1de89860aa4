// The member words of the standard control kinds: the popup and image-list words, the tables of
// each kind, the item lists of list and combo boxes, the menu-item and action paths of popup menus
// and action lists, timers and the web browser.
#include "window/ControlParserKindWords.h"

#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/TabSheetEx.h"
#include "controls/TvEx.h"
#include "controls/UserControlDesign.h"
#include "designer/ControlManager.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/InterPrStrings.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "model/NamedProperty.h"
#include "model/PropManagerEx.h"
#include "model/UserFormAccessGate.h"
#include "window/ControlParser.h"

#include "ActionUtils.h"
#include "MenuManagerUtils.h"
#include "TVJobs.h"
#include "core/Action.h"
#include "core/ControlScrollBar.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/StringList.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "forms/ScrollingWinControl.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "widgets/CoolBar.h"
#include "widgets/ListBox.h"
#include "widgets/PageControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"
#include "widgets/ToolBar.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace korvanta::userforms {

namespace {

// The kinds that the four entry points at the end tell apart. Grid, Splitter, CoolBar and Chart
// have no rows in kindWordsRows, so for them this unit answers just the popup and image-list
// words. A new kind needs a row in kindWordsClasses, and the default branches of the switches
// below then decide how it behaves.
enum class TKindWordsKind {
    Grid,
    Memo,
    ScrollBox,
    Panel,
    BitBtn,
    ListBox,
    DatePicker,
    Edit,
    SpinEdit,
    Currency,
    CheckBox,
    Label,
    Image,
    ComboBox,
    Splitter,
    PageControl,
    TabSheet,
    StatusBar,
    RadioGroup,
    GroupBox,
    ToolBar,
    ToolButton,
    Gauge,
    CoolBar,
    WebBrowser,
    PopupMenu,
    ActionList,
    Timer,
    Chart,
};

// Ties the class name that the parser passes as text to a kind.
struct TKindWordsClass {
    const char* ClassName;
    TKindWordsKind Kind;
};

// The names must match character for character, namespace included, and the kinds are spread over
// two namespaces. Renaming or moving a control class without changing its row makes
// kindWordsKindOf find nothing, and all four entry points then decline every word of that control.
constexpr TKindWordsClass kindWordsClasses[] = {
    {"korvanta::TTvEx", TKindWordsKind::Grid},
    {"korvanta::userforms::TMemoEx", TKindWordsKind::Memo},
    {"korvanta::TScrollBoxEx", TKindWordsKind::ScrollBox},
    {"korvanta::TPanelEx", TKindWordsKind::Panel},
    {"korvanta::userforms::TBitBtnEx", TKindWordsKind::BitBtn},
    {"korvanta::userforms::TListBoxEx", TKindWordsKind::ListBox},
    {"korvanta::userforms::TDateTimePickerEx", TKindWordsKind::DatePicker},
    {"korvanta::userforms::TEditEx", TKindWordsKind::Edit},
    {"korvanta::TSpinEditEx", TKindWordsKind::SpinEdit},
    {"korvanta::userforms::TCurrencyEx", TKindWordsKind::Currency},
    {"korvanta::userforms::TCheckBoxEx", TKindWordsKind::CheckBox},
    {"korvanta::userforms::TLabelEx", TKindWordsKind::Label},
    {"korvanta::TImageEx", TKindWordsKind::Image},
    {"korvanta::userforms::TMouseComboBox", TKindWordsKind::ComboBox},
    {"korvanta::TSplitterEx", TKindWordsKind::Splitter},
    {"korvanta::TPageControlEx", TKindWordsKind::PageControl},
    {"korvanta::TTabSheetEx", TKindWordsKind::TabSheet},
    {"korvanta::TStatusBarEx", TKindWordsKind::StatusBar},
    {"korvanta::TRadioGroupEx", TKindWordsKind::RadioGroup},
    {"korvanta::TGroupBoxEx", TKindWordsKind::GroupBox},
    {"korvanta::TToolBarEx", TKindWordsKind::ToolBar},
    {"korvanta::TToolButtonEx", TKindWordsKind::ToolButton},
    {"korvanta::TGaugeEx", TKindWordsKind::Gauge},
    {"korvanta::TCoolBarEx", TKindWordsKind::CoolBar},
    {"korvanta::TWebBrowserEx", TKindWordsKind::WebBrowser},
    {"korvanta::TNonVisiblePopupMenuComponentHelper", TKindWordsKind::PopupMenu},
    {"korvanta::TNonVisibleActionListComponentHelper", TKindWordsKind::ActionList},
    {"korvanta::TNonVisibleTimerComponentHelper", TKindWordsKind::Timer},
    {"korvanta::TChartEx", TKindWordsKind::Chart},
};

// Compares the full name, so a derived class is not recognised by its base's row. No match, or a
// null name, gives nullopt, which the entry points answer with false.
std::optional<TKindWordsKind> kindWordsKindOf(const char* ClassName) {
    if (!ClassName)
        return std::nullopt;
    for (const TKindWordsClass& row : kindWordsClasses)
        if (std::strcmp(row.ClassName, ClassName) == 0)
            return row.Kind;
    return std::nullopt;
}

// How the kind handles a word of its table.
enum TKindWordsFlag : unsigned {
    // Unknown to the existence test, so it cannot start a statement.
    kindWordsNoStatement = 1,
    // Read by the kind: through ReadProperty when the row names one, else by code.
    kindWordsRead = 2,
    // Written by the kind before the shared route.
    kindWordsLeading = 4,
    // Written by the kind after the shared route and the font words.
    kindWordsWrite = 8,
    // The existence test reads "(index)" into aInteger, rounded; kindWordsIndexTruncated truncates.
    kindWordsIndexed = 16,
    // Has an effect together with kindWordsIndexed alone. For the script text (2.7) the rounded
    // index is 3 and the truncated one is 2, so this flag must agree with the way the reading code
    // of the same word takes its index.
    kindWordsIndexTruncated = 32,
    // kindWordsIndexed only when "(" follows.
    kindWordsIndexOptional = 64,
};

// One member word of one kind. Flags of 0 mean that the existence test knows the word and its
// type, while reading and writing are left to the caller's other routes.
struct TKindWordsRow {
    TKindWordsKind Kind;
    TKeyword Word;
    // The type reported to the interpreter by the existence test. For rows with a ReadProperty it
    // also picks the conversion in kindWordsGetRow.
    TVariableTyp Typ;
    unsigned Flags;
    // Name of the Qt property read for the word, or nullptr when kindWordsGetByCode has to answer.
    // The default branch of kindWordsSetLeadingRow also writes to this property, so a leading row
    // that ends up there must name one.
    const char* ReadProperty;
};

// The search takes the first row that fits, so a second row with the same kind and word would have
// no effect. A word that works both as a function and as a statement, such as ADD of a list box,
// carries its result type and both the read and the write flag.
constexpr TKindWordsRow kindWordsRows[] = {
    {TKindWordsKind::Memo, TKeyword::kw_text, vtText, kindWordsRead, "Text"},
    {TKindWordsKind::Memo, TKeyword::kw_row, vtText, kindWordsRead | kindWordsWrite | kindWordsIndexed,
     nullptr},
    {TKindWordsKind::Memo, TKeyword::kw_rowcount, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::Memo, TKeyword::kw_add, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::Memo, TKeyword::kw_clear, vtProc, kindWordsWrite, nullptr},

    {TKindWordsKind::ScrollBox, TKeyword::kw_filename, vtText, kindWordsRead, "FileName"},
    {TKindWordsKind::ScrollBox, TKeyword::kw_vertscrollposition, vtZahl, kindWordsRead | kindWordsWrite,
     nullptr},
    {TKindWordsKind::ScrollBox, TKeyword::kw_horzscrollposition, vtZahl, kindWordsRead | kindWordsWrite,
     nullptr},

    {TKindWordsKind::Panel, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::GroupBox, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::StatusBar, TKeyword::kw_simpletext, vtText, kindWordsRead, "SimpleText"},

    {TKindWordsKind::BitBtn, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::BitBtn, TKeyword::kw_actionname, vtText, kindWordsRead | kindWordsLeading, "ActionName"},
    {TKindWordsKind::BitBtn, TKeyword::kw_down, vtBool, kindWordsRead, "Down"},
    {TKindWordsKind::BitBtn, TKeyword::kw_defaultdesign, vtBool, 0, nullptr},

    {TKindWordsKind::ListBox, TKeyword::kw_text, vtText, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_indextext, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_indexobjecttext, vtText,
     kindWordsRead | kindWordsWrite | kindWordsIndexed | kindWordsIndexTruncated, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_selecttext, vtText,
     kindWordsRead | kindWordsWrite | kindWordsIndexed | kindWordsIndexOptional, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_selectobjecttext, vtText, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_itemindex, vtZahl, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_itemcount, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_selectedcount, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_columns, vtZahl, kindWordsRead, "Columns"},
    {TKindWordsKind::ListBox, TKeyword::kw_finditem, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_findobject, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_add, vtZahl, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_addobject, vtZahl, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_insert, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_insertobject, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_selected, vtBool,
     kindWordsRead | kindWordsWrite | kindWordsIndexed, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_sorted, vtBool, kindWordsRead, "Sorted"},
    {TKindWordsKind::ListBox, TKeyword::kw_clear, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_clearselection, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_deleteitem, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_loadfromfile, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ListBox, TKeyword::kw_savetofile, vtProc, kindWordsWrite, nullptr},

    {TKindWordsKind::DatePicker, TKeyword::kw_date, vtText, kindWordsRead | kindWordsLeading, nullptr},
    {TKindWordsKind::DatePicker, TKeyword::kw_mindate, vtText, kindWordsRead | kindWordsLeading, nullptr},
    {TKindWordsKind::DatePicker, TKeyword::kw_maxdate, vtText, kindWordsRead | kindWordsLeading, nullptr},

    {TKindWordsKind::Edit, TKeyword::kw_text, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::Edit, TKeyword::kw_readvalues, vtProc, 0, nullptr},

    {TKindWordsKind::SpinEdit, TKeyword::kw_value, vtZahl, kindWordsRead, "Value"},
    {TKindWordsKind::SpinEdit, TKeyword::kw_minvalue, vtZahl, kindWordsRead, "MinValue"},
    {TKindWordsKind::SpinEdit, TKeyword::kw_maxvalue, vtZahl, kindWordsRead, "MaxValue"},

    {TKindWordsKind::Currency, TKeyword::kw_value, vtZahl, kindWordsRead, "Value"},
    {TKindWordsKind::Currency, TKeyword::kw_displayformat, vtText, kindWordsRead, "DisplayFormat"},
    {TKindWordsKind::Currency, TKeyword::kw_text, vtText, kindWordsRead, nullptr},

    {TKindWordsKind::CheckBox, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::CheckBox, TKeyword::kw_actionname, vtText, kindWordsRead | kindWordsLeading,
     "ActionName"},
    {TKindWordsKind::CheckBox, TKeyword::kw_checked, vtBool, kindWordsRead, "Checked"},
    {TKindWordsKind::CheckBox, TKeyword::kw_imageindexchecked, vtZahl, 0, nullptr},
    {TKindWordsKind::CheckBox, TKeyword::kw_imageindexunchecked, vtZahl, 0, nullptr},
    {TKindWordsKind::CheckBox, TKeyword::kw_imageindexgrayed, vtZahl, 0, nullptr},

    {TKindWordsKind::Label, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::Label, TKeyword::kw_transparent, vtBool, kindWordsRead, "Transparent"},

    {TKindWordsKind::Image, TKeyword::kw_filename, vtText, kindWordsRead, "FileName"},
    {TKindWordsKind::Image, TKeyword::kw_bindtofile, vtBool, kindWordsRead, "BindToFile"},
    {TKindWordsKind::Image, TKeyword::kw_transparent, vtBool, 0, nullptr},
    {TKindWordsKind::Image, TKeyword::kw_loadfromfile, vtProc, 0, nullptr},
    {TKindWordsKind::Image, TKeyword::kw_savetofile, vtProc, 0, nullptr},

    {TKindWordsKind::ComboBox, TKeyword::kw_text, vtText, kindWordsRead | kindWordsLeading, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_month, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_date, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_year, vtZahl, kindWordsRead | kindWordsNoStatement, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_selecttext, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_selectobjecttext, vtText, kindWordsRead | kindWordsWrite,
     nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_indextext, vtText,
     kindWordsRead | kindWordsWrite | kindWordsIndexed, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_indexobjecttext, vtText,
     kindWordsRead | kindWordsWrite | kindWordsIndexed | kindWordsIndexTruncated, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_itemindex, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_dropdowncount, vtZahl, kindWordsRead, "DropDownCount"},
    {TKindWordsKind::ComboBox, TKeyword::kw_finditem, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_findobject, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_itemcount, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_add, vtZahl, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_addobject, vtZahl, kindWordsRead | kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_borderstyle, vtZahl, 0, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_clear, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_deleteitem, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_insert, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_insertobject, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_loadfromfile, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_savetofile, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_sort, vtProc, 0, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_filldays, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_fillmonths, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_fillyears, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::ComboBox, TKeyword::kw_fillmonthrange, vtProc, kindWordsWrite, nullptr},

    {TKindWordsKind::PageControl, TKeyword::kw_activepageindex, vtZahl, kindWordsRead | kindWordsWrite,
     "ActivePageIndex"},
    {TKindWordsKind::PageControl, TKeyword::kw_tabheight, vtZahl, kindWordsRead, "TabHeight"},
    {TKindWordsKind::PageControl, TKeyword::kw_tabposition, vtZahl, kindWordsRead, "TabPosition"},
    {TKindWordsKind::PageControl, TKeyword::kw_hottrack, vtBool, kindWordsRead, "HotTrack"},
    {TKindWordsKind::PageControl, TKeyword::kw_multiline, vtBool, kindWordsRead, "MultiLine"},
    {TKindWordsKind::PageControl, TKeyword::kw_addtabsheet, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::PageControl, TKeyword::kw_deletetabsheet, vtProc, kindWordsWrite, nullptr},

    {TKindWordsKind::TabSheet, TKeyword::kw_pageindex, vtZahl, kindWordsRead, "PageIndex"},
    {TKindWordsKind::TabSheet, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},

    {TKindWordsKind::RadioGroup, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::RadioGroup, TKeyword::kw_itemcaption, vtText,
     kindWordsRead | kindWordsWrite | kindWordsIndexed, nullptr},
    {TKindWordsKind::RadioGroup, TKeyword::kw_columns, vtZahl, kindWordsRead, "Columns"},
    {TKindWordsKind::RadioGroup, TKeyword::kw_itemindex, vtZahl, kindWordsRead, "ItemIndex"},
    {TKindWordsKind::RadioGroup, TKeyword::kw_clear, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::RadioGroup, TKeyword::kw_delete, vtProc, kindWordsWrite, nullptr},
    {TKindWordsKind::RadioGroup, TKeyword::kw_add, vtProc, kindWordsWrite, nullptr},

    {TKindWordsKind::ToolBar, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},

    {TKindWordsKind::ToolButton, TKeyword::kw_caption, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::ToolButton, TKeyword::kw_actionname, vtText, kindWordsRead | kindWordsLeading,
     "ActionName"},
    {TKindWordsKind::ToolButton, TKeyword::kw_down, vtBool, kindWordsRead, "Down"},

    {TKindWordsKind::Gauge, TKeyword::kw_progress, vtZahl, kindWordsRead, "Progress"},
    {TKindWordsKind::Gauge, TKeyword::kw_minvalue, vtZahl, kindWordsRead, "MinValue"},
    {TKindWordsKind::Gauge, TKeyword::kw_maxvalue, vtZahl, kindWordsRead, "MaxValue"},
    {TKindWordsKind::Gauge, TKeyword::kw_forecolor, vtZahl, kindWordsRead, "ForeColor"},
    {TKindWordsKind::Gauge, TKeyword::kw_backcolor, vtZahl, kindWordsRead, "BackColor"},
    {TKindWordsKind::Gauge, TKeyword::kw_showtext, vtBool, kindWordsRead, "ShowText"},

    {TKindWordsKind::WebBrowser, TKeyword::kw_url, vtText, kindWordsRead | kindWordsLeading, "URL"},
    {TKindWordsKind::WebBrowser, TKeyword::kw_navigate, vtProc, kindWordsLeading, nullptr},

    {TKindWordsKind::Timer, TKeyword::kw_interval, vtZahl, kindWordsRead | kindWordsLeading, "Interval"},
    {TKindWordsKind::Timer, TKeyword::kw_enabled, vtBool, kindWordsRead | kindWordsLeading, "Enabled"},

    {TKindWordsKind::PopupMenu, TKeyword::kw_popupcomponent, vtText, kindWordsRead, nullptr},
    {TKindWordsKind::PopupMenu, TKeyword::kw_count, vtZahl, kindWordsRead | kindWordsNoStatement, nullptr},
    {TKindWordsKind::PopupMenu, TKeyword::kw_add, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::PopupMenu, TKeyword::kw_clear, vtProc, kindWordsLeading, nullptr},
    {TKindWordsKind::PopupMenu, TKeyword::kw_delete, vtProc, kindWordsLeading, nullptr},

    {TKindWordsKind::ActionList, TKeyword::kw_count, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ActionList, TKeyword::kw_add, vtZahl, kindWordsRead, nullptr},
    {TKindWordsKind::ActionList, TKeyword::kw_clear, vtProc, kindWordsLeading, nullptr},
    {TKindWordsKind::ActionList, TKeyword::kw_delete, vtProc, kindWordsLeading, nullptr},
};

// The popup words every visible kind has but the web browser; the gauge writes them through the
// shared route. The placeholders of menus, lists and timers show no menu of their own.
bool kindWordsHasPopupWords(TKindWordsKind Kind) {
    switch (Kind) {
    case TKindWordsKind::WebBrowser:
    case TKindWordsKind::PopupMenu:
    case TKindWordsKind::ActionList:
    case TKindWordsKind::Timer:
        return false;
    // A kind added to the enum gets the popup words unless it is listed above.
    default:
        return true;
    }
}

// The kinds listed here are the ones kindWordsSetImages has a branch for. A kind added here
// without a branch there would accept the words in a script and drop the assigned list.
bool kindWordsHasImageListWords(TKindWordsKind Kind) {
    switch (Kind) {
    case TKindWordsKind::Grid:
    case TKindWordsKind::PageControl:
    case TKindWordsKind::ToolBar:
    case TKindWordsKind::CoolBar:
    case TKindWordsKind::PopupMenu:
    case TKindWordsKind::ActionList:
        return true;
    default:
        return false;
    }
}

// Gives nullptr both for a word that is no keyword and for a keyword the kind has no row for. The
// callers treat the two cases alike.
const TKindWordsRow* kindWordsRow(TKindWordsKind Kind, const QString& Word) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!keyword)
        return nullptr;
    const auto* row =
        std::find_if(std::begin(kindWordsRows), std::end(kindWordsRows),
                     [&](const TKindWordsRow& Row) { return Row.Kind == Kind && Row.Word == *keyword; });
    return row == std::end(kindWordsRows) ? nullptr : row;
}

// The words of popup menus and image lists, with their types; none for another word.
std::optional<TVariableTyp> kindWordsSharedObjectWord(TKindWordsKind Kind, const QString& Word) {
    // The object words are typed vtClass, and their value in a script is the object's registry
    // number. The name words are plain text.
    if (kindWordsHasPopupWords(Kind)) {
        if (IsKeyword(Word, TKeyword::kw_popupmenu))
            return vtClass;
        if (IsKeyword(Word, TKeyword::kw_popupmenuname))
            return vtText;
    }
    if (kindWordsHasImageListWords(Kind)) {
        if (IsKeyword(Word, TKeyword::kw_imagelist))
            return vtClass;
        if (IsKeyword(Word, TKeyword::kw_imagelistname))
            return vtText;
    }
    return std::nullopt;
}

// Being noreturn, it may end a branch of a function with a result, as in kindWordsGetMenuItem,
// without a return statement after it.
[[noreturn]] void kindWordsUnknown(const QString& Word) {
    ControlParserUnknownWord(Word);
}

// A number as an item index that the list reads itself: the fraction dropped.
qint32 kindWordsTruncate(double Value) {
    // Converting NaN or a number out of range to an integer is undefined in C++, so both are dealt
    // with before the cast. 2.9 gives 2, -0.5 gives 0 and therefore the first item, and 1e12 gives
    // 2147483647.
    if (std::isnan(Value))
        return 0;
    const double truncated = std::trunc(Value);
    return qint32(std::clamp(truncated, double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

// Member words after an indexed member end at a dot too.
constexpr QStringView kindWordsSubWordDelimiters = u" ()[+-*/,=<>:^.";

QString kindWordsSubWord(TInterPr& I) {
    return InterPrReadUpperWord(I, kindWordsSubWordDelimiters);
}

// "HEAD.TAIL" read as one word, or HEAD followed by "." and TAIL: TAIL, empty when Word is not HEAD.
QString kindWordsCompoundTail(TInterPr& I, const QString& Word, TKeyword Head) {
    // For "MENUITEMS.ADD" the dot is at position 9, so the left part is MENUITEMS and the tail is
    // ADD. Nothing more is read from the script in this case.
    const qsizetype dot = Word.indexOf(u'.');
    if (dot >= 0)
        return IsKeyword(Word.left(dot), Head) ? Word.mid(dot + 1) : QString();
    if (!IsKeyword(Word, Head))
        return {};
    // Here the reader stopped before the dot, so the dot and the tail are taken from the script.
    // This moves the reading position, and a second call for the same word would read past the
    // tail.
    InterPrExpectDot(I);
    return kindWordsSubWord(I);
}

// Tests the head without reading from the script, so the callers can ask it first and call
// kindWordsCompoundTail once the head is certain. Both "MENUITEMS" and "MENUITEMS.ADD" match
// MENUITEMS.
bool kindWordsIsCompound(const QString& Word, TKeyword Head) {
    const qsizetype dot = Word.indexOf(u'.');
    return IsKeyword(dot < 0 ? Word : Word.left(dot), Head);
}

// A date of 0 stands for no date and is shown as an empty text instead of as a calendar day.
QString kindWordsDateText(double Date) {
    return Date == 0 ? QString() : DateToStr(Date);
}

// The strict conversion, used when a script assigns a date: a text that is no date stops the
// script with a message. The fills of combo boxes use the lenient kindWordsFillDate instead.
double kindWordsDateOf(const QString& Text) {
    double date = 0;
    if (!TryStrToDate(Text, date))
        throw EInterRun::Literal(QStringLiteral("'%1' ist kein gültiges Datum").arg(Text));
    return date;
}

QString kindWordsEvalText(TInterPr& I) {
    QString text;
    InterPrEvalString(I, true, false, text);
    return text;
}

// An object expression: the object's number in the registry of live objects.
template <class T> T* kindWordsEvalObject(TInterPr& I) {
    // Text that is no number counts as 0. The cast to unsigned undoes the signed form that
    // kindWordsRegistryNumber hands out, so -1 becomes 4294967295 again. An object of another
    // class than T gives null, and callers pass that null on to the setter.
    return qobject_cast<T*>(ObjectRegistry().ObjectOf(std::uint32_t(StrToLongDef(kindWordsEvalText(I), 0))));
}

// The counterpart of kindWordsEvalObject. No object is reported as 0.
qint32 kindWordsRegistryNumber(QObject* O) {
    return O ? qint32(ObjectRegistry().IdOf(O)) : 0;
}

// --- the popup and image-list words ---

// The name a script gives the menu back: its placeholder's, where the form made it.
QString kindWordsPopupMenuName(const TPopupMenu* Menu) {
    if (!Menu)
        return {};
    // A menu made by the form answers with the name of its placeholder. When it has no
    // placeholder, the code falls through to the menu's own component name, as it does for a plain
    // TPopupMenu.
    if (const auto* ex = qobject_cast<const TPopupMenuEx*>(Menu))
        if (const ComponentCore* helper = AsComponent(ex->ComponentHelper()))
            return helper->Name();
    const ComponentCore* component = AsComponent(const_cast<TPopupMenu*>(Menu));
    return component ? component->Name() : QString();
}

// Placeholders and trees have a getter of their own. The other kinds, the page control and the
// bars, are read through their Qt property "Images", and an object without such a property gives
// null.
QObject* kindWordsImages(QObject* C) {
    if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(C))
        return helper->Images();
    if (auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(C))
        return helper->Images();
    if (auto* tree = qobject_cast<TBaseVirtualTree*>(C))
        return tree->Images();
    return C->property("Images").value<QObject*>();
}

// A grid is no control of the class library: its menu is the tree's.
TPopupMenu* kindWordsPopupMenu(QObject* C) {
    if (const ControlCore* control = AsControl(C))
        return control->PopupMenu();
    return TvPopupMenu(qobject_cast<TBaseVirtualTree*>(C));
}

// Expects a word that kindWordsSharedObjectWord has accepted for the kind. After the three tests
// the last lines therefore handle IMAGELISTNAME without asking.
bool kindWordsGetSharedObjectWord(QObject* C, TInterPr& I, const QString& Word, TFuncTyp& R) {
    if (IsKeyword(Word, TKeyword::kw_popupmenu))
        return TControlParser::ReturnInteger(I, kindWordsRegistryNumber(kindWordsPopupMenu(C)), R);
    if (IsKeyword(Word, TKeyword::kw_popupmenuname))
        return TControlParser::ReturnText(I, kindWordsPopupMenuName(kindWordsPopupMenu(C)), R);
    if (IsKeyword(Word, TKeyword::kw_imagelist))
        return TControlParser::ReturnInteger(I, kindWordsRegistryNumber(kindWordsImages(C)), R);
    const ComponentCore* images = AsComponent(kindWordsImages(C));
    // The name stored on the control wins. The component name of the attached list is used when
    // that stored name is empty, and with neither of them the result is empty.
    const QString name = C->property("ImageListName").toString();
    return TControlParser::ReturnText(I, name.isEmpty() && images ? images->Name() : name, R);
}

// The counterpart of kindWordsImages, but with a typed setter for each kind instead of a property.
// Null is passed on like a list, which happens when the script's expression leads to no image
// list. An object of any other class is left alone.
void kindWordsSetImages(QObject* C, TCustomImageList* Images) {
    if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(C))
        helper->SetImages(Images);
    else if (auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(C))
        helper->SetImages(Images);
    else if (auto* pages = qobject_cast<TPageControl*>(C))
        pages->SetImages(Images);
    else if (auto* bar = qobject_cast<TToolBar*>(C))
        bar->SetImages(Images);
    else if (auto* cool = qobject_cast<TCoolBar*>(C))
        cool->SetImages(Images);
    else if (auto* tree = qobject_cast<TBaseVirtualTree*>(C))
        tree->SetImages(Images);
}

// The writing side of the popup and image-list words. The right side of the assignment is
// evaluated in every branch, also when the object then turns out to take no such value, so the
// reader ends up behind the expression.
void kindWordsSetSharedObjectWord(QObject* C, TInterPr& I, const QString& Word, TUserForm* Form) {
    ControlCore* control = AsControl(C);
    if (IsKeyword(Word, TKeyword::kw_popupmenu)) {
        TPopupMenu* menu = kindWordsEvalObject<TPopupMenu>(I);
        if (control)
            control->SetPopupMenu(menu);
        else if (auto* tree = qobject_cast<TBaseVirtualTree*>(C))
            SetTvPopupMenu(tree, menu);
    } else if (IsKeyword(Word, TKeyword::kw_popupmenuname)) {
        const QString name = kindWordsEvalText(I);
        // TUserControlDesign is reached with dynamic_cast because that cast can cross from the
        // QObject side of a control to another of its base classes. The grid has its own setter
        // and is tried second.
        if (auto* design = dynamic_cast<TUserControlDesign*>(C))
            design->SetPopupMenuName(name);
        else if (auto* grid = qobject_cast<TTvEx*>(C))
            grid->SetPopupMenuName(name);
    } else if (IsKeyword(Word, TKeyword::kw_imagelist)) {
        kindWordsSetImages(C, kindWordsEvalObject<TCustomImageList>(I));
    } else {
        const QString name = kindWordsEvalText(I);
        // The name is stored before the list is looked up, so it stays on the control whatever the
        // lookup finds. The result of the lookup is attached in either case.
        C->setProperty("ImageListName", name);
        kindWordsSetImages(C, TControlParser::FindImageList(name, Form));
    }
}

// --- list boxes and combo boxes ---

TStrings& kindWordsItems(QObject* C) {
    // Expects a TListBoxEx, as the cast is not checked. The callers keep to this because the kind
    // ListBox comes from that very class name.
    return *qobject_cast<TListBoxEx*>(C)->Items();
}

// The text attached to an item lives in the object slot of the list, read here in its text form.
// The index is not checked here, so callers with an index from a script wrap the call in ListOp.
QString kindWordsAttachedText(const TStrings& Items, int Index) {
    return Items.Objects(Index).toString();
}

// Compares without regard to case by raising both sides to upper case. With duplicates the first
// position wins, and -1 means that no item carries the text.
int kindWordsFindAttached(const QStringList& Attached, const QString& Text) {
    const QString wanted = InterPrUpperCase(Text);
    for (int i = 0; i < Attached.size(); ++i)
        if (InterPrUpperCase(Attached.at(i)) == wanted)
            return i;
    return -1;
}

// The n-th selected item (from 0); -1 when there are fewer.
int kindWordsNthSelected(const TListBoxEx& List, int N) {
    // N is counted down at selected items alone, because the second test runs only when the first
    // one holds. With items 1, 3 and 4 selected and N = 1, item 1 lowers N to 0 and item 3 is
    // returned. A negative N does not reach 0 and ends in -1.
    for (int i = 0; i < List.Items()->Count(); ++i)
        if (List.Selected(i) && N-- == 0)
            return i;
    return -1;
}

// Reaching a file goes through the script gate of the running form.
void kindWordsLoadList(TInterPr& I, TStrings& Items) {
    const QString file = InterPrStringArgOnly(I);
    // The gate is asked with the file name as the script gave it, and before the file is touched.
    CheckScriptAccess(I, TScriptAccess::FileRead, file);
    // Library exceptions are turned into EInterRun so that a failed load ends as a script error
    // with the library's message.
    try {
        Items.LoadFromFile(file);
    } catch (const Exception& e) {
        throw EInterRun::Literal(e.Message());
    }
}

// The counterpart of kindWordsLoadList, asking the gate for write access instead of read access.
void kindWordsSaveList(TInterPr& I, const TStrings& Items) {
    const QString file = InterPrStringArgOnly(I);
    CheckScriptAccess(I, TScriptAccess::FileWrite, file);
    try {
        Items.SaveToFile(file);
    } catch (const Exception& e) {
        throw EInterRun::Literal(e.Message());
    }
}

// A combo's items as a list of lines; its attached text is the item's hidden value, or the date
// text a month range gave it.
struct TKindWordsCombo {
    // Not owned. The cast in the constructor is not checked, so the object must be a
    // TMouseComboBox.
    TMouseComboBox* Combo;
    // A snapshot of the combo's items taken at construction. Changes to it reach the control with
    // SetItems, through Store or Insert, and changes made to the control in the meantime do not
    // show up here.
    TComboEditItems Model;

    explicit TKindWordsCombo(QObject* C) : Combo(qobject_cast<TMouseComboBox*>(C)) {
        Model.Items = Combo->Items();
    }
    int Count() const { return int(Model.Items.size()); }
    void CheckIndex(int Index, bool MayAppend = false) const {
        // With 3 items the indexes 0 to 2 are valid. Index 3 is accepted when MayAppend is set, as
        // inserting there means appending. The -1 of a combo without a chosen item is refused as
        // well.
        if (Index < 0 || Index > Count() || (Index == Count() && !MayAppend))
            throw EInterRun::Literal(EListError::OutOfBounds(Index).Message());
    }
    // A date text from a month range takes precedence over the hidden value. The index is expected
    // to be checked already.
    QString Attached(int Index) const {
        const QString date = Combo->ItemDateText(Index);
        return date.isEmpty() ? Model.HiddenValue(Index) : date;
    }
    QStringList AttachedTexts() const {
        QStringList texts;
        for (int i = 0; i < Count(); ++i)
            texts.append(Attached(i));
        return texts;
    }
    // The new item is appended by the model and then moved into place. With 3 items and Index 1 it
    // first stands at position 3, and the move brings it to 1 and shifts the former items 1 and 2
    // up. The index is checked first, so a bad one changes nothing.
    int Insert(int Index, const QString& Caption, const QString& AttachedText) {
        CheckIndex(Index, true);
        Model.AddItem(Caption, AttachedText, {}, -1, nullptr, true, {});
        Model.Items.move(Count() - 1, Index);
        Combo->SetItems(Model.Items);
        return Index;
    }
    void Store() { Combo->SetItems(Model.Items); }
};

// Adds at the end and returns the new item's index, which is the count before the insertion. The
// arguments are read before the snapshot is taken, so the snapshot shows the items as they are
// after the evaluation.
int kindWordsComboAdd(TInterPr& I, QObject* C, bool WithObject) {
    const QString caption = WithObject ? InterPrStringArgFirst(I) : InterPrStringArgOnly(I);
    const QString attached = WithObject ? InterPrStringArgLast(I) : QString();
    TKindWordsCombo combo(C);
    return combo.Insert(combo.Count(), caption, attached);
}

void kindWordsComboInsert(TInterPr& I, QObject* C, bool WithObject) {
    const qint32 index = InterPrNumberToInteger(InterPrNumberArgFirst(I));
    // The reading functions go by the argument's place. The caption is the last argument of
    // INSERT(index, caption) but a middle one of INSERTOBJECT(index, caption, text), and the order
    // of the calls must follow the order in the script.
    const QString caption = WithObject ? InterPrStringArgNext(I) : InterPrStringArgLast(I);
    const QString attached = WithObject ? InterPrStringArgLast(I) : QString();
    TKindWordsCombo(C).Insert(index, caption, attached);
}

// Answers the list box words that have no ReadProperty. Index arguments are still unread at this
// point and are taken from the script here, unlike in kindWordsSetList, which gets them from the
// existence test.
bool kindWordsGetList(QObject* C, TInterPr& I, TKeyword Word, TFuncTyp& R) {
    auto& list = *qobject_cast<TListBoxEx*>(C);
    TStrings& items = kindWordsItems(C);
    // Each call reads a bracketed argument from the script, so a branch may call it once. The
    // index is fetched before ListOp starts, which leaves the list access alone inside it.
    const auto truncatedIndex = [&] { return kindWordsTruncate(InterPrNumberArgOnly(I)); };
    switch (Word) {
    case TKeyword::kw_text:
        return TControlParser::ReturnText(I, items.Text(), R);
    case TKeyword::kw_indextext: {
        const int index = truncatedIndex();
        return TControlParser::ReturnText(I, TControlParser::ListOp([&] { return items.Strings(index); }), R);
    }
    case TKeyword::kw_indexobjecttext: {
        const int index = truncatedIndex();
        return TControlParser::ReturnText(
            I, TControlParser::ListOp([&] { return kindWordsAttachedText(items, index); }), R);
    }
    case TKeyword::kw_selecttext: {
        // SELECTTEXT without a bracket is the text of the current item. SELECTTEXT(n) is the text
        // of the n-th selected item counted from 0, so with items 1 and 3 selected, SELECTTEXT(1)
        // reads item 3. When there is no such item the index is -1 and goes to the list inside
        // ListOp.
        int index = list.ItemIndex();
        if (InterPrReadNextChar(I) == u'(')
            index = kindWordsNthSelected(list, InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        return TControlParser::ReturnText(I, TControlParser::ListOp([&] { return items.Strings(index); }), R);
    }
    case TKeyword::kw_selectobjecttext: {
        const int index = list.ItemIndex();
        return TControlParser::ReturnText(
            I, TControlParser::ListOp([&] { return kindWordsAttachedText(items, index); }), R);
    }
    case TKeyword::kw_itemindex:
        return TControlParser::ReturnInteger(I, list.ItemIndex(), R);
    case TKeyword::kw_itemcount:
        return TControlParser::ReturnInteger(I, items.Count(), R);
    case TKeyword::kw_selectedcount: {
        int count = 0;
        // Counted item by item through Selected, the same test kindWordsNthSelected uses, so the
        // valid arguments of SELECTTEXT(n) run from 0 to this count minus 1.
        for (int i = 0; i < items.Count(); ++i)
            count += list.Selected(i) ? 1 : 0;
        return TControlParser::ReturnInteger(I, count, R);
    }
    case TKeyword::kw_finditem:
        return TControlParser::ReturnInteger(I, items.IndexOf(InterPrStringArgOnly(I)), R);
    case TKeyword::kw_findobject: {
        // The attached texts are collected in item order, so a position found in this list is also
        // the item's index.
        QStringList attached;
        for (int i = 0; i < items.Count(); ++i)
            attached.append(kindWordsAttachedText(items, i));
        return TControlParser::ReturnInteger(I, kindWordsFindAttached(attached, InterPrStringArgOnly(I)), R);
    }
    // Reading these words changes the list: the item is added, and what InterPrStringsAdd returns
    // becomes the value of the expression.
    case TKeyword::kw_add:
    case TKeyword::kw_addobject:
        return TControlParser::ReturnInteger(
            I, TControlParser::ListOp([&] { return InterPrStringsAdd(I, items, Word == TKeyword::kw_addobject); }),
            R);
    case TKeyword::kw_selected: {
        const int index = truncatedIndex();
        return TControlParser::ReturnBoolean(I, TControlParser::ListOp([&] { return list.Selected(index); }), R);
    }
    default:
        return false;
    }
}

// Executes assignments and calls on a list box. For words flagged kindWordsIndexed the existence
// test has already read the index into Ref.aInteger, and the reader now stands behind the bracket.
// The words without that flag still have their arguments in front of them.
bool kindWordsSetList(TInterPr& I, TAppContr& Ref, TKeyword Word) {
    auto& list = *qobject_cast<TListBoxEx*>(Ref.C);
    TStrings& items = kindWordsItems(Ref.C);
    switch (Word) {
    case TKeyword::kw_text:
        items.SetText(kindWordsEvalText(I));
        return true;
    case TKeyword::kw_indexobjecttext: {
        // The text is evaluated before the list is touched, so an error in the expression leaves
        // the item unchanged.
        const QString text = kindWordsEvalText(I);
        TControlParser::ListOp([&] { items.SetObjects(Ref.aInteger, text); });
        return true;
    }
    case TKeyword::kw_selecttext:
        list.SetItemIndex(items.IndexOf(kindWordsEvalText(I)));
        return true;
    case TKeyword::kw_selectobjecttext: {
        const QString text = kindWordsEvalText(I);
        TControlParser::ListOp([&] { items.SetObjects(list.ItemIndex(), text); });
        return true;
    }
    case TKeyword::kw_itemindex:
        // ITEMINDEX drops the fraction, while DELETEITEM below rounds. A value of 2.7 selects item
        // 2 here and deletes item 3 there.
        list.SetItemIndex(kindWordsTruncate(InterPrEvalNumber(I, true)));
        return true;
    case TKeyword::kw_add:
    // The same addition as in kindWordsGetList, with the returned index discarded because the word
    // stands as a statement.
    case TKeyword::kw_addobject:
        TControlParser::ListOp([&] { return InterPrStringsAdd(I, items, Word == TKeyword::kw_addobject); });
        return true;
    case TKeyword::kw_insert:
    case TKeyword::kw_insertobject:
        TControlParser::ListOp([&] { InterPrStringsInsert(I, items, Word == TKeyword::kw_insertobject); });
        return true;
    case TKeyword::kw_selected: {
        const bool selected = InterPrEvalBool(I, true);
        TControlParser::ListOp([&] { list.SetSelected(Ref.aInteger, selected); });
        return true;
    }
    case TKeyword::kw_clear:
        items.Clear();
        return true;
    case TKeyword::kw_clearselection:
        list.ClearSelection();
        return true;
    case TKeyword::kw_deleteitem: {
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        TControlParser::ListOp([&] { items.Delete(index); });
        return true;
    }
    case TKeyword::kw_loadfromfile:
        kindWordsLoadList(I, items);
        return true;
    case TKeyword::kw_savetofile:
        kindWordsSaveList(I, items);
        return true;
    default:
        return false;
    }
}

// Answers the combo box words from a snapshot of the items and, for text, dates and the current
// index, from the control itself.
bool kindWordsGetCombo(QObject* C, TInterPr& I, TKeyword Word, TFuncTyp& R) {
    TKindWordsCombo combo(C);
    TMouseComboBox& box = *combo.Combo;
    // Passes a valid index through and raises a script error for any other. This includes the
    // current index of a combo in which no item is chosen.
    const auto checked = [&](int Index) {
        combo.CheckIndex(Index);
        return Index;
    };
    switch (Word) {
    case TKeyword::kw_text:
        return TControlParser::ReturnText(I, box.GetText(), R);
    case TKeyword::kw_month:
        return TControlParser::ReturnText(I, kindWordsDateText(box.Month()), R);
    case TKeyword::kw_date:
        return TControlParser::ReturnText(I, kindWordsDateText(box.Date_()), R);
    case TKeyword::kw_year: {
        // A date of 0 means that none is set. The year is then 0 and not the year of the
        // calendar's day zero.
        const double date = box.Date_();
        return TControlParser::ReturnInteger(I, date == 0 ? 0 : GetYearOfDate(date), R);
    }
    case TKeyword::kw_selecttext:
        // The caption of the chosen list item. TEXT above asks the control for its own text
        // instead and needs no chosen item.
        return TControlParser::ReturnText(I, combo.Model.Caption(checked(box.ItemIndex())), R);
    case TKeyword::kw_selectobjecttext:
        return TControlParser::ReturnText(I, combo.Attached(checked(box.ItemIndex())), R);
    case TKeyword::kw_indextext:
        return TControlParser::ReturnText(
            I, combo.Model.Caption(checked(kindWordsTruncate(InterPrNumberArgOnly(I)))), R);
    case TKeyword::kw_indexobjecttext:
        return TControlParser::ReturnText(
            I, combo.Attached(checked(kindWordsTruncate(InterPrNumberArgOnly(I)))), R);
    case TKeyword::kw_itemindex:
        return TControlParser::ReturnInteger(I, box.ItemIndex(), R);
    case TKeyword::kw_finditem:
        return TControlParser::ReturnInteger(I, box.IndexOf(InterPrStringArgOnly(I)), R);
    case TKeyword::kw_findobject:
        // Searches the same texts that INDEXOBJECTTEXT returns, that is, dates before hidden
        // values.
        return TControlParser::ReturnInteger(
            I, kindWordsFindAttached(combo.AttachedTexts(), InterPrStringArgOnly(I)), R);
    case TKeyword::kw_itemcount:
        return TControlParser::ReturnInteger(I, combo.Count(), R);
    case TKeyword::kw_add:
    case TKeyword::kw_addobject:
        // kindWordsComboAdd takes a snapshot of its own and stores it, so the local combo is out
        // of date after this call and must not be stored.
        return TControlParser::ReturnInteger(I, kindWordsComboAdd(I, C, Word == TKeyword::kw_addobject), R);
    default:
        return false;
    }
}

// A date text of a fill: one that is no date counts as 0.
double kindWordsFillDate(const QString& Text) {
    return StrToDateSafe(Text);
}

// Executes assignments and calls on a combo box. Edits are made on the snapshot and become visible
// once it is stored in the control.
bool kindWordsSetCombo(TInterPr& I, TAppContr& Ref, TKeyword Word) {
    TKindWordsCombo combo(Ref.C);
    TMouseComboBox& box = *combo.Combo;
    switch (Word) {
    case TKeyword::kw_selectobjecttext:
    case TKeyword::kw_indextext:
    case TKeyword::kw_indexobjecttext: {
        // SELECTOBJECTTEXT means the current item. The two indexed words use the index that the
        // existence test left in Ref.aInteger.
        const int index = Word == TKeyword::kw_selectobjecttext ? box.ItemIndex() : Ref.aInteger;
        const QString text = kindWordsEvalText(I);
        // Checked after the right side has been read, so a bad index is reported once the whole
        // expression is evaluated. The check has to come before SetField, which gets the index as
        // it is.
        combo.CheckIndex(index);
        // Field 0 is the caption and field 1 the attached text.
        combo.Model.SetField(index, Word == TKeyword::kw_indextext ? 0 : 1, text);
        combo.Store();
        return true;
    }
    case TKeyword::kw_add:
    case TKeyword::kw_addobject:
        kindWordsComboAdd(I, Ref.C, Word == TKeyword::kw_addobject);
        return true;
    case TKeyword::kw_insert:
    case TKeyword::kw_insertobject:
        kindWordsComboInsert(I, Ref.C, Word == TKeyword::kw_insertobject);
        return true;
    case TKeyword::kw_clear:
        box.Clear();
        return true;
    case TKeyword::kw_deleteitem: {
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        // QList's removeAt needs a valid index, so it is checked first. Without the Store that
        // follows, the removal would stay in the snapshot.
        combo.CheckIndex(index);
        combo.Model.Items.removeAt(index);
        combo.Store();
        return true;
    }
    case TKeyword::kw_loadfromfile: {
        TStringList lines;
        // Read into a list of its own, so a refused or failed load leaves the combo as it was.
        kindWordsLoadList(I, lines);
        box.Clear();
        for (int i = 0; i < lines.Count(); ++i)
            combo.Model.AddItem(lines.Strings(i), {}, {}, -1, nullptr, true, {});
        box.SetItems(combo.Model.Items);
        return true;
    }
    case TKeyword::kw_savetofile: {
        TStringList lines;
        // Only the captions go to the file, one per line. Attached texts are not written.
        for (int i = 0; i < combo.Count(); ++i)
            lines.Add(combo.Model.Caption(i));
        kindWordsSaveList(I, lines);
        return true;
    }
    case TKeyword::kw_filldays:
    case TKeyword::kw_fillmonths:
    case TKeyword::kw_fillyears: {
        // The three arguments must be read in this order, as each call continues where the one
        // before stopped. A text that is no date counts as 0 here and raises no error.
        const double from = kindWordsFillDate(InterPrStringArgFirst(I));
        const double until = kindWordsFillDate(InterPrStringArgNext(I));
        const double selected = kindWordsFillDate(InterPrStringArgLast(I));
        // One item per day: a list as long as a list variable may grow, no longer.
        const double days = std::floor(until) - std::floor(from) + 1;
        // Time parts are cut off before counting: 45000.5 to 45030.25 gives 45030 - 45000 + 1 = 31
        // days. The count is kept as a double, so a huge range is compared before anything narrows
        // it. An end before the start gives a count of 0 or less and passes on to FillDays.
        if (Word == TKeyword::kw_filldays && days > InterPrMaxListCount)
            throw EInterRun(110, {qint64(days), InterPrMaxListCount});
        if (Word == TKeyword::kw_filldays)
            box.FillDays(from, until, selected);
        else if (Word == TKeyword::kw_fillmonths)
            box.FillMonths(from, until, selected);
        else
            box.FillYears(from, until, selected);
        return true;
    }
    case TKeyword::kw_fillmonthrange: {
        const QString start = InterPrStringArgFirst(I);
        const qint32 count = InterPrNumberToInteger(InterPrNumberArgNext(I));
        const bool shortNames = InterPrBoolArgLast(I);
        // Stops an excessive count before the control creates any item. A count of 0 or less is
        // handed on to FillMonthRange.
        if (count > InterPrMaxListCount)
            throw EInterRun(110, {count, InterPrMaxListCount});
        // The mode is switched on before the months are added and stays on afterwards.
        box.SetIsIDMode(true);
        box.FillMonthRange(start, count, shortNames);
        return true;
    }
    default:
        return false;
    }
}

// --- popup menus and action lists ---

// The menu or list a placeholder holds; one its owner freed leaves the placeholder without members.
template <class THelper, class THeld> THeld* kindWordsHeld(QObject* C, THeld* (THelper::*Held)() const) {
    // Held is the getter that belongs to the placeholder's class. An object of another class ends
    // in the same error as a placeholder without its menu or list, so callers may use the result
    // without a null test. The error carries the component's name, or an empty text if there is
    // none.
    auto* helper = qobject_cast<THelper*>(C);
    THeld* held = helper ? (helper->*Held)() : nullptr;
    if (!held)
        throw EInterRun(37, {AsComponent(C) ? AsComponent(C)->Name() : QString()});
    return held;
}

// Asks the placeholder at every call. Callers fetch the menu again for each statement instead of
// keeping the pointer, so a menu freed in between is noticed here.
TPopupMenuEx* kindWordsMenu(QObject* C) {
    return kindWordsHeld(C, &TNonVisiblePopupMenuComponentHelper::PopupMenu);
}

TActionListEx* kindWordsActionList(QObject* C) {
    return kindWordsHeld(C, &TNonVisibleActionListComponentHelper::ActionList);
}

// Gives the sub-item at Index and not null for a bad index: the range test raises a list error
// inside ListOp. The other menu functions rely on this and use the item directly.
TMenuItem* kindWordsMenuItem(const TMenuItem& Parent, int Index) {
    return TControlParser::ListOp([&] {
        if (Index < 0 || Index >= Parent.Count())
            throw EListError(EListError::OutOfBounds(Index));
        return Parent.Items(Index);
    });
}

// A new item under Parent, owned by the menu's owner, whose click reaches the window's handler.
int kindWordsAddMenuItem(TMenuItem& Parent, const TPopupMenu& Menu, const TNotifyEvent& MenuClick) {
    const ComponentCore* menu = AsComponent(const_cast<TPopupMenu*>(&Menu));
    // Without a component behind the menu the item is created without an owner, and its place
    // under Parent is then its one tie.
    auto* item = new TMenuItem(menu ? menu->Owner() : nullptr);
    item->OnClick = MenuClick;
    Parent.Add(*item);
    // As the form's own items: drawn alike, and only items without sub-items report clicks.
    Parent.OnClick = nullptr;
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    // Add puts the item at the end, so its index is the new count minus 1. This is the value a
    // script gets from ADD and can use in MENUITEM(i).
    return Parent.Count() - 1;
}

void kindWordsDeleteMenuItem(TMenuItem& Parent, int Index) {
    // Frees the item object itself instead of merely taking it out of the menu. The index is
    // checked first by kindWordsMenuItem.
    delete kindWordsMenuItem(Parent, Index);
}

int kindWordsAddAction(QObject* C) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(C);
    // Fetched before the action is created, so a placeholder without a list ends in an error and
    // leaves no stray action behind.
    TActionListEx* list = kindWordsActionList(C);
    // The action belongs to the placeholder's owner and not to the placeholder, so it can outlive
    // it.
    auto* action = new TActionEx(AsComponent(C)->Owner());
    action->SetActionList(list);
    // The handler holds the placeholder weakly. QPointer turns null when the placeholder is
    // destroyed, and executing an action that is left over then does nothing. A plain pointer
    // captured here would dangle.
    const QPointer<TNonVisibleActionListComponentHelper> sender(helper);
    action->OnExecute = [sender](QObject* Sender) {
        if (sender && sender->UnknownOnExecute)
            sender->UnknownOnExecute(Sender);
    };
    // The index of the action just added, which is the value a script gets from ADD.
    return list->ActionCount() - 1;
}

// The counterpart of kindWordsMenuItem for action lists, with the same range test inside ListOp.
TAction* kindWordsAction(const TActionList& List, int Index) {
    return TControlParser::ListOp([&] {
        if (Index < 0 || Index >= List.ActionCount())
            throw EListError(EListError::OutOfBounds(Index));
        return List.Actions(Index);
    });
}

void kindWordsClearActions(TActionList& List) {
    // Relies on a deleted action leaving its list. The count then drops with each round and the
    // next action moves to index 0. Without that the loop would not end.
    while (List.ActionCount() > 0)
        delete List.Actions(0);
}

// The published properties of a menu item or an action: texts of either kind are texts here.
struct TKindWordsObjectProperty {
    TTypeKind Kind = tkUnknown;
    bool IsBoolean = false;
    // The object on which Name is looked up. Reading and writing must go through it and not
    // through the object the word was asked on.
    QObject* Owner = nullptr;
    // The last part of the word alone, without any path in front of it.
    QString Name;
};

TKindWordsObjectProperty kindWordsObjectProperty(QObject* O, const QString& Word) {
    TKindWordsObjectProperty property;
    // Set to O beforehand, so a word that needs no other object is looked up on O itself.
    property.Owner = O;
    property.Kind = PropManagerEx().GetPropertyType(O, Word, property.IsBoolean, property.Owner);
    // Only the part after the last dot remains as the name: FONT.SIZE would leave SIZE. A word
    // without a dot is kept whole.
    const qsizetype dot = Word.lastIndexOf(u'.');
    property.Name = dot < 0 ? Word : Word.mid(dot + 1);
    return property;
}

// Maps the published type to a script type. Enumerations are split by IsBoolean: a boolean becomes
// vtBool, and any other enumeration is handled through its text, as sets and characters are. A
// type not listed gives vtNone, which the callers treat as an unknown word.
TVariableTyp kindWordsObjectPropertyType(const TKindWordsObjectProperty& P) {
    switch (P.Kind) {
    case tkInteger:
    case tkFloat:
        return vtZahl;
    case tkEnumeration:
        return P.IsBoolean ? vtBool : vtText;
    case tkSet:
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return vtText;
    case tkClass:
        return vtClass;
    case tkMethod:
        return vtProc;
    default:
        return vtNone;
    }
}

// Raises an error for a word without a usable property instead of reporting vtNone, so a result
// always is a real type.
TVariableTyp kindWordsObjectPropertyExists(QObject* O, const QString& Word) {
    const TVariableTyp typ = kindWordsObjectPropertyType(kindWordsObjectProperty(O, Word));
    if (typ == vtNone)
        kindWordsUnknown(Word);
    return typ;
}

// Reads a published property of a menu item or an action. Class and method properties pass the
// existence test but have no value here, so reading one ends as an unknown word.
bool kindWordsGetObjectProperty(QObject* O, TInterPr& I, const QString& Word, TFuncTyp& R) {
    const TKindWordsObjectProperty p = kindWordsObjectProperty(O, Word);
    switch (kindWordsObjectPropertyType(p)) {
    case vtZahl:
        // Floating-point properties keep their fraction. The integer ones are read as text and
        // converted, and a text that is no number gives 0.
        if (p.Kind == tkFloat)
            return TControlParser::ReturnNumber(I, PropManager().GetPropertyFloat(p.Owner, p.Name), R);
        return TControlParser::ReturnInteger(
            I, StrToLongDef(PropManager().GetProperty(p.Owner, p.Name).toQString(), 0), R);
    case vtBool:
        // A boolean property is read in its text form, and IsJaText decides whether that text
        // means true.
        return TControlParser::ReturnBoolean(I, IsJaText(GetNamedProperty(p.Owner, p.Name)), R);
    case vtText:
        return TControlParser::ReturnText(I, GetNamedProperty(p.Owner, p.Name), R);
    default:
        kindWordsUnknown(Word);
    }
}

// Resolves the word again instead of taking over a type from the existence test, then evaluates
// the right side according to that type. A class or method property cannot be assigned this way
// and ends as an unknown word.
void kindWordsSetObjectProperty(QObject* O, TInterPr& I, const QString& Word) {
    const TKindWordsObjectProperty p = kindWordsObjectProperty(O, Word);
    switch (kindWordsObjectPropertyType(p)) {
    case vtZahl:
        if (p.Kind == tkFloat) {
            const double value = InterPrEvalNumber(I, true);
            try {
                PropManager().SetPropertyFloat(p.Owner, p.Name, value);
            } catch (const EPropertyError&) {
                // Refused as every published write is: the property keeps its value.
            }
        } else {
            // The value is rounded to an integer and passed as text. Unlike the branch above, this
            // one catches no refusal.
            PropManager().SetProperty(
                p.Owner, p.Name,
                AnsiString(QString::number(InterPrNumberToInteger(InterPrEvalNumber(I, true)))));
        }
        return;
    case vtBool:
        SetNamedProperty(p.Owner, p.Name, BoolToTrueFalse(InterPrEvalBool(I, true)));
        return;
    case vtText:
        SetNamedProperty(p.Owner, p.Name, kindWordsEvalText(I));
        return;
    default:
        kindWordsUnknown(Word);
    }
}

// MENUITEM(i)[.MENUITEM(j)...] after the first word: the item reached and the member word behind
// it ("CAPTION", "ACTIONNAME", "MENUITEMS.ADD").
struct TKindWordsMenuPath {
    // Set in the first round of kindWordsWalkMenu, where a bad index raises an error, so a
    // returned path has an item.
    TMenuItem* Item = nullptr;
    // Either a single word or MENUITEMS and its tail joined by a dot.
    QString Member;
};

TKindWordsMenuPath kindWordsWalkMenu(TInterPr& I, QObject* C) {
    TKindWordsMenuPath path;
    const TMenuItem* level = kindWordsMenu(C)->Items();
    // In MENUITEM(1).MENUITEM(0).CAPTION the first word is already read. Round one reads (1), the
    // dot and MENUITEM, and goes down to that item. Round two reads (0), the dot and CAPTION, and
    // stops with item 0 of item 1 and CAPTION as the member.
    for (;;) {
        path.Item = kindWordsMenuItem(*level, InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        // The dot after the bracket.
        InterPrReadChar(I);
        path.Member = kindWordsSubWord(I);
        if (!IsKeyword(path.Member, TKeyword::kw_menuitem))
            break;
        level = path.Item;
    }
    if (IsKeyword(path.Member, TKeyword::kw_menuitems)) {
        // MENUITEMS says nothing without the word after it, so the tail is read now and joined on.
        // The result is one member text, such as "MENUITEMS.ADD", that fits into Ref.Prop2.
        InterPrExpectDot(I);
        path.Member += u'.' + kindWordsSubWord(I);
    }
    return path;
}

// Gives the script type of a member word behind a menu item. The special words are tested before
// the published properties, and an unknown word raises an error instead of giving a type.
TVariableTyp kindWordsMenuItemMemberType(TMenuItem* Item, const QString& Member) {
    if (IsKeyword(Member, TKeyword::kw_action))
        return vtClass;
    if (IsKeyword(Member, TKeyword::kw_actionname))
        return vtText;
    if (IsKeyword(Member, TKeyword::kw_add))
        return vtZahl;
    const QString tail = kindWordsIsCompound(Member, TKeyword::kw_menuitems)
                             ? Member.mid(Member.indexOf(u'.') + 1)
                             : QString();
    // A null tail says that the member does not begin with MENUITEMS. A tail that is empty but not
    // null still counts as one and is refused as an unknown word, so the two must not be merged
    // into an isEmpty test.
    if (!tail.isNull()) {
        if (IsKeyword(tail, TKeyword::kw_add) || IsKeyword(tail, TKeyword::kw_count))
            return vtZahl;
        if (IsKeyword(tail, TKeyword::kw_clear) || IsKeyword(tail, TKeyword::kw_delete))
            return vtProc;
        kindWordsUnknown(tail);
    }
    return kindWordsObjectPropertyExists(Item, Member);
}

// Reads an expression that began with MENUITEM. The path is walked here, directly from the script
// text. The writing side must not walk it again, because the existence test has done so.
bool kindWordsGetMenuItem(QObject* C, TInterPr& I, TFuncTyp& R, const TNotifyEvent& MenuClick) {
    const TKindWordsMenuPath path = kindWordsWalkMenu(I, C);
    TMenuItem& item = *path.Item;
    // Without an action the number is 0, and ACTIONNAME below gives an empty text.
    if (IsKeyword(path.Member, TKeyword::kw_action))
        return TControlParser::ReturnInteger(I, kindWordsRegistryNumber(item.Action()), R);
    if (IsKeyword(path.Member, TKeyword::kw_actionname))
        return TControlParser::ReturnText(
            I, AsComponent(item.Action()) ? AsComponent(item.Action())->Name() : QString(), R);
    // ADD and MENUITEMS.ADD do the same: they put a new item beneath the one reached and return
    // its index there. Evaluating the expression therefore changes the menu.
    if (IsKeyword(path.Member, TKeyword::kw_add))
        return TControlParser::ReturnInteger(I, kindWordsAddMenuItem(item, *kindWordsMenu(C), MenuClick), R);
    if (kindWordsIsCompound(path.Member, TKeyword::kw_menuitems)) {
        const QString tail = path.Member.mid(path.Member.indexOf(u'.') + 1);
        if (IsKeyword(tail, TKeyword::kw_add))
            return TControlParser::ReturnInteger(I, kindWordsAddMenuItem(item, *kindWordsMenu(C), MenuClick),
                                                 R);
        if (IsKeyword(tail, TKeyword::kw_count))
            return TControlParser::ReturnInteger(I, item.Count(), R);
        kindWordsUnknown(tail);
    }
    return kindWordsGetObjectProperty(&item, I, path.Member, R);
}

// Executes a statement on a menu item. The item and its member word come from Ref.Obj and
// Ref.Prop2, which kindWordsPathExists filled while reading the path, so the reader now stands
// behind the member word.
void kindWordsSetMenuItem(TInterPr& I, TAppContr& Ref, const TNotifyEvent& MenuClick) {
    auto* item = qobject_cast<TMenuItem*>(Ref.Obj);
    if (!item)
        kindWordsUnknown(Ref.Prop2);
    const QString& member = Ref.Prop2;
    if (IsKeyword(member, TKeyword::kw_action)) {
        // An expression that leads to no action gives null, which is passed to SetAction all the
        // same.
        item->SetAction(kindWordsEvalObject<TAction>(I));
        return;
    }
    if (IsKeyword(member, TKeyword::kw_actionname)) {
        item->SetAction(ControlManager().OnFindActionOverName(Ref.C, kindWordsEvalText(I)));
        return;
    }
    const QString tail = kindWordsIsCompound(member, TKeyword::kw_menuitems)
                             ? member.mid(member.indexOf(u'.') + 1)
                             : QString();
    // The index of the new item is not needed in a statement and is dropped.
    if (IsKeyword(member, TKeyword::kw_add) || IsKeyword(tail, TKeyword::kw_add)) {
        kindWordsAddMenuItem(*item, *kindWordsMenu(Ref.C), MenuClick);
        return;
    }
    if (IsKeyword(tail, TKeyword::kw_clear)) {
        item->Clear();
        return;
    }
    if (IsKeyword(tail, TKeyword::kw_delete)) {
        // The bracket after DELETE is still unread, since the existence test stops after the word
        // itself.
        kindWordsDeleteMenuItem(*item, InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        return;
    }
    // Catches a tail that can be read but not written. MENUITEMS.COUNT passes the existence test
    // as a number and is refused here as the target of an assignment.
    if (!tail.isNull())
        kindWordsUnknown(tail);
    kindWordsSetObjectProperty(item, I, member);
}

// ACTION(i).word: the action reached and its member word.
TAction* kindWordsWalkAction(TInterPr& I, QObject* C, QString& Member) {
    // The index is read and checked before the member word, so a bad index is reported first. The
    // character skipped next is the dot after the bracket.
    TAction* action =
        kindWordsAction(*kindWordsActionList(C), InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    InterPrReadChar(I);
    Member = kindWordsSubWord(I);
    return action;
}

// --- existence ---

// The path words of menus and lists, asked after the shared route.
bool kindWordsPathExists(TKindWordsKind Kind, TAppContr& Ref, TInterPr& I) {
    // Reads the rest of the path and leaves the outcome in Ref: the type in PropTyp, the item or
    // action in Obj and the member word in Prop2. kindWordsSetPath works from these fields and
    // cannot read the path a second time.
    if (Kind == TKindWordsKind::PopupMenu) {
        if (IsKeyword(Ref.Prop, TKeyword::kw_menuitem)) {
            const TKindWordsMenuPath path = kindWordsWalkMenu(I, Ref.C);
            Ref.PropTyp = kindWordsMenuItemMemberType(path.Item, path.Member);
            Ref.Obj = path.Item;
            Ref.Prop2 = path.Member;
            return true;
        }
        // The head is tested first because kindWordsCompoundTail may read on in the script. With
        // another word the reader must stay where it is.
        if (!kindWordsIsCompound(Ref.Prop, TKeyword::kw_menuitems))
            return false;
        const QString tail = kindWordsCompoundTail(I, Ref.Prop, TKeyword::kw_menuitems);
        if (IsKeyword(tail, TKeyword::kw_add))
            Ref.PropTyp = vtZahl;
        else if (IsKeyword(tail, TKeyword::kw_clear) || IsKeyword(tail, TKeyword::kw_delete))
            Ref.PropTyp = vtProc;
        else
            kindWordsUnknown(tail);
        // Kept for kindWordsSetPath, which decides by this tail what to do with the top level of
        // the menu.
        Ref.Prop2 = tail;
        return true;
    }
    if (Kind != TKindWordsKind::ActionList)
        return false;
    if (IsKeyword(Ref.Prop, TKeyword::kw_action)) {
        // Fills Ref.Prop2 through the reference parameter, so the next line already has the member
        // word.
        Ref.Obj = kindWordsWalkAction(I, Ref.C, Ref.Prop2);
        Ref.PropTyp = kindWordsObjectPropertyExists(Ref.Obj, Ref.Prop2);
        return true;
    }
    if (!kindWordsIsCompound(Ref.Prop, TKeyword::kw_actions))
        return false;
    const QString tail = kindWordsCompoundTail(I, Ref.Prop, TKeyword::kw_actions);
    if (IsKeyword(tail, TKeyword::kw_add) || IsKeyword(tail, TKeyword::kw_count))
        Ref.PropTyp = vtZahl;
    else if (IsKeyword(tail, TKeyword::kw_clear) || IsKeyword(tail, TKeyword::kw_delete))
        Ref.PropTyp = vtProc;
    else
        kindWordsUnknown(tail);
    Ref.Prop2 = tail;
    return true;
}

// --- reading ---

QVariant kindWordsReadProperty(QObject* C, const char* Property) {
    return C->property(Property);
}

// Answers the readable rows without a ReadProperty. False means that the word was not answered,
// and Get goes on with its later routes.
bool kindWordsGetByCode(TKindWordsKind Kind, QObject* C, TInterPr& I, TKeyword Word, TFuncTyp& R) {
    switch (Kind) {
    case TKindWordsKind::ListBox:
        return kindWordsGetList(C, I, Word, R);
    case TKindWordsKind::ComboBox:
        return kindWordsGetCombo(C, I, Word, R);
    case TKindWordsKind::Memo: {
        TStrings& lines = *qobject_cast<TMemoEx*>(C)->Lines();
        // ROWCOUNT takes no bracket and must be settled before the index of ROW is read.
        if (Word == TKeyword::kw_rowcount)
            return TControlParser::ReturnInteger(I, lines.Count(), R);
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        return TControlParser::ReturnText(I, TControlParser::ListOp([&] { return lines.Strings(index); }), R);
    }
    case TKindWordsKind::ScrollBox: {
        const auto* box = qobject_cast<const TScrollingWinControl*>(C);
        // An object that is no scrolling control has no bar, and its position is then reported as
        // 0.
        const TControlScrollBar* bar = !box                                      ? nullptr
                                       : Word == TKeyword::kw_vertscrollposition ? box->VertScrollBar()
                                                                                 : box->HorzScrollBar();
        return TControlParser::ReturnInteger(I, bar ? bar->Position() : 0, R);
    }
    case TKindWordsKind::DatePicker: {
        // The three date words share this branch, with MAXDATE as the last choice. A property
        // value of 0 comes out as an empty text.
        const char* property = Word == TKeyword::kw_date      ? "Date"
                               : Word == TKeyword::kw_mindate ? "MinDate"
                                                              : "MaxDate";
        return TControlParser::ReturnText(I, kindWordsDateText(kindWordsReadProperty(C, property).toDouble()),
                                          R);
    }
    case TKindWordsKind::RadioGroup: {
        TStrings& items = *qobject_cast<TRadioGroup*>(C)->Items();
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        return TControlParser::ReturnText(I, TControlParser::ListOp([&] { return items.Strings(index); }), R);
    }
    case TKindWordsKind::PopupMenu: {
        TPopupMenuEx* menu = kindWordsMenu(C);
        if (Word == TKeyword::kw_popupcomponent) {
            const ComponentCore* component = AsComponent(menu->PopupComponent());
            return TControlParser::ReturnText(I, component ? component->Name() : QString(), R);
        }
        if (Word == TKeyword::kw_count)
            return TControlParser::ReturnInteger(I, menu->Items()->Count(), R);
        // ADD of a popup menu arrives here too. It needs the click handler, which this function
        // does not get, so it is left to kindWordsGetPath.
        return false;
    }
    case TKindWordsKind::ActionList:
        if (Word == TKeyword::kw_count)
            return TControlParser::ReturnInteger(I, kindWordsActionList(C)->ActionCount(), R);
        // The readable rows of an action list are COUNT and ADD, so this is ADD. An action needs
        // no click handler from outside, which is why it can be added here already.
        return TControlParser::ReturnInteger(I, kindWordsAddAction(C), R);
    default:
        // CAPTION and the edits' TEXT: the control's text.
        return TControlParser::ReturnText(I, AsControl(C) ? AsControl(C)->Text() : QString(), R);
    }
}

// Reads by property where the row names one, and by code otherwise. An object without the property
// gives an invalid QVariant, which turns into 0, false or an empty text according to the row's
// type.
bool kindWordsGetRow(const TKindWordsRow& Row, QObject* C, TInterPr& I, TFuncTyp& R) {
    if (!Row.ReadProperty)
        return kindWordsGetByCode(Row.Kind, C, I, Row.Word, R);
    const QVariant value = kindWordsReadProperty(C, Row.ReadProperty);
    switch (Row.Typ) {
    case vtZahl:
        // An amount keeps its cents.
        if (value.typeId() == QMetaType::Double)
            return TControlParser::ReturnNumber(I, value.toDouble(), R);
        return TControlParser::ReturnInteger(I, value.toInt(), R);
    case vtBool:
        return TControlParser::ReturnBoolean(I, value.toBool(), R);
    default:
        return TControlParser::ReturnText(I, value.toString(), R);
    }
}

// The last route of Get for popup menus and action lists. A head that is not theirs gives false,
// while a known head with an unknown tail raises an error, because the tail has been read from the
// script by then.
bool kindWordsGetPath(TKindWordsKind Kind, QObject* C, TInterPr& I, const QString& Word, TFuncTyp& R,
                      const TNotifyEvent& MenuClick) {
    if (Kind == TKindWordsKind::PopupMenu) {
        // The word that kindWordsGetByCode passed over. The new item goes to the top level of the
        // menu.
        if (IsKeyword(Word, TKeyword::kw_add))
            return TControlParser::ReturnInteger(
                I, kindWordsAddMenuItem(*kindWordsMenu(C)->Items(), *kindWordsMenu(C), MenuClick), R);
        if (IsKeyword(Word, TKeyword::kw_menuitem))
            return kindWordsGetMenuItem(C, I, R, MenuClick);
        if (!kindWordsIsCompound(Word, TKeyword::kw_menuitems))
            return false;
        const QString tail = kindWordsCompoundTail(I, Word, TKeyword::kw_menuitems);
        if (IsKeyword(tail, TKeyword::kw_add))
            return TControlParser::ReturnInteger(
                I, kindWordsAddMenuItem(*kindWordsMenu(C)->Items(), *kindWordsMenu(C), MenuClick), R);
        kindWordsUnknown(tail);
    }
    if (Kind != TKindWordsKind::ActionList)
        return false;
    // Walks the path anew from the script text, as kindWordsGetMenuItem does, because reading does
    // not go through the fields of Ref.
    if (IsKeyword(Word, TKeyword::kw_action)) {
        QString member;
        TAction* action = kindWordsWalkAction(I, C, member);
        return kindWordsGetObjectProperty(action, I, member, R);
    }
    if (!kindWordsIsCompound(Word, TKeyword::kw_actions))
        return false;
    const QString tail = kindWordsCompoundTail(I, Word, TKeyword::kw_actions);
    if (IsKeyword(tail, TKeyword::kw_add))
        return TControlParser::ReturnInteger(I, kindWordsAddAction(C), R);
    if (IsKeyword(tail, TKeyword::kw_count))
        return TControlParser::ReturnInteger(I, kindWordsActionList(C)->ActionCount(), R);
    kindWordsUnknown(tail);
}

// --- writing ---

// The web browser loads only what the form's trust lets it fetch.
void kindWordsNavigate(TInterPr& I, QObject* C, const QString& Address) {
    // An address has to pass two gates, the one for scripts and the one for the form, before the
    // property is set. An empty address asks neither and is stored directly.
    if (!Address.isEmpty()) {
        CheckScriptAccess(I, TScriptAccess::Network, Address);
        if (!UserFormAccessAllowed(TUserFormAccess::Navigate, C, Address))
            throw EInterRun(103, {ScriptAccessName(TScriptAccess::Network), Address});
    }
    C->setProperty("URL", Address);
}

// Writes the words that must not reach the shared route. Each branch reads its own value or
// arguments from the script and reports the word as done.
bool kindWordsSetLeadingRow(const TKindWordsRow& Row, TInterPr& I, TAppContr& Ref) {
    QObject* C = Ref.C;
    switch (Row.Kind) {
    case TKindWordsKind::DatePicker: {
        // Converted before the property is set, so a text that is no date raises an error and the
        // old date stays.
        const double date = kindWordsDateOf(kindWordsEvalText(I));
        C->setProperty(Row.Word == TKeyword::kw_date      ? "Date"
                       : Row.Word == TKeyword::kw_mindate ? "MinDate"
                                                          : "MaxDate",
                       date);
        return true;
    }
    case TKindWordsKind::ComboBox:
        qobject_cast<TMouseComboBox*>(C)->SetText(kindWordsEvalText(I));
        return true;
    case TKindWordsKind::WebBrowser:
        kindWordsNavigate(I, C,
                          Row.Word == TKeyword::kw_url ? kindWordsEvalText(I) : InterPrStringArgOnly(I));
        return true;
    case TKindWordsKind::Timer:
        if (Row.Word == TKeyword::kw_interval)
            C->setProperty("Interval", InterPrNumberToInteger(InterPrEvalNumber(I, true)));
        else
            C->setProperty("Enabled", InterPrEvalBool(I, true));
        return true;
    case TKindWordsKind::PopupMenu:
        // The leading rows of a popup menu are CLEAR and DELETE, so whatever is not CLEAR is
        // DELETE. The same holds for action lists below, and a further leading row for either kind
        // needs a test of its own.
        if (Row.Word == TKeyword::kw_clear)
            kindWordsMenu(C)->Items()->Clear();
        else
            kindWordsDeleteMenuItem(*kindWordsMenu(C)->Items(),
                                    InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        return true;
    case TKindWordsKind::ActionList:
        if (Row.Word == TKeyword::kw_clear)
            kindWordsClearActions(*kindWordsActionList(C));
        else
            delete kindWordsAction(*kindWordsActionList(C), InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        return true;
    default:
        // ACTIONNAME of buttons and check boxes: their own setter finds the action.
        C->setProperty(Row.ReadProperty, kindWordsEvalText(I));
        return true;
    }
}

// Writes the rows flagged kindWordsWrite, after the shared route had its turn. The last branch of
// several kinds is chosen by elimination, so a new write row for such a kind needs its own test
// here or it runs as the last word.
bool kindWordsSetRow(const TKindWordsRow& Row, TInterPr& I, TAppContr& Ref) {
    QObject* C = Ref.C;
    switch (Row.Kind) {
    case TKindWordsKind::ListBox:
        return kindWordsSetList(I, Ref, Row.Word);
    case TKindWordsKind::ComboBox:
        return kindWordsSetCombo(I, Ref, Row.Word);
    case TKindWordsKind::Memo: {
        TStrings& lines = *qobject_cast<TMemoEx*>(C)->Lines();
        if (Row.Word == TKeyword::kw_row) {
            // The row number is in Ref.aInteger already, so what remains to be read is the new
            // text.
            const QString text = kindWordsEvalText(I);
            TControlParser::ListOp([&] { lines.SetStrings(Ref.aInteger, text); });
        } else if (Row.Word == TKeyword::kw_add) {
            lines.Add(InterPrStringArgOnly(I));
        } else {
            lines.Clear();
        }
        return true;
    }
    case TKindWordsKind::ScrollBox: {
        // Evaluated before the bar is looked up, so the reader gets past the expression even when
        // there is no bar to move.
        const qint32 position = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        auto* box = qobject_cast<TScrollingWinControl*>(C);
        if (TControlScrollBar* bar = !box                                          ? nullptr
                                     : Row.Word == TKeyword::kw_vertscrollposition ? box->VertScrollBar()
                                                                                   : box->HorzScrollBar())
            bar->SetPosition(position);
        return true;
    }
    case TKindWordsKind::PageControl: {
        auto* pages = qobject_cast<TPageControl*>(C);
        if (Row.Word == TKeyword::kw_activepageindex) {
            pages->SetActivePageIndex(InterPrNumberToInteger(InterPrEvalNumber(I, true)));
        } else if (Row.Word == TKeyword::kw_addtabsheet) {
            // The caption is optional. ADDTABSHEET without a bracket makes a page with an empty
            // text, and looking at the next character avoids reading an argument that is not
            // there.
            const QString caption = InterPrReadNextChar(I) == u'(' ? InterPrStringArgOnly(I) : QString();
            // The page is owned by the page control's owner and put into the control by
            // SetPageControl.
            auto* sheet = new TTabSheetEx(AsComponent(C)->Owner());
            sheet->SetPageControl(pages);
            sheet->SetText(caption);
        } else {
            // DELETETABSHEET without a bracket means the active page. The range test below also
            // covers a control without pages, where no index can be valid.
            const qint32 index = InterPrReadNextChar(I) == u'('
                                     ? InterPrNumberToInteger(InterPrNumberArgOnly(I))
                                     : pages->ActivePageIndex();
            if (index < 0 || index >= pages->PageCount())
                throw EInterRun::Literal(EListError::OutOfBounds(index).Message());
            delete pages->Pages(index);
        }
        return true;
    }
    case TKindWordsKind::RadioGroup: {
        TStrings& items = *qobject_cast<TRadioGroup*>(C)->Items();
        if (Row.Word == TKeyword::kw_itemcaption) {
            const QString text = kindWordsEvalText(I);
            // As with ROW of a memo, the existence test has read the index and the text is
            // evaluated before the list is touched.
            TControlParser::ListOp([&] { items.SetStrings(Ref.aInteger, text); });
        } else if (Row.Word == TKeyword::kw_add) {
            items.Add(InterPrStringArgOnly(I));
        } else if (Row.Word == TKeyword::kw_delete) {
            const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
            TControlParser::ListOp([&] { items.Delete(index); });
        } else {
            items.Clear();
        }
        return true;
    }
    default:
        return false;
    }
}

// Executes the path words from what kindWordsPathExists left in Ref. False means that the word is
// no path of this kind.
bool kindWordsSetPath(TKindWordsKind Kind, TInterPr& I, TAppContr& Ref, const TNotifyEvent& MenuClick) {
    if (Kind == TKindWordsKind::PopupMenu) {
        if (IsKeyword(Ref.Prop, TKeyword::kw_menuitem)) {
            kindWordsSetMenuItem(I, Ref, MenuClick);
            return true;
        }
        if (!kindWordsIsCompound(Ref.Prop, TKeyword::kw_menuitems))
            return false;
        TMenuItem& top = *kindWordsMenu(Ref.C)->Items();
        // The existence test lets just ADD, CLEAR and DELETE through for the top level, so the
        // last branch is DELETE and reads its index here.
        if (IsKeyword(Ref.Prop2, TKeyword::kw_add))
            kindWordsAddMenuItem(top, *kindWordsMenu(Ref.C), MenuClick);
        else if (IsKeyword(Ref.Prop2, TKeyword::kw_clear))
            top.Clear();
        else
            kindWordsDeleteMenuItem(top, InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        return true;
    }
    if (Kind != TKindWordsKind::ActionList)
        return false;
    if (IsKeyword(Ref.Prop, TKeyword::kw_action)) {
        // Without an action from the existence test there is nothing to write to, and the member
        // is reported as an unknown word.
        if (!Ref.Obj)
            kindWordsUnknown(Ref.Prop2);
        kindWordsSetObjectProperty(Ref.Obj, I, Ref.Prop2);
        return true;
    }
    if (!kindWordsIsCompound(Ref.Prop, TKeyword::kw_actions))
        return false;
    TActionListEx& list = *kindWordsActionList(Ref.C);
    if (IsKeyword(Ref.Prop2, TKeyword::kw_add))
        kindWordsAddAction(Ref.C);
    else if (IsKeyword(Ref.Prop2, TKeyword::kw_clear))
        kindWordsClearActions(list);
    else if (IsKeyword(Ref.Prop2, TKeyword::kw_delete))
        delete kindWordsAction(list, InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    else
        kindWordsUnknown(Ref.Prop2);
    return true;
}

} // namespace

// Decides whether a word can start a statement, and prepares Ref for the writing that follows. The
// popup and image-list words come first, then the kind's table. For popup menus and action lists
// the shared route and the paths follow.
bool TControlKindWords::Exists(const char* Kind, TAppContr& Ref, TInterPr& Interpreter) {
    const std::optional<TKindWordsKind> kind = kindWordsKindOf(Kind);
    if (!kind)
        return false;
    if (const std::optional<TVariableTyp> typ = kindWordsSharedObjectWord(*kind, Ref.Prop)) {
        Ref.PropTyp = *typ;
        return true;
    }
    const TKindWordsRow* row = kindWordsRow(*kind, Ref.Prop);
    if (row && !(row->Flags & kindWordsNoStatement)) {
        // The index has to be read now, as it stands between the word and the rest of the
        // statement. Set finds it in aInteger. For an optional index the next character is looked
        // at first, so SELECTTEXT without a bracket reads nothing and leaves aInteger as it was.
        if ((row->Flags & kindWordsIndexed) &&
            (!(row->Flags & kindWordsIndexOptional) || InterPrReadNextChar(Interpreter) == u'(')) {
            const double index = InterPrNumberArgOnly(Interpreter);
            Ref.aInteger = (row->Flags & kindWordsIndexTruncated) ? kindWordsTruncate(index)
                                                                  : InterPrNumberToInteger(index);
        }
        Ref.PropTyp = row->Typ;
        return true;
    }
    // A row that reaches this point is flagged kindWordsNoStatement, such as YEAR of a combo box.
    // It is refused at once, without trying the shared route or the paths.
    if (row)
        return false;
    if (*kind != TKindWordsKind::PopupMenu && *kind != TKindWordsKind::ActionList)
        return false;
    // The menu and list paths come after the shared route.
    return TControlParser::GenericPropertyExists(Ref) || kindWordsPathExists(*kind, Ref, Interpreter);
}

// Returns the value of a word used in an expression. False means that nothing here answered and
// the caller can try its other routes.
bool TControlKindWords::Get(const char* Kind, QObject* C, TInterPr& Interpreter, const QString& Word,
                            TFuncTyp& ResultType, TUserForm* Form, const TNotifyEvent& MenuClick) {
    const std::optional<TKindWordsKind> kind = kindWordsKindOf(Kind);
    if (!kind)
        return false;
    if (kindWordsSharedObjectWord(*kind, Word))
        return kindWordsGetSharedObjectWord(C, Interpreter, Word, ResultType);
    // A readable row can still decline. ADD of a popup menu has the read flag, gets false from
    // kindWordsGetRow, passes the shared route if that does not know it, and is carried out in
    // kindWordsGetPath with MenuClick.
    if (const TKindWordsRow* row = kindWordsRow(*kind, Word); row && (row->Flags & kindWordsRead))
        if (kindWordsGetRow(*row, C, Interpreter, ResultType))
            return true;
    if (*kind != TKindWordsKind::PopupMenu && *kind != TKindWordsKind::ActionList)
        return false;
    return TControlParser::GetGenericProperty(C, Interpreter, Word, ResultType, Form) ||
           kindWordsGetPath(*kind, C, Interpreter, Word, ResultType, MenuClick);
}

// Runs before the shared route and takes the popup and image-list words as well as the rows
// flagged kindWordsLeading. False hands the word on to that route.
bool TControlKindWords::SetLeading(const char* Kind, TInterPr& Interpreter, TUserForm* Form, TAppContr& Ref) {
    const std::optional<TKindWordsKind> kind = kindWordsKindOf(Kind);
    // The gauge leaves its popup words to the shared route.
    if (!kind || *kind == TKindWordsKind::Gauge)
        return false;
    if (kindWordsSharedObjectWord(*kind, Ref.Prop)) {
        kindWordsSetSharedObjectWord(Ref.C, Interpreter, Ref.Prop, Form);
        return true;
    }
    const TKindWordsRow* row = kindWordsRow(*kind, Ref.Prop);
    return row && (row->Flags & kindWordsLeading) && kindWordsSetLeadingRow(*row, Interpreter, Ref);
}

// Runs after the shared route. Rows flagged kindWordsWrite come first, and any other word can only
// be a path of a popup menu or an action list, so the remaining kinds get false.
bool TControlKindWords::Set(const char* Kind, TInterPr& Interpreter, const TNotifyEvent& MenuClick,
                            TAppContr& Ref) {
    const std::optional<TKindWordsKind> kind = kindWordsKindOf(Kind);
    if (!kind)
        return false;
    if (const TKindWordsRow* row = kindWordsRow(*kind, Ref.Prop); row && (row->Flags & kindWordsWrite))
        return kindWordsSetRow(*row, Interpreter, Ref);
    return kindWordsSetPath(*kind, Interpreter, Ref, MenuClick);
}

} // namespace korvanta::userforms
