// The user-form window's own actions on a fixture form: the grid's picture menu, what a double
// click in edit mode opens, and the files dropped onto a grid cell or the design surface.
#include "DesignerTestSupport.h"

#include "controls/ImageEx.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/TvEx.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserImageObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/MemoEx.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"
#include "window/UserFormEditorOpeners.h"

#include "DropTargetInfo.h"
#include "FileRegistry.h"
#include "Languages.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "stream/PropManager.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Column indexes follow the order in which SetUp adds the fields: "Name" is 0, "Bild" is 1.
constexpr int PictureColumn = 1;

// SetUp builds the form's holders without a window. A test calls open for the window and the grid
// control, and from then on works through tv, select, pictureEntry or drop. Holders and window are
// raw or guarded pointers into objects that TearDown and the base fixture take down.
class MDIBerichtFrmActionsTest : public TDesignerTest {
protected:
    void SetUp() override {
        TDesignerTest::SetUp();
        // The registry folder is a global. It points into the temporary directory for the length
        // of a test, with the registry list reset at both changes so that no entry is carried from
        // one folder to the other.
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Befund"));
        userForm.SetID(AnsiString("F0183"));
        userForm.SetLeft(40);
        userForm.SetTop(40);
        userForm.SetWidth(700);
        userForm.SetHeight(500);
        TUserControls* top = userForm.UserControls();
        label = AddHolder(top, otLabel, "Label1", QRect(16, 16, 80, 20));
        PropManager().SetProperty(label, QStringLiteral("Caption"), AnsiString("Befund vom:"));
        page = AddHolder(top, otPageControl, "PageControl1", QRect(16, 50, 200, 120));
        // The tab sheet belongs to the page control's own children. The page control is found as
        // the last top-level item, so this line has to follow its creation directly.
        tab = AddHolder(top->Items(top->Count() - 1)->ChildUserControls(), otTabSheet, "TabSheet1", QRect());
        grid = static_cast<TUserTVObj*>(AddHolder(top, otTV, "Tv1", QRect(240, 16, 400, 180)));
        chart = AddHolder(top, otChart, "Chart1", QRect(240, 220, 200, 120));
        images = AddHolder(top, otImageList, "ImageList1", QRect(16, 200, 24, 24));
        timer = AddHolder(top, otTimer, "Timer1", QRect(48, 200, 24, 24));
        // The bitmap field must come second, because PictureColumn relies on that position.
        for (const auto& [name, type] : {std::pair{"Name", uftString}, std::pair{"Bild", uftBitmap}}) {
            TUserColumnField* field = grid->UserColumnFields()->Add();
            field->SetName(QString::fromLatin1(name));
            field->SetUserColumnFieldType(type);
        }
        for (int r = 0; r < 5; ++r) {
            TUserCells* cells = grid->UserRows()->Add()->UserCells();
            TUserCell* cell = cells->Add();
            grid->CopyUserCellPropertiesFromUserColumnFields(cell);
            cell->SetItem(QStringLiteral("Zeile %1").arg(r));
        }
        grid->SetMultiSelect(true);
        // The old handler is kept for TearDown. Until then shell messages land in host->Messages,
        // which the drop test compares with the expected words.
        previousMessage = std::exchange(ShellManager().OnShowMessage,
                                        [this](const QString& Text) { host->Messages.append(Text); });
    }
    void TearDown() override {
        // The pointer is null when a test opened no window, and deleting null does nothing. The
        // window goes before the handlers and the registry folder it was opened with are put back.
        delete window.data();
        // The editor slots and OnOpenWindow are global, and the double-click test fills them with
        // lambdas that refer to its local list. They have to be emptied before another test opens
        // an editor.
        UserFormEditorOpeners() = {};
        WindowManager().OnOpenWindow = nullptr;
        WindowManager().Program1 = nullptr;
        DropTargetInfo().Clear();
        ShellManager().OnShowMessage = previousMessage;
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
        TDesignerTest::TearDown();
    }

