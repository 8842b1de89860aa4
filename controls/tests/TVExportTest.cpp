/*
 * Runs the export dialog on small trees and checks the files it writes as text, RTF, HTML and
 * spreadsheet. The base fixture redirects the folders to a temporary one and replaces the opener
 * and the message display with recorders; derived fixtures add a tree with markup and a tree with
 * amounts. A test fills the tree, opens a dialog on one page, sets its options and executes the
 * take action, then finds the written file through the recorded opener call or its expected path.
 * Contents are compared byte for byte or read back by independent readers: Python's csv module,
 * libxml2, unrtf and openpyxl. The folders, opener and message handler are shared by the program,
 * so they are saved before a test and put back after it.
 */
#include "TVExport.h"

#include "ActionUtils.h"
#include "DropDownEdit.h"
#include "FileRegistry.h"
#include "TestHelpers.h"
#include "XlsxReadBack.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/FormatSettings.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/PageControl.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The texts of one tree row, indexed by column; it is the node data from which OnGetText answers.
struct TVExportRow {
    QStringList Cells;
};

// Every export test writes below a temporary MyFileFolder with settings of its own; the opener and
// the messages are recorded.
class TVExportTest : public ::testing::Test {
protected:
    // The folders are switched before the registries are reset, so that settings used from then on
    // belong to the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        savedMyFileFolder = MyFileFolder;
        savedRegistryFolder = RegistryFolder;
        MyFileFolder = folder.path();
        RegistryFolder = folder.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        // Returns the opener used until now, which TearDown needs. The recorder keeps exported
        // files from being opened in a real program, and a test reads from it which file was
        // finished.
        savedOpener = SetTVExportOpener([this](const QString& FileName) { opened << FileName; });
        savedMessage = ShellManager().OnShowMessage;
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        tree.SetNodeDataType<TVExportRow>();
        tree.OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                QString& CellText) {
            // value() gives an empty text for a column beyond the row's list, so a row may have
            // fewer cells than the tree has columns.
            CellText = tree.GetNodeData<TVExportRow>(Node)->Cells.value(Column);
        };
    }
    // The recorders hold a pointer to the fixture, so they must be out before it is destroyed. The
    // registries are reset while the folders still point to the temporary place; the old paths
    // return last.
    void TearDown() override {
        SetTVExportOpener(savedOpener);
        ShellManager().OnShowMessage = savedMessage;
        ResetRegistriesList();
        MyFileFolder = savedMyFileFolder;
        RegistryFolder = savedRegistryFolder;
    }

    void addColumn(const QString& Caption, int Width,
                   vcl::TAlignment Alignment = vcl::TAlignment::taLeftJustify) {
        TVirtualTreeColumn* column = tree.Header()->Columns()->Add();
        column->SetText(Caption);
        column->SetWidth(Width);
        column->SetAlignment(Alignment);
        // The flag is added to the options the header has, so repeating it for further columns
        // changes nothing else.
        tree.Header()->SetOptions(tree.Header()->Options() | vt::TVTHeaderOption::hoVisible);
    }
    // A null Parent makes a top-level row. The returned node can serve as Parent for the next
    // level.
    PVirtualNode addRow(PVirtualNode Parent, const QStringList& Cells) {
        PVirtualNode node = tree.AddChild(Parent);
        tree.GetNodeData<TVExportRow>(node)->Cells = Cells;
        return node;
    }
    // A dialog on the tree, shown (its settings read), on Page (below 0: the stored page).
    std::unique_ptr<TfrmTVExport> dialog(int Page) {
        auto form = std::make_unique<TfrmTVExport>();
        // The tree must be set before Show(), since without one the take action is disabled.
        form->Tv = &tree;
        form->Show();
        // Chosen after Show(), because showing brings back the stored page and would override an
        // earlier choice.
        if (Page >= 0)
            form->PageControl1->SetActivePageIndex(Page);
        return form;
    }

    QTemporaryDir folder;
    QString savedMyFileFolder;
    QString savedRegistryFolder;
    TTVExportOpener savedOpener;
    std::function<void(const QString&)> savedMessage;
    // Makes the comma the decimal sign, so that "12,50" counts as the number 12.5 and the default
    // formats read "0,00".
    ScopedFormatSettings german{TFormatSettings::German()};
    TVirtualStringTree tree;
    QStringList opened;
    QStringList messages;
};

