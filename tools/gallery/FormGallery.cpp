/*
 * Builds five sample windows, from plain panels and labels up to input controls and containers, so
 * that the gallery can show or picture them. A builder makes a form on the heap, fills it through
 * GalleryPlace or by hand and returns it as a plain widget. The caller then owns the form and the
 * form owns its controls, so the raw pointers here serve only to set properties. Order matters in
 * many places: GalleryPlace sets parent, bounds and caption first, and what depends on items,
 * fonts or a parent's size follows. FormGalleryEntries hands the builders out uncalled, and main
 * runs one when its scene is due.
 */
#include "Gallery.h"

#include "drawing/Canvas.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "widgets/BitBtn.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CoolBar.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Gauge.h"
#include "widgets/GroupBox.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"
#include "widgets/ScrollBox.h"
#include "widgets/SpeedButton.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"
#include "widgets/ToolBar.h"

#include <QWidget>

namespace korvanta::gallery {

namespace {

// Only the corner is given: a default QSize is -1 by -1, so the label's extent has to come from
// its own fitting to the caption. Callers that need a fixed extent use GalleryPlace directly and
// turn AutoSize off.
TLabel* GalleryLabel(TCustomForm& Form, ControlCore& Parent, QPoint At, const QString& Caption) {
    return GalleryPlace<TLabel>(Form, Parent, QRect(At, QSize()), Caption);
}

// Panels in the system colours, labels in fonts and styles, and the hint of a control as it shows.
std::unique_ptr<QWidget> GalleryLook() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("look"));
    form->SetClientWidth(640);
    form->SetClientHeight(300);
    // A row pairs a background with the text colour that is readable on it; the name doubles as
    // the panel's caption.
    const struct {
        const char* Name;
        TColor Color;
        TColor Text;
    } colors[] = {
        {"clBtnFace", clBtnFace, clBtnText},         {"clWindow", clWindow, clWindowText},
        {"clInfoBk", clInfoBk, clInfoText},          {"clHighlight", clHighlight, clHighlightText},
        {"clAppWorkSpace", clAppWorkSpace, clWhite}, {"clActiveCaption", clActiveCaption, clCaptionText}};
    int x = 12;
    for (const auto& c : colors) {
        auto* panel = GalleryPlace<TPanel>(*form, *form, {x, 12, 98, 48}, QString::fromLatin1(c.Name));
        panel->SetColor(c.Color);
        panel->Font()->SetColor(c.Text);
        // 98 pixels of panel and a gap of 6: the six panels start at 12, 116, 220, 324, 428 and
        // 532, and the last ends at 630, inside the client width of 640. A seventh would need a
        // wider form.
        x += 104;
    }

    const struct {
        const char* Caption;
        const char* Font;
        int Size;
        vcl::TFontStyles Style;
        TColor Color;
    } fonts[] = {
        {"Tahoma 8 (Vorgabe)", "Tahoma", 8, {}, clWindowText},
        {"Tahoma 8 fett", "Tahoma", 8, vcl::TFontStyle::fsBold, clWindowText},
        {"Tahoma 8 kursiv", "Tahoma", 8, vcl::TFontStyle::fsItalic, clWindowText},
        {"Tahoma 8 unterstrichen", "Tahoma", 8, vcl::TFontStyle::fsUnderline, clWindowText},
        {"Tahoma 8 durchgestrichen", "Tahoma", 8, vcl::TFontStyle::fsStrikeOut, clWindowText},
        {"Verdana 10", "Verdana", 10, {}, clWindowText},
        {"MS Sans Serif 8", "MS Sans Serif", 8, {}, clWindowText},
        {"Tahoma 14 fett in Rot", "Tahoma", 14, vcl::TFontStyle::fsBold, clRed},
    };
    // The panels above end at 12 + 48 = 60, which leaves 16 pixels before the first label.
    int y = 76;
    for (const auto& f : fonts) {
        TLabel* label = GalleryLabel(*form, *form, {12, y}, QString::fromUtf8(f.Caption));
        label->Font()->SetName(QString::fromLatin1(f.Font));
        label->Font()->SetSize(f.Size);
        label->Font()->SetStyle(f.Style);
        label->Font()->SetColor(f.Color);
        // The height is read after the font is set, so the step follows the font: the label in
        // size 14 takes more room than those in size 8. Read earlier, it would still be the height
        // in the default font.
        y += label->Height() + 8;
    }

