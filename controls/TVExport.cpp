/*
 * Runs a dialog that exports the rows of the tree Tv as a text, RTF or HTML file or as a
 * spreadsheet table. The constructor creates all controls in code; FormShow fills them from the
 * stored settings and translates them, and FormCloseQuery writes them back under the same keys.
 * actTakeExecute chooses the format by the active page. For the three file formats it hands the
 * finished content to ExportFile, which writes it and passes the file to an exchangeable opener.
 * Tv must be set before the dialog is shown, since FormShow decides there whether exporting is
 * enabled.
 */
#include "TVExport.h"

#include "ActionButtons.h"
#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "DropDownEdit.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/FontConvert.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiCodePage.h"
#include "widgets/CheckBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace korvanta {

namespace {

// Holds the one opener shared by every export dialog. The static inside the function is set up at
// the first call, so it is ready even if SetTVExportOpener runs during the start of the program.
TTVExportOpener& TVExportOpenerSlot() {
    static TTVExportOpener opener = [](const QString& FileName) { ShellExecuteFile(FileName); };
    return opener;
}

// The two file name hints are kept apart because the pages join them differently: with a line
// break for text and RTF, with a space for HTML.
const QString TVExportHintFileName = QStringLiteral("Dateiname zum Speichern des Exports.");
const QString TVExportHintExtension = QStringLiteral("Die Dateiendung wird automatisch angehängt");
const QString TVExportHintFormats =
    QStringLiteral("Es gelten die Regeln der Zahlenformate der Tabellenkalkulation.\n"
                   "Das Währungsformat ist vorgegeben mit 0,00.\n"
                   "Zusammengesetzte Formate der Tabellenkalkulation können eingegeben werden.");

// Form becomes the owner and Parent the tab sheet the label is shown on. WordWrap is for the
// explaining texts that take several lines.
TLabel* TVExportLabel(TfrmTVExport& Form, ControlCore& Parent, const char* Name, QRect Bounds,
                      const QString& Caption, bool WordWrap = false) {
    auto* label = PlaceControl<TLabel>(Form, Parent, Name, Bounds);
    label->SetWordWrap(WordWrap);
    label->SetText(Caption);
    return label;
}

TCheckBox* TVExportCheckBox(TfrmTVExport& Form, ControlCore& Parent, const char* Name, QRect Bounds,
                            const QString& Caption) {
    auto* box = PlaceControl<TCheckBox>(Form, Parent, Name, Bounds);
    box->SetText(Caption);
    return box;
}

// The three file pages differ only in name, top and hint of this edit. Name is also part of the
// settings key: FormShow and FormCloseQuery build it as Name plus ".Text", so a renamed edit no
// longer finds its stored file name.
TFileEdit* TVExportFileEdit(TfrmTVExport& Form, ControlCore& Parent, const char* Name, int Top,
                            const QString& Hint) {
    auto* edit = PlaceControl<TFileEdit>(Form, Parent, Name, QRect(16, Top, 520, 23));
    edit->SetDirectInput(true);
    edit->SetShowButton(true);
    edit->SetFilter(QStringLiteral("*.*|*.*"));
    edit->SetHint(Hint);
    edit->SetShowHint(true);
    return edit;
}

// Words of the Library list where it is loaded; the form's own German texts otherwise.
QString TVExportWord(int Number, const QString& BuiltIn) {
    // No list, an empty word and the text "Language-Error" all count as no translation, and
    // BuiltIn is returned. TranslateForm passes the control's present text as BuiltIn, so a
    // missing word leaves the control as it is.
    const QString word = LibraryLanguages() ? LibraryLanguages()->Gw(Number) : QString();
    return word.isEmpty() || word == QLatin1String("Language-Error") ? BuiltIn : word;
}

} // namespace

// Returns the opener used so far, so a caller can put it back later. An empty Opener switches the
// opening off, as OpenExportedFile then does nothing.
TTVExportOpener SetTVExportOpener(TTVExportOpener Opener) {
    return std::exchange(TVExportOpenerSlot(), std::move(Opener));
}

// Has no extension, because ExportFile appends the one of the chosen format. cleanPath removes the
// doubled slash that arises when MyFileFolder already ends in one.
QString DefaultTVExportFileName() {
    return QDir::cleanPath(MyFileFolder + QStringLiteral("/Export/TVExport"));
}

