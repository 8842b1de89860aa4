/*
 * Answers questions about the members of live objects and cuts member paths out of script text.
 * GetPropertyType and GetPropertyList both take a dotted path apart from the left and call
 * themselves on the object each class-typed member holds. GetPropertyList asks GetPropertyType
 * whether a word names an object before it descends, and listMembers writes the lines of the
 * object reached. Pictures and bitmaps answer from keyword tables alone, canvases from a table and
 * then their published properties, and other objects from published properties only. The two Scan
 * functions work on text and touch no object.
 */
#include "model/PropManagerEx.h"

#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "runtime/Globals.h"
#include "runtime/ObjectRegistry.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <QObject>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvanta {

namespace {

constinit GlobalSlot<TPropManagerEx> g_propManagerEx;

// Counted in UTF-16 units, as QString::size() counts them, not in visible characters.
constexpr qsizetype MemberLineLength = 64;

// The platform's picture classes live in its display library; their class names are enough here.
bool isPicture(const QObject* O) {
    // inherits() compares names along the whole class chain, so derived classes match too. O must
    // not be null here or in the two tests below; the public methods check that first.
    return O->inherits("korvanta::TPicture");
}
bool isBitmap(const QObject* O) {
    return O->inherits("korvanta::TBitmap");
}
bool isCanvas(const QObject* O) {
    return O->inherits("korvanta::TCanvas");
}

// An empty keyword value (no keyword file loaded) matches nothing.
bool beginsWithKeyword(const QString& UpperWord, TKeyword Keyword) {
    // Every string starts with the empty string, so without the isEmpty() test a missing keyword
    // would match any word and its table row would hide the rows after it.
    const QString& value = KeywordValue(Keyword);
    return !value.isEmpty() && UpperWord.startsWith(value);
}

// The spelling for output. Matching goes through KeywordValue instead, so a listed word and a
// compared word come from different sources.
QString userWord(TKeyword Keyword) {
    return GetUserCommand(QString(KeywordName(Keyword)));
}

// Gives null when the property is missing or holds something other than an object. GetPropertyType
// then answers tkUnknown and GetPropertyList false, so callers pass the result on unchecked.
QObject* heldObject(const QObject* O, const char* Name) {
    return qvariant_cast<QObject*>(O->property(Name));
}

QString objectNumber(QObject* Object) {
    return QString::number(ObjectRegistry().IdOf(Object));
}

// Pairs a script keyword with the kind GetPropertyType reports for it.
struct TKeywordKind {
    TKeyword Keyword;
    TTypeKind Kind;
};

// Tested in this order, each by the word's beginning.
constexpr TKeywordKind bitmapMembers[] = {
    {TKeyword::kw_width, tkInteger},
    {TKeyword::kw_height, tkInteger},
    {TKeyword::kw_monochrom, tkEnumeration},
    {TKeyword::kw_transparentcolor, tkInteger},
    {TKeyword::kw_transparentmode, tkEnumeration},
    {TKeyword::kw_pixelformat, tkEnumeration},
    {TKeyword::kw_canvas, tkClass},
    {TKeyword::kw_clear, tkMethod},
};

// Rows whose words may begin alike, such as draw and drawfocusrect, have the same kind, so it does
// not matter for the answer which of them matches first.
constexpr TKeywordKind canvasMembers[] = {
    {TKeyword::kw_handle, tkInteger},    {TKeyword::kw_fillrect, tkMethod},
    {TKeyword::kw_rectangle, tkMethod},  {TKeyword::kw_ellipse, tkMethod},
    {TKeyword::kw_framerect, tkMethod},  {TKeyword::kw_roundrect, tkMethod},
    {TKeyword::kw_pie, tkMethod},        {TKeyword::kw_polygon, tkMethod},
    {TKeyword::kw_polybezier, tkMethod}, {TKeyword::kw_draw, tkMethod},
    {TKeyword::kw_copyrect, tkMethod},   {TKeyword::kw_stretchdraw, tkMethod},
    {TKeyword::kw_getpixel, tkInteger},  {TKeyword::kw_setpixel, tkMethod},
    {TKeyword::kw_floodfill, tkMethod},  {TKeyword::kw_lineto, tkMethod},
    {TKeyword::kw_moveto, tkMethod},     {TKeyword::kw_drawfocusrect, tkMethod},
    {TKeyword::kw_arc, tkMethod},        {TKeyword::kw_bar3d, tkMethod},
    {TKeyword::kw_bar3dex, tkMethod},
};

// The first matching row wins, so the order of a table decides when a word begins with more than
// one keyword. Null means that no row matched.
const TKeywordKind* findKeywordMember(const QString& UpperWord, const TKeywordKind* First,
                                      const TKeywordKind* Last) {
    const TKeywordKind* found = std::find_if(
        First, Last, [&](const TKeywordKind& Row) { return beginsWithKeyword(UpperWord, Row.Keyword); });
    return found == Last ? nullptr : found;
}

// One editor line of a canvas word. The signature brings its own leading "|", so the line is
// simply the user's word followed by it.
struct TCanvasLine {
    TKeyword Keyword;
    const char* Signature;
};

constexpr char rectangleSignature[] = "|Procedure(X1,Y1,X2,Y2 : Integer)";
constexpr char polygonSignature[] = "|Procedure(X1,Y1,X2,Y2 [Xn,Yn] : String)";
constexpr char pointColorSignature[] = "|Procedure(X,Y,Color : Integer)";
constexpr char pointSignature[] = "|Procedure(X,Y : Integer)";

// The canvas's drawing words, listed before its published properties.
constexpr TCanvasLine canvasLines[] = {
    {TKeyword::kw_fillrect, rectangleSignature},
    {TKeyword::kw_arc, "|Procedure(X1, Y1,X2,Y2,X3,Y3,X4,Y4: Integer)"},
    {TKeyword::kw_rectangle, rectangleSignature},
    {TKeyword::kw_framerect, rectangleSignature},
    {TKeyword::kw_roundrect, "|Procedure(X1,Y1,X2,Y2,X3,Y3 : Integer)"},
    {TKeyword::kw_ellipse, rectangleSignature},
    {TKeyword::kw_pie, "|Procedure(X1,Y1,X2,Y2,X3,Y3,X4,Y4 : Integer)"},
    {TKeyword::kw_polygon, polygonSignature},
    {TKeyword::kw_polybezier, polygonSignature},
    {TKeyword::kw_draw, "|Procedure(X,Y : Integer; Bitmap : Class)"},
    {TKeyword::kw_copyrect,
     "|Procedure(DestX1,DestY1,DestX2,DestY2 : Integer; DestBitmap : Class; X1,Y1,X2,Y2 : Integer)"},
    {TKeyword::kw_stretchdraw, "|Procedure(X1,Y1,X2,Y2 : Integer; Bitmap : Class)"},
    {TKeyword::kw_getpixel, "|Function(X,Y : Integer) : Integer"},
    {TKeyword::kw_setpixel, pointColorSignature},
    {TKeyword::kw_floodfill, pointColorSignature},
    {TKeyword::kw_lineto, pointSignature},
    {TKeyword::kw_moveto, pointSignature},
    {TKeyword::kw_drawfocusrect, rectangleSignature},
    {TKeyword::kw_bar3d, "|Procedure(X1,Y1,X2,Y2,Depth,Color,ShadowColor,ColorIncrement : Integer)"},
    {TKeyword::kw_bar3dex, "|Procedure(X1,Y1,X2,Y2,FromColor,ToColor,Height : Integer; Depth : Float)"},
};

// TypeText has to end with the opening "(", because only the closing one is added here.
QString valueLine(const QString& Word, const char* TypeText, const QString& Value) {
    return Word + QLatin1String(TypeText) + Value + u')';
}

// Members the code editor never offers.
bool isHiddenMember(const QObject* O, const TPropInfo& Info) {
    // Affects the listing only: GetPropertyType does not ask this function and still resolves
    // these names.
    return Info.Name == "OnDrawPanel" || Info.Name == "Resizable" || Info.Name == "StatusText" ||
           (Info.Name == "Date" && O->inherits("korvanta::TDateTimePicker"));
}

QString memberLine(const QObject* O, const TPropInfo& Info) {
    const QString name = QString::fromLatin1(Info.Name);
    switch (Info.Kind) {
    case tkInteger:
        return valueLine(name, "|Integer| (", QString::number(GetOrdProp(O, Info)));
    case tkChar:
        return valueLine(name, "|Char| (", GetUnicodeStrProp(O, Info));
    case tkEnumeration: {
        const int value = GetOrdProp(O, Info);
        // Booleans arrive as tkEnumeration as well, so they are sorted out before the
        // enumeration's own keys are looked up.
        if (Info.IsBoolean())
            return valueLine(name, "|Boolean| (", BoolToTrueFalse(value != 0));
        // A value the enumeration does not name leaves the line without it.
        const char* key = Info.Property.enumerator().valueToKey(value);
        const QString line = name + QLatin1String("|Enumeration| (");
        return key ? line + QLatin1String(key) + u')' : line;
    }
    case tkFloat:
        // The number text gets a decimal point in place of a comma, whatever FloatToStrDecimals
        // put there.
        return valueLine(name, "|Double| (",
                         CommaToPoint(FloatToStrDecimals(10, 10, true, GetFloatProp(O, Info))));
    case tkString:
        return valueLine(name, "|String| (", GetUnicodeStrProp(O, Info));
    case tkClass:
        return valueLine(name, "|Class| (", objectNumber(GetObjectProp(O, Info)));
    case tkWChar:
        return valueLine(name, "|WChar| (", GetUnicodeStrProp(O, Info));
    case tkLString:
        return valueLine(name, "|LString| (", GetUnicodeStrProp(O, Info));
    case tkWString:
    case tkUString:
        return valueLine(name, "|WString| (", GetUnicodeStrProp(O, Info));
    // A kind without a case above is listed by its bare name, with no type text or value.
    default:
        return name;
    }
}

// Never between the two halves of a surrogate pair.
QString cutMemberLine(QString Line) {
    // Index 63 is the last unit kept. If a 70-unit line has a high surrogate there, its second
    // half at index 64 would be lost, so the cut moves to 63 units. A line that is cut also loses
    // its closing ")".
    if (Line.size() > MemberLineLength)
        Line.truncate(Line.at(MemberLineLength - 1).isHighSurrogate() ? MemberLineLength - 1
                                                                      : MemberLineLength);
    return Line;
}

} // namespace

