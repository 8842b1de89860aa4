/*
 * Builds a set of small sample windows, each filled with fixed values so that it looks the same on
 * every run, and lists their builders by name in ControlsGalleryEntries. A builder makes a form,
 * places controls on it through the controlsGallery helpers or the Dyn functions, and returns the
 * form as a plain widget for the caller to own. The controls are raw pointers created on that form
 * or on an object belonging to it, and nothing here deletes them. Grid scenes fill their cells
 * through handlers that capture their data by value, because the handlers outlive the builder.
 * Scenes with an open popup keep one order: data and handlers first, then the focused cell or
 * value, then GalleryShowActive, and the drop-down last.
 */
#include "Gallery.h"

#include "CheckBoxEx.h"
#include "ColorPickPanel.h"
#include "ComboMonthCalender.h"
#include "Currency.h"
#include "DateTimeEdit.h"
#include "DropDownEdit.h"
#include "DynControlsUtils.h"
#include "MySpinEdit.h"
#include "PaintBoxItems.h"
#include "PickChart.h"
#include "PickChartEdit.h"
#include "PickCheckTv.h"
#include "PickDP.h"
#include "PickRTF.h"
#include "PickTV.h"
#include "TvComboEdit.h"
#include "TvSpeedButton.h"
#include "XEEdit.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>

#include <initializer_list>
#include <utility>

