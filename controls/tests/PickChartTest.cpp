// The quick chart on a tree's cells: the cell charts and their axis limits, when the window drops
// down and collapses, its settings, printing, the edit dialog, and pickers leaving in any order.
#include "PickChart.h"
#include "ActionUtils.h"
#include "ColorPickPanel.h"
#include "Currency.h"
#include "FakeClock.h"
#include "FileRegistry.h"
#include "PickChartEdit.h"
#include "PickDP.h"
#include "ShownFormTest.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Runs the chart picker against a real two-column tree on a form and reads the results back from
// its charts, its window and the stored settings. The host's answers put charts and the drop-down
// in column 1 only. Painting the tree makes the picker ask for values and set up the cell chart,
// so tests paint before they read limits or bars. Clicks and keys that reach the window's own
// handlers are logged in windowEvents, which shows whether the picker passes them on. Time comes
// from a fake clock, so the 200 ms pause after a collapse is stepped over by hand.
class PickChartTest : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // RegistryFolder is global, so the old value is kept for TearDown. The folder is switched
        // before the list is reset, so settings opened from here on belong to the temporary
        // folder.
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = folder.path();
        ResetRegistriesList();
        // The form's name becomes part of the settings name: "frmHost" gives
        // "frmHostPickDiagramm", which the stored-size test opens directly.
        form.SetName(QStringLiteral("frmHost"));
        form.SetBounds(0, 0, 500, 400);
        tree = new TVirtualStringTree(&form);
        tree->setGeometry(10, 10, 400, 200);
        for (int width : {100, 160})
            tree->Header()->Columns()->Add()->SetWidth(width);
        first = tree->AddChild(nullptr);
        second = tree->AddChild(nullptr);
        // Both window handlers are in place before the picker is initialised, so it has to work
        // alongside handlers that already exist.
        tree->OnClick = [this](QObject*) { windowEvents << QStringLiteral("click"); };
        form.OnKeyDown = [this](QObject*, std::uint16_t&, vcl::TShiftState) {
            windowEvents << QStringLiteral("key");
        };
        picker = newPicker();
        // Tests that call DropDown() directly rely on this focus: the host allows the drop-down in
        // column 1 only.
        tree->SetFocusedNode(first);
        tree->SetFocusedColumn(1);
    }
    void TearDown() override {
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
        ShownFormTest::TearDown();
    }

    // A picker whose charts sit in column 1: three bars, limits as the host answers.
    TfrmPickChart* newPicker() {
        auto* created = new TfrmPickChart(&form);
        created->OnCanVisible = [this](TfrmPickChart*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                       TPickChartCanVisibleAnswer& Answer) {
            // Counted before the column is looked at, so queries for column 0 count too. A count
            // of zero therefore means that no picker asked at all.
            ++canVisibleCalls;
            Answer.CanVisible = Column == 1;
            Answer.Values = {{10, 0, QStringLiteral("Januar")},
                             {40, 0, QStringLiteral("Februar-Kontrollwert")},
                             {70, 0, QStringLiteral("März")}};
            // Without a host maximum the answer's MaxValue stays untouched, which lets the tests
            // see the picker's own default of 100.
            if (hostMaxValue)
                Answer.MaxValue = *hostMaxValue;
        };
        // The two texts go to different places: aCaption becomes the window's text, aTitel the
        // title of the drop-down chart.
        created->OnCanDropped = [](TfrmPickChart*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                   bool& CanDropped, QString& aCaption, QString& aTitel) {
            CanDropped = Column == 1;
            aCaption = QStringLiteral("Blutdruck");
            aTitel = QStringLiteral("Werte 2024");
        };
        created->Initialisize(&form, tree);
        return created;
    }

    // QRect::right() is the last pixel inside the cell, so 1 is added to measure from the outer
    // edge. In a cell spanning x 100 to 259, a FromRight of 8 gives x 252, inside the 16 pixels of
    // the glyph, and 40 gives 220, left of it.
    QPoint inCell(PVirtualNode Node, int FromRight) const {
        const QRect cell = tree->GetDisplayRect(Node, 1, false);
        return QPoint(cell.right() + 1 - FromRight, cell.center().y());
    }
    void clickAt(QPoint Pos) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Pos); }
    // Grabbing renders the viewport at once, so the picker's cell painting has finished when this
    // returns, without waiting for the event loop.
    void paintTree() { tree->viewport()->grab(); }

    QTemporaryDir folder;
    QString savedRegistryFolder;
    // Must stay above scopedClock: members are built in the order of declaration, and scopedClock
    // is built from this clock.
    test::TFakeClock clock{QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7))};
    ScopedClock scopedClock{clock};
    TVirtualStringTree* tree = nullptr;
    PVirtualNode first = nullptr;
    PVirtualNode second = nullptr;
    TfrmPickChart* picker = nullptr;
    std::optional<double> hostMaxValue;
    QStringList windowEvents;
    int canVisibleCalls = 0;
};

} // namespace

