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

// Sizes below 0 shrink to 0.
TClientMainLayout ClientMainLayout(int Width, int Height, int SearchEditHeight);

} // namespace korvanta
