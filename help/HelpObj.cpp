/*
 * Turns the help system's enumeration values into HTML, CSS and caption words, and gives the page
 * objects their construction and their less simple setters. The words come from fixed tables
 * indexed by ordinal, through one lookup with a fallback word. The kind constructors set the
 * object type, and the text and table objects also create their style children and route the
 * children's changes to their own handler. The table object keeps its column collection as long as
 * its column count, and setters with a limit check or clamp the value before storing it.
 */
#include "HelpObj.h"

#include "stream/TypeInfo.h"
#include "text/WMisc.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <span>

namespace korvanta {

namespace {

// Uses the enumeration's ordinal as the index into Words: with kParagraphAlign, 2 gives "right",
// while 5 or -1 gives Other. Negative values have to be ruled out before the cast to size_t, which
// would turn them into huge indexes.
QString wordOf(std::span<const char* const> Words, int Value, const char* Other) {
    if (Value < 0 || Value >= int(Words.size()))
        return QString::fromUtf8(Other);
    return QString::fromUtf8(Words[size_t(Value)]);
}

// Every word followed by ";", the last ";" dropped.
QString joinWords(std::span<const char* const> Words) {
    QStringList list;
    for (const char* word : Words)
        list << QString::fromUtf8(word);
    // An empty first word still takes its place, so kTableAlign becomes ";left;center;right" and a
    // word's position in the list stays equal to its ordinal.
    return list.join(u';');
}

// The order of words in these tables must follow the ordinals of the enumerations. It differs
// between them: "left" is 3 for a paragraph but 1 for a table, so one table cannot stand in for
// another.
constexpr const char* kHTMLDefaultAlign[] = {"", "center", "right", "left"};
constexpr const char* kHTMLDefaultVAlign[] = {"", "middle", "top", "bottom"};
constexpr const char* kParagraphAlign[] = {"", "center", "right", "left", "justify"};
constexpr const char* kParagraphAlignCaption[] = {"keine", "zentriert", "rechtsbündig", "linksbündig",
                                                  "Blocksatz"};
constexpr const char* kTableAlign[] = {"", "left", "center", "right"};
constexpr const char* kBackgroundRepeat[] = {"repeat", "repeat-x", "repeat-y", "no-repeat"};
constexpr const char* kBackgroundPosition[] = {"left", "top", "right", "bottom", "center"};
constexpr const char* kHelpObjType[] = {
    "", "Text", "Image", "Banner", "Bereich <DIV>", "Aufzählung <UL>", "Trennlinie <HR>", "Tabelle"};

} // namespace

QString HTMLDefaultAlignToHTML(THTMLDefaultAlign Value) {
    return wordOf(kHTMLDefaultAlign, Value, "");
}

QString HTMLDefaultVAlignToHTML(THTMLDefaultVAlign Value) {
    return wordOf(kHTMLDefaultVAlign, Value, "");
}

QString ParagraphAlignToHTML(TParagraphAlign Value) {
    return wordOf(kParagraphAlign, Value, "");
}

QString ParagraphAlignToCaption(TParagraphAlign Value) {
    return wordOf(kParagraphAlignCaption, Value, "unbekannt!");
}

QString TableAlignToHTML(TTableAlign Value) {
    return wordOf(kTableAlign, Value, "");
}

// An ordinal outside the table gets the word of ordinal 0, so the result is a valid CSS value even
// then; BackgroundPositionToCSS does the same.
QString BackgroundRepeatToCSS(TBackgroundRepeat Value) {
    return wordOf(kBackgroundRepeat, Value, "repeat");
}

QString BackgroundPositionToCSS(TBackgroundPosition Value) {
    return wordOf(kBackgroundPosition, Value, "left");
}

QString HelpObjTypeToCaption(THelpObjType Value) {
    return wordOf(kHelpObjType, Value, "Unknown HelpObjType");
}

// The handler captures this object by plain pointer and replaces the one Child had, so Child must
// not report changes after this object is gone.
void THelpStreamable::Wire(TStreamableClass* Child) {
    Child->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

QString THelpParagraph::ParagraphAlignStrings() {
    return joinWords(kParagraphAlignCaption);
}

// The test is for non-zero, so a negative margin counts as active too.
bool THelpBody::AnyStylePropertyActive() const {
    return FBackgroundColor || FText || FLink || FVisited || FActive || MarginLeft() || MarginTop() ||
           MarginRight() || MarginBottom() || PaddingLeft() || PaddingTop() || PaddingRight() ||
           PaddingBottom();
}

TCustomHelpObj::TCustomHelpObj(QObject* AOwner) : THelpStreamable(AOwner), FID(CreateGUIDHex()) {}

THelpTextObj::THelpTextObj(QObject* AOwner)
    : TCustomHelpObj(AOwner), FHelpFont(new THelpFont(this)), FHelpParagraph(new THelpParagraph(this)),
      FHelpBrs(new THelpBrs(this)), FHelpLink(new THelpLink(this)) {
    // Written straight to the field, so setting the kind during construction does not go through
    // SetField.
    FHelpObjType = HelpObjTypeText;
    for (TStreamableClass* child :
         std::initializer_list<TStreamableClass*>{FHelpFont, FHelpParagraph, FHelpBrs, FHelpLink})
        Wire(child);
}

THelpImageObj::THelpImageObj(QObject* AOwner) : TCustomHelpObj(AOwner) {
    FHelpObjType = HelpObjTypeImage;
}

THelpBannerObj::THelpBannerObj(QObject* AOwner) : TCustomHelpObj(AOwner) {
    FHelpObjType = HelpObjTypeBanner;
}

THelpDivObj::THelpDivObj(QObject* AOwner) : TCustomHelpObj(AOwner) {
    FHelpObjType = HelpObjTypeDIV;
}

// Written out instead of using SetField because a failing notification is caught here. The
// fallback is the fixed default, not the previous value: if changing from BackgroundRepeatX to
// BackgroundNoRepeat fails, BackgroundRepeatRepeat remains and the caller sees no exception.
void THelpDivObj::SetBackgroundRepeat(TBackgroundRepeat Value) {
    if (FBackgroundRepeat == Value)
        return;
    FBackgroundRepeat = Value;
    try {
        Change();
    } catch (const std::exception&) {
        FBackgroundRepeat = BackgroundRepeatRepeat;
    }
}

// Clamps before storing: 130 becomes 100 and -5 becomes 0.
void THelpDivObj::SetOpacitiy(int Value) {
    SetField(FOpacitiy, std::clamp(Value, 0, 100));
}

// A new style field of the area must be added to this list as well, or the target keeps its old
// value for it. The opacity needs no clamping here, since the source's setter has already done it.
void THelpDivObj::CopyStyle(const THelpDivObj* FromHelpDivObj) {
    if (!FromHelpDivObj)
        return;
    FFileName = FromHelpDivObj->FFileName;
    FBackgroundRepeat = FromHelpDivObj->FBackgroundRepeat;
    FBackgroundPosition = FromHelpDivObj->FBackgroundPosition;
    FBackgroundFixed = FromHelpDivObj->FBackgroundFixed;
    FMargin = FromHelpDivObj->FMargin;
    FPadding = FromHelpDivObj->FPadding;
    FOpacitiy = FromHelpDivObj->FOpacitiy;
    FLeft = FromHelpDivObj->FLeft;
    FTop = FromHelpDivObj->FTop;
    FWidth = FromHelpDivObj->FWidth;
    FHeight = FromHelpDivObj->FHeight;
    FPositionAbsolute = FromHelpDivObj->FPositionAbsolute;
    FBackgroundColor = FromHelpDivObj->FBackgroundColor;
    FBorder = FromHelpDivObj->FBorder;
    FBorderColor = FromHelpDivObj->FBorderColor;
}

THelpULObj::THelpULObj(QObject* AOwner) : TCustomHelpObj(AOwner) {
    FHelpObjType = HelpObjTypeUL;
}

THelpHRObj::THelpHRObj(QObject* AOwner) : TCustomHelpObj(AOwner) {
    FHelpObjType = HelpObjTypeHR;
}

TTableColumn::TTableColumn(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {}

QString TTableColumn::ColumnAlignStrings() {
    return joinWords(kHTMLDefaultAlign);
}

QString TTableColumn::ColumnVAlignStrings() {
    return joinWords(kHTMLDefaultVAlign);
}

TTableColumns::TTableColumns(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<TTableColumn>(), AOwner), Owner(AOwner) {}

// The cast here and in Items relies on the constructor naming TTableColumn as the collection's
// item class.
TTableColumn* TTableColumns::Add() {
    return static_cast<TTableColumn*>(TVisibleCollection::Add());
}

TTableColumn* TTableColumns::Items(int Index) const {
    return static_cast<TTableColumn*>(TVisibleCollection::Items(Index));
}

THelpTableObj::THelpTableObj(QObject* AOwner)
    : TCustomHelpObj(AOwner), FTableColumns(new TTableColumns(this)), FHelpBrs(new THelpBrs(this)) {
    FHelpObjType = HelpObjTypeTable;
    // The first column matches the initial FColumnCount of 1. It is added before the handler is
    // attached and Changed is reset afterwards, so a new table neither reports this column nor
    // starts with its collection marked as changed.
    FTableColumns->Add();
    FTableColumns->Changed = false;
    FTableColumns->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    Wire(FHelpBrs);
}

QString THelpTableObj::TableAlignStrings() {
    return joinWords(kTableAlign);
}

namespace {

// Returns an accepted value unchanged, so the setters can use it as an argument: it runs before
// SetField, and a throw leaves the field as it was. 1000 passes, 1001 throws.
int helpBrsChecked(int Value) {
    if (Value > HelpMaxBrs)
        throw EPropertyError(
            QStringLiteral("Höchstens %1 Zeilenumbrüche vor oder nach einem Objekt, nicht %2").arg(HelpMaxBrs).arg(Value));
    return Value;
}

} // namespace

void THelpBrs::SetBrsBefore(int Value) {
    SetField(FBrsBefore, helpBrsChecked(Value));
}

void THelpBrs::SetBrsAfter(int Value) {
    SetField(FBrsAfter, helpBrsChecked(Value));
}

void THelpTableObj::SetColumnCount(int Value) {
    if (Value == FColumnCount)
        return;
    // Checked before anything is assigned, so a refused count leaves both the field and the
    // collection alone.
    if (Value > HelpTableMaxColumns)
        throw EPropertyError(QStringLiteral("Eine Tabelle hat höchstens %1 Spalten, nicht %2")
                                 .arg(HelpTableMaxColumns)
                                 .arg(Value));
    // Set first because both loops below use it as their target: going from 3 to 5 adds two
    // columns, going from 3 to 0 deletes two and leaves one.
    FColumnCount = std::max(Value, 1);
    // Deleting from the end keeps the remaining columns at their indexes with their settings.
    while (FTableColumns->Count() > FColumnCount)
        FTableColumns->Delete(FTableColumns->Count() - 1);
    while (FTableColumns->Count() < FColumnCount)
        FTableColumns->Add();
    // The table's own notification waits until the count and the collection agree.
    Change();
}

} // namespace korvanta
