// The setting pages of the chart editor: every control bound to one value of the chart
// definition, the axis or wall chosen, the holder or the selected series, and the handlers that
// write a change back.
#include "designer/ChartEditorFrm.h"

#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "designer/ChartEditorClipboard.h"
#include "holders/UserChartObj.h"

#include "ColorPickPanel.h"
#include "ControlUtils.h"
#include "MySpinEdit.h"
#include "TVJobs.h"
#include "charts/ChartSeries.h"
#include "core/Font.h"
#include "core/Strings.h"
#include "os/ShellManager.h"
#include "stream/TypeInfo.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace korvanta::userforms {

using graphics::TTmpSerie;
using TScope = TfrmChartEditor::TScope;

namespace {

// Shown in two columns of four: eight rows do not fit a page beside the other groups.
const QStringList ChartEditorBrushItems = {
    QStringLiteral("gefüllt"),  QStringLiteral("leer"),         QStringLiteral("horizontal"),
    QStringLiteral("vertikal"), QStringLiteral("links/rechts diagonal"), QStringLiteral("rechts/links diagonal"),
    QStringLiteral("normal gekreuzt"), QStringLiteral("diagonal gekreuzt")};
// Labels of the rotation radio groups on the axis pages. The order must match ChartEditorAngles
// below, because item and stored angle are paired by position alone.
const QStringList ChartEditorAngleItems = {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"),
                                           QStringLiteral("270")};
// Stored angles for the four labels above, passed as the item map of a binding. Choosing the
// second item, "90", stores ChartEditorAngles[1] = 90. Reading 180 back finds position 2 and
// selects the third item.
const std::vector<int> ChartEditorAngles = {0, 90, 180, 270};
// Used without an item map, so the item index itself is stored as the ordinal. Reordering these
// labels would change which alignment each one writes.
const QStringList ChartEditorAlignmentItems = {QStringLiteral("linksbündig"), QStringLiteral("rechtsbündig"),
                                               QStringLiteral("zentriert")};
// Also stored by index, for the XValues.Order and YValues.Order radio groups: 0 "keine", 1
// "aufsteigend", 2 "absteigend".
const QStringList ChartEditorOrderItems = {QStringLiteral("keine"), QStringLiteral("aufsteigend"),
                                           QStringLiteral("absteigend")};
// Given as both the minimum and the maximum of the spin edits for the outer and inner tick lengths
// and the four shape coordinates, the fields for which no range is named here.
constexpr int ChartEditorSpinUnbounded = 0;

// The tokens of the date-time format edit's hint.
const char* const ChartEditorDateTimeHint =
    "d Zeigt den Tag als Zahl ohne führende Null an (1-31).\n"
    "dd Zeigt den Tag als Zahl mit führender Null an (01-31).\n"
    "ddd Zeigt den Wochentag als Abkürzung an (So-Sa).\n"
    "dddd Zeigt den Wochentag mit dem vollen Namen an (Sonntag-Samstag).\n"
    "ddddd Zeigt das Datum im kurzen Datumsformat an.\n"
    "dddddd Zeigt das Datum im langen Datumsformat an.\n"
    "m Zeigt den Monat als Zahl ohne führende Null an (1-12).\n"
    "mm Zeigt den Monat als Zahl mit führender Null an (01-12).\n"
    "mmm Zeigt den Monat als Abkürzung an (Jan-Dez).\n"
    "mmmm Zeigt den Monat mit dem vollen Namen an (Januar-Dezember).\n"
    "yy Zeigt das Jahr zweistellig an (00-99).\n"
    "yyyy Zeigt das Jahr vierstellig an (0000-9999).\n"
    "h Zeigt die Stunde ohne führende Null an (0-23).\n"
    "hh Zeigt die Stunde mit führender Null an (00-23).\n"
    "n Zeigt die Minute ohne führende Null an (0-59).\n"
    "nn Zeigt die Minute mit führender Null an (00-59).\n"
    "s Zeigt die Sekunde ohne führende Null an (0-59).\n"
    "ss Zeigt die Sekunde mit führender Null an (00-59).\n"
    "z Zeigt die Millisekunde ohne führende Nullen an (0-999).\n"
    "zzz Zeigt die Millisekunde mit führenden Nullen an (000-999).\n"
    "t Zeigt die Uhrzeit im kurzen Zeitformat an.\n"
    "tt Zeigt die Uhrzeit im langen Zeitformat an.";

// The pen styles of the style lists, by item index.
constexpr Qt::PenStyle ChartEditorPenStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                                 Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};

// Draws one sample line across the middle of a transparent 48 by 12 picture, from x = 2 to x = 46
// at y = 6. Qt::NoPen paints nothing, so the entry "keine Linie" gets an empty picture of the same
// size and its text stays aligned with the others.
QIcon chartEditorPenStyleIcon(Qt::PenStyle Style) {
    QPixmap pixmap(48, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, Style));
    painter.drawLine(2, 6, 46, 6);
    return QIcon(pixmap);
}

// The bar-only values, filled only for bar series.
bool chartEditorIsBarOnly(const QString& Name) {
    // Built once, on the first call. The entries must equal the control names given in
    // createSeriesPages, since fillScope compares by name. The bar page's ColorEachPoint,
    // SeriesColor, pen and brush controls are not listed, so they are filled for other series
    // types too.
    static const QStringList names = {
        QStringLiteral("cboSeriesBarBarStyle"),          QStringLiteral("RadioGroupSeriesBarMultiBar"),
        QStringLiteral("chkSeriesBarUseYOrigin"),        QStringLiteral("RxSpinEditSeriesBarYOrigin"),
        QStringLiteral("RxSpinEditSeriesBarBarWidthPercent"), QStringLiteral("RxSpinEditSeriesBarOffsetPercent"),
        QStringLiteral("chkSeriesBarSideMargins"),       QStringLiteral("chkSeriesBarAutoMarkPosition"),
        QStringLiteral("chkSeriesBarDark3D")};
    return names.contains(Name);
}

// The property Path names from Object on; Object becomes the object that holds it. Null when a
// part of the path is missing.
const TPropInfo* chartEditorResolve(QObject*& Object, const QString& Path) {
    // Walks the path one object at a time. For "Legend.Frame.Width" starting at the chart
    // definition, the first step makes Object the legend, the second makes it the frame, and the
    // third returns the property info of Width with Object left on the frame. The caller can then
    // read or write through the pair without knowing how deep the path was.
    const QStringList parts = Path.split(u'.');
    for (qsizetype i = 0; i < parts.size() && Object; ++i) {
        const TPropInfo* info = FindPropInfo(Object->metaObject(), parts[i], false);
        // Object may already have moved along the path when this happens, so callers must test the
        // returned info before they use Object.
        if (!info)
            return nullptr;
        if (i == parts.size() - 1)
            return info;
        // An inner part has to be an object property. If it holds null, the loop condition ends
        // the walk and the function returns null below.
        Object = GetObjectProp(Object, *info);
    }
    return nullptr;
}

// Decides in fillBinding and storeBinding whether a value is read and written as a floating-point
// number or as an ordinal or string, so one spin or edit control type can serve both kinds of
// property.
bool chartEditorIsFloat(const TPropInfo& Info) {
    return Info.Kind == tkFloat;
}

} // namespace

// Lays the pages out: a page holds columns, a column groups, a group label and control rows.
// It lives only while the pages are built: the controls' handlers hold the form, never the builder.
class TChartEditorPageBuilder {
public:
    // The builder works as a cursor: page() must come before column(), group() or any control
    // call, because those use the layout that page() creates. A new builder has no page, column or
    // container.
    explicit TChartEditorPageBuilder(TfrmChartEditor& Form) : F(Form) {}

    // Works in two situations. On a fresh builder there is no column yet, so Parent gets a new
    // layout of its own and must not have one already. After page() has run, the new page control
    // goes into the current column of that page instead, which is how "PageControl3" ends up
    // inside the tick page.
    TPageControl* pages(QWidget* Parent, const char* Name) {
        auto* control = new TPageControl(&F);
        control->SetName(QString::fromUtf8(Name));
        control->setParent(Parent);
        // Made on a page that is not shown yet: shown with it.
        control->show();
        if (m_Column) {
            // Pages inside a page fill it.
            m_Column->setAlignment(Qt::Alignment());
            // Stretch 1 together with the cleared alignment lets the inner page control take the
            // full height. With the column's usual top alignment it would keep only its preferred
            // height.
            m_Column->addWidget(control, 1);
        } else
            (new QVBoxLayout(Parent))->addWidget(control);
        return control;
    }
    // A sub-page; its controls go into its first column.
    TTabSheet* page(TPageControl* Pages, const char* Name, const char* Caption) {
        // Moves the cursor to the new sheet: m_Page becomes its horizontal layout and column()
        // starts the first column. The cursor does not return to the former sheet, so nested pages
        // must be the last thing built on the page that holds them.
        auto* sheet = new TTabSheet(&F);
        sheet->SetName(QString::fromUtf8(Name));
        sheet->SetPageControl(Pages);
        sheet->SetText(QString::fromUtf8(Caption));
        m_Page = new QHBoxLayout(sheet);
        column();
        return sheet;
    }
    // Starts another column to the right on the current page. Each column gets stretch 1, so they
    // share the width evenly as far as their contents allow. An open group is closed by this, as
    // m_Form is cleared and the sheet becomes the container again.
    void column() {
        m_Column = new QVBoxLayout;
        m_Column->setAlignment(Qt::AlignTop);
        m_Page->addLayout(m_Column, 1);
        m_Form = nullptr;
        m_Container = m_Page->parentWidget();
    }
    // Controls made after this become rows inside the box until endGroup(), column() or page(). A
    // second group() without an end between them puts the new box into the column below the first
    // one, not inside it, because the box goes to m_Column and its parent is the sheet.
    void group(const char* Caption) {
        auto* box = new TGroupBox(&F);
        box->setParent(m_Page->parentWidget());
        box->SetText(QString::fromUtf8(Caption));
        m_Column->addWidget(box);
        m_Form = new QFormLayout(box);
        m_Container = box;
    }
    // Leaves the column in place, so controls made next appear below the box that was just closed.
    void endGroup() {
        m_Form = nullptr;
        m_Container = m_Page->parentWidget();
    }

