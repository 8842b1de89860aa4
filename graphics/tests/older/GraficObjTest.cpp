// The older graphic objects' list and base object: naming, kinds, hit tests, storing, hints, the
// blur overlap and the clean-up of picture files.
#include "older/GraficObj.h"

#include "bitmap/Bitmap32.h"
#include "older/GR32EventHandler.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StoredBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvanta;

// Inside the namespace, so that its TLine is found before the pen settings of the same name.
namespace korvanta::graphics::older {
namespace {

// Copies the double's eight bytes as they lie in memory, so the result is little-endian on a
// little-endian host, matching the Int32LE values it is joined with.
QByteArray GraficObjFloat64LE(double Value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &Value, 8);
    return bytes;
}

// Collects what would be shown to the user and puts the previous handler back.
class GraficObjTest : public ::testing::Test {
protected:
    // The message handler belongs to a shared manager and the lambda holds a pointer to this
    // fixture. TearDown must therefore put the old one back before the fixture goes, or a later
    // message would write into a destroyed list.
    void SetUp() override {
        Previous = ShellManager().OnShowMessage;
        ShellManager().OnShowMessage = [this](const QString& Text) { Messages << Text; };
    }
    void TearDown() override { ShellManager().OnShowMessage = Previous; }

    // Destroyed after TearDown has run, so messages raised while the list is being cleared no
    // longer arrive in Messages.
    TGraficObjs Objs;
    QStringList Messages;
    std::function<void(const QString&)> Previous;
};

// A name is the kind's word plus the lowest number that is not taken in this list, whatever kind
// of object holds it. Each word counts by itself, so the first rectangle is Rechteck1 after two
// texts.
TEST_F(GraficObjTest, NamesTakeTheFirstFreeCounterWithoutRegardToCase) {
    EXPECT_EQ(Objs.AddObject(TGraficObjTyp::goText, false)->Container()->Name(), AnsiString("Text1"));
    EXPECT_EQ(Objs.AddObject(TGraficObjTyp::goText, false)->Container()->Name(), AnsiString("Text2"));
    EXPECT_EQ(Objs.AddObject(TGraficObjTyp::goRectangle, false)->Container()->Name(),
              AnsiString("Rechteck1"));

    TGraficObjs Gap;
    Gap.AddObject(TGraficObjTyp::goText, false); // Text1
    EXPECT_EQ(Gap.AddObject(TGraficObjTyp::goText, false)->Container()->Name(), AnsiString("Text2"));

    TGraficObjs Lower;
    // A circle named text1 already blocks Text1 for the next text object, because the comparison
    // ignores both case and kind.
    Lower.AddObject(TGraficObjTyp::goCircle, false)->Container()->SetName("text1");
    EXPECT_EQ(Lower.AddObject(TGraficObjTyp::goText, false)->Container()->Name(), AnsiString("Text2"));
    EXPECT_EQ(Lower.IndexOfName(QStringLiteral("TEXT1")), 0);
    EXPECT_EQ(Lower.GraficObjOfName(QStringLiteral("nichts")), nullptr);

    Objs.Items(0)->Container()->SetName("Logo");
    // The call just works out a name and reserves nothing. The number moves on to 2 once an object
    // really carries the first copy name, here in lower case.
    EXPECT_EQ(Objs.CreateNewCopyName(QStringLiteral("Logo")), QStringLiteral("Kopie 1 von Logo"));
    Objs.Items(1)->Container()->SetName("kopie 1 von logo");
    EXPECT_EQ(Objs.CreateNewCopyName(QStringLiteral("Logo")), QStringLiteral("Kopie 2 von Logo"));
    EXPECT_TRUE(Messages.isEmpty());
}

// The table lists, per kind, which parts exist after creation and whether the border is drawn at
// first. Code that works with objects of mixed kinds has to check the part pointers, since an
// arrow, for example, has no bitmap and a polygon none of the parts.
TEST_F(GraficObjTest, KindsCreateTheirPartsOnceAndRefuseAChange) {
    struct Case {
        TGraficObjTyp Typ;
        bool Bitmap, Text, Dart, Line, Stift, Blur, WantDraw;
    };
    const Case Cases[] = {
        {TGraficObjTyp::goText, true, true, false, false, false, false, false},
        {TGraficObjTyp::goBitmap, true, false, false, false, false, false, false},
        {TGraficObjTyp::goRectangle, true, false, false, false, false, false, true},
        {TGraficObjTyp::goCircle, true, false, false, false, false, false, true},
        {TGraficObjTyp::goPfeil, false, false, true, false, false, false, true},
        {TGraficObjTyp::goLinie, false, false, false, true, false, false, true},
        {TGraficObjTyp::goStift, true, false, false, false, true, false, false},
        {TGraficObjTyp::goPolygon, false, false, false, false, false, false, false},
        {TGraficObjTyp::goBlur, true, false, false, false, false, true, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(int(C.Typ));
        TGraficObj* Obj = Objs.AddObject(C.Typ, false);
        EXPECT_EQ(Obj->Bitmap() != nullptr, C.Bitmap);
        EXPECT_EQ(Obj->Text() != nullptr, C.Text);
        EXPECT_EQ(Obj->Dart() != nullptr, C.Dart);
        EXPECT_EQ(Obj->Line() != nullptr, C.Line);
        EXPECT_EQ(Obj->Stift() != nullptr, C.Stift);
        EXPECT_EQ(Obj->Blur(), C.Blur);
        EXPECT_EQ(Obj->Border()->WantDraw(), C.WantDraw);
    }
    // The loop adds the objects in the order of the table, so index 3 is the circle and index 2
    // below is the rectangle. Red is the border colour the drawing tests look for.
    EXPECT_EQ(Objs.Items(3)->Border()->Color(), TColor(0x0000FF));

    TGraficObj* Rect = Objs.Items(2);
    try {
        Rect->SetGraficObjTyp(TGraficObjTyp::goCircle);
        ADD_FAILURE() << "no exception";
    } catch (const EGraficObjError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Grafiktyp darf nachträglich nicht geändert werden!"));
    }
    EXPECT_EQ(Rect->GraficObjTyp(), TGraficObjTyp::goRectangle);
    // Setting the kind it already has is allowed; just a different one throws, and the kind then
    // stays as it was.
    EXPECT_NO_THROW(Rect->SetGraficObjTyp(TGraficObjTyp::goRectangle));
    EXPECT_TRUE(Messages.isEmpty());

    // An unknown kind does not throw. Two messages appear, first from creating the parts and then
    // from naming, and the object is added all the same, without a name or a bitmap.
    TGraficObj* Unknown = Objs.AddObject(TGraficObjTyp::goSpaceLine, false);
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("TGraficObjs.CreateObject(... Typ ist unbekannt!"),
                                     QStringLiteral("TGraficObjs.Add... Typ ist unbekannt!")}));
    EXPECT_TRUE(Unknown->Container()->Name().isEmpty());
    EXPECT_EQ(Unknown->Bitmap(), nullptr);
}