// The order of the steps matters: the panel and the action list must exist before CreateActions,
// which also builds the bottom bar on Panel1, and the actions must exist before CreatePopupMenu
// puts them into the menu. The texts set here are the built-in ones, which TranslateForm replaces
// when the dialog is shown.
TfrmTVExport::TfrmTVExport(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmTVExport"));
    SetText(QStringLiteral("Exportieren als ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(vcl::TPosition::poScreenCenter);
    setFont(FaceFont(QStringLiteral("Calibri"), font().pointSize()));
    SetClientWidth(583);
    SetClientHeight(475);
    // Comes to 583 x 475, the client size set just above, so the window can grow but not shrink
    // below the layout of its pages.
    setMinimumSize(599 - 16, 493 - 18);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    // Anchored to all four sides, so the panel, and with it the page control that fills it,
    // follows the size of the window.
    Panel1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                     vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel1->SetText(QString());

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(Panel1);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    // The order in which the sheets are added gives their index: 0 text, 1 RTF, 2 HTML, 3
    // spreadsheet. The switch in actTakeExecute and the stored active page rely on it, so a new
    // sheet belongs at the end.
    TabSheetText =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetText"), QStringLiteral("Text-Datei"));
    TabSheetRTFText =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetRTFText"), QStringLiteral("RTF-Datei"));
    TabSheetHTMLDatei =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetHTMLDatei"), QStringLiteral("HTML-Datei"));
    TabSheetExcelTabelle = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetExcelTabelle"),
                                       QStringLiteral("Excel-Tabelle"));

    const QString fileHint = TVExportHintFileName + QLatin1Char('\n') + TVExportHintExtension;
    Label10 =
        TVExportLabel(*this, *TabSheetText, "Label10", QRect(16, 16, 520, 48),
                      QStringLiteral("Es wird eine einfache Textdatei erzeugt und unter untenstehendem "
                                     "Dateinamen abgespeichert und mit Ihrem Standard-Texteditor geöffnet"),
                      true);
    Label4 = TVExportLabel(*this, *TabSheetText, "Label4", QRect(16, 80, 520, 17),
                           QStringLiteral("Dateiname (ohne Dateiendung):"));
    FilenameEditText = TVExportFileEdit(*this, *TabSheetText, "FilenameEditText", 100, fileHint);
    Label1 = TVExportLabel(*this, *TabSheetText, "Label1", QRect(16, 140, 200, 17),
                           QStringLiteral("Trennzeichen:"));
    // The separator is free text and goes to TvRowsAsText as typed; FormShow presets a semicolon.
    EditTrennzeichen = PlaceControl<TEdit>(*this, *TabSheetText, "EditTrennzeichen", QRect(16, 160, 121, 23));
    EditTrennzeichen->SetHint(QStringLiteral("Trennzeichen für die Spaltentrennung"));
    EditTrennzeichen->SetShowHint(true);

    Label9 =
        TVExportLabel(*this, *TabSheetRTFText, "Label9", QRect(16, 16, 520, 48),
                      QStringLiteral("Es wird eine RTF-Datei erzeugt und unter untenstehendem Dateinamen "
                                     "abgespeichert. Diese Datei kann dann anschliessend mit Microsoft Word "
                                     "geöffnet werden"),
                      true);
    Label5 = TVExportLabel(*this, *TabSheetRTFText, "Label5", QRect(16, 80, 520, 17),
                           QStringLiteral("Dateiname (ohne Dateiendung):"));
    FilenameEditRTF = TVExportFileEdit(*this, *TabSheetRTFText, "FilenameEditRTF", 100, fileHint);

    Label8 =
        TVExportLabel(*this, *TabSheetHTMLDatei, "Label8", QRect(16, 16, 520, 48),
                      QStringLiteral("Es wird eine HTML-Datei erzeugt und unter untenstehendem Dateinamen "
                                     "abgespeichert und sofort im Internet-Explorer angezeigt"),
                      true);
    Label2 = TVExportLabel(*this, *TabSheetHTMLDatei, "Label2", QRect(16, 80, 520, 17),
                           QStringLiteral("Dateiname (ohne Dateiendung):"));
    FilenameEditHTML = TVExportFileEdit(*this, *TabSheetHTMLDatei, "FilenameEditHTML", 100,
                                        TVExportHintFileName + QLatin1Char(' ') + TVExportHintExtension);

    // A short name for the sheet, which is the parent of all the controls that follow.
    ControlCore& excel = *TabSheetExcelTabelle;
    Label11 = TVExportLabel(*this, excel, "Label11", QRect(16, 12, 520, 17),
                            QStringLiteral("Microsoft® Excel wird gestartet und die Daten sofort in ein "
                                           "Arbeitsblatt übertragen"),
                            true);
    Label7 = TVExportLabel(*this, excel, "Label7", QRect(16, 40, 520, 34),
                           QStringLiteral("Wenn sich in den Daten Symbole befinden, können diese in die "
                                          "Excel-Tabelle übernommen werden"),
                           true);
    chkWithSymbols = TVExportCheckBox(*this, excel, "chkWithSymbols", QRect(16, 76, 300, 19),
                                      QStringLiteral("Mit Symbolen"));
    Label6 =
        TVExportLabel(*this, excel, "Label6", QRect(16, 104, 520, 51),
                      QStringLiteral("Um in eine geöffnete Microsoft® Excel-Tabelle zu exportieren, muss "
                                     "Microsoft® Excel bereits gestartet sein. Der Export beginnt dort, wo "
                                     "sich die Schreibmarke in der Microsoft® Excel-Tabelle befindet"),
                      true);
    chkAppendInOpenSheet =
        TVExportCheckBox(*this, excel, "chkAppendInOpenSheet", QRect(16, 158, 400, 19),
                         QStringLiteral("In geöffnete Microsoft® Excel-Tabelle exportieren"));
    // No running spreadsheet program can be written into here: the box stays for its stored choice.
    chkAppendInOpenSheet->SetEnabled(false);
    chkAppendInOpenSheet->SetHint(QStringLiteral(
        "Wenn Sie diese Option anwählen, wird die Liste in das aktuell geöffnete Arbeitsblatt "
        "von Microsoft® Excel importiert, wobei die aktive Zelle die Startposition bestimmt."));
    chkAppendInOpenSheet->SetShowHint(true);
    chkOnlyFirstLevel = TVExportCheckBox(*this, excel, "chkOnlyFirstLevel", QRect(16, 184, 400, 19),
                                         QStringLiteral("Nur den ersten Level exportieren"));
    Label12 =
        TVExportLabel(*this, excel, "Label12", QRect(16, 214, 150, 17), QStringLiteral("Währungsformat:"));
    Label13 =
        TVExportLabel(*this, excel, "Label13", QRect(186, 214, 150, 17), QStringLiteral("Ganzzahlformat:"));
    Label14 =
        TVExportLabel(*this, excel, "Label14", QRect(356, 214, 150, 17), QStringLiteral("Dezimalformat:"));
    // The three formats stand side by side under their labels, at the same left positions 16, 186
    // and 356. Each is 150 wide, which leaves 20 pixels between them.
    EditWaehrungsformat = PlaceControl<TEdit>(*this, excel, "EditWaehrungsformat", QRect(16, 234, 150, 23));
    EditGanzzahlformat = PlaceControl<TEdit>(*this, excel, "EditGanzzahlformat", QRect(186, 234, 150, 23));
    EditDezimalformat = PlaceControl<TEdit>(*this, excel, "EditDezimalformat", QRect(356, 234, 150, 23));
    for (TEdit* edit : {EditWaehrungsformat, EditGanzzahlformat, EditDezimalformat}) {
        edit->SetHint(TVExportHintFormats);
        edit->SetShowHint(true);
    }
    chkZelltextFormatieren = TVExportCheckBox(*this, excel, "chkZelltextFormatieren", QRect(16, 270, 400, 19),
                                              QStringLiteral("Zelltext formatieren (zeitverzögernd)"));
    chkZellenUmranden = TVExportCheckBox(*this, excel, "chkZellenUmranden", QRect(16, 296, 400, 19),
                                         QStringLiteral("Zellen umranden (zeitverzögernd)"));

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    // CreatePopupMenu uses actTake and actCancel, so it has to come second.
    CreateActions();
    CreatePopupMenu();

    // The handlers capture this and are kept in the form's own fields. The close action is not
    // passed on to FormClose, so the preset way of closing stays in force.
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
}

TfrmTVExport::~TfrmTVExport() = default;

// Creates the two actions of the dialog and, once both exist, the first bottom bar. The words are
// looked up here and only here: TranslateForm does not touch the captions of the actions.
void TfrmTVExport::CreateActions() {
    ActionList1->SetImages(ImageList16x16());
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, QString(), true, -1);
    actTake = ActionManager().CreateAction(
        this, ActionList1, TVExportWord(421, QStringLiteral("Exportieren")),
        TVExportWord(440, QStringLiteral("Die Liste exportieren")), TextToShortCut(u"Ctrl+U"), ImageIndexTick,
        [this](QObject*) { actTakeExecute(); }, nullptr, QStringLiteral("actTake"), true, true);
    // Asks for the default buttons, as the stored choice of buttons is not read until FormShow.
    RebuildBottomBar(true);
}