    // The caption is set on the box itself, so place() gets none and makes no label. With a null
    // Path the box still reports to EditUeberschriftChange, which then has to recognise it by
    // name.
    TCheckBox* check(const char* Name, const char* Caption, TScope Scope, const char* Path) {
        auto* box = place<TCheckBox>(Name, nullptr);
        box->SetText(QString::fromUtf8(Caption));
        box->OnClick = [form = &F, box](QObject*) { form->EditUeberschriftChange(box); };
        bindIf(box, Scope, Path);
        return box;
    }
    // The limits are set before the change handler is attached, so adjusting them cannot reach
    // EditUeberschriftChange.
    TMySpinEdit* spin(const char* Name, const char* Caption, int Min, int Max, TScope Scope, const char* Path) {
        auto* edit = place<TMySpinEdit>(Name, Caption);
        edit->SetMinValue(Min);
        edit->SetMaxValue(Max);
        edit->OnChange = [form = &F, edit](QObject*) { form->EditUeberschriftChange(edit); };
        bindIf(edit, Scope, Path);
        return edit;
    }
    // Without Values the item index is stored directly. With Values, entry i is the ordinal stored
    // for item i, so the list needs one entry for each item.
    TRadioGroup* radio(const char* Name, const char* Caption, const QStringList& Items, TScope Scope,
                       const char* Path, std::vector<int> Values = {}, int Columns = 1) {
        auto* group = place<TRadioGroup>(Name, nullptr);
        group->SetText(QString::fromUtf8(Caption));
        group->Items()->AssignStrings(Items);
        group->SetColumns(Columns);
        // Reserves 22 pixels for the frame and title plus 20 for each row, with the row count
        // rounded up. Eight brush items in two columns give (8 + 2 - 1) / 2 = 4 rows and 102
        // pixels; four angles in four columns give one row and 42 pixels.
        group->setMinimumHeight(22 + 20 * int((Items.size() + Columns - 1) / Columns));
        group->OnClick = [form = &F, group](QObject*) { form->EditUeberschriftChange(group); };
        bindIf(group, Scope, Path, std::move(Values));
        return group;
    }
    // An empty Items list is allowed: the legend, pointer and mark style lists are filled later by
    // FillControls and FillTmpSeriePropertyControls, which must happen before their item index is
    // set.
    TComboBox* combo(const char* Name, const char* Caption, const QStringList& Items, TScope Scope,
                     const char* Path) {
        auto* box = place<TComboBox>(Name, Caption);
        box->SetStyle(vcl::TComboBoxStyle::csDropDownList);
        box->Items()->AssignStrings(Items);
        box->OnChange = [form = &F, box](QObject*) { form->EditUeberschriftChange(box); };
        bindIf(box, Scope, Path);
        return box;
    }
    // SharedHandler picks the route of a change. EditUeberschriftChange stores it, refreshes the
    // enabled states and sets the Changed flags; PaintBoxSeriesLinePenColorClick carries the
    // special rules for panels whose colour can be the default one. The title background and title
    // frame colours take the shared route.
    TColorPickPanel* color(const char* Name, const char* Caption, TScope Scope, const char* Path,
                           bool SharedHandler = false) {
        auto* panel = place<TColorPickPanel>(Name, Caption);
        panel->setMinimumSize(60, 21);
        panel->OnChange = [form = &F, panel, SharedHandler](QObject*) {
            if (SharedHandler)
                form->EditUeberschriftChange(panel);
            else
                form->PaintBoxSeriesLinePenColorClick(panel);
        };
        bindIf(panel, Scope, Path);
        return panel;
    }
    // Stores on every change of the text. The scaling fields of the axis page take the OnChange
    // away again after the call.
    TEdit* edit(const char* Name, const char* Caption, TScope Scope, const char* Path) {
        auto* line = place<TEdit>(Name, Caption);
        line->OnChange = [form = &F, line](QObject*) { form->EditUeberschriftChange(line); };
        bindIf(line, Scope, Path);
        return line;
    }
    TMemo* memo(const char* Name, const char* Caption, TScope Scope, const char* Path) {
        auto* text = place<TMemo>(Name, Caption);
        text->setMaximumHeight(60);
        text->OnChange = [form = &F, text](QObject*) { form->EditUeberschriftChange(text); };
        bindIf(text, Scope, Path);
        return text;
    }
    // Buttons have no binding. btnTitelFontClick tells them apart by object name, so a button
    // added here needs a branch there or a handler of its own, as btnAxisFont gets.
    TButton* button(const char* Name, const char* Caption) {
        auto* button = place<TButton>(Name, nullptr);
        button->SetText(QString::fromUtf8(Caption));
        button->OnClick = [form = &F, button](QObject*) { form->btnTitelFontClick(button); };
        return button;
    }
    // A pen's group: Visible, Width, Mode (WithMode), Style, SmallDots and Color, named by Part.
    void pen(const char* Caption, const QString& Part, TScope Scope, const QString& PenPath, bool WithMode) {
        // Builds the control names from Part and the property paths from PenPath, so both must fit
        // together. Part "LegendFrame" with PenPath "Legend.Frame" gives a check box
        // "chkLegendFrameVisible" bound to "Legend.Frame.Visible" and a spin edit
        // "RxSpinEditLegendFrameWidth" bound to "Legend.Frame.Width".
        group(Caption);
        const auto name = [&](const char* Prefix, const char* Member) {
            // Returns a QByteArray by value. The temporary lives until the end of the statement
            // that makes the control, long enough because the name and the path are converted to
            // QString within that call.
            return (QString::fromUtf8(Prefix) + Part + QString::fromUtf8(Member)).toUtf8();
        };
        const auto path = [&](const char* Member) { return (PenPath + u'.' + QString::fromUtf8(Member)).toUtf8(); };
        check(name("chk", "Visible"), "Sichtbar", Scope, path("Visible"));
        spin(name("RxSpinEdit", "Width"), "Breite:", 1, 100, Scope, path("Width"));
        if (WithMode)
            spin(name("RxSpinEdit", "Mode"), "Modus:", 0, 16, Scope, path("Mode"));
        penStyle(name("LineComboBox", "Style"), Scope, path("Style"));
        check(name("chk", "SmallDots"), "Kleine Punkte", Scope, path("SmallDots"));
        color(name("ColorPickPanel", "Color"), "Farbe:", Scope, path("Color"));
        endGroup();
    }
    // The title frame: its controls bear names of their own.
    void titleFramePen() {
        // Does by hand what pen() does, without a Mode field, and sends the colour through the
        // shared handler.
        group(" Rand ");
        check("chkTitelRandSichtbar", "Sichtbar", TScope::Chart, "Title.Frame.Visible");
        spin("RxSpinEditTitelRandBreite", "Breite:", 1, 100, TScope::Chart, "Title.Frame.Width");
        penStyle("LineComboBoxTitelRandStil", TScope::Chart, "Title.Frame.Style");
        check("chkTitelRandSmallDots", "Kleine Punkte", TScope::Chart, "Title.Frame.SmallDots");
        color("ColorPickPanelTitelRandfarbe", "Farbe:", TScope::Chart, "Title.Frame.Color", true);
        endGroup();
    }
    // The item index is the stored style ordinal, as no item map is passed on. Texts, pictures and
    // stored values therefore have to keep one common order.
    TComboBox* penStyle(const QByteArray& Name, TScope Scope, const QByteArray& Path) {
        // Each style named beside its picture: a bare item number tells a user nothing.
        TComboBox* box = combo(Name.constData(), "Stil:",
                               {QStringLiteral("durchgezogen"), QStringLiteral("gestrichelt"),
                                QStringLiteral("gepunktet"), QStringLiteral("Strich-Punkt"),
                                QStringLiteral("Strich-Punkt-Punkt"), QStringLiteral("keine Linie")},
                               Scope, Path.constData());
        // The same size as the pictures from chartEditorPenStyleIcon, so they are shown without
        // scaling.
        box->setIconSize(QSize(48, 12));
        // Six is the length of both the text list above and ChartEditorPenStyles. A new style has
        // to be added to both and counted here, otherwise an item stays without a picture or the
        // array is read past its end.
        for (int i = 0; i < 6; ++i)
            box->setItemIcon(i, chartEditorPenStyleIcon(ChartEditorPenStyles[i]));
        return box;
    }
    // The three QByteArray overloads serve pen(), whose names are put together at run time. Calls
    // with string literals still pick the const char* versions, which are the exact match, and
    // only those return the control.
    void check(const QByteArray& Name, const char* Caption, TScope Scope, const QByteArray& Path) {
        check(Name.constData(), Caption, Scope, Path.constData());
    }
    void spin(const QByteArray& Name, const char* Caption, int Min, int Max, TScope Scope, const QByteArray& Path) {
        spin(Name.constData(), Caption, Min, Max, Scope, Path.constData());
    }
    void color(const QByteArray& Name, const char* Caption, TScope Scope, const QByteArray& Path) {
        color(Name.constData(), Caption, Scope, Path.constData());
    }

private:
    // Creates a control owned by the form, names it and puts it where the cursor stands. Inside a
    // group it becomes a form row, with or without a label; outside one it goes into the column.
    // The name has to be set because ControlNamed, the bindings' handlers and fillScope all work
    // with it.
    template <class T> T* place(const char* Name, const char* Caption) {
        auto* control = new T(&F);
        control->SetName(QString::fromUtf8(Name));
        control->setParent(m_Container);
        if (m_Form) {
            if (Caption)
                m_Form->addRow(QString::fromUtf8(Caption), control);
            else
                m_Form->addRow(control);
        } else if (Caption) {
            // Outside a group a label still needs something to sit in, so the control gets a small
            // form layout of its own in the column.
            auto* row = new QFormLayout;
            row->addRow(QString::fromUtf8(Caption), control);
            m_Column->addLayout(row);
        } else {
            m_Column->addWidget(control);
        }
        return control;
    }
    // A null Path leaves the control unbound and Scope without effect. This is used for controls
    // that need more than one property copied: the own back colour and its check box, the wall
    // selector, the axis caption, the three scaling fields and the default pointer colour. They
    // are filled and stored by name instead.
    void bindIf(QWidget* Control, TScope Scope, const char* Path, std::vector<int> Values = {}) {
        if (Path)
            F.bind(Control, Scope, QString::fromUtf8(Path), std::move(Values));
    }

