/*
 * Builds scenes of user forms in their window: run mode, design mode, its popup menu, turned
 * pictures, field events, forms read from a file and scripts. A scene fills a form with controls,
 * then hands it to one opening helper that creates the window, takes the form into it and starts
 * it at once. Only after that do the controls exist, so marking, events and scripts come last. The
 * popup scene is built on the design scene, which in turn uses the same findings form as the
 * run-mode scene.
 */
#include "Gallery.h"

#include "controls/TvHistoryButton.h"
#include "core/Color.h"
#include "designer/ControlHandler.h"
#include "interpreter/InterCommands.h"
#include "model/FormHistories.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "stream/PropManager.h"
#include "stream/StreamableXML.h"
#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "Languages.h"
#include "WordLists.h"
#include "bitmap/Bitmap32.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/FontConvert.h"
#include "menus/MenuView.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace korvanta::gallery {

// Adds a control of the given kind to a level and returns its holder, so callers can set more on
// it. Bounds are relative to the parent of that level. One property can be set by name on the way;
// with a null Property that step is skipped and Value is not used.
TUserBaseObj* GalleryAddUserControl(TUserControls* Level, int Kind, const char* Name, QRect Bounds,
                                    const char* Property, const QString& Value) {
    TUserControl* node = Level->Add();
    // The kind is set before O() is asked for the holder, which takes every further setting.
    node->SetObjType(TObjType(Kind));
    TUserBaseObj* holder = node->O();
    holder->SetName(AnsiString(Name));
    holder->SetLeft(Bounds.left());
    holder->SetTop(Bounds.top());
    holder->SetWidth(Bounds.width());
    holder->SetHeight(Bounds.height());
    if (Property)
        PropManager().SetProperty(holder, QString::fromLatin1(Property), AnsiString(Value));
    return holder;
}

