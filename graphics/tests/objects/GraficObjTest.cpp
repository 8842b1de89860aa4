// The print layout's graphic-object model: the stored layouts of the object and its parts, the
// kind and its parts, the copies, selection, the picture hub and the object list.
#include "objects/GR32EventHandler.h"
#include "objects/GraficObjs.h"

#include "StoredBytes.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace korvanta;

namespace {

// Messages shown while it lives, instead of the report channel.
class GraficObjShownMessages {
public:
    // The handler captures this, so the object has to stay where it was built while it is
    // installed. Messages raised before it is declared are not collected, so it goes ahead of the
    // load under test.
    GraficObjShownMessages() {
        ShellManager().OnShowMessage = [this](const QString& Text) { Texts << Text; };
    }
    // Leaves no handler behind instead of putting back an earlier one, so two of these must not be
    // nested.
    ~GraficObjShownMessages() { ShellManager().OnShowMessage = nullptr; }
    QStringList Texts;
};

// The hub's events, cleared again at the end of a test.
class GraficObjHubEvents {
public:
    // The hub is shared between tests and their handlers capture locals by reference. Clearing in
    // a destructor also works when an ASSERT leaves the test early; a handler left in place would
    // write to lists that no longer exist.
    ~GraficObjHubEvents() {
        GR32EventHandler().OnLoadGraficObjPicture = nullptr;
        GR32EventHandler().OnSaveGraficObjPicture = nullptr;
        GR32EventHandler().OnAfterAddObject = nullptr;
    }
};

// Builds one line of Name:Kind pairs in the order GetStreamableProperties returns them, so a
// property that is missing, moved or retyped shows up as a difference in the text. Streamable
// properties that are not published are left out.
QString GraficObjPublishedNames(const QMetaObject* Class) {
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(Class))
        if (info.Published)
            names << QString::fromLatin1(info.Name) + QLatin1Char(':') + QString::number(info.Kind);
    return names.join(QLatin1Char(' '));
}

// Copies the number's bytes as they lie in memory, which is little-endian order only on a
// little-endian host.
QByteArray GraficObjDoubleLE(double Value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &Value, 8);
    return bytes;
}

// Four bytes of length, then the characters without a terminator. An empty text is therefore four
// zero bytes, as for the box's description below.
QByteArray GraficObjAnsi(const QByteArray& Text) {
    return test::Int32LE(quint32(Text.size())) + Text;
}

TEST(GraficObjModel, EveryClassPublishesItsPropertiesInStoredOrderWithTheirKinds) {
    // Kinds: 1 integer, 3 enumeration (Booleans too), 4 float, 7 class, 8 event, 10 ANSI text, 18 Unicode.
    struct Case {
        const QMetaObject* Class;
        const char* Expected;
    };
    // The blocks written by hand in the next test follow the same order, so a change here also
    // changes what is stored. TMarkBox repeats the TCustomBox list and adds its own property at
    // the end.
    const Case cases[] = {
        {&TCustomBox::staticMetaObject,
         "Integer1:1 GUID:10 Name:10 Description:10 Flaeche:7 BorderColor:1 BorderColorAlphaValue:1 X1:1 "
         "Y1:1 X2:1 Y2:1 WantCheckInvalideValues:3 ResizeFix:3 AspectRatio:4 MarginLeft:1 MarginTop:1 "
         "MarginRight:1 MarginBottom:1"},
        {&TMarkBox::staticMetaObject,
         "Integer1:1 GUID:10 Name:10 Description:10 Flaeche:7 BorderColor:1 BorderColorAlphaValue:1 X1:1 "
         "Y1:1 X2:1 Y2:1 WantCheckInvalideValues:3 ResizeFix:3 AspectRatio:4 MarginLeft:1 MarginTop:1 "
         "MarginRight:1 MarginBottom:1 Selected:3"},
        {&TProjectionRect::staticMetaObject, "Integer1:1 X1:1 Y1:1 X2:1 Y2:1 X3:1 Y3:1 X4:1 Y4:1"},
        {&TBaloon::staticMetaObject, "IntegerA:1 X:1 Y:1 Selected:3 Focused:3 RumpfFixierung:3"},
        {&TDart::staticMetaObject,
         "Integer1:1 Staerke:1 PfeilSpitzeX:1 PfeilSpitzeY:1 PfeilEndeX:1 PfeilEndeY:1"},
        {&korvanta::TLine::staticMetaObject, "Integer1:1 P1X:1 P1Y:1 P2X:1 P2Y:1 Staerke:1 LineHoldMode:3"},
        {&TFarbverlauf::staticMetaObject,
         "Integer1:1 Active:3 StartColor:1 StartAlpha:1 EndColor:1 EndAlpha:1 GradientDirection:3"},
        {&TGraficObj::staticMetaObject,
         "IntegerA:1 GraficObjTyp:3 Created:4 Modified:4 Container:7 Baloons:7 Selected:3 Focused:3 "
         "MasterAlpha:1 Magnification:4 RaisedRahmen:3 RaisedRahmenStaerke:1 FineRotate:1 LineColor:1 "
         "LineAlpha:1 Abrunden:7 EditMode:3 Border:7 Flaeche:7 ProjectionRect:7 Radius:4 Antialiased:3 "
         "Text:7 Dart:7 Line:7 Stift:7 Blur:3 BlurRadius:1 BlurPasses:1 IgnoreHelligkeit:3 Farbverlauf:7 "
         "BrushBitmapIndex:1 Visible:3 RepeaterID:10 PageNumber:1 PageFix:3 UserColor:1 TestRecords:1 "
         "FileName:10 Vortext:10 Nachtext:10 RepeaterTable:7 FunctionText:18 IsTableColumn:3 "
         "IsTableSumUp:3 GraficDisplayTyp:3 ForeignObjID:18"},
        {&TRepeaterColumn::staticMetaObject,
         "IntegerA:1 FieldName:10 Caption:10 Width:1 Alignment:3 FieldID:10 CaptionID:10 Bold:3 "
         "GraficObjTyp:3 Visible:3 SumUp:3 SumUpBold:3"},
        {&TRepeaterTable::staticMetaObject,
         "Integer1:1 RepeaterColumns:7 RowHeight:1 Border:3 CaptionsBold:3 FontName:10 FontSize:1 "
         "LeftSpace:1 "
         "SpaceLineID:10 SpaceCharID:10 FontColor:1 BorderColor:1 CaptionsBackgroundColor:1 CaptionsInside:3 "
         "ColumnSpaceCharID:10 CaptionSpaceLineID:10 ForeignObjectID:10 ForeignObjectTyp:1 "
         "SumUpSpaceLineID:10"},
        // The hub publishes only its events (8), in order.
        {&TGR32EventHandler::staticMetaObject, "OnUndoListAddScreenShot:8 OnDeleteGraficObjFiles:8 "
                                               "OnLoadGraficObjPicture:8 OnSaveGraficObjPicture:8 "
                                               "OnGraficObjAdjustRect:8 OnAfterAddObject:8"},
    };
    // The class name goes into the failure message, since one loop compares all the classes.
    for (const Case& c : cases)
        EXPECT_EQ(GraficObjPublishedNames(c.Class), QString::fromLatin1(c.Expected)) << c.Class->className();
}

