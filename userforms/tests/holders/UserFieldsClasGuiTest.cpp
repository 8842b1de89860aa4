// The input fields of a grid's columns on a host, the values going between them and a row, the
// pictures of cells and the spin edit of user forms.
#include "holders/UserFieldsClasGui.h"
#include "CheckBoxEx.h"
#include "ComboMonthCalender.h"
#include "Currency.h"
#include "DateTimeEdit.h"
#include "DynControlsUtils.h"
#include "ReportRecorder.h"
#include "controls/SpinEditEx.h"
#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "holders/UserCellBitmap.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A host form with a panel, and columns named after their type.
class UserFieldsHost : public ::testing::Test {
protected:
    // The form owns the panel and the generated controls; the panel is only their parent. Names
    // are therefore looked up on the form and positions count from the panel.
    UserFieldsHost() {
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 800, 400);
    }

    // The collection keeps the new field; the pointer returned serves to set further properties.
    // The order of these calls fixes the index that later appears in the control's name.
    TUserColumnField* column(TUserColumnFieldType Type, const QString& Name, int Width = 90) {
        TUserColumnField* field = fields.Add();
        field->SetName(Name);
        field->SetUserColumnFieldType(Type);
        field->SetColumnWidht(Width);
        return field;
    }
    // LargeWidth is the room for one line of fields. The default of 2000 keeps every column on the
    // first line, so only the wrapping test passes a smaller one.
    void build(int LargeWidth = 2000) {
        CreateUserFieldsToForm(
            fields, &form, panel, panel->Font(), 8, LargeWidth, 0, 10, ucftNone, nullptr,
            [this](QObject* Sender) {
                // The sender is noted before its value is stored. An empty list therefore shows
                // that filling or formatting raised no change, which the tests on silent updates
                // rely on.
                changes << Sender;
                OnChangeUserFields(fields, Sender, &values);
            },
            [this](QObject* Sender) { OnExitUserFields(fields, Sender, &values); }, &values);
    }
    // Gives null both for an unknown name and for a control of another class. Without a template
    // argument it finds any control.
    template <class T = ControlCore> T* control(const QString& Name) {
        return dynamic_cast<T*>(form.FindComponent(Name));
    }
    // Replaces the whole row. Values belong to columns by position, so a short list leaves the
    // last columns without one.
    void setValues(const QStringList& Texts) {
        values.Clear();
        for (const QString& text : Texts)
            values.Add()->SetColumnValue(text);
    }
    QString value(int Index) { return values.Items(Index)->ColumnValue(); }

    TForm form;
    TPanel* panel;
    TUserColumnFields fields;
    TUserColumnValues values;
    QList<QObject*> changes;
};

