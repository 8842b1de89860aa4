#include "forms/FormScaling.h"

#include "core/SizeConstraints.h"
#include "forms/Application.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/StatusBar.h"

#include <QFontMetricsF>
#include <QSizeF>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvanta {

namespace {

// Set on a form once its geometry is at the running scale (or is to keep its pixels).
constexpr char FormScaledProperty[] = "korvantaScaledToFont";

// The scale set for a form, and the one it took, as QSizeF(X, Y).
constexpr char FormScaleProperty[] = "korvantaFontScale";
constexpr char AppliedScaleProperty[] = "korvantaAppliedFontScale";
// Set on a form or list whose size, or column widths, were restored from storage.
constexpr char StoredSizeProperty[] = "korvantaStoredSize";
// Set on a form that keeps its pixels (a user form), and on a list once it took its form's scale.
constexpr char KeepPixelsProperty[] = "korvantaKeepPixels";
constexpr char ListScaledProperty[] = "korvantaListScaled";
constexpr char DropDownListProperty[] = "korvantaDropDownList";

bool formSizeStored(const QWidget& Widget) {
    return Widget.property(StoredSizeProperty).isValid();
}

double formScaleRatio(double Running, double Designed) {
    return std::max(1.0, std::round(Running / Designed * 100.0) / 100.0);
}

// A designed length at the running scale, halves away from zero as MulDiv rounds.
int formScaled(int Value, double Factor) {
    return int(std::lround(Value * Factor));
}

// A size limit; 0 (none) and the largest (none) stay.
int formScaledLimit(int Value, double Factor) {
    return Value <= 0 || Value >= QWIDGETSIZE_MAX ? Value : formScaled(Value, Factor);
}

// Bounds centred (to a pixel) on the screen or on the main window.
bool formCentred(const QRect& Bounds) {
    std::vector<QRect> areas{QRect(0, 0, Screen().Width(), Screen().Height())};
    if (const TCustomForm* main = Application().MainForm())
        areas.push_back(main->BoundsRect());
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& Area) {
        return !Area.isEmpty() &&
               std::abs(Bounds.left() - (Area.left() + (Area.width() - Bounds.width()) / 2)) <= 1 &&
               std::abs(Bounds.top() - (Area.top() + (Area.height() - Bounds.height()) / 2)) <= 1;
    });
}

void formScaleWidgetLimits(QWidget& Widget, TFormScale Scale) {
    const QSize minimum = Widget.minimumSize();
    const QSize maximum = Widget.maximumSize();
    if (!minimum.isNull())
        Widget.setMinimumSize(formScaledLimit(minimum.width(), Scale.X),
                              formScaledLimit(minimum.height(), Scale.Y));
    if (maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        Widget.setMaximumSize(formScaledLimit(maximum.width(), Scale.X),
                              formScaledLimit(maximum.height(), Scale.Y));
}

// Once per list: column widths, row and header heights at Scale (an identity scale changes no
// length). The main column (the last without a shown main column) takes the room the others leave
// and never becomes narrower than designed, so a list without room to spare stays as it was; unless
// its widths were stored, columns that cut their texts take room that others have to spare when the
// list first shows its rows.
void formScaleList(TBaseVirtualTree& Tree, TFormScale Scale) {
    if (Tree.property(ListScaledProperty).toBool())
        return;
    Tree.setProperty(ListScaledProperty, true);
    TVTHeader& header = *Tree.Header();
    TVirtualTreeColumns& columns = *header.Columns();
    // Widths in percent of the list's width follow the list.
    const bool scaleWidths = !formSizeStored(Tree) && !Scale.IsIdentity() && !Tree.ColumnWidthsInPercent;
    for (int i = 0; i < columns.Count() && scaleWidths; ++i) {
        TVirtualTreeColumn& column = *columns.Items(i);
        column.SetMaxWidth(formScaledLimit(column.MaxWidth(), Scale.X));
        column.SetMinWidth(formScaledLimit(column.MinWidth(), Scale.X));
        column.SetWidth(formScaled(column.Width(), Scale.X));
    }
    if (!Scale.IsIdentity()) {
        Tree.SetDefaultNodeHeight(formScaled(Tree.DefaultNodeHeight(), Scale.Y));
        header.SetHeight(formScaled(header.Height(), Scale.Y));
    }
    if (!formSizeStored(Tree))
        Tree.SetFitColumnsOnFirstFill(true);
    const QVector<TColumnIndex> shown = columns.GetVisibleColumns();
    if (shown.size() < 2 || header.Options().testFlag(vt::TVTHeaderOption::hoAutoResize)) {
        // A list placed before it took its scale had its auto-size column take the room already:
        // scaled once more, that column would run past the list. Setting it again fits it.
        header.SetAutoSizeIndex(header.AutoSizeIndex());
        return;
    }
    // A column of numbers aligned to the right would push them away from their caption: the last
    // column aligned to the left takes the room then.
    const auto leftAligned = [&](TColumnIndex Index) {
        return columns.Items(Index)->Alignment() == vcl::TAlignment::taLeftJustify;
    };
    TColumnIndex taker = header.MainColumn();
    if (!shown.contains(taker) || !leftAligned(taker)) {
        taker = columns.GetLastVisibleColumn();
        for (TColumnIndex index : shown)
            if (leftAligned(index))
                taker = index;
    }
    TVirtualTreeColumn& column = *columns.Items(taker);
    column.SetMinWidth(std::max(column.MinWidth(), column.Width()));
    header.SetAutoSizeIndex(taker);
    header.SetOptions(header.Options() | vt::TVTHeaderOption::hoAutoResize);
}

// The form a list belongs to: the nearest form among its parents (a form inside another one, an MDI
// child, has lists of its own).
TCustomForm* formOfList(const QWidget& List) {
    for (QWidget* w = List.parentWidget(); w; w = w->parentWidget())
        if (auto* form = qobject_cast<TCustomForm*>(w))
            return form;
    return nullptr;
}

// A form's wish to show something whole, kept until the form is scaled.
class TFormGrowRequest : public QObject {
public:
    TFormGrowRequest(TCustomForm& Form, std::function<int()> Missing)
        : QObject(&Form), Missing(std::move(Missing)) {}
    std::function<int()> Missing;
};

void formGrowToShow(TCustomForm& Form) {
    std::vector<TFormGrowRequest*> requests;
    for (QObject* child : Form.children())
        if (auto* request = dynamic_cast<TFormGrowRequest*>(child))
            requests.push_back(request);
    for (TFormGrowRequest* request : requests) {
        // The inside it needs (not the bounds: the frame may still be to come off them).
        const int missing = request->Missing();
        const int needed = Form.ClientHeight() + missing;
        Form.setMinimumHeight(std::max(Form.minimumHeight(), needed));
        if (missing > 0)
            Form.SetClientHeight(needed);
        delete request;
    }
}

// Root and its controls, parents first, with their designed bounds.
void formCollect(ControlCore& Control, std::vector<std::pair<ControlCore*, QRect>>& Into) {
    Into.emplace_back(&Control, QRect(Control.Left(), Control.Top(), Control.Width(), Control.Height()));
    for (int i = 0; i < Control.ControlCount(); ++i)
        formCollect(*Control.Controls(i), Into);
}

} // namespace