TEST(GraficObjModel, PartsAreStoredAsHandWrittenBlocks) {
    // The leading end value counts from the start of the block and includes its own four bytes:
    // eight 32-bit values give 32. The Boolean and the direction also take four bytes each.
    TFarbverlauf gradient;
    // End 32, Integer1, Active, StartColor, StartAlpha, EndColor, EndAlpha, GradientDirection.
    const QByteArray gradientBytes = test::Int32LE(32) + test::Int32LE(0) + test::Int32LE(0) +
                                     test::Int32LE(0) + test::Int32LE(0) + test::Int32LE(0xFFFFFF) +
                                     test::Int32LE(0) + test::Int32LE(0);
    EXPECT_EQ(gradient.SaveToString().bytes().toHex(' '), gradientBytes.toHex(' '));

    // Left untouched, so the block also pins the defaults: strength 3, tip at 100,100 and end at
    // 200,100. Seven values of four bytes make the end 28.
    TDart dart;
    const QByteArray dartBytes = test::Int32LE(28) + test::Int32LE(0) + test::Int32LE(3) +
                                 test::Int32LE(100) + test::Int32LE(100) + test::Int32LE(200) +
                                 test::Int32LE(100);
    EXPECT_EQ(dart.SaveToString().bytes().toHex(' '), dartBytes.toHex(' '));

    TBaloon baloon;
    // A negative coordinate is stored in two's complement, hence the quint32 cast in the expected
    // bytes.
    baloon.SetX(-5);
    baloon.SetY(70);
    baloon.SetRumpfFixierung(TRumpfFixierung::rfUM);
    const QByteArray baloonBytes = test::Int32LE(28) + test::Int32LE(0) + test::Int32LE(quint32(-5)) +
                                   test::Int32LE(70) + test::Int32LE(0) + test::Int32LE(0) + test::Int32LE(8);
    EXPECT_EQ(baloon.SaveToString().bytes().toHex(' '), baloonBytes.toHex(' '));

    TCustomBox box;
    // The texts differ in length, 32, 5 and 0 characters, so every offset behind them depends on
    // the length prefixes being right.
    box.SetGUID("0123456789ABCDEF0123456789ABCDEF");
    box.SetName("Text1");
    box.SetX1(10);
    box.SetY1(20);
    box.SetX2(30);
    box.SetY2(40);
    box.SetAspectRatio(0.5);
    box.SetMarginBottom(-2);
    // The fill's block ends at 77 (absolute), the box's at 133.
    const QByteArray fill =
        test::Int32LE(77) + test::Int32LE(0) + test::Int32LE(0x008000) + test::Int32LE(0) + test::Int32LE(0);
    // The offsets add up as 4 for the end, 4 for Integer1, 36 for the GUID, 9 for the name and 4
    // for the empty description, which is 57. The fill's 20 bytes bring it to 77. Eight 32-bit
    // values lead to 109, the double to 117 and four margins to 133. A nested block thus gives its
    // end from the start of the outermost one.
    const QByteArray boxBytes =
        test::Int32LE(133) + test::Int32LE(0) + GraficObjAnsi("0123456789ABCDEF0123456789ABCDEF") +
        GraficObjAnsi("Text1") + GraficObjAnsi("") + fill + test::Int32LE(0x7FFF0000) + test::Int32LE(80) +
        test::Int32LE(10) + test::Int32LE(20) + test::Int32LE(30) + test::Int32LE(40) + test::Int32LE(0) +
        test::Int32LE(0) + GraficObjDoubleLE(0.5) + test::Int32LE(0) + test::Int32LE(0) + test::Int32LE(0) +
        test::Int32LE(quint32(-2));
    EXPECT_EQ(box.SaveToString().bytes().toHex(' '), boxBytes.toHex(' '));

    // Reads the bytes written by hand, not the output of SaveToString, so an error made alike in
    // writing and reading would still show. The rectangle and the ratio lie behind the nested fill
    // and come out right only if the reader leaves that block at 77.
    TCustomBox loaded;
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(boxBytes)));
    EXPECT_EQ(loaded.GUID(), AnsiString("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(loaded.GetRect(), (TRect{10, 20, 30, 40}));
    EXPECT_EQ(loaded.AspectRatio(), 0.5);
}

// One object of every kind with every part filled, through a fresh list.
TEST(GraficObjModel, EveryKindRoundTripsThroughAFreshList) {
    TGraficObjs objs;
    // Relies on the kinds being numbered without gaps from 0 to goRepeater. The objects are
    // appended in that order, so an object's index in the list equals its kind; the checks further
    // down use this.
    for (int kind = 0; kind <= int(TGraficObjTyp::goRepeater); ++kind) {
        TGraficObj* obj = objs.AddObject(TGraficObjTyp(kind), false);
        obj->Container()->SetDescription("Beschreibung");
        // The value depends on the kind, so objects that changed places in the list would be
        // noticed.
        obj->Container()->SetX2(50 + kind);
        obj->Baloons()->Add()->SetX(kind);
        obj->SetMasterAlpha(kind);
        // The euro sign lies outside Latin-1, so this property survives only if it is stored as
        // Unicode.
        obj->SetFunctionText(QStringLiteral("=Feld€"));
        obj->Farbverlauf()->SetActive(true);
        obj->ProjectionRect()->SetX3(kind);
        obj->SetPageNumber(kind % 3);
        // The parts from here on exist only for the kinds that use them; for other kinds the
        // getter returns null.
        if (obj->Text())
            obj->Text()->SetLines({QStringLiteral("Zeile 1"), QStringLiteral("Grüße")});
        if (obj->Dart())
            obj->Dart()->SetStaerke(7);
        if (obj->Line())
            obj->Line()->SetLineHoldMode(TLineHoldMode::LineHoldModeVertikal);
        if (obj->Stift())
            obj->Stift()->NewPoint(3, 4, 0x00FF00, 20);
        if (obj->RepeaterTable())
            obj->RepeaterTable()->RepeaterColumns()->Add()->SetWidth(120);
    }
    const AnsiString stored = objs.SaveToString();
    ASSERT_FALSE(stored.isEmpty());

    // A second list, so nothing can be left over from the objects that were saved.
    TGraficObjs loaded;
    ASSERT_TRUE(loaded.LoadFromString(stored));
    ASSERT_EQ(loaded.Count(), objs.Count());
    for (int i = 0; i < objs.Count(); ++i) {
        SCOPED_TRACE(i);
        TGraficObj* a = objs.Items(i);
        TGraficObj* b = loaded.Items(i);
        EXPECT_EQ(b->GraficObjTyp(), a->GraficObjTyp());
        EXPECT_EQ(b->Container()->Name(), a->Container()->Name());
        EXPECT_EQ(b->Container()->GUID(), a->Container()->GUID());
        EXPECT_EQ(b->Container()->X2(), a->Container()->X2());
        EXPECT_EQ(b->Container()->ResizeFix(), a->Container()->ResizeFix());
        EXPECT_EQ(b->Baloons()->Count(), 1);
        EXPECT_EQ(b->MasterAlpha(), a->MasterAlpha());
        EXPECT_EQ(b->FunctionText(), a->FunctionText());
        EXPECT_EQ(b->FileName(), a->FileName());
        EXPECT_EQ(b->Created(), a->Created());
        EXPECT_EQ(b->Border()->Color(), a->Border()->Color());
        EXPECT_TRUE(b->Farbverlauf()->Active());
        // Compares with the index because X3 was set to the kind, and the two are equal here.
        EXPECT_EQ(b->ProjectionRect()->X3(), i);
        EXPECT_EQ(b->Blur(), a->Blur());
        EXPECT_EQ(b->Radius(), a->Radius());
        // Covers the stored properties that have no check of their own. The single checks before
        // it are there to name the property when something differs.
        EXPECT_EQ(b->SaveToString(), a->SaveToString());
    }
    // A copied list is the same list.
    TGraficObjs copied;
    // Copying a whole list keeps names and GUIDs, since the stored blocks of both sides have to be
    // equal byte for byte.
    copied.Assign(&objs);
    ASSERT_EQ(copied.Count(), objs.Count());
    for (int i = 0; i < objs.Count(); ++i)
        EXPECT_EQ(copied.Items(i)->SaveToString(), objs.Items(i)->SaveToString()) << i;
    // The text part was made by the kind before its lines were read.
    ASSERT_NE(loaded.Items(1)->Text(), nullptr);
    EXPECT_EQ(loaded.Items(1)->Text()->Lines(),
              (QStringList{QStringLiteral("Zeile 1"), QStringLiteral("Grüße")}));
    // The indexes are kind numbers: 5 is the arrow, 6 the line, 8 the pen and 15 the repeater.
    EXPECT_EQ(loaded.Items(5)->Dart()->Staerke(), 7);
    EXPECT_EQ(loaded.Items(6)->Line()->LineHoldMode(), TLineHoldMode::LineHoldModeVertikal);
    EXPECT_EQ(loaded.Items(8)->Stift()->PointItems()->Count(), 1);
    EXPECT_EQ(loaded.Items(15)->RepeaterTable()->RepeaterColumns()->Items(0)->Width(), 120);
}

// A block of one object whose values at the given byte offsets are replaced.
AnsiString GraficObjPatched(TGraficObjTyp Kind, int Offset, const QByteArray& Bytes) {
    TGraficObj obj;
    obj.SetGraficObjTyp(Kind);
    QByteArray bytes = obj.SaveToString().bytes();
    // Replaces as many bytes as it inserts, so the block keeps its length and the end values in it
    // stay valid. Offset counts from the start of the block, and Bytes must have the width of the
    // stored value.
    bytes.replace(Offset, Bytes.size(), Bytes);
    return AnsiString::fromBytes(bytes);
}

TEST(GraficObjModel, StreamsFromElsewhereAreReadSafely) {
    // End, IntegerA, kind at 8, Created at 12, Modified at 20, the box from 28.
    TGraficObj magnifier;
    magnifier.SetGraficObjTyp(TGraficObjTyp::goMagnifier);
    // A magnification of 0 has to come out as 1.5 after saving and loading. The check looks only
    // at the result, so it leaves open whether the setter or the reader replaces the value.
    magnifier.SetMagnification(0);
    TGraficObj loaded;
    ASSERT_TRUE(loaded.LoadFromString(magnifier.SaveToString()));
    EXPECT_EQ(loaded.Magnification(), 1.5);

    // A cut block fails instead of passing for an object.
    const QByteArray whole = magnifier.SaveToString().bytes();
    TGraficObj cut;
    // The end value at the front still gives the full length, so it now points nine bytes past the
    // data.
    EXPECT_FALSE(cut.LoadFromString(AnsiString::fromBytes(whole.left(whole.size() - 9))));

    GraficObjShownMessages messages;
    TGraficObj unknown;
    // 16 is one above goRepeater, the last known kind. Loading still succeeds and keeps the
    // number, but it reports one message and makes no parts for the kind.
    EXPECT_TRUE(unknown.LoadFromString(GraficObjPatched(TGraficObjTyp::goNone, 8, test::Int32LE(16))));
    EXPECT_EQ(int(unknown.GraficObjTyp()), 16);
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("TGraficObjs.CreateObject(... Typ ist unbekannt!")});
    EXPECT_EQ(unknown.Bitmap(), nullptr);
    EXPECT_EQ(unknown.Text(), nullptr);
    EXPECT_EQ(GraficObjTypName(unknown.GraficObjTyp()), AnsiString("Unbekannt"));

    TGraficObj notFinite;
    // Taken from the new object before loading. A NaN in the stream must leave this value alone;
    // had it got through, the comparison would fail, because NaN is not equal to anything.
    const double before = notFinite.Created();
    EXPECT_TRUE(notFinite.LoadFromString(GraficObjPatched(
        TGraficObjTyp::goText, 12, GraficObjDoubleLE(std::numeric_limits<double>::quiet_NaN()))));
    EXPECT_EQ(notFinite.Created(), before);
    // The reader sets doubles through the setters, which take the default for what is not finite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Setting 7 first tells a reset from an ignored call: the radius has to become the default 100
    // and must not stay at 7.
    notFinite.SetRadius(7);
    notFinite.SetRadius(nan);
    notFinite.SetMagnification(std::numeric_limits<double>::infinity());
    notFinite.Container()->SetAspectRatio(nan);
    EXPECT_EQ(notFinite.Radius(), 100.0);
    EXPECT_EQ(notFinite.Magnification(), 1.5);
    EXPECT_EQ(notFinite.Container()->AspectRatio(), 0.0);
}