TPropManagerEx& PropManagerEx() {
    return g_propManagerEx.Get();
}

// Resolves one word per call and leaves the rest of the path to a call on the held object.
// "Font.Size" finds Font here, then asks the Font object for "Size", whose kind comes back through
// both calls.
TTypeKind TPropManagerEx::GetPropertyType(QObject* O, const QString& aProperty, bool& IsEnumerationIsBoolean,
                                          QObject*& ScanObj) const {
    // Reset at every level, so the flag describes the last member of the path and not one passed
    // on the way.
    IsEnumerationIsBoolean = false;
    if (!O)
        return tkUnknown;
    // Only the first dot splits: "A.B.C" gives the name "A" and the child path "B.C". A trailing
    // dot leaves the child path empty, so "Font." is answered like "Font".
    const qsizetype dot = aProperty.indexOf(u'.');
    const QString name = dot < 0 ? aProperty : aProperty.left(dot);
    const QString childPath = dot < 0 ? QString() : aProperty.mid(dot + 1);
    // Shared end for every object member. With no path left the member itself is the answer,
    // tkClass; otherwise ScanObj is set before the descent, so a deeper level overwrites it and
    // the last object entered remains. It becomes null if that member holds no object.
    const auto classMember = [&](QObject* Held) {
        if (childPath.isEmpty())
            return tkClass;
        ScanObj = Held;
        return GetPropertyType(Held, childPath, IsEnumerationIsBoolean, ScanObj);
    };
    // Used for the keyword tables only; FindPropInfo gets the name as it was written.
    const QString upperName = UpperCase(name);
    if (isPicture(O))
        return beginsWithKeyword(upperName, TKeyword::kw_bitmap) ? classMember(heldObject(O, "Bitmap"))
                                                                 : tkUnknown;
    if (isBitmap(O)) {
        const TKeywordKind* member =
            findKeywordMember(upperName, std::begin(bitmapMembers), std::end(bitmapMembers));
        if (!member)
            return tkUnknown;
        // Canvas is the one tkClass row of bitmapMembers, which is why the held object can be read
        // by that fixed name.
        return member->Kind == tkClass ? classMember(heldObject(O, "Canvas")) : member->Kind;
    }
    // Unlike pictures and bitmaps, a canvas word not in the table goes on to the published
    // properties below.
    if (isCanvas(O)) {
        if (const TKeywordKind* member =
                findKeywordMember(upperName, std::begin(canvasMembers), std::end(canvasMembers)))
            return member->Kind;
    }
    const TPropInfo* info = FindPropInfo(O->metaObject(), name);
    if (!info)
        return tkUnknown;
    if (info->Kind == tkClass)
        return classMember(GetObjectProp(O, *info));
    if (info->Kind == tkEnumeration)
        IsEnumerationIsBoolean = info->IsBoolean();
    return info->Kind;
}