// The rows Python's csv module reads from a file (cp1252, ";"), one line of cells joined by "|".
QStringList TVExportCsvRows(const QString& FileName) {
    // Each exported line ends in a separator, which the reader takes for one more empty cell:
    // "Name;Ort;" comes back as "Name|Ort|". The rows travel as UTF-8 between the processes
    // whatever the file's encoding. If Python does not run, the list is empty and the caller's
    // comparison fails.
    QProcess python;
    python.start(XlsxTestPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "for row in csv.reader(open(sys.argv[1], encoding='cp1252', newline=''), "
                                 "delimiter=';'):\n"
                                 "    sys.stdout.buffer.write(('|'.join(row) + '\\n').encode('utf-8'))\n"),
                  FileName});
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(TVExportTest, TheTextPageWritesAWindows1252FileThatReadsBackAsTheCells) {
    addColumn(QStringLiteral("Name"), 100);
    addColumn(QStringLiteral("Ort"), 100);
    addRow(nullptr, {QStringLiteral("Müller; Anna"), QStringLiteral("Köln")});
    addRow(nullptr, {QStringLiteral("say \"hi\""), QStringLiteral("€ 5")});
    auto form = dialog(0);
    // Neither "neu" nor "tief" exists yet, so the export has to create both folders. The typed
    // ending .csv is replaced by the page's own, .Txt.
    const QString target = folder.filePath(QStringLiteral("neu/tief/Liste.csv"));
    form->FilenameEditText->SetText(target);
    form->actTakeExecute();

    const QString written = folder.filePath(QStringLiteral("neu/tief/Liste.Txt"));
    EXPECT_EQ(opened, QStringList{written});
    EXPECT_EQ(form->ModalResult(), mrOk);
    // The umlauts and the euro sign are single bytes: FC, F6 and 80. A cell holding the separator
    // or a quote is put in quotes, with inner quotes doubled. Rows are parted by CR LF and none
    // follows the last row.
    EXPECT_EQ(ReadFileBytes(written), QByteArray("Name;Ort;\r\n"
                                                 "\"M\xFCller; Anna\";K\xF6ln;\r\n"
                                                 "\"say \"\"hi\"\"\";\x80 5;"));
    EXPECT_EQ(TVExportCsvRows(written),
              QStringList({QStringLiteral("Name|Ort|"), QStringLiteral("Müller; Anna|Köln|"),
                           QStringLiteral("say \"hi\"|€ 5|")}));
}

TEST_F(TVExportTest, FileNamesTakeTheExtensionOfTheirPage) {
    addColumn(QStringLiteral("Name"), 100);
    addRow(nullptr, {QStringLiteral("a")});
    // A typed ending is replaced and a missing one is added, so "Liste.csv" and "Liste" both
    // become "Liste.Txt".
    const struct {
        int Page;
        const char* Typed;
        const char* Written;
    } cases[] = {
        {0, "Liste.csv", "Liste.Txt"}, {0, "Liste", "Liste.Txt"}, {1, "Bericht.doc", "Bericht.RTF"},
        {1, "Bericht", "Bericht.RTF"}, {2, "Seite", "Seite.HTM"}, {2, "Seite.html", "Seite.HTM"},
    };
    for (const auto& c : cases) {
        opened.clear();
        auto form = dialog(c.Page);
        // Indexed by page number, so the order must stay that of the dialog's pages: 0 text, 1
        // RTF, 2 HTML.
        TFileEdit* edits[] = {form->FilenameEditText, form->FilenameEditRTF, form->FilenameEditHTML};
        edits[c.Page]->SetText(folder.filePath(QLatin1String(c.Typed)));
        form->actTakeExecute();
        EXPECT_EQ(opened, QStringList{folder.filePath(QLatin1String(c.Written))}) << c.Typed;
        EXPECT_TRUE(QFile::exists(folder.filePath(QLatin1String(c.Written)))) << c.Typed;
    }
}