// The columns of type none and bitmap are 500 wide, yet they get no control and take no room. The
// other columns keep their own index in the name, so the numbering has gaps at 4 and 8.
TEST_F(UserFieldsHost, OneControlPerColumnTypeSideBySide) {
    column(uftString, "Text", 100)->SetReadOnly(true);
    column(uftInteger, "Zahl");
    column(uftFloat, "Kommazahl");
    column(uftCurrency, "Betrag");
    column(uftNone, "Nichts", 500);
    column(uftBoolean, "Erledigt");
    column(uftDate, "Datum");
    column(uftTime, "Uhrzeit");
    column(uftBitmap, "Bild", 500);
    column(uftCombo, "Auswahl");
    build();

    // Each left edge is the previous one plus the column's width and a gap of 10: 8 + 100 + 10 =
    // 118, then steps of 100. Index 5 follows 3 at 418, straight across the skipped column. A
    // height of -1 marks the check box, whose height is not compared.
    const struct {
        int index;
        const char* className;
        int left;
        int height;
        bool readOnly;
    } rows[] = {
        {0, "korvanta::TDynEdit", 8, 23, true},         {1, "korvanta::TSpinEditEx", 118, 27, false},
        {2, "korvanta::TDynEdit", 218, 23, false},      {3, "korvanta::TCurrency", 318, 27, false},
        {5, "korvanta::TCheckBoxEx", 418, -1, false},   {6, "korvanta::TDateTimeEdit", 518, 27, false},
        {7, "korvanta::TDateTimeEdit", 618, 27, false}, {9, "korvanta::TDynTvComboEdit", 718, 23, false},
    };
    const TLabel* label = control<TLabel>(QStringLiteral("UserLabel0"));
    ASSERT_TRUE(label);
    // The label's height depends on the font, so it is measured: the inputs start below the top of
    // 10, the label and a gap of 2.
    const int inputTop = 10 + label->Height() + 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        const QString suffix = QString::number(row.index);
        ControlCore* input = control(QStringLiteral("UserControl") + suffix);
        ASSERT_TRUE(input);
        EXPECT_STREQ(input->Self().metaObject()->className(), row.className);
        EXPECT_EQ(input->Parent(), panel);
        EXPECT_EQ(input->Owner(), &form);
        EXPECT_EQ(input->Left(), row.left);
        EXPECT_EQ(input->Width(), 90 + (row.index == 0 ? 10 : 0));
        // The control points back to its column; the index in its name and this link must agree.
        EXPECT_EQ(input->TagObject(), fields.GetItem(row.index));
        const bool isCheckBox = row.height < 0;
        EXPECT_EQ(input->Color(), isCheckBox ? clBtnFace : clWindow);
        // The check box sits 2 pixels lower than the other inputs and has the colour of the form
        // instead of a window.
        EXPECT_EQ(input->Top(), inputTop + (isCheckBox ? 2 : 0));
        if (!isCheckBox) {
            EXPECT_EQ(input->Height(), row.height);
            // Read by property name, because the input classes differ and one loop has to serve
            // them all.
            EXPECT_EQ(input->Self().property("ReadOnly").toBool(), row.readOnly);
            const TLabel* own = control<TLabel>(QStringLiteral("UserLabel") + suffix);
            ASSERT_TRUE(own);
            EXPECT_EQ(own->Text(), fields.GetItem(row.index)->Name() + u':');
            EXPECT_EQ(own->Left(), row.left);
            EXPECT_EQ(own->Top(), 10);
            // The hint marks the label as generated, and showing it is switched off so the user
            // does not see the mark.
            EXPECT_EQ(own->Hint(), QStringLiteral("AutoLabel"));
            EXPECT_FALSE(own->ShowHint());
        } else {
            // A check box carries the column's name as its own caption, without the colon, so no
            // separate label is made.
            EXPECT_FALSE(control(QStringLiteral("UserLabel") + suffix));
            EXPECT_EQ(input->Text(), QStringLiteral("Erledigt"));
        }
    }
}

TEST_F(UserFieldsHost, ForeignObjFollowsWhereTheClassHasOne) {
    column(uftCurrency, "Betrag");
    column(uftBoolean, "Erledigt");
    column(uftDate, "Datum");
    column(uftInteger, "Zahl");
    build();
    // Every class here offers ForeignObj as a property. A class without it would give an invalid
    // value and so null, which fails the comparison.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            control(QStringLiteral("UserControl%1").arg(i))->Self().property("ForeignObj").value<QObject*>(),
            fields.GetItem(i))
            << i;
}

TEST_F(UserFieldsHost, ColumnsWrapWhenTheRoomIsUsedUp) {
    column(uftString, "Breit", 400);
    column(uftString, "Zweite", 200);
    column(uftBoolean, "Haken", 200);
    build(300);
    const int labelHeight = control<TLabel>(QStringLiteral("UserLabel0"))->Height();
    // The first column is 400 wide and exceeds the room on its own. It stays all the same, since a
    // new line before it would gain nothing.
    EXPECT_EQ(control(QStringLiteral("UserControl0"))->Left(), 8) << "the first column stays on line one";
    EXPECT_EQ(control(QStringLiteral("UserControl0"))->Top(), 10 + labelHeight + 2);
    // 400 + 10 + 8 + 200 > 300 + 6: a new line below the label, the input and a gap.
    const int secondRow = 10 + labelHeight + 2 + 27 + 12;
    // The step to the next line counts 27 for the input, although a plain edit is only 23 high, so
    // lines keep the same distance whatever they hold.
    EXPECT_EQ(control(QStringLiteral("UserLabel1"))->Top(), secondRow);
    EXPECT_EQ(control(QStringLiteral("UserControl1"))->Left(), 8);
    // The check box wraps too: 8 + 200 + 10 + 200 = 418 exceeds 306. Its line lies one full step
    // below the second, and it still leaves the height of a label above itself, plus its own 2
    // pixels.
    EXPECT_EQ(control(QStringLiteral("UserControl2"))->Top(),
              secondRow + labelHeight + 2 + 2 + labelHeight + 2 + 27 + 12);
}