    // Expects the form in run mode, since DoChangeEditMode toggles. A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void open(bool Edit) {
        window = new TfrmMDIBericht(nullptr, &userForm);
        window->Show();
        // The start-up step is called directly, so a test need not wait for a timer before it uses
        // the window.
        window->TimerInitialisizeTimer();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->ShowGutter = false;
        if (Edit)
            window->DoChangeEditMode();
        ASSERT_EQ(userForm.EditMode(), Edit);
        // Looked up again on each call, because the drop test deletes the window and opens a new
        // one for each of its cases.
        tv = qobject_cast<TTvEx*>(grid->GetControl());
        ASSERT_TRUE(tv);
    }
    PVirtualNode node(int Row) const {
        return TUserTVObjBinding::NodeOfRow(tv, grid->UserRows()->GetItem(Row));
    }
    QString item(int Row) const { return grid->GetCellText(PictureColumn, Row); }
    // The grid focused on Rows (the first focused) in the picture column.
    void select(std::initializer_list<int> Rows) {
        // The old selection is cleared first, so exactly the rows in the list are selected. The
        // list must not be empty, as its first entry is dereferenced for the focus.
        tv->setFocus();
        tv->ClearSelection();
        for (int r : Rows)
            tv->SetSelected(node(r), true);
        tv->SetFocusedNode(node(*Rows.begin()));
        tv->SetFocusedColumn(PictureColumn);
    }
    // The entry of the popup's picture menu with that Tag, as the menu opens on the grid now.
    TMenuItem* pictureEntry(int Tag) {
        // The popup handler runs first, because it prepares the menu for the cell that has the
        // focus now. The search then goes one level below the entry "Bild" and gives null when no
        // entry there has the tag.
        window->PopupMenu1Popup();
        TMenuItem* items = window->PopupMenu1->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == QStringLiteral("Bild"))
                for (int j = 0; j < items->Items(i)->Count(); ++j)
                    if (items->Items(i)->Items(j)->Tag() == Tag)
                        return items->Items(i)->Items(j);
        return nullptr;
    }
    // The QFile is closed by its destructor on return, so the bytes are on disk before a caller
    // uses the path.
    QString file(const QString& Name, const QByteArray& Bytes) const {
        const QString path = dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return path;
    }
    QString picture(const QString& Name) const {
        // The width of 4 is what the drop test later reads back from the new image control to
        // prove that this very picture was loaded.
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(Name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Files dropped on the window at Pos, as the file manager drops them.
    void drop(QPoint Pos, const QStringList& Files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : Files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        // Both events are sent synchronously, so the local mime data outlives them. They go
        // straight to the window and not to the child under Pos: what lies at that point has to be
        // found from the position.
        QDragEnterEvent enter(Pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.data(), &enter);
        QDropEvent event(QPointF(Pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.data(), &event);
    }
    QWidget* widget(const TUserBaseObj* Holder) const { return qobject_cast<QWidget*>(Holder->GetControl()); }
    // drop takes positions in window coordinates, hence the mapping from the control's own.
    QPoint centre(const TUserBaseObj* Holder) const {
        QWidget* w = widget(Holder);
        return w->mapTo(window.data(), w->rect().center());
    }
    // The holders made on the form's top level after the fixture's own seven.
    QList<TUserBaseObj*> made() const {
        QList<TUserBaseObj*> holders;
        const TUserControls* top = userForm.UserControls();
        // Six of the seven holders are on the top level, at indexes 0 to 5. The seventh, the tab
        // sheet, sits inside the page control, so new holders start at index 6.
        for (int i = 6; i < top->Count(); ++i)
            holders << top->Items(i)->O();
        return holders;
    }

    QTemporaryDir dir;
    QString savedRegistryFolder;
    std::function<void(const QString&)> previousMessage;
    QPointer<TfrmMDIBericht> window;
    TUserBaseObj* label = nullptr;
    TUserBaseObj* page = nullptr;
    TUserBaseObj* tab = nullptr;
    TUserTVObj* grid = nullptr;
    TUserBaseObj* chart = nullptr;
    TUserBaseObj* images = nullptr;
    TUserBaseObj* timer = nullptr;
    TTvEx* tv = nullptr;
};

} // namespace

// --- the grid's picture menu ---

TEST_F(MDIBerichtFrmActionsTest,
       ThreePicturesGoIntoFiveRowsTheLastRepeatingAndTwoAreRemovedAfterOneQuestion) {
    open(false);
    const QStringList files = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png")),
                               picture(QStringLiteral("c.png"))};
    int asked = 0;
    // Stands in for the file dialog: it fills the list, reports that files were chosen and counts
    // its calls, since five rows must lead to one dialog.
    window->OpenPictureDialog1 = [&](QWidget*, QStringList& Files) {
        ++asked;
        Files = files;
        return true;
    };
    select({0, 1, 2, 3, 4});
    TMenuItem* load = pictureEntry(1);
    ASSERT_TRUE(load) << "the picture column offers the picture menu";
    load->Click();
    EXPECT_EQ(asked, 1);
    // Row r gets file min(r, 2): rows 0, 1 and 2 take a, b and c, and rows 3 and 4 repeat c
    // because the list has run out.
    EXPECT_EQ((QStringList{item(0), item(1), item(2), item(3), item(4)}),
              (QStringList{files[0], files[1], files[2], files[2], files[2]}));
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(grid->GetXYCell(PictureColumn, r)->CellType(), uftBitmap) << r;
    EXPECT_TRUE(userForm.Changed());

    // Given in descending order, so the focus is on row 3. The question must count both selected
    // rows, and the removal must hit rows 1 and 3 wherever the focus is.
    select({3, 1});
    host->DialogAnswer = mrYes;
    TMenuItem* remove = pictureEntry(4);
    ASSERT_TRUE(remove);
    remove->Click();
    ASSERT_EQ(host->Calls.size(), 1);
    EXPECT_TRUE(host->Calls[0].startsWith(QStringLiteral("MessageDlg(2 Bilder löschen?,")))
        << host->Calls[0].toStdString();
    // Removing empties the cell's text and keeps the row: rows 0, 2 and 4 still hold the files
    // they got above.
    EXPECT_EQ((QStringList{item(0), item(1), item(2), item(3), item(4)}),
              (QStringList{files[0], QString(), files[2], QString(), files[2]}));

    host->DialogAnswer = mrNo;
    // The selection shrinks to row 0, which still has a picture, so an unchanged text really shows
    // the effect of the answer.
    select({0});
    pictureEntry(4)->Click();
    EXPECT_EQ(item(0), files[0]) << "no keeps the picture";
}