TEST_F(TVExportTest, TwoSelectedRowsOfFiveAreTheOnlyOnesExported) {
    addColumn(QStringLiteral("Nr"), 100);
    for (int i = 1; i <= 5; ++i)
        addRow(nullptr, {QString::number(i)});
    // Multiple selection has to be on before the two calls below, so that the second row joins the
    // first instead of taking its place.
    tree.SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect);
    tree.SetSelected(tree.GetNextSibling(tree.GetFirst()), true);
    tree.SetSelected(tree.GetLast(), true);
    auto form = dialog(0);
    form->FilenameEditText->SetText(folder.filePath(QStringLiteral("x")));
    form->actTakeExecute();
    // Rows 2 and 5 come in tree order, and the header line is written for a selection as well.
    EXPECT_EQ(TVExportCsvRows(folder.filePath(QStringLiteral("x.Txt"))),
              QStringList({QStringLiteral("Nr|"), QStringLiteral("2|"), QStringLiteral("5|")}));
}

// Folders and files that cannot be written: a folder without write permission (only where the
// test's rights respect it), a folder path through a plain file, and a file name taken by a folder.
TEST_F(TVExportTest, AFileThatCannotBeWrittenIsNeitherOpenedNorReplacedAndTheDialogStays) {
    addColumn(QStringLiteral("Name"), 100);
    addRow(nullptr, {QStringLiteral("neu")});
    const QString locked = folder.filePath(QStringLiteral("gesperrt"));
    ASSERT_TRUE(QDir().mkpath(locked));
    WriteFileBytes(locked + QStringLiteral("/alt.Txt"), "alter Inhalt");
    WriteFileBytes(folder.filePath(QStringLiteral("datei")), "eine Datei");
    // The folder gets the very name the export would write, "ordner.Txt", and a subfolder that
    // must still be there afterwards.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("ordner.Txt/inhalt"))));
    // Write permission goes last, after the old file has been placed inside.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // The destructor gives the permission back even if an ASSERT ends the test early; otherwise
    // the temporary folder could not be cleared. It runs before the fixture removes that folder.
    const struct Restore {
        QString Path;
        ~Restore() { QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    } restore{locked};

    QStringList targets = {folder.filePath(QStringLiteral("datei/neu/Liste")),
                           folder.filePath(QStringLiteral("ordner"))};
    // An account such as root can write despite the permission bits. The two targets in the locked
    // folder would then succeed, so they are left out.
    if (!QFileInfo(locked).isWritable())
        targets << locked + QStringLiteral("/alt") << locked + QStringLiteral("/neu/Liste");
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        messages.clear();
        auto form = dialog(0);
        form->FilenameEditText->SetText(target);
        form->actTakeExecute();
        EXPECT_TRUE(opened.isEmpty());
        // mrNone means that the dialog has not finished, so the user can correct the name and try
        // again.
        EXPECT_EQ(form->ModalResult(), mrNone);
        // An ASSERT because the next line reads the first message, which must exist.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(target + QStringLiteral(".Txt"))) << messages[0].toStdString();
    }
    // The old contents show that a failed export did not empty or replace the file before noticing
    // that it cannot write.
    EXPECT_EQ(ReadFileBytes(locked + QStringLiteral("/alt.Txt")), "alter Inhalt");
    EXPECT_EQ(ReadFileBytes(folder.filePath(QStringLiteral("datei"))), "eine Datei");
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("ordner.Txt/inhalt"))).isDir());
}

