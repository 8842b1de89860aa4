// The side bar on a form offscreen: arrangement, IDs, clicks, hover, ticks, animations, pictures.
#include "older/ExtendedBar.h"

#include "ReportRecorder.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "bitmap/ImgView32.h"
#include "forms/CustomForm.h"
#include "os/ShellManager.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvanta::graphics::older {
namespace {

// The pictures: header 220 x 40, child bar 230 x 90, buttons 200 x 30, menu bar 230 x 80, folded
// bar 230 x 24, the tick a red 10 x 10 square.
class ExtendedBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Picture("HeaderButton.png", 220, 40, Qt::darkBlue);
        Picture("HeaderExtended.png", 230, 90, Qt::blue);
        Picture("Button.png", 200, 30, Qt::darkCyan);
        Picture("MouseOver.png", 200, 30, Qt::cyan);
        Picture("Expanded.png", 230, 80, Qt::lightGray);
        Picture("Collapsed.png", 230, 24, Qt::gray);
        Picture("Checked.png", 10, 10, Qt::red);
        PreviousShow =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { Messages << Text; });
        Form.SetClientWidth(260);
        Form.SetClientHeight(400);
        Bar = std::make_unique<TExtendedBar>(nullptr, &Form, 0, 0, 250, 400);
        Bar->StepDelay = 0;
        Bar->LoadCaptionBitmap(QStringLiteral("Korvanta"), Path("HeaderButton.png"));
        Bar->LoadChildBitmap(QStringLiteral("Praxis"), Path("headerextended.PNG"));
        Bar->LoadCheckedBitmap(Path("Checked.png"));
        const QStringList Captions = {QStringLiteral("Ansicht"), QStringLiteral("Versteckt"),
                                      QStringLiteral("Versenden"), QStringLiteral("Extras")};
        for (const QString& Caption : Captions) {
            TExtendedButton* B = Bar->ExtendedButtons()->Add();
            B->LoadButtonBitmap(Caption, Path("Button.png"));
            B->LoadMouseOverButtonBitmap(Caption, Path("MouseOver.png"));
            B->LoadMenuBarBitmap(Path("Expanded.png"), Path("Collapsed.png"));
        }
        Hidden()->SetVisible(false);
        First = Button(0)->AddExtendedAction(QStringLiteral("Patientenliste"), nullptr, QStringLiteral("10"),
                                             true);
        Second =
            Button(0)->AddExtendedAction(QStringLiteral("Verborgen"), nullptr, QStringLiteral("20"), false);
        Third =
            Button(0)->AddExtendedAction(QStringLiteral("Gesperrt"), nullptr, QStringLiteral("30"), false);
        Fourth =
            Button(0)->AddExtendedAction(QStringLiteral("Optionen"), nullptr, QStringLiteral("40"), false);
        Button(2)->AddExtendedAction(QStringLiteral("Datei versenden"), nullptr, QStringLiteral("60"), false);
        Second->SetVisible(false);
        Third->SetEnabled(false);
        Bar->ArangeButtons();
        Bar->Draw();
        Form.show();
    }
    void TearDown() override { ShellManager().OnShowMessage = PreviousShow; }

    void Picture(const char* Name, int Width, int Height, Qt::GlobalColor Color) {
        QImage Image(Width, Height, QImage::Format_ARGB32);
        Image.fill(Color);
        ASSERT_TRUE(Image.save(Path(Name)));
    }
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    TExtendedButton* Button(int Index) const { return Bar->ExtendedButtons()->Items(Index); }
    TExtendedButton* Hidden() const { return Button(1); }
    TImgView32* View() const { return Bar->ImgView(); }
    void Click(QPoint At) { QTest::mouseClick(View(), Qt::LeftButton, {}, At); }
    // Runs a started animation to its end: with no step delay that is one pass of the event loop.
    void RunAnimation() { QCoreApplication::processEvents(); }
    static QPoint TopLeft(const TGraficObj* Obj) { return {Obj->Container()->X1(), Obj->Container()->Y1()}; }
    TColor32 Pixel(int X, int Y) const { return View()->Bitmap()->PixelS(X, Y); }

    QTemporaryDir Dir;
    TForm Form;
    std::unique_ptr<TExtendedBar> Bar;
    TExtendedAction* First = nullptr;
    TExtendedAction* Second = nullptr;
    TExtendedAction* Third = nullptr;
    TExtendedAction* Fourth = nullptr;
    QStringList Messages;
    std::function<void(const QString&)> PreviousShow;
};

