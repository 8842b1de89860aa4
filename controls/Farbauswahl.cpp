/*
 * Lets the user choose a colour by gradient, hue strip, brightness bar, screen or text field, and
 * keeps these views in step. ExecuteColor is the shared state: Execute puts the old colour in, the
 * picking methods overwrite it, and Execute reads it back after mrOk. The picking methods end in
 * FillEditControlls, which rewrites the fields, paints the preview and informs the caller's
 * callback. Colours are integers with red in the lowest byte, then green, then blue. The
 * constructor builds the controls and loads the saved colour groups; actions, tabs and the bottom
 * bar follow in FormShow.
 */
#include "Farbauswahl.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ColorGroups.h"
#include "FarbauswahlImages.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/EventDetachScope.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/FontConvert.h"
#include "drawing/Picture.h"
#include "forms/DragManager.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <random>

namespace korvanta {

namespace {

// Holds the replaceable function PickScreen reads pixels with. It is returned by reference so that
// SetFarbauswahlScreenPixelReader can swap it, and as a local static it is set up on first use.
// The default reader writes Color only when it returns true.
TScreenPixelReader& FarbauswahlScreenPixelReaderSlot() {
    static TScreenPixelReader reader = [](QPoint GlobalPos, int& Color) {
        QScreen* screen = QGuiApplication::screenAt(GlobalPos);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        // A grab of window 0 counts from the corner of its screen, not of the whole desktop. On a
        // screen that begins at x = 1920, the global position 2000 becomes 80.
        const QPoint local = GlobalPos - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
        // A grab can come back empty; the caller then keeps its colour.
        if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1)
            return false;
        const QRgb rgb = pixel.pixel(0, 0);
        // QRgb has blue in the lowest byte, the colour numbers here have red there, so the
        // channels are put together anew. Red 255, green 128 and blue 0 give 255 + 128 * 256 =
        // 33023.
        Color = qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
        return true;
    };
    return reader;
}

// The generator is seeded once, on first use, and keeps its state between calls, so successive
// channels differ without a new seed each time.
TFarbauswahlRandom& FarbauswahlRandomSlot() {
    static TFarbauswahlRandom random = [] {
        static std::mt19937 generator(std::random_device{}());
        return int(generator() % 255);
    };
    return random;
}

// The colour of an image's pixel; false outside the picture.
bool FarbauswahlImagePixel(const TImage& Image, QPoint Pos, int& Color) {
    const QImage& picture = Image.Picture()->Bitmap()->Image();
    if (picture.isNull())
        return false;
    // Positions beyond the edge take the nearest edge pixel, so a drag that leaves the surface
    // goes on picking. In a picture 255 wide, x = -5 reads column 0 and x = 300 reads column 254.
    // Only a missing picture gives false.
    const QPoint p(std::clamp(Pos.x(), 0, picture.width() - 1), std::clamp(Pos.y(), 0, picture.height() - 1));
    const QRgb rgb = picture.pixel(p);
    Color = qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
    return true;
}

void FarbauswahlSetImage(TImage& Image, const QImage& Picture) {
    Image.Picture()->Bitmap()->SetImage(Picture);
    Image.update();
}

} // namespace

// Returns the previous reader, so a caller can put it back later. An empty function is accepted
// too: PickScreen then picks nothing.
TScreenPixelReader SetFarbauswahlScreenPixelReader(TScreenPixelReader Reader) {
    return std::exchange(FarbauswahlScreenPixelReaderSlot(), std::move(Reader));
}

TFarbauswahlRandom SetFarbauswahlRandom(TFarbauswahlRandom Random) {
    return std::exchange(FarbauswahlRandomSlot(), std::move(Random));
}

// Calling an empty std::function would throw, so with none set the channel is 0.
int FarbauswahlRandomChannel() {
    return FarbauswahlRandomSlot() ? FarbauswahlRandomSlot()() : 0;
}