TEST(GraficObjModel, TheKindIsSetOnceAndMakesItsParts) {
    TGraficObj obj;
    obj.SetGraficObjTyp(TGraficObjTyp::goPfeil);
    ASSERT_NE(obj.Dart(), nullptr);
    EXPECT_EQ(obj.Dart()->PfeilSpitzeX(), 100);
    EXPECT_EQ(obj.Dart()->PfeilSpitzeY(), 100);
    EXPECT_EQ(obj.Dart()->PfeilEndeX(), 200);
    EXPECT_EQ(obj.Dart()->PfeilEndeY(), 100);
    EXPECT_EQ(obj.Dart()->Staerke(), 3);
    EXPECT_TRUE(obj.Border()->WantDraw());
    EXPECT_TRUE(obj.Flaeche()->WantFill());
    TDart* dart = obj.Dart();
    // Setting the same kind again is allowed and must not rebuild the parts, or pointers such as
    // dart would dangle.
    obj.SetGraficObjTyp(TGraficObjTyp::goPfeil);
    EXPECT_EQ(obj.Dart(), dart);
    try {
        // The refusal has to come before anything is changed: afterwards the kind is still goPfeil
        // and no line part has been made.
        obj.SetGraficObjTyp(TGraficObjTyp::goLinie);
        FAIL() << "the kind changed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Grafiktyp darf nachträglich nicht geändert werden!"));
    }
    EXPECT_EQ(obj.GraficObjTyp(), TGraficObjTyp::goPfeil);
    EXPECT_EQ(obj.Line(), nullptr);

    // A changed part is the object's change.
    TGraficObjs objs;
    int notifications = 0;
    objs.OnChange = [&notifications](QObject*) { ++notifications; };
    TGraficObj* circle = objs.AddObject(TGraficObjTyp::goCircle, false);
    // The kind brings its own starting values: 50 here, against the general default radius of 100.
    EXPECT_EQ(circle->Radius(), 50);
    EXPECT_TRUE(circle->Container()->ResizeFix());
    // Starts the count at zero, whatever adding the circle may have reported.
    notifications = 0;
    circle->Farbverlauf()->SetEndAlpha(30);
    circle->Container()->SetX1(5);
    // The fill is a part of the box, which is a part of the object. The change passes through both
    // levels and still reaches the list once, which makes three changes and three notifications.
    circle->Container()->Flaeche()->SetAlpha(9);
    EXPECT_EQ(notifications, 3);
    // A new balloon and its tip each reach the list.
    circle->Baloons()->Add()->SetX(4);
    EXPECT_EQ(notifications, 5);
    // Adding notifies only when asked.
    TGraficObj* line = objs.AddObject(TGraficObjTyp::goLinie, false);
    EXPECT_EQ(notifications, 5);
    line->Line()->SetStaerke(2);
    EXPECT_EQ(notifications, 6);
    objs.AddObject(TGraficObjTyp::goRepeater, true);
    EXPECT_EQ(notifications, 7);
}

