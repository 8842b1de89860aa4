#pragma once

#include "TvComboEdit.h"

namespace korvanta {

// The combo edit listing the installed font families, sorted regardless of case; Up and Down step
// through them.
class TFontNamesEdit : public TTvComboEdit {
    Q_OBJECT

public:
    explicit TFontNamesEdit(ComponentCore* Owner = nullptr);

    // Adds every font family the system knows (without picture).
    void ReadFonts();
    void SetTextAndItemIndex(const QString& aText) { SelectRowOverString(aText); }
};

} // namespace korvanta