// Each row sets the four axis properties and the host's answer, paints, and reads the limits the
// painting produced. An automatic minimum is 0, an automatic maximum is the host's value or else
// 100, and fixed limits are taken as set. A fixed minimum above the maximum is lowered to it, so
// 50 and 20 give 20 and 20.
TEST_F(PickChartTest, CellChartsTakeTheHostsLimitsOnlyWhereAutomaticAndNeverAMinimumAboveTheMaximum) {
    struct Case {
        const char* Name;
        bool MinAutomatic;
        bool MaxAutomatic;
        double MinAxis;
        double MaxAxis;
        std::optional<double> HostMax;
        double WantMin;
        double WantMax;
    };
    const Case cases[] = {
        {"host leaves the maximum", true, true, 0, 0, std::nullopt, 0, 100},
        {"host gives the maximum", true, true, 0, 0, 250.0, 0, 250},
        {"fixed limits ignore the host", false, false, 5, 80, 250.0, 5, 80},
        {"fixed minimum above maximum", false, false, 50, 20, std::nullopt, 20, 20},
        {"automatic minimum, fixed maximum", true, false, 30, 60, std::nullopt, 0, 60},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        picker->SetMinAxisAutomatic(c.MinAutomatic);
        picker->SetMaxAxisAutomatic(c.MaxAutomatic);
        picker->SetMinAxisValue(c.MinAxis);
        picker->SetMaxAxisValue(c.MaxAxis);
        hostMaxValue = c.HostMax;
        paintTree();
        EXPECT_EQ(picker->CellChart()->LeftAxis()->Minimum(), c.WantMin);
        EXPECT_EQ(picker->CellChart()->LeftAxis()->Maximum(), c.WantMax);
        // Both rows and the earlier cases paint through the same series, so a count of 3 also
        // shows that values are replaced and don't pile up.
        EXPECT_EQ(picker->CellBars()->Count(), 3);
    }
}

TEST_F(PickChartTest, TheCellChartLeavesTheGlyphFreeAndOnlyColumnsWithChartsArePainted) {
    show();
    // With the fixture's picker dead, the first image shows the tree without charts. The picker
    // created next is then the only one that paints, so differences between the images come from
    // it.
    picker->SetIsDead(true);
    const QImage plain = tree->viewport()->grab().toImage();
    auto* live = newPicker();
    const QImage charted = tree->viewport()->grab().toImage();
    const QRect chartCell = tree->GetDisplayRect(second, 1, false);
    const QRect textCell = tree->GetDisplayRect(second, 0, false);
    EXPECT_EQ(charted.copy(textCell), plain.copy(textCell));
    // The last bar (70 of 100) reaches above the cell's middle in the series colour.
    live->CellChart()->CalcLayout(QRect(chartCell.topLeft(), chartCell.size() - QSize(16, 1)));
    const QRectF bar = live->CellBars()->BarRect(2);
    // A quarter of the bar's height above its centre is still inside the bar. For 70 of 100 the
    // centre lies at 35% of the chart's height and the point at about 52%, just over the middle.
    const QPoint inBar = bar.center().toPoint() - QPoint(0, int(bar.height() / 4));
    EXPECT_NE(charted.pixelColor(inBar), plain.pixelColor(inBar));
    EXPECT_LT(bar.top(), chartCell.center().y());
    // The rightmost 16 pixels belong to the glyph: in a cell ending at x 259 the last bar may
    // reach 244 at most.
    EXPECT_LE(bar.right(), chartCell.right() + 1 - 16);
}

