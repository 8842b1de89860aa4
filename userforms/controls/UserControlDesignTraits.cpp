#include "controls/UserControlDesignTraits.h"

#include <vector>

namespace korvanta {

namespace {

TDesignTraits designTraitsRow(const char* Name) {
    return TDesignTraits{Name};
}

// Each row changes what differs from the label's; classes that took their input from window
// messages repaint after a release.
TDesignTraits designTraitsRepaintedAfterRelease(const char* Name) {
    TDesignTraits t{Name};
    t.RepaintAfterRelease = true;
    return t;
}

std::vector<TDesignTraits> makeDesignTraitsTable() {
    std::vector<TDesignTraits> table;
    const auto add = [&](const TDesignTraits& T) { table.push_back(T); };

    add(designTraitsRow("TLabelEx"));
    {
        auto t = designTraitsRow("TEditEx");
        t.SwallowKeysWhenSelected = true;
        t.CollapseTextSelection = true;
        add(t);
    }
    {
        auto t = designTraitsRepaintedAfterRelease("TMemoEx");
        t.IgnorePressWhilePressed = true;
        t.FocusOnPress = true;
        t.AfterMoveOnRightRelease = true;
        add(t);
    }
    for (const char* name : {"TDateTimePickerEx", "TCustomMouseComboBox", "TCheckBoxEx"}) {
        auto t = designTraitsRepaintedAfterRelease(name);
        t.Begin = TDesignBegin::LeftAlone;
        t.DblClickWhenSelected = QByteArrayView(name) == "TCustomMouseComboBox";
        add(t);
    }
    // The original left a release of an unselected spin edit unhandled; every move ends at its
    // release here, so the spin edit is the label.
    add(designTraitsRow("TCustomSpinEditEx"));
    {
        auto t = designTraitsRow("TCurrencyEx");
        t.CollapseTextSelection = true;
        add(t);
    }
    {
        auto t = designTraitsRepaintedAfterRelease("TBitBtnEx");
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
        auto t = designTraitsRepaintedAfterRelease("TListBoxEx");
        t.DblClickWhenSelected = true;
        t.RemembersListStyle = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TPanelEx");
        t.Select = TDesignSelect::Setter;
        t.PaletteArmed = TDesignPaletteArmed::SkipDesign;
        t.PressedByLeftOnly = true;
        add(t);
    }
    for (const char* name : {"TPaintBoxEx", "TImageEx"}) {
        auto t = designTraitsRow(name);
        t.Select = TDesignSelect::Setter;
        t.Begin = TDesignBegin::AnyButton;
        t.ReselectAroundEnd = true;
        t.FrameInset = 1;
        add(t);
    }
    {
        auto t = designTraitsRow("TScrollBoxEx");
        t.Select = TDesignSelect::Setter;
        t.ShiftPressSelectsOnly = true;
        t.HoverOnRelease = true;
        t.RepaintOnScroll = true;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRepaintedAfterRelease("TSplitterEx");
        t.Select = TDesignSelect::Setter;
        add(t);
    }
    for (const char* name : {"TRadioGroupEx", "TGroupBoxEx"}) {
        auto t = designTraitsRow(name);
        t.Select = TDesignSelect::Setter;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    for (const char* name : {"TStatusBarEx", "TToolBarEx", "TCoolBarEx"}) {
        auto t = designTraitsRow(name);
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TPageControlEx");
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TTabSheetEx");
        t.ShiftPressSelectsOnly = true;
        t.AfterMove = TDesignAfterMove::Never;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TGaugeEx");
        t.Apply = TDesignApply::AnyKeys;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TToolButtonEx");
        t.AfterMove = TDesignAfterMove::Never;
        t.ActivatesTabSheets = false;
        t.RepaintAfterRelease = true;
        add(t);
    }
    {
        auto t = designTraitsRow("TTvEx");
        t.RepaintOnScroll = true;
        add(t);
    }
    add(designTraitsRow("TChartEx"));
    {
        // The placeholders of image lists, popup menus, action lists and timers.
        auto t = designTraitsRepaintedAfterRelease("TNonVisibleComponentHelper");
        t.Begin = TDesignBegin::LeftAndRight;
        // Keys held at the left release do not stop the move: only pointer moves with Ctrl are not
        // tracked.
        t.Apply = TDesignApply::AnyKeys;
        t.PressedByLeftOnly = true;
        t.FocusOnPress = true;
        t.TrackUnlessCtrl = true;
        t.ActivatesTabSheets = false;
        add(t);
    }
    {
        // The panel over a web browser in design mode; the designer learns of the move through
        // OnMouseUp, OnMove and OnSize of the browser.
        auto t = designTraitsRow("TWebBrowserHelpPanel");
        t.AfterMove = TDesignAfterMove::Never;
        add(t);
    }
    return table;
}

} // namespace

const TDesignTraits& DesignTraits(const QString& ClassName) {
    static const std::vector<TDesignTraits> table = makeDesignTraitsTable();
    for (const TDesignTraits& traits : table)
        if (ClassName == QLatin1String(traits.ClassName))
            return traits;
    return table.front();
}

} // namespace korvanta
