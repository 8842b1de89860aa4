// The symbol picker and the designer's image-list and status-bar panel editors, on the shipped
// 16 x 16 pictures of the source tree.
#include "Gallery.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "controls/StatusBarEx.h"
#include "designer/EditImageListFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "designer/SymboleFrm.h"
#include "drawing/ImageList.h"
#include "tree/VirtualStringTree.h"
#include "widgets/StatusBar.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace korvanta::gallery {

namespace {

QString componentEditorsShipped(const char* Name) {
    return QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16/") + QString::fromLatin1(Name) +
           QStringLiteral(".png");
}

// A collection of three categories; the last holds a saved image list of three pictures.
QString componentEditorsCollection() {
    static QTemporaryDir tree;
    static const QString root = [] {
        const QString symbols = tree.filePath(QStringLiteral("Symbols"));
        const struct {
            const char* Category;
            std::vector<const char*> Pictures;
        } categories[] = {
            {"Büro", {"Print", "Copy", "Paste", "Save", "Mail", "Extras"}},
            {"Pfeile", {"Up", "Down", "Import"}},
            {"Markierungen", {"Tick", "TickRed", "stop"}},
        };
        for (const auto& category : categories) {
            const QString folder = symbols + u'/' + QString::fromUtf8(category.Category);
            QDir().mkpath(folder);
            for (const char* picture : category.Pictures)
                QFile::copy(componentEditorsShipped(picture),
                            folder + u'/' + QString::fromLatin1(picture) + QStringLiteral(".png"));
        }
        TImageList list;
        for (const char* picture : {"RombusBlue", "RombusPetrol", "Bullet_ball_green"})
            list.AddImage(QImage(componentEditorsShipped(picture)));
        QFile file(symbols + QStringLiteral("/Markierungen/Rauten.bin"));
        file.open(QIODevice::WriteOnly);
        ImageManager().ImageListSaveToStream(&list, &file);
        return symbols;
    }();
    return root;
}

void componentEditorsWords() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    ActionManager().LocalisizeCaptions();
    userFormsGalleryApplicationImages();
}

// The picker with the office category open and its third symbol previewed.
std::unique_ptr<QWidget> componentEditorsSymbolPicker() {
    componentEditorsWords();
    auto picker = std::make_unique<userforms::TfrmSymbole>();
    picker->Path = componentEditorsCollection();
    picker->Show();
    TVirtualStringTree* tv = picker->TV;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node)) {
        if (picker->NodeData(node)->Name != QStringLiteral("Büro"))
            continue;
        tv->SetExpanded(node, true);
        PVirtualNode third = tv->GetNext(tv->GetNext(tv->GetFirstChild(node)));
        tv->ClearSelection();
        tv->SetFocusedNode(third);
        tv->SetSelected(third, true);
    }
    return picker;
}

// An image list of seven pictures, the fourth focused in the preview.
std::unique_ptr<QWidget> componentEditorsImageList() {
    componentEditorsWords();
    static TPngImageList list;
    if (list.Count() == 0)
        for (const char* picture : {"Print", "Copy", "Paste", "Save", "Mail", "Tick", "stop"})
            list.AddImage(QImage(componentEditorsShipped(picture)));
    auto editor = std::make_unique<userforms::TfrmEditImageList>();
    editor->ImageList = &list;
    editor->Show();
    editor->Tv->ClearSelection();
    PVirtualNode fourth =
        editor->Tv->GetNext(editor->Tv->GetNext(editor->Tv->GetNext(editor->Tv->GetFirst())));
    editor->Tv->SetFocusedNode(fourth);
    editor->Tv->SetSelected(fourth, true);
    return editor;
}

// Three panels of a status bar, the alignment drop-down over the second row.
std::unique_ptr<QWidget> componentEditorsStatusBarPanels() {
    componentEditorsWords();
    static TStatusBarEx bar;
    if (bar.Panels()->Count() == 0) {
        const struct {
            const char* Text;
            int Width;
            vcl::TAlignment Alignment;
        } panels[] = {{"Patient: Müller", 160, vcl::TAlignment::taLeftJustify},
                      {"Quartal 3/2024", 90, vcl::TAlignment::taCenter},
                      {"Größe", 60, vcl::TAlignment::taRightJustify}};
        for (const auto& p : panels) {
            TStatusPanel* panel = bar.Panels()->Add();
            panel->SetText(QString::fromUtf8(p.Text));
            panel->SetWidth(p.Width);
            panel->SetAlignment(p.Alignment);
        }
    }
    auto editor = std::make_unique<userforms::TfrmStatusBarPanels>();
    editor->aStatusBar = &bar;
    editor->Show();
    PVirtualNode second = editor->Tv->GetNext(editor->Tv->GetFirst());
    editor->Tv->SetFocusedNode(second);
    editor->Tv->SetSelected(second, true);
    editor->Tv->SetFocusedColumn(userforms::TfrmStatusBarPanels::colAusrichtung);
    return editor;
}

} // namespace

std::vector<TGalleryEntry> ComponentEditorsGalleryEntries() {
    return {
        {QStringLiteral("symbolpicker"), componentEditorsSymbolPicker},
        {QStringLiteral("imagelisteditor"), componentEditorsImageList},
        {QStringLiteral("statusbarpanels"), componentEditorsStatusBarPanels},
    };
}

} // namespace korvanta::gallery