// The object with the higher index lies on top and wins where boxes overlap: (60, 60) is inside
// both, and index 1 is returned. BaloonIndex is -1 when the object itself and not one of its
// balloons was hit.
TEST_F(GraficObjTest, HitTestGivesTheUpperVisibleObjectOrBalloon) {
    TGraficObj* Lower = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Lower->Container()->SetRect({0, 0, 100, 100});
    TGraficObj* Upper = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Upper->Container()->SetRect({50, 50, 150, 150});
    int Index = 0;
    int BaloonIndex = 0;
    ASSERT_TRUE(Objs.PtInRect(60, 60, Index, BaloonIndex));
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(BaloonIndex, -1);
    // right and bottom edges lie outside
    ASSERT_TRUE(Objs.PtInRect(149, 10, Index, BaloonIndex) == false);
    EXPECT_EQ(Index, -1);

    // Hidden objects are passed over, and the one below becomes reachable.
    Upper->SetVisible(false);
    ASSERT_TRUE(Objs.PtInRect(60, 60, Index, BaloonIndex));
    EXPECT_EQ(Index, 0);

    TBitmap32 Bitmap;
    Bitmap.SetSize(300, 300);
    Lower->Baloons()->Add();
    TBaloon* Tail = Lower->Baloons()->Add();
    Tail->SetX(250);
    Tail->SetY(250);
    // The point (250, 250) is outside both boxes, so the hit can come from the balloon alone. Its
    // mouse rectangles are drawn before the test asks for it. It is the second balloon, hence
    // index 1 with the owner's index 0.
    Tail->DrawMouseRects(&Bitmap);
    ASSERT_TRUE(Objs.PtInRect(250, 250, Index, BaloonIndex));
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(BaloonIndex, 1);
}