// Ends with the colour groups loaded but no actions and no colour tabs yet; the colour to start
// from arrives in ExecuteColor only after construction.
TfrmFarbauswahl::TfrmFarbauswahl(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmFarbauswahl"));
    SetText(QStringLiteral("Farbauswahl"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FaceFont(QStringLiteral("Verdana"), 10));
    SetClientWidth(674);
    SetClientHeight(492);
    setMinimumSize(452, 530 - 18);

    MainPanel = PlaceControl<TPanel>(*this, *this, "MainPanel", QRect(0, 0, 674, 440));
    MainPanel->SetBevelOuter(vcl::TBevelCut::bvLowered);
    MainPanel->SetText(QString());
    // Follows the window, which its bottom bar may widen to hold its buttons.
    MainPanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    PanelLeft = PlaceControl<TPanel>(*this, *MainPanel, "PanelLeft", QRect(0, 0, 301, 440));
    PanelLeft->SetAlign(vcl::TAlign::alLeft);
    PanelLeft->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelLeft->SetText(QString());
    PanelRight = PlaceControl<TPanel>(*this, *MainPanel, "PanelRight", QRect(301, 0, 373, 440));
    PanelRight->SetAlign(vcl::TAlign::alClient);
    PanelRight->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelRight->SetText(QString());

    // The image inside is 255 by 256 at offset 1, so the black panel shows as a frame one pixel
    // wide.
    PanelGradient = PlaceControl<TPanel>(*this, *PanelLeft, "PanelGradient", QRect(9, 9, 257, 258));
    PanelGradient->SetColor(clBlack);
    PanelGradient->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelGradient->SetText(QString());
    GradientIMG = PlaceControl<TImage>(*this, *PanelGradient, "GradientIMG", QRect(1, 1, 255, 256));
    GradientIMG->SetCursor(crCross);
    SmallGradientIMG = PlaceControl<TImage>(*this, *PanelLeft, "SmallGradientIMG", QRect(270, 10, 19, 256));
    SmallGradientIMG->SetCursor(crCross);
    // The strip does not depend on the chosen colour, so it is drawn once here, unlike the
    // gradient and the brightness bar.
    FarbauswahlSetImage(*SmallGradientIMG, MakeHueStrip(19));
    ImageHelligkeit = PlaceControl<TImage>(*this, *PanelLeft, "ImageHelligkeit", QRect(10, 271, 255, 19));
    PanelPickColor = PlaceControl<TPanel>(*this, *PanelLeft, "PanelPickColor", QRect(270, 271, 19, 19));
    PanelPickColor->SetCursor(crHandPoint);
    PanelPickColor->SetText(QStringLiteral("+"));
    PanelPickColor->SetHint(QStringLiteral("Farbe holen..."));
    PanelPickColor->SetShowHint(true);

    // Each entry places a label and, 22 pixels to its right, an edit 68 wide. The first edit runs
    // from 32 to 100, and the next label starts at 105.
    const struct {
        const char* Label;
        const char* Name;
        TEdit** Field;
        int Left;
        int Top;
        const char* Text;
    } edits[] = {
        {"R:", "EditRot", &EditRot, 10, 300, "255"},      {"G:", "EditGruen", &EditGruen, 105, 300, "255"},
        {"B:", "EditBlau", &EditBlau, 200, 300, "255"},   {"H:", "EditHex", &EditHex, 10, 330, "0"},
        {"W:", "EditHexWeb", &EditHexWeb, 105, 330, "0"}, {"D:", "EditDezimal", &EditDezimal, 200, 330, "0"},
    };
    for (const auto& e : edits) {
        auto* label = PlaceControl<TLabel>(*this, *PanelLeft, "", QRect(e.Left, e.Top + 3, 20, 17));
        label->SetText(QLatin1String(e.Label));
        *e.Field = PlaceControl<TEdit>(*this, *PanelLeft, e.Name, QRect(e.Left + 22, e.Top, 68, 23));
        (*e.Field)->SetText(QLatin1String(e.Text));
    }
    // Handlers are attached after the initial texts are set, so those texts pick no colour. The
    // three channels share one handler and pass Sender on, which tells FillEditControlls which
    // field is being typed in.
    EditRot->OnChange = [this](QObject* Sender) { EditRGBChange(Sender); };
    EditGruen->OnChange = [this](QObject* Sender) { EditRGBChange(Sender); };
    EditBlau->OnChange = [this](QObject* Sender) { EditRGBChange(Sender); };
    EditHex->OnChange = [this](QObject*) { EditHexChange(); };
    EditHexWeb->OnChange = [this](QObject*) { EditHexWebChange(); };
    EditDezimal->OnChange = [this](QObject*) { EditDezimalChange(); };

    ImageOldColor = PlaceControl<TImage>(*this, *PanelLeft, "ImageOldColor", QRect(10, 366, 137, 59));
    ImageExecute = PlaceControl<TImage>(*this, *PanelLeft, "ImageExecute", QRect(152, 366, 137, 59));

    LabelGespeichert = PlaceControl<TLabel>(*this, *PanelRight, "LabelGespeichert", QRect(0, 8, 373, 17));
    LabelGespeichert->SetAlignment(vcl::TAlignment::taCenter);
    LabelGespeichert->SetText(QStringLiteral("Gespeicherte Farben"));
    PageControl1 = PlaceControl<TPageControl>(*this, *PanelRight, "PageControl1", QRect(4, 30, 362, 400));
    PageControl1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                           vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    PageControl1->OnChange = [this](QObject*) { SetActions(); };

    // Picking surfaces.
    GradientIMG->OnMouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
        if (Button != vcl::TMouseButton::mbLeft)
            return;
        // The flag turns a press into a drag: OnMouseMove picks only while it is set. The first
        // pick happens at the press, so a plain click is enough.
        GrdPressed = true;
        PickGradient(QPoint(X, Y));
    };
    GradientIMG->OnMouseMove = [this](QObject*, vcl::TShiftState, int X, int Y) {
        if (GrdPressed)
            PickGradient(QPoint(X, Y));
    };
    GradientIMG->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        GrdPressed = false;
    };
    SmallGradientIMG->OnMouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X,
                                           int Y) {
        if (Button != vcl::TMouseButton::mbLeft)
            return;
        SmallGrdPressed = true;
        PickSmallGradient(QPoint(X, Y));
    };
    SmallGradientIMG->OnMouseMove = [this](QObject*, vcl::TShiftState, int X, int Y) {
        if (SmallGrdPressed)
            PickSmallGradient(QPoint(X, Y));
    };
    SmallGradientIMG->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        SmallGrdPressed = false;
    };
    // Only X counts, as the brightness runs along the width of the bar.
    ImageHelligkeit->OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int) {
        HelligkeitsPickerMousePressed = true;
        PickHelligkeit(X);
    };
    ImageHelligkeit->OnMouseMove = [this](QObject*, vcl::TShiftState, int X, int) {
        if (HelligkeitsPickerMousePressed)
            PickHelligkeit(X);
    };
    ImageHelligkeit->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        HelligkeitsPickerMousePressed = false;
        // PickHelligkeit has already updated the fields during the drag; this hands the final
        // colour to the fields and the callback once more.
        FillEditControlls(nullptr);
    };
    // Qt keeps the mouse with the pressed panel until release: moves outside it read the screen.
    PanelPickColor->OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        PanelPickColorMousePressed = true;
    };
    PanelPickColor->OnMouseMove = [this](QObject*, vcl::TShiftState, int X, int Y) {
        // The event gives coordinates relative to the small panel, negative ones included, while
        // the screen reader expects global ones.
        if (PanelPickColorMousePressed)
            PickScreen(PanelPickColor->mapToGlobal(QPoint(X, Y)));
    };
    PanelPickColor->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        PanelPickColorMousePressed = false;
    };
    // Both previews can be dragged onto a list. A press of any button on the old colour takes it
    // back, so its drag is begun by hand and starts only once the mouse moves.
    ImageExecute->SetDragMode(vcl::TDragMode::dmAutomatic);
    ImageOldColor->OnMouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
        ImageOldColorClick();
        if (Button == vcl::TMouseButton::mbLeft)
            DragManager().BeginDrag(*ImageOldColor, false, ImageOldColor->mapToGlobal(QPoint(X, Y)));
    };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    // The picking surfaces and edits offer only the standard edit entries.
    PopupMenuEmpty = new TPopupMenu(this);
    PopupMenuEmpty->SetName(QStringLiteral("PopupMenuEmpty"));
    PopupMenuEmpty->OnPopup = [this](QObject*) {
        MenuManager().ClearPopupMenuItems(this, PopupMenuEmpty, true);
    };
    for (ControlCore* control : std::initializer_list<ControlCore*>{
             GradientIMG, SmallGradientIMG, EditRot, EditGruen, EditBlau, EditHex, EditHexWeb, EditDezimal})
        control->SetPopupMenu(PopupMenuEmpty);
    TimerWriteColorTest = new QTimer(this);
    // Ticks once a second from construction until FormCloseQuery stops it.
    TimerWriteColorTest->setInterval(1000);
    connect(TimerWriteColorTest, &QTimer::timeout, this, [this] { TimerWriteColorTestTimer(); });
    TimerWriteColorTest->start();

    ColorFileName = MyAppSystemFolder + QStringLiteral("/ColorGroups.Bin");
    ColorGroups = new TColorGroups(this);
    if (QFile::exists(ColorFileName))
        ColorGroups->LoadFromFile(ColorFileName);
    // Covers a missing file as well as one that holds no groups, so the dialog does not start with
    // an empty set.
    if (ColorGroups->Count() == 0)
        ColorGroups->InitialisizeFirstGroup();
    FormManager().SetDefaultFormDesign(this);
    IsLeftKlick = true;
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

