/*
 * Builds the scenes around the virtual tree: a sorted list with its column menu, the export and
 * view dialogs, the colour dialog, date-change lines, the search bar and the background picture
 * dialog. Most builders load pictures and words first, then create a form or dialog, give it a
 * tree, show it and drive it to the state wanted. Small helpers build the trees from node records,
 * and handlers set on a tree turn those records into cell text. The word loaders are open to other
 * scenes too. The list at the end pairs scene names with builders.
 */
#include "Gallery.h"

#include "ActionUtils.h"
#include "ColorPickPanel.h"
#include "DropDownEdit.h"
#include "EditTvColumnsFrm.h"
#include "Farbauswahl.h"
#include "ProgramImageList.h"
#include "SearchBarClas.h"
#include "SetBackgroundPicture.h"
#include "TVExport.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "WordLists.h"
#include "ZeitsprungUtils.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <QHeaderView>
#include <QMenu>
#include <QWidget>

namespace korvanta::gallery {

// Read from a copy of the program folder's word list: the import moves what it read aside.
namespace {

// The shipped word list List from the build's copy, unless it holds the word Probe already.
void galleryLoadWords(std::unique_ptr<TLanguages>& Target, const QString& List, int Probe) {
    // A list counts as loaded when the probe word is found; Gw answering "Language-Error" is taken
    // as the word not being there. This makes repeated calls cheap, so scenes can ask for their
    // words without knowing what ran before.
    if (Target && Target->Gw(Probe) != QLatin1String("Language-Error"))
        return;
    // One folder serves both word lists and stays until the program ends. QFile::copy does not
    // overwrite, so a copy already lying there under the same name is kept.
    static TGalleryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("German"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/System/Languages/German/") + List +
                    QStringLiteral(".txt"),
                folder.filePath(QStringLiteral("German/") + List + QStringLiteral(".txt")));
    // The assignment replaces and deletes the list held before, so pointers into the old list must
    // not be kept across this call.
    Target = LoadLanguage(nullptr, folder.path(), List);
}

} // namespace

// Word 501 is the probe: as long as the library list answers it, the list is left as it is.
void GalleryLoadLibraryWords() {
    galleryLoadWords(WordLists().Library, QStringLiteral("Library"), 501);
}

void GalleryLoadApplicationWords() {
    galleryLoadWords(WordLists().Application, QStringLiteral("Application"), 3);
}

namespace {

// The record stored in each tree node. Date is text in the form dd.MM.yyyy, and the sort key of
// the visits tree cuts it at fixed positions, so another format would break the order.
struct GalleryVisit {
    QString Patient;
    QString Date;
    QString Kind;
};

// Every entry of the column menu as a menu widget placed in the scene, as the open menu shows it.
void GalleryShowMenu(QWidget& Scene, TPopupMenu& Menu, QPoint At) {
    auto* menu = new QMenu(&Scene);
    // Without the popup window type the menu is an ordinary child widget, drawn inside the scene
    // at a fixed place instead of opening as a window of its own.
    menu->setWindowFlags(Qt::Widget);
    // The lambda calls itself for sub-menus, which needs a named std::function captured by
    // reference. That is sound because it is called only while this function runs.
    const std::function<void(QMenu*, TMenuItem*)> add = [&add](QMenu* Into, TMenuItem* Parent) {
        for (int i = 0; i < Parent->Count(); ++i) {
            TMenuItem* item = Parent->Items(i);
            // A caption of a single dash marks a separator. This is tested before the children are
            // counted, so such an item never becomes an entry or a sub-menu.
            if (item->Caption() == QLatin1String("-")) {
                Into->addSeparator();
            } else if (item->Count()) {
                QMenu* sub = Into->addMenu(item->Caption());
                sub->setEnabled(item->Enabled());
                add(sub, item);
            } else {
                QAction* action = Into->addAction(item->Caption());
                action->setEnabled(item->Enabled());
                // QAction ignores setChecked unless it is checkable, so this comes first. An item
                // that is not checked stays uncheckable and shows no empty check box.
                action->setCheckable(item->Checked());
                action->setChecked(item->Checked());
            }
        }
    };
    add(menu, Menu.Items());
    menu->move(At);
    menu->show();
}

// Visits of a practice wired by the shared hub: alternating rows, sorted by kind with date and
// patient as sub-sort columns (three glyphs), one saved sort set, and the column menu opened over
// the header.
std::unique_ptr<QWidget> GalleryTreeJobs() {
    // The program's pictures, which its actions, buttons and menus carry.
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    auto scene = std::make_unique<QWidget>();
    scene->resize(620, 360);
    TVirtualStringTree* tv = CreateTv(scene.get(), QStringLiteral("tvVisits"), nullptr, nullptr);
    tv->setGeometry(0, 0, 620, 360);
    // The node type is fixed before any row is added, since the rows are filled through
    // GetNodeData as soon as they exist.
    tv->SetNodeDataType<GalleryVisit>();
    tv->SetDefaultNodeHeight(20);
    tv->SetDefaultText(QStringLiteral("1"));
    TVGlobalEventHandler().SetDefaultEvents(tv, nullptr, nullptr, true, true, true, true, true, true, true,
                                            true, true, true, true, true, true, nullptr);
    AddTvColumn(tv, QStringLiteral("Art"), 150, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, QStringLiteral("Datum"), 120, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(tv, QStringLiteral("Patient"), 240, vcl::TAlignment::taLeftJustify, 0);
    // Set after SetDefaultEvents, so this handler and the comparison below are the ones in force
    // whatever the hub assigned.
    tv->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                       QString& Text) {
        const GalleryVisit& visit = *Sender->GetNodeData<GalleryVisit>(Node);
        Text = Column == 0 ? visit.Kind : Column == 1 ? visit.Date : visit.Patient;
    };
    tv->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                            int& Result) {
        const GalleryVisit& a = *Sender->GetNodeData<GalleryVisit>(A);
        const GalleryVisit& b = *Sender->GetNodeData<GalleryVisit>(B);
        // The date is turned round to year, month, day, so that comparing text gives the order of
        // time: "12.03.2026" becomes "20260312" and sorts after "20260202" from "02.02.2026".
        const auto key = [Column](const GalleryVisit& V) {
            return Column == 0   ? V.Kind
                   : Column == 1 ? V.Date.right(4) + V.Date.mid(3, 2) + V.Date.left(2)
                                 : V.Patient;
        };
        Result = QString::compare(key(a), key(b), Qt::CaseInsensitive);
    };
    const char* const visits[][3] = {
        {"Müller, Anna", "12.03.2026", "Befund"},     {"Schäfer, Jürgen", "12.03.2026", "Überweisung"},
        {"Öztürk, Elif", "02.02.2026", "Befund"},     {"Wagner, Paul", "12.03.2026", "Befund"},
        {"Weiß, Greta", "30.01.2026", "Arztbrief"},   {"Bauer, Franz", "02.02.2026", "Überweisung"},
        {"Hofmann, Lena", "30.01.2026", "Befund"},    {"Zimmermann, Ida", "30.01.2026", "Arztbrief"},
        {"Krause, Heinz", "12.03.2026", "Arztbrief"}, {"Meier, Karl", "02.02.2026", "Befund"},
    };
    // AddChild with a null parent appends a top-level row, and its record is filled in the same
    // statement, so the handlers never meet a visit without its texts.
    for (const auto& visit : visits)
        *tv->GetNodeData<GalleryVisit>(tv->AddChild(nullptr)) = {
            QString::fromUtf8(visit[0]), QString::fromUtf8(visit[1]), QString::fromUtf8(visit[2])};
    TVirtualTreeColumns& columns = *tv->Header()->Columns();
    // Kind is the main column, then date descending, then patient ascending. Among the Arztbrief
    // rows Krause (12.03.) comes first; Weiß and Zimmermann share 30.01., so the name decides
    // between them.
    tv->Header()->SetSortColumn(0);
    columns.SubSortColumns = {{1, vt::TSortDirection::sdDescending, 0, vt::TSortDirection::sdAscending},
                              {2, vt::TSortDirection::sdAscending, 0, vt::TSortDirection::sdAscending}};
    // The registry holds the current set as its one entry, and the index 0 below refers to that
    // entry. Both have to be changed together if more sets are added.
    columns.SubSortColumnsRegistry = {columns.SubSortColumns};
    columns.LastSubSortColumnsIndex = 0;
    // Called only after the rows, the comparison handler and all the sort fields are in place,
    // because the order depends on each of them.
    RestoreTvSubSort(tv);
    // The hub's right press on the date column's header; the scene shows the menu in place.
    TVGlobalEventHandler().OnHeaderMouseDown(tv->Header(), vcl::TMouseButton::mbRight, {},
                                             tv->header()->sectionViewportPosition(1) + 20, 5);
    // The press above lands 20 pixels into the second column. With a first column of 150 that is x
    // = 170, the same x at which the menu is placed here.
    GalleryShowMenu(*scene, *TvColumnsMenu()->PopupMenu(), QPoint(170, 24));
    return scene;
}

// The tree the export and view dialogs work on: five visits, alternating rows, one hidden column.
TVirtualStringTree* GalleryVisitsTree(QWidget& Owner) {
    TVirtualStringTree* tv = CreateTv(&Owner, QStringLiteral("tvVisits"), nullptr, nullptr);
    // The tree only supplies data to the dialog that gets it as Tv, so it is kept out of sight
    // although it is a child of that dialog.
    tv->hide();
    tv->SetNodeDataType<GalleryVisit>();
    AddTvColumn(tv, QStringLiteral("Art"), 150, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, QStringLiteral("Datum"), 120, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(tv, QStringLiteral("Patient"), 240, vcl::TAlignment::taLeftJustify, 0);
    TVirtualTreeColumn* hidden =
        AddTvColumn(tv, QStringLiteral("Praxis"), 100, vcl::TAlignment::taLeftJustify, 0);
    hidden->SetHint(QStringLiteral("Die überweisende Praxis"));
    // Only the visibility flag is taken out; the column keeps its other options, so the dialogs
    // meet a real column that is merely not displayed.
    hidden->SetOptions(hidden->Options().setFlag(vt::TVTColumnOption::coVisible, false));
    tv->ActiveGroupColumn = 0;
    tv->SetDefaultText(QStringLiteral("1"));
    tv->SetDefaultNodeHeight(22);
    return tv;
}

// The export dialog on Page with its stored defaults, as it opens for a list of visits.
std::unique_ptr<QWidget> GalleryTvExport(int Page) {
    // The program's pictures, which its actions, buttons and menus carry.
    userFormsGalleryApplicationImages();
    // Words come before the captions and both before the dialog is created, so that it is built
    // with its texts in place.
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    auto form = std::make_unique<TfrmTVExport>();
    // The tree becomes a child of the dialog and is assigned before Show, so the dialog already
    // has its subject when it opens.
    form->Tv = GalleryVisitsTree(*form);
    form->Show();
    // Page and fields are set after Show, so that nothing the dialog does while opening can
    // overwrite them. The fields of all formats are filled whatever the page, and the four export
    // scenes differ only in the active one.
    form->PageControl1->SetActivePageIndex(Page);
    form->FilenameEditText->SetText(QStringLiteral("/home/praxis/Korvanta/Export/Besuche"));
    form->FilenameEditRTF->SetText(QStringLiteral("/home/praxis/Korvanta/Export/Besuche"));
    form->FilenameEditHTML->SetText(QStringLiteral("/home/praxis/Korvanta/Export/Besuche"));
    form->EditTrennzeichen->SetText(QStringLiteral(";"));
    form->EditWaehrungsformat->SetText(QStringLiteral("0,00"));
    form->EditGanzzahlformat->SetText(QStringLiteral("0"));
    form->EditDezimalformat->SetText(QStringLiteral("#.##0,000"));
    form->chkWithSymbols->SetChecked(true);
    form->chkZelltextFormatieren->SetChecked(true);
    return form;
}

// The view dialog of the visits tree on Page; the rows page with its date-change lines object.
std::unique_ptr<QWidget> GalleryTvAnsicht(int Page) {
    // The program's pictures, which its actions, buttons and menus carry.
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    auto form = std::make_unique<TfrmEditTvColumns>();
    form->Tv = GalleryVisitsTree(*form);
    // A plain QObject owned by the dialog carries the line settings as dynamic properties.
    // setProperty creates a property of any name without complaint, so a misspelt name here would
    // go unnoticed.
    auto* zeitsprung = new QObject(form.get());
    zeitsprung->setProperty("ZeitsprungModes", 0b00101);
    // Colours hold red in the lowest byte and blue in the third: 0x000000C0 below is a dark red,
    // 0x00C00000 a dark blue.
    zeitsprung->setProperty("TaeglichColor", 0x00C0C0C0);
    zeitsprung->setProperty("WoechentlichColor", 0x0000C000);
    zeitsprung->setProperty("MonatlichColor", 0x000000C0);
    zeitsprung->setProperty("QuartalsweiseColor", 0x00C00000);
    zeitsprung->setProperty("JaehrlichColor", 0x00008080);
    // Handed over after all properties are set and before Show, so the dialog finds the complete
    // settings when it opens.
    form->Zeitsprung = zeitsprung;
    form->Show();
    form->PageControl1->SetActivePageIndex(Page);
    return form;
}

// The colour dialog for red with a second group; the first group's list holds two dropped colours.
std::unique_ptr<QWidget> GalleryFarbauswahl() {
    // The program's pictures, which its actions, buttons and menus carry.
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    auto form = std::make_unique<TfrmFarbauswahl>();
    // The starting colour is set before Show, as the dialog opens with it; red is 0x0000FF because
    // red is the lowest byte.
    form->ExecuteColor = 0x0000FF;
    form->Show();
    form->actNewGroupExecute();
    // The first page is made active again after the new group, since ActiveTv below returns the
    // tree of the active page and the colours belong in the first group.
    form->PageControl1->SetActivePageIndex(0);
    TVirtualStringTree* tv = form->ActiveTv();
    form->DropColor(tv, nullptr, 0x0000FF);
    form->DropColor(tv, nullptr, 0x00C0FF);
    form->DropColor(tv, nullptr, 0x00806020);
    return form;
}

// A tree of dated rows (one text column, the date in its node record) on a form of its own.
struct GalleryDatedRow {
    QString Text;
    // Kept as a date, not as text: the tree formats it for display, and the date-change scene
    // computes with it.
    QDate Date;
};

// Creates the tree as a child of the form's client area, so the form deletes it. The rows are
// copied into the node records in the order given and are not sorted here, so a caller that needs
// date order has to pass them in that order.
TVirtualStringTree* GalleryDatedTree(TForm& Form, QRect Bounds, const std::vector<GalleryDatedRow>& Rows) {
    auto* tree = new TVirtualStringTree(&Form.ClientWidget());
    tree->setGeometry(Bounds);
    tree->SetNodeDataType<GalleryDatedRow>();
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    for (const char* caption : {"Datum", "Eintrag"})
        tree->Header()->Columns()->Add()->SetText(QString::fromLatin1(caption));
    tree->Header()->Columns()->Items(0)->SetWidth(100);
    // The first column takes 100 and this one the rest less 4 pixels. A tree 344 wide gets 240
    // here, together 340, so the columns stay inside the bounds.
    tree->Header()->Columns()->Items(1)->SetWidth(Bounds.width() - 104);
    for (const GalleryDatedRow& row : Rows)
        *tree->GetNodeData<GalleryDatedRow>(tree->AddChild(nullptr)) = row;
    // The handler holds a plain pointer to the tree it is stored in, so the pointer is valid for
    // as long as the handler can be called.
    tree->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                             QString& CellText) {
        const GalleryDatedRow* row = tree->GetNodeData<GalleryDatedRow>(Node);
        CellText = Column == 0 ? row->Date.toString(QStringLiteral("dd.MM.yyyy")) : row->Text;
    };
    return tree;
}

// Date-change lines under a list sorted by date: daily (yellow), monthly, quarterly and yearly on.
std::unique_ptr<QWidget> GalleryZeitsprung() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("zeitsprung"));
    form->SetClientWidth(360);
    form->SetClientHeight(250);
    // The rows have to ascend by date, because the handler below compares each row only with the
    // one after it.
    TVirtualStringTree* tree = GalleryDatedTree(*form, {8, 8, 344, 234},
                                                {{QStringLiteral("Befund Labor"), {2023, 12, 28}},
                                                 {QStringLiteral("Arztbrief"), {2023, 12, 28}},
                                                 {QStringLiteral("Überweisung"), {2023, 12, 29}},
                                                 {QStringLiteral("Rezept"), {2024, 1, 2}},
                                                 {QStringLiteral("Befund Röntgen"), {2024, 1, 31}},
                                                 {QStringLiteral("Arztbrief"), {2024, 2, 1}},
                                                 {QStringLiteral("Befund Labor"), {2024, 3, 28}},
                                                 {QStringLiteral("Überweisung"), {2024, 4, 2}}});
    auto* zeitsprung = new TZeitsprung(form.get(), nullptr, tree, -1, -1, -1, -1, -1);
    zeitsprung->setParent(form.get());
    // The modes are bits joined with "or". From 29.12.2023 to 02.01.2024 day, month, quarter and
    // year all change, from 31.01. to 01.02.2024 only day and month, and between the two rows of
    // 28.12.2023 nothing does.
    zeitsprung->SetZeitsprungModes(TZeitsprung::zmTaeglich | TZeitsprung::zmMonatlich |
                                   TZeitsprung::zmQuartalsweise | TZeitsprung::zmJaehrlich);
    zeitsprung->SetQuartalsweiseColor(0x00C08000);
    zeitsprung->OnGetNodeDates = [tree](TBaseVirtualTree*, PVirtualNode Node, double& Date1, double& Date2,
                                        bool& Ready) {
        PVirtualNode next = tree->GetNext(Node);
        // The last row has no successor to compare with. It returns without touching Ready or the
        // dates, so the caller's own values stand.
        if (!next)
            return;
        // Both dates are taken at the start of the day, so two rows of one day give equal values.
        Date1 = ToDateTime(tree->GetNodeData<GalleryDatedRow>(Node)->Date.startOfDay());
        Date2 = ToDateTime(tree->GetNodeData<GalleryDatedRow>(next)->Date.startOfDay());
        Ready = true;
    };
    return form;
}

