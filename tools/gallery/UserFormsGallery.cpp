#include "Gallery.h"

#include "DocumentItems.h"
#include "DocumentItemsTv.h"
#include "RoundRect.h"
#include "UserControlDesign.h"
#include "VirtualStringTreeRegistry.h"
#include "core/Color.h"
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "holders/UserFieldsClasGui.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QStringList>

namespace korvanta::gallery {

namespace {

struct UserFormsGalleryRow {
    QString Name;
    QString Kind;
    QString Value;
};

// The three rounded frames of a panel, frame sizes 0, 1 and 4, each with its caption above.
void userFormsGalleryFrames(TForm& Form) {
    const int sizes[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const QRect bounds(12 + i * 172, 30, 160, 90);
        GalleryPlace<TLabel>(Form, Form, {bounds.left(), 10, 160, 16},
                             QStringLiteral("Rahmenbreite %1").arg(sizes[i]));
        auto* box = GalleryPlace<TPaintBox>(Form, Form, bounds);
        auto frame = std::make_shared<TRoundRect>();
        frame->SetDrawRoundRect(true);
        frame->SetFrameSize(sizes[i]);
        box->OnPaint = [box, frame](QObject*) {
            frame->Draw(box->Canvas(), 0, 0, box->Width(), box->Height());
            box->Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
            box->Canvas()->TextOut(16, 36, QStringLiteral("Innenfläche"));
        };
    }
}

// A grid of controls whose layout comes from a stored record: the value column moved to the front,
// the description hidden, sorted by the name descending, 22-pixel rows, a bold 24-pixel header.
void userFormsGalleryTree(TForm& Form) {
    GalleryPlace<TLabel>(Form, Form, {12, 134, 400, 16},
                         QStringLiteral("Tabelle mit gespeicherter Darstellung"));
    auto* tree = new TVirtualStringTree(&Form);
    tree->setGeometry(12, 154, 504, 150);
    tree->SetNodeDataType<UserFormsGalleryRow>();
    // A flat list: no tree lines in the name column.
    tree->SetPaintOptions(tree->PaintOptions() & ~vt::TVTPaintOptions(vt::TVTPaintOption::toShowTreeLines |
                                                                      vt::TVTPaintOption::toShowRoot));
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    for (const char* caption : {"Name", "Art", "Wert", "Beschreibung"})
        tree->Header()->Columns()->Add()->SetText(QString::fromUtf8(caption));
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const UserFormsGalleryRow* row = Sender->GetNodeData<UserFormsGalleryRow>(Node);
        CellText = Column == 0 ? row->Name : Column == 1 ? row->Kind : Column == 2 ? row->Value : QString();
    };
    const UserFormsGalleryRow rows[] = {
        {QStringLiteral("Summe"), QStringLiteral("Edit"), QStringLiteral("1.234,50")},
        {QStringLiteral("Datum1"), QStringLiteral("Datum"), QStringLiteral("17.12.2026")},
        {QStringLiteral("Befund"), QStringLiteral("Mehrzeiliger Text"), QStringLiteral("o. B.")},
        {QStringLiteral("Auswahl"), QStringLiteral("Auswahlfeld"), QStringLiteral("Kasse")},
    };
    tree->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                              int& Result) {
        const auto* tree = static_cast<TVirtualStringTree*>(Sender);
        Result = QString::compare(tree->Text(A, Column), tree->Text(B, Column), Qt::CaseInsensitive);
    };
    for (const UserFormsGalleryRow& row : rows)
        *tree->GetNodeData<UserFormsGalleryRow>(tree->AddChild(nullptr)) = row;

    TVirtualStringTreeRegistry layout;
    layout.SetFontName("Tahoma");
    layout.SetFontSize(9);
    layout.SetHeaderFontName("Tahoma");
    layout.SetHeaderFontSize(9);
    layout.SetHeaderFontStyle(vcl::TFontStyle::fsBold);
    layout.SetHeaderFontColor(0x00602000);
    layout.SetHeaderHeight(24);
    layout.SetDefaultNodeHeight(22);
    layout.SetSortColumn(0);
    layout.SetSortDirection(vt::TSortDirection::sdDescending);
    const struct {
        int Width;
        int Position;
        bool Visible;
    } columns[] = {{150, 1, true}, {170, 2, true}, {110, 0, true}, {120, 3, false}};
    for (const auto& c : columns) {
        TVirtualStringTreeRegistryColumn* entry = layout.VirtualStringTreeRegistryColumns()->Add();
        entry->SetWidth(c.Width);
        entry->SetPosition(c.Position);
        entry->SetVisible(c.Visible);
    }
    layout.LoadVirtualStringTree(tree, QVector<int>(4));
    tree->SortTree(0, vt::TSortDirection::sdDescending);
}

// Rounded frames of user-form panels with frame sizes 0, 1 and 4, and a tree laid out from a stored
// layout record.
std::unique_ptr<QWidget> GalleryRoundRect() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("roundrect"));
    form->SetColor(clWhite);
    form->SetClientWidth(528);
    form->SetClientHeight(316);
    userFormsGalleryFrames(*form);
    userFormsGalleryTree(*form);
    return form;
}