// A tree whose cells hold markup, an ampersand, umlauts and RTF groups: the exports show them as
// text. Hidden columns and collapsed children stay out of both.
class TVExportMarkupTest : public TVExportTest {
protected:
    void SetUp() override {
        TVExportTest::SetUp();
        addColumn(QStringLiteral("Name & Ort"), 100);
        addColumn(QStringLiteral("Betrag"), 60, vcl::TAlignment::taRightJustify);
        addColumn(QStringLiteral("Verborgen"), 50);
        // Column 2 is hidden by clearing coVisible alone. Its cells all hold "x", which must not
        // turn up in an export.
        tree.Header()->Columns()->Items(2)->SetOptions(
            tree.Header()->Columns()->Items(2)->Options().setFlag(vt::TVTColumnOption::coVisible, false));
        PVirtualNode first = addRow(nullptr, {QStringLiteral("<script>alert(1)</script>"),
                                              QStringLiteral("1,50"), QStringLiteral("x")});
        // A child of the first row, which is not expanded, so "Kind" must be missing from the HTML
        // and RTF files.
        addRow(first, {QStringLiteral("Kind"), QStringLiteral("0"), QStringLiteral("x")});
        addRow(nullptr, {QStringLiteral("Müller & Söhne"), QStringLiteral("{\\b x}"), QStringLiteral("x")});
    }
    // Accepts the pages 0 to 2, for which there is a file name field. It works once per test, as
    // it expects a single opened file; without one it returns no bytes instead of reading from an
    // empty list.
    QByteArray exported(int Page) {
        auto form = dialog(Page);
        TFileEdit* edits[] = {form->FilenameEditText, form->FilenameEditRTF, form->FilenameEditHTML};
        edits[Page]->SetText(folder.filePath(QStringLiteral("m")));
        form->actTakeExecute();
        EXPECT_EQ(opened.size(), 1);
        return opened.isEmpty() ? QByteArray() : ReadFileBytes(opened.last());
    }
};

TEST_F(TVExportMarkupTest, TheHTMLFileIsOneEscapedTableOfTheVisibleRows) {
    const QByteArray html = exported(2);
    // The right-justified column carries an align attribute in header and cells, the left one
    // none. The characters &, < and > become entities, while umlauts stay as UTF-8 bytes, such as
    // C3 BC for ü.
    EXPECT_EQ(
        html,
        QByteArray("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n</head>\r\n<body>\r\n"
                   "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
                   "<tr><th>Name &amp; Ort</th><th align=\"right\">Betrag</th></tr>\r\n"
                   "<tr><td>&lt;script&gt;alert(1)&lt;/script&gt;</td><td align=\"right\">1,50</td></tr>\r\n"
                   "<tr><td>M\xC3\xBCller &amp; S\xC3\xB6hne</td><td align=\"right\">{\\b x}</td></tr>\r\n"
                   "</table>\r\n</body>\r\n</html>\r\n"));

    // A real parser reads the file as well, to show that the escaped markup turns back into text
    // and not into elements.
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr,
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    xmlXPathContextPtr xpath = xmlXPathNewContext(doc);
    // Gives the text of the nodes an XPath expression finds, in document order. Both a failed
    // expression and an empty result yield an empty list. xmlNodeGetContent() returns a copy that
    // the caller must free, as happens inside the loop.
    auto texts = [&](const char* Path) {
        QStringList result;
        xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(Path), xpath);
        for (int i = 0; found && found->nodesetval && i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            result << QString::fromUtf8(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        xmlXPathFreeObject(found);
        return result;
    };
    EXPECT_EQ(texts("//table").size(), 1);
    // The cell's script tag must not have become an element; the next check finds it as plain
    // text.
    EXPECT_TRUE(texts("//script").isEmpty());
    EXPECT_EQ(texts("//tr/*"),
              QStringList({QStringLiteral("Name & Ort"), QStringLiteral("Betrag"),
                           QStringLiteral("<script>alert(1)</script>"), QStringLiteral("1,50"),
                           QStringLiteral("Müller & Söhne"), QStringLiteral("{\\b x}")}));
    // The context refers to the document, so it is freed first.
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(doc);
}

TEST_F(TVExportMarkupTest, TheRTFFileEscapesGroupsAndWritesUmlautsAsUnicode) {
    const QByteArray rtf = exported(1);
    const QByteArray font = tree.Font()->Name().toLatin1();
    // Font sizes are in half points, hence the doubling: 8 points become \fs16. The \cellx values
    // are right edges in twips, 15 to the pixel: 100 pixels give 1500, and 60 more give 2400.
    // Braces and backslashes from a cell get a backslash in front, and ü is written as its code
    // 252 with "?" for readers without Unicode.
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 " + font +
                       ";}}{\\colortbl;}\r\n\\f0\\fs" + QByteArray::number(tree.Font()->Size() * 2) +
                       "\r\n"
                       "\\trowd\\cellx1500\\cellx2400\r\n"
                       "\\pard\\intbl\\ql{\\b Name & Ort}\\cell\r\n"
                       "\\pard\\intbl\\qr{\\b Betrag}\\cell\r\n\\row\r\n"
                       "\\trowd\\cellx1500\\cellx2400\r\n"
                       "\\pard\\intbl\\ql{<script>alert(1)</script>}\\cell\r\n"
                       "\\pard\\intbl\\qr{1,50}\\cell\r\n\\row\r\n"
                       "\\trowd\\cellx1500\\cellx2400\r\n"
                       "\\pard\\intbl\\ql{M\\u252?ller & S\\u246?hne}\\cell\r\n"
                       "\\pard\\intbl\\qr{\\{\\\\b x\\}}\\cell\r\n\\row\r\n"
                       "}\r\n");

    // The exact comparison above has already run by now, so skipping here gives up the second
    // reader and nothing else.
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), opened.last()});
    ASSERT_TRUE(unrtf.waitForFinished(30000));
    // unrtf puts its cell separators (tabs) where it likes and shows a \uN character as its stand-in
    // "?", so the cells are looked for without tabs and with "?" for each umlaut.
    const QString text = QString::fromUtf8(unrtf.readAllStandardOutput()).remove(QLatin1Char('\t'));
    for (const char* cell :
         {"Name & Ort", "Betrag", "<script>alert(1)</script>", "1,50", "M?ller & S?hne", "{\\b x}"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cell))) << cell << " in " << text.toStdString();
}