namespace {

// The window on Form, started at once (module, controls) instead of 100 ms after it shows; the
// form goes with the window.
std::unique_ptr<QWidget> userFormWindowGalleryOpen(TUserForm* Form) {
    Form->SetEditModeEx(false);
    auto window = std::make_unique<TfrmMDIBericht>(nullptr, Form);
    // From here on callers may keep using their plain pointer to the form, but only while the
    // window lives.
    Form->setParent(window.get());
    window->Show();
    // Once this has run the controls exist, which scenes calling GetControl() after opening rely
    // on. Without the direct call they would have to wait for the timer.
    window->TimerInitialisizeTimer();
    return window;
}

// The command list that makes the member words known, for a scene whose script runs on its own.
void userFormWindowGalleryScriptWords() {
    // The path is joined at compile time from the source folder, so the command list is looked up
    // in the source tree and not beside the program.
    InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
}

// The window's form in edit mode, with the design grid.
void userFormWindowGalleryDesign(QWidget& Window) {
    // The cast is unchecked, so only a window made by userFormWindowGalleryOpen may be passed.
    // That helper leaves the form in run mode, from which the change below leads to edit mode.
    auto& window = static_cast<TfrmMDIBericht&>(Window);
    window.ShowGutter = true;
    window.DoChangeEditMode();
}

// A findings form: labels before their edits, a read-only check box, a grid, a panel with two
// fields inside, a tool bar with two buttons, and the popup-menu and action-list placeholders.
TUserForm* userFormWindowGalleryFindings() {
    auto* form = new TUserForm;
    form->SetName(AnsiString("Befund"));
    form->SetCaption(QStringLiteral("Befund"));
    form->SetLeft(40);
    form->SetTop(40);
    form->SetWidth(520);
    form->SetHeight(360);
    TUserControls* top = form->UserControls();
    TUserBaseObj* bar = GalleryAddUserControl(top, otToolBar, "ToolBar1", {0, 0, 520, 30});
    bar->SetAlign(vcl::TAlign::alTop);
    PropManager().SetPropertyBool(bar, QStringLiteral("ShowCaptions"), true);
    PropManager().SetPropertyBool(bar, QStringLiteral("List"), true);
    PropManager().SetPropertyInt(bar, QStringLiteral("ButtonWidth"), 70);
    PropManager().SetPropertyInt(bar, QStringLiteral("ButtonHeight"), 24);
    // Index 0 is the tool bar because it was added first. A control added before it would receive
    // the buttons instead.
    TUserControls* buttons = top->Items(0)->ChildUserControls();
    GalleryAddUserControl(buttons, otToolButton, "ToolButton1", {0, 0, 60, 22}, "Caption",
                             QStringLiteral("Neu"));
    GalleryAddUserControl(buttons, otToolButton, "ToolButton2", {60, 0, 60, 22}, "Caption",
                             QStringLiteral("Drucken"));
    TUserBaseObj* label = GalleryAddUserControl(top, otLabel, "Label1", {16, 46, 90, 20}, "Caption",
                                                   QStringLiteral("Patient:"));
    // The link is given by name, which allows it to be set although Edit1 is added only in the
    // next step.
    PropManager().SetProperty(label, QStringLiteral("FocusControl"), AnsiString("Edit1"));
    GalleryAddUserControl(top, otEdit, "Edit1", {110, 42, 220, 24}, "Text",
                             QStringLiteral("Muster, Erika"))
        ->SetTabOrder(0);
    GalleryAddUserControl(top, otLabel, "Label2", {16, 78, 90, 20}, "Caption",
                             QStringLiteral("Diagnose:"));
    GalleryAddUserControl(top, otEdit, "Edit2", {110, 74, 220, 24}, "Text", QStringLiteral("J06.9"))
        ->SetTabOrder(1);
    TUserBaseObj* check = GalleryAddUserControl(top, otCheckBox, "CheckBox1", {350, 44, 150, 22},
                                                   "Caption", QStringLiteral("Befund geprüft"));
    check->SetReadOnly(true);
    check->SetColor(clBtnFace);
    // The grid ends at 16 + 314 = 330, the same right edge as the two edits above it (110 + 220).
    GalleryAddUserControl(top, otTV, "Tv1", {16, 110, 314, 150});
    GalleryAddUserControl(top, otPanel, "Panel1", {344, 110, 160, 150});
    // The panel was added just before, so it is the last item of the level. The controls placed
    // inside count their positions from the panel's corner, not the form's.
    TUserControls* inside = top->Items(top->Count() - 1)->ChildUserControls();
    GalleryAddUserControl(inside, otLabel, "Label3", {8, 10, 140, 20}, "Caption",
                             QStringLiteral("Wert (mmol/l):"));
    GalleryAddUserControl(inside, otEdit, "Edit3", {8, 34, 140, 24}, "Text", QStringLiteral("4,2"));
    // The placeholders of the non-visual components below the list, where a designer puts them.
    GalleryAddUserControl(top, otPopupMenu, "PopupMenu2", {16, 272, 24, 24});
    GalleryAddUserControl(top, otActionList, "ActionList2", {48, 272, 24, 24});
    return form;
}

} // namespace

// The findings form in run mode, which hides the placeholders of non-visual components.
std::unique_ptr<QWidget> GalleryUserForm() {
    return userFormWindowGalleryOpen(userFormWindowGalleryFindings());
}

// Opens the findings form in run mode, switches it to edit mode and then marks three controls as
// selected. The form pointer stays usable after opening because the window owns the form. The
// marks are set on the controls, not on their holders, so they have to come after the window was
// started.
std::unique_ptr<QWidget> GalleryUserFormDesign() {
    userFormsGalleryApplicationImages();
    TUserForm* form = userFormWindowGalleryFindings();
    std::unique_ptr<QWidget> window = userFormWindowGalleryOpen(form);
    userFormWindowGalleryDesign(*window);
    for (const char* name : {"Edit1", "Edit2", "CheckBox1"})
        PropManager().SetProperty(form->UserControls()->FullIndexOfName(QString::fromLatin1(name))->O()->GetControl(),
                                  QStringLiteral("EditorSelect"), AnsiString("True"));
    return window;
}