// The menu entries get the very actions created above, so menu and bottom bar run the same code.
void TfrmTVExport::CreatePopupMenu() {
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
}

// Hands the present bar in and keeps the returned one in BottomBar, so the field should be read
// again after a rebuild. The bar's own menu comes back through OnPopupMenuBottomBarPopup, which
// may call this method once more.
void TfrmTVExport::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, Panel1, BottomBar, [this](QObject* Sender) { OnPopupMenuBottomBarPopup(Sender); },
        ShowDefaultButtons);
}

// Loads the settings first and then brings bar, actions, texts and focus up to date. The later
// steps stand outside the try block, so the dialog is completed even when reading the settings
// throws.
void TfrmTVExport::FormShow() {
    try {
        TFileRegistry registry(this, true, true);
        // The start size applies only while no window position has been stored.
        if (!registry.WindowPosExist()) {
            SetWidth(602);
            SetHeight(515);
        }
        VCLManager().SetPageControlActivePageIndex(
            PageControl1, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
        chkAppendInOpenSheet->SetChecked(
            registry.ReadBool(QStringLiteral("chkAppendInOpenSheet.Checked"), false));
        chkWithSymbols->SetChecked(registry.ReadBool(QStringLiteral("chkWithSymbols.Checked"), false));
        // The key comes from the name of the control, for example "FilenameEditText.Text". All
        // three fall back to the same path; the files still differ, as ExportFile adds another
        // extension for each format.
        for (TFileEdit* edit : {FilenameEditText, FilenameEditRTF, FilenameEditHTML})
            edit->SetText(
                registry.ReadString(edit->Name() + QStringLiteral(".Text"), DefaultTVExportFileName()));
        // The formats are preset with a decimal comma: two decimals for currency and decimal
        // numbers, none for whole numbers.
        EditWaehrungsformat->SetText(registry.ReadString(QStringLiteral("EditWaehrungsformat.Text"), "0,00"));
        EditGanzzahlformat->SetText(registry.ReadString(QStringLiteral("EditGanzzahlformat.Text"), "0"));
        EditDezimalformat->SetText(registry.ReadString(QStringLiteral("EditDezimalformat.Text"), "0,00"));
        EditTrennzeichen->SetText(registry.ReadString(QStringLiteral("EditTrennzeichen.Text"), ";"));
        chkOnlyFirstLevel->SetChecked(registry.ReadBool(QStringLiteral("chkOnlyFirstLevel.Checked"), false));
        chkZelltextFormatieren->SetChecked(
            registry.ReadBool(QStringLiteral("chkZelltextFormatieren.Checked"), false));
        chkZellenUmranden->SetChecked(registry.ReadBool(QStringLiteral("chkZellenUmranden.Checked"), false));
        // Must come before the RebuildBottomBar below, which builds the bar anew after the stored
        // actions have been read.
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmTVExport.FormShow... ") + ExceptionMessage(e));
    }
    RebuildBottomBar();
    SetActions();
    TranslateForm();
    // The button is looked up by its caption, so this has to wait until the bar has been rebuilt.
    // If none is found, the focus stays where it is.
    if (QPushButton* take = ActionButtonOverCaption(*this, actTake->Caption()))
        take->setFocus();
}

// Stores window, active page and all inputs without asking how the dialog was ended. CanClose is
// set before anything can fail: an exception while saving leads to a message, but never keeps the
// dialog open. Every key here has its counterpart in FormShow, and the two must be changed
// together.
void TfrmTVExport::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
        registry.WriteBool(QStringLiteral("chkAppendInOpenSheet.Checked"), chkAppendInOpenSheet->Checked());
        registry.WriteBool(QStringLiteral("chkWithSymbols.Checked"), chkWithSymbols->Checked());
        for (TFileEdit* edit : {FilenameEditText, FilenameEditRTF, FilenameEditHTML})
            registry.WriteString(edit->Name() + QStringLiteral(".Text"), edit->Text());
        registry.WriteString(QStringLiteral("EditWaehrungsformat.Text"), EditWaehrungsformat->Text());
        registry.WriteString(QStringLiteral("EditGanzzahlformat.Text"), EditGanzzahlformat->Text());
        registry.WriteString(QStringLiteral("EditDezimalformat.Text"), EditDezimalformat->Text());
        registry.WriteString(QStringLiteral("EditTrennzeichen.Text"), EditTrennzeichen->Text());
        registry.WriteBool(QStringLiteral("chkOnlyFirstLevel.Checked"), chkOnlyFirstLevel->Checked());
        registry.WriteBool(QStringLiteral("chkZelltextFormatieren.Checked"),
                           chkZelltextFormatieren->Checked());
        registry.WriteBool(QStringLiteral("chkZellenUmranden.Checked"), chkZellenUmranden->Checked());
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The settings written before the exception are not taken back here.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Drops the column formats of this run, so they have to be supplied again through
// FillColumnsFormat before the next showing.
void TfrmTVExport::FormClose() {
    ColumnsFormat.clear();
}

// Replaces the formats held so far and does not add to them.
void TfrmTVExport::FillColumnsFormat(const TColumnsFormat& aColumnsFormat) {
    ColumnsFormat = aColumnsFormat;
}

// Without a tree there is nothing to export. The state is not updated by itself: after Tv changes
// while the dialog is open, this has to be called again.
void TfrmTVExport::SetActions() {
    actTake->SetEnabled(Tv != nullptr);
}

// Can run at every showing, since each control offers its own present text as the fallback. After
// a translation that fallback is the translated text and no longer the German one from the
// constructor.
void TfrmTVExport::TranslateForm() {
    SetText(TVExportWord(446, Text()));
    TabSheetText->SetText(TVExportWord(445, TabSheetText->Text()));
    TabSheetRTFText->SetText(TVExportWord(425, TabSheetRTFText->Text()));
    TabSheetHTMLDatei->SetText(TVExportWord(426, TabSheetHTMLDatei->Text()));
    TabSheetExcelTabelle->SetText(TVExportWord(427, TabSheetExcelTabelle->Text()));
    Label10->SetText(TVExportWord(447, Label10->Text()));
    Label9->SetText(TVExportWord(449, Label9->Text()));
    Label8->SetText(TVExportWord(450, Label8->Text()));
    // The same word serves all three file pages, here for the label and below for the hint of the
    // edit.
    for (TLabel* label : {Label4, Label5, Label2})
        label->SetText(TVExportWord(448, label->Text()));
    for (TFileEdit* edit : {FilenameEditText, FilenameEditRTF, FilenameEditHTML})
        edit->SetHint(TVExportWord(422, edit->Hint()));
    Label1->SetText(TVExportWord(423, Label1->Text()));
    EditTrennzeichen->SetHint(TVExportWord(424, EditTrennzeichen->Hint()));
    Label11->SetText(TVExportWord(428, Label11->Text()));
    Label7->SetText(TVExportWord(429, Label7->Text()));
    chkWithSymbols->SetText(TVExportWord(430, chkWithSymbols->Text()));
    Label6->SetText(TVExportWord(431, Label6->Text()));
    chkAppendInOpenSheet->SetText(TVExportWord(432, chkAppendInOpenSheet->Text()));
    chkAppendInOpenSheet->SetHint(TVExportWord(433, chkAppendInOpenSheet->Hint()));
    Label12->SetText(TVExportWord(434, Label12->Text()));
    Label13->SetText(TVExportWord(435, Label13->Text()));
    Label14->SetText(TVExportWord(436, Label14->Text()));
    for (TEdit* edit : {EditWaehrungsformat, EditGanzzahlformat, EditDezimalformat})
        edit->SetHint(TVExportWord(437, edit->Hint()));
    chkZelltextFormatieren->SetText(TVExportWord(438, chkZelltextFormatieren->Text()));
    chkZellenUmranden->SetText(TVExportWord(439, chkZellenUmranden->Text()));
}

// The menu's code decides whether the default buttons are wanted and reports it through the
// callback, which then rebuilds the bar.
void TfrmTVExport::OnPopupMenuBottomBarPopup(QObject* Sender) {
    BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
}

// Writes Content to the file named in Edit and opens it; returns false after telling the user why
// it failed. The part after the last dot of the typed name is replaced by Extension:
// "list.old.csv" with ".Txt" becomes "list.old.Txt". A name whose only dot comes first, such as
// ".abc", has no base name and is kept whole, giving ".abc.Txt".
bool TfrmTVExport::ExportFile(const TFileEdit* Edit, const QString& Extension, const QByteArray& Content) {
    const QFileInfo typed(Edit->Text().trimmed());
    const QString fileName =
        QDir::cleanPath(typed.dir().filePath(typed.completeBaseName().isEmpty() ? typed.fileName()
                                                                                : typed.completeBaseName())) +
        Extension;
    // A text in error is the sign of failure for the code below. The folder is created first, and
    // the file is written only if that worked. A reason given by WriteFileAtomic is kept; the
    // general text fills in only when it gave none, so a failed write cannot pass as a success.
    QString error;
    if (!ForceFolder(QFileInfo(fileName).absolutePath()))
        error = QStringLiteral("Das Verzeichnis kann nicht angelegt werden");
    else if (!WriteFileAtomic(fileName, Content, false, &error) && error.isEmpty())
        error = QStringLiteral("Die Datei kann nicht geschrieben werden");
    if (!error.isEmpty()) {
        // The two-argument form of arg replaces both places in one go, so a "%2" inside the file
        // name is not mistaken for a place to fill.
        const QString message =
            QStringLiteral("Der Export nach \"%1\" ist fehlgeschlagen: %2").arg(fileName, error);
        // The same message goes to the protocol and to the user.
        Report(ptError, QStringLiteral("TfrmTVExport.actTakeExecute... ") + message);
        ShellManager().ShowMessage(message);
        return false;
    }
    // Reached only after the file has been written. The opener returns nothing, so the export
    // counts as done whatever becomes of the opening.
    OpenExportedFile(fileName);
    return true;
}

void TfrmTVExport::OpenExportedFile(const QString& FileName) {
    if (TVExportOpenerSlot())
        TVExportOpenerSlot()(FileName);
}

// Exports in the format of the page on show; done records whether that worked. The check of Tv
// repeats the condition of SetActions, for a call that comes while no tree is set.
void TfrmTVExport::actTakeExecute() {
    if (!Tv)
        return;
    bool done = false;
    switch (PageControl1->ActivePageIndex()) {
    case 0: {
        QString text;
        // The text file is encoded in Windows-1252, while the HTML page below is written as UTF-8.
        TvRowsAsText(Tv, EditTrennzeichen->Text(), text);
        done = ExportFile(FilenameEditText, QStringLiteral(".Txt"), UnicodeToWindows1252(text));
        break;
    }
    case 1:
        // RTF and HTML take the visible nodes of the tree, so what is hidden in the list is not in
        // the file either.
        done = ExportFile(FilenameEditRTF, QStringLiteral(".RTF"),
                          Tv->ContentToRTF(vt::TVSTTextSourceType::tstVisible));
        break;
    case 2:
        done = ExportFile(FilenameEditHTML, QStringLiteral(".HTM"),
                          Tv->ContentToHTML(vt::TVSTTextSourceType::tstVisible, QString()).toUtf8());
        break;
    case 3:
        // Taken from the check box at the moment of the export and set before the conversion
        // starts. This page does not go through ExportFile, so it has no file name edit, and the
        // result of ConvertToExcel alone decides.
        WantImages = chkWithSymbols->Checked();
        done = ConvertToExcel(QString());
        break;
    // No known page is active: nothing is exported, and the dialog stays open.
    default:
        break;
    }
    // A failed export keeps the dialog open, its reason shown, so the user can choose another file.
    if (done)
        SetModalResult(mrOk);
}

// Only sets the result and exports nothing; saving the inputs is left to FormCloseQuery.
void TfrmTVExport::actCancelExecute() {
    SetModalResult(mrCancel);
}

} // namespace korvanta