// The search bar docked under a tree after searching "brief" downwards: the hit focused.
std::unique_ptr<QWidget> GallerySearchBar() {
    auto form = std::make_unique<TForm>();
    // The program's pictures, which its actions, buttons and menus carry.
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    form->SetText(QStringLiteral("searchbar"));
    form->SetClientWidth(640);
    form->SetClientHeight(260);
    TVirtualStringTree* tree = GalleryDatedTree(*form, {8, 8, 624, 210},
                                                {{QStringLiteral("Befund Labor"), {2024, 1, 8}},
                                                 {QStringLiteral("Überweisung Kardiologie"), {2024, 1, 9}},
                                                 {QStringLiteral("Arztbrief Müller"), {2024, 1, 15}},
                                                 {QStringLiteral("Rezept"), {2024, 2, 1}},
                                                 {QStringLiteral("Arztbrief Mueller"), {2024, 2, 3}}});
    auto* search = new TSearchOptions(form.get(), form.get(), true, false, AnsiString());
    search->setParent(form.get());
    search->CreateSearchPanel(form.get(), form.get(), nullptr);
    // Its windows hand the bar the program's pictures.
    search->Images = ImageList16x16();
    search->DesignBottomCoolBar();
    search->SetSearchDirection(TSearchOptions::dDescending);
    form->Show();
    search->BottomCoolBar->SetVisible(true);
    // The first row from the top that contains "brief" is the third, "Arztbrief Müller"; the last
    // row would be the next hit. The text must be in the box before the click handler is called.
    search->ComboBox->setEditText(QStringLiteral("brief"));
    search->OnSearchClick(form.get(), tree);
    return form;
}