    // Alignment inside a label of fixed width, on a coloured background.
    const struct {
        const char* Caption;
        vcl::TAlignment Alignment;
    } alignments[] = {{"links", vcl::TAlignment::taLeftJustify},
                      {"zentriert", vcl::TAlignment::taCenter},
                      {"rechts", vcl::TAlignment::taRightJustify}};
    y = 76;
    for (const auto& a : alignments) {
        auto* label = GalleryPlace<TLabel>(*form, *form, {260, y, 150, 20}, QString::fromLatin1(a.Caption));
        // The label has fitted itself to its caption by now. AutoSize goes off first and the
        // bounds are set a second time, or the label would be as narrow as its text and the three
        // alignments would look alike.
        label->SetAutoSize(false);
        label->SetBounds(260, y, 150, 20);
        label->SetAlignment(a.Alignment);
        label->SetLayout(vcl::TTextLayout::tlCenter);
        // The window colour makes the full 150 by 20 pixels visible, against which the alignment
        // can be judged.
        label->SetColor(clWindow);
        y += 28;
    }

    // A control with a hint, and its short hint as the hint window shows it under the mouse.
    auto* save = GalleryPlace<TPanel>(*form, *form, {440, 76, 130, 30}, QStringLiteral("Speichern"));
    // The bar divides the hint: the part before it is the short hint ("Speichern"), the part after
    // it the long one ("Speichert die Angaben des Patienten"). The two calls below take one part
    // each.
    save->SetHint(QStringLiteral("Speichern|Speichert die Angaben des Patienten"));
    save->SetShowHint(true);
    // Made without a size, because its width depends on the text and font it is about to get.
    auto* hint =
        GalleryPlace<TPanel>(*form, *form, {470, 112, 0, 0}, ControlCore::GetShortHint(save->Hint()));
    hint->SetColor(clInfoBk);
    hint->Font()->SetColor(clInfoText);
    // Measured with the panel's own font metrics once its text is in place: the text's advance
    // plus 10 pixels, 5 on either side if centred. The top of 112 leaves 6 pixels below the
    // button, which ends at 106.
    hint->SetBounds(470, 112, hint->fontMetrics().horizontalAdvance(hint->Text()) + 10, 19);
    GalleryLabel(*form, *form, {260, 256},
                 QStringLiteral("Langer Hinweis: ") + ControlCore::GetLongHint(save->Hint()));

    // A label without background on a coloured panel.
    auto* strip = GalleryPlace<TPanel>(*form, *form, {260, 180, 310, 60});
    strip->SetColor(TColor(0x00D8E8F0));
    // The parent is the strip, so 10, 10 counts from the strip's corner (270, 190 on the form),
    // while the form remains the owner.
    TLabel* transparent =
        GalleryLabel(*form, *strip, {10, 10}, QStringLiteral("ohne Hintergrund (Transparent)"));
    transparent->SetTransparent(true);
    GalleryLabel(*form, *strip, {10, 32}, QStringLiteral("mit der Farbe des Panels (ParentColor)"));
    return form;
}

