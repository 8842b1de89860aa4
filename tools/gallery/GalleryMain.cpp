#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "Gallery.h"
#include "KorvantaClientStart.h"
#include "Languages.h"
#include "drawing/FontConvert.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/FormScaling.h"
#include "forms/ScrollingWinControl.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QProcess>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <set>

using namespace korvanta::gallery;

QString korvanta::gallery::GallerySceneName;

namespace {

// The scenes' scratch folders lie below this one; a process holds it alone (see main).
QString galleryScratchRoot() {
    return QDir::tempPath() + QStringLiteral("/KorvantaGallery/") +
           (GallerySceneName.isEmpty() ? QStringLiteral("run-%1").arg(QCoreApplication::applicationPid())
                                       : GallerySceneName);
}

// The wall clock of a scene stands at one moment, so that the times it shows (protocol lines,
// "today") give the same picture on every run; ticks and durations run on.
class TGalleryClock : public korvanta::TClock {
public:
    QDateTime Now() const override { return QDateTime(QDate(2024, 3, 6), QTime(10, 15)); }
};

// The widget's picture, with the windows it opened besides itself painted where they stand.
QImage galleryPicture(QWidget& Widget) {
    QImage image = Widget.grab().toImage();
    QPainter painter(&image);
    // Inside to inside: a framed window's position is its frame's, which a grab does not show.
    for (QWidget* window : Widget.findChildren<QWidget*>())
        if (window->isWindow() && window->isVisible())
            painter.drawImage(window->geometry().topLeft() - Widget.geometry().topLeft(),
                              window->grab().toImage());
    return image;
}

// A widget drawn in a serif family fails the picture: the program's faces are sans or mono, so a
// serif one is a stored Windows name the font table lacks, a font made past the table, or a font
// set never initialised (whose every font is "Times New Roman").
bool galleryCheckFonts(QWidget& Widget, const QString& File, QTextStream& Err) {
    bool sound = true;
    QList<QWidget*> widgets = Widget.findChildren<QWidget*>();
    widgets.prepend(&Widget);
    for (const QWidget* widget : widgets) {
        const QString drawn = QFontInfo(widget->font()).family();
        if (!widget->isVisible() || korvanta::FontKindOf(drawn) != korvanta::TFontKind::Serif)
            continue;
        Err << File << ": " << widget->metaObject()->className() << " \"" << widget->objectName()
            << "\" draws \"" << widget->font().family() << "\" in the serif family " << drawn << "\n";
        sound = false;
    }
    return sound;
}

// Whether the picture shows more than one colour: a window painted in one colour shows nothing.
bool galleryHasContent(const QImage& Image) {
    const QRgb first = Image.pixel(0, 0);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != first)
                return true;
    return false;
}

// Widget and those of its children a user sees.
QList<QWidget*> galleryVisibleWidgets(QWidget& Widget) {
    QList<QWidget*> widgets = Widget.findChildren<QWidget*>();
    widgets.prepend(&Widget);
    widgets.removeIf([](const QWidget* W) { return !W->isVisible(); });
    return widgets;
}

// A widget as a finding names it: its class and object name.
QString galleryWidgetName(const QWidget& Widget) {
    return QString::fromLatin1(Widget.metaObject()->className()) + QStringLiteral(" \"") +
           Widget.objectName() + QLatin1Char('"');
}

