#pragma once

#include "FontItem.h"

namespace korvanta {

// The application-wide font set: eight descriptions the windows take their fonts from, stored
// as a streamed object in "ApplicationFonts.Bin" (plain, without identifier). The set owns them
// and hears of their changes.
class TApplicationFonts : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TFontItem* FormularLabelControlsFont READ FormularLabelControlsFont)
    Q_PROPERTY(korvanta::TFontItem* FormularEditControlsFont READ FormularEditControlsFont)
    Q_PROPERTY(korvanta::TFontItem* ToolBarFont READ ToolBarFont)
    Q_PROPERTY(korvanta::TFontItem* MultiBarButtonFont READ MultiBarButtonFont)
    Q_PROPERTY(korvanta::TFontItem* MultiBarCaptionFont READ MultiBarCaptionFont)
    Q_PROPERTY(korvanta::TFontItem* TvHeaderFont READ TvHeaderFont)
    Q_PROPERTY(korvanta::TFontItem* TvRowFont READ TvRowFont)
    Q_PROPERTY(korvanta::TFontItem* ButtonFont READ ButtonFont)

public:
    explicit TApplicationFonts(QObject* AOwner = nullptr);
    ~TApplicationFonts() override;

    TFontItem* FormularLabelControlsFont() const { return FFonts[0].get(); }
    TFontItem* FormularEditControlsFont() const { return FFonts[1].get(); }
    TFontItem* ToolBarFont() const { return FFonts[2].get(); }
    TFontItem* MultiBarButtonFont() const { return FFonts[3].get(); }
    TFontItem* MultiBarCaptionFont() const { return FFonts[4].get(); }
    TFontItem* TvHeaderFont() const { return FFonts[5].get(); }
    TFontItem* TvRowFont() const { return FFonts[6].get(); }
    TFontItem* ButtonFont() const { return FFonts[7].get(); }

    // Through the description's setters, in this order: colours, size (negative: 8), escapement,
    // italic, underline, strike-out, weight (aBold; 0 keeps the weight), name. Nothing for null.
    void SetFont(TFontItem* aFont, TColor aForeColor, TColor aBackColor, int aSize, int aEscapement,
                 int aItalic, int aUnderLine, int aStrikeOut, int aBold, const QString& aFontName);
    // The built-in defaults. Empty names are "Calibri" (list) and "Verdana" (label, edit); sizes
    // of 0 are 13 (list) and 10 (label, edit). Tool bar, side bar and button fonts take the
    // platform's default font ("Tahoma" 8).
    void Initialisize(const AnsiString& ListFontName, int ListFontSize,
                      const AnsiString& FormularLabelFontName, int FormularLabelFontSize,
                      const QString& FormularEditControlsFontName, int FormularEditControlsFontSize);
    // The tree fonts become "Calibri" 12, normal weight, black on white.
    void OverwriteWithNewDesign();

private:
    std::unique_ptr<TFontItem> FFonts[8];
};

TApplicationFonts& ApplicationFonts();

// "ApplicationFonts.Bin" in the data tree's System folder.
QString ApplicationFontsFileName();
// The defaults the client starts with: lists "Tahoma" 8, labels and edits "MS Sans Serif" 8 (a
// set never initialised has every font "Times New Roman" 8).
void InitialisizeStartFonts();
// What the client does at start: the defaults of InitialisizeStartFonts, then the file; when the
// file cannot be loaded (missing, unreadable) the defaults are written to it. True when the file
// was loaded.
bool LoadApplicationFonts(const QString& FileName);

} // namespace korvanta