// Walks one picker through its click states: a click beside the glyph, one on it to open, one to
// collapse, one refused during the pause, then a double click beside the glyph on the other row.
TEST_F(PickChartTest, OnlyTheGlyphOrADoubleClickDropsDownAndAClosingClickDoesNotReopen) {
    show();
    clickAt(inCell(first, 40));
    EXPECT_FALSE(picker->DroppedDown());
    clickAt(inCell(first, 8));
    ASSERT_TRUE(picker->DroppedDown());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->Text(), QStringLiteral("Blutdruck"));
    EXPECT_EQ(picker->DropDownChart()->Title()->Text(), QStringList{QStringLiteral("Werte 2024")});
    // Labels keep their first 16 characters.
    ASSERT_EQ(picker->DropDownBars()->Count(), 3);
    // "Februar-Kontrollwert" has 20 characters, so its last four are cut.
    EXPECT_EQ(picker->DropDownBars()->XLabel(1), QStringLiteral("Februar-Kontroll"));
    const QRect cell = tree->GetDisplayRect(first, 1, false);
    EXPECT_EQ(picker->pos().x(), tree->viewport()->mapToGlobal(cell.topLeft()).x());

    clickAt(inCell(first, 8));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->isVisible());
    // The fake clock has not moved since the collapse, so this click falls inside the pause.
    // Without the pause, the click that closes the window could open it again straight away.
    clickAt(inCell(first, 8));
    EXPECT_FALSE(picker->DroppedDown()) << "within 200 ms of the collapse";
    // Exactly 200 ms is already enough; the pause covers only times below that.
    clock.Advance(200);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, inCell(second, 80));
    EXPECT_TRUE(picker->DroppedDown());
    // The four single clicks must each have reached the window's handler. The check is a lower
    // bound because the double click may add to the count.
    EXPECT_GE(windowEvents.count(QStringLiteral("click")), 4);
}

TEST_F(PickChartTest, AltDownDropsDownWhereTheHostAllowsAndAColumnResizeCollapses) {
    show();
    tree->setFocus();
    tree->SetFocusedColumn(0);
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(picker->DroppedDown());
    tree->SetFocusedColumn(1);
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(picker->DroppedDown());
    // Widening column 0 shifts column 1 to the right, so an open window would no longer stand
    // under its cell.
    tree->Header()->Columns()->Items(0)->SetWidth(120);
    EXPECT_FALSE(picker->DroppedDown());
    picker->EditMode = true;
    // Steps past the pause after the collapse, so that EditMode is the only thing left that can
    // refuse the drop-down.
    clock.Advance(200);
    picker->DropDown();
    EXPECT_FALSE(picker->DroppedDown());
}

// The window goes right below the cell, at 100 + 18 = 118. In the second case it would end at 598
// + 170 = 768, level with the screen's height, which already counts as too low, so it goes above
// at 580 - 170 = 410. In the third it moves left from 800 in steps of 4: at 724 it would still end
// at 1024, so it stops at 720.
TEST(PickChartPlacement, OpensBelowOrAboveAndMovesLeftInFours) {
    const QRect screen(0, 0, 1024, 768);
    const QSize window(300, 170);
    EXPECT_EQ(PickChartPlacement(QRect(100, 100, 160, 18), window, screen), QPoint(100, 118));
    EXPECT_EQ(PickChartPlacement(QRect(100, 580, 160, 18), window, screen), QPoint(100, 410));
    EXPECT_EQ(PickChartPlacement(QRect(800, 100, 160, 18), window, screen), QPoint(720, 118));
}

