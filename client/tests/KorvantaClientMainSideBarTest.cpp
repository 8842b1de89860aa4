// The main window's side bar, protocol header, status-bar button and mouse commands.
#include "KorvantaClientMainFrm.h"

#include "ClientMainFixture.h"
#include "MandantenUtils.h"
#include "OptionsFrm.h"
#include "PaintBoxButton.h"
#include "PaintBoxItems.h"
#include "ProtocolReceiver.h"
#include "RightsUtils.h"
#include "SQLiteAccess.h"
#include "SQLiteViewer.h"
#include "TVJobs.h"
#include "TvSpeedButton.h"
#include "bitmap/ImgView32.h"
#include "older/CustomBox.h"
#include "older/ExtendedBar.h"
#include "older/GR32HelpClasses.h"
#include "older/GraficObj.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"

#include "Sqlite3Rows.h"
#include "TreeCheckBoxClick.h"
#include "WhenModal.h"

#include <QFontMetrics>
#include <QImage>
#include <QTcpServer>

namespace korvanta {

namespace {

using graphics::older::TExtendedAction;
using graphics::older::TExtendedBar;
using graphics::older::TExtendedButton;
using graphics::older::TGraficObj;

// The window on a program folder whose side-bar pictures have known sizes: header 226 x 44, tenant
// bar 238 x 56, buttons 226 x 40, folded bars 238 x 24, menu bars of n entries 238 x (30 + 16 n).
// The bar's animations run at once; the report filter, the tenants and the rights are put back.
class ClientMainSideBar : public ClientMainFixture {
protected:
    // Writes the pictures into the program folder before a test starts the window. The sizes are
    // chosen so that positions in the tests can be worked out from them, so changing one here
    // moves the numbers expected further down.
    void SetUp() override {
        ClientMainFixture::SetUp();
        const QString folder = program + QStringLiteral("/Images/ExtendedBar");
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto write = [&](const QString& Name, int Width, int Height) {
            QImage image(Width, Height, QImage::Format_ARGB32);
            image.fill(QColor(0x10, 0x40, 0x80));
            ASSERT_TRUE(image.save(folder + QLatin1Char('/') + Name));
        };
        write(QStringLiteral("HeaderButton.png"), 226, 44);
        write(QStringLiteral("HeaderExtended.png"), 238, 56);
        write(QStringLiteral("Button.png"), 226, 40);
        write(QStringLiteral("Collapsed-0-4.png"), 238, 24);
        // Two to seven entries cover the menus the tests build. "Versenden" with 2 entries takes
        // Expanded-Z2.png of 62 rows, and the fullest billing menu with 6 takes Expanded-Z6.png of
        // 126 rows.
        for (int n = 2; n <= 7; ++n)
            write(QStringLiteral("Expanded-Z%1.png").arg(n), 238, 30 + 16 * n);
        // The tenant list is shared by the whole process, so tenants left from elsewhere would
        // otherwise show in this window's header.
        Mandanten().Clear();
    }
    // The window goes first, so that it no longer exists when the shared state it works with is
    // put back. The rights handler must be dropped here because a test sets it to a lambda holding
    // references to that test's local variables.
    void TearDown() override {
        window.reset();
        Mandanten().Clear();
        RightsManager().OnHasRight = nullptr;
        ProtocolTypes = savedTypes;
        ClientMainFixture::TearDown();
    }

