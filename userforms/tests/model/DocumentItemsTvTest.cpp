// The document view: adding by dialog and by drop, deleting, moving, the cells and their order,
// in-place editing, and opening a document without ever running what it holds.

#include "model/DocumentItemsTv.h"

#include "Languages.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "WordLists.h"
#include "forms/CustomForm.h"
#include "interpreter/FormTrustGate.h"
#include "model/DocumentItems.h"
#include "runtime/ApplicationUtils.h"
#include "text/BaseUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A view on a form, every dialog answered from the fixture and recorded.
class DocumentView : public TScriptTest {
protected:
    DocumentView() {
        // The application folder is global. Pointing it at a temporary folder brings the copies
        // the view makes into data, and exchange keeps the old value for the destructor.
        savedAppFolder = std::exchange(MyAppFolder, data.path());
        view = new TDocumentItemsTv(items);
        // An empty openFiles plays the cancelled dialog. The lambdas read the fixture's fields
        // when they are called, so a test can change the answers between two steps.
        view->Dialogs.ChooseOpenFiles = [this](QStringList& Files) {
            Files = openFiles;
            return !Files.isEmpty();
        };
        view->Dialogs.ChooseSaveFile = [this](const QString&, QString& Chosen) {
            Chosen = saveTarget;
            return !Chosen.isEmpty();
        };
        view->Dialogs.Ask = [this](const QString& Question) {
            asked << Question;
            return answer;
        };
        view->Dialogs.Inform = [this](const QString& Text) { told << Text; };
        // Only notes the name, so no test starts a real program. The 42 is an arbitrary result.
        view->Dialogs.Open = [this](const QString& FileName) {
            opened << FileName;
            return 42;
        };
        form.resize(700, 300);
        // CreateTv also fills pick, which is null until then.
        tv = view->CreateTv(&form, QStringLiteral("TvDocuments"), &form, nullptr, QString(), pick);
        tv->setGeometry(0, 0, 700, 300);
        SetBeepHandler([this](int) { ++beeps; });
    }
    // The beep handler captures this fixture, so it must be gone before the fixture is.
    ~DocumentView() override {
        SetBeepHandler({});
        MyAppFolder = savedAppFolder;
    }

    // Creates missing folders, so names such as "a/Brief.pdf" work. The QFile closes on return,
    // which puts the content on the disk before the caller uses the path.
    QString file(const QString& Name, const QByteArray& Content) {
        const QString path = files.filePath(Name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Content);
        return path;
    }
    // Asks the tree's text callback directly, so a cell can be read without showing the form.
    QString cell(int Row, int Column) {
        QString text;
        tv->OnGetText(tv, NodeOfIndex(tv, Row), Column, vt::TVSTTextType::ttNormal, text);
        return text;
    }
    // Begins with 99 so that a handler that sets nothing is not taken for "equal".
    int compare(int Row1, int Row2, int Column) {
        int result = 99;
        tv->OnCompareNodes(tv, NodeOfIndex(tv, Row1), NodeOfIndex(tv, Row2), Column, result);
        return result;
    }
    // Enter, move and drop at Point, as a drag from the desktop or the tree itself arrives.
    void dragTo(const QMimeData& Data, QPoint Point) {
        QDragEnterEvent enter(Point, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &enter);
        QDragMoveEvent move(Point, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &move);
        // sendEvent would deliver the drop even after a refused move, whereas a real drag would
        // end there, so the acceptance is checked here. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(Point), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &drop);
    }
    void drop(const QStringList& Paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : Paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        // A point near the upper left corner of the tree. The events are handled before dragTo
        // returns, so the local mime data lives long enough.
        dragTo(mime, QPoint(20, 10));
    }
    // Read from the items, not from the tree. Tests that also want the display checked look at
    // cell or TotalCount as well.
    QStringList fileNames() {
        QStringList names;
        for (int i = 0; i < items.Count(); ++i)
            names << items.GetItem(i)->FileName();
        return names;
    }

