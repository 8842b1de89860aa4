#include "Gallery.h"

#include "VTHeader.h"
#include "VirtualStringTree.h"
#include "VirtualTreeColumns.h"

#include <QWidget>

namespace korvanta::gallery {

namespace {

struct GalleryPatient {
    QString Name;
    QString Born;
    QString City;
};

// Practices with their patients, three levels deep; two patients who moved away are hidden, one
// practice stays collapsed.
std::unique_ptr<QWidget> GalleryStringTree() {
    auto tree = std::make_unique<TVirtualStringTree>();
    tree->resize(560, 330);
    tree->SetNodeDataType<GalleryPatient>();
    TVTHeader* header = tree->Header();
    header->SetOptions(header->Options() | vt::TVTHeaderOption::hoVisible |
                       vt::TVTHeaderOption::hoAutoResize);
    header->SetHeight(22);
    const struct {
        const char* Text;
        int Width;
        vcl::TAlignment Alignment;
    } columns[] = {{"Name", 250, vcl::TAlignment::taLeftJustify},
                   {"Geburtsdatum", 110, vcl::TAlignment::taRightJustify},
                   {"Ort", 150, vcl::TAlignment::taLeftJustify}};
    for (const auto& c : columns) {
        TVirtualTreeColumn* column = header->Columns()->Add();
        column->SetText(QString::fromUtf8(c.Text));
        column->SetWidth(c.Width);
        column->SetAlignment(c.Alignment);
    }
    header->SetAutoSizeIndex(2);
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const GalleryPatient* record = Sender->GetNodeData<GalleryPatient>(Node);
        CellText = Column == 0 ? record->Name : Column == 1 ? record->Born : record->City;
    };

    auto add = [&](PVirtualNode Parent, const char* Name, const char* Born = "", const char* City = "") {
        PVirtualNode node = tree->AddChild(Parent);
        *tree->GetNodeData<GalleryPatient>(node) = {QString::fromUtf8(Name), QString::fromUtf8(Born),
                                                    QString::fromUtf8(City)};
        return node;
    };
    tree->BeginUpdate();
    PVirtualNode north = add(nullptr, "Region Nord");
    PVirtualNode meier = add(north, "Praxis Dr. Meier", "", "Hamburg");
    add(meier, "Müller, Anna", "12.03.1961", "Hamburg");
    add(meier, "Schäfer, Jürgen", "01.11.1948", "Norderstedt");
    tree->SetIsVisible(add(meier, "Krause, Heinz", "30.06.1935", "verzogen"), false);
    add(meier, "Öztürk, Elif", "17.08.1990", "Hamburg");
    PVirtualNode brandt = add(north, "Praxis Dr. Brandt", "", "Lübeck");
    add(brandt, "Wagner, Paul", "05.05.1977", "Lübeck");
    add(brandt, "Weiß, Greta", "23.02.2001", "Bad Schwartau");
    PVirtualNode south = add(nullptr, "Region Süd");
    PVirtualNode huber = add(south, "Praxis Dr. Huber", "", "München");
    add(huber, "Bauer, Franz", "09.09.1952", "München");
    tree->SetIsVisible(add(huber, "Maier, Sepp", "14.04.1944", "verzogen"), false);
    add(huber, "Hofmann, Lena", "28.12.1986", "Freising");
    PVirtualNode koch = add(south, "Praxis Dr. Koch", "", "Augsburg");
    add(koch, "Zimmermann, Ida", "03.07.1970", "Augsburg");
    tree->FullExpand();
    tree->SetExpanded(brandt, false);
    tree->EndUpdate();
    return tree;
}

} // namespace

std::vector<TGalleryEntry> PlatformGalleryEntries() {
    return {{QStringLiteral("VirtualStringTree"), GalleryStringTree}};
}

} // namespace korvanta::gallery
