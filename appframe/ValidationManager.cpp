/*
 * Checks the input in form controls and marks invalid ones with a frame and a small circle. The
 * Check methods read the control's text or date, let a Validation function judge it and pass the
 * verdict to show, which removes or creates the indicators. No list of marked controls is kept: an
 * indicator belongs to its control by name alone, and FindErrorBox searches for it.
 * FocusedFirstInvalideControl relies on the same search, so the checks have to run before it. A
 * TValidationRule stores the settings of one check and forwards to the matching method.
 */
#include "ValidationManager.h"

#include "ControlUtils.h"
#include "drawing/ColorConvert.h"
#include "forms/CustomForm.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "widgets/DateTimePicker.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <cmath>

namespace korvanta {

namespace {

constinit GlobalSlot<TValidationManager> g_validationManager;

// The suffixed name is the sole link between a control and its indicators. A control renamed while
// it is marked would no longer find them, so the name has to stay the same between CreateErrorBox
// and DeleteErrorBox.
const QString ErrorBoxSuffix = QStringLiteral("_ErrorBox");
const QString ErrorBoxCircleSuffix = QStringLiteral("_ErrorBoxCircle");
constexpr int ErrorCircleSize = 8;

// Qt's own classes are tried before the general ControlCore text, so a control derived from
// QLineEdit is read as a line edit. Any other widget, and null, gives an empty string, which the
// checks then treat as an empty value.
QString validationText(const QWidget* Control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(Control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(Control))
        return combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(Control))
        return spin->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(Control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(Control))
        return rich->toPlainText();
    if (const auto* control = dynamic_cast<const ControlCore*>(Control))
        return control->Text();
    return {};
}

// The form that holds the widget, outermost first: indicators of plain widgets belong to it.
TCustomForm* validationForm(QWidget* Control) {
    TCustomForm* result = nullptr;
    for (QWidget* widget = Control; widget; widget = widget->parentWidget())
        if (auto* form = qobject_cast<TCustomForm*>(widget))
            result = form;
    return result;
}

// Prefers the control's own owner, which need not be the form, and falls back to the outermost
// form. That is why FindErrorBox searches through nested owners. The result is null for a plain
// widget outside any form.
ComponentCore* validationOwner(QWidget* Control) {
    if (auto* control = dynamic_cast<ControlCore*>(Control); control && control->Owner())
        return control->Owner();
    return validationForm(Control);
}

// Everything the form owns, also through owned components, in component order.
void validationComponents(const ComponentCore& Owner, std::vector<ComponentCore*>& Result) {
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        Result.push_back(Owner.Components(i));
        validationComponents(*Owner.Components(i), Result);
    }
}

// The controls of the form that may carry indicators: its components', then its named plain widgets.
std::vector<QWidget*> validationNamedControls(TCustomForm& aForm) {
    std::vector<QWidget*> result;
    std::vector<ComponentCore*> components;
    validationComponents(aForm, components);
    // Unnamed controls may get into the list here; FindErrorBox answers null for them, so they
    // never count as marked.
    for (ComponentCore* component : components)
        if (auto* control = dynamic_cast<ControlCore*>(component); control && control->IsWinControl())
            result.push_back(&control->Widget());
    // Widgets that are components are left out, since the loop above deals with those the form
    // owns, directly or through others.
    for (QWidget* widget : aForm.findChildren<QWidget*>())
        if (!dynamic_cast<ComponentCore*>(widget) && !widget->objectName().isEmpty())
            result.push_back(widget);
    return result;
}

// Both forms are relative to the parent, which is what the indicators need, because they are
// placed in that same parent beside the control.
QRect validationBounds(const QWidget* Control) {
    if (const auto* control = dynamic_cast<const ControlCore*>(Control))
        return control->BoundsRect();
    return Control->geometry();
}