TfrmFarbauswahl::~TfrmFarbauswahl() = default;

// Creates a dialog for this one call and destroys it on return. NewColor is written only on mrOk,
// so after false the caller's variable is unchanged. The callback has by then still been told of
// the colours tried in between, which matters to a caller that previews them.
bool TfrmFarbauswahl::Execute(int OldColor, int& NewColor, TOnChangeFarbauswahl OnChangeFarbauswahl) {
    const auto dialog = std::make_unique<TfrmFarbauswahl>(nullptr);
    dialog->OnChangeFarbauswahl = std::move(OnChangeFarbauswahl);
    dialog->ExecuteColor = OldColor;
    if (dialog->ShowModal() != mrOk)
        return false;
    NewColor = dialog->ExecuteColor;
    return true;
}

// Called at the start of FormShow, ahead of the tabs, the stored bottom bar and SetActions.
// Captions are looked up by number in the library's word list, so a wrong number shows up only as
// a wrong text.
void TfrmFarbauswahl::CreateActions() {
    ActionList1->SetImages(ImageList16x16());
    TActionManager& actions = ActionManager();
    auto word = [](int Number) { return Gw(LibraryLanguages(), Number); };
    actNew = actions.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, word(253), true, -1);
    actEdit = actions.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, word(254), true, -1);
    actDelete = actions.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, QString(), true, -1);
    actHeller = actions.CreateAction(
        this, ActionList1, word(256), word(257), TextToShortCut(u"Shift+Ctrl+H"), ImageIndexColor,
        [this](QObject*) { actHellerExecute(); }, nullptr, QStringLiteral("actHeller"), true, false);
    actDunkler = actions.CreateAction(
        this, ActionList1, word(258), word(259), TextToShortCut(u"Shift+Ctrl+D"), ImageIndexColor,
        [this](QObject*) { actDunklerExecute(); }, nullptr, QStringLiteral("actDunkler"), true, false);
    actNewGroup = actions.CreateAction(
        this, ActionList1, word(260), word(261), 0, ImageIndexNew, [this](QObject*) { actNewGroupExecute(); },
        nullptr, QStringLiteral("actNewGroup"), true, false);
    actRenameGroup = actions.CreateAction(
        this, ActionList1, word(262), word(262), 0, ImageIndexEdit,
        [this](QObject*) { actRenameGroupExecute(); }, nullptr, QStringLiteral("actRenameGroup"), true,
        false);
    actDeleteGroup = actions.CreateAction(
        this, ActionList1, word(263), word(263), 0, ImageIndexDelete,
        [this](QObject*) { actDeleteGroupExecute(); }, nullptr, QStringLiteral("actDeleteGroup"), true,
        false);
    actMoveToGroup = actions.CreateAction(
        this, ActionList1, word(264), word(264), 0, -1, [](QObject*) {}, nullptr, QString(), false, false);
    actSave = actions.CreateSaveAction(
        this, ActionList1, [this](QObject*) { actSaveExecute(); }, QString(), true, -1);
    actKeineFarbe = actions.CreateAction(
        this, ActionList1, word(265), word(266), 0, ImageIndexCancel,
        [this](QObject*) { actKeineFarbeExecute(); }, nullptr, QStringLiteral("actNoColor"), true, true);
    actCancel = actions.CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, QString(), true, -1);
    actTake = actions.CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, QString(), true, -1);
}