// --- double click in edit mode ---

TEST_F(MDIBerichtFrmActionsTest, ADoubleClickOpensTheControlsProgramOrItsEditorAfterTheTimer) {
    QStringList opened;
    // Builds one recorder per slot. The list is captured by reference and the slot name as a
    // pointer to a literal, which outlives the lambda. An entry reads like "EditTv
    // korvanta::TTvEx", so it proves both the slot and the component passed.
    const auto record = [&opened](const char* Slot) {
        return [&opened, Slot](TfrmMDIBericht&, QObject* Component) {
            opened << QString::fromLatin1(Slot) + u' ' +
                          (Component ? Component->metaObject()->className() : "-");
        };
    };
    TUserFormEditorOpeners& openers = UserFormEditorOpeners();
    openers.EditTv = record("EditTv");
    openers.EditChart = record("EditChart");
    openers.EditImageList = record("EditImageList");
    // No case below expects this slot or the next one. They are recorded so that a wrong choice of
    // editor would show up in the list.
    openers.EditPopupMenu = record("EditPopupMenu");
    openers.EditActionList = record("EditActionList");
    WindowManager().OnOpenWindow = [&opened](ComponentCore*, const AnsiString& Class) {
        opened << Class.toQString();
    };
    open(true);
    // An event program is a property of its holder, so the expected program can be fetched by the
    // event's name.
    const auto program = [](const TUserBaseObj* Holder, const char* Event) {
        return Holder->property(Event).value<TProgram*>();
    };
    const struct {
        const char* Name;
        TUserBaseObj* Holder;
        const char* Opens;   // empty: nothing
        const char* Program; // the event program the program centre gets
    } cases[] = {
        {"tab sheet", tab, "TfrmMDIProgramCenter", "OnMouseDown"},
        {"page control", page, "TfrmMDIProgramCenter", "OnChange"},
        {"label", label, "TfrmMDIProgramCenter", "OnClick"},
        {"grid", grid, "EditTv korvanta::TTvEx", nullptr},
        {"chart", chart, "EditChart korvanta::TChartEx", nullptr},
        {"image-list helper", images, "EditImageList korvanta::TImageListEx", nullptr},
        {"timer helper", timer, "", nullptr},
    };
    for (const auto& c : cases) {
        opened.clear();
        // Cleared for each case, so that a program left by the case before cannot pass for the
        // expected one.
        WindowManager().Program1 = nullptr;
        // The double click only notes the control and starts TimerDblClickControl; the opening
        // happens when that timer fires.
        window->PWinContrDBLClick(c.Holder->GetControl());
        EXPECT_TRUE(opened.isEmpty()) << c.Name << ": nothing before the timer";
        // The wait has to be longer than the timer's interval. Afterwards the timer must be off,
        // or the editor would be opened again at the next interval.
        QTest::qWait(350);
        EXPECT_FALSE(window->TimerDblClickControl->Enabled()) << c.Name;
        // An empty name stands for an empty list, not for a list with one empty string, hence the
        // look at the first character.
        EXPECT_EQ(opened, *c.Opens ? QStringList{QString::fromLatin1(c.Opens)} : QStringList()) << c.Name;
        if (c.Program) {
            EXPECT_EQ(WindowManager().Program1.data(), program(c.Holder, c.Program)) << c.Name;
        }
    }
}

