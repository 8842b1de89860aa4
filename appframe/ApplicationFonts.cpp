/*
 * Holds the shared font set and fills it with defaults or from its file. The defaults set here
 * pass through SetFont, which adjusts sizes and flags before handing them to the description's
 * setters. LoadApplicationFonts applies the start defaults first, then lets the stored file
 * replace them, and writes the set out when loading fails. OverwriteWithNewDesign touches just the
 * two tree fonts and must run after that, or its values are replaced.
 */
#include "ApplicationFonts.h"

#include "core/Font.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {

// Constant-initialised, so static initialisers elsewhere cannot reach the slot before it is set
// up.
constinit GlobalSlot<TApplicationFonts> g_applicationFonts;

} // namespace

TApplicationFonts::TApplicationFonts(QObject* AOwner) : TStreamableClass(AOwner) {
    for (auto& font : FFonts) {
        font = std::make_unique<TFontItem>();
        // The handler captures this; that holds because the set owns the descriptions and they die
        // with it.
        font->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    }
}

TApplicationFonts::~TApplicationFonts() = default;

void TApplicationFonts::SetFont(TFontItem* aFont, TColor aForeColor, TColor aBackColor, int aSize,
                                int aEscapement, int aItalic, int aUnderLine, int aStrikeOut, int aBold,
                                const QString& aFontName) {
    if (!aFont)
        return;
    aFont->SetForeColor(aForeColor);
    aFont->SetBackColor(aBackColor);
    aFont->SetSize(aSize < 0 ? 8 : aSize);
    aFont->SetEscapement(aEscapement);
    // The byte setters accept 0 and 1 only; anything wider is ignored as the setter ignores it.
    const auto asByte = [](int Value) { return Value >= 0 && Value <= 1 ? uchar(Value) : uchar(2); };
    // A plain cast would turn 256 into 0 and switch italics off; asByte makes it 2, which the
    // setter ignores.
    aFont->SetItalic(asByte(aItalic));
    aFont->SetUnderLine(asByte(aUnderLine));
    aFont->SetStrikeOut(asByte(aStrikeOut));
    aFont->SetWeight(aBold);
    aFont->SetFontName(AnsiString(aFontName));
}

void TApplicationFonts::Initialisize(const AnsiString& ListFontName, int ListFontSize,
                                     const AnsiString& FormularLabelFontName, int FormularLabelFontSize,
                                     const QString& FormularEditControlsFontName,
                                     int FormularEditControlsFontSize) {
    const QString listName = ListFontName.isEmpty() ? QStringLiteral("Calibri") : ListFontName.toQString();
    const QString labelName =
        FormularLabelFontName.isEmpty() ? QStringLiteral("Verdana") : FormularLabelFontName.toQString();
    const QString editName =
        FormularEditControlsFontName.isEmpty() ? QStringLiteral("Verdana") : FormularEditControlsFontName;
    // Just 0 selects the built-in size: a list size of 0 gives 13, while -5 passes through here
    // and becomes 8 in SetFont.
    const int listSize = ListFontSize == 0 ? 13 : ListFontSize;
    const int labelSize = FormularLabelFontSize == 0 ? 10 : FormularLabelFontSize;
    const int editSize = FormularEditControlsFontSize == 0 ? 10 : FormularEditControlsFontSize;
    // The platform's default font, given by its (negative) height as the original did.
    const TFont platformFont;
    // A negative height ends as size 8 in SetFont, whatever its amount: -11 gives 8.
    const int platformSize = platformFont.Height();
    const QString platformName = platformFont.Name();
    SetFont(FormularLabelControlsFont(), 0, 0xFFFFFF, labelSize, 0, 0, 0, 0, 50, labelName);
    SetFont(FormularEditControlsFont(), 0, 0xFFFFFF, editSize, 0, 0, 0, 0, 50, editName);
    SetFont(ToolBarFont(), 0, 0xFFFFFF, platformSize, 0, 0, 0, 0, 50, platformName);
    SetFont(MultiBarButtonFont(), 0, 0xFFFFFF, platformSize, 0, 0, 0, 0, 50, platformName);
    SetFont(MultiBarCaptionFont(), 0, 0xFFFFFF, platformSize, 0, 0, 0, 0, 700, platformName);
    SetFont(TvHeaderFont(), 0, 0xFFFFFF, listSize, 0, 0, 0, 0, 50, listName);
    SetFont(TvRowFont(), 0, 0xFFFFFF, listSize, 0, 0, 0, 0, 50, listName);
    // Weight 0 leaves the button font's weight as it is, so a repeated Initialisize does not reset
    // a weight changed in between.
    SetFont(ButtonFont(), 0, 0xFFFFFF, platformSize, 0, 0, 0, 0, 0, platformName);
}

void TApplicationFonts::OverwriteWithNewDesign() {
    SetFont(TvRowFont(), 0, 0xFFFFFF, 12, 0, 0, 0, 0, 50, QStringLiteral("Calibri"));
    SetFont(TvHeaderFont(), 0, 0xFFFFFF, 12, 0, 0, 0, 0, 50, QStringLiteral("Calibri"));
}

TApplicationFonts& ApplicationFonts() {
    return g_applicationFonts.Get();
}

QString ApplicationFontsFileName() {
    return MyAppSystemFolder + QStringLiteral("/ApplicationFonts.Bin");
}

void InitialisizeStartFonts() {
    ApplicationFonts().Initialisize(AnsiString("Tahoma"), 8, AnsiString("MS Sans Serif"), 8,
                                    QStringLiteral("MS Sans Serif"), 8);
}

bool LoadApplicationFonts(const QString& FileName) {
    TApplicationFonts& fonts = ApplicationFonts();
    InitialisizeStartFonts();
    if (fonts.LoadFromFile(FileName))
        return true;
    // The outcome of saving is not reported: false means that the file was not loaded, whether or
    // not it could be written.
    fonts.SaveToFile(FileName);
    return false;
}

} // namespace korvanta