    // Outlives the builder, so handlers may capture its address.
    TfrmChartEditor& F;
    // Layout of the current sheet; its parentWidget() is the sheet itself, which column(), group()
    // and endGroup() rely on.
    QHBoxLayout* m_Page = nullptr;
    // Null until the first page() call, which is how pages() recognises that it is not inside a
    // page yet.
    QVBoxLayout* m_Column = nullptr;
    // Set only while a group is open; place() uses it to choose between a form row and the plain
    // column.
    QFormLayout* m_Form = nullptr;
    // Parent for the next control: the open group box, or the sheet when no group is open.
    QWidget* m_Container = nullptr;
};

// The hash keeps an index and not a pointer, because m_Bindings moves its elements when it grows.
// Indexes stay right as long as bindings are only appended. A control should be bound once: a
// second call would replace its index, while fillScope would still run over both entries.
QWidget* TfrmChartEditor::bind(QWidget* Control, TScope Scope, const QString& Path, std::vector<int> Items) {
    m_BindingOf.insert(Control, int(m_Bindings.size()));
    m_Bindings.push_back({Control, Scope, Path, std::move(Items)});
    return Control;
}

// The three page controls named below must exist before they are looked up, so the builders run
// first. PageControl2 is not made here and has to exist before this call, because
// createSeriesPages adds its sheets to it.
void TfrmChartEditor::createPages() {
    createGeneralPage();
    createAxesPage();
    createSeriesPages();
    for (const char* name : {"PageControlAllgemein", "PageControlAchsen", "PageControl3"})
        Control<TPageControl>(QString::fromUtf8(name))->SetActivePageIndex(0);
    PageControl2->SetActivePageIndex(0);
}

void TfrmChartEditor::createGeneralPage() {
    TChartEditorPageBuilder b(*this);
    // A fresh builder, so the page control gets a new layout on TabSheet1, which must not have one
    // yet.
    TPageControl* pages = b.pages(TabSheet1, "PageControlAllgemein");

    b.page(pages, "TabSheetTitel", "Titel");
    b.memo("MemoTitel", "Text:", TScope::Chart, "Title.Text");
    b.check("chkTitelSichtbar", "Sichtbar", TScope::Chart, "Title.Visible");
    b.check("chkTitelRahmenAusrichten", "Rahmen ausrichten", TScope::Chart, "Title.AdjustFrame");
    b.button("btnTitelFont", "Schrift");
    b.radio("RadioGroupTitelAusrichtung", " Ausrichtung ", ChartEditorAlignmentItems, TScope::Chart,
            "Title.Alignment");
    b.color("ColorPickPanelTitelHintergrundfarbe", "Hintergrundfarbe:", TScope::Chart, "Title.Color", true);
    b.column();
    b.group(" Muster ");
    b.radio("RadioGroupTitelMuster", " Stil", ChartEditorBrushItems, TScope::Chart, "Title.BrushStyle", {},
            2);
    b.color("ColorPickPanelTitelMusterfarbe", "Farbe:", TScope::Chart, "Title.BrushColor");
    b.endGroup();
    b.titleFramePen();

    b.page(pages, "TabSheetAnsicht", "Ansicht");
    // This box and the panel after it are unbound because together they show one value: a
    // BackColor of clDefault means the box is off, any other colour means it is on. FillControls
    // and the two change handlers translate between them.
    b.check("chkUseBackColor", "Eigene Hintergrundfarbe", TScope::Chart, nullptr);
    b.color("ColorPickPanelBackColor", "Farbe:", TScope::Chart, nullptr);
    b.group(" Ränder ");
    b.spin("RxSpinEditChartMarginLeft", "Links:", 0, 100, TScope::Chart, "MarginLeft");
    b.spin("RxSpinEditChartMarginTop", "Oben:", 0, 100, TScope::Chart, "MarginTop");
    b.spin("RxSpinEditChartMarginRight", "Rechts:", 0, 100, TScope::Chart, "MarginRight");
    b.spin("RxSpinEditChartMarginBottom", "Unten:", 0, 100, TScope::Chart, "MarginBottom");
    b.endGroup();

    b.page(pages, "TabSheetNavigation", "Navigation");
    b.radio("RadioGroupAnsichtVerschieben", " Verschieben ",
            {QStringLiteral("nein"), QStringLiteral("horizontal"), QStringLiteral("vertikal"),
             QStringLiteral("horizontal/vertikal")},
            TScope::Chart, "AllowPanning");
    b.check("chkZoomenErlauben", "Zoomen erlauben", TScope::Chart, "AllowZoom");
    b.check("chkZoomingAnimieren", "Zooming animieren", TScope::Chart, "AnimatedZoom");

    b.page(pages, "TabSheetWaende", "Wände");
    // A selector and not a setting. Its item index is read by ActiveWall, where 0 is the left
    // wall, 1 the bottom wall and 2 the back wall, so the order of the labels must follow that
    // switch.
    RadioGroupChartWalls = b.radio("RadioGroupChartWalls", " Wände ",
                                   {QStringLiteral("Linke Wand"), QStringLiteral("Untere Wand"),
                                    QStringLiteral("Hintere Wand")},
                                   TScope::Chart, nullptr, {}, 3);
    RadioGroupChartWalls->SetItemIndex(0);
    // Replaces the handler set by radio(): choosing another wall must refill the wall controls
    // from it and store nothing.
    RadioGroupChartWalls->OnClick = [this](QObject*) { FillChartWallControls(); };
    // Belongs to the chart and not to the chosen wall, so it keeps its state when the selector
    // changes.
    b.check("chkView3DWalls", "alle anzeigen", TScope::Chart, "View3DWalls");
    // From here on Scope is Wall: one set of controls serves all three walls, and each fill or
    // store asks ActiveWall again which one is meant.
    b.color("ColorPickPanelChartWallColor", "Farbe:", TScope::Wall, "Color");
    b.spin("RxSpinEditChartWallSize", "Größe:", 1, 1000, TScope::Wall, "Size");
    b.check("chkChartWallDark3D", "Dunkles 3D", TScope::Wall, "Dark3D");
    b.column();
    b.pen(" Rand ", QStringLiteral("ChartWallPen"), TScope::Wall, QStringLiteral("Pen"), true);
    b.group(" Muster ");
    b.radio("RadioGroupChartWallBrushStyle", " Stil ", ChartEditorBrushItems, TScope::Wall, "BrushStyle", {},
            2);
    b.color("ColorPickPanelChartWallBrushColor", "Farbe:", TScope::Wall, "BrushColor");
    b.endGroup();

    b.page(pages, "TabSheet12", "Legende");
    b.check("chkLegendVisible", "Sichtbar", TScope::Chart, "Legend.Visible");
    b.button("btnLegendFont", "Schrift");
    b.color("ColorPickPanelLegendColor", "Farbe:", TScope::Chart, "Legend.Color");
    b.spin("RxSpinEditLegendTopPos", "Obere Position %:", 0, 100, TScope::Chart, "Legend.TopPos");
    b.spin("RxSpinEditLegendColorWidth", "Farbbreite %:", 0, 100, TScope::Chart, "Legend.ColorWidth");
    // Made empty. FillControls puts the texts in before it selects an item; the same holds for the
    // text style list below.
    b.combo("cboLegendLegendStyle", "Legendenstil:", {}, TScope::Chart, "Legend.LegendStyle");
    b.combo("cboLegendTextStyle", "Textstil:", {}, TScope::Chart, "Legend.TextStyle");
    b.check("chkLegendResizeChart", "Grösse ändern", TScope::Chart, "Legend.ResizeChart");
    b.check("chkLegendInverted", "Invertiert", TScope::Chart, "Legend.Inverted");
    // The stored order differs from the shown one, hence the map {0, 2, 1, 3}. Choosing "Oben",
    // item 1, stores 2; a stored 1 is found at position 2 and selects "Rechts".
    b.radio("RadioGroupLegendAlignment", " Ausrichtung ",
            {QStringLiteral("Links"), QStringLiteral("Oben"), QStringLiteral("Rechts"), QStringLiteral("Unten")},
            TScope::Chart, "Legend.Alignment", {0, 2, 1, 3}, 2);
    b.column();
    b.pen(" Rand ", QStringLiteral("LegendFrame"), TScope::Chart, QStringLiteral("Legend.Frame"), false);
    b.pen(" Trennlinien ", QStringLiteral("LegendDividingLines"), TScope::Chart,
          QStringLiteral("Legend.DividingLines"), false);
    b.column();
    b.group(" Schatten ");
    b.spin("RxSpinEditLegendShadowSize", "Grösse:", 0, 100, TScope::Chart, "Legend.ShadowSize");
    b.color("ColorPickPanelLegendShadowColor", "Farbe:", TScope::Chart, "Legend.ShadowColor");
    b.endGroup();
    b.group(" Position ");
    b.spin("RxSpinEditLegendHorizMargin", "Rand:", 0, 100, TScope::Chart, "Legend.HorizMargin");
    b.endGroup();

    b.page(pages, "TabSheet13", "Hintergrund");
    const QStringList bevels = {QStringLiteral("Keine"), QStringLiteral("Verringert"), QStringLiteral("Erhöht")};
    // From here to the area colour the values are written to the holder object and not to the
    // chart definition, so they need UserChartObj to be set; without it these controls are neither
    // filled nor stored.
    b.radio("RadioGroupChartBevelInner", " Schräge innen ", bevels, TScope::Holder, "BevelInner");
    b.spin("RxSpinEditChartBevelWidth", "Breite:", 1, 100, TScope::Holder, "BevelWidth");
    b.radio("RadioGroupChartBevelOuter", " Schräge aussen ", bevels, TScope::Holder, "BevelOuter");
    b.spin("RxSpinEditChartBorderWidth", "Breite:", 1, 100, TScope::Holder, "BorderWidth");
    // A check box on an ordinal property: it stores 1 or 0 and shows any stored value other than 0
    // as ticked.
    b.check("chkChartBorderStyle", "Rand", TScope::Holder, "BorderStyle");
    b.color("ColorPickPanelChartColor", "Bereichsfarbe:", TScope::Holder, "Color");
    b.column();
    b.group(" Hintergrundbild ");
    // Both picture buttons use btnTitelFontClick, which handles them first and returns before any
    // font code.
    b.button("btnChartLoadBackImage", "Laden");
    b.button("btnChartBackImageClear", "Löschen");
    b.radio("RadioGroupChartBackImageMode", " Stil ",
            {QStringLiteral("Ausdehnen"), QStringLiteral("Nebeneinander"), QStringLiteral("Zentrieren")},
            TScope::Chart, "BackImageMode");
    b.check("chkChartBackImageInside", "Innen", TScope::Chart, "BackImageInside");
    b.endGroup();
    b.column();
    b.group(" Steigung ");
    b.check("chkGradientVisible", "Sichtbar", TScope::Chart, "Gradient.Visible");
    b.radio("RadioGroupGradientDirection", " Stil ",
            {QStringLiteral("Oben Unten"), QStringLiteral("Unten Oben"), QStringLiteral("Links Rechts"),
             QStringLiteral("Rechts Links"), QStringLiteral("Von Mitte"), QStringLiteral("Von Oben Links"),
             QStringLiteral("Von Unten Links")},
            TScope::Chart, "Gradient.Direction");
    b.color("ColorPickPanelGradientStartColor", "Startfarbe:", TScope::Chart, "Gradient.StartColor");
    b.color("ColorPickPanelGradientEndColor", "Endfarbe:", TScope::Chart, "Gradient.EndColor");
    b.endGroup();

    b.page(pages, "TabSheet11", "3D");
    b.check("chkView3D", "Dreidimensional", TScope::Chart, "View3D");
    b.spin("RxSpinEditChart3DPercent", "3D-Prozent:", 1, 100, TScope::Chart, "Chart3DPercent");
    b.check("chkView3DOptionsOrthogonal", "Orthogonal", TScope::Chart, "View3DOptions.Orthogonal");
    b.check("chkView3DOptionsZoomText", "Zomtext", TScope::Chart, "View3DOptions.ZoomText");
    b.spin("RxSpinEditView3DOptionsZoom", "Zoom %:", 1, 500, TScope::Chart, "View3DOptions.Zoom");
    b.column();
    b.spin("RxSpinEditView3DOptionsRotation", "Drehung °:", 0, 360, TScope::Chart, "View3DOptions.Rotation");
    b.spin("RxSpinEditView3DOptionsElevation", "Erhöhung °:", 0, 360, TScope::Chart, "View3DOptions.Elevation");
    b.spin("RxSpinEditView3DOptionsHorizOffset", "Horiz. Offset:", -1500, 1500, TScope::Chart,
           "View3DOptions.HorizOffset");
    b.spin("RxSpinEditView3DOptionsVertOffset", "Vert. Offset:", -1500, 1500, TScope::Chart,
           "View3DOptions.VertOffset");
    b.spin("RxSpinEditView3DOptionsPerspective", "Perspektive:", 0, 100, TScope::Chart,
           "View3DOptions.Perspective");
}