// Focus and selection depend on each other one way at a time: focusing selects, deselecting takes
// the focus away, but losing the focus to another object leaves the selection. At most one object
// in the list is focused.
TEST_F(GraficObjTest, FocusIsOneObjectsAndSelectionFollowsIt) {
    TGraficObj* A = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    TGraficObj* B = Objs.AddObject(TGraficObjTyp::goCircle, false);
    TGraficObj* C = Objs.AddObject(TGraficObjTyp::goText, false);
    A->SetFocused(true);
    B->SetFocused(true);
    EXPECT_FALSE(A->Focused());
    EXPECT_TRUE(A->Selected()); // focusing selected it; another's focus does not deselect
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(Objs.FocusedObject(), B);
    EXPECT_EQ(Objs.SelectObject(), B); // the topmost selected
    C->SetSelected(true);
    EXPECT_EQ(Objs.SelectObject(), C);
    // Nothing inherits the focus, although A and C are still selected.
    B->SetSelected(false);
    EXPECT_FALSE(B->Focused());
    EXPECT_EQ(Objs.FocusedObject(), nullptr);

    TGraficObjs Other;
    auto* Back = static_cast<TGraficObj*>(Other.Add());
    ASSERT_TRUE(Back->LoadFromString(A->SaveToString())); // selected, not focused
    EXPECT_TRUE(Back->Selected());
    EXPECT_FALSE(Back->Focused());

    // Afterwards the objects are equals: selecting everything also removes the focus, which the
    // second call checks with C focused beforehand.
    Objs.SelectAll();
    EXPECT_EQ(Objs.SelectedCount(false), 3);
    C->SetFocused(true);
    Objs.SelectAll();
    EXPECT_FALSE(C->Focused());

    // A focused balloon makes its object the focused one; hidden objects' balloons do not count.
    TBaloon* Tail = A->Baloons()->Add();
    Tail->SetFocused(true);
    EXPECT_EQ(Objs.FocusedObject(), A);
    EXPECT_EQ(Objs.FocusedBaloon(), Tail);
    EXPECT_EQ(Objs.SelectedBaloonsCount(), 1);
    A->SetVisible(false);
    EXPECT_EQ(Objs.SelectedBaloonsCount(), 0);
    // The argument says whether hidden objects count. Hiding A leaves it selected, so there are 2
    // visible and 3 in total.
    EXPECT_EQ(Objs.SelectedCount(false), 2);
    EXPECT_EQ(Objs.SelectedCount(true), 3);

    // Reaches hidden objects too, otherwise A would still be counted below.
    Objs.ClearSelections();
    EXPECT_EQ(Objs.SelectedCount(true), 0);
    EXPECT_EQ(Objs.FocusedObject(), nullptr);
}

// The optional parts are written just when the kind has them. The test compares lengths: a pen
// object and a rectangle with equal base data may differ by exactly the pen's own block.
TEST_F(GraficObjTest, PenObjectStoresOnlyItsPenAndReloadsItsParts) {
    TGraficObj* Pen = Objs.AddObject(TGraficObjTyp::goStift, false);
    Pen->Stift()->NewPoint(3, 4, 0x00FF00, 0);
    Pen->Stift()->NewPoint(5, 6, 0x00FF00, 0);
    Pen->SetMagnification(0);
    const AnsiString Stored = Pen->SaveToString();
    const AnsiString PenBlock = Pen->Stift()->SaveToString();

    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->SetMagnification(0);
    // Names are stored with their length, so different ones would shift the comparison of sizes.
    Rect->Container()->SetName(Pen->Container()->Name());
    Rect->SetCreated(Pen->Created());
    // A rectangle is the same block less the pen; the pen is the only optional part written.
    EXPECT_EQ(Stored.size() - Rect->SaveToString().size(), PenBlock.size());

    TGraficObjs Other;
    auto* Back = static_cast<TGraficObj*>(Other.Add());
    ASSERT_TRUE(Back->LoadFromString(Stored));
    EXPECT_EQ(Back->GraficObjTyp(), TGraficObjTyp::goStift);
    ASSERT_NE(Back->Stift(), nullptr);
    EXPECT_NE(Back->Bitmap(), nullptr);
    EXPECT_EQ(Back->Text(), nullptr);
    EXPECT_EQ(Back->Dart(), nullptr);
    EXPECT_EQ(Back->Line(), nullptr);
    EXPECT_EQ(Back->Stift()->PointItems()->Count(), 2);
    // A stored magnification of 0 comes back as 1.5, the value new objects start with.
    EXPECT_EQ(Back->Magnification(), 1.5);
}