bool TPropManagerEx::GetPropertyList(QObject* O, QStringList& List, bool InitialisizeList,
                                     const QString& aChildProperty, bool& HalfChild) const {
    // Happens before the check of O, so a call without an object still hands back an emptied list.
    // The recursive calls pass false and keep the lines already there.
    if (InitialisizeList)
        List.clear();
    if (!O)
        return false;
    if (aChildProperty.isEmpty() || HalfChild) {
        // Marks where this object's lines begin, so that the filter below leaves lines the caller
        // had in List before untouched.
        const qsizetype first = List.size();
        listMembers(O, List);
        if (HalfChild) {
            // A line starts with the member's name, so comparing the line's beginning is enough:
            // "vi" keeps "Visible|Boolean| (True)".
            const QString prefix = AnsiUpperCase(aChildProperty);
            List.erase(
                std::remove_if(List.begin() + first, List.end(),
                               [&](const QString& Line) { return !AnsiUpperCase(Line).startsWith(prefix); }),
                List.end());
        }
        return true;
    }
    const qsizetype dot = aChildProperty.indexOf(u'.');
    const QString head = dot < 0 ? aChildProperty : aChildProperty.left(dot);
    const QString rest = dot < 0 ? QString() : aChildProperty.mid(dot + 1);
    bool isBoolean = false;
    QObject* scanned = nullptr;
    // Not an object member, so the word is taken as the start of a name and O is listed again with
    // it as the filter. For "Font.Si" the Font object is entered first, "Si" fails there, and
    // lines such as "Size|Integer| (10)" remain. HalfChild being set makes the next call list at
    // once and ends the recursion.
    if (GetPropertyType(O, head, isBoolean, scanned) != tkClass) {
        HalfChild = true;
        return GetPropertyList(O, List, false, head, HalfChild);
    }
    // A picture's only object member is its bitmap, a bitmap's its canvas.
    QObject* next = nullptr;
    // These tests mirror those in GetPropertyType. Having answered tkClass for any other object,
    // it must have found the property through FindPropInfo, so the result dereferenced in the last
    // branch is not null.
    if (isPicture(O))
        next = heldObject(O, "Bitmap");
    else if (isBitmap(O))
        next = heldObject(O, "Canvas");
    else
        next = GetObjectProp(O, *FindPropInfo(O->metaObject(), head));
    // If the member holds no object, next is null and the whole call returns false.
    return GetPropertyList(next, List, false, rest, HalfChild);
}

