/*
 * Drives a SANE device from library start to finished page images. On the main thread the calls
 * build on each other: LoadLibrary, LoadSourceManager, SelectSource, LoadSource, then
 * EnableSource, which may run the options dialog before it starts the worker. The worker runs
 * readPages, turns raw frames into images with ImageFromFrame and posts them, followed by the end
 * notice, to the scanner's own thread. Both sides share FHandle, so the methods that open the
 * source or touch its options refuse while Scanning is true. stopScan must finish before the
 * handle is closed.
 */
#include "SaneScanner.h"

#include "SaneOptionsDlg.h"
#include "runtime/ProtocolManager.h"

#include <QThread>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

namespace korvanta {

namespace {

// sane_init and sane_exit are process-wide: the last scanner that goes releases the library.
int SaneScannerLibraryUsers = 0;

// Resolutions offered where a source gives only a range.
constexpr int SaneScannerResolutions[] = {75, 100, 150, 200, 300, 400, 600, 1200};

// This order is also the order of the dialog's rows and the order in which changed values are set.
const char* const SaneScannerChoiceNames[] = {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_MODE,
                                              SANE_NAME_SCAN_SOURCE};

// SANE_FIXED holds 16.16 fixed-point numbers: the word 19660800 is 300 * 65536 and gives "300".
// Integer words are printed as they are.
QString saneScannerNumber(const SANE_Option_Descriptor* Option, SANE_Word Value) {
    return Option->type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(Value)) : QString::number(Value);
}

// The option of that name with its number; null when the source has none.
const SANE_Option_Descriptor* saneScannerOption(SANE_Handle Handle, const char* Name, int& Number) {
    // Option 0 is SANE's count of options, so the search starts at 1 and ends at the first number
    // without a descriptor.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(Handle, i);
        if (!option)
            return nullptr;
        // Group headings may come without a name, hence the null test before strcmp.
        if (option->name && std::strcmp(option->name, Name) == 0) {
            Number = i;
            return option;
        }
    }
}