// Pins the byte layout, which existing files depend on: a field added, dropped or moved makes this
// fail. The values are chosen to be recognisable, and the times are fixed so that the clock does
// not get into the block.
TEST_F(GraficObjTest, RectangleObjectIsStoredFieldByField) {
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->SetCreated(46000.5);
    Rect->SetModified(46001.25);
    Rect->Container()->SetGUID("0123456789ABCDEF0123456789ABCDEF");
    Rect->Container()->SetName("R");
    Rect->Container()->SetRect({10, 20, 110, 70});
    using test::Int32LE;
    // The positions count from the start of the whole object, not of the nested block. The header
    // takes 4 + 4 + 4 + 8 + 8 = 28 bytes and the box 129, so the box begins with 28 + 129 = 157.
    // It holds its rectangle twice: as 10, 20, 110, 70 and as left, top, width, height with 100
    // and 50.
    const auto Float = GraficObjFloat64LE;
    // Each nested block starts with the absolute position after it and the base's Integer1.
    const QByteArray Box = Int32LE(157) + Int32LE(0) + Int32LE(32) + "0123456789ABCDEF0123456789ABCDEF" +
                           Int32LE(1) + "R" + Int32LE(0) + Int32LE(101) + Int32LE(0) + Int32LE(0x008000) +
                           Int32LE(0) + Int32LE(0) + Int32LE(0x7FFF0000) + Int32LE(80) + Int32LE(10) +
                           Int32LE(20) + Int32LE(110) + Int32LE(70) + Int32LE(10) + Int32LE(20) +
                           Int32LE(100) + Int32LE(50) + Int32LE(0) + Int32LE(0) + Float(0);
    // The outer number 393 is the total length. The others can be traced the same way: rounding
    // starts at 201 and takes 28 bytes, giving 229; the edit mode adds 4 and the border block 24,
    // giving 257; the fill ends at 277 and the projection at 317. A changed field shifts all
    // positions after it.
    const QByteArray Expected =
        Int32LE(393) + Int32LE(0) + Int32LE(3) + Float(46000.5) + Float(46001.25) + Box +
        Int32LE(0) + // no balloons
        Int32LE(0) + Int32LE(0) + Int32LE(0) + Float(1.5) + Int32LE(0) + Int32LE(3) + Int32LE(0) +
        Int32LE(0) + Int32LE(0) +                          // line colour, alpha
        Int32LE(229) + Int32LE(0) + QByteArray(20, '\0') + // rounding
        Int32LE(0) +                                       // edit mode
        Int32LE(257) + Int32LE(0) + Int32LE(0x0000FF) + Int32LE(0) + Int32LE(1) + Int32LE(1) + // border
        Int32LE(277) + Int32LE(0) + Int32LE(0xA5F6FF) + Int32LE(0) + Int32LE(0) +              // fill
        Int32LE(317) + Int32LE(0) + QByteArray(32, '\0') +                                     // projection
        Float(100) + Int32LE(1) +                           // radius, antialiased
        Int32LE(0) + Int32LE(3) + Int32LE(3) + Int32LE(0) + // blur, ignore brightness
        Int32LE(377) + Int32LE(0) + Int32LE(0) + Int32LE(0) + Int32LE(0) + Int32LE(0xFFFFFF) + Int32LE(0) +
        Int32LE(0) +                                       // gradient
        Int32LE(0) + Int32LE(1) + Int32LE(0) + Int32LE(0); // brush, visible, id, enabled
    // Compared as spaced hex, so that a failure shows which byte differs.
    EXPECT_EQ(Rect->SaveToString().bytes().toHex(' '), Expected.toHex(' '));
}