namespace korvanta::gallery {

namespace {

// The control gets the form both as constructor argument and as parent, so callers keep the
// returned pointer only to set properties. Bounds is handed on as left, top, width and height: a
// call with {110, 12, 120, 21} gives a control 120 wide and 21 high, not one that ends at x = 120.
template <class T> T* controlsGalleryPut(TCustomForm& Form, QRect Bounds) {
    auto* control = new T(&Form);
    control->SetParent(&Form);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    return control;
}

// The sizes are client sizes, so control coordinates can be worked out against them without
// allowing for the window frame. The form is not shown here; each scene decides when that happens,
// since popups depend on it.
std::unique_ptr<TForm> controlsGalleryForm(const QString& Name, int ClientWidth, int ClientHeight) {
    auto form = std::make_unique<TForm>();
    form->SetText(Name);
    form->SetClientWidth(ClientWidth);
    form->SetClientHeight(ClientHeight);
    return form;
}

// The label has a fixed box of 100 by 15 pixels, whatever the caption's length. The pointer is
// returned for edits that keep a link to their caption through OwnLabel; other callers drop it.
TLabel* controlsGalleryCaption(TCustomForm& Form, QPoint At, const QString& Caption) {
    auto* label = controlsGalleryPut<TLabel>(Form, QRect(At, QSize(100, 15)));
    label->SetText(Caption);
    return label;
}

// A tree with a visible header of the given captions and widths.
TVirtualStringTree* controlsGalleryTree(TCustomForm& Form, QRect Geometry,
                                        std::initializer_list<std::pair<QString, int>> Columns) {
    // Unlike the controls from controlsGalleryPut, the tree is built directly on the form's client
    // widget and placed with Qt's setGeometry. Columns are numbered in the order they are added,
    // so the first pair becomes column 0; the OnGetText and OnCanVisible handlers test for these
    // numbers and must change if the order does.
    auto* tree = new TVirtualStringTree(&Form.ClientWidget());
    tree->setGeometry(Geometry);
    for (const auto& [caption, width] : Columns) {
        TVirtualTreeColumn* column = tree->Header()->Columns()->Add();
        column->SetText(caption);
        column->SetWidth(width);
    }
    // The flag is added to the options already set, so the header's other defaults stay as they
    // are.
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    return tree;
}

// Money and spin edits, framed edits with their labels and rounded frames, colour panels and the
// check box, as an option dialog shows them.
std::unique_ptr<QWidget> GalleryNumberEdits() {
    auto form = controlsGalleryForm(QStringLiteral("numberedits"), 420, 250);

    controlsGalleryCaption(*form, {12, 16}, QStringLiteral("Betrag"));
    controlsGalleryPut<TCurrency>(*form, {110, 12, 120, 21})->SetValue(1234.5);
    controlsGalleryCaption(*form, {12, 46}, QStringLiteral("Rabatt"));
    auto* negative = controlsGalleryPut<TCurrency>(*form, {110, 42, 120, 21});
    negative->SetValue(-17.3);
    negative->SetBorderStyle(vcl::TBorderStyle::bsNone);
    negative->SetRoundedRect(true);

    controlsGalleryCaption(*form, {12, 76}, QStringLiteral("Anzahl"));
    auto* spin = controlsGalleryPut<TMySpinEdit>(*form, {110, 72, 80, 21});
    // The limits go in before the value, so 12 is set when the range 1 to 99 already holds.
    spin->SetMinValue(1);
    spin->SetMaxValue(99);
    spin->SetValue(12);

    auto* framed = controlsGalleryPut<TXEEdit>(*form, {110, 102, 160, 22});
    // The caption is created inside the assignment and stored in OwnLabel, which ties this label
    // to its edit; the plain edits above only have a label standing beside them. The label sits 4
    // pixels lower than the edit (106 against 102) to line up with its text.
    framed->OwnLabel = controlsGalleryCaption(*form, {12, 106}, QStringLiteral("Praxis"));
    framed->SetBorderStyle(vcl::TBorderStyle::bsNone);
    framed->SetFrameColor(0x00A06000);
    framed->SetRoundedRect(true);
    framed->SetText(QStringLiteral("Gemeinschaftspraxis Nord"));

    auto* framedSpin = controlsGalleryPut<TXESpinEdit>(*form, {110, 134, 80, 22});
    framedSpin->OwnLabel = controlsGalleryCaption(*form, {12, 138}, QStringLiteral("Tage"));
    framedSpin->SetBorderStyle(vcl::TBorderStyle::bsNone);
    framedSpin->SetRoundedRect(true);
    framedSpin->SetValue(14);

    controlsGalleryCaption(*form, {12, 170}, QStringLiteral("Farbe"));
    controlsGalleryPut<TColorPickPanel>(*form, {110, 166, 115, 22})->SetForeColor(0x003080E0);
    auto* text = controlsGalleryPut<TColorPickPanel>(*form, {240, 166, 115, 22});
    text->SetProperties(0, 0x00008000, true);

    auto* check = controlsGalleryPut<TCheckBoxEx>(*form, {110, 200, 200, 19});
    check->SetText(QStringLiteral("Feld anzeigen"));
    check->SetChecked(true);
    return form;
}

// A date edit with its calendar dropped down, beside a file and a folder edit.
std::unique_ptr<QWidget> GalleryCalendar() {
    auto form = controlsGalleryForm(QStringLiteral("calendar"), 420, 300);
    controlsGalleryCaption(*form, {12, 16}, QStringLiteral("Datei"));
    controlsGalleryPut<TFileEdit>(*form, {110, 12, 200, 21})
        ->SetText(QStringLiteral("/home/praxis/Brief.png"));
    controlsGalleryCaption(*form, {12, 46}, QStringLiteral("Ordner"));
    controlsGalleryPut<TFolderEdit>(*form, {110, 42, 200, 21})->SetText(QStringLiteral("/home/praxis"));
    controlsGalleryCaption(*form, {12, 76}, QStringLiteral("Datum"));
    auto* date = controlsGalleryPut<TDateTimeEdit>(*form, {110, 72, 100, 21});
    date->SetText(QStringLiteral("05.03.2024"));
    // The date is entered and the form shown before DropDown. The calendar is a popup of the edit,
    // so it needs both the edit's value and its place on the screen.
    GalleryShowActive(*form);
    date->DropDown();
    return form;
}

// A grid whose date column has the picker dropped down over its focused cell. The picker is a
// window of its own that reaches past the grid's right edge: the scene leaves it the room.
std::unique_ptr<QWidget> GalleryCellDatePicker() {
    // The grid ends at x = 412 (8 + 404), which leaves 108 of the 520 client pixels free on the
    // right for the picker.
    auto form = controlsGalleryForm(QStringLiteral("celldatepicker"), 520, 320);
    auto* tree = controlsGalleryTree(*form, {8, 8, 404, 304},
                                     {{QStringLiteral("Befund"), 140}, {QStringLiteral("Datum"), 110}});
    const QStringList rows{QStringLiteral("Labor"), QStringLiteral("Röntgen"), QStringLiteral("EKG")};
    // Runs parallel to rows: entry i belongs to row i. The last entry is empty on purpose, so the
    // grid also shows a date cell without a value.
    const QStringList dates{QStringLiteral("05.03.2024"), QStringLiteral("11.03.2024"), QString()};
    QHash<PVirtualNode, int> index;
    PVirtualNode focused = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        PVirtualNode node = tree->AddChild(nullptr);
        index.insert(node, i);
        if (i == 0)
            focused = node;
    }
    // The lists and the hash are captured by copy, because the tree calls this long after the
    // builder has returned. The second node, for instance, maps to 1, so column 1 yields
    // "11.03.2024". A node missing from the hash would give 0 and so show the first row's text,
    // which is why each added node is entered above.
    tree->OnGetText = [index, rows, dates](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                           vt::TVSTTextType, QString& Text) {
        Text = Column == 0 ? rows.value(index.value(Node)) : dates.value(index.value(Node));
    };
    auto* picker = new TfrmPickDP(form.get());
    picker->Initialisize(form.get(), tree);
    // The picker works on the focused cell, so node and column are both set before DropDown: the
    // first row, and column 1 with the dates.
    tree->SetFocusedNode(focused);
    tree->SetFocusedColumn(1);
    GalleryShowActive(*form);
    picker->DropDown();
    return form;
}

// A grid of monthly values with a bar chart in every value cell; with Open the focused cell's
// chart window is dropped down below it.
std::unique_ptr<QWidget> galleryQuickCharts(const QString& Name, bool Open) {
    // The grid ends at y = 140 (10 + 130). With 150 pixels only a margin remains below it; with
    // 360 there are 220 pixels, enough for the chart window, which is later set to a height of
    // 190.
    auto form = controlsGalleryForm(Name, 480, Open ? 360 : 150);
    form->SetName(QStringLiteral("frmGalleryCharts"));
    auto* tree = controlsGalleryTree(*form, {10, 10, 460, 130},
                                     {{QStringLiteral("Wert"), 140}, {QStringLiteral("Verlauf"), 300}});
    // Set before the nodes are added, so they start out with rows tall enough for a small chart.
    tree->SetDefaultNodeHeight(36);
    const QStringList rows{QStringLiteral("Blutdruck systolisch"), QStringLiteral("Puls"),
                           QStringLiteral("Gewicht")};
    // One series for each entry of rows, in the same order. A series may not be longer than
    // months, because the handler below reads months[i] for every value without a bounds check.
    const QList<QList<double>> values{
        {128, 135, 142, 131, 124, 138}, {72, 80, 68, 75, 90, 77}, {82, 81, 80, 79, 80, 78}};
    const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"),
                             QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun")};
    QHash<PVirtualNode, int> index;
    PVirtualNode focused = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        PVirtualNode node = tree->AddChild(nullptr);
        index.insert(node, i);
        if (i == 0)
            focused = node;
    }
    tree->OnGetText = [index, rows](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                    vt::TVSTTextType, QString& Text) {
        // Column 1 gets no text, since the chart is drawn in that cell.
        Text = Column == 0 ? rows.value(index.value(Node)) : QString();
    };
    auto* picker = new TfrmPickChart(form.get());
    // Supplies a cell's chart on request: the node gives the row, the row its series, and each
    // value is paired with its month, so the second row yields 72 for Jan, 80 for Feb and so on.
    // The values are appended for column 0 too, where CanVisible is false and no chart is wanted.
    picker->OnCanVisible = [index, values, months](TfrmPickChart*, TVirtualStringTree*, PVirtualNode Node,
                                                   TColumnIndex Column, TPickChartCanVisibleAnswer& Answer) {
        Answer.CanVisible = Column == 1;
        const QList<double> series = values.value(index.value(Node));
        for (int i = 0; i < series.size(); ++i)
            Answer.Values.append({series[i], 0, months[i]});
        // One upper limit for all three rows, above the highest value of 142, so that bars in
        // different rows can be compared.
        Answer.MaxValue = 160;
    };
    // Only the caption and the title are filled in; the unnamed bool keeps the value it came with.
    // The title is fixed and names the first row, which is the focused one, so focusing another
    // row would need another title.
    picker->OnCanDropped = [](TfrmPickChart*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool&,
                              QString& aCaption, QString& aTitel) {
        aCaption = QStringLiteral("Quick-Diagramm");
        aTitel = QStringLiteral("Blutdruck systolisch 2024");
    };
    picker->Initialisize(form.get(), tree);
    tree->SetFocusedNode(focused);
    tree->SetFocusedColumn(1);
    GalleryShowActive(*form);
    if (Open) {
        // The chart window opens below its cell on the screen: after the window manager placed
        // the form.
        GalleryAwaitFrame(*form);
        // Alt+Down asks the host for the caption and the title, as a user would open it.
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        // sendEvent delivers the key before it returns, so the event can live on the stack and the
        // chart window has been asked for by the next line. The key goes to the form, not to the
        // tree.
        QCoreApplication::sendEvent(form.get(), &altDown);
        GalleryAwaitFrame(*picker);
        // The automatic minimum is switched off before the fixed one is set. The focused row's
        // lowest value is 124, so an axis starting at 100 keeps every bar visible while making the
        // differences between them larger.
        picker->SetMinAxisAutomatic(false);
        picker->SetMinAxisValue(100);
        // Left and top are read back, so the window stays where it opened under its cell and only
        // its size changes. RefreshCharts follows last, to redraw with the new axis and the new
        // size.
        picker->SetBounds(picker->Left(), picker->Top(), 300, 190);
        picker->RefreshCharts();
    }
    return form;
}

