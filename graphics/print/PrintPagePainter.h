#pragma once

#include "objects/GraficObj.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <utility>
#include <vector>

class QPainter;

// The page painter of the print layout's output (gui library). A layout run for printing records
// what it draws, page by page (TPrintPageList); the painter then draws one page at a time from that
// list, so that a printout or a PDF holds at most one page's pixels whatever the page count:
//
//   TPrintPageList list;
//   report.LayOut(list);                         // the passes, nothing drawn yet
//   TPrintPagePainter painter(report, list);
//   for (int page = 0; page < list.Count(); ++page)
//       painter.PaintVectors(page, pdfPainter);  // texts stay texts
//
// Objects are drawn in the order the layout placed them. The list holds the objects by pointer:
// it lives no longer than the layout's objects and must not outlive a change of them. Main thread.
namespace korvanta {

class TBitmap32;
class TPrintReport;

// How a record's picture child got its picture (the record event's answer), so that it is drawn
// again the same way: from a file, from the picture the event handed over, or white.
struct TPrintPagePicture {
    bool Set = false;
    QString File;
    QImage Picture;
};

// One object as the layout placed it: what differs from one placement to the next (its place, a
// text's lines, a record's picture), and the part of the page it may cover (a row cut at the page's
// end continues on the next page shifted up, clipped to that page's printable area).
struct TPrintPageItem {
    TGraficObj* Obj = nullptr;
    // The rectangle with margins (a line's line rectangle).
    TRect RectWM;
    // Empty: the whole page.
    QRect Clip;
    bool HasLines = false;
    QStringList Lines;
    TPrintPagePicture Picture;
};

// The drawing lists of one layout run, one per page.
class TPrintPageList {
public:
    int Count() const { return int(FPages.size()); }
    const std::vector<TPrintPageItem>& Items(int Page) const { return FPages[size_t(Page)]; }
    // Obj as it stands now, on Page (the list grows to it).
    void Add(int Page, TGraficObj& Obj, const QRect& Clip, const TPrintPagePicture& Picture);
    // The layout appended pages: the list has at least Pages.
    void Reserve(int Pages);

private:
    std::vector<std::vector<TPrintPageItem>> FPages;
};

// Draws one page of a list, as printed (no frames, markers or selections).
class TPrintPagePainter {
public:
    TPrintPagePainter(TPrintReport& Report, const TPrintPageList& List) : FReport(Report), FList(List) {}

    // Onto a page bitmap of the page's size, through the objects' own drawing: the page picture
    // that printers take.
    void PaintBitmap(int Page, TBitmap32& Bitmap);
    // Onto Painter, whose coordinates are the page's pixels, as vectors: texts as texts, lines and
    // frames as paths, pictures as pictures. An object whose look needs the pixels under it or
    // distorts its picture (magnifier, blur, projection, turn) makes the page a picture instead.
    void PaintVectors(int Page, QPainter& Painter);
    // Whether the page can be drawn as vectors.
    bool VectorPage(int Page) const;

private:
    // The item's place, lines and picture back on its object.
    void restore(const TPrintPageItem& Item);
    void paintVector(const TPrintPageItem& Item, QPainter& Painter);
    void paintText(const TPrintPageItem& Item, QPainter& Painter);
    void paintRectangle(const TPrintPageItem& Item, QPainter& Painter);
    void paintTwoPoint(const TPrintPageItem& Item, QPainter& Painter);
    // The object's own picture into its box.
    void paintPicture(const TPrintPageItem& Item, QPainter& Painter, const QImage& Picture);

    TPrintReport& FReport;
    const TPrintPageList& FList;
};

// Helpers of the layout and the painter.
// The rectangle with margins, a line's line rectangle.
TRect PrintReportRectWM(const TGraficObj& Obj);
void PrintReportSetRectWM(TGraficObj& Obj, const TRect& R);
// A text object's lines as one text, without a trailing line break; and back.
QString PrintReportTextOf(const TGraficObj& Obj);
QStringList PrintReportLinesOf(const QString& Value);
// The kinds whose look is their own picture, placed into the box.
bool PrintReportIsText(const TGraficObj& Obj);
bool PrintReportIsPicture(const TGraficObj& Obj);
// Obj drawn as printed, only where it lies in Clip (a piece of a row cut at a page's end); an object
// that is no picture placed in its box is drawn whole where its top-left corner lies in Clip.
void PrintPageDrawClipped(TGraficObj& Obj, TBitmap32& Bitmap, const QRect& Clip);
// Where the lines of a text object lie on the page as it is placed now: each line's top and bottom
// (bottom outside); nothing for other objects. A cut at a page's end goes between lines.
std::vector<std::pair<int, int>> PrintPageTextLines(const TGraficObj& Obj);

} // namespace korvanta
