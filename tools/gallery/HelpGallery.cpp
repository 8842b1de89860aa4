/*
 * Builds a small help file in code, saves it to disk, loads it back and opens the help window on
 * it, so the scene runs through saving and loading instead of showing objects still held in
 * memory. The two small helpers add a page or a text to a collection and hand back the new item,
 * which fillGalleryHelpFile then styles or fills with children. The window is opened last, because
 * it shows what the shared help file has loaded by then.
 */
#include "Gallery.h"

#include "HelpFileClass.h"
#include "HelpFrm.h"
#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "core/Timer.h"
#include "drawing/ImageList.h"


namespace korvanta::gallery {

namespace {

// The caption is used a second time as the description. The returned page lets the caller hang
// sub-pages and objects below it.
THelpSite* gallerySite(THelpSites* Sites, const char* SiteName, const char* Caption, const char* Title) {
    THelpSite* site = Sites->Add();
    site->SetSiteName(AnsiString(SiteName));
    site->SetCaption(AnsiString(Caption));
    site->SetTitle(AnsiString(Title));
    site->SetDescription(AnsiString(Caption));
    return site;
}

THelpTextObj* galleryText(THelpObjects* Objects, const char* Text) {
    THelpObject* node = Objects->Add();
    // The type is set before As asks the node for the matching object; the table and its cells
    // below keep the same order.
    node->SetHelpObjType(HelpObjTypeText);
    auto* text = node->As<THelpTextObj>();
    text->SetText(AnsiString(Text));
    text->HelpParagraph()->SetActive(true);
    return text;
}

// A help file of three pages with sub-pages; the forms page has a banner, a heading, a text and a
// table of three columns whose odd rows are coloured.
void fillGalleryHelpFile(THelpFileClass& File) {
    File.SetCaption(AnsiString("Korvanta Client"));
    File.SetHint(AnsiString("Die Hilfe des Praxisclients"));
    THelpSite* start = gallerySite(File.HelpSites(), "index.html", "Willkommen", "Willkommen");
    start->SetExpanded(true);
    galleryText(start->HelpObjects(), "Willkommen in der Hilfe des Praxisclients.");
    gallerySite(start->HelpSites(), "suchen.html", "Patienten suchen", "Patienten suchen");
    gallerySite(start->HelpSites(), "befunde.html", "Befunde", "Befunde");

    THelpSite* forms = gallerySite(File.HelpSites(), "formulare.html", "Formulare", "Formulare");
    // galleryHelp passes this same string to the window to call the page, so the two must change
    // together.
    forms->SetCallID(AnsiString("MainForm"));
    THelpObject* banner = forms->HelpObjects()->Add();
    banner->SetHelpObjType(HelpObjTypeBanner);
    THelpTextObj* heading = galleryText(forms->HelpObjects(), "Formulare ausfüllen");
    heading->HelpFont()->SetSize(4);
    heading->HelpFont()->SetBold(true);
    heading->HelpFont()->SetColor(0x752F2D);
    galleryText(forms->HelpObjects(), "Ein Formular wird über <B>Neu</B> angelegt und mit F9 gespeichert.");
    THelpObject* tableNode = forms->HelpObjects()->Add();
    tableNode->SetHelpObjType(HelpObjTypeTable);
    auto* table = tableNode->As<THelpTableObj>();
    table->SetColumnCount(3);
    table->SetCellPadding(4);
    table->SetRowColorODD(0xF0E6DC);
    table->TableColumns()->Items(0)->SetWidth(120);
    // The cells are one flat list written row by row: nine texts over three columns give three
    // rows, and "Speichern" at index 4 falls in row 4 / 3 = 1, column 4 % 3 = 1. Adding a row
    // means adding three texts.
    for (const char* cell : {"Taste", "Aktion", "Hinweis", "F9", "Speichern", "auch im Menü", "Esc",
                             "Schließen", "fragt nach"}) {
        THelpObject* node = tableNode->HelpObjects()->Add();
        node->SetHelpObjType(HelpObjTypeText);
        node->As<THelpTextObj>()->SetText(AnsiString(cell));
    }
    THelpSite* contact = gallerySite(File.HelpSites(), "kontakt.html", "Kontakt", "Kontakt");
    THelpTextObj* link = galleryText(contact->HelpObjects(), "Support im Netz");
    link->HelpLink()->SetLinkType(LinkTypeExternal);
    link->HelpLink()->SetExternalLinkName(AnsiString("https://example.org/support"));
}

// The window on the sample file as a client opens it from its main window: the forms page called.
std::unique_ptr<QWidget> galleryHelp() {
    if (ImageIndexPrint < 0) {
        // Lives as long as the gallery.
        auto* pictures = qobject_cast<TPngImageList*>(ImageList16x16());
        // The cast gives null both when no list is set and when the list is of another class; in
        // either case a new one becomes the shared list.
        if (!pictures) {
            pictures = new TPngImageList;
            SetImageList16x16(pictures);
        }
        ImageManager().LoadBitmapInImageList(
            QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16/Print.png"), pictures, ImageIndexPrint,
            clFuchsia, -1);
    }
    // Static, so the folder outlives this call: the returned window keeps working with a path
    // inside it.
    static TGalleryDir folder;
    const QString name = folder.filePath(QStringLiteral("HelpFile.Bin"));
    {
        // The sample lives only in this block; what the window shows comes from the saved file
        // alone.
        THelpFileClass sample;
        fillGalleryHelpFile(sample);
        sample.SaveToFile(name);
    }
    HelpFile().LoadHelpFile(name);
    auto form = std::make_unique<TfrmHelp>(nullptr, folder.filePath(QStringLiteral("HTML")),
                                           QStringLiteral("MainForm"), true, 7679533);
    form->Show();
    // The handler is called by hand with the timer as its sender, so its work is done before the
    // window is returned, without waiting for the event loop.
    form->TimerFillTv->OnTimer()(form->TimerFillTv);
    return form;
}

} // namespace

std::vector<TGalleryEntry> HelpGalleryEntries() {
    return {{QStringLiteral("help"), galleryHelp}};
}

} // namespace korvanta::gallery