TEST_F(PickChartTest, StoredSizesAreClampedAndLosingTheFocusStoresTheSettingsAndCollapses) {
    struct Case {
        int Width;
        int Height;
        int WantWidth;
        int WantHeight;
    };
    // Width is held between 30 and 1000 and height between 30 and 700. The first two cases break
    // one upper and one lower limit each, and 250 by 120 passes unchanged.
    for (const Case& c : {Case{5000, 10, 1000, 30}, Case{10, 5000, 30, 700}, Case{250, 120, 250, 120}}) {
        SCOPED_TRACE(c.Width);
        ResetRegistriesList();
        {
            // The inner block ends this registry's life before the picker opens the same settings.
            TFileRegistry registry(&form, true, false, QStringLiteral("frmHostPickDiagramm"));
            registry.WriteInteger(QStringLiteral("Width"), c.Width);
            registry.WriteInteger(QStringLiteral("Height"), c.Height);
            registry.WriteBool(QStringLiteral("MaxAxisAutomatic"), false);
            registry.WriteFloat(QStringLiteral("MaxAxisValue"), 75.5);
        }
        TfrmPickChart fresh(&form);
        fresh.Initialisize(&form, tree);
        fresh.show();
        EXPECT_EQ(fresh.Width(), c.WantWidth);
        EXPECT_EQ(fresh.Height(), c.WantHeight);
        EXPECT_FALSE(fresh.MaxAxisAutomatic());
        EXPECT_EQ(fresh.MaxAxisValue(), 75.5);
        // Takes the picker off the tree before it is destroyed at the end of the pass, since the
        // tree lives on into the next one.
        fresh.SetIsDead(true);
    }

    ResetRegistriesList();
    show();
    picker->DropDown();
    // The window can only lose the focus once it has it, so the test waits for activation before
    // handing the focus back to the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    picker->SetSeriesColor(0x0000FF);
    form.activateWindow();
    // The change of active window arrives through the event loop, so the collapse is polled for
    // and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !picker->DroppedDown(); }));
    EXPECT_FALSE(picker->isVisible());
    TFileRegistry registry(&form, true, false, QStringLiteral("frmHostPickDiagramm"));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("SeriesColor"), 0), 0x0000FF);
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Width"), 0), picker->Width());
}

