#pragma once

#include <QPoint>
#include <QRect>

// Where the main window's client panel puts its children, from the panel's size and the patient
// search edit's height. Plain arithmetic, so that it needs no window.
namespace korvanta {

struct TClientMainLayout {
    QRect SearchEdit;
    // The view's title beside the search edit (patient view); the document views put it at
    // DocumentLabelLeft instead.
    QPoint LabelCaption;
    QRect Patienten;
    QRect Karte;
    // Each of the four document lists.
    QRect Dokumente;

    static constexpr int DocumentLabelLeft = 16;

    // The forms panel's page control, beside the document lists' top, for that panel's width.
    QRect FormsPageControl(int MainPanelWidth) const;
};

// The record tree's narrowest width: the forms panel gives way before the tree goes below it.
constexpr int ClientMainKarteMinWidth = 200;

// The widest forms panel beside the lists in a client panel of that width (the splitter's width
// taken off already): what leaves the patient list and the record tree their widths; may be
// below the panel's own minimum, which then holds.
int ClientMainFormsPanelRoom(int Width);

// Sizes below 0 shrink to 0.
TClientMainLayout ClientMainLayout(int Width, int Height, int SearchEditHeight);

} // namespace korvanta