TEST_F(UserFieldsHost, ASecondBuildReplacesTheFirst) {
    column(uftString, "Text");
    column(uftBoolean, "Haken");
    auto* own = new TLabel(&form);
    own->SetParent(panel);
    own->SetName(QStringLiteral("Eigenes"));
    build();
    const int count = panel->ControlCount();
    // The test's own label, the label and edit of the first column, and the check box, which has
    // no label.
    EXPECT_EQ(count, 4);
    build();
    EXPECT_EQ(panel->ControlCount(), count);
    // The same pointer must come back: a rebuild removes only what an earlier build made and
    // leaves the panel's other controls alone.
    EXPECT_EQ(control(QStringLiteral("Eigenes")), own);
}

TEST_F(UserFieldsHost, HelpListsFillTheirPickEdits) {
    column(uftString, "Auswahl")->SetCellHelpComponent(chcInterRun);
    column(uftFloat, "Konto")->SetCellHelpComponent(chcAccountList);
    // The row is filled before the build, because the account column's stored text is handed on
    // while its edit is being made.
    setValues({QString(), QStringLiteral("4711")});
    QList<int> asked;
    fields.OnFillDropDownList = [&](TCustomUserColumnFields*, int Index, int UnknownIndex, QString& List) {
        asked << Index << UnknownIndex;
        // Two lines with parts separated by semicolons. The first is the text and the second the
        // ID; the third is a number, and "zz", which is none, turns into -1 in the items below.
        // The last two parts leave no trace in the item texts.
        List = QStringLiteral("A;1;3;x;1\r\nB;2;zz;;0");
    };
    QString offered;
    fields.OnFillDropDownListWithApplicationValues = [&](TCustomUserColumnFields*, int Index, QObject* Edit,
                                                         const QString& aID) {
        EXPECT_EQ(Index, 1);
        // The edit can already be found by its name when the handler is called.
        EXPECT_EQ(Edit, &control(QStringLiteral("UserControl1"))->Self());
        offered = aID;
    };
    build();
    // One call for column 0 only: the account column takes its entries through the other handler.
    EXPECT_EQ(asked, (QList<int>{0, -1}));
    auto* pick = control<TDynTvComboEdit>(QStringLiteral("UserControl0"));
    ASSERT_TRUE(pick);
    // The lines with five parts put the edit into check mode; the list of three parts at the end
    // of the test leaves it normal.
    EXPECT_EQ(pick->ComboEditPickMode(), cepCheckMode);
    EXPECT_EQ(pick->Items(), (QStringList{QStringLiteral("A|1||3|0|1|"), QStringLiteral("B|2||-1|0|1|")}));
    EXPECT_TRUE(pick->IsIDMode());
    EXPECT_EQ(pick->DefaultNodeHeight(), 23);

    auto* konto = control<TDynTvComboEdit>(QStringLiteral("UserControl1"));
    ASSERT_TRUE(konto);
    // The row's stored text for this column is passed on as the ID.
    EXPECT_EQ(offered, QStringLiteral("4711"));
    EXPECT_FALSE(konto->DirectInput());
    // The list's key handler finds the column of the built edit: Enter empties an account edit.
    konto->SetText(QStringLiteral("Kasse"));
    form.Show();
    QTest::keyClick(konto, Qt::Key_Return);
    EXPECT_EQ(konto->Text(), QString());

    fields.GetItem(0)->SetCellHelpComponent(chcInterRun);
    // The new handler takes effect with the next build, which replaces the controls. The edit is
    // therefore looked up again instead of using the earlier pointer.
    fields.OnFillDropDownList = [&](TCustomUserColumnFields*, int, int, QString& List) {
        List = QStringLiteral("B;2;1");
    };
    build();
    EXPECT_EQ(control<TDynTvComboEdit>(QStringLiteral("UserControl0"))->ComboEditPickMode(), cepNormal);
}

