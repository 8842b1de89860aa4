/*
 * Lets the user change the script editor's options, with open editors following each change before
 * it is accepted. The controls work on a private copy, tmpSynEditOptions; ControlsChange updates
 * the editors from that copy, while the shared SynEditOptions stay as they were. Taking assigns
 * the copy to the shared object, and cancelling updates the editors from the shared object again.
 * An enabled actTake is the sign that something was changed, and m_Decided tells the close query
 * that the user's decision has been made.
 */
#include "designer/SynEditOptionsFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "interpreter/SynEditOptions.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QApplication>

namespace korvanta::userforms {

namespace {

// Read in FirstShown and written in formCloseQuery, so the window opens on the page it was closed
// with.
const QString SynEditOptionsPageKey = QStringLiteral("PageControl1.ActivePageIndex");

} // namespace

// Copies the shared options and builds the frame, pages and actions. The option controls
// themselves are made later, in FirstShown.
TfrmSynEditOptions::TfrmSynEditOptions(ComponentCore* AOwner)
    : TForm(AOwner), tmpSynEditOptions(std::make_unique<TSynEditOptions>()) {
    SetName(QStringLiteral("frmSynEditOptions"));
    SetText(QStringLiteral("Optionen"));
    // A child of the window in front, not of the main window.
    if (QWidget* active = QApplication::activeWindow())
        setParent(active, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(500, 421);
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    f.setPixelSize(13);
    setFont(f);
    tmpSynEditOptions->Assign(&SynEditOptions());
    // Starts the copy as unchanged, since actTakeExecute passes it on only when Changed is set.
    tmpSynEditOptions->Changed = false;

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(GroupBoxMain);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    TabSheet1 = AddTabSheet(this, PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Editor"));
    TabSheet2 = AddTabSheet(this, PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Schlüsselwörter"));

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    // The menu has no fixed entries; they are made anew each time it opens.
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, true, -1);
    FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBoxMain, nullptr, nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
}

TfrmSynEditOptions::~TfrmSynEditOptions() = default;

void TfrmSynEditOptions::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // The default size applies only when no window position has been stored.
        if (!registry.WindowPosExist()) {
            SetWidth(610);
            SetHeight(450);
        }
        const int page = registry.ReadInteger(SynEditOptionsPageKey, 0);
        // A stored index may not fit the pages there are: with two pages, 0 and 1 are used as they
        // are, while -1 or 2 opens the first page.
        PageControl1->SetActivePageIndex(page >= 0 && page < PageControl1->PageCount() ? page : 0);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmSynEditOptions.FormShow... ") + ExceptionMessage(e));
    }
    createOptionControls();
    // Comes after the controls are built, so nothing that happened while they were made counts as
    // a change by the user. actCancelExecute relies on this to close without asking.
    actTake->SetEnabled(false);
}

// Each control is tied to a property of the copy by its name, and its first value is read from
// there. A misspelt name does not fail to compile: Qt returns an invalid value for it, which reads
// as false or 0.
void TfrmSynEditOptions::createOptionControls() {
    TSynEditOptions* options = tmpSynEditOptions.get();
    const TNotifyEvent onChange = [this](QObject* Sender) { ControlsChange(Sender); };
    auto L = [](int Word) { return Gw(LibraryLanguages(), Word); };
    const struct {
        const char* Property;
        int Word;
    } checks[] = {{"AutomatischerZeileneinzug", 1082}, {"WantTabs", 1083},        {"EinzugMitTab", 1084},
                  {"WantReturn", 1085},                {"TabsToSpaces", 1086},    {"DrawGutter", 1087},
                  {"RuecktasteLoeschtEinzug", 1088},   {"DrawLineNumbers", 1089}, {"Syntaxhervorhebung", 1090},
                  {"AutoSyntax", 1091},                {"TrimTrailingSpaces", 1095}, {"WantTabIndent", 1096}};
    constexpr int CheckWidth = 270;
    int row = 0;
    for (const auto& check : checks) {
        // Fills two columns row by row. Entry 5, for example, is odd and goes to x 300, two steps
        // below the first row.
        const int x = row % 2 == 0 ? 20 : 300;
        const int y = 20 + (row / 2) * DynCheckBoxStep;
        new TDynCheckBox(this, x, y, CheckWidth, L(check.Word), options->property(check.Property).toBool(), options,
                         QString::fromLatin1(check.Property), TabSheet1, onChange, {});
        ++row;
    }
    // The first free line below the boxes, with an odd count rounded up: 12 boxes take 6 lines,
    // and 13 would take 7.
    int y = 20 + ((row + 1) / 2) * DynCheckBoxStep;
    AddDynSpinEdit(this, 20, y, 70, L(1093) + u':', 0, 99, options->TabWidth(), options, QStringLiteral("TabWidth"),
                   TabSheet1, onChange, {});
    AddDynColorPickPanel(this, 300, y, 100, L(96), options->Color(), options, QStringLiteral("Color"), TabSheet1,
                         onChange);
    y += DynRowHeight;
    auto* font = new TDynGroupBox(this, 20, y, 470, 80, false, false, u' ' + L(243) + u' ', nullptr, TabSheet1);
    AddDynFontNamesEdit(this, 10, 16, 250, L(243), options->FontName(), options, QStringLiteral("FontName"), font,
                        onChange);
    AddDynSpinEdit(this, 270, 16, 70, L(417) + u':', 0, 100, options->FontSize(), options,
                   QStringLiteral("FontSize"), font, onChange, {});
    AddDynColorPickPanel(this, 350, 16, 100, L(96), options->FontColor(), options, QStringLiteral("FontColor"), font,
                         onChange);

    const struct {
        const char* Property;
        int Word;
    } colours[] = {{"CommentAttriForeground", 1098},
                   {"KeyAttriForeground", 1099},
                   {"NumberAttriForeground", 1100},
                   {"StringAttriForeground", 1101}};
    // The factor 4 in the height is the number of entries in colours, so a further colour needs a
    // taller box.
    auto* keywords = new TDynGroupBox(this, 20, 20, 470, 30 + 4 * DynRowHeight, false, false,
                                      u' ' + L(1097) + u' ', nullptr, TabSheet2);
    int top = 20;
    for (const auto& colour : colours) {
        AddDynColorPickPanel(this, 12, top, 100, L(colour.Word) + u':', options->property(colour.Property).toInt(),
                             options, QString::fromLatin1(colour.Property), keywords, onChange);
        top += DynRowHeight;
    }
    FormManager().SetDefaultFormDesign(this);
}

// The update is called on the copy, so the editors show the new values while the shared options
// still hold the old ones for a cancel.
void TfrmSynEditOptions::ControlsChange(QObject* Sender) {
    DynHelper().OnControlsChange(Sender);
    actTake->SetEnabled(true);
    tmpSynEditOptions->UpdateSynEdits();
}

void TfrmSynEditOptions::actTakeExecute() {
    // While this returns true the window stays open and nothing is taken over.
    if (CancelTvEditing(this))
        return;
    if (tmpSynEditOptions->Changed) {
        SynEditOptions().Assign(tmpSynEditOptions.get());
        SynEditOptions().Change();
    }
    // Set before the modal result, so that a close query that follows does not take the closing
    // for a cancel and ask again.
    m_Decided = true;
    SetModalResult(mrOk);
}

void TfrmSynEditOptions::actCancelExecute() {
    if (CancelTvEditing(this))
        return;
    if (!actTake->Enabled()) {
        // The shared options were not touched by the controls, so updating from them removes what
        // the copy had shown in the editors.
        SynEditOptions().UpdateSynEdits();
        m_Decided = true;
        SetModalResult(mrCancel);
        return;
    }
    switch (DialogManager().AenderungenSpeichernDialog(false)) {
    case mrYes:
        // Sets m_Decided itself if the changes are taken. If it returns early, the flag stays
        // false and the window remains open.
        actTakeExecute();
        break;
    case mrNo:
        SynEditOptions().UpdateSynEdits();
        m_Decided = true;
        SetModalResult(mrCancel);
        break;
    // Any other answer leaves the flag unset and the changes in place, so the user can go on
    // editing.
    default:
        break;
    }
}

void TfrmSynEditOptions::formCloseQuery(bool& CanClose) {
    // The close box is a cancel: it asks about a change and puts the editors back.
    if (!m_Decided) {
        actCancelExecute();
        // Closing is allowed only if the cancel came to a decision. An answer that keeps the
        // window open ends here, before the layout is saved.
        CanClose = m_Decided;
        if (!CanClose)
            return;
    }
    try {
        TFileRegistry registry(this, true, false);
        // Reached after taking as well as after cancelling: position and page are kept whatever
        // became of the options.
        registry.SaveWindow();
        registry.WriteInteger(SynEditOptionsPageKey, PageControl1->ActivePageIndex());
    } catch (const std::exception& e) {
        // The window's own layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, QStringLiteral("TfrmSynEditOptions.FormClose... ") + ExceptionMessage(e));
    }
}

void TfrmSynEditOptions::popupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    // Clearing comes first, or the two entries would be added again at each opening. When a tree
    // is being edited, the method returns before adding them.
    menus.ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
}

} // namespace korvanta::userforms