// Wraps the shared builder so that it can stand in the entry list, whose builders take no
// arguments. With false, the builder stops after showing the grid and no chart window opens.
std::unique_ptr<QWidget> GalleryCellCharts() {
    return galleryQuickCharts(QStringLiteral("cellcharts"), false);
}

// The same grid on a taller form, with the first row's chart window opened and adjusted before the
// form is returned.
std::unique_ptr<QWidget> GalleryChartWindow() {
    return galleryQuickCharts(QStringLiteral("chartwindow"), true);
}

// The quick chart's edit dialog over its host form: an automatic minimum, a fixed maximum of 160.
std::unique_ptr<QWidget> GalleryChartEditDialog() {
    GalleryLoadLibraryWords();
    auto host = std::make_unique<TForm>();
    host->SetName(QStringLiteral("frmGalleryCharts"));
    host->SetText(QStringLiteral("charteditdialog"));
    // The picker hangs on the host and the dialog on the picker, so returning the host is enough
    // to hand over all three. The axis settings are made before the dialog is created from the
    // picker.
    auto* picker = new TfrmPickChart(host.get());
    picker->SetMaxAxisAutomatic(false);
    picker->SetMaxAxisValue(160);
    auto* dialog = new TfrmPickChartEdit(picker);
    host->Show();
    dialog->Show();
    // The dialog takes its last size (the running font's scale, its bottom bar) in the events
    // after it showed: the host follows that size, not the first one.
    GallerySettle();
    // The dialog is a window of its own, so the host is laid exactly beneath it, with the same
    // position and size.
    host->SetBounds(dialog->Left(), dialog->Top(), dialog->Width(), dialog->Height());
    return host;
}