// The spreadsheet page: a list of patients with their amounts and weights, read back with openpyxl.
class TVExportExcelTest : public TVExportTest {
protected:
    // The base SetUp comes before the skip, because TearDown runs for a skipped test too and needs
    // the saved values. A skip in SetUp keeps the test body from running.
    void SetUp() override {
        TVExportTest::SetUp();
        if (!XlsxOpenpyxlAvailable())
            GTEST_SKIP() << "python3-openpyxl is not installed";
        addColumn(QStringLiteral("Name"), 120);
        addColumn(QStringLiteral("Betrag"), 80, vcl::TAlignment::taRightJustify);
        addColumn(QStringLiteral("Anzahl"), 64, vcl::TAlignment::taRightJustify);
        addColumn(QStringLiteral("Gewicht"), 72, vcl::TAlignment::taRightJustify);
        // The rows of the sheet follow from here: 1 is the header, 2 Anna, 3 Kind, 4 Enkel and 5
        // Bernd. Columns A to D are Name, Betrag, Anzahl and Gewicht.
        PVirtualNode anna = addRow(nullptr, {QStringLiteral("Anna"), QStringLiteral("12,50"),
                                             QStringLiteral("12"), QStringLiteral("12 kg")});
        PVirtualNode kind = addRow(anna, {QStringLiteral("Kind"), QStringLiteral("1,00"), QStringLiteral("1"),
                                          QStringLiteral("3 kg")});
        addRow(kind, {QStringLiteral("Enkel"), QString(), QString(), QString()});
        addRow(nullptr, {QStringLiteral("Bernd"), QStringLiteral("7,25"), QStringLiteral("3"), QString()});
        // Collapsed once the children exist, to show that the spreadsheet takes them along where
        // the HTML and RTF pages leave them out.
        tree.SetExpanded(anna, false);
    }
    // Options are applied after the dialog is shown, so they override what showing has read from
    // the settings. No file name is set, so the dialog picks one, and the opener tells which. A
    // test that exports again must clear the list of opened files first.
    QJsonObject exported(const std::function<void(TfrmTVExport&)>& Options = {}) {
        auto form = dialog(3);
        if (Options)
            Options(*form);
        form->actTakeExecute();
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(form->ModalResult(), mrOk);
        return opened.isEmpty() ? QJsonObject() : XlsxReadBack(opened.last());
    }
    // Looks a cell up by its sheet name, such as "B2". A cell that is absent gives an empty
    // object, whose values read as an empty text or 0.
    static QJsonObject cell(const QJsonObject& Book, const char* Name) {
        return Book[QStringLiteral("cells")][QLatin1String(Name)].toObject();
    }
    // Collects the values of rows 1 to Rows as texts. Rows past the end of the data give empty
    // texts, so asking for one row too many shows where the sheet stops.
    static QStringList column(const QJsonObject& Book, char Column, int Rows) {
        QStringList values;
        for (int row = 1; row <= Rows; ++row)
            values << cell(Book, QStringLiteral("%1%2")
                                     .arg(QLatin1Char(Column))
                                     .arg(row)
                                     .toLatin1()
                                     .constData())[QStringLiteral("value")]
                          .toVariant()
                          .toString();
        return values;
    }
};