TEST_F(PickChartTest, PrintingToAPdfFileGivesOnePage) {
    show();
    picker->DropDown();
    const QString file = folder.filePath(QStringLiteral("chart.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    picker->PrintChart(printer);
    QFile pdf(file);
    // The printer object is still alive here, so PrintChart itself must have finished the document
    // for the file to be complete.
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The last character class keeps out the "/Type /Pages" node of the page tree, so only page
    // objects count. Latin-1 turns each byte into one character, which leaves the binary parts
    // harmless to the search.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
}

TEST_F(PickChartTest, TheEditDialogShowsAndSetsTheLimitsAndTheColour) {
    show();
    picker->DropDown();
    // The limits are set before the dialog is created, since the checks below expect it to open
    // with them.
    picker->SetMinAxisAutomatic(true);
    picker->SetMaxAxisAutomatic(false);
    picker->SetMinAxisValue(5);
    picker->SetMaxAxisValue(90);
    TfrmPickChartEdit dialog(picker);
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.Text(), QStringLiteral("Quick-Diagramm bearbeiten"));
    EXPECT_TRUE(dialog.chkMinimalwertAutomatisch->Checked());
    EXPECT_FALSE(dialog.chkMaximalwertAutomatisch->Checked());
    // An automatic limit locks its value field; clearing the check box further down unlocks it.
    EXPECT_FALSE(dialog.CurrencyMinimalwert->isEnabled());
    EXPECT_TRUE(dialog.CurrencyMaximalwert->isEnabled());
    EXPECT_EQ(dialog.CurrencyMaximalwert->Value(), 90);
    EXPECT_EQ(dialog.ColorPickPanelSeriesColor->ForeColor(), 14399487);

    QTest::mouseClick(dialog.chkMinimalwertAutomatisch, Qt::LeftButton);
    EXPECT_FALSE(picker->MinAxisAutomatic());
    EXPECT_TRUE(dialog.CurrencyMinimalwert->isEnabled());

    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.CurrencyMinimalwert->setFocus();
    dialog.CurrencyMinimalwert->SetText(QStringLiteral("20"));
    dialog.CurrencyMaximalwert->SetText(QStringLiteral("60"));
    // Moving the focus here makes the minimum field lose it, which hands over the values. The
    // maximum's text has to be set first, because both 20 and 60 are expected in the picker
    // although the maximum field has not been left.
    dialog.CurrencyMaximalwert->setFocus();
    EXPECT_EQ(picker->MinAxisValue(), 20);
    EXPECT_EQ(picker->MaxAxisValue(), 60);
    // The open chart follows the dialog directly; the test makes no RefreshCharts call.
    EXPECT_EQ(picker->DropDownChart()->LeftAxis()->Minimum(), 20);
    EXPECT_EQ(picker->DropDownChart()->LeftAxis()->Maximum(), 60);

    dialog.ColorPickPanelSeriesColor->SetForeColor(0x00FF00);
    // The handler is called by hand, in place of the event that a colour picked by the user would
    // raise.
    dialog.ColorPickPanelSeriesColor->OnChange(dialog.ColorPickPanelSeriesColor);
    EXPECT_EQ(picker->SeriesColor(), 0x00FF00);
}

TEST_F(PickChartTest, TheWindowStaysDroppedDownWhileItsEditDialogIsOpenAndRefreshesAfter) {
    show();
    picker->DropDown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    bool droppedWhileEditing = false;
    bool dialogSeen = false;
    // Execute() below blocks while the modal dialog is open, so the steps inside the dialog are
    // queued beforehand and run from its event loop. The locals captured by reference are still
    // alive then, as the test is waiting in Execute().
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmPickChartEdit*>(QApplication::activeModalWidget());
        dialogSeen = dialog != nullptr;
        if (!dialog)
            return;
        // The dialog takes the focus from the window, which must not collapse for it.
        dialogSeen = QTest::qWaitForWindowActive(dialog);
        droppedWhileEditing = picker->DroppedDown();
        // Clears the automatic maximum first; otherwise the 50 entered next would not count as a
        // limit.
        QTest::mouseClick(dialog->chkMaximalwertAutomatisch, Qt::LeftButton);
        dialog->CurrencyMaximalwert->SetText(QStringLiteral("50"));
        dialog->CurrencyMaximalwert->OnExit(dialog->CurrencyMaximalwert);
        // Closing the dialog ends the modal loop and lets Execute() return to the checks.
        dialog->actClose->Execute();
    });
    picker->EditAction()->Execute();
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(droppedWhileEditing);
    EXPECT_FALSE(picker->MaxAxisAutomatic());
    EXPECT_EQ(picker->DropDownChart()->LeftAxis()->Maximum(), 50);
}

// The first refresh sets 10 to 40. The second would need 50 to 40, so the chart keeps the previous
// pair. The cell charts differ here: they lower the minimum to the maximum.
TEST_F(PickChartTest, TheDropDownChartKeepsItsLimitsWhenTheMinimumExceedsTheMaximum) {
    show();
    picker->DropDown();
    picker->SetMinAxisAutomatic(false);
    picker->SetMaxAxisAutomatic(false);
    picker->SetMinAxisValue(10);
    picker->SetMaxAxisValue(40);
    picker->RefreshCharts();
    picker->SetMinAxisValue(50);
    picker->RefreshCharts();
    EXPECT_EQ(picker->DropDownChart()->LeftAxis()->Minimum(), 10);
    EXPECT_EQ(picker->DropDownChart()->LeftAxis()->Maximum(), 40);
}