// Builds what depends on the user's data and settings, then brings every view to the caller's
// colour. The second part stands outside the try block and runs even if the tabs or settings fail
// to load.
void TfrmFarbauswahl::FormShow() {
    CreateActions();
    SetPopupMenu(PopupMenu1);
    // Kept apart from ExecuteColor, which changes with every pick, so that ImageOldColorClick can
    // bring the first colour back.
    OldColor = ExecuteColor;
    try {
        TFileRegistry registry(this, false, true);
        // Selecting each list's first row while the tabs are built picks no colour.
        IsLeftKlick = false;
        CreateColorTabs();
        IsLeftKlick = true;
        // The index is checked against the pages just built, because there may be fewer than when
        // it was stored. A stored 4 with three pages opens page 0.
        const int page = registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0);
        VCLManager().SetPageControlActivePageIndex(PageControl1,
                                                   page >= 0 && page < PageControl1->PageCount() ? page : 0);
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        // The error goes to the log and the dialog opens all the same.
        Report(ptException, QStringLiteral("TfrmFarbauswahl.FormShow... ") + ExceptionMessage(e));
    }
    PanelPickColor->SetHint(Gw(LibraryLanguages(), 252));
    RebuildBottomBar(false);
    PaintPreview(ImageOldColor, OldColor);
    // Whatever ran above, the dialog starts from the colour it was given.
    ExecuteColor = OldColor;
    FillEditControlls(nullptr);
    SetGradient(OldColor);
    UpdateHelligkeitsImage();
    SetActions();
}