    // Builds the window with the bar but does not run the start timer. This is enough for tests
    // that only look at the buttons and at where they sit.
    void startBar() {
        start([this] { window->ExtendedBarStepDelay = 0; });
    }
    // Calls the start timer's handler directly instead of waiting for the timer to fire. Tests
    // that need the active view, the tenant line, the protocol filter or the status bar begin
    // here.
    void startBarLoaded() {
        startBar();
        window->TimerIniApplicationTimer(window->TimerIniApplication);
    }
    // Reads the window's pointer anew on each call, because an option change can replace the bar.
    // A reference kept across such a change would still mean the old bar.
    TExtendedBar& bar() const { return *window->ExtendedBar; }
    TExtendedButton* button(int Index) const { return bar().ExtendedButtons()->Items(Index); }
    static QString text(const TGraficObj* Obj) { return Obj->Text()->Lines().join(u'\n'); }
    static QPoint topLeft(const TGraficObj* Obj) { return {Obj->Container()->X1(), Obj->Container()->Y1()}; }
    // The point is in the coordinates of the bar's picture, which is what clickBar passes on. The
    // halves are integer divisions, so edges at 10 and 235 give 122. Folding moves the boxes, so
    // take the centre right before the click.
    static QPoint centre(const TGraficObj* Obj) {
        const auto* box = Obj->Container();
        return {(box->X1() + box->X2()) / 2, (box->Y1() + box->Y2()) / 2};
    }
    // Each button as "caption: ID ID ...".
    QStringList buttons() const {
        // One string per button in bar order, so a single comparison checks the captions, the
        // entries and both orders. A button without entries would give its caption and a colon
        // with nothing after it.
        QStringList rows;
        for (int i = 0; i < bar().ExtendedButtons()->Count(); ++i) {
            const TExtendedButton* b = button(i);
            QStringList ids;
            for (int j = 0; j < b->ExtendedActions()->Count(); ++j)
                ids << b->ExtendedActions()->Items(j)->ID();
            rows << text(b->Caption()) + QStringLiteral(": ") + ids.join(u' ');
        }
        return rows;
    }
    // A press and release of the left button at a point of the bar's picture.
    void clickBar(QPoint At) {
        // Calls the bar's mouse handlers directly, so neither a real pointer nor the view's scroll
        // position plays a part. Press and release share one point, and finishing the animation
        // settles the positions that the caller reads next.
        bar().ImgViewMouseDown(nullptr, vcl::TMouseButton::mbLeft, {}, At.x(), At.y(), nullptr);
        bar().ImgViewMouseUp(nullptr, vcl::TMouseButton::mbLeft, {}, At.x(), At.y(), nullptr);
        bar().FinishAnimation();
    }
    // The bars and views left on the side panel once the old ones are gone.
    int onPanel(const QMetaObject& Class) const {
        // Objects given to deleteLater stay children of the panel until their deferred delete is
        // delivered, and no event loop does that here. The second pass takes those whose deletion
        // was only requested while the first one ran.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int count = 0;
        // Looks at direct children only. The cast through the meta object also counts objects of
        // derived classes, and each hit adds 1.
        for (const QObject* child : window->PanelExtendedBar->children())
            count += Class.cast(child) != nullptr;
        return count;
    }
    // The texts of the lines the receiver kept, in their order. Reports held back by the filter do
    // not appear here.
    QStringList protocolTexts() const {
        QStringList texts;
        for (const TProtocolItem& line : window->ProtocolReceiver->Lines())
            texts << line.Text;
        return texts;
    }
    // Closes the window and starts the program again on the same tree.
    void restart() {
        // The first run has to end before the new start-up object is made, since the
        // single-instance rule is then applied again and has to let this run through. The program
        // folder stays as it is, so whatever the first run stored there is what the second one
        // reads.
        endRun();
        startUp = std::make_unique<TClientStartUp>();
        startUp->Initialise({program + QStringLiteral("/KorvantaClient")}, program);
        ASSERT_TRUE(startUp->ApplySingleInstanceRule());
        startBarLoaded();
    }