// --- dropped files ---

TEST_F(MDIBerichtFrmActionsTest, DroppedFilesBecomeAPictureCellOrNewControlsOrAreRefused) {
    // The largest size still accepted: the case with one byte more gets message 3379 and no
    // control.
    const QByteArray fullText(999999, 'x');
    const struct {
        const char* Name;
        bool Edit;
        const char* On; // "grid", "label" or "window"
        const char* File;
        // The umlaut literals are split before the "e" because it is a hex digit and would be read
        // as part of the escape. The byte 0xFC of the Windows-1252 case cannot occur in UTF-8,
        // which is what tells the two encodings apart.
        QByteArray Bytes; // empty: a real picture
        int Message;      // the Application word shown; 0 none, -1 the picture reader's own
        TObjType Made;    // otNone: nothing
        QString Text;     // the new rich edit's text
    } cases[] = {
        {"a png on a grid cell", false, "grid", "röntgen.png", {}, 0, otNone, {}},
        {"999999 bytes of text", true, "window", "notiz.txt", fullText, 0, otRichEdit,
         QString::fromLatin1(fullText)},
        {"1000000 bytes of text", true, "window", "gross.txt", QByteArray(1000000, 'x'), 3379, otNone, {}},
        {"onto a label in edit mode", true, "label", "notiz.txt", "Befund", 3377, otNone, {}},
        {"in run mode off a grid", false, "window", "notiz.txt", "Befund", 3378, otNone, {}},
        {"Windows-1252 text", true, "window", "brief.txt",
         "Gr\xfc\xdf"
         "e von Dr. B\xe4r",
         0, otRichEdit, QStringLiteral("Grüße von Dr. Bär")},
        {"UTF-8 text", true, "window", "brief8.txt",
         "Gr\xc3\xbc\xc3\x9f"
         "e von Dr. B\xc3\xa4r",
         0, otRichEdit, QStringLiteral("Grüße von Dr. Bär")},
        {"a picture file that is none", true, "window", "kaputt.png", "kein Bild", -1, otNone, {}},
        {"a picture", true, "window", "foto.png", {}, 0, otImage, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The old window goes first, then the holders the last case added. Deleting from the end
        // leaves the indexes of the fixture's own holders untouched.
        delete window.data();
        while (userForm.UserControls()->Count() > 6)
            userForm.UserControls()->Delete(userForm.UserControls()->Count() - 1);
        host->Messages.clear();
        // open(true) toggles the mode, so a form still in edit mode from the case before would end
        // up in run mode.
        userForm.SetEditModeEx(false);
        // With the flag cleared, the check for Changed after the grid drop proves that the drop
        // itself set it.
        userForm.SetChanged(false);
        open(c.Edit);
        const QString path =
            c.Bytes.isEmpty() ? picture(QString::fromUtf8(c.File)) : file(QString::fromUtf8(c.File), c.Bytes);
        // The grid case calls the grid's drop handler directly, with a point inside row 2 of the
        // picture column. The other cases send drag events to the window.
        if (QByteArrayView(c.On) == "grid") {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            const QRect cell = tv->GetDisplayRect(node(2), PictureColumn, false);
            int effect = 0;
            window->TvDragDrop(tv, nullptr, &mime, {}, {}, cell.center(), effect, vt::TDropMode::dmOnNode);
            EXPECT_EQ(item(2), path) << "the full name";
            EXPECT_EQ(grid->GetXYCell(PictureColumn, 2)->CellType(), uftBitmap);
            EXPECT_TRUE(userForm.Changed());
            EXPECT_FALSE(DropTargetInfo().Recorded()) << "the drop target is read once";
        } else {
            // The point (600, 420) is free surface: the grid ends at y 196 and the chart at x 440
            // and y 340.
            drop(QByteArrayView(c.On) == "label" ? centre(label) : QPoint(600, 420), {path});
        }
        // Own messages are compared word for word, with the path filled in. The picture reader's
        // text is not fixed here, so only its number is checked.
        if (c.Message > 0)
            EXPECT_EQ(host->Messages, QStringList{Gwa(ApplicationLanguages(), c.Message, {path})});
        else if (c.Message < 0)
            EXPECT_EQ(host->Messages.size(), 1) << "one message of the picture reader";
        else
            EXPECT_EQ(host->Messages, QStringList());
        const QList<TUserBaseObj*> holders = made();
        if (c.Made == otNone) {
            EXPECT_TRUE(holders.isEmpty());
            continue;
        }
        // Must be an ASSERT, since the lines below read the first element.
        ASSERT_EQ(holders.size(), 1);
        EXPECT_EQ(holders[0]->UserControl->ObjType(), c.Made);
        if (c.Made == otRichEdit) {
            auto* memo = qobject_cast<userforms::TMemoEx*>(holders[0]->GetControl());
            ASSERT_TRUE(memo);
            EXPECT_EQ(memo->toPlainText(), c.Text);
        } else {
            auto* image = qobject_cast<TImageEx*>(holders[0]->GetControl());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->Bitmap()->Width(), 4);
            // The image keeps the file's full path and stays bound to the file.
            EXPECT_EQ(static_cast<TUserImageObj*>(holders[0])->FileName().toQString(), path);
            EXPECT_TRUE(static_cast<TUserImageObj*>(holders[0])->BindToFile());
        }
    }
}