// What a user would read of Widget and its visible children, each text with what it belongs to.
QList<std::pair<QString, QString>> galleryTexts(QWidget& Widget) {
    QList<std::pair<QString, QString>> texts;
    for (QWidget* widget : galleryVisibleWidgets(Widget)) {
        const QString name = galleryWidgetName(*widget);
        const auto add = [&](const QString& What, const QString& Text) { texts.append({name + What, Text}); };
        if (widget->isWindow())
            add(QStringLiteral(" title"), widget->windowTitle());
        add(QStringLiteral(" hint"), widget->toolTip());
        if (const auto* control = dynamic_cast<const korvanta::ControlCore*>(widget))
            add(QStringLiteral(" caption"), control->Text());
        if (const auto* label = qobject_cast<QLabel*>(widget))
            add(QString(), label->text());
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            add(QString(), button->text());
        if (const auto* box = qobject_cast<QGroupBox*>(widget))
            add(QString(), box->title());
        if (const auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
        if (const auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral(" item %1").arg(i), combo->itemText(i));
        if (auto* tree = qobject_cast<korvanta::TVirtualStringTree*>(widget))
            for (int i = 0; i < tree->Header()->Columns()->Count(); ++i)
                add(QStringLiteral(" column %1").arg(i), tree->Header()->Columns()->Items(i)->Text());
        for (const QAction* action : widget->actions())
            add(QStringLiteral(" action"), action->text());
    }
    return texts;
}

// A text the word lists lack shows as their error word; a window, button or tab without a caption
// shows nothing where the user expects one. Each finding is told.
bool galleryCheckTexts(QWidget& Widget, const QString& File, QTextStream& Err) {
    bool sound = true;
    const auto fail = [&](const QString& What, const QString& Why) {
        Err << File << ": " << What << " " << Why << "\n";
        sound = false;
    };
    for (const auto& [what, text] : galleryTexts(Widget))
        if (text.contains(korvanta::LanguageErrorText) || text == korvanta::AutofillText)
            fail(what, QStringLiteral("shows \"%1\" for a missing word").arg(text));
    // A borderless window shows no title.
    if (Widget.isWindow() && !Widget.windowFlags().testFlag(Qt::FramelessWindowHint) &&
        Widget.windowTitle().trimmed().isEmpty())
        fail(QString::fromLatin1(Widget.metaObject()->className()), QStringLiteral("has no title"));
    for (QWidget* widget : galleryVisibleWidgets(Widget)) {
        const QString what = galleryWidgetName(*widget);
        // A table's corner button is part of its view, a tab bar's scroll arrows are part of the
        // bar: neither is a button with a caption.
        if (const auto* button = qobject_cast<QAbstractButton*>(widget);
            button && !qobject_cast<QAbstractItemView*>(button->parentWidget()) &&
            !qobject_cast<QTabBar*>(button->parentWidget()) && button->text().trimmed().isEmpty() &&
            button->icon().isNull())
            fail(what, QStringLiteral("has neither caption nor picture"));
        if (const auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).trimmed().isEmpty() && tabs->tabIcon(i).isNull())
                    fail(what, QStringLiteral("has a tab without caption"));
    }
    return sound;
}

// A rectangle as "x,y wxh", for the geometry check's reports.
QString galleryRect(const QRect& Rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height());
}

// What lies over its host or past its parent on purpose.
struct TGalleryIntendedOverlap {
    const char* ClassName;
    // The parent it may leave; null: it may lie over any sibling (it is shown over its host).
    const char* LeavesParent;
    const char* Why;
};
const TGalleryIntendedOverlap galleryIntendedOverlaps[] = {
    {"korvanta::TMenuView", nullptr, "an open menu lies over the window it opened from"},
    {"QMenu", nullptr, "an open menu lies over the window it opened from"},
    {"korvanta::TTvHistoryButton", nullptr, "the history button lies two pixels over its control's left edge"},
    {"korvanta::TErrorShape", nullptr, "a field's error mark sits on the corner of the field's frame"},
    {"korvanta::TImgView32", "PanelExtendedBar",
     "the side bar is drawn 1000 pixels tall, its panel shows as much as the window has room for"},
};

// Whether Widget lies over its siblings, or past Parent, on purpose: an open menu, a list dropped
// down from an edit or a button (over the window it belongs to), an entry of the table.
bool galleryIntended(const QWidget& Widget, const QWidget* Parent) {
    if (korvanta::IsDropDownList(Widget))
        return true;
    for (const TGalleryIntendedOverlap& entry : galleryIntendedOverlaps)
        if (Widget.inherits(entry.ClassName) &&
            (!entry.LeavesParent || (Parent && Parent->objectName() == QLatin1String(entry.LeavesParent))))
            return true;
    return false;
}