// Columns: 0 text, 1 integer, 2 currency, 3 Boolean, 4 date, 5 time, 6 pick list.
class UserFieldsValues : public UserFieldsHost {
protected:
    // The columns are complete before the single build, since controls are made from the columns
    // as they stand then. The row is still empty at that point; each test sets its own.
    UserFieldsValues() {
        column(uftString, "Text")->SetDescription(QStringLiteral("Freitext"));
        column(uftInteger, "Zahl");
        column(uftCurrency, "Betrag");
        column(uftBoolean, "Haken");
        column(uftDate, "Datum");
        column(uftTime, "Zeit");
        TUserColumnField* pick = column(uftCombo, "Wahl");
        // The item's ID, not its text, is what a row stores, so the tests expect G where the user
        // sees Grün.
        for (const auto& [text, id] : {std::pair{"Rot", "R"}, {"Grün", "G"}}) {
            TUserItem* item = pick->UserItems()->Add();
            item->SetItemText(QString::fromUtf8(text));
            item->SetID(AnsiString(id));
        }
        build();
    }
};

TEST_F(UserFieldsValues, FillShowsTheStoredTextsSilently) {
    setValues({QStringLiteral("Hallo"), QStringLiteral("42"), QStringLiteral("12,5"), QStringLiteral("ja"),
               QStringLiteral("24.12.2024"), QStringLiteral("13:45"), QStringLiteral("G")});
    // Every text is converted for its control: "12,5" with a decimal comma becomes 12.5, "ja"
    // ticks the box, and G selects the item with that ID.
    FillFormControls(fields, panel, &values);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(control(QStringLiteral("UserControl0"))->Text(), QStringLiteral("Hallo"));
    EXPECT_EQ(control<TSpinEditEx>(QStringLiteral("UserControl1"))->Value(), 42);
    EXPECT_DOUBLE_EQ(control<TCurrency>(QStringLiteral("UserControl2"))->Value(), 12.5);
    EXPECT_TRUE(control<TCheckBoxEx>(QStringLiteral("UserControl3"))->Checked());
    EXPECT_EQ(control(QStringLiteral("UserControl4"))->Text(), QStringLiteral("24.12.2024"));
    EXPECT_EQ(control(QStringLiteral("UserControl5"))->Text(), QStringLiteral("13:45"));
    EXPECT_EQ(control<TDynTvComboEdit>(QStringLiteral("UserControl6"))->GetID(), QStringLiteral("G"));
    ControlCore* text = control(QStringLiteral("UserControl0"));
    EXPECT_EQ(text->Hint(), QStringLiteral("Freitext"));
    EXPECT_TRUE(text->ShowHint());
    // Hints are switched on even for a column that was given no description.
    EXPECT_TRUE(control(QStringLiteral("UserControl6"))->ShowHint());

    // A row shorter than the columns: the rest reads empty; a date that is none empties its edit.
    setValues({QStringLiteral("Kurz"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("nein"),
               QStringLiteral("kein Datum")});
    FillFormControls(fields, panel, &values);
    EXPECT_EQ(control(QStringLiteral("UserControl0"))->Text(), QStringLiteral("Kurz"));
    EXPECT_FALSE(control<TCheckBoxEx>(QStringLiteral("UserControl3"))->Checked());
    EXPECT_EQ(control(QStringLiteral("UserControl4"))->Text(), QString());
    EXPECT_EQ(control(QStringLiteral("UserControl5"))->Text(), QString());
    EXPECT_EQ(control<TDynTvComboEdit>(QStringLiteral("UserControl6"))->GetID(), QString());
    EXPECT_TRUE(changes.isEmpty());

    // Clearing is not the same as filling with nothing: the spin edit goes to 0 and the date edit
    // takes today's date, whereas an unreadable date empties it.
    ClearFormControls(panel);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(control(QStringLiteral("UserControl0"))->Text(), QString());
    EXPECT_EQ(control<TSpinEditEx>(QStringLiteral("UserControl1"))->Value(), 0);
    EXPECT_EQ(control(QStringLiteral("UserControl4"))->Text(),
              DateToStr(ToDateTime(QDateTime::currentDateTime())));
    // A missing row is accepted; the call only has to return.
    FillFormControls(fields, panel, nullptr);
}

TEST_F(UserFieldsValues, AChangeStoresTheSendersValue) {
    // The row starts without any value, so storing has to add the missing ones: the change of
    // column 6 must find its place.
    setValues({});
    // Unlike a fill, setting a control directly raises its change event, which runs the handler
    // passed by build() and stores the value.
    control(QStringLiteral("UserControl0"))->SetText(QStringLiteral("Neu"));
    control<TSpinEditEx>(QStringLiteral("UserControl1"))->SetValue(7);
    control<TCurrency>(QStringLiteral("UserControl2"))->SetText(QStringLiteral("3,5"));
    control<TCheckBoxEx>(QStringLiteral("UserControl3"))->SetChecked(true);
    control<TDateTimeEdit>(QStringLiteral("UserControl4"))->SetText(QStringLiteral("01.02.2025"));
    control<TDateTimeEdit>(QStringLiteral("UserControl5"))->SetText(QStringLiteral("08:15"));
    control<TDynTvComboEdit>(QStringLiteral("UserControl6"))->SetItemIndex(1);
    EXPECT_EQ(value(0), QStringLiteral("Neu"));
    EXPECT_EQ(value(1), QStringLiteral("7"));
    EXPECT_EQ(value(2), QStringLiteral("3,5"));
    // The box is stored as a word with a capital, while a fill also accepts "ja" in small letters.
    EXPECT_EQ(value(3), QStringLiteral("Ja"));
    EXPECT_EQ(value(4), QStringLiteral("01.02.2025"));
    // The time is stored with seconds although it was entered without them.
    EXPECT_EQ(value(5), QStringLiteral("08:15:00"));
    EXPECT_EQ(value(6), QStringLiteral("G"));
    control<TCheckBoxEx>(QStringLiteral("UserControl3"))->SetChecked(false);
    EXPECT_EQ(value(3), QStringLiteral("Nein"));
    control<TDateTimeEdit>(QStringLiteral("UserControl4"))->SetText(QString());
    EXPECT_EQ(value(4), QString()) << "an emptied date is no 30.12.1899";

    // An edit of an account-list column stores nothing but an empty text.
    fields.GetItem(0)->SetCellHelpComponent(chcAccountList);
    control(QStringLiteral("UserControl0"))->SetText(QStringLiteral("Kasse"));
    EXPECT_EQ(value(0), QString());

    // Other controls and rows are left alone.
    TLabel stranger(&form);
    // Changes from a control that belongs to no column, or without a row, are ignored; the calls
    // only have to return.
    OnChangeUserFields(fields, &stranger, &values);
    OnChangeUserFields(fields, &control(QStringLiteral("UserControl1"))->Self(), nullptr);
}

TEST_F(UserFieldsHost, LeavingAnEditShowsItsFormattedValue) {
    column(uftFloat, "Menge")->SetDisplayFormat(QStringLiteral("0.00"));
    build();
    ControlCore* edit = control(QStringLiteral("UserControl0"));
    edit->SetText(QStringLiteral("3"));
    // Setting the text has already raised a change. The list is emptied so that only changes
    // caused by leaving the edit would count.
    changes.clear();
    // The handler is called directly, so the test needs neither a shown form nor real focus. It
    // formats 3 with 0.00 and writes the result to both the row and the edit.
    edit->OnExit(&edit->Self());
    EXPECT_EQ(value(0), QStringLiteral("3,00"));
    EXPECT_EQ(edit->Text(), QStringLiteral("3,00"));
    EXPECT_TRUE(changes.isEmpty()) << "shown silently";
}

// Grid cells naming picture files.
class UserCellPictures : public ::testing::Test {
protected:
    // The target starts black and the tree is white, so an untouched pixel can be told from a
    // drawn one. The image is declared before the canvas that draws on it and so outlives it.
    UserCellPictures() {
        tree.SetColor(clWhite);
        cellImage.fill(Qt::black);
        canvas.SetTargetImage(&cellImage);
    }
    TUserCell* cell(const QString& File) {
        TUserCell* cell = cells.Add();
        cell->SetItem(File);
        return cell;
    }
    // The cell covers the whole image, so the pixel at (20, 15) the tests read is its centre. The
    // picture is loaded by drawing, not by naming the file.
    void draw(TUserCell* Cell) {
        TUserCellBitmap::DrawBitmap(*Cell, tree, nullptr, 0, canvas, QRect(0, 0, 40, 30), 0);
    }
    // Null when the cell has no picture, which is how a missing file shows itself.
    static TUserCellBitmap* picture(TUserCell* Cell) {
        return dynamic_cast<TUserCellBitmap*>(Cell->Picture());
    }

    QTemporaryDir dir;
    TUserCells cells;
    TVirtualStringTree tree;
    QImage cellImage{40, 30, QImage::Format_RGB32};
    TCanvas canvas;
};

TEST_F(UserCellPictures, EachKindLoadsAsItShould) {
    const QString png = QStringLiteral(KORVANTA_SOURCE_DIR "/graphics/tests/data/rgb_trns.png");
    QImage photo(8, 6, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    const QString jpeg = dir.filePath(QStringLiteral("foto.JPEG"));
    ASSERT_TRUE(photo.save(jpeg, "JPEG"));
    const QString gif = dir.filePath(QStringLiteral("bild.gif"));
    // An empty file is enough, since only its presence and its extension matter here.
    QFile(gif).open(QIODevice::WriteOnly);

    TUserCell* transparent = cell(png);
    draw(transparent);
    ASSERT_TRUE(picture(transparent));
    // A picture with transparency has to be blended; the pixel at (1, 1) is fully transparent.
    EXPECT_EQ(picture(transparent)->OriginalBitmap.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(qAlpha(picture(transparent)->OriginalBitmap.PixelS(1, 1)), 0);
    ASSERT_TRUE(picture(transparent)->ThumbBitmap);

    // The file is saved as foto.JPEG and asked for as FOTO.jpeg. Where the file system tells the
    // case apart, the name has to be looked up in the folder.
    TUserCell* jpg = cell(dir.filePath(QStringLiteral("FOTO.jpeg")));
    draw(jpg);
    ASSERT_TRUE(picture(jpg)) << "the name's case is resolved";
    EXPECT_EQ(picture(jpg)->OriginalBitmap.BoundsRect().size(), QSize(8, 6));
    // JPEG loses detail, so the blue is checked within limits instead of exactly.
    EXPECT_GT(qBlue(cellImage.pixel(20, 15)), 240);
    EXPECT_LT(qRed(cellImage.pixel(20, 15)), 16);

    // Painted black again, otherwise the blue of the previous picture would pass for something
    // drawn now.
    cellImage.fill(Qt::black);
    TUserCell* other = cell(gif);
    draw(other);
    // A file that exists but is not loaded leaves an empty picture without a thumbnail, while a
    // missing file, tested next, leaves no picture at all.
    ASSERT_TRUE(picture(other));
    EXPECT_TRUE(picture(other)->OriginalBitmap.Empty());
    EXPECT_FALSE(picture(other)->ThumbBitmap);
    EXPECT_EQ(cellImage.pixel(20, 15), qRgb(0, 0, 0)) << "nothing drawn";

    TUserCell* missing = cell(dir.filePath(QStringLiteral("fehlt.jpg")));
    draw(missing);
    EXPECT_FALSE(missing->Picture());

    transparent->FreeBitmap();
    EXPECT_FALSE(transparent->Picture());
}

TEST_F(UserCellPictures, TheThumbnailIsKeptUntilARefreshIsAsked) {
    QImage photo(8, 6, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // BMP keeps colours exactly, so the pixels can be compared for equality. The mask drops the
    // alpha byte.
    const QString file = dir.filePath(QStringLiteral("a.bmp"));
    ASSERT_TRUE(photo.save(file, "BMP"));
    TUserCell* c = cell(file);
    draw(c);
    ASSERT_TRUE(picture(c)->ThumbBitmap);
    EXPECT_EQ(cellImage.pixel(20, 15) & 0xFFFFFF, 0xFF0000u);
    // Only the original turns green. The next draw still shows red, so it must have used the
    // thumbnail made before.
    picture(c)->OriginalBitmap.Clear(0xFF00FF00u);
    draw(c);
    EXPECT_EQ(cellImage.pixel(20, 15) & 0xFFFFFF, 0xFF0000u) << "the kept thumbnail";
    // The request holds for one draw: the thumbnail is made anew from the original, and the flag
    // is taken back, so later draws reuse it.
    c->RefreshThumbBitmap = true;
    draw(c);
    EXPECT_EQ(cellImage.pixel(20, 15) & 0xFFFFFF, 0x00FF00u);
    EXPECT_FALSE(c->RefreshThumbBitmap);
}

TEST_F(UserCellPictures, AFileThatDoesNotReadIsReportedOnce) {
    const QString file = dir.filePath(QStringLiteral("kaputt.jpg"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no picture");
    damaged.close();
    // The recorder has to exist before the first draw, which raises the report.
    test::TReportRecorder reports;
    TUserCell* c = cell(file);
    draw(c);
    // The failed load leaves an empty picture in the cell, so the second draw does not try the
    // file again and there is only one report.
    draw(c);
    ASSERT_TRUE(picture(c));
    EXPECT_TRUE(picture(c)->OriginalBitmap.Empty());
    EXPECT_EQ(cellImage.pixel(20, 15), qRgb(0, 0, 0));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_TRUE(reports.Reports()[0].Text.startsWith(QStringLiteral("TUserCell.LoadBitmap... ")));
}

TEST(SpinEditEx, TextAndButtonsSitInsideTheBorder) {
    TForm form;
    TSpinEditEx spin(&form);
    spin.SetParent(&form);
    form.Show();
    EXPECT_TRUE(spin.RoundedRect());
    // Without a border the control keeps 3 pixels clear at the left and top for its rounded edge
    // and cuts its shape with a mask. With a border both fall away.
    for (const auto& [border, inset, masked] :
         {std::tuple{vcl::TBorderStyle::bsSingle, 0, false}, {vcl::TBorderStyle::bsNone, 3, true}}) {
        SCOPED_TRACE(inset);
        spin.SetBorderStyle(border);
        // The inset is added to the width, 80 and then 83, so the second pass is a real change of
        // size.
        spin.SetBounds(10, 10, 80 + inset, 27);
        EXPECT_EQ(spin.textMargins(), QMargins(inset, inset, 4, 0));
        EXPECT_EQ(spin.Button()->Top(), inset);
        EXPECT_EQ(!spin.mask().isEmpty(), masked) << "a rounded region only without a border";
    }
    {
        auto column = std::make_unique<TUserColumnField>();
        spin.SetForeignObj(column.get());
        EXPECT_EQ(spin.property("ForeignObj").value<QObject*>(), column.get());
    }
    // The column is destroyed at the end of the block. The spin edit does not own it and must then
    // give null instead of a dangling pointer.
    EXPECT_EQ(spin.ForeignObj(), nullptr);
}

} // namespace