TEST(GraficObjModel, CopiesTakeWhatEachPromises) {
    TGraficObjs objs;
    TGraficObj* source = objs.AddObject(TGraficObjTyp::goText, false);
    source->Text()->SetLines({QStringLiteral("Quelle")});
    source->Text()->SetXOffset(4);
    source->Container()->SetX2(300);
    source->SetMasterAlpha(40);
    source->Border()->SetStaerke(5);
    source->Baloons()->Add()->SetRumpfFixierung(TRumpfFixierung::rfLM);

    enum class Copy { Assign, Assign90, AssignWithGUID, AssignProperties };
    struct Case {
        Copy How;
        bool KeepsName;
        bool KeepsGUID;
        bool TakesPlaceAndText;
    };
    // True in the first two flags means the target still has the value it had before the copy.
    // False only means that the value is no longer the old one; it is not compared with the
    // source's. The third flag covers both the box's X2 and the text lines.
    const Case cases[] = {
        {Copy::Assign, false, false, true},
        {Copy::Assign90, true, true, true},
        {Copy::AssignWithGUID, false, false, true},
        {Copy::AssignProperties, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.How));
        TGraficObj* target = objs.AddObject(TGraficObjTyp::goText, false);
        // Gives Items(0) below something to look at whether or not a copy adds balloons, and its
        // fixation must be replaced by the source's.
        target->Baloons()->Add();
        const AnsiString name = target->Container()->Name();
        const AnsiString guid = target->Container()->GUID();
        switch (c.How) {
        case Copy::Assign:
            target->Assign(source);
            break;
        case Copy::Assign90:
            target->Assign90(source);
            break;
        case Copy::AssignWithGUID:
            target->AssignWithGUID(source);
            break;
        case Copy::AssignProperties:
            target->AssignProperties(source);
            break;
        }
        EXPECT_EQ(target->Container()->Name() == name, c.KeepsName);
        EXPECT_EQ(target->Container()->GUID() == guid, c.KeepsGUID);
        EXPECT_EQ(target->Container()->X2() == 300, c.TakesPlaceAndText);
        EXPECT_EQ(target->Text()->Lines() == source->Text()->Lines(), c.TakesPlaceAndText);
        // From here on the expectations are the same for the four ways of copying: kind,
        // transparency, border, text offset and balloon fixation follow the source.
        EXPECT_EQ(target->GraficObjTyp(), TGraficObjTyp::goText);
        EXPECT_EQ(target->MasterAlpha(), 40);
        EXPECT_EQ(target->Border()->Staerke(), 5);
        EXPECT_EQ(target->Text()->XOffset(), 4);
        EXPECT_EQ(target->Baloons()->Items(0)->RumpfFixierung(), TRumpfFixierung::rfLM);
    }
    // Writing an item of the list copies into the object there, which keeps its place.
    TGraficObj* third = objs.Items(3);
    objs.SetItem(3, source);
    EXPECT_EQ(objs.Items(3), third);
    EXPECT_EQ(third->Text()->Lines(), source->Text()->Lines());
    EXPECT_EQ(third->Container()->X2(), 300);
    // The index one past the end is refused; SetItem does not append.
    EXPECT_THROW(objs.SetItem(objs.Count(), source), EListError);

    // Copies of other things change nothing.
    TGraficObj* other = objs.Items(1);
    const AnsiString before = other->SaveToString();
    // Assign accepts other classes by its signature, so a wrong one compiles and has to be ignored
    // at run time. Comparing the stored block shows that no stored property was touched.
    TBorder notAnObject;
    other->Assign(&notAnObject);
    other->AssignProperties(&notAnObject);
    EXPECT_EQ(other->SaveToString(), before);

    // A repeater's copy has its own table.
    TGraficObj* repeater = objs.AddObject(TGraficObjTyp::goRepeater, false);
    repeater->RepeaterTable()->SetRowHeight(55);
    // The copy starts without a kind, so Assign first has to give it one to have a table at all.
    // Changing the copy's row height to 10 while the source stays at 55 shows that the two share
    // nothing.
    TGraficObj copy;
    copy.Assign(repeater);
    ASSERT_NE(copy.RepeaterTable(), nullptr);
    EXPECT_NE(copy.RepeaterTable(), repeater->RepeaterTable());
    EXPECT_EQ(copy.RepeaterTable()->RowHeight(), 55);
    copy.RepeaterTable()->SetRowHeight(10);
    EXPECT_EQ(repeater->RepeaterTable()->RowHeight(), 55);
}

