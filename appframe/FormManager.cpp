/*
 * Offers form-wide services: placing forms, switching their window style, giving their controls
 * the application fonts, stretching controls and stepping through pages or windows. The font
 * services share one path: formManagerControls collects the widgets, and formManagerEachControl
 * runs a step on each and reports failures. Controls of the own layer are changed through their
 * TFont, plain Qt widgets through QFont and, for colours, the palette. Most services do nothing
 * when given a null form.
 */
#include "FormManager.h"

#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "BitBtnEx.h"
#include "FileRegistry.h"
#include "FontItem.h"
#include "core/Font.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace korvanta {

namespace {

// constinit guarantees initialisation without code running at start, so the slot does not depend
// on the order in which other globals are constructed.
constinit GlobalSlot<TFormManager> g_formManager;

// Anything not named here falls through to the edit font, which includes plain push buttons and
// radio buttons.
const TFontItem* formManagerFontFor(const QWidget& Widget) {
    TApplicationFonts& fonts = ApplicationFonts();
    if (qobject_cast<const QLabel*>(&Widget) || qobject_cast<const QGroupBox*>(&Widget) ||
        qobject_cast<const TGroupBox*>(&Widget) || qobject_cast<const QCheckBox*>(&Widget))
        return fonts.FormularLabelControlsFont();
    if (qobject_cast<const TBitBtnEx*>(&Widget))
        return fonts.ButtonFont();
    return fonts.FormularEditControlsFont();
}

// Help windows, dialogs and trees keep the fonts they have.
bool formManagerKeepsFont(const QWidget& Widget) {
    // In the walk over plain widgets a match also shuts out everything below it. The item view
    // test covers lists and tables as well as trees.
    return Widget.objectName() == u"HelpWindow" || Widget.isWindow() ||
           qobject_cast<const QDialog*>(&Widget) || qobject_cast<const QAbstractItemView*>(&Widget);
}

// A control that shows text of its own; its inside is Qt's business. Everything else holds controls.
bool formManagerIsLeaf(const QWidget& Widget) {
    return qobject_cast<const QLabel*>(&Widget) || qobject_cast<const QAbstractButton*>(&Widget) ||
           qobject_cast<const QLineEdit*>(&Widget) || qobject_cast<const QComboBox*>(&Widget) ||
           qobject_cast<const QAbstractSpinBox*>(&Widget) || qobject_cast<const QTextEdit*>(&Widget) ||
           qobject_cast<const QPlainTextEdit*>(&Widget) || qobject_cast<const QAbstractItemView*>(&Widget) ||
           qobject_cast<const QTabBar*>(&Widget) || qobject_cast<const QAbstractSlider*>(&Widget) ||
           qobject_cast<const QProgressBar*>(&Widget);
}

// The plain Qt widgets inside Parent that take a font, leaving out the layer's own controls (they
// go by component) and what Qt builds inside a control.
void formManagerPlainWidgets(QWidget& Parent, std::vector<QWidget*>& Result) {
    for (QObject* child : Parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || formManagerKeepsFont(*widget))
            continue;
        const bool leaf = formManagerIsLeaf(*widget);
        // A layer control is not added here because the component list supplies it, but its
        // children are still searched unless it is a leaf. A group box is both added and entered;
        // a bare container is only entered.
        if (!dynamic_cast<ComponentCore*>(widget) && (leaf || qobject_cast<QGroupBox*>(widget)))
            Result.push_back(widget);
        if (!leaf)
            formManagerPlainWidgets(*widget, Result);
    }
}

void formManagerSetPlainFont(QWidget& Widget, const TFontItem& Item) {
    TFont font;
    Item.ToFont(&font);
    Widget.setFont(ToQFont(font));
    // Labels draw with WindowText, edits with Text and buttons with ButtonText, so all three roles
    // need the colour whatever the widget is.
    QPalette palette = Widget.palette();
    const QColor color = ToQColor(font.Color(), palette.color(QPalette::WindowText));
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    Widget.setPalette(palette);
}

// Edits of every kind, combo boxes, rich-text edits and date pickers.
bool formManagerTakesBold(const QWidget& Widget) {
    // QPlainTextEdit does not derive from QTextEdit and so stays out. Numeric spin boxes are
    // included through QAbstractSpinBox.
    return qobject_cast<const QLineEdit*>(&Widget) || qobject_cast<const QComboBox*>(&Widget) ||
           qobject_cast<const QTextEdit*>(&Widget) || qobject_cast<const QDateTimeEdit*>(&Widget) ||
           qobject_cast<const QAbstractSpinBox*>(&Widget);
}