void TfrmChartEditor::createAxesPage() {
    TChartEditorPageBuilder b(*this);
    auto* layout = new QVBoxLayout(TabSheetLinkeAchse);
    // Made by hand because it stands above the sub-pages and stays visible on each of them, while
    // the builder can place controls only after page(). The item order must match the switch in
    // ActiveAchse: left, top, right, bottom, depth.
    RadioGroupAchsen = new TRadioGroup(this);
    RadioGroupAchsen->SetName(QStringLiteral("RadioGroupAchsen"));
    RadioGroupAchsen->setParent(TabSheetLinkeAchse);
    RadioGroupAchsen->SetText(QStringLiteral(" Achsen "));
    RadioGroupAchsen->Items()->AssignStrings({QStringLiteral("Links"), QStringLiteral("Oben"),
                                              QStringLiteral("Rechts"), QStringLiteral("Unten"),
                                              QStringLiteral("Tiefe")});
    RadioGroupAchsen->SetColumns(5);
    RadioGroupAchsen->setMinimumHeight(44);
    RadioGroupAchsen->SetItemIndex(0);
    // Changing the axis refills the axis pages. It writes nothing to the definition.
    RadioGroupAchsen->OnClick = [this](QObject*) { FillAchsenControls(); };
    layout->addWidget(RadioGroupAchsen);
    auto* visible = new TCheckBox(this);
    visible->SetName(QStringLiteral("chkAchsenAnzeigen"));
    visible->setParent(TabSheetLinkeAchse);
    visible->SetText(QStringLiteral("Achsen anzeigen"));
    visible->OnClick = [this, visible](QObject*) { EditUeberschriftChange(visible); };
    // AxisVisible is a value of the whole chart, so this box does not follow the axis selector
    // above it.
    bind(visible, TScope::Chart, QStringLiteral("AxisVisible"));
    layout->addWidget(visible);
    // The tab sheet already has a layout, and a widget can hold only one. The extra host widget
    // gives pages() a parent on which it can install its own.
    auto* pagesHost = new QWidget(TabSheetLinkeAchse);
    layout->addWidget(pagesHost, 1);
    TPageControl* pages = b.pages(pagesHost, "PageControlAchsen");

    b.page(pages, "TabSheetAxisTitel", "Titel");
    // Unbound: the axis title is a list of lines, while this edit shows and stores it as one line.
    // FillAchsenControls and EditUeberschriftChange do the conversion.
    b.edit("EditAxisCaption", "Text:", TScope::Axis, nullptr);
    b.radio("RadioGroupAxisDrehung", " Drehung ", ChartEditorAngleItems, TScope::Axis, "Titel.Angle",
            ChartEditorAngles, 4);
    auto* font = b.button("btnAxisFont", "Schrift");
    // The axis title font has its own method; btnTitelFontClick has no branch for this button.
    font->OnClick = [this](QObject*) { actFontAchsenExecute(); };
    b.spin("RxSpinEditAxisTitleSize", "Größe:", 0, 1000, TScope::Axis, "TitleSize");

    b.page(pages, "TabSheetAxisBeschriftung", "Beschriftung");
    b.check("chkAxisLabels", "Sichtbar", TScope::Axis, "Labels");
    b.check("chkAxisLabelsMultiLine", "Mehrzeilig", TScope::Axis, "LabelsMultiLine");
    b.check("chkAxisLabelsOnAxis", "Beschriftung auf Achse", TScope::Axis, "LabelsOnAxis");
    b.check("chkAxisRoundFirstLabel", "Erst runden", TScope::Axis, "RoundFirstLabel");
    b.button("btnAxisLabelsFont", "Schrift");
    b.spin("RxSpinEditAxisLabelsSize", "Größe:", 0, 1000, TScope::Axis, "LabelsSize");
    b.spin("RxSpinEditAxisLabelsSeparation", "Min. Separation%", 0, 1000, TScope::Axis, "LabelsSeparation")
        ->SetIncrement(10);
    b.column();
    b.radio("RadioGroupAxisLabelsAngle", " Drehung ", ChartEditorAngleItems, TScope::Axis, "LabelsAngle",
            ChartEditorAngles, 4);
    b.radio("RadioGroupAxisLabelStyle", " Stil ",
            {QStringLiteral("Auto"), QStringLiteral("Kein"), QStringLiteral("Wert"), QStringLiteral("Markierung"),
             QStringLiteral("Text")},
            TScope::Axis, "LabelStyle");

    b.page(pages, "TabSheetAxisSkalierung", "Skalierung");
    for (const char* name : {"EditAxisMinimum", "EditAxisMaximum", "EditAxisSteigung"}) {
        // Wrapped in QByteArray to compare the characters. A plain == between two const char*
        // would compare addresses.
        const char* caption = QByteArray(name) == "EditAxisMinimum"   ? "Kleinster Wert:"
                              : QByteArray(name) == "EditAxisMaximum" ? "Größter Wert:"
                                                                      : "Steigung:";
        TEdit* edit = b.edit(name, caption, TScope::Axis, nullptr);
        // Stored only when left: a half-typed number would move the axis at every keystroke.
        edit->OnChange = nullptr;
        // The values are unbound and EditUeberschriftChange picks the setter by the edit's name,
        // so the three names here must match the ones tested there and in FillAchsenControls.
        edit->OnExit = [this, edit](QObject*) { EditUeberschriftChange(edit); };
    }
    b.check("chkAxisAutomatic", "Automatisch berechnen", TScope::Axis, "Automatic");
    b.check("chkAxisAutomaticMinimum", "Minimum automatisch", TScope::Axis, "AutomaticMinimum");
    b.check("chkAxisAutomaticMaximum", "Maximum automatisch", TScope::Axis, "AutomaticMaximum");
    b.column();
    b.edit("EditAxisValuesFormat", "Format:", TScope::Axis, "AxisValuesFormat")
        ->setToolTip(QStringLiteral("#,##0.00 zeigt 1234,5 als 1.234,50\n#,##0.### zeigt 1234,5 als 1.234,5"));
    b.edit("EditAxisDateTimeFormat", "Datums-Format:", TScope::Axis, "DateTimeFormat")
        ->setToolTip(QString::fromUtf8(ChartEditorDateTimeHint));
    b.check("chkAxisExactDateTime", "Exaktes Datumsformat", TScope::Axis, "ExactDateTime");
    b.check("chkAxisLogarithmic", "Logarithmisch", TScope::Axis, "Logarithmic");
    b.check("chkAxisInverted", "Invertiert", TScope::Axis, "Inverted");

    TTabSheet* ticks = b.page(pages, "TabSheetAxisSkalenstriche", "Skalenstriche");
    // The builder stands on the tick page now, so this page control is put into that page's column
    // and fills it. No control can be added to the outer page after the first inner page() below.
    TPageControl* tickPages = b.pages(ticks, "PageControl3");
    b.page(tickPages, "TabSheetAxisGrid", "Gitter");
    b.pen(" Muster ", QStringLiteral("AxisGrid"), TScope::Axis, QStringLiteral("Grid"), true);
    b.check("chkAxisGridCentered", "Zentriert", TScope::Axis, "GridCentered");
    b.page(tickPages, "TabSheetAxisTicks", "Skalenstriche aussen");
    b.pen(" Muster ", QStringLiteral("AxisTicks"), TScope::Axis, QStringLiteral("Ticks"), true);
    b.spin("RxSpinEditAxisTicksLength", "Länge:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Axis, "TickLength");
    b.page(tickPages, "TabSheetAxisTicksInner", "Skalenstriche innen");
    b.pen(" Muster ", QStringLiteral("AxisTicksInner"), TScope::Axis, QStringLiteral("TicksInner"), true);
    b.spin("RxSpinEditAxisTickInnerLength", "Länge:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Axis, "TickInnerLength");
    b.page(tickPages, "TabSheetAxisAxis", "Achsenrand");
    b.pen(" Muster ", QStringLiteral("AxisAxis"), TScope::Axis, QStringLiteral("Axis"), true);
    b.page(tickPages, "TabSheetAxisMinor", "Unterteilstriche");
    b.pen(" Teilstriche ", QStringLiteral("AxisMinorTicks"), TScope::Axis, QStringLiteral("MinorTicks"), true);
    b.spin("RxSpinEditAxisMinorTickLength", "Länge:", 0, 1000, TScope::Axis, "MinorTickLength");
    b.column();
    b.pen(" Unterraster ", QStringLiteral("AxisMinorGrid"), TScope::Axis, QStringLiteral("MinorGrid"), true);
    b.spin("RxSpinEditAxisMinorTickCount", "Anzahl:", 0, 20, TScope::Axis, "MinorTickCount");
}

void TfrmChartEditor::createSeriesPages() {
    TChartEditorPageBuilder b(*this);
    // This page control was made with the series page, so its sheets are added directly, without
    // pages().
    TPageControl* pages = PageControl2;

    TabSheetSeriesLinienFormat = b.page(pages, "TabSheetSeriesLinienFormat", "Format");
    b.pen(" Rahmen ", QStringLiteral("SeriesLinePen"), TScope::Series, QStringLiteral("LinePen"), true);
    b.column();
    b.group(" Linie ");
    b.color("ColorPickPanelSeriesLineSeriesColor", "Farbe:", TScope::Series, "SeriesColor");
    // Bound to the same property as "chkSeriesBarColorEachPoint" on the bar page; SeriesColor and
    // Dark3D also have one control on each of the two pages. Each fill sets the controls from the
    // one stored value, apart from those that fillScope leaves out for the series type.
    b.check("chkSeriesLineColorEachPoint", "Jede Farbe", TScope::Series, "ColorEachPoint");
    b.check("chkSeriesDark3D", "3D abgedunkelt", TScope::Series, "Dark3D");
    b.check("chkSeriesGestuft", "Gestuft", TScope::Series, "Stairs");
    b.check("chkSeriesInvertedStairs", "Invertiert", TScope::Series, "InvertedStairs");
    b.endGroup();
    b.radio("RadioGroupSeriesLineBrush", " Stil ", ChartEditorBrushItems, TScope::Series, "LineBrush", {}, 2);

    TabSheetSeriesBalkenFormat = b.page(pages, "TabSheetSeriesBalkenFormat", "Format");
    // The handler ignores the mouse arguments: any press that reaches the sheet itself counts,
    // whichever button and position.
    TabSheetSeriesBalkenFormat->OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        TabSheetSeriesBalkenFormatMouseDown();
    };
    b.combo("cboSeriesBarBarStyle", "Stil:",
            {QStringLiteral("Rechteck"), QStringLiteral("Pyramide"), QStringLiteral("Invertierte Pyramide"),
             QStringLiteral("Zylinder"), QStringLiteral("Ellipse"), QStringLiteral("Pfeil,"),
             QStringLiteral("Recht. Gradient"), QStringLiteral("Kegel")},
            TScope::Series, "BarStyle");
    b.radio("RadioGroupSeriesBarMultiBar", " Mehrfach-Balken ",
            {QStringLiteral("Ohne"), QStringLiteral("Seiten"), QStringLiteral("Gestaffelt"),
             QStringLiteral("Gestaffelt 100%")},
            TScope::Series, "MultiBar");
    b.check("chkSeriesBarUseYOrigin", "Ursprung", TScope::Series, "UseYOrigin");
    b.spin("RxSpinEditSeriesBarYOrigin", "Y-Offset:", 0, 1000, TScope::Series, "YOrigin");
    b.spin("RxSpinEditSeriesBarBarWidthPercent", "Balkenbreite %:", 1, 100, TScope::Series, "BarWidthPercent");
    b.spin("RxSpinEditSeriesBarOffsetPercent", "Offset %:", 1, 100, TScope::Series, "OffsetPercent");
    b.check("chkSeriesBarSideMargins", "Seitenränder", TScope::Series, "SideMargins");
    b.check("chkSeriesBarAutoMarkPosition", "Automatisch markieren", TScope::Series, "AutoMarkPosition");
    b.check("chkSeriesBarDark3D", "3D abgedunkelt", TScope::Series, "Dark3D");
    b.check("chkSeriesBarColorEachPoint", "Jede Farbe", TScope::Series, "ColorEachPoint");
    b.color("ColorPickPanelSeriesBarSeriesColor", "Farbe:", TScope::Series, "SeriesColor");
    b.column();
    b.pen(" Rahmen ", QStringLiteral("SeriesBarPen"), TScope::Series, QStringLiteral("BarPen"), true);
    b.radio("RadioGroupSeriesBarBrushStyle", " Stil ", ChartEditorBrushItems, TScope::Series, "BarBrushStyle",
            {}, 2);
    b.color("ColorPickPanelSeriesBarBrushColor", "Farbe:", TScope::Series, "BarBrushColor");

    TabSheetSeriesShapeFormat = b.page(pages, "TabSheetSeriesShapeFormat", "Format");
    b.combo("cboSeriesShapeStyle", "Stil:",
            {QStringLiteral("Rechteck"), QStringLiteral("Kreis"), QStringLiteral("Vertikale Linie"),
             QStringLiteral("Horizontale Linie"), QStringLiteral("Triangel"), QStringLiteral("Invertierte Triangel"),
             QStringLiteral("Linie"), QStringLiteral("Diamant"), QStringLiteral("Würfel"), QStringLiteral("Kreuz"),
             QStringLiteral("Diagonales Kreuz"), QStringLiteral("Stern"), QStringLiteral("Pyramide"),
             QStringLiteral("Invertierte Pyramide")},
            TScope::Series, "ShapeStyle");
    b.color("ColorPickPanelSeriesShapeBrushColor", "Farbe:", TScope::Series, "ShapeBrushColor");
    b.button("btnSeriesShapeFont", "Schrift");
    b.check("chkSeriesShapeTransparent", "Transparent", TScope::Series, "ShapeTransparent");
    b.check("chkSeriesShapeRoundRectangle", "Abgerundet", TScope::Series, "ShapeRoundRectangle");
    b.memo("MemoSeriesShapeText", "Text:", TScope::Series, "ShapeText");
    b.radio("RadioGroupSeriesShapeAlignment", " Ausrichtung ", ChartEditorAlignmentItems, TScope::Series,
            "ShapeAlignment");
    b.column();
    b.group(" Koordinaten ");
    b.spin("RxSpinEditSeriesShapeX0", "Links:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Series, "ShapeX0");
    b.spin("RxSpinEditSeriesShapeX1", "Rechts:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Series, "ShapeX1");
    b.spin("RxSpinEditSeriesShapeY0", "Oben:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Series, "ShapeY0");
    b.spin("RxSpinEditSeriesShapeY1", "Unten:", ChartEditorSpinUnbounded, ChartEditorSpinUnbounded,
           TScope::Series, "ShapeY1");
    b.endGroup();
    // Shown order and stored order differ in the first two items: "Achse", item 0, stores 1, and
    // "Pixel", item 1, stores 0. "Ursprung" is 2 in both.
    b.radio("RadioGroupSeriesShapeXYStyle", " Bindung ",
            {QStringLiteral("Achse"), QStringLiteral("Pixel"), QStringLiteral("Ursprung")}, TScope::Series,
            "ShapeXYStyle", {1, 0, 2});
    b.column();
    b.pen(" Rahmen ", QStringLiteral("SeriesShapePen"), TScope::Series, QStringLiteral("ShapePen"), true);
    b.radio("RadioGroupSeriesShapeBrushStyle", " Muster ", ChartEditorBrushItems, TScope::Series,
            "ShapeBrushStyle", {}, 2);

    TabSheetSeriesPunkte = b.page(pages, "TabSheetSeriesPunkte", "Punkte");
    b.check("chkSeriesPointerVisible", "Sichtbar", TScope::Series, "SeriesPointer.Visible");
    b.check("chkSeriesPointerDraw3D", "3D", TScope::Series, "SeriesPointer.Draw3D");
    b.check("chkSeriesPointerDark3D", "3D abgedunkelt", TScope::Series, "SeriesPointer.Dark3D");
    b.check("chkSeriesPointerAllowChangeSize", "Ränder vergrössern", TScope::Series,
            "SeriesPointer.AllowChangeSize");
    // The texts come from the pointer class in FillTmpSeriePropertyControls, before the stored
    // style is selected.
    b.combo("cboSeriesPointerStyle", "Stil:", {}, TScope::Series, "SeriesPointer.Style");
    b.color("ColorPickPanelSeriesPointerBrushColor", "Farbe:", TScope::Series, "SeriesPointer.BrushColor");
    // Unbound, since it stands for the special value clDefault in the pointer's BrushColor and not
    // for a property of its own. EditUeberschriftChange knows it by name and still treats it as a
    // series control.
    b.check("chkSeriesPointerDefaultColor", "Vorgabe", TScope::Series, nullptr);
    b.spin("RxSpinEditSeriesPointerHorizSize", "Breite:", 1, 100, TScope::Series, "SeriesPointer.HorizSize");
    b.spin("RxSpinEditSeriesPointerVertSize", "Höhe:", 1, 100, TScope::Series, "SeriesPointer.VertSize");
    b.column();
    b.pen(" Rand ", QStringLiteral("SeriesPointerPen"), TScope::Series, QStringLiteral("SeriesPointer.Pen"), false);

    b.page(pages, "TabSheetSeriesAllgemein", "Allgemein");
    b.edit("EditSeriesTitle", "Titel:", TScope::Series, "Title");
    b.edit("EditSeriesValueFormat", "Werte-Format:", TScope::Series, "ValueFormat");
    b.edit("EditSeriesPercentFormat", "Prozent-Format:", TScope::Series, "PercentFormat");
    b.check("chkSeriesShowInLegend", "In Legende anzeigen", TScope::Series, "ShowInLegend");

    b.page(pages, "TabSheetSeriesValuesAchsen", "Achsen");
    b.group(" Horizontale Achse ");
    b.radio("RadioGroupSeriesHorizAxis", " Bindung  ",
            {QStringLiteral("Oben"), QStringLiteral("Unten"), QStringLiteral("Beide")}, TScope::Series,
            "HorizAxis", {}, 3);
    b.check("chkSeriesXValuesDateTime", "Datum/Uhrzeit", TScope::Series, "XValues.DateTime");
    b.spin("RxSpinEditSeriesXValuesMultiplier", "Multiplikator", -100, 10000, TScope::Series,
           "XValues.Multiplier");
    b.radio("RadioGroupSeriesXValuesOrder", " Sortierung ", ChartEditorOrderItems, TScope::Series,
            "XValues.Order", {}, 3);
    b.endGroup();
    b.column();
    b.group(" Vertikale Achse ");
    b.radio("RadioGroupSeriesVertAxis", " Bindung ",
            {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Beide")}, TScope::Series,
            "VertAxis", {}, 3);
    b.check("chkSeriesYValuesDateTime", "Datum/Uhrzeit", TScope::Series, "YValues.DateTime");
    b.spin("RxSpinEditSeriesYValuesMultiplier", "Multiplikator", -100, 10000, TScope::Series,
           "YValues.Multiplier");
    b.radio("RadioGroupSeriesYValuesOrder", " Sortierung ", ChartEditorOrderItems, TScope::Series,
            "YValues.Order", {}, 3);
    b.endGroup();

    b.page(pages, "TabSheet10", "Markierungen");
    b.check("chkSeriesMarksVisible", "Sichtbar", TScope::Series, "Marks.Visible");
    b.button("btnSeriesMarksFont", "Schrift");
    b.color("ColorPickPanelSeriesMarksBrushColor", "Farbe:", TScope::Series, "Marks.BackColor");
    b.check("chkSeriesMarksTransparent", "Transparent", TScope::Series, "Marks.Transparent");
    b.check("chkSeriesMarksClip", "Begrenzt", TScope::Series, "Marks.Clip");
    b.combo("cboSeriesMarksStyle", "Stil:", {}, TScope::Series, "Marks.Style");
    b.column();
    b.pen(" Rand ", QStringLiteral("SeriesMarksFrame"), TScope::Series, QStringLiteral("Marks.Frame"), false);
    b.column();
    b.pen(" Pfeile ", QStringLiteral("SeriesMarksArrow"), TScope::Series, QStringLiteral("Marks.Arrow"), false);
    b.spin("RxSpinEditSeriesMarksArrowLength", "Länge", 1, 1000, TScope::Series, "Marks.ArrowLength");
}

// findChild searches the whole tree below the form, so a control is found on whatever page it
// sits, and names must be unique within the window. The result is null for an unknown name, and
// the Control template also gives null when the type does not fit.
QWidget* TfrmChartEditor::ControlNamed(const QString& Name) const {
    return findChild<QWidget*>(Name);
}

// Turns the axis selector's item index into the axis object. Index 0 and "nothing selected" both
// give the left axis, so the result is null only when there is no definition or the definition
// itself has no such axis.
graphics::TChartAchse* TfrmChartEditor::ActiveAchse() const {
    if (!TmpChart)
        return nullptr;
    switch (RadioGroupAchsen->ItemIndex()) {
    case 1:
        return TmpChart->TopAxis();
    case 2:
        return TmpChart->RightAxis();
    case 3:
        return TmpChart->BottomAxis();
    case 4:
        return TmpChart->DepthAxis();
    default:
        return TmpChart->LeftAxis();
    }
}

// Same scheme as ActiveAchse, with the left wall as the fallback.
graphics::TTmpChartWall* TfrmChartEditor::ActiveWall() const {
    if (!TmpChart)
        return nullptr;
    switch (RadioGroupChartWalls->ItemIndex()) {
    case 1:
        return TmpChart->BottomWall();
    case 2:
        return TmpChart->BackWall();
    default:
        return TmpChart->LeftWall();
    }
}

// Gives the object at which a binding's path starts. Wall and axis are looked up at each call, so
// the same binding reads from or writes to whatever the selector shows at that moment. Null comes
// back when the definition, holder or series is not set, and the callers then skip the binding.
QObject* TfrmChartEditor::scopeObject(TScope Scope, TTmpSerie* Serie) const {
    switch (Scope) {
    case TScope::Chart:
        return TmpChart;
    case TScope::Wall:
        return ActiveWall();
    case TScope::Axis:
        return ActiveAchse();
    case TScope::Holder:
        return UserChartObj;
    case TScope::Series:
        return Serie;
    }
    return nullptr;
}

// Copies one stored value into its control. The path is resolved first, which moves object to the
// inner object that holds the property; if any part is missing the control is left as it was. The
// type of the control then decides how the value is read.
void TfrmChartEditor::fillBinding(const TBinding& Binding, TTmpSerie* Serie) {
    QObject* object = scopeObject(Binding.Scope, Serie);
    const TPropInfo* info = object ? chartEditorResolve(object, Binding.Path) : nullptr;
    if (!info || !object)
        return;
    QWidget* control = Binding.Control;
    // Called only in the branches for ordinal controls, so a float or string property is never
    // read as an ordinal.
    const auto ordinal = [&] { return GetOrdProp(object, *info); };
    // The reverse of the lookup in storeBinding. With the map {0, 2, 1, 3} a stored 2 gives item
    // 1. Without a map the value is already the item index.
    const auto itemOf = [&](int Value) {
        if (Binding.Items.empty())
            return Value;
        const auto at = std::find(Binding.Items.begin(), Binding.Items.end(), Value);
        // A stored value no item stands for shows the first item.
        return at == Binding.Items.end() ? 0 : int(at - Binding.Items.begin());
    };
    if (auto* panel = qobject_cast<TColorPickPanel*>(control))
        panel->SetForeColor(ordinal());
    else if (qobject_cast<TCheckBox*>(control))
        SetControlCheckedSilent(control, ordinal() != 0);
    else if (qobject_cast<TRadioGroup*>(control) || qobject_cast<TComboBox*>(control))
        SetControlItemIndexSilent(control, itemOf(ordinal()));
    else if (qobject_cast<TMySpinEdit*>(control))
        SetControlTextSilent(control,
                             chartEditorIsFloat(*info) ? ChartValueText(GetFloatProp(object, *info))
                                                       : QString::number(ordinal()),
                             false);
    else if (qobject_cast<TMemo*>(control) || qobject_cast<TCustomEdit*>(control))
        SetControlTextSilent(control,
                             info->ClassValue == TClassValue::StringList
                                 ? GetStringListProp(object, *info).join(QStringLiteral("\r\n"))
                             : chartEditorIsFloat(*info) ? ChartValueText(GetFloatProp(object, *info))
                                                         : GetUnicodeStrProp(object, *info),
                             false);
}

// The way back: reads the control and writes to the property at the end of the path. The caller
// decides about the series: for series bindings it runs once for each selected series, for the
// other scopes Serie is null.
void TfrmChartEditor::storeBinding(const TBinding& Binding, TTmpSerie* Serie) {
    QObject* object = scopeObject(Binding.Scope, Serie);
    const TPropInfo* info = object ? chartEditorResolve(object, Binding.Path) : nullptr;
    if (!info || !object)
        return;
    QWidget* control = Binding.Control;
    if (auto* panel = qobject_cast<TColorPickPanel*>(control)) {
        SetOrdProp(object, *info, panel->ForeColor());
    } else if (auto* box = qobject_cast<TCheckBox*>(control)) {
        SetOrdProp(object, *info, box->Checked() ? 1 : 0);
    } else if (qobject_cast<TRadioGroup*>(control) || qobject_cast<TComboBox*>(control)) {
        auto* group = qobject_cast<TRadioGroup*>(control);
        const int index = group ? group->ItemIndex() : qobject_cast<TComboBox*>(control)->ItemIndex();
        // An index of -1 means that no item is chosen, so there is nothing to store. The second
        // test keeps the lookup below inside the map when a list has more items than map entries.
        if (index < 0 || (!Binding.Items.empty() && index >= int(Binding.Items.size())))
            return;
        // With the map {1, 0, 2} of the shape binding, item 0 "Achse" stores 1.
        SetOrdProp(object, *info, Binding.Items.empty() ? index : Binding.Items[size_t(index)]);
    } else if (auto* spin = qobject_cast<TMySpinEdit*>(control)) {
        // A value the setter refuses leaves the stored one.
        try {
            if (chartEditorIsFloat(*info))
                SetFloatProp(object, *info, spin->Value());
            else
                SetOrdProp(object, *info, spin->Value());
        } catch (const std::exception&) {
        }
    } else {
        // What is left must be a memo or another edit, because the cast below is used without a
        // test. A new kind of control needs a branch of its own above.
        auto* memo = qobject_cast<TMemo*>(control);
        const QString text = memo ? memo->Text() : qobject_cast<TCustomEdit*>(control)->Text();
        // A memo stores its lines one by one; a single-line edit stores its whole text as a list
        // of one entry.
        if (info->ClassValue == TClassValue::StringList)
            SetStringListProp(object, *info, memo ? memo->Lines()->ToStringList() : QStringList{text});
        else if (chartEditorIsFloat(*info))
            SetFloatProp(object, *info, StrToFloatDefEx(text, 0));
        else
            SetUnicodeStrProp(object, *info, text);
    }
}

// Fills all controls of one scope. Passing a series is needed for the Series scope only; the other
// callers pass null.
void TfrmChartEditor::fillScope(TScope Scope, TTmpSerie* Serie) {
    // The old value is kept and put back, since fills are nested: FillControls sets the flag and
    // calls this twice. Setting it to false at the end would let the rest of the outer fill write
    // back through the change handlers.
    const bool was = std::exchange(m_Filling, true);
    const graphics::TSerieTyp typ = Serie ? Serie->SerieTyp() : graphics::TSerieTyp::stNoneSerie;
    const bool bar = typ == graphics::TSerieTyp::stBarSeries || typ == graphics::TSerieTyp::stHorizBarSeries;
    const bool line = typ == graphics::TSerieTyp::stLineSeries || typ == graphics::TSerieTyp::stFastLineSeries;
    for (const TBinding& binding : m_Bindings) {
        if (binding.Scope != Scope)
            continue;
        const QString name = binding.Control->objectName();
        // Leaves out controls that have no meaning for this type of series: the bar-only ones
        // unless it is a vertical or horizontal bar series, and "chkSeriesDark3D" unless it is a
        // line or fast-line series. They keep what they showed before.
        if (Scope == TScope::Series &&
            ((chartEditorIsBarOnly(name) && !bar) || (name == u"chkSeriesDark3D" && !line)))
            continue;
        fillBinding(binding, Serie);
    }
    m_Filling = was;
}

// Fills everything that does not depend on a series, from the definition and the holder into the
// controls. It is to be called after the opener has set TmpChart; without one it does nothing.
void TfrmChartEditor::FillControls() {
    if (!TmpChart)
        return;
    const bool was = std::exchange(m_Filling, true);
    auto* legendStyle = Control<TComboBox>(QStringLiteral("cboLegendLegendStyle"));
    // The texts must be in the list before fillScope selects an item by index. They come as one
    // string with line breaks, in the order of the stored ordinals.
    legendStyle->Items()->AssignStrings(graphics::TTmpLegend::LegendStyleText().split(QStringLiteral("\r\n")));
    auto* textStyle = Control<TComboBox>(QStringLiteral("cboLegendTextStyle"));
    textStyle->Items()->AssignStrings(graphics::TTmpLegend::TextStyleText().split(QStringLiteral("\r\n")));
    fillScope(TScope::Chart, nullptr);
    fillScope(TScope::Holder, nullptr);
    // clDefault stands for "no own colour". The panel then shows the button face colour instead,
    // which is for display and is not stored.
    const bool ownBackColor = TmpChart->BackColor() != clDefault;
    SetControlCheckedSilent(ControlNamed(QStringLiteral("chkUseBackColor")), ownBackColor);
    Control<TColorPickPanel>(QStringLiteral("ColorPickPanelBackColor"))
        ->SetForeColor(ownBackColor ? TmpChart->BackColor() : clBtnFace);
    m_Filling = was;
    // The two calls below set and restore m_Filling themselves, so they can run after the flag has
    // been put back. They work on the wall and axis chosen in the selectors.
    FillChartWallControls();
    FillAchsenControls();
    AssingTitelMemo();
}

void TfrmChartEditor::FillChartWallControls() {
    fillScope(TScope::Wall, nullptr);
}

// Fills the bound axis values first and then the four fields without a binding. It runs again
// whenever another axis is chosen.
void TfrmChartEditor::FillAchsenControls() {
    graphics::TChartAchse* axis = ActiveAchse();
    if (!axis)
        return;
    fillScope(TScope::Axis, nullptr);
    const bool was = std::exchange(m_Filling, true);
    // The title is shown on one line, as this edit cannot show line breaks.
    SetControlTextSilent(ControlNamed(QStringLiteral("EditAxisCaption")), axis->Titel()->TextOhneCr(), false);
    SetControlTextSilent(ControlNamed(QStringLiteral("EditAxisMinimum")), ChartValueText(axis->Minimum()), false);
    SetControlTextSilent(ControlNamed(QStringLiteral("EditAxisMaximum")), ChartValueText(axis->Maximum()), false);
    SetControlTextSilent(ControlNamed(QStringLiteral("EditAxisSteigung")), ChartValueText(axis->Increment()),
                         false);
    m_Filling = was;
    // Has to come last, because it reads the "chkAxisAutomatic" box that fillScope has just set
    // for this axis.
    CheckMinMaxAxisControls();
}

// Shows one series on the series pages. An edit made there afterwards goes to all selected series,
// not only to the one shown. With null the pages keep their former contents.
void TfrmChartEditor::FillTmpSeriePropertyControls(TTmpSerie* Serie) {
    if (!Serie)
        return;
    const bool was = std::exchange(m_Filling, true);
    // Both style lists are given their texts before fillScope, which selects by index.
    Control<TComboBox>(QStringLiteral("cboSeriesPointerStyle"))
        ->Items()
        ->AssignStrings(graphics::TTmpSeriesPointer::StyleText().split(QStringLiteral("\r\n")));
    Control<TComboBox>(QStringLiteral("cboSeriesMarksStyle"))
        ->Items()
        ->AssignStrings(graphics::TTmpMarks::StyleText().split(QStringLiteral("\r\n")));
    fillScope(TScope::Series, Serie);
    // The box has no property of its own: it is ticked exactly when the stored brush colour is
    // clDefault.
    SetControlCheckedSilent(ControlNamed(QStringLiteral("chkSeriesPointerDefaultColor")),
                            Serie->SeriesPointer()->BrushColor() == clDefault);
    m_Filling = was;
    CheckEnableControls();
}

// Derives the enabled state of dependent controls from the current check boxes, so it has to run
// after these are filled or changed. With ReadOnly set, each control handled here is disabled
// whatever its condition says.
void TfrmChartEditor::CheckEnableControls() {
    // A name that is not found counts as not ticked, and enable below ignores one, so neither
    // lambda needs its control to exist.
    const auto checked = [this](const char* Name) {
        const auto* box = Control<TCheckBox>(QString::fromUtf8(Name));
        return box && box->Checked();
    };
    const auto enable = [this](const char* Name, bool On) {
        if (QWidget* control = ControlNamed(QString::fromUtf8(Name)))
            control->setEnabled(On && !ReadOnly);
    };
    enable("chkSeriesInvertedStairs", checked("chkSeriesGestuft"));
    enable("chkView3DOptionsZoomText", checked("chkView3D"));
    // Rotation and elevation can be edited only while the orthogonal view is off.
    enable("RxSpinEditView3DOptionsRotation", !checked("chkView3DOptionsOrthogonal"));
    enable("RxSpinEditView3DOptionsElevation", !checked("chkView3DOptionsOrthogonal"));
    // Asks the definition and not a control, as the file name is not shown on the page. The
    // picture buttons must therefore store the name before they call this method.
    enable("RadioGroupChartBackImageMode", TmpChart && !TmpChart->BackImageFileName().isEmpty());
    enable("RxSpinEditSeriesBarYOrigin", checked("chkSeriesBarUseYOrigin"));
}

// While "chkAxisAutomatic" is ticked, the limits and their two separate automatic boxes cannot be
// edited. The increment field stays untouched, as it is not part of this rule.
void TfrmChartEditor::CheckMinMaxAxisControls() {
    const bool automatic = Control<TCheckBox>(QStringLiteral("chkAxisAutomatic"))->Checked();
    for (const char* name : {"EditAxisMinimum", "EditAxisMaximum", "chkAxisAutomaticMinimum", "chkAxisAutomaticMaximum"})
        ControlNamed(QString::fromUtf8(name))->setEnabled(!automatic && !ReadOnly);
    // Changes the display only. When the user ticks the box, EditUeberschriftChange writes the
    // same two values to the axis.
    if (automatic)
        for (const char* name : {"chkAxisAutomaticMinimum", "chkAxisAutomaticMaximum"})
            SetControlCheckedSilent(ControlNamed(QString::fromUtf8(name)), true);
}

// Gives the memo the stored title font, so that the text is edited in the look it has in the
// chart. It has to run again after each change of that font.
void TfrmChartEditor::AssingTitelMemo() {
    if (TmpChart && Chart)
        TmpChart->Title()->LitleFont()->CopySelfToFont(Control<TMemo>(QStringLiteral("MemoTitel"))->Font());
}

// Takes the change from a control to the definition in four routes: series controls to all
// selected series, the back colour box, the four unbound axis fields, and everything else through
// its binding. After any of them the dependent controls are refreshed, the Changed flags set and
// OnChangeTmpChart raised. While the pages are being filled it returns at once; without that,
// filling would store values back and raise the event for each control.
void TfrmChartEditor::EditUeberschriftChange(QObject* Sender) {
    if (m_Filling || !TmpChart || !Sender)
        return;
    const QString name = Sender->objectName();
    const auto found = m_BindingOf.constFind(Sender);
    // The pointer is good for the length of this call, as bindings are added only while the pages
    // are built. Null means that the control is recognised by name below.
    const TBinding* binding = found == m_BindingOf.cend() ? nullptr : &m_Bindings[size_t(*found)];
    const bool seriesControl =
        binding ? binding->Scope == TScope::Series : name == u"chkSeriesPointerDefaultColor";
    if (seriesControl) {
        // The series text has no quoting: a ";" would shift every later field.
        if (name == u"EditSeriesTitle" || name == u"MemoSeriesShapeText") {
            // The text of either control is checked here; line breaks are accepted only from the
            // memo.
            auto* memo = qobject_cast<TMemo*>(Sender);
            const QString text = memo ? memo->Text() : qobject_cast<TCustomEdit*>(Sender)->Text();
            if (refuseText(text, memo != nullptr)) {
                // Puts the focused series' stored text back into the control and leaves before
                // anything is stored, so a refused text reaches no series and raises no event.
                fillBinding(*binding, FocusedSerie());
                return;
            }
        }
        // Ticking this box stores clDefault in each selected series. Unticking it stores nothing:
        // the brush colour changes when one is picked on the panel, and that handler clears the
        // box itself.
        const bool defaultColor = name == u"chkSeriesPointerDefaultColor";
        for (TTmpSerie* serie : selectedSeries()) {
            if (!defaultColor)
                storeBinding(*binding, serie);
            else if (qobject_cast<TCheckBox*>(Sender)->Checked())
                serie->SeriesPointer()->SetBrushColor(clDefault);
        }
        // The series list shows the titles, so it is repainted with the new one.
        if (name == u"EditSeriesTitle")
            TvReihen->viewport()->update();
    } else if (name == u"chkUseBackColor") {
        auto* panel = Control<TColorPickPanel>(QStringLiteral("ColorPickPanelBackColor"));
        if (qobject_cast<TCheckBox*>(Sender)->Checked()) {
            // The colour shown on the panel becomes the chart's own. A colour picked while the box
            // was off is thus taken over now.
            TmpChart->SetBackColor(panel->ForeColor());
        } else {
            // Stored before the panel is reset. If the reset raises the panel's change handler,
            // that handler sees clDefault and does not store the button face colour.
            TmpChart->SetBackColor(clDefault);
            panel->SetForeColor(clBtnFace);
        }
    } else if (graphics::TChartAchse* axis = ActiveAchse();
               name == u"EditAxisCaption" || name == u"EditAxisMinimum" || name == u"EditAxisMaximum" ||
               name == u"EditAxisSteigung") {
        // These four fields go straight to the chosen axis. For the numbers, StrToFloatDefEx is
        // given 0 as the default, so an empty field stores 0.
        const QString text = qobject_cast<TCustomEdit*>(Sender)->Text();
        // An empty caption is stored as a list without lines, not as a list with one empty line.
        if (name == u"EditAxisCaption")
            axis->Titel()->SetText(text.isEmpty() ? QStringList() : QStringList{text});
        else if (name == u"EditAxisMinimum")
            axis->SetMinimum(StrToFloatDefEx(text, 0));
        else if (name == u"EditAxisMaximum")
            axis->SetMaximum(StrToFloatDefEx(text, 0));
        else
            axis->SetIncrement(StrToFloatDefEx(text, 0));
    } else if (binding) {
        // Chart, wall, axis and holder values; none of these scopes uses a series.
        storeBinding(*binding, nullptr);
        // Turning full automatic on also sets the two separate flags on the axis, so that the
        // stored values agree with the ticked boxes that CheckMinMaxAxisControls shows. Turning it
        // off leaves both flags as they are and only enables the fields.
        if (name == u"chkAxisAutomatic") {
            CheckMinMaxAxisControls();
            if (qobject_cast<TCheckBox*>(Sender)->Checked()) {
                ActiveAchse()->SetAutomaticMinimum(true);
                ActiveAchse()->SetAutomaticMaximum(true);
            }
        }
    }
    // Must follow the store, since the enabled states depend on the new values.
    CheckEnableControls();
    AssingTitelMemo();
    // Both flags are set before the event, so the handler of OnChangeTmpChart already finds them
    // set.
    TmpChart->Changed = true;
    if (UserChartObj)
        UserChartObj->Changed = true;
    ChangeTmpChart();
}

// Stores a picked colour, with the target chosen as in EditUeberschriftChange: by name for the
// special panels, otherwise through the binding. The m_Filling test matters here because
// fillBinding sets panel colours with the ordinary setter.
void TfrmChartEditor::PaintBoxSeriesLinePenColorClick(QObject* Sender) {
    auto* panel = qobject_cast<TColorPickPanel*>(Sender);
    if (m_Filling || !TmpChart || !panel)
        return;
    const QString name = Sender->objectName();
    const auto found = m_BindingOf.constFind(Sender);
    const TBinding* binding = found == m_BindingOf.cend() ? nullptr : &m_Bindings[size_t(*found)];
    if (name == u"ColorPickPanelBackColor") {
        // Without an own back colour the pick stays on the panel only; ticking "chkUseBackColor"
        // later stores it.
        if (TmpChart->BackColor() != clDefault)
            TmpChart->SetBackColor(panel->ForeColor());
    } else if (name == u"ColorPickPanelTitelMusterfarbe") {
        if (TmpChart->Title()->BrushColor() != clDefault)
            TmpChart->Title()->SetBrushColor(panel->ForeColor());
    } else if (binding && binding->Scope == TScope::Series) {
        // A picked colour means that the pointer no longer uses the default one, so the box is
        // cleared. The silent setter keeps this from calling EditUeberschriftChange.
        if (name == u"ColorPickPanelSeriesPointerBrushColor")
            SetControlCheckedSilent(ControlNamed(QStringLiteral("chkSeriesPointerDefaultColor")), false);
        // The same colour goes to each selected series, as with the other series controls.
        for (TTmpSerie* serie : selectedSeries())
            storeBinding(*binding, serie);
    } else if (binding) {
        storeBinding(*binding, nullptr);
    }
    ChangeTmpChart();
}

// Handles the picture buttons first and then the font buttons. For a font it copies the stored one
// into a TFont, lets the user change it in the dialog and copies it back only when the dialog is
// confirmed.
void TfrmChartEditor::btnTitelFontClick(QObject* Sender) {
    if (!TmpChart || !Sender || ReadOnly)
        return;
    const QString name = Sender->objectName();
    if (name == u"btnChartLoadBackImage" || name == u"btnChartBackImageClear") {
        if (name == u"btnChartBackImageClear") {
            // An empty file name means that there is no back picture; CheckEnableControls then
            // disables the picture mode.
            TmpChart->SetBackImageFileName(QString());
        } else if (const QString file = ChoosePicture ? ChoosePicture(this) : QString(); !file.isEmpty()) {
            // Reached only with a chosen file. An empty result from ChoosePicture, or no such
            // function, keeps the present picture.
            TmpChart->SetBackImageFileName(file);
        }
        CheckEnableControls();
        ChangeTmpChart();
        return;
    }
    const bool seriesFont = name == u"btnSeriesMarksFont" || name == u"btnSeriesShapeFont";
    // The two series buttons differ only in which font of a series they mean: that of its marks or
    // that of its shape text.
    const auto fontOfSerie = [&](TTmpSerie* Serie) {
        return name == u"btnSeriesMarksFont" ? Serie->Marks()->Font() : Serie->ShapeFont();
    };
    graphics::TLitleFont* stored = nullptr;
    if (seriesFont) {
        // The dialog starts with the font of the focused series, so without a focused one there is
        // nothing to show. The confirmed font then goes to all selected series, whatever fonts
        // they had before.
        TTmpSerie* focused = FocusedSerie();
        if (!focused)
            return;
        stored = fontOfSerie(focused);
    } else if (name == u"btnTitelFont") {
        stored = TmpChart->Title()->LitleFont();
    } else if (name == u"btnLegendFont") {
        stored = TmpChart->Legend()->Font();
    } else if (name == u"btnAxisLabelsFont") {
        stored = ActiveAchse()->LabelsFont();
    }
    // Stays null for a button name without a branch above, and no dialog opens then.
    if (stored) {
        TFont font;
        stored->CopySelfToFont(&font);
        if (ChooseTvFont(font)) {
            if (seriesFont)
                for (TTmpSerie* serie : selectedSeries())
                    fontOfSerie(serie)->CopyFontToSelf(&font);
            else
                stored->CopyFontToSelf(&font);
        }
        // The memo shows the title in its stored font, so it needs the new one.
        if (name == u"btnTitelFont")
            AssingTitelMemo();
    }
    ChangeTmpChart();
}

// The axis title's font, for the axis chosen at this moment. A cancelled dialog leaves the
// definition unchanged and raises no event.
void TfrmChartEditor::actFontAchsenExecute() {
    graphics::TChartAchse* axis = ActiveAchse();
    if (!axis || ReadOnly)
        return;
    TFont font;
    axis->Titel()->LitleFont()->CopySelfToFont(&font);
    if (ChooseTvFont(font)) {
        axis->Titel()->LitleFont()->CopyFontToSelf(&font);
        ChangeTmpChart();
    }
}

// Acts on the first series of the chart control, whichever series is focused or selected in the
// editor. Without a chart, or with a chart that has no series, the press has no effect.
void TfrmChartEditor::TabSheetSeriesBalkenFormatMouseDown() {
    // The chart control itself, not the definition: the next refill from the definition undoes it.
    if (Chart && Chart->SeriesCount() > 0)
        Chart->Series(0)->SetColorEachPoint(true);
}

} // namespace korvanta::userforms