// Where a widget a user sees lies over a sibling or reaches past its parent, each told: clipped
// texts and controls drawn over each other. Scrolled contents, the insides of Qt's composite
// widgets and dialogs, the windows a scene opens besides itself and the intended overlaps above are
// their own business.
bool galleryCheckGeometry(QWidget& Widget, const QString& File, QTextStream& Err) {
    bool sound = true;
    const auto ownBusiness = [](const QWidget& Parent) {
        for (const QWidget* w = &Parent; w; w = w->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
                qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
                qobject_cast<const QAbstractButton*>(w) || w->inherits("QDateTimeEdit") ||
                w->inherits("QFileDialog") || w->inherits("QMessageBox"))
                return true;
        return false;
    };
    const auto laidOut = [](const QWidget& W) {
        return W.isVisible() && !W.isWindow() && W.width() > 0 && W.height() > 0;
    };
    for (QWidget* parent : galleryVisibleWidgets(Widget)) {
        if (ownBusiness(*parent) || (parent != &Widget && parent->isWindow()))
            continue;
        QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Overlays that draw over a control take no room of their own.
        children.removeIf([&](const QWidget* W) {
            return !laidOut(*W) || W->testAttribute(Qt::WA_TransparentForMouseEvents);
        });
        const QRect inside(QPoint(0, 0), parent->size());
        // A scroll box's contents reach past it, and come into view as it scrolls.
        const auto scrolls = [](QWidget* W) {
            return qobject_cast<korvanta::TScrollingWinControl*>(W) &&
                   !qobject_cast<korvanta::TCustomForm*>(W);
        };
        const bool scrolled = scrolls(parent) || scrolls(parent->parentWidget());
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QWidget& child = *children[i];
            if (!scrolled && !inside.contains(child.geometry()) && !galleryIntended(child, parent)) {
                Err << File << ": " << galleryWidgetName(child) << " leaves " << galleryWidgetName(*parent)
                    << " (" << galleryRect(child.geometry()) << " outside " << galleryRect(inside) << ")\n";
                sound = false;
            }
            // Neighbours that share an edge (a spin button's halves) overlap by a pixel; a shape or
            // bevel drawn behind a group of controls (it takes no focus, holds nothing and covers
            // them whole) is their backdrop.
            const auto backdrop = [](const QWidget& Behind, const QWidget& Front) {
                return Behind.focusPolicy() == Qt::NoFocus && Behind.findChildren<QWidget*>().isEmpty() &&
                       Behind.geometry().contains(Front.geometry());
            };
            // A holder (a panel without a caption of its own that takes no focus) whose controls all
            // stay clear of a sibling over it hides nothing there: a window's bottom bar over the
            // empty foot of the panel that fills the window.
            const auto emptyThere = [](const QWidget& Holder, const QRect& Common) {
                const auto* control = dynamic_cast<const korvanta::ControlCore*>(&Holder);
                if (Holder.focusPolicy() != Qt::NoFocus || !control || !control->Text().isEmpty() ||
                    !Holder.inherits("korvanta::TPanel"))
                    return false;
                for (const QWidget* inside : Holder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (inside->isVisible() && inside->geometry().translated(Holder.pos()).intersects(Common))
                        return false;
                return true;
            };
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (const QRect common = child.geometry().intersected(children[j]->geometry());
                    common.width() > 1 && common.height() > 1 && !backdrop(child, *children[j]) &&
                    !backdrop(*children[j], child) && !emptyThere(child, common) &&
                    !emptyThere(*children[j], common) && !galleryIntended(child, nullptr) &&
                    !galleryIntended(*children[j], nullptr)) {
                    Err << File << ": " << galleryWidgetName(child) << " overlaps "
                        << galleryWidgetName(*children[j]) << " in " << galleryWidgetName(*parent) << " ("
                        << galleryRect(common) << ")\n";
                    sound = false;
                }
        }
    }
    return sound;
}

