#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QThread;
class QWidget;

namespace korvanta {

// The scanner access of the scan window on SANE: the library (sane_init, shared by every live
// scanner of the process), its sources (sane_get_devices, named "vendor model"), the selected
// source opened and, when enabled, read by a worker thread. Every page reaches OnAcquire on the
// main thread; a feeder source is read until it reports no more documents, any other gives one
// page per enable. With ShowUI our own dialog offers the source's resolution, mode and source
// options first; its Cancel scans nothing.
//
//   TSaneScanner scanner;
//   scanner.OnAcquire = [](TSaneScanner*, const QImage& Page) { ... };
//   if (scanner.LoadLibrary() && scanner.LoadSourceManager() && scanner.SelectSource(0) &&
//       scanner.LoadSource())
//       scanner.EnableSource();
//
// Main thread only; the worker touches the open device alone while a scan runs.
class TSaneScanner : public QObject {
    Q_OBJECT

public:
    explicit TSaneScanner(QObject* Parent = nullptr);
    // Stops a running scan and waits for it, closes the source, releases the library.
    ~TSaneScanner() override;

    // False when SANE cannot start.
    bool LoadLibrary();
    bool LibraryLoaded() const { return FLibraryLoaded; }
    // Lists the sources; false without the library.
    bool LoadSourceManager();
    int SourceCount() const { return static_cast<int>(FSources.size()); }
    QString SourceProductName(int Index) const;
    // False for an index outside the sources.
    bool SelectSource(int Index);
    int SelectedSource() const { return FSelected; }
    // Opens the selected source (again only when another one is open).
    bool LoadSource();
    bool ShowUI() const { return FShowUI; }
    void SetShowUI(bool Value) { FShowUI = Value; }
    // Starts reading pages; false when no source is open, a scan runs already or the dialog was
    // cancelled.
    bool EnableSource();
    bool Scanning() const;
    // The parent of the options dialog.
    QWidget* DialogParent = nullptr;

    // One option the dialog offers: its values as texts (numbers in decimal).
    struct TSaneChoice {
        QString Name;
        QString Title;
        QStringList Values;
        QString Current;
    };
    // "resolution", "mode" and "source" of the open source, those it offers and lets us set.
    std::vector<TSaneChoice> Choices() const;
    // False when the source refuses the value.
    bool SetChoice(const QString& Name, const QString& Value);

    // A page as SANE delivered it (one frame, or the three bands of a three-pass scan joined
    // into RGB): grey and colour at 8 or 16 bits, line art with a set bit for black. A null
    // image for what it cannot show or data shorter than one line.
    static QImage ImageFromFrame(bool Color, int Depth, int PixelsPerLine, int BytesPerLine,
                                 const QByteArray& Data);

    std::function<void(TSaneScanner* Sender, const QImage& Page)> OnAcquire;
    // After the last page of an enable, also when it failed or gave none.
    std::function<void(TSaneScanner* Sender)> OnSourceDisable;

private:
    struct TSaneSource {
        QString Name;
        QString ProductName;
    };
    void closeSource();
    void stopScan();
    bool feederSelected() const;
    // Worker side: reads pages until the source ends.
    void readPages(bool Feeder);

    bool FLibraryLoaded = false;
    std::vector<TSaneSource> FSources;
    int FSelected = -1;
    void* FHandle = nullptr;
    QString FOpenName;
    bool FShowUI = false;
    std::unique_ptr<QThread> FThread;
};

} // namespace korvanta