// There are three depths of copying. Assign takes over identity, place, content and look; Assign90
// leaves the target its own name and GUID; AssignProperties takes the look and leaves box and text
// alone.
TEST_F(GraficObjTest, CopiesTakeWhatTheirKindAsks) {
    TGraficObj* Source = Objs.AddObject(TGraficObjTyp::goText, false);
    Source->Container()->SetRect({5, 6, 105, 56});
    Source->Text()->SetLines({QStringLiteral("Hallo")});
    Source->Border()->SetStaerke(4);
    Source->SetLineColor(0x123456);
    Source->SetBlurRadius(7);

    TGraficObjs Other;
    auto* Copy = static_cast<TGraficObj*>(Other.Add());
    Copy->Assign(Source);
    EXPECT_EQ(Copy->GraficObjTyp(), TGraficObjTyp::goText);
    EXPECT_EQ(Copy->Container()->GUID(), Source->Container()->GUID());
    EXPECT_EQ(Copy->Text()->Lines(), Source->Text()->Lines());
    EXPECT_EQ(Copy->Border()->Staerke(), 4);
    EXPECT_EQ(Copy->BlurRadius(), 7);
    // The line colour is not part of the copy: the source has 0x123456 and the copy stays at 0.
    EXPECT_EQ(Copy->LineColor(), 0);
    // The width follows from the box, 105 - 5 = 100, and shows that Assign also rendered the copy
    // without a separate call.
    EXPECT_EQ(Copy->Bitmap()->Width(), 100); // rendered

    TGraficObj* Kept = Other.AddObject(TGraficObjTyp::goText, false);
    const AnsiString Guid = Kept->Container()->GUID();
    Kept->Assign90(Source);
    EXPECT_EQ(Kept->Container()->Name(), AnsiString("Text2")); // the copy above took Text1
    EXPECT_EQ(Kept->Container()->GUID(), Guid);
    EXPECT_EQ(Kept->Container()->GetRect(), Source->Container()->GetRect());

    TGraficObj* Look = Other.AddObject(TGraficObjTyp::goText, false);
    Look->Container()->SetRect({0, 0, 10, 10});
    Look->AssignProperties(Source);
    EXPECT_EQ(Look->Border()->Staerke(), 4);
    EXPECT_EQ(Look->Container()->GetRect(), (TRect{0, 0, 10, 10}));
    EXPECT_TRUE(Look->Text()->Lines().isEmpty());
}

// A drag is worked out from a frozen start: the Frost call stores the position when the mouse goes
// down, and each move adds its whole distance to that. Moves without a Frost call before them
// would count from an outdated start.
TEST_F(GraficObjTest, ProjectionCornersAndBalloonTipsFollowADrag) {
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->ProjectionRect()->SetX3(4);
    Rect->FrostProjectionMarkRect();
    int Changes = 0;
    Rect->OnChange = [&Changes](QObject*) { ++Changes; };
    // This corner is the third one: 4 + 3 = 7 and 0 - 2 = -2. Both coordinates change, yet
    // OnChange must fire once.
    Rect->ProjectionMoveCorner(TMouseMoveMode::mmmProjectionRU, 3, -2, {});
    EXPECT_EQ(Rect->ProjectionRect()->X3(), 7);
    EXPECT_EQ(Rect->ProjectionRect()->Y3(), -2);
    EXPECT_EQ(Changes, 1);

    TBaloon* Tip = Rect->Baloons()->Add();
    Tip->SetX(11);
    Tip->SetY(20);
    Rect->FrostBaloonMarkRect();
    // The plain move would give 11 + 5 = 16 and 20 + 1 = 21. With Ctrl held both go up to a
    // multiple of ten, 20 and 30, even though 21 lies nearer to 20.
    Rect->BallonMoveCorner(0, 5, 1, vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft);
    EXPECT_EQ(QPoint(Tip->X(), Tip->Y()), QPoint(20, 30));
    // Counts again from the frozen (11, 20) and not from the snapped (20, 30), which would have
    // given (25, 31).
    Rect->BallonMoveCorner(0, 5, 1, {});
    EXPECT_EQ(QPoint(Tip->X(), Tip->Y()), QPoint(16, 21));
}