TEST_F(ExtendedBarTest, ArrangesTheHeaderAndEachButtonFromItsRow) {
    // Header: main button at the button offset, its caption 20 right and 2 down, the main bar 2
    // below it at 4, the bar caption 10 right of the main button and 36 below the bar's top.
    EXPECT_EQ(TopLeft(Bar->MainButton()), QPoint(10, 0));
    EXPECT_EQ(Bar->MainButton()->Container()->Width(), 220);
    EXPECT_EQ(TopLeft(Bar->MainCaption()), QPoint(30, 2));
    EXPECT_EQ(Bar->MainCaption()->Container()->Width(), 200);
    EXPECT_EQ(TopLeft(Bar->MainBar()), QPoint(4, 42));
    EXPECT_EQ(TopLeft(Bar->MainBarCaption()), QPoint(20, 78));
    // Rows start at the main bar's bottom (132); a folded button takes 20 + 24 and the gap of 4,
    // the hidden one only the gap.
    struct Row {
        int Button;
        int Y;
    };
    for (const Row& R : {Row{0, 132}, Row{2, 184}, Row{3, 232}}) {
        SCOPED_TRACE(R.Button);
        EXPECT_EQ(TopLeft(Button(R.Button)->Button()), QPoint(10, R.Y));
        EXPECT_EQ(TopLeft(Button(R.Button)->MouseOverButton()), QPoint(10, R.Y));
        EXPECT_EQ(TopLeft(Button(R.Button)->Caption()), QPoint(20, R.Y + 14));
        EXPECT_EQ(TopLeft(Button(R.Button)->MenuBar()), QPoint(4, R.Y + 20));
        EXPECT_EQ(TopLeft(Button(R.Button)->CollapsedBar()), QPoint(4, R.Y + 20));
        EXPECT_EQ(Button(R.Button)->ActiveHeight(), 44);
    }
    // Unfolded, the first button takes its menu bar's 80 rows: the next rows move down by 56.
    Button(0)->Expand(false);
    EXPECT_EQ(Button(0)->ActiveHeight(), 100);
    EXPECT_EQ(TopLeft(Button(2)->Button()), QPoint(10, 240));
    // Entry lines from the menu bar's top (152) + 22 in steps of 16; the hidden second keeps its
    // line empty.
    EXPECT_EQ(First->Caption()->Container()->GetRect(), (TRect{20, 174, 250, 196}));
    EXPECT_EQ(Third->Caption()->Container()->GetRect(), (TRect{20, 206, 250, 228}));
    EXPECT_EQ(Fourth->Caption()->Container()->GetRect(), (TRect{20, 222, 250, 244}));
    EXPECT_FALSE(Second->Caption()->Visible());
    EXPECT_EQ(Bar->ActionCount(), 4);
    // Shown again, it takes its line at once.
    Second->SetVisible(true);
    EXPECT_TRUE(Second->Caption()->Visible());
    EXPECT_EQ(Second->Caption()->Container()->GetRect(), (TRect{20, 190, 250, 212}));
}