// A painted button bar: buttons with captions, a divider, a checked, a disabled and a hovered
// button (its hover picture shown), and one with its caption over the picture.
std::unique_ptr<QWidget> GalleryButtonBar() {
    auto form = controlsGalleryForm(QStringLiteral("buttonbar"), 620, 70);
    auto* panel = controlsGalleryPut<TPanel>(*form, {0, 0, 620, 56});
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    auto* images = new TPngImageList(form.get());
    images->SetSize(32, 32);
    for (const QColor& colour : {QColor(40, 110, 200), QColor(30, 150, 80), QColor(220, 120, 30)}) {
        QImage picture(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it has to be cleared before drawing, or the area
        // outside the rounded square would show garbage.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(colour.darker(140));
        // The square runs from 2.5 to 29.5, which leaves an equal margin on all sides of the
        // 32-pixel picture. The half-pixel offset puts the one-pixel outline onto whole pixels, so
        // it stays sharp despite antialiasing.
        painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
        images->AddImage(picture);
    }
    auto* bar = new TPaintBoxItems(form.get());
    bar->SetPanel(panel);
    bar->SetButtonDividerColor(0x808080);
    // An empty handler shared by all the real buttons; the pictures need no action behind them.
    const TNotifyEvent click = [](QObject*) {};
    bar->AddItem(images, 0, QStringLiteral("Neu"), true, nullptr, 0, click, 0);
    bar->AddItem(images, 1, QStringLiteral("Speichern"), true, nullptr, 0, click, 0);
    // The divider is an item without image list, picture index, caption or click handler.
    bar->AddItem(nullptr, -1, {}, true, nullptr, 0, nullptr, 0);
    bar->AddItem(images, 0, QStringLiteral("Aktiv"), true, nullptr, 0, click, 0)
        ->PaintBoxImage()
        ->SetChecked(true);
    bar->AddItem(images, 1, QStringLiteral("Gesperrt"), true, nullptr, 0, click, 0)
        ->PaintBoxImage()
        ->SetEnabled(false);
    TPaintBoxImage* hovered =
        bar->AddItem(images, 0, QStringLiteral("Zeiger"), true, nullptr, 0, click, 0)->PaintBoxImage();
    // Picture 2 replaces picture 0 while the pointer is over the button, so the hover state is
    // visible as orange instead of blue.
    hovered->SetImageIndexMouseOver(2);
    TPaintBoxItem* over = bar->AddItem(images, 1, QStringLiteral("Text"), true, nullptr, 0, click, 0);
    over->TextOverImage = true;
    bar->FontColor = 0xFFFFFF;
    form->Show();
    // No real mouse is involved: the enter event is made up and sent straight to the one button,
    // after the form is shown. The three equal points are the local, window and global position.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(hovered, &enter);
    return form;
}

// An options page built as the dialogs build theirs: a rounded panel holding one control of each
// kind, each under its caption, placed one after the other, the tree combo edits last.
std::unique_ptr<QWidget> GalleryDynOptions() {
    auto form = controlsGalleryForm(QStringLiteral("dynoptions"), 560, 600);
    TForm* f = form.get();
    auto* page = new TDynRoundPanel(f, 8, 8, -8, -8, true, true, DynOutColor, DynInColor, DynCornerSize,
                                    DynBorderSize, {}, nullptr, f);
    // The two columns start at these x positions, and rows are placed at 16 plus a multiple of
    // DynRowHeight, so a change of that constant moves the whole page. Taller controls add their
    // own offset, such as the 30 pixels before the text box and the list, which both begin at the
    // sixth row.
    const int left = 24;
    const int right = 290;
    AddDynEdit(f, left, 16, 240, false, QStringLiteral("Praxisname"),
               QStringLiteral("Gemeinschaftspraxis Nord"), nullptr, {}, page, nullptr, 60,
               vcl::TAlignment::taLeftJustify);
    AddDynIntEdit(f, right, 16, 100, false, QStringLiteral("Wartezeit"), 15, nullptr, {}, page, nullptr, 4,
                  false);
    AddDynDateEdit(f, left, 16 + DynRowHeight, QStringLiteral("Gültig ab"), 45356, nullptr, {}, page, nullptr,
                   110);
    AddDynSpinEdit(f, right, 16 + DynRowHeight, 80, QStringLiteral("Abstand"), 1, 60, 10, nullptr, {}, page,
                   nullptr, "Minuten");
    AddDynIndexComboBox(f, left, 16 + 2 * DynRowHeight, 240, false, QStringLiteral("Modus"),
                        QStringLiteral("Aus;Ein;Automatisch"), QStringLiteral("Ein"), nullptr, {}, page,
                        nullptr);
    AddDynDateTimePicker(f, right, 16 + 2 * DynRowHeight, 110, QStringLiteral("Uhrzeit"), 0, 2958465, 0.375,
                         nullptr, {}, page, nullptr, vcl::TDateTimeKind::dtkTime);
    AddDynColorPickPanel(f, left, 16 + 3 * DynRowHeight, 120, QStringLiteral("Farbe"), 0x003080E0, nullptr,
                         {}, page, nullptr);
    AddDynFolderEdit(f, right, 16 + 3 * DynRowHeight, 230, false, QStringLiteral("Ordner"),
                     QStringLiteral("/home/praxis"), nullptr, {}, page, nullptr);
    new TDynCheckBox(f, left, 16 + 4 * DynRowHeight + 8, 240, QStringLiteral("Beim Start verbinden"), true,
                     nullptr, {}, page, nullptr, {});
    new TDynRadioGroup(f, right, 16 + 4 * DynRowHeight, 230, 70, false, false, QStringLiteral(" Ansicht "),
                       QStringLiteral("Liste;Karten"), 0, nullptr, {}, page, nullptr);
    AddDynRichEdit(f, left, 16 + 5 * DynRowHeight + 30, 240, 80, {}, true, QStringLiteral("Hinweis"),
                   QStringLiteral("Zeile eins\nZeile zwei"), nullptr, {}, page, nullptr, 0);
    AddDynVirtualStringTree(f, right, 16 + 5 * DynRowHeight + 30, 230, 80, false, false,
                            QStringLiteral("Liste"), page);
    // The group is created with height 0, and its button is placed relative to the group, not to
    // the page. Only when the button is inside are the height and position worked out again, so
    // further buttons belong before SetHeight.
    auto* group = new TDynGroupBox(f, left, 16 + 7 * DynRowHeight + 40, -24, 0, true, false,
                                   QStringLiteral(" Schaltflächen "), nullptr, page);
    new TDynButton(f, 12, 20, 120, 30, QStringLiteral("Prüfen"), QStringLiteral("check"), group, nullptr);
    group->SetHeight(0);
    group->CheckPosition();
    // DynNextY is state shared by the Dyn helpers and not a constant of this page. It is read
    // after CheckPosition, so that the combo row starts 4 pixels below the settled group; anything
    // placed in between could change it.
    const int comboRow = DynNextY + 4;
    // Entries are separated by semicolons and their fields by bars. The selection refers to the
    // second field: "1;3" stands for Montag and Mittwoch, and in the next edit "s2" stands for
    // Praxis Süd.
    AddDynTvComboEdit(f, left, comboRow, 240, false, QStringLiteral("Sprechtage"),
                      QStringLiteral("Montag|1|0;Dienstag|2|0;Mittwoch|3|0"), QStringLiteral("1;3"), nullptr,
                      nullptr, {}, page, nullptr, cepCheckMode);
    AddDynTvIDComboEdit(f, right, comboRow, 230, false, QStringLiteral("Praxis"),
                        QStringLiteral("Praxis Nord|n1|0;Praxis Süd|s2|0"), QStringLiteral("s2"), nullptr,
                        nullptr, {}, page, nullptr, 18);
    AddDynFontNamesEdit(f, left, comboRow + DynRowHeight, 240, QStringLiteral("Schrift"),
                        QStringLiteral("Verdana"), nullptr, {}, page, nullptr);
    return form;
}

// Four 16-pixel pictures: coloured discs with a white letter, for the item lists.
TImageList* controlsGalleryPictures(ComponentCore* Owner) {
    auto* images = new TImageList(Owner);
    const QColor colours[] = {QColor(0, 140, 60), QColor(30, 90, 200), QColor(200, 120, 0),
                              QColor(190, 30, 40)};
    // Letter i belongs to colour i, and the loop's limit of 4 has to match both arrays. The string
    // also holds a closing zero, which the limit keeps from being drawn.
    const char letters[] = "ABCD";
    for (int i = 0; i < 4; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colours[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 14, 14);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // The size is given in pixels, not points, so the letter fits the 14-pixel disc whatever
        // the screen's resolution.
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(letters[i])));
        // Painting is ended before the image is handed on, so the list receives a finished picture
        // that no painter still holds.
        painter.end();
        images->AddImage(image);
    }
    return images;
}