TEST(GraficObjModel, FocusIsOneObjectsAndSelectionOffTakesIt) {
    TGraficObjs objs;
    TGraficObj* a = objs.AddObject(TGraficObjTyp::goRectangle, false);
    TGraficObj* b = objs.AddObject(TGraficObjTyp::goRectangle, false);
    int notifications = 0;
    // Set only after both objects were added, so the count covers just the changes of focus and
    // selection. It has to stay 0: these are not changes to the layout.
    objs.OnChange = [&notifications](QObject*) { ++notifications; };
    a->SetFocused(true);
    // Focusing also selects. Moving the focus to b takes it from a but leaves a selected, so
    // several objects can be selected while one has the focus.
    b->SetFocused(true);
    EXPECT_FALSE(a->Focused());
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Focused());
    EXPECT_TRUE(b->Selected());
    b->SetSelected(false);
    EXPECT_FALSE(b->Focused());
    EXPECT_EQ(notifications, 0);

    // Balloons likewise, inside their object.
    TBaloon* first = a->Baloons()->Add();
    TBaloon* second = a->Baloons()->Add();
    first->SetFocused(true);
    second->SetFocused(true);
    EXPECT_FALSE(first->Focused());
    EXPECT_EQ(a->Baloons()->FocusedBaloon(), second);
    // Deselecting a balloon also takes its focus, as it does for objects.
    second->SetSelected(false);
    EXPECT_FALSE(second->Focused());
}