TEST_F(ExtendedBarTest, RefusesAnIDThatDiffersOnlyInCaseButNeverAnEmptyOne) {
    TExtendedButton* Extras = Button(3);
    Extras->AddExtendedAction(QStringLiteral("Optionen"), nullptr, QStringLiteral("opt"), false);
    EXPECT_EQ(Extras->AddExtendedAction(QStringLiteral("Nochmal"), nullptr, QStringLiteral("OPT"), false),
              nullptr);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("ID OPT existiert bereits!")});
    EXPECT_EQ(Extras->ExtendedActions()->Count(), 1);
    // The IDs of every button count.
    EXPECT_EQ(Extras->AddExtendedAction(QStringLiteral("Liste"), nullptr, QStringLiteral("10"), false),
              nullptr);
    EXPECT_NE(Extras->AddExtendedAction(QStringLiteral("Leer 1"), nullptr, QString(), false), nullptr);
    EXPECT_NE(Extras->AddExtendedAction(QStringLiteral("Leer 2"), nullptr, QString(), false), nullptr);
    EXPECT_EQ(Extras->ExtendedActions()->Count(), 3);
    EXPECT_EQ(Extras->ExtendedActions()->ExtendedActionOfID(QStringLiteral("Opt"))->Text(),
              QStringLiteral("Optionen"));
}

TEST_F(ExtendedBarTest, ClicksFoldButtonsRaiseEntriesAndTheBarCaption) {
    std::vector<std::pair<TExtendedButton*, TExtendedAction*>> Executed;
    Bar->ExtendedBarOnExecute = [&](TExtendedBar* Sender, TExtendedButton* B, TExtendedAction* A) {
        EXPECT_EQ(Sender, Bar.get());
        Executed.emplace_back(B, A);
    };
    int CaptionClicks = 0;
    Bar->ExtendedBarOnExecuteMainCaption = [&](QObject* Sender) {
        EXPECT_EQ(Sender, Bar.get());
        ++CaptionClicks;
    };
    // A folded button's picture unfolds it; then its entries answer.
    Click({100, 140});
    RunAnimation();
    ASSERT_TRUE(Button(0)->Expanded());
    EXPECT_EQ(Button(0)->MenuBar()->Container()->Height(), 80);
    Click({60, 180});
    ASSERT_EQ(Executed.size(), 1u);
    EXPECT_EQ(Executed[0], std::make_pair(Button(0), First));
    // The disabled entry's line and the hidden entry's empty line raise nothing.
    Click({60, 210});
    Click({60, 200});
    EXPECT_EQ(Executed.size(), 1u);
    // The bar caption raises its own event; the main button's picture nothing.
    Click({40, 85});
    Click({100, 20});
    EXPECT_EQ(CaptionClicks, 1);
    EXPECT_EQ(Executed.size(), 1u);
    // The picture of the unfolded button folds it: MinHeight, entries hidden.
    Click({100, 140});
    RunAnimation();
    EXPECT_FALSE(Button(0)->Expanded());
    EXPECT_EQ(Button(0)->MenuBar()->Container()->Height(), 24);
    EXPECT_FALSE(First->Caption()->Visible());
    EXPECT_TRUE(First->Checked());
    Click({60, 180});
    EXPECT_EQ(Executed.size(), 1u);
    // Only the left button clicks.
    QTest::mouseClick(View(), Qt::RightButton, {}, QPoint(100, 140));
    RunAnimation();
    EXPECT_FALSE(Button(0)->Expanded());
}

TEST_F(ExtendedBarTest, TheHostMayDeleteTheBarFromItsExecuteEvent) {
    Button(0)->Expand(false);
    QPointer<TImgView32> Gone = View();
    Bar->ExtendedBarOnExecute = [this](TExtendedBar*, TExtendedButton*, TExtendedAction*) { Bar.reset(); };
    Click({60, 180});
    EXPECT_EQ(Bar, nullptr);
    ASSERT_TRUE(Gone);
    EXPECT_TRUE(Gone->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Gone);
}