// The design-mode popup menu as a right click on the marked panel opens it: the alignment sub-menu
// (greyed, as one control is selected) open to the left, the new-control sub-menu to the right.
std::unique_ptr<QWidget> GalleryUserFormPopup() {
    // Both word lists and the captions are loaded before the window is built. The search for the
    // new-control entry below compares captions, so it depends on the application words being
    // there.
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    ActionManager().LocalisizeCaptions();
    userFormsGalleryApplicationImages();
    auto scene = std::make_unique<QWidget>();
    // Ownership leaves the smart pointer here and passes to the scene with setParent below, which
    // also turns the window into an embedded child widget.
    auto* window = static_cast<TfrmMDIBericht*>(GalleryUserFormDesign().release());
    TUserForm* form = window->Bericht();
    window->hide();
    window->setParent(scene.get(), Qt::Widget);
    window->move(0, 0);
    window->show();
    // Clears the selection that the design scene left on three controls, so that the panel marked
    // below is the only one and the menu is prepared for a single control.
    userforms::ControlHandler().SetComponentsProperties(window, stSelect, false);
    QObject* panel = form->UserControls()->FullIndexOfName(QStringLiteral("Panel1"))->O()->GetControl();
    window->MarkObject = panel;
    userforms::SetExControlState(panel, stSelect, AnsiString("True"));
    // No real click takes place, so the popup handler is called by hand. It has to run before the
    // menu view is created, which then shows the items in the state the handler gave them.
    window->PopupMenu1->OnPopup(window->PopupMenu1);

    auto* menu = new TMenuView(*window->PopupMenu1->Items(), scene.get());
    menu->setWindowFlags(Qt::Widget);
    menu->resize(menu->sizeHint());
    QAction* align = nullptr;
    QAction* kinds = nullptr;
    for (QAction* action : menu->actions()) {
        const TMenuItem* item = menu->ItemOf(action);
        // The alignment entry is recognised by its action, the new-control entry by its caption
        // and by having children. If one is not found its pointer stays null and its sub-menu is
        // left out below.
        if (item && item->Action() == static_cast<TAction*>(window->actAusrichten))
            align = action;
        else if (item && item->Count() > 0 && item->Caption() == Gw(ApplicationLanguages(), 1292))
            kinds = action;
    }
    // Builds a free-standing view of an entry's sub-items at its natural size, owned by the scene.
    // A null entry gives null, which the placing code tests.
    const auto subMenu = [&scene, menu](QAction* Entry) {
        auto* view = Entry ? new TMenuView(*menu->ItemOf(Entry), scene.get()) : nullptr;
        if (view) {
            view->setWindowFlags(Qt::Widget);
            view->resize(view->sizeHint());
        }
        return view;
    };
    TMenuView* alignView = subMenu(align);
    TMenuView* kindsView = subMenu(kinds);
    // Leaves room for the alignment view to the left of the menu. If that view is 200 wide, the
    // menu starts at 360 and the view at 360 - 200 = 160.
    const int left = (alignView ? alignView->width() : 0) + 160;
    menu->move(left, 70);
    menu->setActiveAction(kinds);
    menu->show();
    int right = menu->geometry().right();
    int bottom = menu->geometry().bottom();
    if (alignView) {
        // The action's rectangle is relative to the menu, so its top is added to the menu's y to
        // bring the sub-menu level with its entry.
        alignView->move(left - alignView->width(), menu->y() + menu->actionGeometry(align).top());
        alignView->show();
        bottom = std::max(bottom, alignView->geometry().bottom());
    }
    if (kindsView) {
        // QRect::right() is the last pixel inside the rectangle, so adding 1 puts the sub-menu
        // directly beside the menu without overlap.
        kindsView->move(menu->geometry().right() + 1, menu->y() + menu->actionGeometry(kinds).top());
        kindsView->show();
        right = kindsView->geometry().right();
        bottom = std::max(bottom, kindsView->geometry().bottom());
    }
    // The scene is made large enough for the window and for the menus that reach beyond it, with 8
    // pixels to spare on both axes.
    scene->resize(std::max(right, window->width()) + 8, std::max(bottom, window->height()) + 8);
    return scene;
}

