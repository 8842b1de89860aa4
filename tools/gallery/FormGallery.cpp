#include "Gallery.h"

#include "Application.h"
#include "CustomForm.h"
#include "Label.h"
#include "Panel.h"
#include "Splitter.h"

#include <QWidget>

namespace korvanta::gallery {

namespace {

template <class T>
T* GalleryPlace(TCustomForm& Form, ControlCore& Parent, QRect Bounds, const QString& Caption = {}) {
    auto* control = new T(&Form);
    control->SetParent(&Parent);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    if (!Caption.isNull())
        control->SetText(Caption);
    return control;
}

TLabel* GalleryLabel(TCustomForm& Form, ControlCore& Parent, QPoint At, const QString& Caption) {
    return GalleryPlace<TLabel>(Form, Parent, QRect(At, QSize()), Caption);
}

// Panels in the system colours, labels in fonts and styles, and the hint of a control as it shows.
std::unique_ptr<QWidget> GalleryLook() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("look"));
    form->SetClientWidth(640);
    form->SetClientHeight(300);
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
    int y = 76;
    for (const auto& f : fonts) {
        TLabel* label = GalleryLabel(*form, *form, {12, y}, QString::fromUtf8(f.Caption));
        label->Font()->SetName(QString::fromLatin1(f.Font));
        label->Font()->SetSize(f.Size);
        label->Font()->SetStyle(f.Style);
        label->Font()->SetColor(f.Color);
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
        label->SetAutoSize(false);
        label->SetBounds(260, y, 150, 20);
        label->SetAlignment(a.Alignment);
        label->SetLayout(vcl::TTextLayout::tlCenter);
        label->SetColor(clWindow);
        y += 28;
    }

    // A control with a hint, and its short hint as the hint window shows it under the mouse.
    auto* save = GalleryPlace<TPanel>(*form, *form, {440, 76, 130, 30}, QStringLiteral("Speichern"));
    save->SetHint(QStringLiteral("Speichern|Speichert die Angaben des Patienten"));
    save->SetShowHint(true);
    auto* hint =
        GalleryPlace<TPanel>(*form, *form, {470, 112, 0, 0}, ControlCore::GetShortHint(save->Hint()));
    hint->SetColor(clInfoBk);
    hint->Font()->SetColor(clInfoText);
    hint->SetBounds(470, 112, hint->fontMetrics().horizontalAdvance(hint->Text()) + 10, 19);
    GalleryLabel(*form, *form, {260, 256},
                 QStringLiteral("Langer Hinweis: ") + ControlCore::GetLongHint(save->Hint()));

    // A label without background on a coloured panel.
    auto* strip = GalleryPlace<TPanel>(*form, *form, {260, 180, 310, 60});
    strip->SetColor(TColor(0x00D8E8F0));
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
    form->DisableAlign();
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
    auto* splitter = GalleryPlace<TSplitter>(*form, *form, {170, 0, 5, 10});
    splitter->SetBeveled(true);
    auto* work = GalleryPlace<TPanel>(*form, *form, {0, 0, 10, 10}, QString());
    work->SetAlign(vcl::TAlign::alClient);
    GalleryLabel(*form, *work, {12, 12}, QStringLiteral("Arbeitsbereich: folgt dem Fenster"));
    auto* cancel = GalleryPlace<TPanel>(*form, *work, {0, 0, 10, 10}, QStringLiteral("Abbrechen"));
    auto* ok = GalleryPlace<TPanel>(*form, *work, {0, 0, 10, 10}, QStringLiteral("OK"));
    form->EnableAlign();
    // Placed once the working area has its size, so that the anchors keep their distance to it.
    cancel->SetBounds(work->ClientWidth() - 98, work->ClientHeight() - 37, 86, 25);
    ok->SetBounds(work->ClientWidth() - 190, work->ClientHeight() - 37, 86, 25);
    for (TPanel* button : {cancel, ok})
        button->SetAnchors(vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);
    return form;
}

// The main window with its MDI area, two user forms in it and a stay-on-top tool window.
std::unique_ptr<QWidget> GalleryForms() {
    auto main = std::make_unique<TForm>();
    main->SetText(QStringLiteral("Korvanta"));
    main->SetFormStyle(vcl::TFormStyle::fsMDIForm);
    main->SetClientWidth(760);
    main->SetClientHeight(500);
    auto* bar = GalleryPlace<TPanel>(*main, *main, {0, 0, 10, 30}, QStringLiteral("Symbolleiste"));
    bar->SetAlign(vcl::TAlign::alTop);
    bar->SetAlignment(vcl::TAlignment::taLeftJustify);
    Application().SetMainForm(main.get());

    const struct {
        const char* Caption;
        QRect Bounds;
        TColor Color;
    } children[] = {{"Anamnese", {16, 16, 330, 250}, clBtnFace},
                    {"Laborwerte", {300, 120, 300, 220}, TColor(0x00F0F4E8)}};
    for (const auto& c : children) {
        auto* child = new TForm(main.get());
        child->SetFormStyle(vcl::TFormStyle::fsMDIChild);
        child->SetText(QString::fromUtf8(c.Caption));
        child->SetBounds(c.Bounds.left(), c.Bounds.top(), c.Bounds.width(), c.Bounds.height());
        child->SetColor(c.Color);
        GalleryLabel(*child, *child, {12, 12}, QStringLiteral("Benutzerformular „%1“").arg(child->Text()));
        auto* field = GalleryPlace<TPanel>(*child, *child, {12, 40, 200, 24}, QStringLiteral("Eingabefeld"));
        field->SetColor(clWindow);
        field->SetAlignment(vcl::TAlignment::taLeftJustify);
        child->Show();
    }

    auto* tool = new TForm(main.get());
    tool->SetText(QStringLiteral("Werkzeuge"));
    tool->SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    tool->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    tool->SetColor(clInfoBk);
    tool->SetBounds(main->Left() + 520, main->Top() + 300, 220, 150);
    GalleryLabel(*tool, *tool, {10, 10}, QStringLiteral("bleibt über dem Hauptfenster"));
    tool->Show();
    return main;
}

} // namespace

std::vector<TGalleryEntry> FormGalleryEntries() {
    return {{QStringLiteral("look"), GalleryLook},
            {QStringLiteral("layout"), GalleryLayout, {QSize(600, 400), QSize(900, 600)}},
            {QStringLiteral("forms"), GalleryForms}};
}

} // namespace korvanta::gallery
