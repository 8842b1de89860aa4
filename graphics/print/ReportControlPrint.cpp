// Form-control objects: finding the control, its value as text, the look and place the object takes
// from it, and printing what it shows (texts, check boxes, pictures, charts; grids are
// ReportGridPrint.cpp).

#include "print/ReportControlPrint.h"

#include "bitmap/ImgView32.h"
#include "charts/Chart.h"
#include "print/Reports.h"
#include "print/ReportsDraw_p.h"

#include "DrawTextFormat.h"
#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/FontConvert.h"
#include "drawing/Picture.h"
#include "forms/CustomForm.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBox.h"

#include <QFontMetricsF>

namespace korvanta::graphics {

namespace {

// Screen pixels to 0.1 mm, and a control's point size to an object's font size.
constexpr double ReportControlPixel = 2.6;
constexpr double ReportControlPointSize = 4.5;

// The controls printed and read as their own text. A chart is a panel here, so it is asked for
// first by the callers.
bool ReportControlIsTextKind(QObject* Control) {
    return qobject_cast<TPanel*>(Control) || qobject_cast<TMemo*>(Control) || qobject_cast<TEdit*>(Control) ||
           Control->inherits("korvanta::TMySpinEdit") || qobject_cast<TLabel*>(Control);
}

// Compared by class name, so the class need not be included here; its text, value and format are
// read as properties by name. Renaming any of them makes this kind fail without an error.
bool ReportControlIsCurrency(const QObject* Control) {
    return Control->inherits("korvanta::userforms::TCurrencyEx");
}

TStrings* ReportControlItems(QObject* Control) {
    if (auto* list = qobject_cast<TListBox*>(Control))
        return list->Items();
    if (auto* combo = qobject_cast<TComboBox*>(Control))
        return combo->Items();
    return nullptr;
}

QString ReportControlText(QObject* Control) {
    const ControlCore* control = AsControl(Control);
    return control ? control->Text() : QString();
}

} // namespace

// The first kind that fits decides. A chart is turned away at the start because it would pass as a
// panel. Lists and combo boxes give all their items, unlike ReportControlPrintedText, and a check
// box gives its state, not its caption. Null and unknown controls give an empty text.
AnsiString GetDisplayText(QObject* Control) {
    if (!Control || qobject_cast<TChart*>(Control))
        return {};
    QString text;
    if (ReportControlIsTextKind(Control))
        text = ReportControlText(Control);
    else if (const TStrings* items = ReportControlItems(Control))
        text = items->Text();
    else if (const auto* picker = qobject_cast<TDateTimePicker*>(Control))
        text = DateToStr(picker->Date());
    else if (ReportControlIsCurrency(Control))
        text = Control->property("Text").toString();
    else if (const auto* check = qobject_cast<TCheckBox*>(Control))
        text = BooleanToStr(check->Checked());
    return AnsiString::fromQString(text);
}

// The counterpart of GetDisplayText with the same order of kinds, so a text read from a control
// can be written back; for a list it replaces all items. Unknown kinds are passed over silently.
void SetDisplayText(QObject* Control, const AnsiString& Value) {
    if (!Control || qobject_cast<TChart*>(Control))
        return;
    const QString text = Value.toQString();
    if (ReportControlIsTextKind(Control)) {
        if (ControlCore* control = AsControl(Control))
            control->SetText(text);
    } else if (TStrings* items = ReportControlItems(Control)) {
        items->SetText(text);
    } else if (auto* picker = qobject_cast<TDateTimePicker*>(Control)) {
        // A text that is no date leaves the picker at its old date.
        double date = 0;
        if (TryStrToDate(text, date))
            picker->SetDate(date);
    } else if (ReportControlIsCurrency(Control)) {
        Control->setProperty("Text", text);
    } else if (auto* check = qobject_cast<TCheckBox*>(Control)) {
        check->SetChecked(StrToBoolean(text));
    }
}

// Takes font and alignment over from the control; the second parameter is not used. A control
// without a "Font" object leaves the report object as it was, alignment included.
void BindControlObj(TReportControlObj* ControlObj, QObject*, bool ChangeFont, QObject* WinControl) {
    if (!ControlObj || !WinControl)
        return;
    const auto* font = qobject_cast<TFont*>(PropManager().GetClass(WinControl, QStringLiteral("Font")));
    if (!font)
        return;
    TFontAttrsEx* target = ControlObj->Font();
    target->SetForeColor(font->Color());
    target->SetBackColor(0x00FFFFFF);
    target->SetTransparent(true);
    // ChangeFont replaces only the name; size, weight and style still come from the control.
    target->SetFontName(ChangeFont ? AnsiString("Times New Roman") : AnsiString::fromQString(font->Name()));
    target->SetWeight(font->Style().testFlag(vcl::TFontStyle::fsBold) ? 700 : 50);
    target->SetItalic(font->Style().testFlag(vcl::TFontStyle::fsItalic) ? 1 : 0);
    target->SetUnderLine(font->Style().testFlag(vcl::TFontStyle::fsUnderline) ? 1 : 0);
    target->SetEscapement(0);
    // A 10 point control font gives 45 before ZoomCoordinate.
    target->SetSize(ZoomCoordinate(font->Size() * ReportControlPointSize));
    // Text wraps at words and stays on the left unless a flag is added. Currency fields go to the
    // right whatever their alignment; of the others, only edits and labels are asked for theirs.
    uint format = TDrawTextFormat::DT_WORDBREAK;
    const bool alignable = qobject_cast<TCustomEdit*>(WinControl) || qobject_cast<TLabel*>(WinControl);
    const QVariant alignment = alignable ? WinControl->property("Alignment") : QVariant();
    if (ReportControlIsCurrency(WinControl) ||
        (alignment.isValid() && alignment.value<vcl::TAlignment>() == vcl::TAlignment::taRightJustify))
        format |= TDrawTextFormat::DT_RIGHT;
    else if (alignment.isValid() && alignment.value<vcl::TAlignment>() == vcl::TAlignment::taCenter)
        format |= TDrawTextFormat::DT_CENTER;
    target->Format()->SetDrawTextFormat(format);
}

// Works out the control's place on its form in report units. The positions of the parents are
// added in pixels, then multiplied by 2.6: a control at 10 in a panel at 20 stands at 30 pixels,
// which gives 78, and a width of 100 gives 260, both before ZoomCoordinate.
TRect ReportControlRect(QObject* WinControl) {
    const ControlCore* control = AsControl(WinControl);
    const auto* widget = qobject_cast<const QWidget*>(WinControl);
    if (!control && !widget)
        return {};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const ControlCore* parent = nullptr;
    if (control) {
        left = control->Left();
        top = control->Top();
        width = control->Width();
        height = control->Height();
        parent = control->Parent();
    } else {
        // A widget outside the control layer (the tree grid): its place in the nearest control,
        // which, like a control's Left, is less the scroll position of that control.
        for (const QWidget* w = widget->parentWidget(); w && !parent; w = w->parentWidget())
            parent = AsControl(w);
        const QPoint place = parent ? widget->mapTo(&parent->Widget(), QPoint()) : widget->pos();
        left = place.x();
        top = place.y();
        width = widget->width();
        height = widget->height();
    }
    int x = 0;
    int y = 0;
    // A scroll box's offset is added back, so a control scrolled out of view keeps its place in
    // the full content: at Top -50 in a box scrolled by 200 it counts as 150. A form's own
    // position is left out, since places are counted from the form's corner.
    for (; parent; parent = parent->Parent()) {
        if (qobject_cast<const TScrollBox*>(&parent->Self())) {
            x += parent->ScrollOffset().x();
            y += parent->ScrollOffset().y();
        }
        if (!qobject_cast<const TCustomForm*>(&parent->Self())) {
            x += parent->Left();
            y += parent->Top();
        }
    }
    // For this kind the object takes the rectangle of the picture inside the box; without a loaded
    // picture the box itself counts.
    if (WinControl->inherits("korvanta::TScrollBoxEx")) {
        const auto* image = qobject_cast<TImage*>(PropManager().GetClass(WinControl, QStringLiteral("Image")));
        if (image && image->Picture() && !image->Picture()->Empty()) {
            left += image->Left();
            top += image->Top();
            width = image->Width();
            height = image->Height();
        }
    }
    const int l = ZoomCoordinate((x + left) * ReportControlPixel);
    const int t = ZoomCoordinate((y + top) * ReportControlPixel);
    return {l, t, l + ZoomCoordinate(width * ReportControlPixel), t + ZoomCoordinate(height * ReportControlPixel)};
}

// Sets defaults, then the settings of LastReportControlObj, then the control's own font and place,
// each step overriding the one before. Without a form it returns a placeholder with no control,
// neither selected nor reported as a change; with a form but no control the default rectangle
// stays.
TReportControlObj* TReport::CreateControlObj(QObject* Form, QObject* WinControl, bool ChangeFont,
                                             const AnsiString& ControlName) {
    TReportObjItem* item = FReportObjItems->Add();
    item->SetReportObjType(TReportObjType::ReportObjTypeControl);
    auto* obj = static_cast<TReportControlObj*>(item->CustomReportObj());
    obj->SetName(CreateName(GetDefaultName(obj)));
    obj->SetLeft(100);
    obj->SetTop(100);
    obj->SetWidth(300);
    obj->SetHeight(68);
    // Read without a test, so LastReportControlObj must exist before the first call.
    const TReportControlObj* proto = LastReportControlObj;
    obj->SetShowGutter(proto->ShowGutter());
    obj->SetShowHeader(proto->ShowHeader());
    obj->SetRowHeight(proto->RowHeight());
    obj->SetShowCaption(proto->ShowCaption());
    obj->SetPageFix(proto->PageFix());
    obj->Font()->SetFontName(proto->Font()->FontName());
    obj->Border()->Assign(proto->Border());
    obj->SetUseColProperties(false);
    obj->Control = WinControl;
    obj->Form = Form;
    if (!Form) {
        obj->FormName = AnsiString();
        obj->Control = nullptr;
        obj->IsInit = false;
        return obj;
    }
    obj->IsInit = true;
    obj->FormName = GetFormName(Form);
    BindControlObj(obj, Form, ChangeFont, WinControl);
    if (WinControl) {
        obj->SetControlName(ControlName);
        const TRect r = ReportControlRect(WinControl);
        obj->SetLeft(r.Left);
        obj->SetTop(r.Top);
        obj->SetWidth(r.Right - r.Left);
        obj->SetHeight(r.Bottom - r.Top);
    }
    SetSelectObject(obj);
    // Attached after the values are set and followed by one Change for the finished object. The
    // handler holds this report's pointer, so it must not be called once the report is gone.
    obj->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    Change();
    return obj;
}

// A missing reports list, reference form or component ends in null, not in an exception.
QObject* TReport::GetFormControlOverReferenceForm(const AnsiString& ControlName) const {
    const TReports* reports = Reports();
    ComponentCore* form = reports ? AsComponent(reports->ReferenceForm) : nullptr;
    const ComponentCore* found = form ? form->FindComponent(ControlName.toQString()) : nullptr;
    return found ? &found->Self() : nullptr;
}

QObject* TReport::GetControlOverFormList(TReportControlObj* ControlObj) {
    TReports* reports = Reports();
    // A handler decides alone: if it leaves the pointer null, the reference form is not searched
    // as a second choice.
    if (reports && reports->OnCallControlPointer) {
        QObject* control = nullptr;
        reports->OnCallControlPointer(this, ControlObj->Form, ControlObj->ControlName(), control);
        return control;
    }
    return GetFormControlOverReferenceForm(ControlObj->ControlName());
}

namespace {

// The default format of a printed cell: one line, vertically centred, cut at a word with "...".
constexpr uint ReportControlCellFormat =
    TDrawTextFormat::DT_SINGLELINE | TDrawTextFormat::DT_VCENTER | TDrawTextFormat::DT_WORD_ELLIPSIS;

// The text a text-kind control prints; Shown false for a control that prints otherwise.
QString ReportControlPrintedText(QObject* Control, bool& Shown) {
    // Shown means "prints as text", not "has text": a combo box without a selection gives an empty
    // text with Shown true, so PrintControl still draws its border. Only the fall-through at the
    // end sets it to false.
    Shown = true;
    if (ReportControlIsTextKind(Control))
        return ReportControlText(Control);
    if (auto* list = qobject_cast<TListBox*>(Control))
        return list->Items()->Text();
    if (auto* combo = qobject_cast<TComboBox*>(Control))
        return combo->ItemIndex() >= 0 && combo->ItemIndex() < combo->Items()->Count()
                   ? combo->Items()->Strings(combo->ItemIndex())
                   : QString();
    if (auto* picker = qobject_cast<TDateTimePicker*>(Control)) {
        // A value the date routines cannot take prints as nothing.
        try {
            // Any kind other than a date prints the time alone, as in 9:05.
            if (picker->Kind() == vcl::TDateTimeKind::dtkDate)
                return DateToStr(picker->DateTime());
            return FormatDateTime(QStringLiteral("h:mm"), picker->DateTime());
        } catch (const std::exception&) {
            return {};
        }
    }
    if (ReportControlIsCurrency(Control))
        return FormatFloat(Control->property("DisplayFormat").toString(), Control->property("Value").toDouble());
    Shown = false;
    return {};
}

} // namespace

// Leaves early if the control is missing or hidden, then prints by the first kind that fits. The
// chart has to be tested before the texts, since it would pass as a panel. In each kind the border
// call, which carries the fill colour, comes before the content.
void TReport::PrintControl(TReportControlObj* ControlObj, TRect& R, TReport* Report) {
    // 1. Found anew; the host loads the form once when it is missing.
    ControlObj->Control = GetControlOverFormList(ControlObj);
    TReports* reports = Reports();
    // InitError keeps a form that fails to load from being requested again each time this object
    // is printed.
    if (!ControlObj->Control && !ControlObj->InitError && reports && reports->OnLoadFormWhilePrint) {
        reports->OnLoadFormWhilePrint(this, ControlObj->FormName);
        ControlObj->Control = GetControlOverFormList(ControlObj);
        if (!ControlObj->Control)
            ControlObj->InitError = true;
    }
    QObject* control = ControlObj->Control;
    if (!control)
        return;
    // 2.
    if (const QVariant visible = control->property("Visible"); visible.isValid() && !visible.toBool())
        return;
    // 3. Only a grid lays itself out on pages that are not drawn.
    const bool drawn = PageDrawn();
    if (auto* tree = qobject_cast<TVirtualStringTree*>(control)) {
        if (drawn)
            DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        PrintVirtualStringTree(ControlObj, tree, Report);
        return;
    }
    if (!drawn)
        return;
    if (auto* chart = qobject_cast<TChart*>(control)) {
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        PrintChart(ControlObj, chart, R);
        return;
    }
    bool shown = false;
    const QString text = ReportControlPrintedText(control, shown);
    if (shown) {
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        // Border and captions come before the range test, so expressions in the captions are
        // evaluated for pages outside the range as well; moving the test up would change that.
        const AnsiString full = EvaluateText(ControlObj->BeforeCaption()) + AnsiString::fromQString(text) +
                                EvaluateText(ControlObj->AfterCaption());
        if (!PageInRange())
            return;
        TReportsFontScope font(*ControlObj->Font(), Dc, ZoomX, ZoomY);
        ReportsDrawText(*this, ControlObj, *ControlObj->Font(), full,
                        OffsetRect(R, ControlObj->XOffset(), ControlObj->YOffset(), ControlObj->Border()), false);
        return;
    }
    if (auto* check = qobject_cast<TCheckBox*>(control)) {
        if (!PageInRange())
            return;
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        // DrawCheckBox measures its box by the font on the canvas, so the font has to be selected
        // before it is called.
        TReportsFontScope font(*ControlObj->Font(), Dc, ZoomX, ZoomY);
        const TRect textRect = OffsetRect(R, ControlObj->XOffset(), ControlObj->YOffset(), ControlObj->Border());
        const bool rightJustify = check->Alignment() == vcl::TAlignment::taRightJustify;
        // The format is written into the object's own font and stays there after printing,
        // replacing what was set before.
        ControlObj->Font()->Format()->SetDrawTextFormat(ReportControlCellFormat |
                                                        (rightJustify ? TDrawTextFormat::DT_RIGHT : 0u));
        DrawCheckBox(textRect, rightJustify, ControlObj->Font()->ForeColor(), check->Checked());
        ReportsDrawText(*this, ControlObj, *ControlObj->Font(), AnsiString::fromQString(check->Text()), textRect,
                        false, ControlObj->ShowCaption());
        return;
    }
    if (auto* image = qobject_cast<TImage*>(control)) {
        if (!PageInRange())
            return;
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        TRect p = OffsetRect(R, ControlObj->XOffset(), ControlObj->YOffset(), ControlObj->Border());
        NegateRectY(p);
        if (image->Picture() && image->Picture()->Bitmap())
            ReportsDrawPicture(*this, image->Picture()->Bitmap()->Image(), p);
        return;
    }
    // The picture views of forms print their picture as they show it (a form's image turned and
    // blended), over the paper.
    if (auto* view = qobject_cast<TImgView32*>(control)) {
        if (!PageInRange())
            return;
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
        TRect p = OffsetRect(R, ControlObj->XOffset(), ControlObj->YOffset(), ControlObj->Border());
        NegateRectY(p);
        ReportsDrawPicture(*this, view->ShownBitmap().DrawnImage(), p);
    }
}

// The box is a square with the font's height as its side, centred in R, where y falls towards the
// bottom: with Top 0, Bottom -100 and a side of 40 it reaches from -30 to -70. With RightJustify
// it starts one side in from the left; otherwise it ends one side before the right edge, 420 to
// 460 for Right 500.
void TReport::DrawCheckBox(const TRect& R, bool RightJustify, int LineColor, bool Checked) {
    QPainter* painter = ReportsDrawPainter(Dc);
    const TCanvas* canvas = CanvasOfDC(Dc);
    if (!painter || !canvas || !PageInRange())
        return;
    // The font is made zoomed; the box is drawn through the zoom again.
    const int cy = int(QFontMetricsF(ToQFont(*canvas->Font())).height() / std::max(ZoomY, 0.01));
    const int top = R.Top - std::abs((R.Top - R.Bottom - cy) / 2);
    const int left = RightJustify ? R.Left + cy : R.Right - 2 * cy;
    const TRect box{left, top, left + cy, top - cy};
    QPen pen, oldPen;
    SelectNewPen(*painter, pen, oldPen, 0, 2, LineColor, false, 1, 1, false);
    if (Checked) {
        // The cross keeps a fifth of the side clear all round: 8 for a box of 40.
        const int d = cy / 5;
        ZoomedLine(*painter, box.Left + d, box.Top - d, box.Right - d, box.Bottom + d, ZoomX, ZoomY);
        ZoomedLine(*painter, box.Left + d, box.Bottom + d, box.Right - d, box.Top - d, ZoomX, ZoomY);
    }
    ZoomedFrameRect(*painter, box, ZoomX, ZoomY);
    RestorePen(*painter, pen, oldPen);
}

void TReport::PrintChart(TReportControlObj* ControlObj, QWidget* Chart, const TRect& R) {
    if (!PageInRange() || !Chart)
        return;
    // The widget is rendered at its screen size off the page, and the picture is then drawn into
    // R. White goes in first, because a new QImage holds undefined pixels and the widget may leave
    // some unpainted.
    QImage image(Chart->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    Chart->render(&image);
    ReportsDrawPicture(*this, image, R);
    // Drawn again after the picture, which goes over the border PrintControl has already put down.
    DrawBorder(R, ControlObj->Border(), 0);
}

} // namespace korvanta::graphics