// Three pickers share one tree and form, and they leave in the order middle, oldest, newest. After
// each departure a click and a key must still reach the window's handlers exactly once: none would
// mean a handler was lost, two that it was called twice.
TEST_F(PickChartTest, PickersLeavingInAnyOrderKeepTheWindowsHandlersAndTheOthers) {
    auto* date = new TfrmPickDP(&form);
    date->Initialisize(&form, tree);
    auto* third = newPicker();
    show();
    tree->setFocus();
    const auto oneClickAndKey = [this] {
        windowEvents.clear();
        // 40 pixels from the edge is beside the glyph, so no chart window opens and takes the key
        // that follows.
        clickAt(inCell(first, 40));
        QTest::keyClick(tree, Qt::Key_A);
        EXPECT_EQ(windowEvents.count(QStringLiteral("click")), 1);
        EXPECT_EQ(windowEvents.count(QStringLiteral("key")), 1);
    };
    oneClickAndKey();
    date->SetIsDead(true);
    oneClickAndKey();
    picker->SetIsDead(true);
    oneClickAndKey();
    // Only the live chart picker still asks its host while the tree paints.
    canVisibleCalls = 0;
    paintTree();
    const int liveCalls = canVisibleCalls;
    third->SetIsDead(true);
    oneClickAndKey();
    canVisibleCalls = 0;
    paintTree();
    // Shows that painting did raise queries while a picker was alive; without this the zero below
    // would prove nothing.
    EXPECT_GT(liveCalls, 0);
    EXPECT_EQ(canVisibleCalls, 0);
    picker->DropDown();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->TV(), nullptr);
    EXPECT_EQ(picker->ParentForm(), nullptr);
}

// Draws straight into an image, with no tree or host. The 116 by 101 cell loses 16 pixels in width
// and 1 in height, leaving a plot of 100 by 100, so with limits 0 and 100 a bar's height equals
// its value. 150 is cut to 100 and -20 to 0.
TEST(PickChartBars, BarsScaleBetweenTheAxisLimitsAndAreCutAtTheEdges) {
    TfrmPickChart picker;
    picker.SetMinAxisValue(0);
    picker.SetMaxAxisValue(100);
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    const TChartSeriesValues values{{0, 0, {}}, {50, 0, {}}, {100, 0, {}}, {150, 0, {}}, {-20, 0, {}}};
    // The cell chart leaves the picture's width at the right and a pixel at the bottom.
    picker.DrawChart(QRect(0, 0, 116, 101), painter, values);
    const graphics::TBarSeries& bars = *picker.CellBars();
    const double heights[] = {0, 50, 100, 100, 0};
    for (int i = 0; i < bars.Count(); ++i)
        EXPECT_DOUBLE_EQ(bars.BarRect(i).height(), heights[i]) << i;
    EXPECT_DOUBLE_EQ(bars.BarRect(1).bottom(), 100);
    // Five values share 100 pixels, 20 each, and a bar fills 14 of them.
    EXPECT_DOUBLE_EQ(bars.BarRect(1).width(), 14);
    // A minimum above the maximum is refused: the axis keeps its limits.
    EXPECT_THROW(picker.CellChart()->LeftAxis()->SetMinMax(50, 20), graphics::EChartError);
    EXPECT_EQ(picker.CellChart()->LeftAxis()->Minimum(), 0);
    EXPECT_EQ(picker.CellChart()->LeftAxis()->Maximum(), 100);
    // Equal limits: only bars above them show, full height.
    picker.SetMinAxisValue(20);
    picker.SetMaxAxisValue(20);
    picker.DrawChart(QRect(0, 0, 116, 101), painter, values);
    // With both limits at 20 there is no range to scale by: 50 lies above it and fills the plot,
    // while -20 lies below and gets no height.
    EXPECT_DOUBLE_EQ(bars.BarRect(1).height(), 100);
    EXPECT_DOUBLE_EQ(bars.BarRect(4).height(), 0);
}