// Where a list's main column cuts a text while others have room beyond their texts (or the list
// has room it leaves), or any column cuts one while the list has room for every column's texts.
// Pick lists size themselves to their items, and a user form's lists keep the widths it stored.
bool galleryCheckColumns(QWidget& Widget, const QString& File, QTextStream& Err) {
    bool sound = true;
    const auto inUserForm = [](const QWidget& List) {
        for (const QWidget* w = List.parentWidget(); w; w = w->parentWidget())
            if (w->inherits("korvanta::TfrmMDIBericht"))
                return true;
        return false;
    };
    for (QWidget* widget : galleryVisibleWidgets(Widget)) {
        auto* tree = qobject_cast<korvanta::TBaseVirtualTree*>(widget);
        if (!tree || tree->ColumnWidthsInPercent || !tree->GetFirstVisible() ||
            korvanta::IsDropDownList(*tree) || inUserForm(*tree))
            continue;
        korvanta::TVirtualTreeColumns& columns = *tree->Header()->Columns();
        const QVector<korvanta::TColumnIndex> shown = columns.GetVisibleColumns();
        if (shown.size() < 2)
            continue;
        const korvanta::TColumnIndex main =
            shown.contains(tree->Header()->MainColumn()) ? tree->Header()->MainColumn() : shown.first();
        int spare = tree->ClientWidth();
        int needed = 0;
        int mainShort = 0;
        QStringList cut;
        for (korvanta::TColumnIndex index : shown) {
            const korvanta::TVirtualTreeColumn& column = *columns.Items(index);
            const int need = std::min(tree->ColumnTextWidth(index, 200), column.MaxWidth());
            spare -= std::min(column.Width(), need);
            needed += need;
            if (column.Width() < need) {
                cut << QStringLiteral("\"%1\" %2 of %3 px").arg(column.Text()).arg(column.Width()).arg(need);
                if (index == main)
                    mainShort = need - column.Width();
            }
        }
        // A pixel or two of rounding aside.
        constexpr int slack = 2;
        if ((mainShort > 0 && spare > slack) || (!cut.isEmpty() && needed + slack <= tree->ClientWidth())) {
            Err << File << ": " << galleryWidgetName(*tree) << " cuts " << cut.join(QStringLiteral(", "))
                << " with " << spare << " of " << tree->ClientWidth() << " px to spare\n";
            sound = false;
        }
    }
    return sound;
}

// Something moving in small steps (a list unrolling) runs a fast repeating timer.
bool galleryMoving() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (const QTimer* timer : window->findChildren<QTimer*>())
            if (timer->isActive() && !timer->isSingleShot() && timer->interval() <= 20)
                return true;
    return false;
}

// What the scene set going ends before its picture, however busy the machine: timers of zero,
// posted layouts, and what they start in turn (a list fits its columns, its view lays out again,
// the scroll bar's queued show or hide), and a list's unrolling. On a busy machine one pass left
// the last of them for after the picture. A pass that fires no timer while nothing moves ends the
// wait; a scene that never rests, 2 s.
void galleryDrainEvents() {
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        if (loop.processEvents(QEventLoop::AllEvents))
            continue;
        if (!galleryMoving())
            break;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Writes the picture and reads it back: a file that is empty, not of the widget's size or of one
// colour fails; with CheckTexts, so does a missing text (galleryCheckTexts).
bool galleryWrite(QWidget& Widget, const QString& File, QTextStream& Err, bool CheckTexts,
                  bool CheckGeometry = false, bool CheckColumns = false) {
    galleryDrainEvents();
    if (qEnvironmentVariableIsSet("GALLERY_DUMP")) {
        std::function<void(QWidget&, int)> dump = [&](QWidget& W, int Depth) {
            if (!W.isVisible()) return;
            Err << QString(Depth * 2, QLatin1Char(' ')) << galleryWidgetName(W) << " " << W.x() << "," << W.y() << " "
                << W.width() << "x" << W.height() << (W.isWindow() ? " window" : "") << "\n";
            for (QWidget* c : W.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) dump(*c, Depth + 1);
        };
        dump(Widget, 0);
    }
    // Every check tells all it finds, and the picture is written all the same, to be looked at.
    bool sound = galleryCheckFonts(Widget, File, Err);
    sound = (!CheckTexts || galleryCheckTexts(Widget, File, Err)) && sound;
    sound = (!CheckGeometry || galleryCheckGeometry(Widget, File, Err)) && sound;
    sound = (!CheckColumns || galleryCheckColumns(Widget, File, Err)) && sound;
    if (!galleryPicture(Widget).save(File)) {
        Err << "cannot write " << File << "\n";
        return false;
    }
    const QImage written(File);
    if (written.isNull() || written.size() != Widget.size()) {
        Err << File << ": " << written.width() << "x" << written.height() << " instead of " << Widget.width()
            << "x" << Widget.height() << "\n";
        return false;
    }
    if (!galleryHasContent(written)) {
        Err << File << ": one colour only\n";
        return false;
    }
    QTextStream(stdout) << File << "\n";
    return sound;
}

// Whether two pictures are the same pixel for pixel.
bool galleryPicturesEqual(const QImage& A, const QImage& B) {
    return A.size() == B.size() &&
           A.convertToFormat(QImage::Format_ARGB32) == B.convertToFormat(QImage::Format_ARGB32);
}

// Each scene in a process of its own, Jobs at a time, so that every scene starts from its own
// fixture state whatever ran before it: the child grabs only that scene (--one-process). Their
// output is passed on as each ends; the result fails when one child does.
int galleryGrabIsolated(const QString& Program, const QStringList& Options, const std::vector<QString>& Names,
                        int Jobs) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    std::deque<QString> waiting(Names.begin(), Names.end());
    std::vector<std::pair<std::unique_ptr<QProcess>, QString>> running;
    int result = 0;
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && int(running.size()) < Jobs) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::SeparateChannels);
            process->setProperty("started", QDateTime::currentMSecsSinceEpoch());
            process->start(Program, QStringList(Options)
                                        << QStringLiteral("--one-process") << waiting.front());
            running.emplace_back(std::move(process), waiting.front());
            waiting.pop_front();
        }
        for (auto it = running.begin(); it != running.end();) {
            QProcess& process = *it->first;
            if (process.state() != QProcess::NotRunning && !process.waitForFinished(20)) {
                // A scene that hangs is ended: the others still get their pictures.
                if (process.property("started").toLongLong() + 120000 < QDateTime::currentMSecsSinceEpoch()) {
                    err << it->second << ": the scene did not end within two minutes\n";
                    process.kill();
                    process.waitForFinished(1000);
                    result = 1;
                    it = running.erase(it);
                    continue;
                }
                ++it;
                continue;
            }
            out << QString::fromLocal8Bit(process.readAllStandardOutput());
            err << QString::fromLocal8Bit(process.readAllStandardError());
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                err << it->second << ": the scene's process ended with " << process.exitCode() << "\n";
                result = 1;
            }
            out.flush();
            err.flush();
            it = running.erase(it);
        }
    }
    return result;
}