// Every widget of the form that a form-wide service may reach: its components' controls first,
// then its plain Qt widgets.
std::vector<QWidget*> formManagerControls(TCustomForm& aForm) {
    // The result holds plain pointers gathered before any work starts, so a step run over it must
    // not delete widgets of the form.
    std::vector<QWidget*> result;
    for (int i = 0; i < aForm.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<ControlCore*>(aForm.Components(i)))
            if (!formManagerKeepsFont(control->Widget()))
                result.push_back(&control->Widget());
    formManagerPlainWidgets(aForm, result);
    return result;
}

void formManagerReport(const char* Operation, const QString& Text) {
    ProtocolManager().SendToMainThread(
        ptException, QStringLiteral("TFormManager.%1... ").arg(QLatin1String(Operation)) + Text);
}

// The try block sits inside the loop, so one failing control is reported and the next ones still
// get their turn. An exception thrown while the widgets are being collected is not caught here.
template <class Step> void formManagerEachControl(TCustomForm& aForm, const char* Operation, Step&& Do) {
    for (QWidget* widget : formManagerControls(aForm)) {
        try {
            Do(*widget);
        } catch (const std::exception& e) {
            formManagerReport(Operation, QString::fromUtf8(e.what()));
        }
    }
}

// A control that FillsParent accepts gets equal margins on both sides; any other keeps its left
// edge and ends DefaulLeftBorder before the parent's right edge. In a parent 400 wide, an accepted
// control at left 10 becomes 380 wide, and a refused one at left 150 with a border of 8 becomes
// 242.
template <class IsSmall>
void formManagerStretch(const std::vector<ControlCore*>& ControlArray, int DefaulLeftBorder,
                        IsSmall&& FillsParent) {
    try {
        for (ControlCore* control : ControlArray) {
            // A null entry or a control without a parent ends the whole run; the entries after it
            // are not stretched.
            if (!control || !control->Parent())
                return;
            const int parentWidth = control->Parent()->Width();
            if (FillsParent(*control, parentWidth))
                control->SetWidth(parentWidth - 2 * control->Left());
            else
                control->SetWidth(parentWidth - control->Left() - DefaulLeftBorder);
        }
    } catch (const std::exception&) {
        // The controls stretched so far keep their width.
    }
}

// The page control or tab widget around the focused widget.
QWidget* formManagerPagesAroundFocus() {
    // The walk goes from the focus outwards, so with nested page controls the innermost one is
    // found.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (qobject_cast<TPageControl*>(widget) || qobject_cast<QTabWidget*>(widget))
            return widget;
    return nullptr;
}

bool formManagerStepPage(QWidget& Pages, bool Backward) {
    // Wraps at both ends: with 3 pages, forward from 2 gives 0 and backward from 0 gives 2. An
    // index of -1, meaning no current page, leads to the first or the last page.
    const auto next = [Backward](int Index, int Count) {
        return Backward ? (Index <= 0 ? Count - 1 : Index - 1) : (Index >= Count - 1 ? 0 : Index + 1);
    };
    if (auto* pageControl = qobject_cast<TPageControl*>(&Pages)) {
        if (pageControl->PageCount() <= 1)
            return false;
        pageControl->SetActivePageIndex(next(pageControl->ActivePageIndex(), pageControl->PageCount()));
        // Called after the index is set, so the handler already finds the new page active.
        if (pageControl->OnChange)
            pageControl->OnChange(pageControl);
        return true;
    }
    auto* tabs = qobject_cast<QTabWidget*>(&Pages);
    if (!tabs || tabs->count() <= 1)
        return false;
    tabs->setCurrentIndex(next(tabs->currentIndex(), tabs->count()));
    return true;
}

} // namespace

TFormManager& FormManager() {
    return g_formManager.Get();
}

// Centres by the main form's outer size. Its position is not added, so the offsets have to carry
// it where it is wanted. With a main width of 1000 and a form width of 400, Left is XOffset + 300;
// a form wider than the main one gets a negative share.
void TFormManager::CenterForm(TCustomForm* aForm, int XOffset, int YOffset) {
    const TCustomForm* main = Application().MainForm();
    if (!aForm || !main)
        return;
    aForm->SetLeft(XOffset + (main->Width() - aForm->Width()) / 2);
    aForm->SetTop(YOffset + (main->Height() - aForm->Height()) / 2);
}