TEST_F(ExtendedBarTest, HoverColoursEntriesAndWaitsWhileAButtonIsHeld) {
    Button(0)->Expand(true);
    RunAnimation();
    const auto Colour = [](const TExtendedAction* A) { return A->Caption()->Text()->Color(); };
    QTest::mouseMove(View(), QPoint(60, 180));
    EXPECT_TRUE(First->MouseOver());
    EXPECT_EQ(Colour(First), TColor(0xFF0000));
    QTest::mouseMove(View(), QPoint(60, 210));
    EXPECT_EQ(Colour(First), TColor(0));
    EXPECT_EQ(Colour(Third), TColor(0xC0C0C0));
    // On the button picture: its hover picture shows.
    QTest::mouseMove(View(), QPoint(100, 136));
    EXPECT_TRUE(Button(0)->MouseOver());
    EXPECT_EQ(Pixel(100, 136), Color32(TColor(0xFFFF00)));
    // Held down, moving changes nothing.
    QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(100, 136));
    QTest::mouseMove(View(), QPoint(60, 180));
    EXPECT_FALSE(First->MouseOver());
    EXPECT_TRUE(Button(0)->MouseOver());
    QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(60, 180));
    QTest::mouseMove(View(), QPoint(60, 181));
    EXPECT_TRUE(First->MouseOver());
    EXPECT_FALSE(Button(0)->MouseOver());
}

TEST_F(ExtendedBarTest, TheTickIsAwayWhileTheButtonFoldsAndBackWhenItUnfolds) {
    const auto Ticked = [this] { return Pixel(Bar->CheckedLeft + 5, 179) == Color32(clRed); };
    Button(0)->Expand(true);
    RunAnimation();
    ASSERT_TRUE(Ticked());
    EXPECT_NE(Pixel(Bar->CheckedLeft + 5, 211), Color32(clRed));
    Bar->StepDelay = 60000;
    Button(0)->Collapse(true);
    ASSERT_TRUE(Bar->StepAnimation());
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(First->Checked());
    // A new request completes the running folding first.
    Button(0)->Expand(true);
    EXPECT_TRUE(First->Checked());
    Bar->FinishAnimation();
    EXPECT_TRUE(Button(0)->Expanded());
    EXPECT_TRUE(Ticked());
}

TEST_F(ExtendedBarTest, FadeInAndSlidesEndInTheirFinalStates) {
    Bar->FloatExtendedBar();
    EXPECT_EQ(Bar->Scale, 0.5);
    EXPECT_EQ(First->Caption()->MasterAlpha(), 100);
    RunAnimation();
    EXPECT_FALSE(Bar->Animating());
    EXPECT_EQ(Bar->Scale, 1.0);
    EXPECT_EQ(View()->Scale(), 1.0);
    EXPECT_EQ(Bar->MainButton()->MasterAlpha(), 0);
    EXPECT_EQ(First->Caption()->MasterAlpha(), 0);

    Bar->CollapseExtendedBarKomplett();
    RunAnimation();
    EXPECT_EQ(View()->Width(), 0);
    EXPECT_EQ(Bar->MainButton()->MasterAlpha(), 100);
    Bar->FloatExtendedBarKomplett();
    RunAnimation();
    EXPECT_FALSE(Bar->Animating());
    EXPECT_EQ(View()->Width(), 250);
    EXPECT_EQ(Button(3)->Caption()->MasterAlpha(), 0);
    // The background is the form's own picture: no trace of the bar's header in it.
    EXPECT_EQ(Bar->BackgroundBitmap()->Width(), 248);
    EXPECT_NE(Bar->BackgroundBitmap()->PixelS(50, 10), Pixel(50, 10));

    // At their own pace the steps wait for the timer.
    Bar->StepDelay = -1;
    Bar->FloatExtendedBar();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Bar->Animating());
    Bar->FinishAnimation();
    EXPECT_EQ(Bar->Scale, 1.0);
}