// Returns null when the name is refused, so callers have to test the result. The shape becomes a
// sibling of the control, which lets it use the control's coordinates and disappear with the same
// page or panel.
TErrorShape* validationNewShape(QWidget* Control, const QString& Name, const QString& Hint) {
    auto* shape = new TErrorShape(validationOwner(Control));
    try {
        shape->SetName(Name);
    } catch (const EComponentError&) {
        // A widget name that is no identifier gives no indicators.
        delete shape;
        return nullptr;
    }
    // The parent is set through the component layer where it can be, and through plain Qt when the
    // surrounding widget is no ControlCore.
    if (auto* control = dynamic_cast<ControlCore*>(Control); control && control->Parent())
        shape->SetParent(control->Parent());
    else if (auto* parent = dynamic_cast<ControlCore*>(Control->parentWidget()))
        shape->SetParent(parent);
    else
        shape->setParent(Control->parentWidget());
    // Asks for visibility relative to the parent, so a control on a page or form not yet shown
    // still counts as visible, while one hidden by itself gets a hidden indicator.
    shape->SetVisible(Control->isVisibleTo(Control->parentWidget()));
    shape->SetHint(Hint);
    shape->SetShowHint(true);
    return shape;
}

} // namespace

// The QWidget base is constructed first, so ControlCore receives a widget that already exists. The
// shape starts out letting the mouse through, until SetBrushColor decides otherwise.
TErrorShape::TErrorShape(ComponentCore* Owner) : QWidget(), ControlCore(*this, Owner, false) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ApplyColor();
}

void TErrorShape::SetShape(TShapeType Value) {
    m_Shape = Value;
    update();
}

void TErrorShape::SetPenColor(TColor Value) {
    m_PenColor = Value;
    update();
}

void TErrorShape::SetBrushColor(TColor Value) {
    m_BrushColor = Value;
    // A filled shape shows its hint; a frame leaves the mouse to the control inside it.
    setAttribute(Qt::WA_TransparentForMouseEvents, Value == clNone);
    update();
}

void TErrorShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_Shape == TShapeType::stCircle);
    painter.setPen(ToQColor(m_PenColor));
    painter.setBrush(m_BrushColor == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_BrushColor)));
    // Insetting by half a pixel puts the one pixel wide outline on the pixel centres and keeps it
    // inside the widget. A shape 8 wide is drawn from 0.5 to 7.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_Shape == TShapeType::stCircle) {
        // The shorter side sets the diameter and the circle is centred, so a widget that is not
        // square still shows a circle, not an ellipse.
        const qreal side = std::min(area.width(), area.height());
        painter.drawEllipse(QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side));
    } else {
        painter.drawRect(area);
    }
}

TValidationManager& ValidationManager() {
    return g_validationManager.Get();
}

// Passes the verdict back unchanged, so a check can judge, update the indicators and return in one
// statement. Indicators made here carry an empty hint; a caller wanting a text uses CreateErrorBox
// itself.
bool TValidationManager::show(QWidget* Control, bool Valid) {
    if (Valid)
        DeleteErrorBox(Control);
    else
        CreateErrorBox(Control, {});
    return Valid;
}

bool TValidationManager::CheckNormalEdit(QWidget* Control, bool CanEmptyValue, const QString& BadChars,
                                         int MinEditChars) {
    // A minimum of -1 stands for the manager's DefaultMinEditChars; any other value, 0 included,
    // is used as given.
    const int minimum = MinEditChars == -1 ? DefaultMinEditChars : MinEditChars;
    return show(Control, Validation::NormalEdit(validationText(Control), CanEmptyValue, BadChars, minimum));
}

bool TValidationManager::CheckNumeric(QWidget* Control, double MinValue, double MaxValue,
                                      bool CanEmptyValue) {
    return show(Control, Validation::Numeric(validationText(Control), MinValue, MaxValue, CanEmptyValue));
}

bool TValidationManager::CheckCurrency(QWidget* Control, double MinValue, double MaxValue,
                                       bool CanEmptyValue) {
    return show(Control, Validation::Currency(validationText(Control), MinValue, MaxValue, CanEmptyValue));
}

// Reads the date from the control instead of parsing its text. A control that is neither kind of
// date edit leaves date at 0, and that value is then tested against the range.
bool TValidationManager::CheckDate(QWidget* Control, double MinDate, double MaxDate) {
    double date = 0;
    if (const auto* picker = qobject_cast<const TDateTimePicker*>(Control))
        date = picker->Date();
    else if (const auto* edit = qobject_cast<const QDateTimeEdit*>(Control))
        date = ToDateTime(edit->dateTime());
    return show(Control, Validation::DateInRange(date, MinDate, MaxDate));
}