    QTemporaryDir data;
    QTemporaryDir files;
    QString savedAppFolder;
    // Declared before the form and therefore destroyed after it, so the items are still there
    // while the form is taken down.
    TDocumentItems items;
    TDocumentItemsTv* view = nullptr;
    TForm form;
    TVirtualStringTree* tv = nullptr;
    TfrmPickTV* pick = nullptr;
    QStringList openFiles;
    QString saveTarget;
    QStringList asked;
    QStringList told;
    QStringList opened;
    // Every question is answered with yes unless a test says otherwise.
    bool answer = true;
    int beeps = 0;
};

// The heading is compared with the language table instead of a fixed text, so the test does not
// hang on the wording. The picker offers two ways of storage, embedded or by reference.
TEST_F(DocumentView, HasSixColumnsAndTheStoragePicker) {
    ASSERT_EQ(tv->Header()->Columns()->Count(), 6);
    EXPECT_EQ(tv->Header()->Columns()->Items(0)->Text(), Gw(LibraryLanguages(), 73));
    EXPECT_EQ(tv->Header()->Columns()->Items(4)->Alignment(), vcl::TAlignment::taRightJustify);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->TVPick()->TotalCount(), 2);
}

TEST_F(DocumentView, TheDialogAddsTheSameFileTwiceButADropTellsItIsListed) {
    // The content is eight bytes long, which is the size expected below.
    const QString brief = file(QStringLiteral("a/Brief.pdf"), "%PDF-1.4");
    openFiles = {brief};
    EXPECT_TRUE(view->DoNewDocument());
    EXPECT_TRUE(view->DoNewDocument());
    EXPECT_EQ(fileNames(), (QStringList{brief, brief}));
    EXPECT_EQ(tv->TotalCount(), 2);
    EXPECT_EQ(items.GetItem(0)->Size(), 8);
    openFiles.clear();
    EXPECT_FALSE(view->DoNewDocument()) << "cancelled";

    const QString other = file(QStringLiteral("b/Brief.pdf"), "%PDF-1.5 anders");
    // The question counts both dropped files, since it comes before the check for files already
    // listed. Only then is brief reported as listed and other added, so three documents remain.
    drop({brief, other});
    EXPECT_EQ(asked, QStringList{QStringLiteral("2 Einträge ") + Gw(ApplicationLanguages(), 3171)});
    EXPECT_EQ(told, QStringList{Gwa(ApplicationLanguages(), 3184, {brief})});
    EXPECT_EQ(fileNames(), (QStringList{brief, brief, other}))
        << "a file of the same name elsewhere is added";
    EXPECT_EQ(tv->TotalCount(), 3);

    answer = false;
    drop({file(QStringLiteral("c.txt"), "x")});
    EXPECT_EQ(items.Count(), 3) << "no to the question adds nothing";
}

TEST_F(DocumentView, DeleteAsksWithTheCountOfSelectedRows) {
    for (const char* name : {"eins.pdf", "zwei.pdf", "drei.pdf"})
        items.Add()->SetFileName(QString::fromLatin1(name));
    // The items were added past the view, so the tree has no rows for them until it is filled.
    view->FillTv();
    // Rows 0 and 2 leave a gap on purpose. Once "eins.pdf" is gone, "drei.pdf" has index 1, so
    // deleting by the old indexes would miss it.
    tv->SetSelected(NodeOfIndex(tv, 0), true);
    tv->SetSelected(NodeOfIndex(tv, 2), true);
    answer = false;
    view->DoDeleteSelectedNodes();
    EXPECT_EQ(asked, QStringList{QStringLiteral("2 Einträge ") + Gw(LibraryLanguages(), 57)});
    EXPECT_EQ(items.Count(), 3);
    answer = true;
    // Cleared after the refused attempt, so the flag seen below can only come from the real
    // deletion.
    items.Changed = false;
    view->DoDeleteSelectedNodes();
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("zwei.pdf")});
    EXPECT_EQ(tv->TotalCount(), 1);
    EXPECT_TRUE(items.Changed);
    SelectNode(tv, tv->GetFirst(), false);
    view->DoDeleteSelectedNodes();
    // A single row takes the singular, "1 Eintrag" instead of "2 Einträge".
    EXPECT_EQ(asked.last(), QStringLiteral("1 Eintrag ") + Gw(LibraryLanguages(), 57));
}

