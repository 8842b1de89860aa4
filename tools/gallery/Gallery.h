#pragma once

#include <QDir>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTextStream;
class QWidget;

namespace korvanta {
class ControlCore;
class TCustomForm;
class TUserBaseObj;
class TUserControls;
class TUserForm;
} // namespace korvanta

class QAction;
class QMenu;

namespace korvanta::gallery {

// The scene that runs, for the scene's fixed scratch folder (set by main before each scene).
extern QString GallerySceneName;

// A scratch folder in place of QTemporaryDir, at a path that is the same on every run of the scene
// (the scene's folder below the temporary folder, numbered in the order the scene makes them), so
// that a path on screen gives the same picture each time. Emptied when made, removed with it.
class TGalleryDir {
public:
    TGalleryDir();
    ~TGalleryDir();
    TGalleryDir(const TGalleryDir&) = delete;
    TGalleryDir& operator=(const TGalleryDir&) = delete;
    bool isValid() const { return !m_Path.isEmpty(); }
    QString path() const { return m_Path; }
    QString filePath(const QString& Name) const { return QDir(m_Path).filePath(Name); }

private:
    QString m_Path;
};

// A control of the scene's form, owned by the form, inside Parent at Bounds, with Caption unless
// it is null.
template <class T>
T* GalleryPlace(TCustomForm& Form, ControlCore& Parent, QRect Bounds, const QString& Caption = {}) {
    auto* control = new T(&Form);
    control->SetParent(&Parent);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    if (!Caption.isNull())
        control->SetText(Caption);
    return control;
}

// Shows Window and waits until it is the active window, as a window a user opened is: a scene
// calls it before it drops a list down or opens a menu, which the activation would close again.
// The gallery leaves a scene's window alone when it or one of its own windows is active already.
void GalleryShowActive(QWidget& Window);
// Lets what a scene started (timers of zero, layouts, the window manager's answers) settle.
void GallerySettle(int Milliseconds = 400);
// Whether a window manager frames the windows (an X display with one running).
bool GalleryWindowManagerRuns();
// Under a window manager, waits until the shown Window is framed (and so placed), for at most two
// seconds: a window placed, or one opened at a place on it, before that lands where it was asked
// or where the window manager put it, as the two come in.
void GalleryAwaitFrame(QWidget& Window);

// Shows Menu, a menu embedded in Host as a widget, with Opened (an entry with a sub-menu, or null)
// current and its sub-menu embedded beside it, as they would stand on a screen. Qt opens the entry's
// own sub-menu as a window of its own when the menu shows; it is closed again, or the picture would
// show the sub-menu twice.
void GalleryEmbedSubMenu(QMenu& Menu, QAction* Opened, QMenu* Sub, QWidget& Host);

// Loads the shipped Library words once, so that standard actions and bottom bars show their German
// captions whichever scenes run before.
void GalleryLoadLibraryWords();
// The same for the Application words, which the client's own windows cite.
void GalleryLoadApplicationWords();
// The program's pictures loaded once as the client's start loads them, handed to the script host.
void userFormsGalleryApplicationImages();

// A program folder Name of its own in a temporary tree that lives as long as the gallery, with the
// built word lists and a link to the built pictures: a program started on it finds its data there.
QString GalleryProgramFolder(const QString& Name);

// One scene of the gallery: a window or control with sample content, made when its turn comes.
// Make gives the widget its size; with Sizes the gallery shows it at each of them in turn (one
// picture "<name>-<w>x<h>.png" each), as a user would resize the window. Windows the scene opens
// besides its widget (a tool window over a main window) are children of it and appear in its
// picture where they stand.
struct TGalleryEntry {
    QString Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    std::vector<QSize> Sizes = {};
    // The scene moves by itself or shows what differs from run to run (an animation, a chart's
    // random sample values, the machine's own folders): two grabs of it may differ, so --same-as
    // passes it over.
    bool Animates = false;
};

// Each GUI library's scenes, in a file of their own beside this one; main lists these functions.
std::vector<TGalleryEntry> PlatformGalleryEntries();
std::vector<TGalleryEntry> FormGalleryEntries();
std::vector<TGalleryEntry> TreeJobsGalleryEntries();
std::vector<TGalleryEntry> ControlsGalleryEntries();
std::vector<TGalleryEntry> MenuGalleryEntries();
std::vector<TGalleryEntry> DrawingGalleryEntries();
std::vector<TGalleryEntry> StoreGalleryEntries();
std::vector<TGalleryEntry> ImageGalleryEntries();
std::vector<TGalleryEntry> DialogGalleryEntries();
std::vector<TGalleryEntry> GraphicsGalleryEntries();
std::vector<TGalleryEntry> ScriptGalleryEntries();
std::vector<TGalleryEntry> PracticeGalleryEntries();
std::vector<TGalleryEntry> UserFormsGalleryEntries();
std::vector<TGalleryEntry> HelpGalleryEntries();
std::vector<TGalleryEntry> ClientGalleryEntries();
std::vector<TGalleryEntry> FormExchangeGalleryEntries();
std::vector<TGalleryEntry> ViewerGalleryEntries();
std::vector<TGalleryEntry> InspectorGalleryEntries();
// The symbol picker, the image-list and status-bar panel editors and the grid dialogs
// (ComponentEditorsGallery.cpp).
std::vector<TGalleryEntry> ComponentEditorsGalleryEntries();
std::vector<TGalleryEntry> DesignerToolsGalleryEntries();
// The memories' tree and their edit dialog (MemoriesGallery.cpp).
std::vector<TGalleryEntry> MemoriesGalleryEntries();
// The client's forms opened from its forms panel (ClientFormsGallery.cpp).
std::vector<TGalleryEntry> ClientFormsGalleryEntries();
// A control of Kind (a user-form kind, ObjType.h) at the end of Level, named and placed, with one
// property set when Property is given; its holder.
TUserBaseObj* GalleryAddUserControl(TUserControls* Level, int Kind, const char* Name, QRect Bounds,
                                    const char* Property = nullptr, const QString& Value = {});
// The client's main window on the gallery's data tree, its lists filled with the sample practice
// (Anna Berger the active patient).
std::unique_ptr<QWidget> GalleryClientMainFilled();

// The chart editor on its series page, the legend sub-page and the axis ticks (ChartEditorGallery.cpp).
std::unique_ptr<QWidget> GalleryChartEditor();
std::unique_ptr<QWidget> GalleryChartEditorLegend();
std::unique_ptr<QWidget> GalleryChartEditorAxes();
// The user-form window on a fixture form (scene "userform"), and on a stored form (stream or XML;
// --form), both in run mode; null, told on Err, for a file that does not read.
std::unique_ptr<QWidget> GalleryUserForm();
// Its events: an error box of the field check and a value-history symbol (scene "userform-events").
std::unique_ptr<QWidget> GalleryUserFormEvents();
// A picture turned and made transparent four ways (scene "userform-pictures").
std::unique_ptr<QWidget> GalleryUserFormPictures();
std::unique_ptr<QWidget> GalleryUserFormFromFile(const QString& FileName, QTextStream& Err);
// A stored form (stream or XML) into Form; false for a file that does not read.
bool GalleryLoadUserForm(TUserForm& Form, const QString& FileName);
// The stored form designed in a host of the designer (--form FILE --design): the host's main window
// with the small buttons, the form's window in edit mode, the inspector, the palette and the
// alignment window, all in the host's picture (DesignerToolsGallery.cpp).
std::unique_ptr<QWidget> GalleryDesignerHost(const QString& FileName, QTextStream& Err);
// The fixture form in edit mode with the design grid and three controls selected (scene
// "userformdesign").
std::unique_ptr<QWidget> GalleryUserFormDesign();
// The design-mode popup menu of the findings form with its two sub-menus open.
std::unique_ptr<QWidget> GalleryUserFormPopup();
// The fixture after a script set colours, bounds and a font and drew on the picture of a scroll box
// (scene "userform-script").
std::unique_ptr<QWidget> GalleryUserFormScript();
// A list, a combo, a memo and a popup menu a script filled through their own words (scene
// "userform-script-kinds").
std::unique_ptr<QWidget> GalleryUserFormScriptKinds();

} // namespace korvanta::gallery
