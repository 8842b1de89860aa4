#pragma once

#include <QFont>

#include <functional>

class QWidget;

// The windows' positions and sizes were laid out in pixels for the 8-point dialog face at 96 dpi.
// Drawn in another face (Liberation Sans, DejaVu Sans) their texts take more room, so each window
// scales its designed geometry once, when it is built, by how much wider and taller the running
// font's characters are: the form scaling of the class library.
//
//   FormManager().SetDefaultFormDesign(this);   // fonts, and the scale for when it is shown
//   KeepDesignedPixels(*userFormWindow);        // user forms keep their stored pixels
namespace korvanta {

class ControlCore;
class TBaseVirtualTree;
class TCustomForm;

// The designed face's average character width (the 52 letters A-Z, a-z) and character height at
// 96 dpi: the dialog base units its layouts were measured in.
inline constexpr double DesignedAverageCharWidth = 6.0;
inline constexpr double DesignedCharHeight = 13.0;

struct TFormScale {
    double X = 1.0;
    double Y = 1.0;
    bool IsIdentity() const { return X == 1.0 && Y == 1.0; }
};

// The running font's average character width and height over the designed face's, each to two
// decimals and never below 1: the frames and margins of the running style are no smaller than the
// designed ones, so a smaller face leaves no room to save.
TFormScale FontScale(const QFont& Running);

// The scale the form is to take when it is built (the form manager sets the application fonts'
// for the program's windows); a form without one keeps its pixels.
void SetFormScale(TCustomForm& Form, TFormScale Scale);

// Scales the form once by the scale set for it: its client size, every control's bounds and
// constraints inside it, and the column widths and row heights of its lists, whose main (or last)
// column takes the room the others leave. The form does it when it has first been shown (after
// FirstShown, where many windows finish their controls, default sizes and stored settings). The
// first call settles it: nothing without a scale set by then, after KeepDesignedPixels, or a second
// time.
void ScaleFormToFont(TCustomForm& Form);
// Something the form has to show whole at the running font and style, which the scale of its
// designed pixels need not give (the last of its rows, the first rows of a list): once the form is
// scaled (at once when it is), its inside grows by the pixels Missing tells, and that height stays
// its least one, so a size given later (a stored one, one the window manager's frame takes from)
// cuts nothing either. Missing may be negative: the form has that much to spare.
void GrowFormToShow(TCustomForm& Form, std::function<int()> Missing);
// A list made or first shown after its form was built takes the form's scale and its list rules
// then (the list calls it when first shown); nothing for a list of a form that keeps its pixels,
// or a second time.
void ListJoinsFormScale(TBaseVirtualTree& List);
// A list that drops down over its window (the pick list of an edit or a button) sizes itself to
// its items and the control it drops from: the window's scaling and list rules leave it alone.
void MarkDropDownList(QWidget& List);
bool IsDropDownList(const QWidget& List);
// The form keeps its pixels as they are (user forms, whose stored bounds are the user's own).
void KeepDesignedPixels(TCustomForm& Form);
// A form's size or a list's column widths are about to be restored from what was stored, at the
// running scale already: the form's scaling leaves them (and scales the rest from the designed
// size the form has now).
void KeepStoredSize(QWidget& FormOrList);
bool FormScaledToFont(const TCustomForm& Form);
// The scale the form took (1 x 1 before, without one, or keeping its pixels).
TFormScale AppliedFormScale(const TCustomForm& Form);

// Root and everything inside it by Scale; parents before their children, so anchors and alignment
// start from the scaled parent.
void ScaleControls(ControlCore& Root, TFormScale Scale);

} // namespace korvanta