// Appends without clearing. Pictures and bitmaps return after their fixed lines; a canvas adds its
// drawing words and then its published properties.
void TPropManagerEx::listMembers(QObject* O, QStringList& List) const {
    if (isPicture(O)) {
        List << valueLine(userWord(TKeyword::kw_bitmap), "|Class| (", objectNumber(heldObject(O, "Bitmap")))
             << valueLine(userWord(TKeyword::kw_height), "|Integer| (", O->property("Height").toString())
             << valueLine(userWord(TKeyword::kw_width), "|Integer| (", O->property("Width").toString());
        return;
    }
    if (isBitmap(O)) {
        List << valueLine(userWord(TKeyword::kw_width), "|Integer| (", O->property("Width").toString())
             << valueLine(userWord(TKeyword::kw_height), "|Integer| (", O->property("Height").toString())
             << valueLine(userWord(TKeyword::kw_monochrom), "|Boolean| (",
                          BoolToTrueFalse(O->property("Monochrome").toBool()))
             << valueLine(userWord(TKeyword::kw_transparentcolor), "|Integer| (",
                          O->property("TransparentColor").toString())
             << valueLine(userWord(TKeyword::kw_canvas), "|Class| (", objectNumber(heldObject(O, "Canvas")))
             << userWord(TKeyword::kw_clear) + QLatin1String("|Procedure(Color : Integer)");
        return;
    }
    if (isCanvas(O)) {
        for (const TCanvasLine& line : canvasLines)
            List << userWord(line.Keyword) + QLatin1String(line.Signature);
    }
    for (const TPropInfo& info : GetStreamableProperties(O->metaObject())) {
        // Only these lines are cut. The table signatures above stay whole, although the one for
        // copyrect alone is longer than 64 characters.
        if (info.Published && info.Kind != tkMethod && !isHiddenMember(O, info))
            List << cutMemberLine(memberLine(O, info));
    }
}