// The text is parsed by the Validation function, which receives aDate by reference, so the caller
// can use the parsed date without reading the control again.
bool TValidationManager::CheckDate2(QWidget* Control, double MinDate, double MaxDate, double& aDate,
                                    bool CanEmptyValue) {
    return show(Control, Validation::Date2(validationText(Control), MinDate, MaxDate, aDate, CanEmptyValue));
}

bool TValidationManager::CheckQuarter(QWidget* Control, double MinDate, double MaxDate, double& aDate,
                                      bool CanEmptyValue) {
    return show(Control,
                Validation::Quarter(validationText(Control), MinDate, MaxDate, aDate, CanEmptyValue));
}

bool TValidationManager::CheckGUID(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::GUID(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckVelmoraID(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::VelmoraID(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckPlz(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::Plz(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckEMail(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::EMail(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckIPAddress(QWidget* Control, bool CanEmptyValue) {
    const QString text = validationText(Control);
    QString normalized;
    const bool valid = Validation::IPAddress(text, CanEmptyValue, normalized);
    // The normalised address is written back when the input is valid, not blank and actually
    // different. Invalid input stays as typed so the user can correct it, and unchanged text is
    // not set again.
    if (valid && !text.trimmed().isEmpty() && normalized != text)
        SetControlTextSilent(Control, normalized, false);
    return show(Control, valid);
}

bool TValidationManager::CheckObjectID(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::ObjectID(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckPort(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::Port(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckPortSpinEdit(QWidget* Control, bool CanEmptyValue) {
    const QString text = validationText(Control);
    if (text.isEmpty())
        return true;
    const auto* spin = qobject_cast<const QSpinBox*>(Control);
    // Takes the number from the spin box itself, because its text also includes any prefix and
    // suffix. For other controls the trimmed text is converted, with 0 for text that is no number.
    const int value = spin ? spin->value() : StrToLongDef(text.trimmed(), 0);
    return show(Control, Validation::PortValue(value, CanEmptyValue));
}

bool TValidationManager::CheckBSNR(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::BSNR(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckIK(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::IK(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckVKNR(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::VKNR(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckLand(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::Land(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckGeschlecht(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::Geschlecht(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckTelefon(QWidget* Control, bool CanEmptyValue) {
    return show(Control, Validation::Telefon(validationText(Control), CanEmptyValue));
}

bool TValidationManager::CheckUserName(QWidget* Control, int UserIndex, const QString& UserList,
                                       bool CanEmptyValue) {
    return show(Control, Validation::UserName(validationText(Control), UserIndex, UserList, CanEmptyValue));
}

bool TValidationManager::CheckPassword(QWidget* Control, bool CanEmptyValue, int MinSize) {
    return show(Control, Validation::Password(validationText(Control), CanEmptyValue, MinSize));
}

bool TValidationManager::CheckFolder(QWidget* Control, bool CanEmptyValue, bool MustExist) {
    return show(Control, Validation::Folder(validationText(Control), CanEmptyValue, MustExist));
}

bool TValidationManager::CheckFile(QWidget* Control, bool CanEmptyValue, bool MustExist) {
    return show(Control, Validation::File(validationText(Control), CanEmptyValue, MustExist));
}

// Always returns false, as DeleteErrorBox always returns true, so either result can serve as the
// verdict. Existing indicators are removed first, even if no new ones can be made, so repeated
// calls do not pile up shapes and the latest hint wins.
bool TValidationManager::CreateErrorBox(QWidget* Control, const QString& aErrorHint) {
    DeleteErrorBox(Control);
    // The indicators are named after the control and placed in its parent, so a control lacking
    // either cannot be marked.
    if (!Control || Control->objectName().isEmpty() || !Control->parentWidget())
        return false;
    const QString name = Control->objectName();
    const QRect bounds = validationBounds(Control);
    if (TErrorShape* frame = validationNewShape(Control, name + ErrorBoxSuffix, aErrorHint)) {
        frame->SetShape(TErrorShape::TShapeType::stRectangle);
        frame->SetBrushColor(clNone);
        frame->SetPenColor(ErrorColor);
        // The frame stands 2 pixels outside the control on each side. A control at 100, 50 of size
        // 200 x 24 gets a frame at 98, 48 of size 204 x 28.
        frame->SetBounds(bounds.left() - 2, bounds.top() - 2, bounds.width() + 4, bounds.height() + 4);
        // Anchored left and right, the frame is stretched when the parent widens, which suits a
        // control that grows with it.
        frame->SetAnchors(
            vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight});
    }
    if (TErrorShape* circle = validationNewShape(Control, name + ErrorBoxCircleSuffix, aErrorHint)) {
        circle->SetShape(TErrorShape::TShapeType::stCircle);
        circle->SetBrushColor(ErrorColor);
        circle->SetPenColor(ErrorColor);
        // Sits on the top right corner of the frame: for the control at 100, 50 of size 200 x 24
        // the circle is at 299, 43.
        circle->SetBounds(bounds.left() + bounds.width() - 1, bounds.top() - 7, ErrorCircleSize,
                          ErrorCircleSize);
        // Without the left anchor the circle keeps its size and moves with the right edge.
        circle->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight});
        // Frame and circle overlap at the corner, so the circle is brought to the front.
        circle->raise();
    }
    return false;
}

bool TValidationManager::DeleteErrorBox(QWidget* Control) {
    if (!Control)
        return true;
    // Frame and circle are looked up separately, so one is still removed when the other is absent.
    for (const bool circle : {false, true})
        if (TErrorShape* shape = FindErrorBox(Control, circle)) {
            shape->SetVisible(false);
            delete shape;
        }
    return true;
}

void TValidationManager::DeleteAllErrorControls(TCustomForm* aForm) {
    if (!aForm)
        return;
    // Runs backwards, so a freed shape dropping out of the component list does not shift the
    // indices still to be visited.
    for (int i = aForm->ComponentCount() - 1; i >= 0; --i)
        if (auto* shape = qobject_cast<TErrorShape*>(&aForm->Components(i)->Self()))
            delete shape;
}

TErrorShape* TValidationManager::FindErrorBox(QWidget* aControl, bool Circle) const {
    if (!aControl || aControl->objectName().isEmpty())
        return nullptr;
    // A control named edtPort is looked up as edtPort_ErrorBox or edtPort_ErrorBoxCircle. The
    // whole name is compared, ignoring case, so the frame is not confused with the circle, whose
    // name begins the same way.
    const QString name = aControl->objectName() + (Circle ? ErrorBoxCircleSuffix : ErrorBoxSuffix);
    const auto named = [&name](const QObject* Object) {
        return Object->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    // The outermost form is searched through all owners, which also reaches shapes owned by a
    // component inside the form.
    if (TCustomForm* form = validationForm(aControl)) {
        std::vector<ComponentCore*> components;
        validationComponents(*form, components);
        for (ComponentCore* component : components)
            if (auto* shape = qobject_cast<TErrorShape*>(&component->Self()); shape && named(shape))
                return shape;
    }
    // Indicators of a widget outside any form belong to its parent alone.
    if (QWidget* parent = aControl->parentWidget())
        for (QObject* child : parent->children())
            if (auto* shape = qobject_cast<TErrorShape*>(child); shape && named(shape))
                return shape;
    return nullptr;
}

// First means first in the order of validationNamedControls: owned components in component order,
// then named plain widgets. That is not necessarily the tab order or the position on screen.
void TValidationManager::FocusedFirstInvalideControl(TCustomForm* aForm) {
    if (!aForm)
        return;
    try {
        for (QWidget* control : validationNamedControls(*aForm)) {
            // The frame alone decides whether a control counts as invalid.
            if (!FindErrorBox(control, false))
                continue;
            // Climbs from the control towards the form to bring its page to the front, since a
            // control on a hidden page cannot take the focus. The climb ends at the innermost page
            // found.
            for (QWidget* widget = control->parentWidget(); widget && widget != aForm;
                 widget = widget->parentWidget()) {
                if (auto* sheet = qobject_cast<TTabSheet*>(widget)) {
                    if (sheet->PageControl())
                        sheet->PageControl()->SetActivePage(sheet);
                    break;
                }
                // QTabWidget keeps its pages in an internal QStackedWidget, so a page is
                // recognised by a stack as parent and a tab widget as grandparent.
                auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
                if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) {
                    tabs->setCurrentWidget(widget);
                    break;
                }
            }
            // A control still hidden after the page change is not focused, and the search does not
            // go on to the next marked one.
            if (control->isVisibleTo(aForm))
                control->setFocus();
            return;
        }
    } catch (const std::exception&) {
        // The form stays as it is.
    }
}

// The rule's check needs the controls, so it lives here with them.
void TValidationRule::Initialisize(TValidationType aValidationType, int aMinChars,
                                   const AnsiString& aBadChars, bool aCanEmptyValue, double aMinValue,
                                   double aMaxValue, double aMinDate, double aMaxDate, bool aMustExist,
                                   bool DoValidate, QWidget* aWinControl) {
    SetValidationType(aValidationType);
    SetMinChars(aMinChars);
    SetBadChars(aBadChars);
    SetCanEmptyValue(aCanEmptyValue);
    SetMinValue(aMinValue);
    SetMaxValue(aMaxValue);
    SetMinDate(aMinDate);
    SetMaxDate(aMaxDate);
    SetMustExist(aMustExist);
    // Runs after the fields are stored, because Validate reads them. The verdict is dropped here;
    // what remains is the indicator on the control.
    if (DoValidate)
        Validate(aWinControl);
}

// Chooses the manager's check by the stored type and hands it the fields that check needs. Without
// a control there is nothing to judge, so the answer is true.
bool TValidationRule::Validate(QWidget* aWinControl) const {
    if (!aWinControl)
        return true;
    TValidationManager& v = ValidationManager();
    // Receives the parsed date from CheckDate2 and CheckQuarter, which require a target; the rule
    // itself reports just the verdict.
    double date = 0;
    const bool empty = FCanEmptyValue;
    switch (FValidationType) {
    case ValidationTypeNone:
    case ValidationTypeLand:
        return true;
    case ValidationTypeNormalEdit:
        // FMinChars goes through unchanged, so -1 in a rule also selects the manager's default
        // minimum.
        return v.CheckNormalEdit(aWinControl, empty, FBadChars.toQString(), FMinChars);
    case ValidationTypeNumeric:
        return v.CheckNumeric(aWinControl, FMinValue, FMaxValue, empty);
    case ValidationTypeCurrency:
        return v.CheckCurrency(aWinControl, FMinValue, FMaxValue, empty);
    case ValidationTypeDateTimePicker:
        return v.CheckDate(aWinControl, FMinDate, FMaxDate);
    case ValidationTypeDateEdit:
        return v.CheckDate2(aWinControl, FMinDate, FMaxDate, date, empty);
    case ValidationTypeQuarter:
        return v.CheckQuarter(aWinControl, FMinDate, FMaxDate, date, empty);
    case ValidationTypeGUID:
        return v.CheckGUID(aWinControl, empty);
    case ValidationTypePlz:
        return v.CheckPlz(aWinControl, empty);
    case ValidationTypeEMail:
        return v.CheckEMail(aWinControl, empty);
    case ValidationTypeIPAddress:
        return v.CheckIPAddress(aWinControl, empty);
    case ValidationTypePortEdit:
        return v.CheckPort(aWinControl, empty);
    case ValidationTypePortSpinEdit:
        return v.CheckPortSpinEdit(aWinControl, empty);
    case ValidationTypeBSNR:
        return v.CheckBSNR(aWinControl, empty);
    case ValidationTypeIK:
        return v.CheckIK(aWinControl, empty);
    case ValidationTypeVKNR:
        return v.CheckVKNR(aWinControl, empty);
    case ValidationTypeGeschlecht:
        return v.CheckGeschlecht(aWinControl, empty);
    case ValidationTypeFolder:
        return v.CheckFolder(aWinControl, empty, FMustExist);
    case ValidationTypeFile:
        return v.CheckFile(aWinControl, empty, FMustExist);
    case ValidationTypeObjectID:
        return v.CheckObjectID(aWinControl, empty);
    case ValidationTypeVelmoraID:
        return v.CheckVelmoraID(aWinControl, empty);
    }
    // Reached by a type value without a case above, which therefore counts as valid and leaves the
    // indicators untouched.
    return true;
}

} // namespace korvanta