// The documents of a form: an embedded letter (its content in the form) focused, and a finding
// that refers to its file in the practice's folder.
std::unique_ptr<QWidget> GalleryDocuments() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("documents"));
    form->SetClientWidth(660);
    form->SetClientHeight(160);
    auto* items = new TDocumentItems(form.get());
    TDocumentItem* letter = items->Add();
    letter->SetFileName(QStringLiteral("C:\\Praxis\\Briefe\\Überweisung Kardiologie.pdf"));
    letter->SetFolder(QStringLiteral("C:\\Praxis\\Briefe\\"));
    letter->SetDescription(QStringLiteral("Überweisung mit Befundbericht"));
    letter->SetBinary(QByteArray(48213, 'x'));
    letter->SetSize(48213);
    letter->SetDateTime(45352.40625);
    letter->SetCreated(45353.6145833);
    TDocumentItem* finding = items->Add();
    finding->SetFileName(QStringLiteral("/srv/praxis/befunde/Labor 2024-03-04.odt"));
    finding->SetFolder(QStringLiteral("/srv/praxis/befunde/"));
    finding->SetDescription(QStringLiteral("Laborwerte"));
    finding->SetSize(1536000);
    finding->SetDateTime(45355.5);
    finding->SetCreated(45356.375);
    auto* view = new TDocumentItemsTv(*items);
    TfrmPickTV* pick = nullptr;
    TVirtualStringTree* tv =
        view->CreateTv(form.get(), QStringLiteral("TvDocuments"), form.get(), nullptr, QString(), pick);
    tv->setGeometry(0, 0, 660, 160);
    form->Show();
    return form;
}

// Design mode: a label (the reference of the mouse-method classes) and a button (a window-message
// class) selected with their frames and handles, beside an unselected label.
std::unique_ptr<QWidget> GalleryDesignMode() {
    struct TLabelDesign : TDesignableControl<TLabel> {
        explicit TLabelDesign(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TLabelEx"), Owner) {}
    };
    struct TButtonDesign : TDesignableControl<TButton> {
        explicit TButtonDesign(ComponentCore* Owner)
            : TDesignableControl(QStringLiteral("TBitBtnEx"), Owner) {}
    };
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("designmode"));
    form->SetClientWidth(360);
    form->SetClientHeight(150);
    const auto place = [&](TUserControlDesign* Design, QRect Bounds, const QString& Caption, bool Selected) {
        ControlCore& control = Design->DesignControl();
        control.SetParent(form.get());
        control.SetText(Caption);
        control.SetBoundsRect(Bounds);
        Design->SetEditMode(true);
        Design->SetEditorSelect(Selected);
    };
    auto* name = new TLabelDesign(form.get());
    name->SetAutoSize(false);
    place(name, {24, 24, 120, 24}, QStringLiteral("Nachname"), true);
    auto* first = new TLabelDesign(form.get());
    first->SetAutoSize(false);
    place(first, {24, 64, 120, 24}, QStringLiteral("Vorname"), false);
    place(new TButtonDesign(form.get()), {200, 96, 120, 32}, QStringLiteral("Speichern"), true);
    form->Show();
    return form;
}

} // namespace

// The input fields of a grid's columns on a record's form: a column of every type that has a field
// (text, number with a display format, whole number, amount, done mark, date, time, pick list, a
// text with a help list), filled from a row; the fields wrap at the panel's width.
std::unique_ptr<QWidget> GalleryUserFields() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("userfields"));
    form->SetClientWidth(520);
    form->SetClientHeight(200);
    auto* panel = GalleryPlace<TPanel>(*form, *form, {0, 0, 520, 200});
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->Font()->SetName(QStringLiteral("Tahoma"));
    panel->Font()->SetSize(9);
    auto* fields = new TUserColumnFields(form.get());
    auto* values = new TUserColumnValues(form.get());
    const struct {
        const char* Name;
        TUserColumnFieldType Type;
        int Width;
        const char* Value;
    } columns[] = {
        {"Bezeichnung", uftString, 160, "Blutbild klein"},
        {"Menge", uftFloat, 70, "2,5"},
        {"Anzahl", uftInteger, 70, "3"},
        {"Betrag", uftCurrency, 100, "12,5"},
        {"Erledigt", uftBoolean, 90, "Ja"},
        {"Datum", uftDate, 100, "17.12.2026"},
        {"Uhrzeit", uftTime, 80, "09:30"},
        {"Befundart", uftCombo, 120, "L"},
        {"Bild", uftBitmap, 90, ""},
        {"Konto", uftString, 130, ""},
    };
    for (const auto& c : columns) {
        TUserColumnField* field = fields->Add();
        field->SetName(QString::fromUtf8(c.Name));
        field->SetUserColumnFieldType(c.Type);
        field->SetColumnWidht(c.Width);
        values->Add()->SetColumnValue(QString::fromUtf8(c.Value));
    }
    fields->GetItem(1)->SetDisplayFormat(QStringLiteral("0.00"));
    for (const auto& [text, id] : {std::pair{"Labor", "L"}, {"Röntgen", "R"}}) {
        TUserItem* item = fields->GetItem(7)->UserItems()->Add();
        item->SetItemText(QString::fromUtf8(text));
        item->SetID(AnsiString(id));
    }
    fields->GetItem(9)->SetCellHelpComponent(chcInterRun);
    fields->OnFillDropDownList = [](TCustomUserColumnFields*, int, int, QString& List) {
        List = QStringLiteral("Kasse;1000;-1;;0\r\nBank;1200;-1;;0");
    };
    CreateUserFieldsToForm(*fields, form.get(), panel, panel->Font(), 8, 500, 0, 8, ucftNone, nullptr,
                           nullptr, nullptr, values);
    FillFormControls(*fields, panel, values);
    return form;
}

std::vector<TGalleryEntry> UserFormsGalleryEntries() {
    return {
        {QStringLiteral("designmode"), GalleryDesignMode},
        {QStringLiteral("documents"), GalleryDocuments},
        {QStringLiteral("roundrect"), GalleryRoundRect},
        {QStringLiteral("userfields"), GalleryUserFields},
    };
}

} // namespace korvanta::gallery