TFormScale FontScale(const QFont& Running) {
    const QFontMetricsF metrics(Running);
    const double width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0;
    return {formScaleRatio(width, DesignedAverageCharWidth),
            formScaleRatio(metrics.height(), DesignedCharHeight)};
}

void SetFormScale(TCustomForm& Form, TFormScale Scale) {
    Form.setProperty(FormScaleProperty, QSizeF(Scale.X, Scale.Y));
}

void ScaleControls(ControlCore& Root, TFormScale Scale) {
    if (Scale.IsIdentity())
        return;
    // A form whose stored size came back goes to its designed size first, so that its anchored
    // controls are where they were designed; the stored size comes back once they are scaled.
    auto* storedForm = dynamic_cast<TCustomForm*>(&Root);
    QRect storedBounds;
    if (const QVariant designedSize = storedForm ? storedForm->property(StoredSizeProperty) : QVariant();
        designedSize.isValid()) {
        // The stored bounds are the frame's: given back as bounds, the frame is taken off them once
        // the window manager has framed the window. Given back as the inside, the window grew by
        // its frame at every opening.
        storedBounds = storedForm->RequestedBoundsRect();
        storedForm->SetClientWidth(designedSize.toSize().width());
        storedForm->SetClientHeight(designedSize.toSize().height());
    } else {
        storedForm = nullptr;
    }
    std::vector<std::pair<ControlCore*, QRect>> designed;
    formCollect(Root, designed);
    // The lists of the controls (plain Qt widgets, also inside splitters and layouts), with their
    // designed places; only a list placed straight in a control's area is placed here.
    std::vector<std::pair<TBaseVirtualTree*, QRect>> lists;
    std::vector<QWidget*> areas;
    for (const auto& [control, bounds] : designed)
        areas.insert(areas.end(), {&control->Widget(), &control->ClientWidget()});
    for (auto* tree : Root.Widget().findChildren<TBaseVirtualTree*>())
        if (formOfList(*tree) == dynamic_cast<TCustomForm*>(&Root) || !dynamic_cast<TCustomForm*>(&Root))
            lists.emplace_back(tree, tree->geometry());
    Root.DisableAlign();
    for (const auto& [control, bounds] : designed) {
        // A form's inside is read before its limits grow: a raised minimum would grow it first.
        auto* form = dynamic_cast<TCustomForm*>(control);
        const QSize client = form ? QSize(form->ClientWidth(), form->ClientHeight()) : QSize();
        TSizeConstraints& limits = *control->Constraints();
        limits.SetMinWidth(formScaledLimit(limits.MinWidth(), Scale.X));
        limits.SetMaxWidth(formScaledLimit(limits.MaxWidth(), Scale.X));
        limits.SetMinHeight(formScaledLimit(limits.MinHeight(), Scale.Y));
        limits.SetMaxHeight(formScaledLimit(limits.MaxHeight(), Scale.Y));
        formScaleWidgetLimits(control->Widget(), Scale);
        if (form) {
            // A form keeps its place and its inside grows; a window centred on the screen or the
            // main window at its designed size stays centred at the scaled one.
            form->setProperty(FormScaledProperty, true);
            const QRect before = form->BoundsRect();
            const bool centred = form->isWindow() && formCentred(before);
            form->SetClientWidth(formScaled(client.width(), Scale.X));
            form->SetClientHeight(formScaled(client.height(), Scale.Y));
            if (centred)
                form->SetBounds(before.left() - (form->Width() - before.width()) / 2,
                                before.top() - (form->Height() - before.height()) / 2, form->Width(),
                                form->Height());
            continue;
        }
        control->SetBounds(formScaled(bounds.left(), Scale.X), formScaled(bounds.top(), Scale.Y),
                           formScaled(bounds.width(), Scale.X), formScaled(bounds.height(), Scale.Y));
        // A status bar's panels are designed pixels too: at a wider font their texts were cut.
        if (auto* bar = dynamic_cast<TStatusBar*>(control))
            for (int i = 0; i < bar->Panels()->Count(); ++i)
                bar->Panels()->Items(i)->SetWidth(formScaled(bar->Panels()->Items(i)->Width(), Scale.X));
    }
    for (const auto& [tree, bounds] : lists) {
        if (tree->property(ListScaledProperty).toBool())
            continue;
        formScaleWidgetLimits(*tree, Scale);
        // A layout, a splitter or a widget of its own places the list itself.
        if (!tree->parentWidget()->layout() &&
            std::find(areas.begin(), areas.end(), tree->parentWidget()) != areas.end())
            tree->setGeometry(formScaled(bounds.left(), Scale.X), formScaled(bounds.top(), Scale.Y),
                              formScaled(bounds.width(), Scale.X), formScaled(bounds.height(), Scale.Y));
        formScaleList(*tree, Scale);
    }
    Root.EnableAlign();
    Root.Realign();
    if (storedForm)
        storedForm->SetBoundsRect(storedBounds);
}