TEST_F(DocumentView, MovesByKeyboardOnlyWhileUnsorted) {
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        items.Add()->SetFileName(QString::fromLatin1(name));
    view->FillTv();
    // The flag is the direction: false moves the row down, true moves it up. From a, b, c the
    // first row goes down and gives b, a, c, in the items as well as in the cells.
    view->DragUpDownNode(NodeOfIndex(tv, 0), false);
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("b.pdf"), QStringLiteral("a.pdf"), QStringLiteral("c.pdf")}));
    EXPECT_EQ(cell(1, 0), QStringLiteral("a.pdf"));
    view->DragUpDownNode(NodeOfIndex(tv, 0), true);
    EXPECT_EQ(items.GetItem(0)->FileName(), QStringLiteral("b.pdf")) << "the first row stays";

    TReportRecorder reports;
    // With a sort column the shown order comes from the sorting and not from the list. The view
    // then refuses with a report and one beep and leaves the items alone.
    tv->Header()->SetSortColumn(0);
    view->DragUpDownNode(NodeOfIndex(tv, 2), true);
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!")));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(items.GetItem(2)->FileName(), QStringLiteral("c.pdf"));
}

TEST_F(DocumentView, ARowDraggedOntoAnotherTakesItsPlace) {
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        items.Add()->SetFileName(QString::fromLatin1(name));
    view->FillTv();
    // The row's rectangle and the drop need a tree that is laid out, so the form is shown first.
    form.Show();
    SelectNode(tv, tv->GetFirst(), false);
    // The data is made by the tree itself, so the drop is taken as a move of its own rows and not
    // as new files. The caller has to free it, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(tv->MimeDataForSelection());
    const QPoint target = tv->GetDisplayRect(NodeOfIndex(tv, 2), 0, false).center();
    items.Changed = false;
    dragTo(*mime, target);
    // "a.pdf" gets the index the target row had, 2, and the rows between move up. It therefore
    // ends behind "c.pdf", not in front of it.
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("b.pdf"), QStringLiteral("c.pdf"), QStringLiteral("a.pdf")}));
    EXPECT_EQ(cell(2, 0), QStringLiteral("a.pdf"));
    EXPECT_EQ(tv->FocusedNode(), NodeOfIndex(tv, 2));
    EXPECT_TRUE(items.Changed);
}