// A form's picture four times: as stored, a quarter turn 50 % transparent, turned by 45 degrees,
// and upside down 30 % transparent, over the window's checkerboard, each named below.
std::unique_ptr<QWidget> GalleryUserFormPictures() {
    TBitmap32 picture;
    picture.SetSize(120, 80);
    {
        // A fresh QImage has undefined pixels; the gradient covers them all before the rest is
        // drawn. The block ends the painter's and the image's life once the picture has been
        // handed over.
        QImage image(120, 80, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 80);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(150, 200, 240));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(200, 60, 50));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(12, 18, 40, 40));
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(QPointF(64, 60), QPointF(108, 20));
        painter.drawLine(QPointF(108, 20), QPointF(96, 22));
        painter.drawLine(QPointF(108, 20), QPointF(106, 32));
        painter.setPen(Qt::white);
        painter.setFont(FaceFont(QStringLiteral("Tahoma")));
        painter.drawText(QRect(58, 62, 60, 16), Qt::AlignRight, QStringLiteral("oben"));
        painter.end();
        picture.SetImage(image);
    }
    // The picture is written once into memory, and all four controls below get the same bytes, so
    // they differ only in how they show them.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.SaveToStream(bytes);

    auto* form = new TUserForm;
    form->SetName(AnsiString("Wundbild"));
    form->SetCaption(QStringLiteral("Wundbild"));
    form->SetLeft(40);
    form->SetTop(40);
    form->SetWidth(720);
    form->SetHeight(240);
    TUserControls* top = form->UserControls();
    const struct {
        int Rotation;
        int Transparenz;
        const char* Caption;
    } views[] = {{0, 0, "wie gespeichert"},
                 {90, 50, "90°, 50 % transparent"},
                 {45, 0, "45°"},
                 {180, 30, "180°, 30 % transparent"}};
    int x = 16;
    int index = 1;
    for (const auto& view : views) {
        const QByteArray name = "Image" + QByteArray::number(index);
        TUserBaseObj* holder = GalleryAddUserControl(top, otImage, name.constData(), {x, 16, 160, 160});
        // Binding to a file is switched off before the bytes are set, as the picture comes from
        // memory here.
        PropManager().SetPropertyBool(holder, QStringLiteral("BindToFile"), false);
        holder->setProperty("ImageString", bytes.data());
        PropManager().SetPropertyInt(holder, QStringLiteral("Rotation"), view.Rotation);
        PropManager().SetPropertyInt(holder, QStringLiteral("Transparenz"), view.Transparenz);
        PropManager().SetPropertyBool(holder, QStringLiteral("Centered"), true);
        const QByteArray label = "Label" + QByteArray::number(index);
        GalleryAddUserControl(top, otLabel, label.constData(), {x, 186, 160, 20}, "Caption",
                              QString::fromUtf8(view.Caption));
        // Each step is the width of 160 plus a gap of 12, giving 16, 188, 360 and 532. The last
        // picture ends at 692, inside the form's 720.
        x += 172;
        ++index;
    }
    return userFormWindowGalleryOpen(form);
}

// The events of a running form: a value outside its catalogue's range left with an error box and
// its hint, a valid value without one, and the value-history symbol beside the field entered last.
std::unique_ptr<QWidget> GalleryUserFormEvents() {
    auto* form = new TUserForm;
    form->SetName(AnsiString("Labor"));
    form->SetCaption(QStringLiteral("Laborwerte"));
    form->SetLeft(40);
    form->SetTop(40);
    form->SetWidth(420);
    form->SetHeight(190);
    TUserControls* top = form->UserControls();
    const struct {
        const char* Label;
        const char* Caption;
        const char* Edit;
        const char* Value;
    } rows[] = {{"Label1", "Hämoglobin (g/dl):", "Edit1", "31,5"},
                {"Label2", "Glukose (mg/dl):", "Edit2", "92"},
                {"Label3", "Untersucher:", "Edit3", "Dr. Sommer"}};
    int y = 20;
    for (const auto& row : rows) {
        GalleryAddUserControl(top, otLabel, row.Label, {16, y + 4, 130, 20}, "Caption",
                                 QString::fromUtf8(row.Caption));
        TUserBaseObj* edit = GalleryAddUserControl(top, otEdit, row.Edit, {150, y, 200, 24}, "Text",
                                                      QString::fromUtf8(row.Value));
        // The catalogue name is what the loop further down uses to pick the fields it leaves, so
        // both places must use the same text.
        edit->ContentType()->SetCatalog(AnsiString("Labor"));
        edit->ContentType()->SetObjectID(AnsiString(row.Edit));
        y += 40;
    }
    // The last control added is Edit3. It gets the history flag here and an entry by name in the
    // form's history list below, both before the window is started.
    TUserBaseObj* examiner = top->Items(top->Count() - 1)->O();
    examiner->SetWantHistories(true);
    form->FormHistories()->HistoryValueControls()->Add()->SetControlName(AnsiString("Edit3"));
    std::unique_ptr<QWidget> window = userFormWindowGalleryOpen(form);
    auto* frm = static_cast<TfrmMDIBericht*>(window.get());
    // Refuses only Edit1 and supplies the text for its hint; every other field passes. The handler
    // is set before the fields are left, as leaving them is what asks for the check.
    frm->OnCheckValidationRouleFromField = [](QObject* Control, TUserControl*, QString& ErrorText) {
        if (Control->property("Name").toString() != QStringLiteral("Edit1"))
            return true;
        ErrorText = QStringLiteral("Wert außerhalb des Bereichs 12 bis 18 g/dl");
        return false;
    };
    // Leaves the fields one after the other as a user would. The labels were given no catalogue
    // above and are passed over.
    for (int index = 0; index < top->Count(); ++index)
        if (top->Items(index)->O()->ContentType()->Catalog() == AnsiString("Labor"))
            frm->PWinContrExit(top->Items(index)->O()->GetControl());
    // Entered last, after all the fields were left, so that the history symbol stays beside this
    // field.
    frm->PWinContrEnter(examiner->GetControl());
    // The client's picture list is not loaded here: a small blue clock stands in for its picture.
    if (auto* button = qobject_cast<TTvHistoryButton*>(
            form->FormHistories()->HistoryValueControlOfControlName(AnsiString("Edit3"))->TvHistoryButton)) {
        QImage clock(10, 10, QImage::Format_ARGB32);
        clock.fill(Qt::transparent);
        QPainter painter(&clock);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1.5));
        painter.drawEllipse(QRectF(1, 1, 8, 8));
        painter.drawLine(QPointF(5, 5), QPointF(5, 2.5));
        painter.drawLine(QPointF(5, 5), QPointF(7, 5));
        painter.end();
        // The painter is ended before this, so the finished image is handed to the glyph.
        button->Glyph()->SetImage(clock);
    }
    return window;
}