// Works like CenterForm but measures the client area, so the main form's frame does not shift the
// centre.
void TFormManager::CenterFormFromMainForm(TCustomForm* aForm, int XOffset, int YOffset) {
    const TCustomForm* main = Application().MainForm();
    if (!aForm || !main)
        return;
    aForm->SetLeft(XOffset + (main->ClientWidth() - aForm->Width()) / 2);
    aForm->SetTop(YOffset + (main->ClientHeight() - aForm->Height()) / 2);
}

// The offsets have no effect here.
void TFormManager::CenterFormFromScreen(TCustomForm* aForm, int XOffset, int YOffset) {
    Q_UNUSED(XOffset);
    Q_UNUSED(YOffset);
    if (!aForm)
        return;
    aForm->SetLeft((Screen().Width() - aForm->Width()) / 2);
    aForm->SetTop((Screen().Height() - aForm->Height()) / 2);
}

void TFormManager::CheckStayOnTopMode(TCustomForm* aForm, bool Local, const QString& IniFileName) {
    if (!aForm)
        return;
    try {
        TFileRegistry registry(aForm, Local, false, IniFileName, -1);
        // A missing entry reads as false, and false leaves the form as it is; a form that already
        // stays on top is not switched back.
        if (registry.ReadBool(QStringLiteral("StayOnTop"), false)) {
            aForm->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
            aForm->SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
        }
    } catch (const std::exception&) {
        // The form keeps its style.
    }
}

// StayOnTop wins over ElseMDI; with both false the form keeps its style.
void TFormManager::CheckStayOnTopModeEx(TCustomForm* aForm, bool StayOnTop, bool ElseMDI) {
    if (!aForm)
        return;
    if (StayOnTop) {
        aForm->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
        aForm->SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    } else if (ElseMDI) {
        aForm->SetFormStyle(vcl::TFormStyle::fsMDIChild);
        aForm->SetBorderStyle(vcl::TFormBorderStyle::bsSingle);
    }
}

// An MDI child needs an MDI main form to live in, so without one the form falls back to
// AlternateFormStyle. While there is no main form at all, nothing is changed.
void TFormManager::CheckCanMDI(TCustomForm* aForm, vcl::TFormStyle AlternateFormStyle) {
    const TCustomForm* main = Application().MainForm();
    if (aForm && main && main->FormStyle() != vcl::TFormStyle::fsMDIForm &&
        aForm->FormStyle() == vcl::TFormStyle::fsMDIChild)
        aForm->SetFormStyle(AlternateFormStyle);
}

void TFormManager::StayAboveActiveWindow(TCustomForm* aForm) {
    QWidget* active = QApplication::activeWindow();
    if (!aForm || !active || active == aForm || aForm->parentWidget())
        return;
    // Asking for winId makes Qt create the native window; before that windowHandle would return
    // null and no transient parent could be set. One that is already set is kept.
    aForm->winId();
    if (QWindow* own = aForm->windowHandle(); own && !own->transientParent())
        own->setTransientParent(active->windowHandle());
}

void TFormManager::ToggleWindowFormStyle(TCustomForm* aForm) {
    if (!aForm)
        return;
    // Read before the switch and set again at the end, because changing the style and border can
    // alter the window's bounds.
    const QRect bounds = aForm->BoundsRect();
    // Every style other than fsStayOnTop switches to it, so a normal form toggled twice ends as an
    // MDI child, not as a normal form.
    if (aForm->FormStyle() == vcl::TFormStyle::fsStayOnTop) {
        aForm->SetFormStyle(vcl::TFormStyle::fsMDIChild);
        aForm->SetBorderStyle(vcl::TFormBorderStyle::bsSizeable);
    } else {
        aForm->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
        aForm->SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    }
    aForm->SetBoundsRect(bounds);
}

void TFormManager::SetMDIMainFormColor(TCustomForm* aForm, TColor aColor) {
    if (!aForm)
        return;
    aForm->SetColor(aColor);
    // The MDI area paints its own background over the form, so the form's colour alone would not
    // show there.
    if (QMdiArea* area = aForm->MDIArea())
        area->setBackground(ToQColor(aColor, area->palette().color(QPalette::Window)));
}

// Matches FormClass itself and classes derived from it; the first match in the Screen's order
// wins.
TCustomForm* TFormManager::FindForm(const QMetaObject& FormClass) const {
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (TCustomForm* form = Screen().Forms(i); form->metaObject()->inherits(&FormClass))
            return form;
    return nullptr;
}

bool TFormManager::IsModal(const TCustomForm* aForm) const {
    return aForm && aForm->IsModal();
}