TEST(GraficObjModel, PicturesGoThroughTheHub) {
    GraficObjHubEvents hub;
    TGraficObj picture;
    picture.SetGraficObjTyp(TGraficObjTyp::goBitmap);
    // No handlers are set yet. Loading still marks the picture as loaded, and saving the object
    // still succeeds.
    picture.LoadPicture();
    EXPECT_TRUE(picture.Loaded);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(picture.SaveToStream(buffer));

    QList<TGraficObj*> loadedBy;
    QList<std::tuple<TGraficObj*, bool, bool>> savedBy;
    GR32EventHandler().OnLoadGraficObjPicture = [&loadedBy](TGraficObj* Sender) { loadedBy << Sender; };
    GR32EventHandler().OnSaveGraficObjPicture = [&savedBy](TGraficObj* Sender, bool Clear, bool OnlyIfNot) {
        savedBy << std::tuple(Sender, Clear, OnlyIfNot);
    };
    // UnLoad and Load together must lead to exactly one save and one load. The save has Clear true
    // and OnlyIfNot false.
    picture.UnLoad();
    EXPECT_FALSE(picture.Loaded);
    picture.Load();
    EXPECT_EQ(loadedBy, QList<TGraficObj*>{&picture});
    ASSERT_EQ(savedBy.size(), 1);
    EXPECT_EQ(savedBy[0], std::tuple(&picture, true, false));

    // A reader of a picture object asks the hub for its pixels.
    TGraficObj reread;
    // Reading the object raises the load event once more, this time with the reading object as the
    // sender, so the count goes from 1 to 2.
    ASSERT_TRUE(reread.LoadFromString(picture.SaveToString()));
    EXPECT_EQ(loadedBy.size(), 2);
    EXPECT_EQ(loadedBy.last(), &reread);
    EXPECT_TRUE(reread.Loaded);
}

TEST(GraficObjModel, BeforeDeleteNamesAFileOnlyByAnOwnGUID) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inner = QDir(dir.path()).filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(inner));
    // Opening for writing creates an empty file, and the local QFile closes it on return, so no
    // open handle can stand in the way of deleting it.
    const auto touch = [](const QString& Path) {
        QFile file(Path);
        return file.open(QIODevice::WriteOnly);
    };
    // This is where "../x" with .Bmp added leads from the inner folder, one level up. The file has
    // to survive BeforeDelete.
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("x.Bmp"));
    ASSERT_TRUE(touch(outside));
    TGraficObj picture;
    picture.SetGraficObjTyp(TGraficObjTyp::goBitmap);
    picture.Container()->SetGUID("../x");
    picture.BeforeDelete(inner);
    EXPECT_TRUE(QFile::exists(outside));

    const QString own = QDir(inner).filePath(picture.FileName().toQString() + QStringLiteral(".Bmp"));
    ASSERT_TRUE(touch(own));
    // With the GUID equal to FileName, the object names the file just created in the inner folder,
    // and BeforeDelete has to remove it.
    picture.Container()->SetGUID(picture.FileName());
    picture.BeforeDelete(inner);
    EXPECT_FALSE(QFile::exists(own));
}

TEST(GraficObjModel, TheListNamesFindsAndPlacesObjects) {
    GraficObjHubEvents hub;
    TGraficObjs objs;
    QList<TGraficObj*> added;
    GR32EventHandler().OnAfterAddObject = [&added](TGraficObj* Sender) { added << Sender; };
    for (int i = 0; i < 3; ++i)
        objs.AddObject(TGraficObjTyp::goText, false);
    // The hub's event is raised although the third kind of notice, the list's own, was switched
    // off with false.
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(objs.Items(2)->Container()->Name(), AnsiString("Text3"));
    objs.Delete(1);
    // The lowest free number is used: with Text2 deleted, the next name is Text2 and not Text4.
    // The object goes to the end, so the order is now Text1, Text3, Text2.
    EXPECT_EQ(objs.AddObject(TGraficObjTyp::goText, false)->Container()->Name(), AnsiString("Text2"));
    EXPECT_EQ(objs.IndexOfName("TEXT3"), 1);
    EXPECT_EQ(objs.GraficObjOfName("text1"), objs.Items(0));
    // Lower case shows that GUIDs, like names, are found without regard to case. The temporary
    // byte array behind constData lives until the call has returned.
    EXPECT_EQ(
        objs.IndexOfGUID(objs.Items(2)->Container()->GUID().toQString().toLower().toLatin1().constData()), 2);
    EXPECT_EQ(objs.IndexOfName("Text9"), -1);
    // The last argument is the position, so the arrow goes to the front and the others move up by
    // one. Numbers are counted per name, which makes it Pfeil1.
    objs.AddObject(TGraficObjTyp::goPfeil, false, 0);
    EXPECT_EQ(objs.Items(0)->Container()->Name(), AnsiString("Pfeil1"));

    // With N2 taken, the copy name for N is N3. For M nothing is taken and the numbering starts at
    // 2, not 1.
    objs.Items(1)->Container()->SetName("N2");
    EXPECT_EQ(objs.CreateNewCopyName("N"), AnsiString("N3"));
    EXPECT_EQ(objs.CreateNewCopyName("M"), AnsiString("M2"));

    TGraficObj* rectangle = objs.CreateNewGraficObj(TGraficObjTyp::goRectangle, 2100, 2970, 200, 50);
    // The corner lies 50 left of and above the page's middle: 1050 - 50 = 1000 and 1485 - 50 =
    // 1435. Width and height then give 1200 and 1485. The rectangle is not centred, which would
    // put it at 950 and 1460.
    EXPECT_EQ(rectangle->Container()->GetRect(), (TRect{1000, 1435, 1200, 1485}));
    EXPECT_TRUE(rectangle->Selected());
    EXPECT_TRUE(rectangle->Focused());

    TGraficObj* text = objs.CreateNewText(2100, 2970, 1);
    EXPECT_TRUE(rectangle->Selected());
    EXPECT_EQ(text->Container()->GetRect(), (TRect{1000, 1435, 1200, 1485}));
    EXPECT_TRUE(text->EditMode());
    EXPECT_FALSE(text->Container()->ResizeFix());
    // Two objects are selected at this point, and SelectObject returns the later one.
    EXPECT_EQ(objs.SelectObject(), text);
    EXPECT_EQ(objs.SelectedCount(false), 2);

    TGraficObj* space = objs.CreateNewSpaceChar(2100, 2970, 2);
    // Unlike a new text, a new space character deselects what was selected before.
    EXPECT_EQ(objs.SelectedCount(true), 1);
    EXPECT_EQ(objs.SelectObject(), space);
    EXPECT_FALSE(space->PageFix());
    EXPECT_EQ(space->PageNumber(), 2);
    EXPECT_EQ(space->Container()->GetWidth(), 30);

    TGraficObj* line = objs.CreateNewSpaceLine(30, 40, 2100, 2970, 0);
    EXPECT_EQ(line->Container()->X1(), 30);
    // The first two arguments are distances from the left and right edges: 2100 - 40 = 2060.
    EXPECT_EQ(line->Container()->X2(), 2060);

    objs.SelectAll();
    objs.Items(3)->SetFocused(true);
    EXPECT_EQ(objs.FocusedObject(), objs.Items(3));
    // An object counts as the focused one through its balloon too, even though item 3 was given
    // the focus just before.
    objs.Items(2)->Baloons()->Add()->SetFocused(true);
    EXPECT_EQ(objs.FocusedObject(), objs.Items(2));
    EXPECT_EQ(objs.SelectObject(), objs.Items(objs.Count() - 1));
    objs.ClearSelections();
    EXPECT_EQ(objs.SelectedCount(true), 0);
    // Clearing has to reach the balloons as well, or item 2 would still be found through its
    // focused balloon.
    EXPECT_EQ(objs.FocusedObject(), nullptr);
    EXPECT_EQ(objs.SelectObject(), nullptr);
}

