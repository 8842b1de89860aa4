#include "Gallery.h"

#include "ImageListTables.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "runtime/ApplicationUtils.h"

#include <QPainter>
#include <QWidget>

namespace korvanta::gallery {

namespace {

// The client's 16-pixel picture list as the build wrote it (bin/Images), as a numbered grid: each
// picture at twice its size over its number, so a user's report "picture 167" can be looked up.
class GalleryClientImageList : public QWidget {
public:
    static constexpr int Columns = 20;
    static constexpr int Cell = 44;

    GalleryClientImageList() {
        const TImageListTable& table = ImageListTable16x16();
        m_List.SetSize(table.Size, table.Size);
        m_List.LoadFromFile(GetProgramFolder() + QStringLiteral("/Images/") + QLatin1String(table.FileName));
        const int rows = (int(table.Pictures.size()) + Columns - 1) / Columns;
        resize(Columns * Cell + 16, rows * Cell + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        for (int i = 0; i < m_List.Count(); ++i) {
            const QRect cell(8 + (i % Columns) * Cell, 8 + (i / Columns) * Cell, Cell, Cell);
            painter.setPen(QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.drawImage(QRect(cell.left() + 6, cell.top() + 3, 32, 32), m_List.Image(i));
            painter.setPen(Qt::black);
            painter.drawText(QRect(cell.left(), cell.bottom() - 10, Cell, 11), Qt::AlignHCenter,
                             QString::number(i));
        }
    }

private:
    TPngImageList m_List;
};

} // namespace

std::vector<TGalleryEntry> ClientGalleryEntries() {
    return {{QStringLiteral("clientimagelists"), [] { return std::make_unique<GalleryClientImageList>(); }}};
}

} // namespace korvanta::gallery