void ScaleFormToFont(TCustomForm& Form) {
    if (FormScaledToFont(Form)) {
        formGrowToShow(Form);
        return;
    }
    // Built now, with or without a scale: a scale set later would meet stored bounds.
    Form.setProperty(FormScaledProperty, true);
    if (const QVariant scale = Form.property(FormScaleProperty); scale.isValid()) {
        Form.setProperty(AppliedScaleProperty, scale);
        ScaleControls(Form, {scale.toSizeF().width(), scale.toSizeF().height()});
    }
    // Without a scale to take, the lists still give their main column the room the others leave.
    for (auto* tree : Form.Widget().findChildren<TBaseVirtualTree*>())
        if (formOfList(*tree) == &Form)
            formScaleList(*tree, {});
    formGrowToShow(Form);
}

void GrowFormToShow(TCustomForm& Form, std::function<int()> Missing) {
    new TFormGrowRequest(Form, std::move(Missing));
    if (FormScaledToFont(Form))
        formGrowToShow(Form);
}

void ListJoinsFormScale(TBaseVirtualTree& List) {
    if (List.property(ListScaledProperty).toBool())
        return;
    // A list made after its window was built takes the window's scale when it first shows.
    TCustomForm* form = formOfList(List);
    if (!form || !FormScaledToFont(*form) || form->property(KeepPixelsProperty).toBool())
        return;
    formScaleWidgetLimits(List, AppliedFormScale(*form));
    formScaleList(List, AppliedFormScale(*form));
}

void KeepStoredSize(QWidget& FormOrList) {
    if (FormOrList.property(StoredSizeProperty).isValid())
        return;
    // A form notes the designed inside its controls were placed in; a list only that it was stored.
    if (auto* form = qobject_cast<TCustomForm*>(&FormOrList))
        form->setProperty(StoredSizeProperty, QSize(form->ClientWidth(), form->ClientHeight()));
    else
        FormOrList.setProperty(StoredSizeProperty, true);
}

void MarkDropDownList(QWidget& List) {
    List.setProperty(ListScaledProperty, true);
    List.setProperty(DropDownListProperty, true);
}

bool IsDropDownList(const QWidget& List) {
    return List.property(DropDownListProperty).toBool();
}

void KeepDesignedPixels(TCustomForm& Form) {
    Form.setProperty(FormScaledProperty, true);
    Form.setProperty(KeepPixelsProperty, true);
}

TFormScale AppliedFormScale(const TCustomForm& Form) {
    const QVariant scale = Form.property(AppliedScaleProperty);
    return scale.isValid() ? TFormScale{scale.toSizeF().width(), scale.toSizeF().height()} : TFormScale{};
}

bool FormScaledToFont(const TCustomForm& Form) {
    return Form.property(FormScaledProperty).toBool();
}

} // namespace korvanta