TEST_F(TVExportExcelTest, HeaderWidthsNumbersAndIndentsReadBack) {
    const QJsonObject book =
        exported([](TfrmTVExport& Form) { Form.chkZelltextFormatieren->SetChecked(true); });
    ASSERT_EQ(book[QStringLiteral("sheet")].toString(), "Export");
    // The name the dialog chose lies in the folder "Export" below the temporary MyFileFolder.
    EXPECT_TRUE(opened.last().startsWith(folder.filePath(QStringLiteral("Export/TVExport-"))));
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(column(book, 'A', 5),
              QStringList({QStringLiteral("Name"), QStringLiteral("Anna"), QStringLiteral("     Kind"),
                           QStringLiteral("          Enkel"), QStringLiteral("Bernd")}))
        << "collapsed children are rows too, indented five blanks per level";
    const QJsonObject header = cell(book, "B1");
    EXPECT_EQ(header[QStringLiteral("value")].toString(), "Betrag");
    EXPECT_TRUE(header[QStringLiteral("bold")].toBool());
    EXPECT_EQ(header[QStringLiteral("size")].toDouble(), 8);
    EXPECT_EQ(header[QStringLiteral("align")].toString(), "center");
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    // A column's width in the sheet is its pixel width divided by 8: 120 gives 15, 80 gives 10 and
    // 64 gives 8.
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 15);
    EXPECT_EQ(widths[QStringLiteral("B")].toDouble(), 10);
    EXPECT_EQ(widths[QStringLiteral("C")].toDouble(), 8);

    // With formatting on, the text decides within the right-justified columns: "12,50" becomes a
    // number with two decimals, "12" a whole number, and "12 kg" stays text with the format "@".
    const QJsonObject money = cell(book, "B2");
    EXPECT_EQ(money[QStringLiteral("value")].toDouble(), 12.5);
    EXPECT_EQ(money[QStringLiteral("format")].toString(), "0.00");
    EXPECT_EQ(money[QStringLiteral("align")].toString(), "right");
    const QJsonObject whole = cell(book, "C2");
    EXPECT_EQ(whole[QStringLiteral("value")].toDouble(), 12);
    EXPECT_TRUE(whole[QStringLiteral("value")].isDouble());
    EXPECT_EQ(whole[QStringLiteral("format")].toString(), "0");
    const QJsonObject weight = cell(book, "D2");
    EXPECT_EQ(weight[QStringLiteral("value")].toString(), "12 kg");
    EXPECT_EQ(weight[QStringLiteral("format")].toString(), "@");
    EXPECT_EQ(cell(book, "A2")[QStringLiteral("size")].toDouble(), 8);
}

TEST_F(TVExportExcelTest, RowsFollowTheChoiceWithoutGaps) {
    // The last expected entry is empty in each case and proves that the rows close up. Kind keeps
    // its five blanks although its parent is not exported. With both conditions Kind drops out,
    // being on the second level, and Bernd moves up to row 2.
    const struct {
        const char* Name;
        bool FirstLevel;
        bool SelectTwo;
        QStringList Names;
    } cases[] = {
        {"first level only", true, false, {"Name", "Anna", "Bernd", ""}},
        {"two selected", false, true, {"Name", "     Kind", "Bernd", ""}},
        {"two selected, first level only", true, true, {"Name", "Bernd", "", ""}},
    };
    tree.SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect);
    for (const auto& c : cases) {
        opened.clear();
        // The tree is shared by the cases, so the selection of the one before must go first.
        tree.ClearSelection();
        if (c.SelectTwo) {
            // Kind lies under the collapsed Anna, so the choice covers a row that is not visible.
            tree.SetSelected(tree.GetFirstChild(tree.GetFirst()), true);
            tree.SetSelected(tree.GetLast(), true);
        }
        const QJsonObject book =
            exported([&](TfrmTVExport& Form) { Form.chkOnlyFirstLevel->SetChecked(c.FirstLevel); });
        EXPECT_EQ(column(book, 'A', 4), c.Names) << c.Name;
    }
}