// Stands for the drawing library: records what the model asks of it.
class GraficObjFakePainter : public TGraficObjPainter {
public:
    // Registers itself for as long as it lives, so a test declares it before the objects it should
    // serve.
    GraficObjFakePainter() { SetGraficObjPainter(this); }
    ~GraficObjFakePainter() override { SetGraficObjPainter(nullptr); }

    std::unique_ptr<TGraficObjBitmap> NewBitmap() override { return std::make_unique<TGraficObjBitmap>(); }
    void Prepare(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) override {
        // Gives for example "Prepare Text 1 0": the kind's name, then the font flag and the size
        // flag as 0 or 1.
        Calls << QStringLiteral("Prepare %1 %2 %3")
                     .arg(GraficObjTypName(Obj.GraficObjTyp()).toQString())
                     .arg(int(DoAssignBitmapFont))
                     .arg(int(CalcWidthAndHeight));
    }
    void PrepareBitmap(TGraficObj&) override { Calls << QStringLiteral("PrepareBitmap"); }
    void LoadPictureFile(TGraficObj& Obj, const QString& FileName) override {
        // Only the bare file name is recorded, because the temporary folder differs from run to
        // run. The size of 40 by 30 stands for a loaded picture and leads to the ratio 0.75 below.
        Calls << QStringLiteral("Load ") + QFileInfo(FileName).fileName();
        Obj.SetBitmapSize(40, 30);
    }
    void FontToBitmapFont(TGraficObj&) override { Calls << QStringLiteral("Font"); }

    // Empties the record while returning it, so a check sees only the calls since the previous
    // one.
    QStringList Take() { return std::exchange(Calls, {}); }
    QStringList Calls;
};