// Loads a form from either of two formats, chosen by content and not by file extension. Returns
// false if the file cannot be opened or the chosen loader fails.
bool GalleryLoadUserForm(TUserForm& Form, const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 bytes are looked at. White space around them is dropped, so "\n
    // <TUserForm" still counts as XML; anything that does not begin with "<" goes to the form's
    // own loader.
    const bool xml = file.peek(64).trimmed().startsWith('<');
    file.close();
    if (!xml)
        return Form.LoadFromFile(FileName);
    TXMLLibEx document;
    // The tests run from left to right and stop at the first failure, so the root is used only
    // after the document has loaded and has one.
    return document.LoadFromFile(FileName) && document.Root() &&
           Form.LoadFromXML(&document, document.Root()->Nodes().GetNode(AnsiString("TUserForm")));
}

// Opens a form read from a file. On failure it writes a line to Err and returns null, which the
// caller has to test.
std::unique_ptr<QWidget> GalleryUserFormFromFile(const QString& FileName, QTextStream& Err) {
    auto* form = new TUserForm;
    if (!GalleryLoadUserForm(*form, FileName)) {
        Err << "cannot read the user form " << FileName << "\n";
        // No window has taken the form yet, so it has to be deleted here; on success the window
        // owns it.
        delete form;
        return nullptr;
    }
    return userFormWindowGalleryOpen(form);
}

// A script run on a running form: the panel and the edit coloured, the edit moved and sized, the
// panel's font bold, and a frame, a diagonal and an ellipse drawn on the picture of a scroll box.
std::unique_ptr<QWidget> GalleryUserFormScript() {
    auto* form = new TUserForm;
    form->SetName(AnsiString("Skript"));
    form->SetCaption(QStringLiteral("Skript"));
    form->SetLeft(40);
    form->SetTop(40);
    form->SetWidth(420);
    form->SetHeight(260);
    TUserControls* top = form->UserControls();
    GalleryAddUserControl(top, otPanel, "Panel1", {16, 16, 180, 60}, "Caption", QStringLiteral("Panel1"));
    GalleryAddUserControl(top, otEdit, "Edit1", {16, 100, 120, 24}, "Text", QStringLiteral("Edit1"));
    GalleryAddUserControl(top, otScrollBoxEx, "Image1", {220, 16, 170, 130});
    std::unique_ptr<QWidget> window = userFormWindowGalleryOpen(form);
    // The command list is loaded after the window is open but before the script runs, since the
    // script's member words are known only from then on.
    userFormWindowGalleryScriptWords();
    // Colours are decimal numbers with red in the lowest byte: 255 is red, 16711680 (0xFF0000)
    // blue, 10092543 (0x99FFFF) a light yellow. The bitmap gets its size before it is cleared and
    // drawn on, and 150 by 110 fits the box of 170 by 130.
    QString script = QStringLiteral(
        "Panel1.COLOR = 12632256\r\n"
        "Panel1.FONTBOLD = true\r\n"
        "Panel1.FONTSIZE = 12\r\n"
        "Edit1.SETBOUNDS(16, 110, 190, 28)\r\n"
        "Edit1.COLOR = 10092543\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.WIDTH = 150\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.HEIGHT = 110\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CLEAR(16777215)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.PEN.COLOR = 255\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.BRUSH.COLOR = 16711680\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.FRAMERECT(0, 0, 150, 110)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.MOVETO(0, 0)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.LINETO(150, 110)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.ELLIPSE(20, 15, 130, 95)");
    // The script is passed by address, so it must stay alive until the call returns.
    static_cast<TfrmMDIBericht*>(window.get())->RunInterpreter(nullptr, QStringLiteral("Gallery"), &script, {});
    return window;
}