// The background dialog after a picture was opened for a tree: the preview in its scroll box.
std::unique_ptr<QWidget> GalleryBackgroundPicture() {
    GalleryLoadLibraryWords();
    // Static, so that the picture file is still there after the function has returned and while
    // the dialog is open.
    static TGalleryDir folder;
    const QString file = folder.filePath(QStringLiteral("Wolken.png"));
    // QImage leaves its pixels unset; the gradient fills the whole rectangle before the clouds are
    // drawn over it.
    QImage picture(420, 240, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(200, 225, 250));
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    for (const QRect& cloud : {QRect(60, 60, 120, 40), QRect(110, 45, 90, 50), QRect(250, 120, 140, 45)})
        painter.drawEllipse(cloud);
    // The painter is ended before saving, so that all drawing is finished and the image is no
    // longer in use.
    painter.end();
    picture.save(file);
    auto* tree = new TVirtualStringTree;
    auto dialog = std::make_unique<TfrmSetBackgroundPicture>();
    tree->setParent(dialog.get());
    tree->hide();
    dialog->Tv = tree;
    // Answers the request for a file at once, so opening runs without a file window waiting for
    // the user. The path is captured by value because the handler outlives this function.
    dialog->ChooseFile = [file](QWidget*, const QString&) { return file; };
    dialog->Show();
    dialog->actOpenExecute();
    return dialog;
}

} // namespace

// Pairs every scene name with its builder. The export and view builders take a page index, bound
// here by small lambdas, so a name and its number have to be changed together when pages move.
std::vector<TGalleryEntry> TreeJobsGalleryEntries() {
    return {{QStringLiteral("treejobs"), GalleryTreeJobs},
            {QStringLiteral("tvexport-text"), [] { return GalleryTvExport(0); }},
            {QStringLiteral("tvexport-rtf"), [] { return GalleryTvExport(1); }},
            {QStringLiteral("tvexport-html"), [] { return GalleryTvExport(2); }},
            {QStringLiteral("tvexport-excel"), [] { return GalleryTvExport(3); }},
            {QStringLiteral("tvansicht-spalten"), [] { return GalleryTvAnsicht(0); }},
            {QStringLiteral("tvansicht-zeilen"), [] { return GalleryTvAnsicht(1); }},
            {QStringLiteral("farbauswahl"), GalleryFarbauswahl},
            {QStringLiteral("zeitsprung"), GalleryZeitsprung},
            {QStringLiteral("searchbar"), GallerySearchBar},
            {QStringLiteral("backgroundpicture"), GalleryBackgroundPicture}};
}

} // namespace korvanta::gallery
