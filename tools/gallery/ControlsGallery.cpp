#include "Gallery.h"

#include "CheckBoxEx.h"
#include "ColorPickPanel.h"
#include "ComboMonthCalender.h"
#include "Currency.h"
#include "CustomForm.h"
#include "DateTimeEdit.h"
#include "DropDownEdit.h"
#include "Label.h"
#include "MySpinEdit.h"
#include "PickDP.h"
#include "VTHeader.h"
#include "VirtualStringTree.h"
#include "VirtualTreeColumns.h"
#include "XEEdit.h"

#include <QHash>

namespace korvanta::gallery {

namespace {

template <class T> T* controlsGalleryPut(TCustomForm& Form, QRect Bounds) {
    auto* control = new T(&Form);
    control->SetParent(&Form);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    return control;
}

TLabel* controlsGalleryCaption(TCustomForm& Form, QPoint At, const QString& Caption) {
    auto* label = controlsGalleryPut<TLabel>(Form, QRect(At, QSize(100, 15)));
    label->SetText(Caption);
    return label;
}

// Money and spin edits, framed edits with their labels and rounded frames, colour panels and the
// check box, as an option dialog shows them.
std::unique_ptr<QWidget> GalleryNumberEdits() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("numberedits"));
    form->SetClientWidth(420);
    form->SetClientHeight(250);

    controlsGalleryCaption(*form, {12, 16}, QStringLiteral("Betrag"));
    controlsGalleryPut<TCurrency>(*form, {110, 12, 120, 21})->SetValue(1234.5);
    controlsGalleryCaption(*form, {12, 46}, QStringLiteral("Rabatt"));
    auto* negative = controlsGalleryPut<TCurrency>(*form, {110, 42, 120, 21});
    negative->SetValue(-17.3);
    negative->SetBorderStyle(vcl::TBorderStyle::bsNone);
    negative->SetRoundedRect(true);

    controlsGalleryCaption(*form, {12, 76}, QStringLiteral("Anzahl"));
    auto* spin = controlsGalleryPut<TMySpinEdit>(*form, {110, 72, 80, 21});
    spin->SetMinValue(1);
    spin->SetMaxValue(99);
    spin->SetValue(12);

    auto* framed = controlsGalleryPut<TXEEdit>(*form, {110, 102, 160, 22});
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
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("calendar"));
    form->SetClientWidth(420);
    form->SetClientHeight(300);
    controlsGalleryCaption(*form, {12, 16}, QStringLiteral("Datei"));
    controlsGalleryPut<TFileEdit>(*form, {110, 12, 200, 21})
        ->SetText(QStringLiteral("/home/praxis/Brief.png"));
    controlsGalleryCaption(*form, {12, 46}, QStringLiteral("Ordner"));
    controlsGalleryPut<TFolderEdit>(*form, {110, 42, 200, 21})->SetText(QStringLiteral("/home/praxis"));
    controlsGalleryCaption(*form, {12, 76}, QStringLiteral("Datum"));
    auto* date = controlsGalleryPut<TDateTimeEdit>(*form, {110, 72, 100, 21});
    date->SetText(QStringLiteral("05.03.2024"));
    form->Show();
    date->DropDown();
    return form;
}

// A grid whose date column has the picker dropped down over its focused cell.
std::unique_ptr<QWidget> GalleryCellDatePicker() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("celldatepicker"));
    form->SetClientWidth(420);
    form->SetClientHeight(320);
    auto* tree = new TVirtualStringTree(form.get());
    tree->setGeometry(8, 8, 404, 304);
    const QStringList captions{QStringLiteral("Befund"), QStringLiteral("Datum")};
    for (int i = 0; i < captions.size(); ++i) {
        TVirtualTreeColumn* column = tree->Header()->Columns()->Add();
        column->SetText(captions[i]);
        column->SetWidth(i == 0 ? 140 : 110);
    }
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    const QStringList rows{QStringLiteral("Labor"), QStringLiteral("Röntgen"), QStringLiteral("EKG")};
    const QStringList dates{QStringLiteral("05.03.2024"), QStringLiteral("11.03.2024"), QString()};
    QHash<PVirtualNode, int> index;
    PVirtualNode focused = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        PVirtualNode node = tree->AddChild(nullptr);
        index.insert(node, i);
        if (i == 0)
            focused = node;
    }
    tree->OnGetText = [index, rows, dates](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                           vt::TVSTTextType, QString& Text) {
        Text = Column == 0 ? rows.value(index.value(Node)) : dates.value(index.value(Node));
    };
    auto* picker = new TfrmPickDP(form.get());
    picker->Initialisize(form.get(), tree);
    tree->SetFocusedNode(focused);
    tree->SetFocusedColumn(1);
    form->Show();
    picker->DropDown();
    return form;
}

} // namespace

std::vector<TGalleryEntry> ControlsGalleryEntries() {
    return {{QStringLiteral("numberedits"), GalleryNumberEdits},
            {QStringLiteral("calendar"), GalleryCalendar},
            {QStringLiteral("celldatepicker"), GalleryCellDatePicker}};
}

} // namespace korvanta::gallery