// A window with a tool bar, a left pane, a splitter, a working area and OK and Cancel anchored to
// the bottom right; the gallery shows it at two sizes.
std::unique_ptr<QWidget> GalleryLayout() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("layout"));
    form->SetClientWidth(600);
    form->SetClientHeight(400);
    // Holds the aligning back until EnableAlign, so that the panels below are laid out together
    // once they all exist. The two calls must stay paired: without the second the panels would
    // keep their placeholder sizes.
    form->DisableAlign();
    // An aligned panel keeps only the measure across its edge: the height of 34 counts here, while
    // the width of 10 is a placeholder that alTop replaces with the form's. The other 10s below
    // work the same way.
    auto* bar = GalleryPlace<TPanel>(*form, *form, {0, 0, 10, 34}, QStringLiteral("Symbolleiste"));
    bar->SetAlign(vcl::TAlign::alTop);
    bar->SetAlignment(vcl::TAlignment::taLeftJustify);
    auto* status = GalleryPlace<TPanel>(*form, *form, {0, 0, 10, 22}, QStringLiteral("Bereit"));
    status->SetAlign(vcl::TAlign::alBottom);
    status->SetAlignment(vcl::TAlignment::taLeftJustify);
    auto* pane = GalleryPlace<TPanel>(*form, *form, {0, 0, 170, 10}, QString());
    pane->SetAlign(vcl::TAlign::alLeft);
    pane->SetColor(clWindow);
    int y = 8;
    for (const char* item : {"Patienten", "Termine", "Befunde", "Briefe", "Abrechnung"}) {
        GalleryLabel(*form, *pane, {10, y}, QString::fromUtf8(item));
        y += 22;
    }
    // Left 170 is where the pane ends, so the splitter lines up to the right of the pane, which
    // starts at 0.
    auto* splitter = GalleryPlace<TSplitter>(*form, *form, {170, 0, 5, 10});
    splitter->SetBeveled(true);
    auto* work = GalleryPlace<TPanel>(*form, *form, {0, 0, 10, 10}, QString());
    // Takes what the others leave: at 600 by 400 that is 600 - 170 - 5 = 425 wide and 400 - 34 -
    // 22 = 344 high.
    work->SetAlign(vcl::TAlign::alClient);
    GalleryLabel(*form, *work, {12, 12}, QStringLiteral("Arbeitsbereich: folgt dem Fenster"));
    // Placeholder bounds again: the working area has no final size until EnableAlign has run.
    auto* cancel = GalleryPlace<TPanel>(*form, *work, {0, 0, 10, 10}, QStringLiteral("Abbrechen"));
    auto* ok = GalleryPlace<TPanel>(*form, *work, {0, 0, 10, 10}, QStringLiteral("OK"));
    form->EnableAlign();
    // Placed once the working area has its size, so that the anchors keep their distance to it.
    cancel->SetBounds(work->ClientWidth() - 98, work->ClientHeight() - 37, 86, 25);
    ok->SetBounds(work->ClientWidth() - 190, work->ClientHeight() - 37, 86, 25);
    // Anchored right and bottom but not left or top, the buttons move with the corner instead of
    // stretching: from 600 by 400 to 900 by 600 they travel 300 to the right and 200 down.
    for (TPanel* button : {cancel, ok})
        button->SetAnchors(vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);
    return form;
}

// The main window with its MDI area, two user forms in it and a stay-on-top tool window.
std::unique_ptr<QWidget> GalleryForms() {
    // The program's picture lists, as its start loads them: the forms take their window icon.
    userFormsGalleryApplicationImages();
    auto main = std::make_unique<TForm>();
    main->SetText(QStringLiteral("Korvanta"));
    main->SetFormStyle(vcl::TFormStyle::fsMDIForm);
    main->SetClientWidth(760);
    main->SetClientHeight(500);
    auto* bar = GalleryPlace<TPanel>(*main, *main, {0, 0, 10, 30}, QStringLiteral("Symbolleiste"));
    bar->SetAlign(vcl::TAlign::alTop);
    bar->SetAlignment(vcl::TAlignment::taLeftJustify);
    // Done before the children are made, since an MDI child finds its place in the application's
    // main form, which must already be an fsMDIForm. Only a pointer is handed over; the caller of
    // this function still becomes the owner.
    Application().SetMainForm(main.get());

    // The bounds overlap on purpose of the picture: the first child reaches to 346, 266 and the
    // second starts at 300, 120, so one window is seen lying over the other.
    const struct {
        const char* Caption;
        QRect Bounds;
        TColor Color;
    } children[] = {{"Anamnese", {16, 16, 330, 250}, clBtnFace},
                    {"Laborwerte", {300, 120, 300, 220}, TColor(0x00F0F4E8)}};
    for (const auto& c : children) {
        // Owned by the main form, so it goes when the main form goes.
        auto* child = new TForm(main.get());
        child->SetFormStyle(vcl::TFormStyle::fsMDIChild);
        child->SetText(QString::fromUtf8(c.Caption));
        child->SetBounds(c.Bounds.left(), c.Bounds.top(), c.Bounds.width(), c.Bounds.height());
        child->SetColor(c.Color);
        // Reads the caption back from the child, so SetText has to come first.
        GalleryLabel(*child, *child, {12, 12}, QStringLiteral("Benutzerformular „%1“").arg(child->Text()));
        auto* field = GalleryPlace<TPanel>(*child, *child, {12, 40, 200, 24}, QStringLiteral("Eingabefeld"));
        field->SetColor(clWindow);
        field->SetAlignment(vcl::TAlignment::taLeftJustify);
        // Shown once its content is complete. The main form is not shown here; the gallery does
        // that after the builder returns.
        child->Show();
    }

    auto* tool = new TForm(main.get());
    tool->SetText(QStringLiteral("Werkzeuge"));
    tool->SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    tool->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    tool->SetColor(clInfoBk);
    // A window of its own takes screen coordinates, hence the offset from the main form. It
    // reaches to 520 + 220 = 740 and 300 + 150 = 450, within the 760 by 500 of the main form,
    // because the gallery paints such windows onto the main window's picture and cuts off what
    // lies outside.
    tool->SetBounds(main->Left() + 520, main->Top() + 300, 220, 150);
    GalleryLabel(*tool, *tool, {10, 10}, QStringLiteral("bleibt über dem Hauptfenster"));
    tool->Show();
    return main;
}