    // Initialised when the fixture is constructed, thus before SetUp and before a test can change
    // the filter. TearDown writes this value back.
    TProtocolTypes savedTypes = ProtocolTypes.load();
};

// ---- The side bar ----

struct SideBarOptionsCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters and digits.
    const char* Name;
    bool Netzabrechnung;
    bool Diagnosen;
    bool Ziffern;
    bool Netzbestandsliste;
    // The IDs expected under the billing button, in order and parted by spaces. Null means that
    // the button itself is absent, not that it is empty.
    const char* Billing;
};

class SideBarOptions : public ClientMainSideBar, public ::testing::WithParamInterface<SideBarOptionsCase> {};

// The options are set before the start because the bar is built from them during it. With billing
// and fee numbers on but diagnoses and the inventory list off, 126 joins the fixed 55, 80 and 84
// while 125 and 82 stay out, giving "55 80 126 84".
TEST_P(SideBarOptions, ShowTheBillingButtonAndItsEntriesAsTheOptionsAsk) {
    const SideBarOptionsCase& c = GetParam();
    Options().SetWantNetzabrechnung(c.Netzabrechnung);
    Options().SetDiagnosenValidieren(c.Diagnosen);
    Options().SetZiffernValidieren(c.Ziffern);
    Options().SetWantNetzbestandsliste(c.Netzbestandsliste);
    startBar();
    QStringList expected{QStringLiteral("Ansicht: 10 20 30 40 50"), QStringLiteral("Versenden: 60 70"),
                         QStringLiteral("Stammdaten: 90 120")};
    // The billing row is added between "Stammdaten" and "Extras", which checks its place in the
    // bar as well as its entries.
    if (c.Billing)
        expected << QStringLiteral("Netzabrechnung: ") + QLatin1String(c.Billing);
    expected << QStringLiteral("Extras: 100 110 135") << QStringLiteral("Programm: 170 180 140 150");
    EXPECT_EQ(buttons(), expected);
    // Each menu bar is the picture for its number of entries.
    for (int i = 0; i < bar().ExtendedButtons()->Count(); ++i) {
        const TExtendedButton* b = button(i);
        // Ties the picture to the entry count: "Ansicht" with 5 entries has to show 110 rows,
        // "Versenden" with 2 has to show 62. The folded bar's picture does not depend on the
        // count.
        EXPECT_EQ(b->MenuBar()->Bitmap()->Height(), 30 + 16 * b->ExtendedActions()->Count()) << i;
        EXPECT_EQ(b->CollapsedBar()->Bitmap()->Height(), 24) << i;
    }
}

// The first case switches on everything except billing, which shows that the other three options
// add nothing of their own. The function at the end names each case by its Name field instead of a
// running number.
INSTANTIATE_TEST_SUITE_P(ClientMainSideBar, SideBarOptions,
                         ::testing::Values(SideBarOptionsCase{"BillingOff", false, true, true, true, nullptr},
                                           SideBarOptionsCase{"BillingWithoutCatalogues", true, false, false,
                                                              false, "55 80 84"},
                                           SideBarOptionsCase{"BillingWithEverything", true, true, true, true,
                                                              "55 80 125 126 82 84"},
                                           SideBarOptionsCase{"BillingWithFeeNumbersOnly", true, false, true,
                                                              false, "55 80 126 84"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The numbers follow from the picture sizes. The tenant bar starts at 46 and is 56 high, so the
// first button sits at 102. Each folded button adds 40 + 4 + 4 = 48, so the second one sits at 150
// and the fifth at 294.
TEST_F(ClientMainSideBar, TheHeaderAndTheEntriesSitWhereTheirPicturesPutThem) {
    startBar();
    EXPECT_EQ(text(bar().MainCaption()), QStringLiteral("Korvanta Client"));
    EXPECT_EQ(topLeft(bar().MainButton()), QPoint(10, 0));
    EXPECT_EQ(topLeft(bar().MainCaption()), QPoint(16, 2));
    EXPECT_EQ(bar().MainCaption()->Container()->Width(), 206);
    EXPECT_EQ(topLeft(bar().MainBar()), QPoint(4, 46));
    EXPECT_EQ(topLeft(bar().MainBarCaption()), QPoint(20, 66));
    // Folded, every button takes 40 + 4 of its bar and the gap of 4, from the tenant bar's bottom.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(topLeft(button(i)->Button()), QPoint(10, 102 + 48 * i)) << i;
    // "Ansicht" unfolded: its five entries from the menu bar's top (122) + 22 in steps of 16, and
    // the later buttons below its 110 rows.
    button(0)->Expand(false);
    // The first entry is at 122 + 22 = 144 and the fifth at 144 + 4 * 16 = 208.
    const int lines[] = {144, 160, 176, 192, 208};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(button(0)->ExtendedActions()->Items(i)->Caption()->Container()->Y1(), lines[i]) << i;
    // The unfolded menu bar ends at 122 + 110 = 232, and the gap of 4 puts the second button at
    // 236. From there the folded step of 48 applies again.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(topLeft(button(i)->Button()), QPoint(10, 236 + 48 * (i - 1))) << i;
}

// Goes through the mouse handlers, unlike the next test, which calls the execute handler itself.
// The entry's centre is taken only after the first click, because the entries get their final
// places when the button unfolds. Entry 2 of "Ansicht" has the ID 30, which stands for view 2.
TEST_F(ClientMainSideBar, AClickUnfoldsAButtonAndAClickOnAnEntrySwitchesTheView) {
    startBarLoaded();
    ASSERT_EQ(window->ActiveView, 0);
    clickBar(centre(button(0)->Caption()));
    ASSERT_TRUE(button(0)->Expanded());
    clickBar(centre(button(0)->ExtendedActions()->Items(2)->Caption()));
    EXPECT_EQ(window->ActiveView, 2);
    // isVisibleTo asks whether the list would show if the window did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(window->TvOffeneDokumente->isVisibleTo(window.get()));
    EXPECT_FALSE(window->TvPatienten->isVisibleTo(window.get()));
}

TEST_F(ClientMainSideBar, EachIDSwitchesItsViewOrRunsItsActionAndOthersDoNothing) {
    startBarLoaded();
    using W = TfrmKorvantaClientMain;
    // A View of -1 means that the active view must stay as it was, and a null Action that no
    // action may run. The last rows have both, for IDs the window does not know. "1O" ends in a
    // letter and must not pass for 10.
    struct Row {
        const char* ID;
        int View;
        TActionEx* W::*Action;
    };
    // clang-format off
    const Row table[] = {
        {"10", 0, nullptr}, {"20", 1, nullptr}, {"30", 2, nullptr}, {"40", 3, nullptr}, {"50", 4, nullptr},
        {"55", -1, &W::actAddOnVertrag}, {"60", -1, &W::actSendDocument}, {"70", -1, &W::actScanDocument},
        {"80", -1, &W::actExportQuartal}, {"82", -1, &W::actShowNetzbestandsliste},
        {"83", -1, &W::actImportNetzbestandslisten}, {"84", -1, &W::actImportCONDatei},
        {"90", -1, &W::actShowMandanten}, {"100", -1, &W::actOptions}, {"110", -1, &W::actGetDocuments},
        {"120", -1, &W::actShowMedicalCatalog}, {"125", -1, &W::actShowDiagnosekatalog},
        {"126", -1, &W::actShowZiffernkatalog}, {"135", -1, &W::actShowLocalOptionsFolder},
        {"160", -1, &W::actHelp}, {"170", -1, &W::actAppInfo}, {"180", -1, &W::actShowUpdateInformations},
        {"140", -1, &W::actHideForm}, {"150", -1, &W::actShutDown},
        {"999", -1, nullptr}, {"", -1, nullptr}, {"1O", -1, nullptr},
    };
    // clang-format on
    QList<TActionEx*> runs;
    // Every action in the table gets a handler that only records it, so no dialog opens and the
    // program does not shut down. The actions are enabled by hand, so that their present state
    // does not decide whether they run.
    for (const Row& row : table)
        if (row.Action) {
            TActionEx* action = window.get()->*row.Action;
            action->SetEnabled(true);
            // The action is captured by value because the loop variable ends with each pass, while
            // the list is shared by all the handlers.
            action->OnExecute = [&runs, action](QObject*) { runs << action; };
        }
    TExtendedButton scratchButton;
    TExtendedAction entry;
    for (const Row& row : table) {
        SCOPED_TRACE(row.ID);
        // Starts each row from a view other than the one it asks for: view 3 for most rows, and
        // view 1 for the row that leads to 3. Otherwise a switch that never happened would go
        // unnoticed.
        window->ChangeActiveView(row.View == 3 ? 1 : 3);
        const int before = window->ActiveView;
        runs.clear();
        entry.SetID(QLatin1String(row.ID));
        window->ExtendedBarOnExecute(window->ExtendedBar, &scratchButton, &entry);
        EXPECT_EQ(window->ActiveView, row.View >= 0 ? row.View : before);
        // Comparing the whole list also catches a second action run by the same ID.
        EXPECT_EQ(runs, row.Action ? QList<TActionEx*>{window.get()->*row.Action} : QList<TActionEx*>{});
    }
    // A missing part of the call does nothing.
    entry.SetID(QStringLiteral("100"));
    // The entry now carries the ID of the options action, which would be recorded if it ran. An
    // empty list after the three calls therefore shows that each null argument stopped the call.
    runs.clear();
    window->ExtendedBarOnExecute(nullptr, &scratchButton, &entry);
    window->ExtendedBarOnExecute(window->ExtendedBar, nullptr, &entry);
    window->ExtendedBarOnExecute(window->ExtendedBar, &scratchButton, nullptr);
    EXPECT_TRUE(runs.isEmpty());
    // So does a click on the tenant line of the header.
    const int view = window->ActiveView;
    clickBar(centre(bar().MainBarCaption()));
    EXPECT_EQ(window->ActiveView, view);
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(ClientMainSideBar, TheHeaderShowsTheDefaultTenantAndFollowsAChangeOfIt) {
    // The first tenant is the default one and the second is not, so the header's text shows which
    // of the two was picked.
    TMandant* berger = Mandanten().Add();
    berger->SetInstitutionsname(AnsiString("Praxis Berger"));
    berger->SetDefaultMandant(true);
    TMandant* hafen = Mandanten().Add();
    hafen->SetInstitutionsname(AnsiString("MVZ am Hafen"));
    startBarLoaded();
    EXPECT_EQ(text(bar().MainBarCaption()), berger->DisplayString().toQString());
    // The old mark is removed before the new one is set, so that one tenant alone is the default
    // when the view is updated.
    Mandanten().ClearDefaultMandants();
    hafen->SetDefaultMandant(true);
    window->UpdateView(true);
    EXPECT_EQ(text(bar().MainBarCaption()), hafen->DisplayString().toQString());
    EXPECT_EQ(bar().MainBarCaption()->Container()->Width(), 180);
    EXPECT_EQ(bar().MainBarCaption()->Text()->Font()->Size(), 12);

    // A name wider than the header takes a smaller size and keeps its end; a short one after it
    // has the header's size again.
    hafen->SetInstitutionsname(AnsiString("Praxis Dr. Anna Berger"));
    window->UpdateView(true);
    const TFont& font = *bar().MainBarCaption()->Text()->Font();
    EXPECT_LT(font.Size(), 12);
    // The caption has 180 pixels and 20 of them are kept free, so the text may be at most 160 wide
    // in the smaller font.
    EXPECT_LE(graphics::older::TGraficObj::TextWidth(text(bar().MainBarCaption()), font) + 20, 180);
    hafen->SetInstitutionsname(AnsiString("MVZ am Hafen"));
    window->UpdateView(true);
    // Back at 12, so the size is worked out from the header's own size each time and not from the
    // last reduced one.
    EXPECT_EQ(bar().MainBarCaption()->Text()->Font()->Size(), 12);
}

TEST_F(ClientMainSideBar, SwitchingBillingInTheOptionsRebuildsTheBarWithoutLeftovers) {
    Options().SetWantNetzabrechnung(false);
    TMandant* berger = Mandanten().Add();
    berger->SetInstitutionsname(AnsiString("Praxis Berger"));
    startBarLoaded();
    ASSERT_EQ(bar().ExtendedButtons()->Count(), 5);
    // Arms an answer for the next options dialog: it sets the option in the dialog's own copy and
    // confirms. It has to be called before the action is executed, since that call returns only
    // when the modal dialog has closed.
    const auto take = [](bool Billing) {
        test::WhenModal<TfrmOptionen>([Billing](TfrmOptionen& Dialog) {
            Dialog.tmpOptions->SetWantNetzabrechnung(Billing);
            Dialog.actTakeExecute();
        });
    };
    take(true);
    window->actOptions->Execute();
    EXPECT_TRUE(Options().WantNetzabrechnung());
    ASSERT_EQ(bar().ExtendedButtons()->Count(), 6);
    EXPECT_EQ(buttons()[3], QStringLiteral("Netzabrechnung: 55 80 84"));
    // The rebuilt bar has its header line and is the only one on the panel.
    EXPECT_EQ(text(bar().MainBarCaption()), berger->DisplayString().toQString());
    // The old bar and its view are deleted late, so onPanel lets those deletions run before it
    // counts. A bar left over from the rebuild would make this 2.
    EXPECT_EQ(onPanel(TExtendedBar::staticMetaObject), 1);
    EXPECT_EQ(onPanel(TImgView32::staticMetaObject), 1);
    // The options' OK also refreshed the status bar's button.
    EXPECT_NE(window->KorvantaPaintBoxButton, nullptr);

    // An OK that leaves the option keeps the bar.
    const TExtendedBar* kept = window->ExtendedBar;
    take(true);
    window->actOptions->Execute();
    EXPECT_EQ(window->ExtendedBar, kept);

    // The way back removes the sixth button, and the panel again has to hold one bar and one view.
    take(false);
    window->actOptions->Execute();
    EXPECT_EQ(bar().ExtendedButtons()->Count(), 5);
    EXPECT_EQ(onPanel(TExtendedBar::staticMetaObject), 1);
    EXPECT_EQ(onPanel(TImgView32::staticMetaObject), 1);
}

// The bar keeps its five buttons with empty bitmaps, and the end of the loading state shows that
// the start ran through in spite of the absent pictures. The click still works because the caption
// has a box of its own.
TEST_F(ClientMainSideBar, WithoutItsPicturesTheBarIsBuiltEmptyAndTheStartGoesOn) {
    ASSERT_TRUE(QDir(program + QStringLiteral("/Images/ExtendedBar")).removeRecursively());
    startBarLoaded();
    ASSERT_NE(window->ExtendedBar, nullptr);
    EXPECT_EQ(bar().ExtendedButtons()->Count(), 5);
    EXPECT_TRUE(bar().MainButton()->Bitmap()->Empty());
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asLoading}));
    EXPECT_TRUE(window->isVisible());
    // A click on a button still unfolds it.
    clickBar(centre(button(1)->Caption()));
    EXPECT_TRUE(button(1)->Expanded());
}

// ---- The protocol header ----

TEST_F(ClientMainSideBar, TheFilterOffersEightTypesAndOpensWithExactlyTheFiltersTypesChecked) {
    startBarLoaded();
    // Each entry is one string with fields parted by bars, the caption first. The picture
    // constants are used instead of numbers, and "Fehler", "Ausnahmefehler" and "Firewall" share
    // the red one.
    TTvSpeedButton& filter = *window->TvSpeedButtonProtocolTypes;
    EXPECT_EQ(
        filter.Items(),
        (QStringList{
            "Verbindungen||Verbindungsereignisse|" + QString::number(ImageIndexRombusAqua) + "|0|1",
            "Information||Allgemeine Information|" + QString::number(ImageIndexRombusYellow) + "|0|1",
            "Detail-Information||Detail-Information|" + QString::number(ImageIndexRombusPetrol) + "|0|1",
            "Warnung||Allgemeine Warnung|" + QString::number(ImageIndexRombusBrown) + "|0|1",
            "Fehler||Programm meldet einen Fehler|" + QString::number(ImageIndexRombusRed) + "|0|1",
            "Ausnahmefehler||Programm erzeugt einen Ausnahmefehler|" + QString::number(ImageIndexRombusRed) +
                "|0|1",
            "Debug-Informationen||Debug-Informationen|" + QString::number(ImageIndexRombusOrange) + "|0|1",
            "Firewall||Warnungen der internen Firewall|" + QString::number(ImageIndexRombusRed) + "|0|1",
        }));
    EXPECT_EQ(filter.SpeedButtonPickMode(), SpeedButtonPickModeCheckMode);
    EXPECT_EQ(filter.Hint(), QStringLiteral("Protokoll-Filter ändern"));
    EXPECT_FALSE(filter.Font()->Style() & vcl::TFontStyle::fsBold);
    EXPECT_EQ(filter.BackGroundPictureFileName(), BackGrndFolder + QStringLiteral("/TvDefault.jpg"));

    // The header's panel at the caption's right end, its buttons 17 pixels square.
    const TPanel& header = *window->PaintBoxItemsProtocolParent;
    // The panel starts 62 pixels before the right end and is 58 wide, which leaves 4 pixels free
    // there.
    EXPECT_EQ(header.Parent(), window->Panel2);
    EXPECT_EQ(QRect(header.Left(), header.Top(), header.Width(), header.Height()),
              QRect(window->Panel2->ClientWidth() - 62, 0, 58, 19));
    EXPECT_EQ(window->PaintBoxItemFocusedProtocol->PaintBoxImage()->Action(), window->actFocuseProtocol);
    EXPECT_EQ(window->PaintBoxItemDeleteProtocol->PaintBoxImage()->Action(), window->actClearProtocol);
    EXPECT_EQ(window->PaintBoxItemDeleteProtocol->PaintBoxImage()->ImageIndex(), 269);
    EXPECT_EQ(window->PaintBoxItemDeleteProtocol->PaintBoxImage()->Width(), 17);
    // The filter button whole at the panel's right edge, not half outside it.
    EXPECT_EQ(filter.Parent(), &header);
    // 40 + 18 = 58 is exactly the panel's width, so the button ends at its edge.
    EXPECT_EQ(QRect(filter.Left(), filter.Top(), filter.Width(), filter.Height()), QRect(40, 0, 18, 18));

    // Information, Fehler, Debug and the parameter type, which has no entry of its own.
    ProtocolTypes = TProtocolTypes((1u << ptInfo) | (1u << ptError) | (1u << ptDebug) | (1u << ptEmptyParam));
    // The filter is a set of bits, one per type. The handler writes the names of all four types
    // into the click text, but the list below can check only the three that have an entry.
    window->OnTvSpeedButtonBeforeDropDown(&filter);
    EXPECT_EQ(filter.ClickText(),
              QStringLiteral("Information,Fehler,Debug-Informationen,Fehlender Parameter,"));
    filter.Click();
    TVirtualStringTree* list = filter.PickTv();
    ASSERT_NE(list, nullptr);
    QStringList checked;
    for (PVirtualNode node = list->GetFirst(); node; node = list->GetNext(node))
        if (IsNodeChecked(node))
            checked << list->GetNodeData<TPickNodeRecord>(node)->Caption;
    EXPECT_EQ(checked, (QStringList{"Information", "Fehler", "Debug-Informationen"}));
    // Closes the list again, so that it is not still open when the window is destroyed.
    filter.Collapsed();
}

// Follows the filter from the check box to the shared set, from there to the lines let through,
// and then over a restart.
TEST_F(ClientMainSideBar, UncheckingDebugKeepsDebugReportsOutAndTheSetSurvivesARestart) {
    startBarLoaded();
    TTvSpeedButton& filter = *window->TvSpeedButtonProtocolTypes;
    ProtocolTypes = TProtocolTypes((1u << ptInfo) | (1u << ptDebug) | (1u << ptEmptyParam));
    filter.Click();
    TVirtualStringTree* list = filter.PickTv();
    ASSERT_NE(list, nullptr);
    PVirtualNode debug = list->GetFirst();
    // Searches by caption and not by position. If the entry were absent the loop would end with a
    // null node, which the next assertion catches.
    while (debug &&
           list->GetNodeData<TPickNodeRecord>(debug)->Caption != QLatin1String("Debug-Informationen"))
        debug = list->GetNext(debug);
    ASSERT_NE(debug, nullptr);
    // The click toggles the box, so it unchecks only if the box was checked before.
    ASSERT_TRUE(IsNodeChecked(debug));
    test::ClickCheckBox(*list, debug);
    filter.Collapsed();
    // Closing the list takes its checks over into the filter. The parameter type has no box, and
    // its bit must still be there afterwards, so the set cannot simply be rebuilt from the checked
    // entries.
    const TProtocolTypes filtered = TProtocolTypes((1u << ptInfo) | (1u << ptEmptyParam));
    EXPECT_EQ(ProtocolTypes.load(), filtered);

    // The start's own lines first.
    QCoreApplication::sendPostedEvents();
    // The events are delivered before clearing, because lines still queued from the start would
    // otherwise arrive later and mix with the two sent next.
    window->ProtocolReceiver->Clear();
    ProtocolManager().SendToMainThread(ptDebug, QStringLiteral("Debug-Zeile"));
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Info-Zeile"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(protocolTexts(), QStringList{QStringLiteral("Info-Zeile")});

    restart();
    // The stored filter, not the one of this process, is the new run's.
    EXPECT_EQ(ProtocolTypes.load(), filtered);
}

// The pin is the opposite of the option. With the option on it starts unchecked with picture 91,
// the first click checks it, shows 90 and turns the option off, and the second click undoes all of
// that. The other pass starts from the option switched off.
TEST_F(ClientMainSideBar, ThePinClickedTwiceReturnsTheOptionAndShowsGreenWhileChecked) {
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        Options().SetWantFocusedLastProtcolNode(follow);
        startBarLoaded();
        TActionEx& pin = *window->actFocuseProtocol;
        const TPaintBoxImage& item = *window->PaintBoxItemFocusedProtocol->PaintBoxImage();
        EXPECT_EQ(pin.Checked(), !follow);
        EXPECT_EQ(item.ImageIndex(), follow ? 91 : 90);
        for (int click = 1; click <= 2; ++click) {
            pin.Execute();
            const bool checked = click == 1 ? follow : !follow;
            EXPECT_EQ(pin.Checked(), checked) << click;
            EXPECT_EQ(Options().WantFocusedLastProtcolNode(), !checked) << click;
            EXPECT_EQ(item.ImageIndex(), checked ? 90 : 91) << click;
        }
        EXPECT_EQ(Options().WantFocusedLastProtcolNode(), follow);
        // The next pass sets the option before it starts a window of its own, so this one has to
        // be gone by then.
        window.reset();
    }
}

TEST_F(ClientMainSideBar, ClearingEmptiesTheTreeAndTheStoredReportsAndNewLinesStartAfresh) {
    startBarLoaded();
    // Lets every type through, so that no line is lost to the filter and the counts below depend
    // on the clearing alone.
    ProtocolTypes = TProtocolTypes(~0u);
    for (const char* line : {"eins", "zwei", "drei"})
        ProtocolManager().SendToMainThread(ptInfo, QString::fromLatin1(line));
    QCoreApplication::sendPostedEvents();
    // At least 3 and not exactly 3, since the start may have reported lines of its own.
    ASSERT_GE(window->TvProtocol->TotalCount(), 3u);
    window->actClearProtocol->Execute();
    EXPECT_EQ(window->TvProtocol->TotalCount(), 0u);
    EXPECT_TRUE(window->ProtocolReceiver->Lines().isEmpty());
    EXPECT_EQ(ProtocolManager().WithProtocolItems([](TProtocolItems& Items) { return Items.Count(); }), 0);
    // One more line after the clearing has to give a count of exactly 1. More would mean that old
    // lines came back with it.
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("vier"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(protocolTexts(), QStringList{QStringLiteral("vier")});
    EXPECT_EQ(window->TvProtocol->TotalCount(), 1u);
}

// ---- The status bar ----

TEST_F(ClientMainSideBar, TheNetworkButtonSitsInPanelFourAndShowsTheConnection) {
    startBarLoaded();
    // Calls the timer's handler directly, so the button's state is up to date without waiting.
    window->TimerSetActionsTimer(window->TimerSetActions);
    TPaintBoxButton* network = window->KorvantaPaintBoxButton;
    ASSERT_NE(network, nullptr);
    const TPaintBoxImage& shown = *network->PaintBoxItem->PaintBoxImage();
    EXPECT_EQ(window->StatusBar1->Panels()->Items(4)->Width(), 27);
    EXPECT_EQ(shown.Parent(), window->StatusBar1);
    const TStatusPanels& panels = *window->StatusBar1->Panels();
    int before = 0;
    for (int i = 0; i < 4; ++i)
        before += panels.Items(i)->Width();
    // The button lies on the status bar at the start of panel 4, so its left edge is the sum of
    // the widths of panels 0 to 3 plus 4 pixels. It has to move if one of those widths changes.
    EXPECT_EQ(QPoint(shown.Left(), shown.Top()), QPoint(before + 4, 1));
    // The counters and the memory show whole at the running font.
    const QFontMetrics metrics(window->StatusBar1->font());
    for (const int index : {1, 2})
        EXPECT_GE(panels.Items(index)->Width() - 6, metrics.horizontalAdvance(panels.Items(index)->Text()))
            << index << " " << panels.Items(index)->Text().toStdString();
    EXPECT_EQ(shown.ImageIndex(), 65);
    EXPECT_EQ(shown.Hint(), QStringLiteral("Keine Verbindung zum Korvanta-Server!"));

    QTcpServer server;
    // The server is a local variable and stays alive to the end of the test, so the connection
    // lasts through the checks that follow.
    ASSERT_TRUE(connectInterface(server));
    window->TimerSetActionsTimer(window->TimerSetActions);
    // A second run of the timer must update the existing button. The same pointer and a single
    // picture on the bar show that no other was laid over it.
    EXPECT_EQ(window->KorvantaPaintBoxButton, network);
    EXPECT_EQ(window->StatusBar1->findChildren<TPaintBoxImage*>().size(), 1);
    EXPECT_EQ(shown.ImageIndex(), 64);
    EXPECT_EQ(shown.Hint(), QStringLiteral("Verbindung zum Korvanta-Server hergestellt..."));

    // A click opens the options on their network page; the page is forgotten afterwards.
    OptionTypes::TOptionType opened = OptionTypes::otNone;
    // Armed before the click because the dialog is modal and the click returns only after it has
    // closed. The variable starts as otNone, so a dialog that never opened would fail the
    // comparison.
    test::WhenModal<TfrmOptionen>([&](TfrmOptionen& Dialog) {
        opened = Dialog.OptionType;
        Dialog.SetModalResult(mrCancel);
    });
    QTest::mouseClick(const_cast<TPaintBoxImage*>(&shown), Qt::LeftButton);
    EXPECT_EQ(opened, OptionTypes::otKorvanta);
    EXPECT_EQ(window->GlobalOptionType, OptionTypes::otNone);
}

// Asked is kept apart from Shown because the right is asked for only after the engine has passed.
// With another engine the right would be granted, yet nobody asks for it.
struct SqlConsoleCase {
    const char* Name;
    TDatabaseEngine Engine;
    bool Granted;
    bool Asked;
    bool Shown;
};

class SqlConsole : public ClientMainSideBar, public ::testing::WithParamInterface<SqlConsoleCase> {};

TEST_P(SqlConsole, OpensOnADoubleClickOnlyOnSQLiteAndWithTheRight) {
    const SqlConsoleCase& c = GetParam();
    startBarLoaded();
    // The state of the store before the double click, which may be open or closed. The end of the
    // test asks for the same state again.
    const bool open = DBEngine().Active();
    QStringList asked;
    RightsManager().OnHasRight = [&asked, &c](QObject*, const AnsiString& Right, bool) {
        asked << Right.toQString();
        return c.Granted;
    };
    bool shown = false;
    bool openWhileShown = false;
    // The answer is armed only where the console is expected, and it also notes whether the store
    // is open while the console shows.
    if (c.Shown)
        test::WhenModal<TfrmSQLiteViewer>([&](TfrmSQLiteViewer& Console) {
            shown = true;
            openWhileShown = DBEngine().Active();
            Console.actClose()->trigger();
        });
    DBEngine().SetEngine(c.Engine);
    // Calls the handler directly, so no place on the status bar has to be hit.
    window->StatusBar1->OnDblClick(window->StatusBar1);
    EXPECT_EQ(asked, c.Asked ? QStringList{QStringLiteral("SQLiteViewer")} : QStringList{});
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(openWhileShown, c.Shown);
    EXPECT_EQ(DBEngine().Active(), open);
}

INSTANTIATE_TEST_SUITE_P(ClientMainSideBar, SqlConsole,
                         ::testing::Values(SqlConsoleCase{"OtherEngine", dbeMicrosoftSQLServer, true, false,
                                                          false},
                                           SqlConsoleCase{"WithoutTheRight", dbeSQLite, false, true, false},
                                           SqlConsoleCase{"WithTheRight", dbeSQLite, true, true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Rows with an empty number and with exactly "n.v." go, for both patients. "N.V.x" stays, so the
// number is compared as a whole and not by its beginning.
TEST_F(ClientMainSideBar, ADoubleClickOnTheProtocolCaptionDeletesOnlyEmptyAndUnknownNumbers) {
    startBarLoaded();
    const bool open = DBEngine().Active();
    QString databaseFile;
    {
        // Holds the store open for the block only, so the handler called next starts from the
        // state noted in "open".
        TDBEngineBracket bracket(DBEngine());
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral(
            "insert into Insurance (PatientenInc, Versichertennummer) values (1, ''), (1, 'n.v.'), "
            "(1, 'A123456789'), (2, 'n.v.'), (2, 'N.V.x'), (2, 'M987654321')")));
    }
    window->Panel2->OnDblClick(window->Panel2);
    EXPECT_EQ(DBEngine().Active(), open);
    EXPECT_EQ(test::Sqlite3Rows(databaseFile, "select PatientenInc||'|'||Versichertennummer from Insurance "
                                              "order by Inc"),
              (QStringList{"1|A123456789", "2|N.V.x", "2|M987654321"}));
}

} // namespace

} // namespace korvanta