// Lets a list that unrolls on a timer reach its full height.

// Combo edits: one with its item's picture, a quarter list, and a check-mode list with an extra
// column dropped down with two items checked.
std::unique_ptr<QWidget> GalleryComboEdit() {
    auto form = controlsGalleryForm(QStringLiteral("comboedit"), 420, 260);
    TImageList* images = controlsGalleryPictures(form.get());

    controlsGalleryCaption(*form, {12, 16}, QStringLiteral("Arzt"));
    auto* doctor = controlsGalleryPut<TTvComboEdit>(*form, {110, 12, 180, 21});
    doctor->SetImageList(images);
    doctor->SetIsIDMode(true);
    doctor->AddItem(QStringLiteral("Dr. Meier"), QStringLiteral("4711"), QString(), 0, nullptr, true,
                    QString());
    doctor->AddItem(QStringLiteral("Dr. Huber"), QStringLiteral("4712"), QString(), 1, nullptr, true,
                    QString());
    // Selects by the second argument of AddItem, so the items have to be there first: "4712" is
    // Dr. Huber, whose picture index 1 is the blue disc with the B.
    doctor->SetID(QStringLiteral("4712"));

    controlsGalleryCaption(*form, {12, 46}, QStringLiteral("Quartal"));
    auto* quarter = controlsGalleryPut<TTvComboEdit>(*form, {110, 42, 180, 21});
    quarter->FillQuartale(45000, 45290, 45200);

    controlsGalleryCaption(*form, {12, 76}, QStringLiteral("Leistungen"));
    auto* services = controlsGalleryPut<TTvComboEdit>(*form, {110, 72, 180, 21});
    services->SetImageList(images);
    services->SetComboEditPickMode(TComboEditPickMode::cepCheckMode);
    services->SetAutoWidth(true);
    // The third argument carries the check state: "1" for Beratung and Impfung gives the two
    // checked items, while Untersuchung has "0" and Hausbesuch none. The last argument fills the
    // extra column; the first item puts "Dauer~" before its value, the others give the value
    // alone.
    services->AddItem(QStringLiteral("Beratung"), QStringLiteral("B"), QStringLiteral("1"), 0, nullptr, true,
                      QStringLiteral("Dauer~60"));
    services->AddItem(QStringLiteral("Untersuchung"), QStringLiteral("U"), QStringLiteral("0"), 1, nullptr,
                      true, QStringLiteral("20"));
    services->AddItem(QStringLiteral("Impfung"), QStringLiteral("I"), QStringLiteral("1"), 2, nullptr, true,
                      QStringLiteral("5"));
    services->AddItem(QStringLiteral("Hausbesuch"), QStringLiteral("H"), QString(), 3, nullptr, false,
                      QStringLiteral("45"));
    GalleryShowActive(*form);
    services->CreatePopupForm();
    services->DropDown();
    // The list unrolls over time after DropDown, so the scene waits here; returned earlier, it
    // could show the list at part of its height.
    GallerySettle();
    return form;
}