void TFormManager::CreateQuickHelpAction(ComponentCore* Sender, TActionList* ActionList,
                                         TNotifyEvent OnExecute) {
    // The action is made once; the arguments of later calls, OnExecute included, are ignored while
    // it exists.
    if (!actQuickHelp)
        actQuickHelp = ActionManager().CreateQuickHelpAction(Sender, ActionList, std::move(OnExecute));
}

void TFormManager::SetDefaultFormDesign(TCustomForm* aForm) {
    if (!aForm)
        return;
    ScaleToApplicationFonts(aForm);
    formManagerEachControl(*aForm, "SetDefaultFormDesign", [](QWidget& Widget) {
        const TFontItem* item = formManagerFontFor(Widget);
        // A rich-text edit tells no change for a new font.
        const QSignalBlocker quiet(qobject_cast<QTextEdit*>(&Widget));
        // A layer control takes the colour along with its TFont; a plain widget needs it put into
        // its palette.
        if (auto* control = dynamic_cast<ControlCore*>(&Widget))
            item->ToFont(control->Font());
        else
            formManagerSetPlainFont(Widget, *item);
    });
}

void TFormManager::ScaleToApplicationFonts(TCustomForm* aForm) {
    if (!aForm)
        return;
    // The labels' font measures: their texts are the ones that clip.
    TFont label;
    ApplicationFonts().FormularLabelControlsFont()->ToFont(&label);
    SetFormScale(*aForm, FontScale(ToQFont(label)));
}

void TFormManager::SetControlsBold(TCustomForm* aForm) {
    if (!aForm)
        return;
    // Bold is added to the styles present, so italic or underline survive.
    formManagerEachControl(*aForm, "SetControlsBold", [](QWidget& Widget) {
        if (!formManagerTakesBold(Widget))
            return;
        // For other widgets the cast gives null, and a blocker on null does nothing.
        const QSignalBlocker quiet(qobject_cast<QTextEdit*>(&Widget));
        if (auto* control = dynamic_cast<ControlCore*>(&Widget)) {
            control->Font()->SetStyle(control->Font()->Style() | vcl::TFontStyle::fsBold);
        } else {
            QFont font = Widget.font();
            font.setBold(true);
            Widget.setFont(font);
        }
    });
}

// In a parent 400 wide, a control counts as filling it with a left edge up to 20 and a width over
// 348.
void TFormManager::StretchControls(const std::vector<ControlCore*>& ControlArray, int DefaulLeftBorder) {
    formManagerStretch(ControlArray, DefaulLeftBorder, [](const ControlCore& Control, int ParentWidth) {
        return Control.Left() <= 20 && Control.Width() > ParentWidth - 52;
    });
}

// The limits are tighter than in StretchControls: in a parent 400 wide the width must exceed 358.
// A control at left 10 and 350 wide therefore becomes 380 there, but 382 here with a border of 8.
void TFormManager::StretchGraficControls(const std::vector<ControlCore*>& ControlArray,
                                         int DefaulLeftBorder) {
    formManagerStretch(ControlArray, DefaulLeftBorder, [](const ControlCore& Control, int ParentWidth) {
        return Control.Left() < 16 && Control.Width() > ParentWidth - 42;
    });
}

// Tries the pages around the focus first. If there are none, or the innermost control has just one
// page, it moves between windows, but only when the active form stays on top; otherwise Handled
// stays false and the key is left to others.
void TFormManager::HandleStrgTab(bool& Handled, bool Backward) {
    Handled = false;
    if (QWidget* pages = formManagerPagesAroundFocus(); pages && formManagerStepPage(*pages, Backward)) {
        Handled = true;
        return;
    }
    TCustomForm* active = Screen().ActiveForm();
    if (!active || active->FormStyle() != vcl::TFormStyle::fsStayOnTop)
        return;
    std::vector<TCustomForm*> visible;
    // The active form is taken even when it is not visible, so that the search below finds it;
    // this relies on Screen listing its active form.
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (TCustomForm* form = Screen().Forms(i); form == active || form->isVisible())
            visible.push_back(form);
    const auto at = std::find(visible.begin(), visible.end(), active);
    const int count = int(visible.size());
    const int index = int(at - visible.begin());
    // Adding count - 1 instead of subtracting 1 keeps the left side of % from going negative:
    // index 0 of 3 going backward gives 2.
    TCustomForm* next = visible[Backward ? (index + count - 1) % count : (index + 1) % count];
    if (next != active) {
        next->raise();
        next->activateWindow();
    }
    Handled = true;
}

} // namespace korvanta