// --- the form's update program ---

TEST_F(MDIBerichtFrmActionsTest,
       TheFormsUpdateProgramRunsWithTheActionsInRunModeOnlyAndNotForAnUntrustedForm) {
    // Each run appends one "!" to the caption, so the number of marks counts the runs.
    userForm.OnUpdateActions()->SetSource(QStringLiteral(
        "procedure Befund_OnUpdateActions\r\n  Label1.Caption = Label1.Caption + '!'\r\nendprocedure"));
    userForm.OnUpdateActions()->SetActivate(true);
    open(false);
    const auto caption = [this] {
        return PropManager().GetProperty(label->GetControl(), QStringLiteral("Caption")).toQString();
    };
    window->SetActions();
    // Exactly one mark: opening the window and its start-up did not run the program, the call to
    // SetActions did.
    EXPECT_EQ(caption(), QStringLiteral("Befund vom:!"));
    window->DoChangeEditMode();
    window->SetActions();
    EXPECT_EQ(caption(), QStringLiteral("Befund vom:!")) << "not in edit mode";
    // No SetActions call follows here. The second mark comes from the switch back to run mode
    // itself.
    window->DoChangeEditMode();
    EXPECT_EQ(caption(), QStringLiteral("Befund vom:!!")) << "the switch back updates the actions";

    // The first function answers false for whatever object it is asked about, so the next
    // SetActions must add no third mark. The policy is global and is cleared before the check, so
    // that it cannot reach other tests.
    FormTrustGate().SetPolicy([](const QObject*) { return false; },
                              [](const QObject*) { return QStringLiteral("Praxis Nord"); });
    window->SetActions();
    FormTrustGate().SetPolicy({}, {});
    EXPECT_EQ(caption(), QStringLiteral("Befund vom:!!")) << "a received form's program stays off";
}

} // namespace korvanta::test