// The protocol filter: a speed button on a panel with its check-mode list dropped down.
std::unique_ptr<QWidget> GallerySpeedButton() {
    auto form = controlsGalleryForm(QStringLiteral("speedbutton"), 320, 240);
    TImageList* images = controlsGalleryPictures(form.get());
    auto* panel = controlsGalleryPut<TPanel>(*form, {0, 0, 320, 24});
    panel->SetText(QStringLiteral("Protokoll"));
    auto* button = new TTvSpeedButton(form.get());
    button->SetImageList(images);
    // The button is set into the panel at x = 296, which leaves 24 of the panel's 320 pixels, as
    // much as the panel is high.
    button->Initialisize(panel, 296, SpeedButtonPickModeCheckMode, 1, QString());
    const QStringList kinds{QStringLiteral("Fehler"), QStringLiteral("Warnungen"),
                            QStringLiteral("Meldungen"), QStringLiteral("Ablauf")};
    // The loop index also serves as picture index, so there may be no more kinds than the four
    // pictures made above.
    for (int i = 0; i < kinds.size(); ++i)
        button->AddItem(kinds[i], QString(), QStringLiteral("Einträge: ") + kinds[i], i, nullptr, true);
    // Names the first and the third item by their captions, joined with a comma, and so has to
    // follow the loop that adds them.
    button->SetClickText(QStringLiteral("Fehler,Meldungen"));
    GalleryShowActive(*form);
    button->Click();
    GallerySettle();
    return form;
}