// The kinds' own words: a script fills a list, a combo, a memo and a popup menu, and shows the
// menu's items in a label.
std::unique_ptr<QWidget> GalleryUserFormScriptKinds() {
    auto* form = new TUserForm;
    form->SetName(AnsiString("Listen"));
    form->SetCaption(QStringLiteral("Listen"));
    form->SetLeft(40);
    form->SetTop(40);
    form->SetWidth(460);
    form->SetHeight(230);
    TUserControls* top = form->UserControls();
    GalleryAddUserControl(top, otListBox, "List1", {16, 16, 160, 110});
    GalleryAddUserControl(top, otCombobox, "Combo1", {196, 16, 160, 24});
    GalleryAddUserControl(top, otRichEdit, "Memo1", {196, 56, 240, 110});
    GalleryAddUserControl(top, otLabel, "Label1", {16, 184, 420, 20});
    // The popup menu is a placeholder that run mode hides, so the script writes its captions into
    // Label1 to make them visible.
    GalleryAddUserControl(top, otPopupMenu, "Menu1", {16, 140, 24, 24});
    std::unique_ptr<QWidget> window = userFormWindowGalleryOpen(form);
    userFormWindowGalleryScriptWords();
    // Indexes start at 0: INSERT(0, ...) puts "Aufnahme" first, which makes four entries with
    // "Diagnose" at index 3. Menu items are added before their captions are set by index. The last
    // two literals form one script line, as no line end stands between them, and the label reads
    // "Menü: Datei (Öffnen), Bearbeiten".
    QString script = QStringLiteral(
        "List1.ADD('Anamnese')\r\n"
        "List1.ADD('Befund')\r\n"
        "List1.ADDOBJECT('Diagnose', 'D')\r\n"
        "List1.INSERT(0, 'Aufnahme')\r\n"
        "List1.ITEMINDEX = List1.FINDOBJECT('d')\r\n"
        "Combo1.FILLYEARS('01.01.2022', '31.12.2026', '01.01.2025')\r\n"
        "Memo1.CLEAR\r\n"
        "Memo1.ADD('Einträge: ' + IntToStr(List1.ITEMCOUNT))\r\n"
        "Memo1.ADD('Gewählt: ' + List1.SELECTTEXT)\r\n"
        "Memo1.ADD('Jahr: ' + IntToStr(Combo1.YEAR))\r\n"
        "Menu1.MENUITEMS.ADD\r\n"
        "Menu1.MENUITEM(0).CAPTION = 'Datei'\r\n"
        "Menu1.MENUITEM(0).ADD\r\n"
        "Menu1.MENUITEM(0).MENUITEM(0).CAPTION = 'Öffnen'\r\n"
        "Menu1.MENUITEMS.ADD\r\n"
        "Menu1.MENUITEM(1).CAPTION = 'Bearbeiten'\r\n"
        "Label1.CAPTION = 'Menü: ' + Menu1.MENUITEM(0).CAPTION + ' ('"
        " + Menu1.MENUITEM(0).MENUITEM(0).CAPTION + '), ' + Menu1.MENUITEM(1).CAPTION");
    static_cast<TfrmMDIBericht*>(window.get())->RunInterpreter(nullptr, QStringLiteral("Gallery"), &script, {});
    return window;
}

} // namespace korvanta::gallery