// Whether the active window, or the open popup, is Window or one of the windows it opened.
bool galleryOwnsActive(const QWidget& Window) {
    for (const QWidget* active : {QApplication::activePopupWidget(), QApplication::activeWindow()})
        for (const QWidget* w = active; w; w = w->parentWidget())
            if (w == &Window)
                return true;
    return false;
}

// Under a window manager a window is framed some time after it shows, and a form then gives its
// inside the room its frame leaves: the picture waits for both, so that two grabs show one size.
// Menus, lists dropped down and hints get no frame.
void galleryAwaitFrames(QWidget& Widget) {
    const auto framed = [](QWidget* W) {
        const Qt::WindowType type = W->windowType();
        return W->isWindow() && W->isVisible() && W->windowHandle() && type != Qt::Popup &&
               type != Qt::ToolTip && type != Qt::SplashScreen &&
               !W->windowFlags().testAnyFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) &&
               W->windowHandle()->frameMargins().isNull();
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QList<QWidget*> windows = Widget.findChildren<QWidget*>();
        windows.prepend(&Widget);
        if (std::none_of(windows.begin(), windows.end(), framed) || waited.elapsed() > 2000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A form looks for its frame every 25 ms: its look and the resize it brings settle.
    korvanta::gallery::GallerySettle(150);
    // A form framed after it stopped looking for its frame (a slow first show) still holds the
    // bounds it was given for it, until its next move: it is told of one, now that the frame is known.
    QList<QWidget*> windows = Widget.findChildren<QWidget*>();
    windows.prepend(&Widget);
    for (QWidget* window : windows)
        if (auto* form = qobject_cast<korvanta::TCustomForm*>(window);
            form && form->isWindow() && form->isVisible() && form->windowHandle() &&
            form->geometry().marginsAdded(form->windowHandle()->frameMargins()).size() !=
                form->RequestedBoundsRect().size()) {
            QMoveEvent moved(form->pos(), form->pos());
            QCoreApplication::sendEvent(form, &moved);
        }
    QCoreApplication::processEvents();
}

} // namespace