// A list of findings: check cells in column 2 (checked, unchecked, disabled, none) and the pick
// list of column 1 open under the focused cell, whose button shows.
std::unique_ptr<QWidget> GalleryCellPickers() {
    auto form = controlsGalleryForm(QStringLiteral("cellpickers"), 440, 260);
    auto* tree = controlsGalleryTree(*form, {8, 8, 424, 244},
                                     {{QStringLiteral("Befund"), 140},
                                      {QStringLiteral("Ergebnis"), 130},
                                      {QStringLiteral("Erledigt"), 130}});
    const QStringList rows{QStringLiteral("Labor"), QStringLiteral("Röntgen"), QStringLiteral("EKG"),
                           QStringLiteral("Sonografie")};
    const QStringList results{QStringLiteral("unauffällig"), QStringLiteral("Kontrolle"), QString(),
                              QString()};
    QHash<PVirtualNode, int> index;
    for (int i = 0; i < rows.size(); ++i)
        index.insert(tree->AddChild(nullptr), i);
    tree->OnGetText = [index, rows, results](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                             vt::TVSTTextType, QString& Text) {
        // Column 2 has no text, because the check box is drawn there.
        Text = Column == 0   ? rows.value(index.value(Node))
               : Column == 1 ? results.value(index.value(Node))
                             : QString();
    };
    auto* check = new TPickCheckTv(form.get());
    check->OnCanVisible = [index](TPickCheckTv*, TVirtualStringTree*, PVirtualNode Node, TColumnIndex Column,
                                  TPickCheckCanVisibleAnswer& Answer) {
        const int row = index.value(Node);
        // Gives each row one state in column 2: row 0 is checked and enabled, row 1 unchecked, row
        // 2 checked but disabled, and row 3 has no box at all. IsChecked and CanEnabled are also
        // filled in for cells where CanVisible is false and they do not matter.
        Answer.CanVisible = Column == 2 && row < 3;
        Answer.IsChecked = row != 1;
        Answer.CanEnabled = row != 2;
    };
    check->Initialisize(tree);
    auto* list = new TfrmPickTV(form.get());
    list->OnCanVisible = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                            TPickTVCanVisibleAnswer& Answer) {
        Answer = {Column == 1, Column == 1};
    };
    list->Initialisize(form.get(), tree, nullptr, false, tpmNormal, 0, false, 1);
    // The items are plain UTF-8 strings, so they need fromUtf8 to keep their umlauts.
    for (const char* item : {"unauffällig", "Kontrolle", "auffällig", "nicht beurteilbar"})
        list->AddNode(QString::fromUtf8(item), QString());
    // Looks the hash up backwards, from row number to node, which spares a separate pointer to the
    // first node. This searches the whole hash, which is fine for four rows.
    tree->SetFocusedNode(index.key(0));
    tree->SetFocusedColumn(1);
    GalleryShowActive(*form);
    list->DropDown();
    GallerySettle();
    return form;
}