// The hint is put together from name, description if there is one, the two times and, for a text
// object, its lines. The text lines each end with a line break, so that hint closes with one,
// while the rectangle's stops after the time.
TEST_F(GraficObjTest, HintListsNameTimesAndTextLines) {
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    // Date and time are added because the day is the whole part and the time the fraction of one
    // number. Day, month and hour below ten check the leading zeros.
    Text->SetCreated(EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 0, 0));
    Text->SetModified(EncodeDate(2026, 12, 24) + EncodeTime(18, 30, 0, 0));
    Text->Text()->SetLines({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    EXPECT_EQ(Text->GetHintString(),
              QStringLiteral("Text1\r\nErstellt: 04.03.2026 : 05:06\r\n"
                             "Letzte Änderung: 24.12.2026 : 18:30\r\nEins\r\nZwei\r\n"));
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->SetCreated(Text->Created());
    Rect->SetModified(Text->Created());
    Rect->Container()->SetDescription("Befund");
    EXPECT_EQ(Rect->GetHintString(), QStringLiteral("Rechteck1\r\nBefund\r\nErstellt: 04.03.2026 : 05:06\r\n"
                                                    "Letzte Änderung: 04.03.2026 : 05:06"));
}

// A blur area shows what lies below it, so its bitmap is out of date once something there changes.
// Emptying it to width 0 marks that; areas away from the change keep theirs.
TEST_F(GraficObjTest, BlurAreasAboveAChangedObjectAreEmptied) {
    TGraficObj* Line = Objs.AddObject(TGraficObjTyp::goLinie, false);
    // With the first point lower than the second, the span has to be put in order first: x 20 ..
    // 40, y 10 .. 200. Taken as given, top would lie below bottom and the overlap with the middle
    // area would be missed.
    Line->Line()->CalcP1(20, 200); // the first point lies lower
    Line->Line()->CalcP2(40, 10);
    TGraficObj* Below = Objs.AddObject(TGraficObjTyp::goBlur, false);
    Below->Container()->SetRect({500, 500, 600, 600});
    TGraficObj* Middle = Objs.AddObject(TGraficObjTyp::goBlur, false);
    Middle->Container()->SetRect({0, 100, 30, 120});
    TGraficObj* Touching = Objs.AddObject(TGraficObjTyp::goBlur, false);
    Touching->Container()->SetRect({43, 50, 60, 60}); // 3 pixels right of the line's span
    for (TGraficObj* Blur : {Below, Middle, Touching})
        Blur->Bitmap()->SetSize(5, 5);

    EXPECT_TRUE(Objs.CheckObjectRectInBlurRects(0));
    EXPECT_EQ(Below->Bitmap()->Width(), 5);
    EXPECT_EQ(Middle->Bitmap()->Width(), 0);
    EXPECT_EQ(Touching->Bitmap()->Width(), 0);
    // Index 3 is the last object, so there is no area above it that could be emptied and the
    // answer is false.
    EXPECT_FALSE(Objs.CheckObjectRectInBlurRects(3));

    // Empties the areas wherever they lie, including the distant one that the check above had
    // spared.
    Objs.ResetBlurObjects();
    EXPECT_EQ(Below->Bitmap()->Width(), 0);
}

// The picture's file name is made from the object's GUID, so that text decides which file gets
// deleted. A GUID that is not in the proper form must lead to no deletion at all.
TEST_F(GraficObjTest, BeforeDeleteOnlyFollowsAWellFormedGUID) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    const QString Victim = Dir.filePath(QStringLiteral("x.Bmp"));
    // The file carries the GUID in lower case while the object gets it in upper case further down;
    // the clean-up has to find it nevertheless.
    const QString Picture = Dir.filePath(QStringLiteral("sub/") + Guid.toLower() + QStringLiteral(".bmp"));
    for (const QString& Path : {Victim, Picture}) {
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    TGraficObj* Pic = Objs.AddObject(TGraficObjTyp::goBitmap, false);
    Pic->Container()->SetGUID("../../x");
    // Having nothing to delete is no failure: the result is true although both files are still
    // there.
    EXPECT_TRUE(Objs.BeforeDelete(Dir.filePath(QStringLiteral("sub"))));
    EXPECT_TRUE(QFile::exists(Victim));
    EXPECT_TRUE(QFile::exists(Picture));

    Pic->Container()->SetGUID(AnsiString(Guid));
    EXPECT_TRUE(Objs.BeforeDelete(Dir.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(QFile::exists(Picture));
    EXPECT_TRUE(QFile::exists(Victim));
}

// Records the calls as text and compares the whole sequence at the end, so that order, flags and
// missing calls are checked at once. In the recorded save lines the first number is ClearBitmap
// and the second OnlyIfNotExists.
TEST_F(GraficObjTest, AHostGetsThePictureEventsWithTheirFlags) {
    TGR32EventHandler& Hub = GR32EventHandler();
    QStringList Calls;
    Hub.OnSaveGraficObjPicture = [&Calls](QObject* Sender, bool ClearBitmap, bool OnlyIfNotExists) {
        Calls << QStringLiteral("save %1 %2 %3")
                     .arg(static_cast<TGraficObj*>(Sender)->Container()->Name().toQString())
                     .arg(ClearBitmap)
                     .arg(OnlyIfNotExists);
    };
    Hub.OnLoadGraficObjPicture = [&Calls](QObject*) { Calls << QStringLiteral("load"); };
    Hub.OnAfterAddObject = [&Calls](QObject* Sender) {
        Calls << QStringLiteral("added ") + static_cast<TGraficObj*>(Sender)->Container()->Name().toQString();
    };
    // A failing delete hook is shown; the object goes all the same.
    Hub.OnDeleteGraficObjFiles = [](QObject*) { throw Exception(QStringLiteral("Datei gesperrt")); };

    TGraficObj* Pic = Objs.AddObject(TGraficObjTyp::goBitmap, false);
    Objs.AddObject(TGraficObjTyp::goRectangle, false);
    // Saving the object asks for a plain save, 0 0. Unloading saves with ClearBitmap set, 1 0,
    // since the bitmap is given up afterwards. Assigning then loads the source and saves with 0 1,
    // which spares a file that already exists.
    Pic->SaveToString();
    Pic->UnLoad();
    EXPECT_FALSE(Pic->Loaded());
    TGraficObjs Other;
    static_cast<TGraficObj*>(Other.Add())->Assign(Pic); // loads the source first
    Objs.Delete(0);
    Objs.Delete(0); // a rectangle has no files
    // The hub is shared and the handlers refer to the local Calls, so they must go before this
    // test ends and its lists are destroyed. The checks above are EXPECTs, which continue after a
    // failure, so this point is still reached then.
    Hub.OnSaveGraficObjPicture = nullptr;
    Hub.OnLoadGraficObjPicture = nullptr;
    Hub.OnAfterAddObject = nullptr;
    Hub.OnDeleteGraficObjFiles = nullptr;

    EXPECT_EQ(Calls, (QStringList{QStringLiteral("added Grafik1"), QStringLiteral("added Rechteck1"),
                                  QStringLiteral("save Grafik1 0 0"), QStringLiteral("save Grafik1 1 0"),
                                  QStringLiteral("load"), QStringLiteral("save Grafik1 0 1")}));
    EXPECT_EQ(Objs.Count(), 0);
    // Exactly one message for two deletions: the picture's hook failed and was shown, the
    // rectangle's was not called.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Datei gesperrt")});
}

// Relies on the hub having no handlers, as the test before leaves it. Saving, loading and deleting
// then pass quietly, and asking for the bitmap to be cleared on saving does not leave the object
// unloaded.
TEST_F(GraficObjTest, WithoutAHostPicturesAreNeitherStoredNorDeleted) {
    TGraficObj* Pic = Objs.AddObject(TGraficObjTyp::goBitmap, false);
    EXPECT_NO_THROW(Pic->SavePicture(true, false));
    EXPECT_NO_THROW(Pic->LoadPicture());
    EXPECT_TRUE(Pic->Loaded());
    Objs.Delete(0);
    EXPECT_EQ(Objs.Count(), 0);
    EXPECT_TRUE(Messages.isEmpty());
}

} // namespace
} // namespace korvanta::graphics::older