// Reads the option's present value as text, in the same form Choices uses for the list so the two
// can be compared. An empty string means it could not be read.
QString saneScannerCurrent(SANE_Handle Handle, const SANE_Option_Descriptor* Option, int Number) {
    if (Option->type == SANE_TYPE_STRING) {
        // The source writes up to Option->size bytes, terminator included. The zero fill ends the
        // text even if less is written.
        QByteArray value(std::max<int>(Option->size, 1), '\0');
        if (sane_control_option(Handle, Number, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return {};
        return QString::fromUtf8(value.constData());
    }
    SANE_Word value = 0;
    // An option holding several words would overrun the single word here, so it is turned away.
    if (Option->size != sizeof(SANE_Word) ||
        sane_control_option(Handle, Number, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
        return {};
    return saneScannerNumber(Option, value);
}

} // namespace

TSaneScanner::TSaneScanner(QObject* Parent) : QObject(Parent) {}

// The order matters: the worker has to be finished before its handle is closed, and the handle
// closed before sane_exit.
TSaneScanner::~TSaneScanner() {
    stopScan();
    closeSource();
    if (FLibraryLoaded && --SaneScannerLibraryUsers == 0)
        sane_exit();
}

// Counts this object once, however often it is called. With two scanners the first call runs
// sane_init and the count goes to 2; sane_exit waits until both are destroyed.
bool TSaneScanner::LoadLibrary() {
    if (FLibraryLoaded)
        return true;
    if (SaneScannerLibraryUsers == 0) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return false;
    }
    ++SaneScannerLibraryUsers;
    FLibraryLoaded = true;
    return true;
}

bool TSaneScanner::LoadSourceManager() {
    // An index into the old list means nothing in the new one, so the selection is dropped. A
    // source already open stays open.
    FSources.clear();
    FSelected = -1;
    if (!FLibraryLoaded)
        return false;
    const SANE_Device** devices = nullptr;
    // A failed query still returns true, with an empty list; false is kept for the library not
    // being loaded.
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return true;
    for (int i = 0; devices[i]; ++i) {
        const SANE_Device* device = devices[i];
        // SANE owns the device list and may replace it on the next query, so the texts are copied.
        FSources.push_back(
            {QString::fromUtf8(device->name),
             QString::fromUtf8(device->vendor) + QLatin1Char(' ') + QString::fromUtf8(device->model)});
    }
    return true;
}

QString TSaneScanner::SourceProductName(int Index) const {
    return Index >= 0 && Index < SourceCount() ? FSources[Index].ProductName : QString();
}

bool TSaneScanner::SelectSource(int Index) {
    if (Index < 0 || Index >= SourceCount())
        return false;
    FSelected = Index;
    return true;
}

bool TSaneScanner::LoadSource() {
    if (FSelected < 0 || Scanning())
        return false;
    const QString name = FSources[FSelected].Name;
    // Compared by name rather than index, as the list may have been reloaded in between. Keeping
    // the handle also keeps the options already set on it.
    if (FHandle && FOpenName == name)
        return true;
    // The old source goes first, so after a failed open no source is open at all.
    closeSource();
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        Report(ptError, QStringLiteral("Scanner ") + name + QStringLiteral(": ") +
                            QString::fromUtf8(sane_strstatus(status)));
        return false;
    }
    FHandle = handle;
    FOpenName = name;
    return true;
}

void TSaneScanner::closeSource() {
    if (!FHandle)
        return;
    sane_close(static_cast<SANE_Handle>(FHandle));
    FHandle = nullptr;
    FOpenName.clear();
}

bool TSaneScanner::Scanning() const {
    return FThread && FThread->isRunning();
}

// Builds the list afresh from the device on every call, and gives an empty one with no open source
// or during a scan.
std::vector<TSaneScanner::TSaneChoice> TSaneScanner::Choices() const {
    std::vector<TSaneChoice> choices;
    if (!FHandle || Scanning())
        return choices;
    SANE_Handle handle = static_cast<SANE_Handle>(FHandle);
    for (const char* name : SaneScannerChoiceNames) {
        int number = 0;
        const SANE_Option_Descriptor* option = saneScannerOption(handle, name, number);
        if (!option || !SANE_OPTION_IS_ACTIVE(option->cap) || !SANE_OPTION_IS_SETTABLE(option->cap))
            continue;
        TSaneChoice choice{QString::fromUtf8(name),
                           QString::fromUtf8(option->title),
                           {},
                           saneScannerCurrent(handle, option, number)};
        // The type of constraint decides where the values come from. An option with no constraint
        // gets no list and is left with its current value alone.
        switch (option->constraint_type) {
        case SANE_CONSTRAINT_STRING_LIST:
            for (const SANE_String_Const* value = option->constraint.string_list; *value; ++value)
                choice.Values << QString::fromUtf8(*value);
            break;
        case SANE_CONSTRAINT_WORD_LIST:
            // The first word is the number of the values after it.
            for (int i = 1; i <= option->constraint.word_list[0]; ++i)
                choice.Values << saneScannerNumber(option, option->constraint.word_list[i]);
            break;
        case SANE_CONSTRAINT_RANGE: {
            const SANE_Range* range = option->constraint.range;
            const bool fixed = option->type == SANE_TYPE_FIXED;
            const double min = fixed ? SANE_UNFIX(range->min) : range->min;
            const double max = fixed ? SANE_UNFIX(range->max) : range->max;
            // A range of 50 to 600 offers 75, 100, 150, 200, 300, 400 and 600, and drops 1200.
            // Both ends count as inside.
            for (int resolution : SaneScannerResolutions) {
                if (resolution >= min && resolution <= max)
                    choice.Values << QString::number(resolution);
            }
            break;
        }
        default:
            break;
        }
        // A current value of 240 within a range is not among the fixed steps. Putting it in front
        // lets the dialog show it, so pressing OK unchanged does not alter it.
        if (!choice.Current.isEmpty() && !choice.Values.contains(choice.Current))
            choice.Values.prepend(choice.Current);
        if (!choice.Values.isEmpty())
            choices.push_back(choice);
    }
    return choices;
}

// Looks the option up by name again and converts the text back to the option's own type. Unknown
// names, unreadable numbers and values the source rejects all give false.
bool TSaneScanner::SetChoice(const QString& Name, const QString& Value) {
    if (!FHandle || Scanning())
        return false;
    SANE_Handle handle = static_cast<SANE_Handle>(FHandle);
    int number = 0;
    const QByteArray name = Name.toUtf8();
    const SANE_Option_Descriptor* option = saneScannerOption(handle, name.constData(), number);
    if (!option)
        return false;
    // Stays in place for an option that is neither a string nor a single word, which makes the
    // result false.
    SANE_Status status = SANE_STATUS_INVAL;
    if (option->type == SANE_TYPE_STRING) {
        QByteArray value = Value.toUtf8();
        // One byte must remain for the terminator: "Gray" needs a size of at least 5. The buffer
        // is then padded to the full size because the source may write back into it.
        if (value.size() >= option->size)
            return false;
        value.resize(option->size, '\0');
        status = sane_control_option(handle, number, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    } else if (option->size == sizeof(SANE_Word)) {
        bool ok = false;
        const double number_ = Value.toDouble(&ok);
        if (!ok)
            return false;
        SANE_Word word =
            option->type == SANE_TYPE_FIXED ? SANE_FIX(number_) : static_cast<SANE_Word>(number_);
        status = sane_control_option(handle, number, SANE_ACTION_SET_VALUE, &word, nullptr);
    }
    return status == SANE_STATUS_GOOD;
}

// Judges by the name of the current source, so "Automatic Document Feeder" and "ADF Duplex" count
// and "Flatbed" does not. Without an active source option the answer is false, which means one
// page. The caller must have a source open.
bool TSaneScanner::feederSelected() const {
    int number = 0;
    SANE_Handle handle = static_cast<SANE_Handle>(FHandle);
    const SANE_Option_Descriptor* option = saneScannerOption(handle, SANE_NAME_SCAN_SOURCE, number);
    if (!option || !SANE_OPTION_IS_ACTIVE(option->cap))
        return false;
    const QString source = saneScannerCurrent(handle, option, number);
    return source.contains(QLatin1String("feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("ADF"), Qt::CaseInsensitive);
}

bool TSaneScanner::EnableSource() {
    if (!FHandle || Scanning())
        return false;
    // Runs before the worker starts, because Choices and SetChoice do nothing useful during a
    // scan.
    if (FShowUI && !TSaneOptionsDlg::Execute(*this, DialogParent))
        return false;
    // Asked after the dialog, where the user may have switched between flatbed and feeder, and on
    // this thread before the worker takes over the device.
    const bool feeder = feederSelected();
    FThread.reset(QThread::create([this, feeder] { readPages(feeder); }));
    FThread->start();
    return true;
}

void TSaneScanner::stopScan() {
    if (!FThread)
        return;
    // sane_cancel may be called while another thread is reading; the worker's pending call then
    // ends with a status that leaves its loops.
    if (FThread->isRunning() && FHandle)
        sane_cancel(static_cast<SANE_Handle>(FHandle));
    // A QThread must not be destroyed while it runs, so the wait comes before the reset.
    FThread->wait();
    FThread.reset();
}

// The outer loop handles pages, the inner one the frames of a page. Any failure leaves both loops
// but still reaches the closing calls at the end, so OnSourceDisable is posted in every case.
void TSaneScanner::readPages(bool Feeder) {
    SANE_Handle handle = static_cast<SANE_Handle>(FHandle);
    const auto report = [](SANE_Status Status) {
        Report(ptError, QStringLiteral("Scanner: ") + QString::fromUtf8(sane_strstatus(Status)));
    };
    int pages = 0;
    for (bool more = true; more;) {
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD) {
            // An empty feeder after its pages is the normal end.
            if (!(status == SANE_STATUS_NO_DOCS && pages > 0) && status != SANE_STATUS_CANCELLED)
                report(status);
            break;
        }
        // One frame, or the three bands of a three-pass scan, each started of its own.
        QByteArray bands[3];
        QByteArray data;
        SANE_Parameters parameters{};
        bool color = false;
        bool threePass = false;
        // The first frame was started above, where an empty feeder is told apart from an error.
        // Later frames of the same page need their own sane_start.
        for (bool first = true;; first = false) {
            if (!first && (status = sane_start(handle)) != SANE_STATUS_GOOD)
                break;
            if ((status = sane_get_parameters(handle, &parameters)) != SANE_STATUS_GOOD)
                break;
            QByteArray frame;
            SANE_Byte buffer[65536];
            SANE_Int length = 0;
            // A read may return fewer bytes than asked for, so pieces are appended until the
            // status changes. EOF is the regular end of a frame; anything else abandons the page.
            while ((status = sane_read(handle, buffer, sizeof buffer, &length)) == SANE_STATUS_GOOD)
                frame.append(reinterpret_cast<const char*>(buffer), length);
            if (status != SANE_STATUS_EOF)
                break;
            status = SANE_STATUS_GOOD;
            if (parameters.format == SANE_FRAME_RED || parameters.format == SANE_FRAME_GREEN ||
                parameters.format == SANE_FRAME_BLUE) {
                // The format constants for red, green and blue are consecutive, so the difference
                // gives 0, 1 or 2 and the bands may arrive in any order.
                bands[parameters.format - SANE_FRAME_RED] = frame;
                threePass = color = true;
            } else {
                data = frame;
                color = parameters.format == SANE_FRAME_RGB;
            }
            if (parameters.last_frame)
                break;
        }
        if (status != SANE_STATUS_GOOD) {
            if (status != SANE_STATUS_CANCELLED)
                report(status);
            break;
        }
        int bytesPerLine = parameters.bytes_per_line;
        if (threePass) {
            // The bands side by side per sample, as one RGB frame.
            const int sample = parameters.depth > 8 ? 2 : 1;
            // The shortest band sets the length, which keeps the index valid in all three.
            const qsizetype size = std::min({bands[0].size(), bands[1].size(), bands[2].size()});
            data.resize(size * 3);
            // At 8 bits the output runs R G B byte by byte; at 16 bits two bytes of each band stay
            // together. A band line of 100 bytes becomes a joined line of 300.
            for (qsizetype i = 0, out = 0; i + sample <= size; i += sample)
                for (const QByteArray& band : bands)
                    for (int b = 0; b < sample; ++b)
                        data[out++] = band[i + b];
            bytesPerLine *= 3;
        }
        const QImage page =
            ImageFromFrame(color, parameters.depth, parameters.pixels_per_line, bytesPerLine, data);
        if (!page.isNull()) {
            ++pages;
            // The lambda holds its own reference to the image data. Queued calls to one object run
            // in the order posted, so the pages arrive in sequence and before the end notice.
            QMetaObject::invokeMethod(
                this,
                [this, page] {
                    if (OnAcquire)
                        OnAcquire(this, page);
                },
                Qt::QueuedConnection);
        }
        more = Feeder;
    }
    // SANE wants this after the last page too, not just to abort; it returns the device to idle so
    // that options can be set again.
    sane_cancel(handle);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The worker ends right after this call: once it has, the source takes options again.
            if (FThread)
                FThread->wait();
            if (OnSourceDisable)
                OnSourceDisable(this);
        },
        Qt::QueuedConnection);
}

QImage TSaneScanner::ImageFromFrame(bool Color, int Depth, int PixelsPerLine, int BytesPerLine,
                                    const QByteArray& Data) {
    if (PixelsPerLine <= 0 || BytesPerLine <= 0)
        return {};
    const int lines = static_cast<int>(Data.size() / BytesPerLine);
    const int channels = Color ? 3 : 1;
    // Bytes of real pixels in a line: 10 pixels of line art need (10 + 7) / 8 = 2, and 10 colour
    // pixels at 16 bits need 10 * 3 * 2 = 60. BytesPerLine may be larger because of padding, but
    // never smaller.
    const int needed =
        Depth == 1 ? (PixelsPerLine * channels + 7) / 8 : PixelsPerLine * channels * (Depth / 8);
    if (lines == 0 || needed > BytesPerLine || (Depth != 1 && Depth != 8 && Depth != 16) ||
        (Color && Depth == 1))
        return {};
    QImage image(PixelsPerLine, lines,
                 Depth == 1 ? QImage::Format_Mono
                            : (Color ? QImage::Format_RGB888 : QImage::Format_Grayscale8));
    // SANE's line art uses 1 for black, so index 0 is white and index 1 black.
    if (Depth == 1)
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Copied line by line because QImage pads its lines to 4 bytes, which need not match the
    // source's padding. An incomplete last line was already cut off by the division above.
    for (int y = 0; y < lines; ++y) {
        const auto* in = reinterpret_cast<const uchar*>(Data.constData()) + qsizetype(y) * BytesPerLine;
        uchar* out = image.scanLine(y);
        if (Depth == 16) {
            // Host byte order; the high byte is enough for a preview and the PDF.
            for (int i = 0; i < PixelsPerLine * channels; ++i) {
                quint16 sample;
                std::memcpy(&sample, in + 2 * i, 2);
                out[i] = static_cast<uchar>(sample >> 8);
            }
        } else {
            std::memcpy(out, in, needed);
        }
    }
    return image;
}

} // namespace korvanta