// The multi-line text editor open under the focused note cell, holding two lines.
std::unique_ptr<QWidget> GalleryCellTextEditor() {
    auto form = controlsGalleryForm(QStringLiteral("celltexteditor"), 420, 260);
    auto* tree = controlsGalleryTree(*form, {8, 8, 404, 244},
                                     {{QStringLiteral("Datum"), 120}, {QStringLiteral("Notiz"), 220}});
    PVirtualNode first = tree->AddChild(nullptr);
    tree->AddChild(nullptr);
    tree->OnGetText = [first](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                              QString& Text) {
        // With only two rows, comparing against the first node is enough and no hash is needed;
        // any other node gets the second row's text. The line break in the first note is what
        // gives the editor its two lines.
        if (Node == first)
            Text = Column == 0 ? QStringLiteral("05.03.2024")
                               : QStringLiteral("Rückruf vereinbart\r\nBefund folgt");
        else
            Text = Column == 0 ? QStringLiteral("11.03.2024") : QStringLiteral("Termin verschoben");
    };
    auto* editor = new TfrmPickRTF(form.get());
    editor->Initialisize(form.get(), tree, 0);
    tree->SetFocusedNode(first);
    tree->SetFocusedColumn(1);
    GalleryShowActive(*form);
    editor->DropDown();
    GallerySettle();
    return form;
}

} // namespace

// The builders are listed, not called, so no window exists until the caller runs an entry. Each
// name repeats the text its builder gives the form, so a renamed scene has to be changed in both
// places.
std::vector<TGalleryEntry> ControlsGalleryEntries() {
    return {{QStringLiteral("numberedits"), GalleryNumberEdits},
            {QStringLiteral("calendar"), GalleryCalendar},
            {QStringLiteral("celldatepicker"), GalleryCellDatePicker},
            {QStringLiteral("cellcharts"), GalleryCellCharts},
            {QStringLiteral("chartwindow"), GalleryChartWindow},
            {QStringLiteral("charteditdialog"), GalleryChartEditDialog},
            {QStringLiteral("buttonbar"), GalleryButtonBar},
            {QStringLiteral("dynoptions"), GalleryDynOptions},
            {QStringLiteral("comboedit"), GalleryComboEdit},
            {QStringLiteral("speedbutton"), GallerySpeedButton},
            {QStringLiteral("cellpickers"), GalleryCellPickers},
            {QStringLiteral("celltexteditor"), GalleryCellTextEditor}};
}

} // namespace korvanta::gallery