// Each rebuild hands the menu its handler again, so the choice works for more than one click.
void TfrmFarbauswahl::RebuildBottomBar(bool ShowDefaultButtons) {
    // The present bar goes in as an argument and the returned one takes its place in the field.
    // The lambda calls this method again only when the bar's menu is clicked, so there is no
    // recursion while the bar is being built.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, MainPanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Fills the preview with one plain colour. ColorToRGB runs first, so a system colour number
// becomes real channel values before the bytes are taken apart; 33023 gives red 255, green 128 and
// blue 0.
void TfrmFarbauswahl::PaintPreview(TImage* Image, int Color) {
    QImage picture(Image->Width(), 59, QImage::Format_RGB32);
    const TColor rgb = ColorToRGB(Color);
    picture.fill(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    FarbauswahlSetImage(*Image, picture);
}

// Brings the fields, the preview and the caller up to date with ExecuteColor. Sender is the edit
// the change came from and is left out; nullptr rewrites all six. FormShow calls this too, so the
// callback first hears the old colour.
void TfrmFarbauswahl::FillEditControlls(QObject* Sender) {
    const TColor color = ExecuteColor;
    const std::pair<TEdit*, QString> texts[] = {
        {EditRot, QString::number(color & 0xFF)},          {EditGruen, QString::number((color >> 8) & 0xFF)},
        {EditBlau, QString::number((color >> 16) & 0xFF)}, {EditHex, ColorToHexEditText(color)},
        {EditHexWeb, ColorToHexWebEditText(color)},        {EditDezimal, QString::number(color)},
    };
    for (const auto& [edit, text] : texts) {
        // Rewriting the field in use would disturb the typing: an entered "07" would turn into "7"
        // under the cursor.
        if (edit == Sender)
            continue;
        // Without this, SetText would run the edit's own change handler, which picks a colour and
        // leads back into this method. The scope ends with each pass of the loop, so the handler
        // is back before the next edit is written.
        const EventDetachScope silent(edit->OnChange);
        edit->SetText(text);
    }
    PaintPreview(ImageExecute, ExecuteColor);
    if (OnChangeFarbauswahl)
        OnChangeFarbauswahl(this, ExecuteColor);
}

// Negative numbers, the form system colours take, leave the gradient as it is.
void TfrmFarbauswahl::SetGradient(int Color) {
    if (Color < 0)
        return;
    FarbauswahlSetImage(*GradientIMG, MakeGradient(ColorToRGB(Color)));
}

// Makes the current colour the new base of the brightness bar and puts the marker at 128, about
// the middle of its range of 0 to 254.
void TfrmFarbauswahl::UpdateHelligkeitsImage() {
    HelligkeitsColor = ColorToRGB(ExecuteColor);
    HelligkeitsPickerPosition = 128;
    DrawHelligkeitsImage();
}

void TfrmFarbauswahl::DrawHelligkeitsImage() {
    FarbauswahlSetImage(*ImageHelligkeit, MakeHelligkeitsImage(HelligkeitsColor, ImageHelligkeit->Height(),
                                                               HelligkeitsPickerPosition));
}

// Common end of a pick, except for the hue strip and the brightness bar. The gradient is not
// redrawn here: a pick inside it would otherwise change the surface under the mouse during the
// drag.
void TfrmFarbauswahl::ColorPicked(int Color, QObject* Sender) {
    ExecuteColor = Color;
    FillEditControlls(Sender);
    UpdateHelligkeitsImage();
}

// Reads all three channels whichever one changed. A field that is empty or not a number counts as
// 0, so a field can be cleared while typing. Red 255, an empty green and blue 16 give 255 + 16 *
// 65536 = 1048831.
void TfrmFarbauswahl::EditRGBChange(QObject* Sender) {
    std::array<int, 3> channel{};
    const TEdit* edits[] = {EditRot, EditGruen, EditBlau};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        channel[k] = edits[k]->Text().trimmed().toInt(&ok);
        if (!ok)
            channel[k] = 0;
        // A channel outside 0 to 255 is refused: the colour stays and the user hears it.
        if (channel[k] < 0 || channel[k] > 255) {
            SignalBeep();
            return;
        }
    }
    ColorPicked(channel[0] | (channel[1] << 8) | (channel[2] << 16), Sender);
}

// Names its own field as the sender, so the text stays as typed while the other five follow.
void TfrmFarbauswahl::EditHexChange() {
    ColorPicked(ColorFromHexEditText(EditHex->Text()), EditHex);
}

void TfrmFarbauswahl::EditHexWebChange() {
    ColorPicked(ColorFromHexWebEditText(EditHexWeb->Text()), EditHexWeb);
}

void TfrmFarbauswahl::EditDezimalChange() {
    bool ok = false;
    const int value = EditDezimal->Text().trimmed().toInt(&ok);
    // Text that is not a whole number, an empty field included, picks 0, which is black.
    ColorPicked(ok ? value : 0, EditDezimal);
}

void TfrmFarbauswahl::PickGradient(QPoint Pos) {
    int color = 0;
    if (FarbauswahlImagePixel(*GradientIMG, Pos, color))
        ColorPicked(color);
}

// Unlike ColorPicked, this also redraws the gradient, because the hue strip decides which colours
// the gradient offers.
void TfrmFarbauswahl::PickSmallGradient(QPoint Pos) {
    int color = 0;
    if (!FarbauswahlImagePixel(*SmallGradientIMG, Pos, color))
        return;
    ExecuteColor = color;
    SetGradient(color);
    FillEditControlls(nullptr);
    UpdateHelligkeitsImage();
}

// Does not go through ColorPicked, since UpdateHelligkeitsImage would reset the base colour and
// move the marker back to 128 on every mouse move. HelligkeitsColor stays fixed during the drag,
// so each position is worked out from the same base and the changes do not add up.
void TfrmFarbauswahl::PickHelligkeit(int Column) {
    // A drag past the end of the bar stays on its last column: 300 becomes 254.
    HelligkeitsPickerPosition = std::clamp(Column, 0, 254);
    ExecuteColor = ColorToRGB(HelligkeitsColumnColor(HelligkeitsColor, HelligkeitsPickerPosition));
    DrawHelligkeitsImage();
    FillEditControlls(nullptr);
}

// If the reader is empty or reports failure, the colour stays as it was.
void TfrmFarbauswahl::PickScreen(QPoint GlobalPos) {
    int color = 0;
    if (FarbauswahlScreenPixelReaderSlot() && FarbauswahlScreenPixelReaderSlot()(GlobalPos, color))
        ColorPicked(color);
}

void TfrmFarbauswahl::ImageOldColorClick() {
    ColorPicked(OldColor);
}

void TfrmFarbauswahl::TimerWriteColorTestTimer() {
    // Looked up on every tick, so the output can be turned on and off by creating or removing the
    // marker file while the dialog is open.
    if (!QFile::exists(ProtocolManager().DebugMarkerFile()))
        return;
    const QString folder = MyAppFolder + QStringLiteral("/Debug");
    // A debugging aid only: a failed write changes nothing for the user.
    if (ForceFolder(folder))
        static_cast<void>(
            WriteFileAtomic(folder + QStringLiteral("/Color.txt"), QByteArray::number(ExecuteColor), true));
}

// Writes the groups at once, whether or not they are marked as changed; FormCloseQuery saves them
// again only if they are.
void TfrmFarbauswahl::actSaveExecute() {
    ColorGroups->SaveToFile(ColorFileName);
    SetActions();
}

// Closes with mrOk, so Execute returns true and the caller receives 0, the same number black has.
void TfrmFarbauswahl::actKeineFarbeExecute() {
    ExecuteColor = 0;
    SetModalResult(mrOk);
}

void TfrmFarbauswahl::actCancelExecute() {
    // While a cell is being edited, the first cancel ends only that edit and the dialog stays
    // open; the next one closes it.
    if (CancelTvEditing(this))
        return;
    SetModalResult(mrCancel);
}

// The colour is already in ExecuteColor, where Execute picks it up.
void TfrmFarbauswahl::actTakeExecute() {
    SetModalResult(mrOk);
}

// Runs on every way out, so window, lists, bottom bar and page are stored after a cancel as well.
// It does not refuse to close.
void TfrmFarbauswahl::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    TimerWriteColorTest->stop();
    try {
        TFileRegistry registry(this, false, false);
        registry.SaveWindow();
        // Each page's list is found by its type; a page without one is passed over.
        for (int i = 0; i < PageControl1->PageCount(); ++i)
            if (auto* tv = PageControl1->Pages(i)->findChild<TVirtualStringTree*>()) {
                registry.SaveVirtualStringTree(tv);
                registry.SaveVirtualStringTreeFonts(tv);
            }
        registry.WriteBottomBarActions(this);
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
    } catch (const std::exception& e) {
        // Caught here so that a failed write of the settings stops neither the saving of the
        // groups below nor the closing.
        Report(ptException, QStringLiteral("TfrmFarbauswahl.FormCloseQuery... ") + ExceptionMessage(e));
    }
    // Outside the try block and independent of the dialog's result: changes to the groups are kept
    // even if the user cancels the choice of colour.
    if (ColorGroups->Changed)
        ColorGroups->SaveToFile(ColorFileName);
}

} // namespace korvanta
