/*
 * Holds a table of how user form controls behave in design mode and looks up a row by class name.
 * makeTable starts each row from row(), which keeps the defaults of TDesignTraits, or from
 * messages(), which also sets the Messages route and a repaint, and then changes the fields that
 * differ. DesignTraits builds the table at its first call and keeps it from then on.
 */
#include "UserControlDesignTraits.h"

#include <vector>

namespace korvanta {

namespace {

using R = TDesignRoute;
using S = TDesignSelect;

TDesignTraits row(const char* Name) {
    return TDesignTraits{Name};
}

// Each row changes what differs from the label's; W-route classes repaint after a release.
TDesignTraits messages(const char* Name) {
    TDesignTraits t{Name};
    t.Route = R::Messages;
    t.RepaintAfterRelease = true;
    return t;
}

std::vector<TDesignTraits> makeTable() {
    std::vector<TDesignTraits> table;
    // Stores a copy, so each block may reuse the name t and let it go out of scope.
    const auto add = [&](const TDesignTraits& T) { table.push_back(T); };

    // Has to stay the first row, since DesignTraits returns table.front() for a name it does not
    // find. It changes no field, so that fallback is the plain defaults.
    add(row("TLabelEx"));
    {
        auto t = row("TEditEx");
        t.SwallowKeysWhenSelected = true;
        t.CollapseTextSelection = true;
        add(t);
    }
    {
        // messages() has already set RepaintAfterRelease, so the rows built from it do not repeat
        // it.
        auto t = messages("TMemoEx");
        t.IgnorePressWhilePressed = true;
        t.FocusOnPress = true;
        t.AfterMoveOnRightRelease = true;
        add(t);
    }
    for (const char* name : {"TDateTimePickerEx", "TCustomMouseComboBox", "TCheckBoxEx"}) {
        auto t = messages(name);
        t.Begin = TDesignBegin::LeftAlone;
        // QByteArrayView compares the text, where == on two const char* would compare addresses.
        // Of the three names only the combo box gets true.
        t.DblClickWhenSelected = QByteArrayView(name) == "TCustomMouseComboBox";
        add(t);
    }
    // The original left a release of an unselected spin edit unhandled; every move ends at its
    // release here, so the spin edit is the label.
    add(row("TCustomSpinEditEx"));
    {
        auto t = row("TCurrencyEx");
        t.CollapseTextSelection = true;
        add(t);
    }
    {
        auto t = messages("TBitBtnEx");
        t.Order = TDesignPlatformOrder::AfterDesign;
        t.AfterMove = TDesignAfterMove::WhenPressed;
        t.PaletteArmed = TDesignPaletteArmed::PassMoves;
        t.MoveEventUnlessCtrl = true;
        t.AfterMoveOnRightRelease = true;
        t.DblClickWhenSelected = true;
        t.SwallowKeyDown = true;
        add(t);
    }
    {
        auto t = messages("TListBoxEx");
        t.DblClickWhenSelected = true;
        t.RemembersListStyle = true;
        add(t);
    }
    {
        auto t = row("TPanelEx");
        t.Select = S::Setter;
        t.PaletteArmed = TDesignPaletteArmed::SkipDesign;
        t.PressedByLeftOnly = true;
        add(t);
    }
    for (const char* name : {"TPaintBoxEx", "TImageEx"}) {
        auto t = row(name);
        t.Select = S::Setter;
        t.Begin = TDesignBegin::AnyButton;
        t.ReselectAroundEnd = true;
        t.FrameInset = 1;
        add(t);
    }
    {
        auto t = row("TScrollBoxEx");
        t.Select = S::Setter;
        t.ShiftPressSelectsOnly = true;
        t.HoverOnRelease = true;
        t.RepaintOnScroll = true;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = messages("TSplitterEx");
        t.Select = S::Setter;
        add(t);
    }
    for (const char* name : {"TRadioGroupEx", "TGroupBoxEx"}) {
        auto t = row(name);
        t.Select = S::Setter;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    // These three differ from TPageControlEx only in ActivatesTabSheets, which is false here.
    for (const char* name : {"TStatusBarEx", "TToolBarEx", "TCoolBarEx"}) {
        auto t = row(name);
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = row("TPageControlEx");
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = row("TTabSheetEx");
        t.ShiftPressSelectsOnly = true;
        t.AfterMove = TDesignAfterMove::Never;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = row("TGaugeEx");
        t.Apply = TDesignApply::AnyKeys;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = row("TToolButtonEx");
        t.AfterMove = TDesignAfterMove::Never;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = row("TTvEx");
        t.RepaintOnScroll = true;
        add(t);
    }
    // The fields are those of the fallback, but the row still counts: the record returned carries
    // TChartEx as its ClassName, while an unlisted class gets the one that says TLabelEx.
    add(row("TChartEx"));
    {
        // The placeholders of image lists, popup menus, action lists and timers.
        auto t = messages("TNonVisibleComponentHelper");
        t.Begin = TDesignBegin::LeftAndRight;
        t.PressedByLeftOnly = true;
        t.FocusOnPress = true;
        t.TrackUnlessCtrl = true;
        t.ActivatesTabSheets = false;
        add(t);
    }
    {
        // The panel over a web browser in design mode; the designer learns of the move through
        // OnMouseUp, OnMove and OnSize of the browser.
        auto t = row("TWebBrowserHelpPanel");
        t.AfterMove = TDesignAfterMove::Never;
        add(t);
    }
    return table;
}

} // namespace

const TDesignTraits& DesignTraits(const QString& ClassName) {
    // Made once and const, so the references handed out stay valid and callers share the same
    // rows.
    static const std::vector<TDesignTraits> table = makeTable();
    // The search is case-sensitive and stops at the first match, so a second row with the same
    // name would never be reached.
    for (const TDesignTraits& traits : table)
        if (ClassName == QLatin1String(traits.ClassName))
            return traits;
    return table.front();
}

} // namespace korvanta