void korvanta::gallery::GallerySettle(int Milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void korvanta::gallery::GalleryAwaitFrame(QWidget& Window) {
    QElapsedTimer waited;
    waited.start();
    while (GalleryWindowManagerRuns() && Window.isVisible() && Window.windowHandle() &&
           Window.windowHandle()->frameMargins().isNull() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The frame's move and the form's answer to it.
    GallerySettle(100);
}

void korvanta::gallery::GalleryShowActive(QWidget& Window) {
    Window.show();
    if (galleryOwnsActive(Window))
        return;
    Window.activateWindow();
    Window.raise();
    QElapsedTimer waited;
    waited.start();
    while (!Window.isActiveWindow() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void korvanta::gallery::GalleryEmbedSubMenu(QMenu& Menu, QAction* Opened, QMenu* Sub, QWidget& Host) {
    Menu.setActiveAction(Opened);
    Menu.show();
    if (Opened && Opened->menu())
        Opened->menu()->hide();
    if (!Opened || !Sub)
        return;
    Sub->setParent(&Host);
    Sub->setWindowFlags(Qt::Widget);
    Sub->resize(Sub->sizeHint());
    Sub->move(Menu.mapTo(&Host, QPoint(Menu.width(), Menu.actionGeometry(Opened).top())));
    Sub->show();
}

korvanta::gallery::TGalleryDir::TGalleryDir() {
    static int made = 0;
    m_Path = galleryScratchRoot() + QStringLiteral("/%1").arg(++made);
    QDir(m_Path).removeRecursively();
    if (!QDir().mkpath(m_Path))
        m_Path.clear();
}

korvanta::gallery::TGalleryDir::~TGalleryDir() {
    if (!m_Path.isEmpty())
        QDir(m_Path).removeRecursively();
}

// KorvantaGallery [--grab FOLDER] [--platform NAME] [--form FILE] [NAME ...]: opens every scene (or the named
// ones) as windows, or with --grab writes their pictures as PNG files into FOLDER, painted on Qt's
// offscreen platform unless --platform or QT_QPA_PLATFORM says otherwise (xcb: a real display,
// whose fonts the offscreen platform does not show). "KorvantaGallery FOLDER [NAME ...]" grabs as
// well. --form opens a stored user form in run mode instead of the scenes, with --design in edit mode.
// A grab runs each scene in a process of its own (two at a time, KORVANTA_GALLERY_JOBS), unless
// --one-process; --same-as FOLDER fails a picture that differs from FOLDER's of that name.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString folderName;
    QString platform;
    QString formFile;
    // --design: the stored form opens in edit mode.
    const bool designForm = arguments.removeAll(QStringLiteral("--design")) > 0;
    // --check-texts: a missing word or caption fails the picture too.
    const bool checkTexts = arguments.removeAll(QStringLiteral("--check-texts")) > 0;
    // --check-geometry: a control over a sibling or past its parent fails the picture too.
    const bool checkGeometry = arguments.removeAll(QStringLiteral("--check-geometry")) > 0;
    // --check-columns: a list column that cuts its text while its list has room fails it too.
    const bool checkColumns = arguments.removeAll(QStringLiteral("--check-columns")) > 0;
    // --one-process: the scenes one after the other in this process (each in its own otherwise).
    const bool oneProcess = arguments.removeAll(QStringLiteral("--one-process")) > 0;
    // --same-as FOLDER: every picture must equal the one of that name in FOLDER (a grab of an
    // earlier run); scenes that animate are passed over.
    QString sameAs;
    for (const QString& option : {QStringLiteral("--grab"), QStringLiteral("--platform"),
                                  QStringLiteral("--form"), QStringLiteral("--same-as")}) {
        const qsizetype at = arguments.indexOf(option);
        if (at < 0)
            continue;
        if (at + 1 >= arguments.size()) {
            QTextStream(stderr) << "usage: KorvantaGallery [--grab FOLDER] [--platform NAME] [--form FILE "
                                   "[--design]] [NAME ...]\n";
            return 2;
        }
        (option == QLatin1String("--grab")       ? folderName
         : option == QLatin1String("--platform") ? platform
         : option == QLatin1String("--same-as")  ? sameAs
                                                 : formFile) = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    std::vector<TGalleryEntry> entries;
    for (auto libraryEntries :
         {PlatformGalleryEntries, FormGalleryEntries, TreeJobsGalleryEntries, ControlsGalleryEntries,
          DrawingGalleryEntries, MenuGalleryEntries, StoreGalleryEntries, ImageGalleryEntries,
          DialogGalleryEntries, GraphicsGalleryEntries, ScriptGalleryEntries, PracticeGalleryEntries,
          UserFormsGalleryEntries, HelpGalleryEntries, ClientGalleryEntries, FormExchangeGalleryEntries,
          ViewerGalleryEntries, InspectorGalleryEntries,
          ComponentEditorsGalleryEntries, DesignerToolsGalleryEntries, MemoriesGalleryEntries,
          // The client's forms opened from its panel (after the client's other scenes).
          ClientFormsGalleryEntries})
        for (TGalleryEntry& entry : libraryEntries())
            entries.push_back(std::move(entry));
    // A stored user form is a scene of its own, "form", and the only one shown.
    if (!formFile.isEmpty()) {
        entries.push_back({QStringLiteral("form"), [formFile, designForm] {
                               QTextStream err(stderr);
                               return designForm ? GalleryDesignerHost(formFile, err)
                                                 : GalleryUserFormFromFile(formFile, err);
                           }});
        arguments = QStringList{QStringLiteral("form")};
    }
    // A name ending in "*" stands for every scene whose name begins with the rest.
    const auto matches = [](const QString& pattern, const QString& name) {
        return pattern.endsWith(QLatin1Char('*')) ? name.startsWith(pattern.chopped(1)) : name == pattern;
    };
    const auto known = [&](const QString& name) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const TGalleryEntry& e) { return matches(name, e.Name); });
    };
    // The first form of the command: a folder before the names.
    if (folderName.isEmpty() && !arguments.isEmpty() && !known(arguments.first()) &&
        !arguments.first().startsWith(QLatin1Char('-')))
        folderName = arguments.takeFirst();

    const bool grab = !folderName.isEmpty();
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    else if (grab && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Two scenes of one name would write one picture over the other.
    {
        std::set<QString> names;
        for (const TGalleryEntry& entry : entries)
            if (!names.insert(entry.Name).second) {
                QTextStream(stderr) << "two scenes are called " << entry.Name << "\n";
                return 1;
            }
    }
    if (grab && !oneProcess && formFile.isEmpty()) {
        QCoreApplication core(argc, argv);
        std::vector<QString> names;
        for (const TGalleryEntry& entry : entries)
            if (arguments.isEmpty() ||
                std::any_of(arguments.begin(), arguments.end(),
                            [&](const QString& name) { return matches(name, entry.Name); }))
                names.push_back(entry.Name);
        int result = 0;
        for (const QString& name : arguments)
            if (name.startsWith(QLatin1Char('-'))) {
                QTextStream(stderr)
                    << "usage: KorvantaGallery [--grab FOLDER] [--platform NAME] [--one-process] "
                       "[--same-as FOLDER] [--check-texts] [--check-geometry] [--check-columns] [NAME ...]\n";
                return 2;
            } else if (!known(name)) {
                QTextStream(stderr) << "no scene " << name << "\n";
                result = 1;
            }
        QStringList options{QStringLiteral("--grab"), folderName};
        if (checkTexts)
            options << QStringLiteral("--check-texts");
        if (checkGeometry)
            options << QStringLiteral("--check-geometry");
        if (checkColumns)
            options << QStringLiteral("--check-columns");
        if (!sameAs.isEmpty())
            options << QStringLiteral("--same-as") << sameAs;
        // On a display the scenes' windows would take the focus from one another: one at a time
        // there, two at a time offscreen, unless KORVANTA_GALLERY_JOBS says.
        const bool display = qgetenv("QT_QPA_PLATFORM") != "offscreen";
        const int jobs = qEnvironmentVariableIsSet("KORVANTA_GALLERY_JOBS")
                             ? std::max(1, qEnvironmentVariableIntValue("KORVANTA_GALLERY_JOBS"))
                         : display ? 1
                                   : 2;
        return std::max(result,
                        galleryGrabIsolated(QCoreApplication::applicationFilePath(), options, names, jobs));
    }
    // Qt would take our options for its own ("-platform"): it sees only the program's name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // A blinking text cursor would make two grabs of one scene differ.
    QApplication::setCursorFlashTime(0);
    // One scene alone (a grab's child): its scratch folders get its name, held against another
    // gallery grabbing the same scene at the same time.
    if (grab && arguments.size() == 1 && !arguments.first().endsWith(QLatin1Char('*')))
        GallerySceneName = arguments.first();
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/KorvantaGallery"));
    QLockFile scratchLock(galleryScratchRoot() + QStringLiteral(".lock"));
    scratchLock.setStaleLockTime(0);
    if (!scratchLock.tryLock(180000)) {
        QTextStream(stderr) << "cannot lock " << galleryScratchRoot() << "\n";
        return 1;
    }
    // The user's own settings (window places, list layouts, the file dialog's) are not the scene's:
    // it keeps them in its scratch folder, emptied at its start, and leaves none behind.
    const QString settings = galleryScratchRoot() + QStringLiteral("/home");
    QDir(settings).removeRecursively();
    for (const auto& [variable, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                           std::pair{"XDG_CACHE_HOME", "cache"}}) {
        QDir().mkpath(settings + QLatin1Char('/') + QLatin1String(folder));
        qputenv(variable, (settings + QLatin1Char('/') + QLatin1String(folder)).toLocal8Bit());
    }
    static const TGalleryClock galleryClock;
    const korvanta::ScopedClock clock(galleryClock);
    QTextStream err(stderr);
    korvanta::StartFoundationGlobals();
    // What the client installs (the viewer's menu and action views among it): the scenes show the
    // programs' windows as the programs set them up.
    korvanta::StartKorvantaClient(app);
    korvanta::InstallFontSubstitutions();
    // The fonts the client starts with, so that the scenes show what a user sees (left alone, the
    // form fonts are all "Times New Roman").
    korvanta::InitialisizeStartFonts();
    // The word lists and the actions' standard captions, as the programs load them at their start:
    // a scene shows its words whether it runs alone or after others.
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    korvanta::ActionManager().LocalisizeCaptions();
    int result = 0;
    for (const QString& name : arguments) {
        if (name.startsWith(QLatin1Char('-'))) {
            err << "usage: KorvantaGallery [--grab FOLDER] [--platform NAME] [NAME ...]\n";
            return 2;
        }
        if (!known(name)) {
            err << "no scene " << name << "\n";
            result = 1;
        }
    }
    const QDir folder(folderName);
    if (grab && !folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    std::vector<std::unique_ptr<QWidget>> open;
    for (const TGalleryEntry& entry : entries) {
        if (!arguments.isEmpty() &&
            std::none_of(arguments.begin(), arguments.end(),
                         [&](const QString& name) { return matches(name, entry.Name); }))
            continue;
        std::unique_ptr<QWidget> widget = entry.Make();
        if (!widget) {
            result = 1;
            continue;
        }
        if (!entry.Sizes.empty())
            widget->resize(entry.Sizes.front());
        widget->show();
        // The scene's window takes the focus before it is pictured, as a window a user opened has
        // it, so that the picture does not depend on when the activation arrives; a list or menu
        // the scene opened keeps it.
        if (grab)
            GalleryShowActive(*widget);
        if (grab && GalleryWindowManagerRuns())
            galleryAwaitFrames(*widget);
        if (!grab) {
            widget->setWindowTitle(entry.Name);
            open.push_back(std::move(widget));
            continue;
        }
        const auto write = [&](const QString& FileName) {
            const QString file = folder.filePath(FileName);
            if (!galleryWrite(*widget, file, err, checkTexts, checkGeometry, checkColumns))
                return false;
            if (sameAs.isEmpty() || entry.Animates)
                return true;
            if (!galleryPicturesEqual(QImage(file), QImage(QDir(sameAs).filePath(FileName)))) {
                err << file << ": differs from " << QDir(sameAs).filePath(FileName) << "\n";
                return false;
            }
            return true;
        };
        if (entry.Sizes.empty() && !write(entry.Name + QStringLiteral(".png")))
            result = 1;
        for (const QSize& size : entry.Sizes) {
            widget->resize(size);
            if (!write(QStringLiteral("%1-%2x%3.png").arg(entry.Name).arg(size.width()).arg(size.height())))
                result = 1;
        }
    }
    if (!grab && !open.empty())
        result = app.exec();
    open.clear();
    entries.clear();
    korvanta::StopKorvantaClient(app);
    korvanta::ShutdownGlobals();
    QDir(settings).removeRecursively();
    return result;
}