TEST_F(TVExportExcelTest, ATreeWithoutTextsExportsTheMissingHandlersNote) {
    // The header is unaffected, since its captions come from the columns; the note fills the data
    // cells instead of leaving them empty.
    tree.OnGetText = nullptr;
    const QJsonObject book = exported();
    EXPECT_EQ(column(book, 'B', 3),
              QStringList({QStringLiteral("Betrag"), QStringLiteral("Not Assigned(TV.OnGetText)!"),
                           QStringLiteral("Not Assigned(TV.OnGetText)!")}));
    EXPECT_EQ(cell(book, "B2")[QStringLiteral("format")].toString(), "General") << "formatting is off";
}

TEST_F(TVExportExcelTest, TheColumnFormatsDecideOverTheAlignment) {
    const QJsonObject book = exported([](TfrmTVExport& Form) {
        Form.chkZelltextFormatieren->SetChecked(true);
        // The formats go by column order: A is an integer, B text and C a number with decimals.
        // The right alignment of B no longer matters, so "12,50" stays a text.
        Form.FillColumnsFormat({TColumnFormat::cfInteger, TColumnFormat::cfString, TColumnFormat::cfFloat});
        // Typed with German signs and expected in the file with the separators swapped:
        // "#.##0,000" becomes "#,##0.000".
        Form.EditDezimalformat->SetText(QStringLiteral("#.##0,000"));
    });
    EXPECT_EQ(cell(book, "A2")[QStringLiteral("value")].toDouble(), 0) << "a name is no integer";
    EXPECT_EQ(cell(book, "B2")[QStringLiteral("value")].toString(), "12,50");
    EXPECT_EQ(cell(book, "B2")[QStringLiteral("format")].toString(), "@");
    EXPECT_EQ(cell(book, "C2")[QStringLiteral("value")].toDouble(), 12);
    EXPECT_EQ(cell(book, "C2")[QStringLiteral("format")].toString(), "#,##0.000");
}

TEST_F(TVExportExcelTest, EachCellAsksForItsOwnExportColour) {
    tree.OnExportCellProperties = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                         int& BackColor) {
        // The colour has its red part in the lowest byte, so 0x0000FF is pure red and appears in
        // the file as FFFF0000, opacity first.
        if (Column == 0 && tree.GetNodeData<TVExportRow>(Node)->Cells[0] == QLatin1String("Anna"))
            BackColor = 0x0000FF;
    };
    const QJsonObject book = exported();
    EXPECT_EQ(cell(book, "A2")[QStringLiteral("fill")].toString(), "FFFF0000");
    // The same row in another column, the same column in other rows and a cell sharing neither: a
    // colour carried over from A2 would show in one of them.
    for (const char* other : {"B2", "A3", "A5", "B5"})
        EXPECT_EQ(cell(book, other)[QStringLiteral("fill")].toString(), "") << other;
}

// One red square of 16 x 16 pixels.
class TVExportSquare : public TCustomImageList {
public:
    int Count() const override { return 1; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    // Draws nothing without a painter or for an index other than 0, the single picture this list
    // has.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool) const override {
        if (Canvas.Painter() && Index == 0)
            Canvas.Painter()->fillRect(X, Y, 16, 16, Qt::red);
    }
};