void TPropManagerEx::ScanProperties(const QString& S, int I, QString& ControlName, QString& Properties) {
    ControlName.clear();
    Properties.clear();
    if (I < 1 || S.isEmpty())
        return;
    // Collected backwards, turned round at the end.
    QString reversed;
    bool inQuotes = false;
    for (qsizetype p = std::min<qsizetype>(I, S.size()) - 1; p >= 0; --p) {
        const QChar c = S.at(p);
        // Read backwards, the closing quote comes first, so each quote simply flips the state.
        if (c == u'"' || c == u'\'') {
            inQuotes = !inQuotes;
            continue;
        }
        // Such a blank would otherwise end the path at the break below.
        if (c == u' ' && inQuotes)
            continue;
        if (c == u')') {
            // Back over the group this closes, its "(" included.
            int depth = 1;
            // Moves the outer loop's own index. It stops on the matching "(", which the outer step
            // then passes. With no match p falls below zero, which ends both loops and keeps what
            // was collected; p must therefore stay a signed type.
            while (depth > 0 && --p >= 0) {
                if (S.at(p) == u')')
                    ++depth;
                else if (S.at(p) == u'(')
                    --depth;
            }
            continue;
        }
        if (c == u' ' || c == u'(' || c == u',')
            break;
        reversed += c;
    }
    if (reversed.isEmpty())
        return;
    QString collected = std::move(reversed);
    // Units were appended one by one in reverse, so reversing by units also puts surrogate pairs
    // back in order.
    std::reverse(collected.begin(), collected.end());
    const qsizetype dot = collected.indexOf(u'.');
    if (dot < 0) {
        ControlName = collected;
        return;
    }
    ControlName = collected.left(dot);
    Properties = collected.mid(dot + 1);
}

// In "Edit1.Font.Size" the last dot is at index 10, so the text from index 11, "Size", is
// returned.
AnsiString TPropManagerEx::ScanLastProperty(const AnsiString& S) {
    const qsizetype dot = S.bytes().lastIndexOf('.');
    return dot < 0 ? S : S.mid(dot + 1);
}

} // namespace korvanta