// Labels, edits, a memo, check boxes, buttons, speed buttons, lists, drop-down lists, date and
// time pickers and a paint box, as a form in run state shows them.
std::unique_ptr<QWidget> GalleryInput() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("input"));
    form->SetClientWidth(640);
    form->SetClientHeight(360);

    const struct {
        const char* Caption;
        const char* Text;
        QChar PasswordChar;
        bool ReadOnly;
        vcl::TEditCharCase CharCase;
    } edits[] = {
        {"Name", "Müller-Lüdenscheidt", QChar(), false, vcl::TEditCharCase::ecNormal},
        {"Kennwort", "geheim", QLatin1Char('*'), false, vcl::TEditCharCase::ecNormal},
        {"Kürzel", "bsnr", QChar(), false, vcl::TEditCharCase::ecUpperCase},
        {"Nur lesen", "123456789", QChar(), true, vcl::TEditCharCase::ecNormal},
    };
    int y = 12;
    for (const auto& e : edits) {
        // Four pixels lower than the edit, to bring the caption level with the text inside the
        // edit's frame.
        GalleryLabel(*form, *form, {12, y + 4}, QString::fromUtf8(e.Caption));
        auto* edit = GalleryPlace<TEdit>(*form, *form, {84, y, 150, 21});
        // The case is in force before the text arrives: "bsnr" under ecUpperCase shows as BSNR.
        edit->SetCharCase(e.CharCase);
        edit->SetText(QString::fromUtf8(e.Text));
        // A null character means no masking; with the asterisk "geheim" shows as six of them,
        // while Text still holds the word.
        edit->SetPasswordChar(e.PasswordChar);
        edit->SetReadOnly(e.ReadOnly);
        // ReadOnly alone does not change the look, so the grey background tells the user that the
        // field takes no input.
        if (e.ReadOnly)
            edit->SetColor(clBtnFace);
        y += 28;
    }

    auto* memo = GalleryPlace<TMemo>(*form, *form, {12, 128, 222, 84});
    memo->SetScrollBars(vcl::TScrollStyle::ssVertical);
    memo->Lines()->SetText(
        QStringLiteral("Befund vom 12.03.2024:\r\nBlutdruck 120/80\r\nKeine Auffälligkeiten."));

    const struct {
        const char* Caption;
        vcl::TCheckBoxState State;
    } boxes[] = {{"nicht gewählt", vcl::TCheckBoxState::cbUnchecked},
                 {"gewählt", vcl::TCheckBoxState::cbChecked},
                 {"unbestimmt", vcl::TCheckBoxState::cbGrayed}};
    y = 222;
    for (const auto& b : boxes) {
        auto* box = GalleryPlace<TCheckBox>(*form, *form, {12, y, 120, 17}, QString::fromUtf8(b.Caption));
        // SetState rather than SetChecked, because a Boolean could not express the third state,
        // cbGrayed.
        box->SetState(b.State);
        y += 22;
    }
    auto* left = GalleryPlace<TCheckBox>(*form, *form, {140, 222, 94, 17}, QStringLiteral("links"));
    // For a check box the alignment names the side of the caption: taLeftJustify puts the text
    // left of the box.
    left->SetAlignment(vcl::TAlignment::taLeftJustify);
    left->SetChecked(true);

    auto* list = GalleryPlace<TListBox>(*form, *form, {250, 12, 150, 110});
    list->Items()->SetText(
        QStringLiteral("Allgemeinmedizin\r\nInnere Medizin\r\nKardiologie\r\nOrthopädie\r\n"
                       "Pädiatrie\r\nRadiologie"));
    // The index counts from 0, so this selects "Kardiologie". The items must be there first, as an
    // empty list has nothing to select.
    list->SetItemIndex(2);

    auto* drawn = GalleryPlace<TListBox>(*form, *form, {250, 130, 150, 82});
    // The list now leaves the drawing of its rows to OnDrawItem below. Four rows of 20 pixels fit
    // into its height of 82.
    drawn->SetStyle(vcl::TListBoxStyle::lbOwnerDrawFixed);
    drawn->SetItemHeight(20);
    drawn->Items()->SetText(QStringLiteral("Rot\r\nGrün\r\nBlau\r\nGelb"));
    const TColor swatches[] = {clRed, clGreen, clBlue, clYellow};
    // The handler runs when the list paints, long after this function has returned. It therefore
    // holds its own copy of the colours, and the pointer to the list is valid because the handler
    // belongs to that list.
    drawn->OnDrawItem = [drawn, swatches](QObject*, int Index, QRect Rect, TOwnerDrawState State) {
        TCanvas& canvas = *drawn->Canvas();
        // The whole row is filled first: swatch and text are drawn on top, and a row that loses
        // the selection is rid of its highlight.
        canvas.Brush()->SetColor(State.testFlag(TOwnerDrawStateFlag::odSelected) ? clHighlight : clWindow);
        canvas.FillRect(Rect);
        // The colours stand in the order of the items; the remainder keeps the index inside the
        // array should the list grow beyond four.
        canvas.Brush()->SetColor(swatches[Index % 4]);
        canvas.FillRect(QRect(Rect.left() + 3, Rect.top() + 3, 24, Rect.height() - 6));
        // The brush still has the swatch's colour, which TextOut would otherwise lay behind the
        // text. The text starts at 34, 7 pixels after the swatch that spans 3 to 27.
        canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        canvas.Font()->SetColor(State.testFlag(TOwnerDrawStateFlag::odSelected) ? clHighlightText
                                                                                : clWindowText);
        canvas.TextOut(Rect.left() + 34, Rect.top() + 3, drawn->Items()->Strings(Index));
    };
    drawn->SetItemIndex(1);

    auto* editable = GalleryPlace<TComboBox>(*form, *form, {250, 222, 150, 21});
    editable->Items()->SetText(QStringLiteral("Hausbesuch\r\nSprechstunde\r\nTelefon"));
    // An editable combo box takes its text directly, whereas the drop-down list below can only be
    // set to one of its items, by index: 1 is "Quartal 2/2024".
    editable->SetText(QStringLiteral("Sprechstunde"));
    auto* choice = GalleryPlace<TComboBox>(*form, *form, {250, 250, 150, 21});
    choice->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    choice->Items()->SetText(QStringLiteral("Quartal 1/2024\r\nQuartal 2/2024\r\nQuartal 3/2024"));
    choice->SetItemIndex(1);

    auto* date = GalleryPlace<TDateTimePicker>(*form, *form, {250, 280, 150, 21});
    date->SetDate(45363); // 12.03.2024
    auto* time = GalleryPlace<TDateTimePicker>(*form, *form, {250, 308, 150, 21});
    time->SetKind(vcl::TDateTimeKind::dtkTime);
    // The whole part counts days, the fraction is the share of the day: 0.4375 * 24 = 10.5 hours.
    time->SetDateTime(45363 + 0.4375); // 10:30

    auto* bar = GalleryPlace<TPanel>(*form, *form, {416, 12, 212, 30});
    bar->SetText(QString());
    const char* glyphs[] = {"L", "M", "R", "B"};
    for (int i = 0; i < 4; ++i) {
        auto* button =
            GalleryPlace<TSpeedButton>(*form, *bar, {4 + i * 26, 4, 23, 22}, QString::fromLatin1(glyphs[i]));
        // The first three share group 1, so pressing one releases the others. Group 0 makes the
        // fourth an independent button that does not stay down.
        button->SetGroupIndex(i < 3 ? 1 : 0);
        button->SetFlat(i == 3);
    }
    // The second button, "M", after its group is set, since a button without a group does not stay
    // down. The cast is unchecked and holds because the loop puts only speed buttons into this
    // panel.
    static_cast<TSpeedButton*>(bar->Controls(1))->SetDown(true);

    auto* box = GalleryPlace<TPaintBox>(*form, *form, {416, 56, 212, 156});
    box->OnPaint = [box](QObject*) {
        TCanvas& canvas = *box->Canvas();
        // The handler ends with a clear brush, so the style is set anew here and not taken over
        // from the last paint.
        canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas.Brush()->SetColor(clWindow);
        canvas.Pen()->SetColor(clBtnShadow);
        canvas.Rectangle(0, 0, box->Width(), box->Height());
        const int values[] = {40, 95, 70, 120, 55, 88};
        for (int i = 0; i < 6; ++i) {
            canvas.Brush()->SetColor(i % 2 ? TColor(0x00B48246) : TColor(0x0050B0F0));
            canvas.Rectangle(16 + i * 31, box->Height() - 12 - values[i], 40 + i * 31, box->Height() - 12);
        }
        canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        canvas.TextOut(8, 6, QStringLiteral("Patienten je Monat"));
    };

    auto* glyph = GalleryPlace<TBitBtn>(*form, *form, {416, 230, 120, 27}, QStringLiteral("Drucken"));
    QImage picture(16, 16, QImage::Format_RGB32);
    // Magenta stands for "no picture here" and must match the transparent colour set on the glyph
    // below. What the loops do not paint over lets the button's face through.
    picture.fill(QColor(0xFF, 0x00, 0xFF));
    // A light grey box with a dark outline, 12 pixels wide (2 to 13) and 7 high (5 to 11).
    for (int x = 2; x < 14; ++x)
        for (int yy = 5; yy < 12; ++yy)
            picture.setPixel(x, yy, yy == 5 || yy == 11 || x == 2 || x == 13 ? 0xFF404040 : 0xFFD0D0D0);
    glyph->Glyph()->SetImage(picture);
    glyph->Glyph()->SetTransparent(true);
    glyph->Glyph()->SetTransparentColor(TColor(0x00FF00FF));

    auto* ok = GalleryPlace<TButton>(*form, *form, {464, 322, 80, 25}, QStringLiteral("OK"));
    // Default answers the Enter key and Cancel, on the button below, the Escape key; the modal
    // results are what a modal form would return.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = GalleryPlace<TButton>(*form, *form, {550, 322, 80, 25}, QStringLiteral("Abbrechen"));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    return form;
}