TEST_F(TVExportExcelTest, SymbolsSitOverTheirCellsControlCharactersGoAndTheFileIsTheOwners) {
    TVExportSquare square;
    tree.SetImages(&square);
    tree.OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                  TColumnIndex Column, bool&, int& ImageIndex) {
        // Top-level rows get a symbol in the first column: Anna in sheet row 2 and Bernd in row 5.
        // Kind and Enkel are on deeper levels and get none.
        if (Kind == vt::TVTImageKind::ikNormal && Column == 0 && tree.GetNodeLevel(Node) == 0)
            ImageIndex = 0;
    };
    // Bernd's weight cell, D5 in the sheet. Character 1 has to disappear on export while the tab
    // stays, which leaves "ab", a tab and "c".
    tree.GetNodeData<TVExportRow>(tree.GetLast())->Cells[3] =
        QStringLiteral("a") + QChar(1) + QStringLiteral("b\tc");
    const QJsonObject book = exported([](TfrmTVExport& Form) { Form.chkWithSymbols->SetChecked(true); });
    // Offsets are in EMU, 9525 to the pixel, so 3 pixels make 28575.
    EXPECT_EQ(book[QStringLiteral("pictures")].toVariant().toStringList(),
              QStringList({QStringLiteral("A2+28575+28575 16x16"), QStringLiteral("A5+28575+28575 16x16")}))
        << "3 pixels right of and below the cell's corner, at the list's size";
    // Six blanks push "Anna" clear of the symbol lying over the cell. Kind has no symbol and keeps
    // the five blanks of its level.
    EXPECT_EQ(column(book, 'A', 3), QStringList({QStringLiteral("Name"), QStringLiteral("      Anna"),
                                                 QStringLiteral("     Kind")}));
    EXPECT_EQ(cell(book, "D5")[QStringLiteral("value")].toString(), "ab\tc");
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Group and others may neither read nor write the file, as it holds patients' data.
    EXPECT_FALSE(QFile::permissions(opened.last()) & others);
}

TEST_F(TVExportTest, OptionsPageAndBottomBarComeBackWhenTheDialogOpensAgain) {
    {
        auto form = dialog(0);
        EXPECT_EQ(form->FilenameEditText->Text(), DefaultTVExportFileName());
        EXPECT_EQ(form->FilenameEditHTML->Text(), DefaultTVExportFileName());
        EXPECT_EQ(form->EditTrennzeichen->Text(), ";");
        EXPECT_EQ(form->EditWaehrungsformat->Text(), "0,00");
        EXPECT_EQ(form->EditGanzzahlformat->Text(), "0");
        form->PageControl1->SetActivePageIndex(2);
        form->FilenameEditRTF->SetText(QStringLiteral("/tmp/x/Bericht"));
        form->EditTrennzeichen->SetText(QStringLiteral("TAB"));
        form->EditDezimalformat->SetText(QStringLiteral("0,000"));
        form->chkWithSymbols->SetChecked(true);
        form->chkZellenUmranden->SetChecked(true);
        form->actCancel->SetShowInBottomBar(false);
        // Cancel and Close end the first dialog without an export, and its entries must be stored
        // all the same. The block then destroys it, so the second dialog can have them from the
        // settings alone.
        form->actCancelExecute();
        form->Close();
        EXPECT_EQ(form->ModalResult(), mrCancel);
    }
    // A page below 0 makes the helper leave the page alone, so index 2 can come from the stored
    // settings only.
    auto again = dialog(-1);
    EXPECT_EQ(again->PageControl1->ActivePageIndex(), 2);
    EXPECT_EQ(again->FilenameEditRTF->Text(), "/tmp/x/Bericht");
    EXPECT_EQ(again->EditTrennzeichen->Text(), "TAB");
    EXPECT_EQ(again->EditDezimalformat->Text(), "0,000");
    EXPECT_TRUE(again->chkWithSymbols->Checked());
    EXPECT_TRUE(again->chkZellenUmranden->Checked());
    // The untouched options are checked too, so that a mix-up between stored values would show.
    EXPECT_FALSE(again->chkZelltextFormatieren->Checked());
    EXPECT_FALSE(again->actCancel->ShowInBottomBar());
    EXPECT_TRUE(again->actTake->ShowInBottomBar());
}

TEST_F(TVExportTest, AStoredPageOutsideTheFourOpensTheTextPage) {
    // The temporary registry object is gone at the end of the statement, before the dialog reads
    // its settings. The pages are 0 to 3, so 7 points past them.
    TFileRegistry(nullptr, true, false, QStringLiteral("frmTVExport"))
        .WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"), 7);
    // Built without the dialog() helper, which would set the tree; without one the take action
    // must be disabled while cancel stays available.
    auto form = std::make_unique<TfrmTVExport>();
    form->Show();
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_FALSE(form->actTake->Enabled()) << "no tree to export";
    EXPECT_TRUE(form->actCancel->Enabled());
}

} // namespace