TEST(GraficObjModel, TheDrawingLibraryRebuildsWhereTheLookChanged) {
    GraficObjFakePainter painter;
    TGraficObjs objs;
    TGraficObj* text = objs.AddObject(TGraficObjTyp::goText, false);
    EXPECT_EQ(painter.Take(), QStringList{QStringLiteral("Font")});
    text->Border()->SetStaerke(2);
    text->Text()->FontClass()->SetBold(true);
    text->Farbverlauf()->SetActive(true);
    // One call per change, including the one to the font, which is a part of the text part.
    EXPECT_EQ(painter.Take(), QStringList(3, QStringLiteral("Prepare Text 0 0")));
    // Place, balloons and distortion only notify.
    text->Container()->SetX2(80);
    text->Baloons()->Add()->SetX(3);
    text->ProjectionRect()->SetY4(2);
    text->SetMasterAlpha(20);
    EXPECT_TRUE(painter.Take().isEmpty());

    TGraficObjs loaded;
    ASSERT_TRUE(loaded.LoadFromString(objs.SaveToString()));
    QStringList calls = painter.Take();
    // Only the last two calls are fixed; what reading asks for before them is left open. The font
    // has to come first and the rebuild after it, without a new size, so the stored size stays.
    EXPECT_EQ(calls.mid(calls.size() - 2),
              (QStringList{QStringLiteral("Font"), QStringLiteral("Prepare Text 1 0")}));
    TGraficObj copy;
    copy.Assign(text);
    calls = painter.Take();
    // After a copy the size is calculated as well, hence the second 1, unlike after loading.
    EXPECT_EQ(calls.last(), QStringLiteral("Prepare Text 1 1"));

    // A blur object empties its picture instead: it is blurred again at the next drawing.
    TGraficObj* blur = objs.AddObject(TGraficObjTyp::goBlur, false);
    EXPECT_TRUE(blur->Blur());
    blur->SetBitmapSize(10, 10);
    blur->SetBlurRadius(5);
    EXPECT_EQ(blur->Bitmap()->Width(), 0);
    // Nothing was asked of the painter since the copy, so this also covers adding the blur object.
    EXPECT_TRUE(painter.Take().isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGraficObj* picture = objs.AddObject(TGraficObjTyp::goBitmap, false);
    picture->Container()->SetWidthAndHeight(100, 50);
    // Drops the calls from adding and sizing, so the next check holds only what loading a file
    // asks for.
    painter.Take();
    // The files stay empty because the painter does not read them; only their presence and
    // extension matter. The upper-case PNG shows that the extension's case makes no difference.
    for (const char* name : {"bild.PNG", "foto.jpg"}) {
        QFile file(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A JPEG loads nothing, but the picture is rebuilt and the ratio taken from the box.
    picture->LoadPictureFromFile(QDir(dir.path()).filePath(QStringLiteral("foto.jpg")));
    EXPECT_EQ(painter.Take(), QStringList{QStringLiteral("PrepareBitmap")});
    // Height by width of the box: 50 / 100.
    EXPECT_EQ(picture->Container()->AspectRatio(), 0.5);
    // This file was not created, so neither loading nor a rebuild is asked for.
    picture->LoadPictureFromFile(QDir(dir.path()).filePath(QStringLiteral("fehlt.bmp")));
    EXPECT_TRUE(painter.Take().isEmpty());
    picture->LoadPictureFromFile(QDir(dir.path()).filePath(QStringLiteral("bild.PNG")));
    EXPECT_EQ(painter.Take(),
              (QStringList{QStringLiteral("Load bild.PNG"), QStringLiteral("PrepareBitmap")}));
    EXPECT_EQ(picture->FileTyp, TFileTyp::ftPNG);
    // Now taken from the loaded picture, 30 / 40, and no longer from the box.
    EXPECT_EQ(picture->Container()->AspectRatio(), 0.75);
}

TEST(GraficObjModel, EachKindHasItsDefaultSize) {
    struct Case {
        TGraficObjTyp Kind;
        int Width;
        int Height;
    };
    // The box starts with 7 by 7, from 3,4 to 10,11. The last two rows therefore stand for kinds
    // without a default size, whose box stays as it is.
    const Case cases[] = {
        {TGraficObjTyp::goText, 200, 50},     {TGraficObjTyp::goBitmap, 100, 100},
        {TGraficObjTyp::goCircle, 100, 100},  {TGraficObjTyp::goBlur, 100, 100},
        {TGraficObjTyp::goSpaceChar, 30, 30}, {TGraficObjTyp::goSpaceLine, 2100, 10},
        {TGraficObjTyp::goNextPage, 2100, 3}, {TGraficObjTyp::goRepeater, 1900, 200},
        {TGraficObjTyp::goStift, 7, 7},       {TGraficObjTyp::goPolygon, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TGraficObj obj;
        obj.SetGraficObjTyp(c.Kind);
        obj.Container()->SetX1(3);
        obj.Container()->SetY1(4);
        obj.Container()->SetX2(10);
        obj.Container()->SetY2(11);
        obj.SetDefaultWidthAndHeight();
        // The upper left corner has to stay in place: a text ends at 203,54.
        EXPECT_EQ(obj.Container()->GetRect(), (TRect{3, 4, 3 + c.Width, 4 + c.Height}));
    }
    TGraficObj arrow;
    arrow.SetGraficObjTyp(TGraficObjTyp::goPfeil);
    arrow.Dart()->SetPfeilSpitzeX(10);
    arrow.Dart()->SetPfeilSpitzeY(20);
    arrow.SetDefaultWidthAndHeight();
    // An arrow is sized by its end point: 100 to the right of the tip, 10 + 100 = 110, at the
    // tip's height.
    EXPECT_EQ(arrow.Dart()->PfeilEndeX(), 110);
    EXPECT_EQ(arrow.Dart()->PfeilEndeY(), 20);
    TGraficObj line;
    line.SetGraficObjTyp(TGraficObjTyp::goLinie);
    line.Line()->SetP1Y(5);
    line.SetDefaultWidthAndHeight();
    EXPECT_EQ(line.Line()->P2X(), 200);
    // The end takes the start's Y, so the default line is horizontal.
    EXPECT_EQ(line.Line()->P2Y(), 5);
}

TEST(GraficObjModel, TheHintNamesTheObjectItsTimesAndItsText) {
    TGraficObj obj;
    obj.SetGraficObjTyp(TGraficObjTyp::goText);
    obj.Container()->SetName("Text1");
    // A date is a count of days and a time is a fraction of one, so the two are added. Single
    // digits in day, month and hour check the leading zeros.
    obj.SetCreated(EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 0, 0));
    obj.SetModified(EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 0, 0));
    // The empty description and the empty text leave no blank lines, and there is no line break at
    // the end.
    EXPECT_EQ(obj.GetHintString(), QStringLiteral("Text1\r\nErstellt: 05.03.2024 : 09:07\r\n"
                                                  "Letzte Änderung: 31.12.2024 : 23:59"));
    obj.Container()->SetDescription("Kopf");
    obj.Text()->SetLines({QStringLiteral("a"), QStringLiteral("b")});
    // The description goes between the name and the times, the text lines after them. The time of
    // change is still the one set by hand, so setting these two did not move it.
    EXPECT_EQ(obj.GetHintString(), QStringLiteral("Text1\r\nKopf\r\nErstellt: 05.03.2024 : 09:07\r\n"
                                                  "Letzte Änderung: 31.12.2024 : 23:59\r\na\r\nb"));
}

} // namespace