TEST_F(DocumentView, CellsShowTheContentsLengthButSortByTheStoredSize) {
    // The stored size 0 and the ten bytes of content differ on purpose: the cell shows the length
    // of the content, while sorting takes the stored 0.
    TDocumentItem* embedded = items.Add();
    embedded->SetFileName(QStringLiteral("C:\\Post\\Inhalt.txt"));
    embedded->SetFolder(QStringLiteral("C:\\Post\\"));
    embedded->SetBinary("0123456789");
    embedded->SetSize(0);
    embedded->SetCreated(45000.5);
    TDocumentItem* referenced = items.Add();
    referenced->SetFileName(QStringLiteral("/praxis/briefe/Antwort.pdf"));
    referenced->SetFolder(QStringLiteral("/praxis/briefe/"));
    referenced->SetSize(5);
    // Two minutes as a fraction of a day. The date column treats times this close as equal, but
    // ten minutes apart they have an order.
    referenced->SetCreated(45000.5 + 2.0 / 24 / 60);
    view->FillTv();
    EXPECT_EQ(cell(0, 0), QStringLiteral("Inhalt.txt"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("10 B"));
    EXPECT_EQ(cell(0, 5), Gw(ApplicationLanguages(), 3179));
    // The cell leaves out the closing separator that the stored folder keeps.
    EXPECT_EQ(cell(1, 5), QStringLiteral("/praxis/briefe"));
    EXPECT_LT(compare(0, 1, 4), 0) << "0 against 5";
    EXPECT_EQ(compare(0, 1, 3), 0) << "two minutes apart";
    referenced->SetCreated(45000.5 + 10.0 / 24 / 60);
    EXPECT_LT(compare(0, 1, 3), 0) << "ten minutes apart";
    EXPECT_LT(compare(1, 0, 0), 0) << "Antwort before Inhalt";
    QString hint;
    vt::TVTTooltipLineBreakStyle style{};
    // The hint gives the count in full where the cell shortens it to "10 B".
    tv->OnGetHint(tv, NodeOfIndex(tv, 0), 4, style, hint);
    EXPECT_EQ(hint, QStringLiteral("10 ") + Gw(LibraryLanguages(), 419));
    // For an embedded document the location cell shows only a fixed word, so the hint tells the
    // folder it came from.
    tv->OnGetHint(tv, NodeOfIndex(tv, 0), 5, style, hint);
    EXPECT_EQ(hint, Gw(ApplicationLanguages(), 3182) + QStringLiteral(" C:\\Post\\"));
}

TEST_F(DocumentView, InPlaceEditingTakesPlainTextAndEmbedsByTheStoragePick) {
    const QString path = file(QStringLiteral("Befund.txt"), "Befundtext");
    items.Add()->SetFileName(QStringLiteral("alt.pdf"));
    view->FillTv();
    PVirtualNode row = tv->GetFirst();
    // A new name that points to a real file also renews size and folder, here to the ten bytes of
    // "Befundtext".
    tv->OnNewText(tv, row, 0, path);
    const TDocumentItem* item = items.GetItem(0);
    EXPECT_EQ(item->FileName(), path);
    EXPECT_EQ(item->Size(), 10);
    EXPECT_EQ(item->Folder(), files.path() + u'/');
    // These words are no valid expression, so they are kept as typed.
    tv->OnNewText(tv, row, 1, QStringLiteral("Befund vom Montag"));
    EXPECT_EQ(item->Description(), QStringLiteral("Befund vom Montag"));
    tv->OnNewText(tv, row, 1, QStringLiteral("'Befund ' + '2'"));
    EXPECT_EQ(item->Description(), QStringLiteral("Befund 2")) << "an expression is evaluated";
    // The choice arrives as the text of the picker's entry, not as a number. This one reads the
    // file into the document, the next one drops the content and leaves a reference.
    tv->OnNewText(tv, row, 5, Gw(ApplicationLanguages(), 3177));
    EXPECT_EQ(item->Binary(), QByteArray("Befundtext"));
    tv->OnNewText(tv, row, 5, Gw(ApplicationLanguages(), 3178));
    EXPECT_FALSE(item->IsEmbedded());
    // Column 2 cannot be edited; the user gets a message instead of a changed value.
    tv->OnNewText(tv, row, 2, QStringLiteral("01.01.2020"));
    EXPECT_EQ(told, QStringList{Gw(LibraryLanguages(), 8)});
    // Without the file there is nothing to embed, and the view says so.
    QFile::remove(path);
    tv->OnNewText(tv, row, 5, Gw(ApplicationLanguages(), 3177));
    EXPECT_EQ(told.last(), Gw(ApplicationLanguages(), 3181));
}

// A name typed into the list computes inside its form and never reaches outside; in a form whose
// programs are off it is the name as typed.
TEST_F(DocumentView, ATypedNameNeverReachesOutsideAndStandsAsTypedInAFormWhoseProgramsAreOff) {
    const QString marker = files.filePath(QStringLiteral("geschrieben.txt"));
    // savetexttofile would create the marker file. copy with length 0 cuts its result to nothing,
    // so an evaluated name would read just "Befund.pdf"; the stored text and the marker are
    // therefore both checked.
    const QString reaching = QStringLiteral("'Befund.pdf' + copy(inttostr(savetexttofile('") + marker +
                             QStringLiteral("', 'x')),1,0)");
    // Hides the fixture's form within this test. As parent of the items it is the form the gate is
    // asked about.
    QObject form;
    form.setProperty("Name", QStringLiteral("Fremd"));
    items.setParent(&form);
    bool trusted = true;
    // The policy holds trusted by reference, so each case switches it without setting a new
    // policy.
    FormTrustGate().SetPolicy([&](const QObject*) { return trusted; }, {});
    // Declared last and so run first. The policy must go before trusted does, and the items must
    // leave their parent before it dies, because a QObject deletes its children and items is a
    // member, not a heap object.
    const auto cleanUp = qScopeGuard([&] {
        FormTrustGate().SetPolicy({}, {});
        items.setParent(nullptr);
    });
    items.Add();
    view->FillTv();
    const QString expression = QStringLiteral("'Befund' + '.pdf'");
    const struct {
        const char* Name;
        bool Trusted;
        QString Typed;
        QString Stored;
    } cases[] = {
        {"an expression, programs on", true, expression, QStringLiteral("Befund.pdf")},
        {"a text reaching outside, programs on", true, reaching, reaching},
        {"an expression, programs off", false, expression, expression},
        {"a text reaching outside, programs off", false, reaching, reaching},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        trusted = c.Trusted;
        tv->OnNewText(tv, tv->GetFirst(), 0, c.Typed);
        EXPECT_EQ(items.GetItem(0)->FileName(), c.Stored);
        EXPECT_FALSE(QFile::exists(marker));
    }
}

TEST_F(DocumentView, ShowWritesAReadOnlyCopyUnderTheBareNameAndOpensIt) {
    TDocumentItem* item = items.Add();
    // Only "x.pdf" is taken from this name, so the copy stays inside Temp instead of climbing two
    // folders up.
    item->SetFileName(QStringLiteral("..\\..\\x.pdf"));
    item->SetBinary("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    view->DoShowDocument(item);
    // The second call finds the read-only copy of the first and must still succeed, under the same
    // name.
    view->DoShowDocument(item);
    const QString copy = data.path() + QStringLiteral("/Temp/x.pdf");
    EXPECT_EQ(opened, (QStringList{copy, copy})) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // The mask drops the file type bits. 0400 lets only the owner read, and 0700 on the folder
    // below keeps other users out.
    EXPECT_EQ(info.st_mode & 0777, 0400u);
    ASSERT_EQ(::stat(QFile::encodeName(data.path() + QStringLiteral("/Temp")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DocumentView, ShowOpensNothingThatCouldRunOrWriteElsewhere) {
    QDir().mkpath(data.path() + QStringLiteral("/Temp"));
    const QString outside = files.filePath(QStringLiteral("ziel.pdf"));
    // The link points to a file that does not exist. Writing through it would create that file,
    // which the check after the loop would notice.
    ASSERT_TRUE(QFile::link(outside, data.path() + QStringLiteral("/Temp/link.pdf")));
    // The start of a real program, so the content contradicts the name "rechnung.pdf".
    QFile programFile(QStringLiteral("/bin/true"));
    ASSERT_TRUE(programFile.open(QIODevice::ReadOnly));
    const QByteArray program = programFile.read(4096);
    const struct {
        const char* name;
        const char* fileName;
        QByteArray content;
    } rows[] = {
        {"a bare name ..", "C:\\Briefe\\..", "%PDF-1.4"},
        {"an empty name", "C:\\Briefe\\", "%PDF-1.4"},
        {"a control character", "Brief\n.pdf", "%PDF-1.4"},
        {"a link in the temporary folder", "link.pdf", "%PDF-1.4"},
        {"a program named as a document", "rechnung.pdf", program},
        {"a desktop entry", "notiz.txt", "[Desktop Entry]\nType=Application\nExec=sh -c true\nName=x\n"},
        {"a shell script", "lies.mich", "#!/bin/sh\necho hallo\n"},
    };
    for (const auto& row : rows) {
        // Emptied for each row, so that every case must give exactly one message of its own.
        told.clear();
        TDocumentItem* item = items.Add();
        item->SetFileName(QString::fromLatin1(row.fileName));
        item->SetBinary(row.content);
        view->DoShowDocument(item);
        EXPECT_TRUE(opened.isEmpty()) << row.name;
        EXPECT_EQ(told.size(), 1) << row.name;
    }
    EXPECT_FALSE(QFile::exists(outside)) << "nothing written through the link";
    // QDir::System is needed to list links whose target is missing, such as the one made above.
    const QStringList temp =
        QDir(data.path() + QStringLiteral("/Temp")).entryList(QDir::Files | QDir::System);
    for (const QString& name : temp)
        EXPECT_FALSE(QFileInfo(data.path() + QStringLiteral("/Temp/") + name).isExecutable())
            << name.toStdString();
}

TEST_F(DocumentView, ReferencedFilesOpenWhenPresentAndAskForUnusualTypes) {
    TDocumentItem* missing = items.Add();
    missing->SetFileName(files.filePath(QStringLiteral("fehlt.pdf")));
    view->DoShowDocument(missing);
    // A missing file is reported with its whole path, and nothing is opened.
    EXPECT_EQ(told, QStringList{Gwa(ApplicationLanguages(), 1172, {missing->FileName()})});
    TDocumentItem* archive = items.Add();
    // The length 4 is given explicitly, and the zeros that follow bring the file to 30 bytes.
    archive->SetFileName(
        file(QStringLiteral("paket.zip"), QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0')));
    answer = false;
    view->DoShowDocument(archive);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    answer = true;
    view->DoShowDocument(archive);
    // A referenced file is opened where it lies, under its own path and not as a copy in Temp.
    EXPECT_EQ(opened, QStringList{archive->FileName()});
}

TEST_F(DocumentView, EnterInTheNameColumnShowsTheDocument) {
    TDocumentItem* item = items.Add();
    item->SetFileName(QStringLiteral("Brief.txt"));
    item->SetBinary("Hallo");
    view->FillTv();
    form.Show();
    // The key press goes to the tree and is judged by the focused row and column, so focus,
    // selection and column are all set before it.
    tv->setFocus();
    SelectNode(tv, tv->GetFirst(), true);
    tv->SetFocusedColumn(0);
    QTest::keyClick(tv, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{data.path() + QStringLiteral("/Temp/Brief.txt")});
}

TEST_F(DocumentView, SaveAsAsksBeforeReplacingAFile) {
    TDocumentItem* item = items.Add();
    item->SetFileName(QStringLiteral("Brief.txt"));
    item->SetBinary("neu");
    view->FillTv();
    // The target already exists with "alt" in it, so the content read later tells which answer was
    // followed.
    saveTarget = file(QStringLiteral("ziel.txt"), "alt");
    answer = false;
    view->DoSaveAsNode();
    EXPECT_EQ(asked, QStringList{Gwa(LibraryLanguages(), 283, {saveTarget})});
    QFile target(saveTarget);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("alt"));
    // The same QFile is opened again below, which fails while it is still open.
    target.close();
    answer = true;
    view->DoSaveAsNode();
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("neu"));
}

TEST_F(DocumentView, PropertiesFallBackToOurOwnWindow) {
    items.Add()->SetFileName(QStringLiteral("/praxis/x.pdf"));
    view->FillTv();
    QString own;
    // Stands for a desktop without a file manager. The exception must not leave ShowProperties;
    // the view's own window gets the same file name instead.
    view->Dialogs.ShowFileProperties = [](const QString&) {
        throw Exception(QStringLiteral("kein Dateimanager"));
    };
    view->Dialogs.ShowOwnProperties = [&](const QString& FileName) { own = FileName; };
    tv->SetFocusedColumn(0);
    view->ShowProperties();
    EXPECT_EQ(own, QStringLiteral("/praxis/x.pdf"));
}

} // namespace