TEST_F(ExtendedBarTest, MissingPicturesAreSkippedAndDamagedOnesReported) {
    test::TReportRecorder Reports;
    TGraficObj* Extra = Bar->ExtraBackground();
    Extra->Container()->SetRect({3, 4, 50, 60});
    Bar->LoadExtraBackground(Path("Fehlt.png"));
    EXPECT_EQ(Extra->Container()->GetRect(), (TRect{3, 4, 50, 60}));
    EXPECT_TRUE(Reports.Reports().empty());

    QFile Damaged(Path("Kaputt.png"));
    ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly));
    Damaged.write("\x89PNG\r\n\x1a\n-- kein Bild --");
    Damaged.close();
    Bar->LoadExtraBackground(Path("Kaputt.png"));
    EXPECT_EQ(Extra->Container()->GetRect(), (TRect{3, 4, 50, 60}));
    ASSERT_EQ(Reports.Reports().size(), 1u);
    EXPECT_EQ(Reports.Reports()[0].Type, ptException);
    EXPECT_TRUE(Reports.Reports()[0].Text.startsWith(QStringLiteral("TExtendedBar.LoadBitmap... ")));
    Button(0)->LoadButtonBitmap(QStringLiteral("Ansicht"), Path("Kaputt.png"));
    EXPECT_TRUE(Reports.Contains(ptException, QStringLiteral("TExtendedButton.LoadBitmap... ")));
    // A picture found without regard to case sets the box from its corner.
    Bar->LoadExtraBackground(Path("CHECKED.png"));
    EXPECT_EQ(Extra->Container()->GetRect(), (TRect{3, 4, 13, 14}));
}

TEST_F(ExtendedBarTest, PicturesAreMarkedPNGAndCopiedUnlessTheyHaveTransparentPixels) {
    QImage Opaque(40, 20, QImage::Format_RGB32);
    Opaque.fill(QColor(0, 128, 0));
    ASSERT_TRUE(Opaque.save(Path("Opaque.png")));
    QImage Glass(40, 20, QImage::Format_ARGB32);
    Glass.fill(QColor(255, 0, 0, 128));
    ASSERT_TRUE(Glass.save(Path("Glass.png")));
    TGraficObj* Extra = Bar->ExtraBackground();
    EXPECT_EQ(Extra->PictureFileTyp(), TFileTyp::ftBMP);
    EXPECT_TRUE(Extra->PictureTransparent());

    // The extra background lies at the bar's corner, over the white background.
    Bar->LoadExtraBackground(Path("Opaque.png"));
    EXPECT_EQ(Extra->PictureFileTyp(), TFileTyp::ftPNG);
    EXPECT_FALSE(Extra->PictureTransparent());
    Bar->Draw();
    EXPECT_EQ(Extra->Bitmap()->DrawMode(), TDrawMode::dmOpaque);
    EXPECT_EQ(Pixel(5, 5), Color32(0, 128, 0));
    // While the bar fades the opaque picture is blended all the same.
    Bar->SetTransparents(50);
    Bar->Draw();
    EXPECT_EQ(Extra->Bitmap()->DrawMode(), TDrawMode::dmBlend);
    EXPECT_NEAR(RedComponent(Pixel(5, 5)), 128, 2);
    Bar->SetTransparents(0);

    Bar->LoadExtraBackground(Path("Glass.png"));
    EXPECT_EQ(Extra->PictureFileTyp(), TFileTyp::ftPNG);
    EXPECT_TRUE(Extra->PictureTransparent());
    Bar->Draw();
    EXPECT_EQ(Extra->Bitmap()->DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(RedComponent(Pixel(5, 5)), 255);
    EXPECT_NEAR(GreenComponent(Pixel(5, 5)), 127, 2);
}

TEST_F(ExtendedBarTest, UnfoldsWithoutDelayFromAHundredEntriesUnlessAsked) {
    Bar->StepDelay = -1;
    for (int I = 0; I < 100; ++I)
        Button(3)->AddExtendedAction(QStringLiteral("Eintrag"), nullptr, QString(), false);
    Button(3)->Expand(true);
    ASSERT_TRUE(Bar->Animating());
    ASSERT_TRUE(Bar->StepAnimation());
    // The first step ran on the timer; the next waits nothing.
    EXPECT_EQ(Bar->AnimationInterval(), 0);
    Bar->FinishAnimation();
    Bar->ExpandedDelay = true;
    Button(3)->Collapse(false);
    Button(3)->Expand(true);
    ASSERT_TRUE(Bar->StepAnimation());
    EXPECT_EQ(Bar->AnimationInterval(), 1);
    Bar->FinishAnimation();
}

} // namespace
} // namespace korvanta::graphics::older