// A tool bar and a cool bar, pages with a group box and a radio group, panels with their bevels,
// gauges, an image, a scrolled box and a status bar with its panels, as a form in run state shows
// them.
std::unique_ptr<QWidget> GalleryContainers() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("Container"));
    form->SetClientWidth(640);
    form->SetClientHeight(420);

    auto* toolBar = new TToolBar(form.get());
    toolBar->SetParent(form.get());
    toolBar->SetShowCaptions(true);
    toolBar->SetButtonWidth(60);
    const struct {
        const char* Caption;
        vcl::TToolButtonStyle Style;
        bool Down;
    } buttons[] = {{"Neu", vcl::TToolButtonStyle::tbsButton, false},
                   {"Öffnen", vcl::TToolButtonStyle::tbsButton, false},
                   {"", vcl::TToolButtonStyle::tbsDivider, false},
                   {"Links", vcl::TToolButtonStyle::tbsCheck, true},
                   {"Mitte", vcl::TToolButtonStyle::tbsCheck, false}};
    int left = 0;
    for (const auto& b : buttons) {
        auto* button = new TToolButton(form.get());
        button->SetStyle(b.Style);
        // Only the check buttons are grouped: "Links" and "Mitte" stand side by side, so one of
        // them being down releases the other.
        button->SetGrouped(b.Style == vcl::TToolButtonStyle::tbsCheck);
        // Left rises with each button and is set before the parent, so that a button joins the bar
        // to the right of those already there. The values only give the order; the bar does the
        // placing.
        button->SetLeft(left += 100);
        button->SetParent(toolBar);
        button->SetText(QString::fromUtf8(b.Caption));
        button->SetDown(b.Down);
    }

    auto* coolBar = new TCoolBar(form.get());
    // Below the tool bar: aligned bars keep the order of their Top.
    coolBar->SetTop(100);
    coolBar->SetParent(form.get());
    coolBar->SetAutoSize(true);
    for (const char* caption : {"Suche", "Filter"}) {
        auto* panel = GalleryPlace<TPanel>(*form, *coolBar, {0, 0, 120, 21}, QString::fromUtf8(caption));
        panel->SetBevelOuter(vcl::TBevelCut::bvLowered);
        panel->SetColor(clWindow);
        // Giving the panel the cool bar as parent has made a band for it, so FindBand finds one
        // only after GalleryPlace has run.
        coolBar->Bands()->FindBand(panel)->SetText(QString::fromUtf8(caption));
        // Without a break the second band stays in the first one's row; together they ask for 440
        // of the 640 pixels.
        coolBar->Bands()->FindBand(panel)->SetBreak(false);
        coolBar->Bands()->FindBand(panel)->SetWidth(220);
    }

    auto* statusBar = new TStatusBar(form.get());
    statusBar->SetParent(form.get());
    for (const auto& [text, width] :
         {std::pair{"Bereit", 100}, std::pair{"3 Patienten", 120}, std::pair{"Quartal 4/2026", 0}}) {
        TStatusPanel* panel = statusBar->Panels()->Add();
        panel->SetText(QString::fromUtf8(text));
        // The last panel of a status bar fills the rest of the bar, so its width of 0 has no
        // effect.
        panel->SetWidth(width);
    }

    auto* pages = GalleryPlace<TPageControl>(*form, *form, {8, 80, 300, 300});
    for (const char* caption : {"Patient", "Abrechnung", "Notizen"}) {
        auto* sheet = new TTabSheet(form.get());
        // This, not SetParent, makes the sheet a page. Pages are numbered in the order they join,
        // so Pages(0) below is "Patient".
        sheet->SetPageControl(pages);
        sheet->SetText(QString::fromUtf8(caption));
    }
    auto* group =
        GalleryPlace<TGroupBox>(*form, *pages->Pages(0), {8, 8, 270, 90}, QStringLiteral("Anschrift"));
    GalleryLabel(*form, *group, {12, 24}, QStringLiteral("Hauptstraße 1"));
    GalleryLabel(*form, *group, {12, 44}, QStringLiteral("12345 Musterstadt"));
    auto* radio = GalleryPlace<TRadioGroup>(*form, *pages->Pages(0), {8, 106, 270, 110},
                                            QStringLiteral("Versicherung"));
    // The final line break ends the third item and does not start an empty fourth.
    radio->Items()->SetText(QStringLiteral("Gesetzlich\r\nPrivat\r\nBerufsgenossenschaft\r\n"));
    radio->SetItemIndex(1);
    auto* columns =
        GalleryPlace<TRadioGroup>(*form, *pages->Pages(0), {8, 222, 270, 40}, QStringLiteral("Spalten"));
    // Three columns for three items give a single row, which is what fits into the height of 40.
    columns->SetColumns(3);
    columns->Items()->SetText(QStringLiteral("A\r\nB\r\nC\r\n"));

    const struct {
        const char* Caption;
        vcl::TBevelCut Outer, Inner;
        vcl::TBorderStyle Border;
    } panels[] = {
        {"erhaben", vcl::TBevelCut::bvRaised, vcl::TBevelCut::bvNone, vcl::TBorderStyle::bsNone},
        {"vertieft", vcl::TBevelCut::bvLowered, vcl::TBevelCut::bvNone, vcl::TBorderStyle::bsNone},
        {"Rahmen", vcl::TBevelCut::bvRaised, vcl::TBevelCut::bvLowered, vcl::TBorderStyle::bsSingle}};
    int x = 320;
    for (const auto& p : panels) {
        auto* panel = GalleryPlace<TPanel>(*form, *form, {x, 84, 100, 40}, QString::fromUtf8(p.Caption));
        panel->SetBevelOuter(p.Outer);
        panel->SetBevelInner(p.Inner);
        panel->SetBorderStyle(p.Border);
        // The border width is the space between the outer and the inner bevel, so it is given only
        // where there is an inner one.
        panel->SetBorderWidth(p.Inner == vcl::TBevelCut::bvNone ? 0 : 2);
        x += 104;
    }

    const struct {
        vcl::TGaugeKind Kind;
        QRect Bounds;
        int Progress;
    } gauges[] = {{vcl::TGaugeKind::gkHorizontalBar, {320, 134, 200, 22}, 50},
                  {vcl::TGaugeKind::gkVerticalBar, {528, 134, 22, 90}, 33},
                  {vcl::TGaugeKind::gkPie, {558, 134, 70, 70}, 75},
                  {vcl::TGaugeKind::gkText, {320, 164, 200, 22}, 100}};
    for (const auto& g : gauges) {
        auto* gauge = GalleryPlace<TGauge>(*form, *form, g.Bounds);
        gauge->SetKind(g.Kind);
        gauge->SetForeColor(clNavy);
        gauge->SetProgress(g.Progress);
    }

    QImage picture(64, 64, QImage::Format_RGB32);
    // Red grows to the right and green downwards; 63 * 4 = 252 stays within a byte.
    for (int y = 0; y < 64; ++y)
        for (int px = 0; px < 64; ++px)
            picture.setPixel(px, y, qRgb(px * 4, y * 4, 160));
    auto* image = GalleryPlace<TImage>(*form, *form, {320, 196, 100, 80});
    // Stretched in proportion, the 64 by 64 picture grows by the smaller of 100 / 64 and 80 / 64,
    // that is 1.25, to 80 by 80. Centring then leaves 10 pixels free on either side.
    image->SetStretch(true);
    image->SetProportional(true);
    image->SetCenter(true);
    image->Picture()->Bitmap()->SetImage(picture);

    auto* box = GalleryPlace<TScrollBox>(*form, *form, {430, 232, 198, 140});
    auto* wide = GalleryPlace<TPanel>(*form, *box, {8, 8, 320, 200}, QStringLiteral("gescrollt"));
    wide->SetColor(clInfoBk);
    // Comes after the panel, whose right edge at 328 exceeds the box's 198 and so gives the bar
    // its range; with nothing to scroll the position would stay 0. The panel's left edge then
    // stands at 8 - 40 = -32.
    box->HorzScrollBar()->SetPosition(40);
    return form;
}

} // namespace

// Pairs scene names with builders, which are stored and not called. A name selects the scene on
// the command line and names its picture, and main refuses to run when two scenes of the whole
// gallery share one. "layout" is built once and resized, giving layout-600x400.png and
// layout-900x600.png; the others keep the size their builder set.
std::vector<TGalleryEntry> FormGalleryEntries() {
    return {{QStringLiteral("look"), GalleryLook},
            {QStringLiteral("layout"), GalleryLayout, {QSize(600, 400), QSize(900, 600)}},
            {QStringLiteral("forms"), GalleryForms},
            {QStringLiteral("input"), GalleryInput},
            {QStringLiteral("containers"), GalleryContainers}};
}

} // namespace korvanta::gallery
