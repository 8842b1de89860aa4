#pragma once

#include "HTMLDefines.h"
#include "stream/IDCollection.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The parts of a help page: the kind objects of its object tree (text, image, banner, area, bullet
// list, rule, table), the style objects a text and a table own, the page's body and section styles,
// the table columns, and the fixed words that turn the help system's enumerations into HTML, CSS
// and captions. All are stored in the help file in the streamable object format; a colour is an
// Integer in the 0x00BBGGRR layout, and 0 means "no colour" (it is never written).
namespace korvanta {
namespace HelpTypes {
Q_NAMESPACE

// The ordinals are stored in help files and must never change.
enum THelpObjType : int {
    HelpObjTypeNone = 0,
    HelpObjTypeText = 1,
    HelpObjTypeImage = 2,
    HelpObjTypeBanner = 3,
    HelpObjTypeDIV = 4,
    HelpObjTypeUL = 5,
    HelpObjTypeHR = 6,
    HelpObjTypeTable = 7,
};
Q_ENUM_NS(THelpObjType)

enum TParagraphAlign : int {
    ParagraphAlignNone = 0,
    ParagraphAlignCenter = 1,
    ParagraphAlignRight = 2,
    ParagraphAlignLeft = 3,
    ParagraphAlignJustify = 4,
};
Q_ENUM_NS(TParagraphAlign)

enum TLinkType : int {
    LinkTypeNone = 0,
    LinkTypeAnker = 1,
    LinkTypeLocal = 2,
    LinkTypeExternal = 3,
};
Q_ENUM_NS(TLinkType)

enum TBackgroundRepeat : int {
    BackgroundRepeatRepeat = 0,
    BackgroundRepeatX = 1,
    BackgroundRepeatY = 2,
    BackgroundNoRepeat = 3,
};
Q_ENUM_NS(TBackgroundRepeat)

enum TBackgroundPosition : int {
    BackgroundPositionLeft = 0,
    BackgroundPositionTop = 1,
    BackgroundPositionRight = 2,
    BackgroundPositionBottom = 3,
    BackgroundPositionCenter = 4,
};
Q_ENUM_NS(TBackgroundPosition)

enum TTableAlign : int {
    TableAlignNone = 0,
    TTableAlignLeft = 1,
    TTableAlignCenter = 2,
    TTableAlignRight = 3,
};
Q_ENUM_NS(TTableAlign)

} // namespace HelpTypes
using namespace HelpTypes;

// The fixed words. Values outside an enumeration give the word the table names for "any other".
QString HTMLDefaultAlignToHTML(THTMLDefaultAlign Value);
QString HTMLDefaultVAlignToHTML(THTMLDefaultVAlign Value);
QString ParagraphAlignToHTML(TParagraphAlign Value);
QString ParagraphAlignToCaption(TParagraphAlign Value);
QString TableAlignToHTML(TTableAlign Value);
QString BackgroundRepeatToCSS(TBackgroundRepeat Value);
QString BackgroundPositionToCSS(TBackgroundPosition Value);
QString HelpObjTypeToCaption(THelpObjType Value);

// Base of the style and kind objects: a streamable object that remembers who made it (not stored)
// and owns nothing itself. Owner is also the Qt parent.
class THelpStreamable : public TStreamableClass {
    Q_OBJECT

public:
    explicit THelpStreamable(QObject* AOwner = nullptr) : TStreamableClass(AOwner), Owner(AOwner) {}

    QObject* Owner;

protected:
    // Makes Child's changes reach this object's change handler.
    void Wire(TStreamableClass* Child);
};

// The margins and paddings that the body and the section styles share (in pixels, stored in this
// order): the Q_PROPERTY lines, which moc expands like lines written in the class, and their
// accessors in THelpMargins.
#define KORVANTA_HELP_MARGINS                                                                                \
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)                                           \
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)                                              \
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)                                        \
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)                                     \
    Q_PROPERTY(int PaddingLeft READ PaddingLeft WRITE SetPaddingLeft)                                        \
    Q_PROPERTY(int PaddingTop READ PaddingTop WRITE SetPaddingTop)                                           \
    Q_PROPERTY(int PaddingRight READ PaddingRight WRITE SetPaddingRight)                                     \
    Q_PROPERTY(int PaddingBottom READ PaddingBottom WRITE SetPaddingBottom)

class THelpMargins {
public:
    int MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(int Value) { setMargin(FMarginLeft, Value); }
    int MarginTop() const { return FMarginTop; }
    void SetMarginTop(int Value) { setMargin(FMarginTop, Value); }
    int MarginRight() const { return FMarginRight; }
    void SetMarginRight(int Value) { setMargin(FMarginRight, Value); }
    int MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(int Value) { setMargin(FMarginBottom, Value); }
    int PaddingLeft() const { return FPaddingLeft; }
    void SetPaddingLeft(int Value) { setMargin(FPaddingLeft, Value); }
    int PaddingTop() const { return FPaddingTop; }
    void SetPaddingTop(int Value) { setMargin(FPaddingTop, Value); }
    int PaddingRight() const { return FPaddingRight; }
    void SetPaddingRight(int Value) { setMargin(FPaddingRight, Value); }
    int PaddingBottom() const { return FPaddingBottom; }
    void SetPaddingBottom(int Value) { setMargin(FPaddingBottom, Value); }

protected:
    ~THelpMargins() = default;
    // The style object's change notification.
    virtual void MarginChanged() = 0;

private:
    void setMargin(int& Field, int Value) {
        if (Field == Value)
            return;
        Field = Value;
        MarginChanged();
    }

    int FMarginLeft = 0;
    int FMarginTop = 0;
    int FMarginRight = 0;
    int FMarginBottom = 0;
    int FPaddingLeft = 0;
    int FPaddingTop = 0;
    int FPaddingRight = 0;
    int FPaddingBottom = 0;
};

// Font of a text: the HTML font element's face, size number and colour, and the style flags.
class THelpFont : public THelpStreamable {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Bold READ Bold WRITE SetBold)
    Q_PROPERTY(bool Italic READ Italic WRITE SetItalic)
    Q_PROPERTY(bool UnderStrike READ UnderStrike WRITE SetUnderStrike)
    Q_PROPERTY(bool StrikeOut READ StrikeOut WRITE SetStrikeOut)

public:
    using THelpStreamable::THelpStreamable;

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, Value); }
    int Color() const { return FColor; }
    void SetColor(int Value) { SetField(FColor, Value); }
    bool Bold() const { return FBold; }
    void SetBold(bool Value) { SetField(FBold, Value); }
    bool Italic() const { return FItalic; }
    void SetItalic(bool Value) { SetField(FItalic, Value); }
    bool UnderStrike() const { return FUnderStrike; }
    void SetUnderStrike(bool Value) { SetField(FUnderStrike, Value); }
    bool StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(bool Value) { SetField(FStrikeOut, Value); }

private:
    AnsiString FName = AnsiString("Verdana");
    int FSize = 2;
    int FColor = 0;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderStrike = false;
    bool FStrikeOut = false;
};

class THelpParagraph : public THelpStreamable {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(
        korvanta::HelpTypes::TParagraphAlign ParagraphAlign READ ParagraphAlign WRITE SetParagraphAlign)

public:
    using THelpStreamable::THelpStreamable;

    // The captions in ordinal order joined by ";".
    static QString ParagraphAlignStrings();

    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    TParagraphAlign ParagraphAlign() const { return FParagraphAlign; }
    void SetParagraphAlign(TParagraphAlign Value) { SetField(FParagraphAlign, Value); }

private:
    bool FActive = false;
    TParagraphAlign FParagraphAlign = ParagraphAlignNone;
};

// Line breaks written before and after an element.
// The most line breaks before or after an object: a help file from elsewhere cannot make a page
// allocate without bound, and no page shows more.
inline constexpr int HelpMaxBrs = 1000;

class THelpBrs : public THelpStreamable {
    Q_OBJECT
    Q_PROPERTY(int BrsBefore READ BrsBefore WRITE SetBrsBefore)
    Q_PROPERTY(int BrsAfter READ BrsAfter WRITE SetBrsAfter)

public:
    using THelpStreamable::THelpStreamable;

    // More than HelpMaxBrs raises EPropertyError (a stored count fails the load) and changes nothing.
    int BrsBefore() const { return FBrsBefore; }
    void SetBrsBefore(int Value);
    int BrsAfter() const { return FBrsAfter; }
    void SetBrsAfter(int Value);

private:
    int FBrsBefore = 0;
    int FBrsAfter = 0;
};

// A text's link: to an anchor of the same page, to another page by its ID, or to an address.
class THelpLink : public THelpStreamable {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString AnkerLinkName READ AnkerLinkName WRITE SetAnkerLinkName)
    Q_PROPERTY(korvanta::AnsiString LocalLinkID READ LocalLinkID WRITE SetLocalLinkID)
    Q_PROPERTY(korvanta::AnsiString ExternalLinkName READ ExternalLinkName WRITE SetExternalLinkName)
    Q_PROPERTY(korvanta::HelpTypes::TLinkType LinkType READ LinkType WRITE SetLinkType)

public:
    using THelpStreamable::THelpStreamable;

    const AnsiString& AnkerLinkName() const { return FAnkerLinkName; }
    void SetAnkerLinkName(const AnsiString& Value) { SetField(FAnkerLinkName, Value); }
    const AnsiString& LocalLinkID() const { return FLocalLinkID; }
    void SetLocalLinkID(const AnsiString& Value) { SetField(FLocalLinkID, Value); }
    const AnsiString& ExternalLinkName() const { return FExternalLinkName; }
    void SetExternalLinkName(const AnsiString& Value) { SetField(FExternalLinkName, Value); }
    TLinkType LinkType() const { return FLinkType; }
    void SetLinkType(TLinkType Value) { SetField(FLinkType, Value); }

private:
    AnsiString FAnkerLinkName;
    AnsiString FLocalLinkID;
    AnsiString FExternalLinkName;
    TLinkType FLinkType = LinkTypeNone;
};

// The page body's colours, margins and paddings.
class THelpBody : public THelpStreamable, public THelpMargins {
    Q_OBJECT
    Q_PROPERTY(int BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(int Text READ Text WRITE SetText)
    Q_PROPERTY(int Link READ Link WRITE SetLink)
    Q_PROPERTY(int Visited READ Visited WRITE SetVisited)
    Q_PROPERTY(int Active READ Active WRITE SetActive)
    KORVANTA_HELP_MARGINS
    Q_PROPERTY(korvanta::AnsiString BodyStyleID READ BodyStyleID WRITE SetBodyStyleID)

public:
    using THelpStreamable::THelpStreamable;

    // Any colour, margin or padding is not 0 (BodyStyleID does not count).
    bool AnyStylePropertyActive() const;

    int BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(int Value) { SetField(FBackgroundColor, Value); }
    int Text() const { return FText; }
    void SetText(int Value) { SetField(FText, Value); }
    int Link() const { return FLink; }
    void SetLink(int Value) { SetField(FLink, Value); }
    int Visited() const { return FVisited; }
    void SetVisited(int Value) { SetField(FVisited, Value); }
    int Active() const { return FActive; }
    void SetActive(int Value) { SetField(FActive, Value); }
    const AnsiString& BodyStyleID() const { return FBodyStyleID; }
    void SetBodyStyleID(const AnsiString& Value) { SetField(FBodyStyleID, Value); }

private:
    void MarginChanged() override { Change(); }

    int FBackgroundColor = 0;
    int FText = 0;
    int FLink = 0;
    int FVisited = 0;
    int FActive = 0;
    AnsiString FBodyStyleID;
};

// The style of the page's main section, written only when it has a background picture.
class THelpSection : public THelpStreamable, public THelpMargins {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    KORVANTA_HELP_MARGINS
    Q_PROPERTY(korvanta::HelpTypes::TBackgroundRepeat BackgroundRepeat READ BackgroundRepeat WRITE
                   SetBackgroundRepeat)
    Q_PROPERTY(korvanta::HelpTypes::TBackgroundPosition BackgroundPosition READ BackgroundPosition WRITE
                   SetBackgroundPosition)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Outline READ Outline WRITE SetOutline)

public:
    using THelpStreamable::THelpStreamable;

    // A background picture is set.
    bool AnyStylePropertyActive() const { return !FFileName.isEmpty(); }

    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { SetField(FFileName, Value); }
    TBackgroundRepeat BackgroundRepeat() const { return FBackgroundRepeat; }
    void SetBackgroundRepeat(TBackgroundRepeat Value) { SetField(FBackgroundRepeat, Value); }
    TBackgroundPosition BackgroundPosition() const { return FBackgroundPosition; }
    void SetBackgroundPosition(TBackgroundPosition Value) { SetField(FBackgroundPosition, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetField(FHeight, Value); }
    int Outline() const { return FOutline; }
    void SetOutline(int Value) { SetField(FOutline, Value); }

private:
    void MarginChanged() override { Change(); }

    AnsiString FFileName;
    TBackgroundRepeat FBackgroundRepeat = BackgroundRepeatRepeat;
    TBackgroundPosition FBackgroundPosition = BackgroundPositionLeft;
    int FWidth = 0;
    int FHeight = 0;
    int FOutline = 0;
};

// Base of the kind objects: an ID drawn at construction, the kind and a name.
class TCustomHelpObj : public THelpStreamable {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    Q_PROPERTY(korvanta::HelpTypes::THelpObjType HelpObjType READ HelpObjType WRITE SetHelpObjType)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)

public:
    explicit TCustomHelpObj(QObject* AOwner = nullptr);

    const AnsiString& ID() const { return FID; }
    void SetID(const AnsiString& Value) { SetField(FID, Value); }
    THelpObjType HelpObjType() const { return FHelpObjType; }
    void SetHelpObjType(THelpObjType Value) { SetField(FHelpObjType, Value); }
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }

protected:
    AnsiString FID;
    THelpObjType FHelpObjType = HelpObjTypeNone;
    AnsiString FName;
};

// A text; one beginning with "#" names a text file whose content is written instead.
class THelpTextObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(korvanta::THelpFont* HelpFont READ HelpFont)
    Q_PROPERTY(korvanta::THelpParagraph* HelpParagraph READ HelpParagraph)
    Q_PROPERTY(korvanta::THelpBrs* HelpBrs READ HelpBrs)
    Q_PROPERTY(korvanta::AnsiString TextStyleID READ TextStyleID WRITE SetTextStyleID)
    Q_PROPERTY(korvanta::AnsiString Ankername READ Ankername WRITE SetAnkername)
    Q_PROPERTY(korvanta::THelpLink* HelpLink READ HelpLink)

public:
    explicit THelpTextObj(QObject* AOwner = nullptr);

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { SetField(FText, Value); }
    // Owned by the text object.
    THelpFont* HelpFont() const { return FHelpFont; }
    THelpParagraph* HelpParagraph() const { return FHelpParagraph; }
    THelpBrs* HelpBrs() const { return FHelpBrs; }
    THelpLink* HelpLink() const { return FHelpLink; }
    const AnsiString& TextStyleID() const { return FTextStyleID; }
    void SetTextStyleID(const AnsiString& Value) { SetField(FTextStyleID, Value); }
    const AnsiString& Ankername() const { return FAnkername; }
    void SetAnkername(const AnsiString& Value) { SetField(FAnkername, Value); }

private:
    AnsiString FText;
    THelpFont* FHelpFont;
    THelpParagraph* FHelpParagraph;
    THelpBrs* FHelpBrs;
    AnsiString FTextStyleID;
    AnsiString FAnkername;
    THelpLink* FHelpLink;
};

// A picture, referenced by its file name; a size or spacing of 0 is not written.
class THelpImageObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int Border READ Border WRITE SetBorder)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int HSpace READ HSpace WRITE SetHSpace)
    Q_PROPERTY(int VSpace READ VSpace WRITE SetVSpace)

public:
    explicit THelpImageObj(QObject* AOwner = nullptr);

    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { SetField(FFileName, Value); }
    int Border() const { return FBorder; }
    void SetBorder(int Value) { SetField(FBorder, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetField(FHeight, Value); }
    int HSpace() const { return FHSpace; }
    void SetHSpace(int Value) { SetField(FHSpace, Value); }
    int VSpace() const { return FVSpace; }
    void SetVSpace(int Value) { SetField(FVSpace, Value); }

private:
    AnsiString FFileName;
    int FBorder = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FHSpace = 0;
    int FVSpace = 0;
};

// A banner: a marker around its children (by default two areas and a text).
class THelpBannerObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString StyleID READ StyleID WRITE SetStyleID)

public:
    explicit THelpBannerObj(QObject* AOwner = nullptr);

    const AnsiString& StyleID() const { return FStyleID; }
    void SetStyleID(const AnsiString& Value) { SetField(FStyleID, Value); }

private:
    AnsiString FStyleID;
};

// An area (DIV) with background, box and position.
class THelpDivObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::HelpTypes::TBackgroundRepeat BackgroundRepeat READ BackgroundRepeat WRITE
                   SetBackgroundRepeat)
    Q_PROPERTY(korvanta::HelpTypes::TBackgroundPosition BackgroundPosition READ BackgroundPosition WRITE
                   SetBackgroundPosition)
    Q_PROPERTY(bool BackgroundFixed READ BackgroundFixed WRITE SetBackgroundFixed)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Padding READ Padding WRITE SetPadding)
    Q_PROPERTY(int Opacitiy READ Opacitiy WRITE SetOpacitiy)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool PositionAbsolute READ PositionAbsolute WRITE SetPositionAbsolute)
    Q_PROPERTY(int BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(int Border READ Border WRITE SetBorder)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(korvanta::AnsiString StyleID READ StyleID WRITE SetStyleID)

public:
    explicit THelpDivObj(QObject* AOwner = nullptr);

    // Copies the look of another area straight into the fields (not Name, ID or StyleID; no
    // change notification); nothing for null.
    void CopyStyle(const THelpDivObj* FromHelpDivObj);

    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { SetField(FFileName, Value); }
    TBackgroundRepeat BackgroundRepeat() const { return FBackgroundRepeat; }
    // Falls back to BackgroundRepeatRepeat when the change notification fails.
    void SetBackgroundRepeat(TBackgroundRepeat Value);
    TBackgroundPosition BackgroundPosition() const { return FBackgroundPosition; }
    void SetBackgroundPosition(TBackgroundPosition Value) { SetField(FBackgroundPosition, Value); }
    bool BackgroundFixed() const { return FBackgroundFixed; }
    void SetBackgroundFixed(bool Value) { SetField(FBackgroundFixed, Value); }
    int Margin() const { return FMargin; }
    void SetMargin(int Value) { SetField(FMargin, Value); }
    int Padding() const { return FPadding; }
    void SetPadding(int Value) { SetField(FPadding, Value); }
    // Percent, clamped to 0..100.
    int Opacitiy() const { return FOpacitiy; }
    void SetOpacitiy(int Value);
    int Left() const { return FLeft; }
    void SetLeft(int Value) { SetField(FLeft, Value); }
    int Top() const { return FTop; }
    void SetTop(int Value) { SetField(FTop, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetField(FHeight, Value); }
    bool PositionAbsolute() const { return FPositionAbsolute; }
    void SetPositionAbsolute(bool Value) { SetField(FPositionAbsolute, Value); }
    int BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(int Value) { SetField(FBackgroundColor, Value); }
    int Border() const { return FBorder; }
    void SetBorder(int Value) { SetField(FBorder, Value); }
    int BorderColor() const { return FBorderColor; }
    void SetBorderColor(int Value) { SetField(FBorderColor, Value); }
    const AnsiString& StyleID() const { return FStyleID; }
    void SetStyleID(const AnsiString& Value) { SetField(FStyleID, Value); }

private:
    AnsiString FFileName;
    TBackgroundRepeat FBackgroundRepeat = BackgroundRepeatRepeat;
    TBackgroundPosition FBackgroundPosition = BackgroundPositionLeft;
    bool FBackgroundFixed = false;
    int FMargin = 0;
    int FPadding = 0;
    int FOpacitiy = 100;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FPositionAbsolute = false;
    int FBackgroundColor = 0;
    int FBorder = 0;
    int FBorderColor = 0;
    AnsiString FStyleID;
};

// A bullet list; its children become the list items.
class THelpULObj : public TCustomHelpObj {
    Q_OBJECT

public:
    explicit THelpULObj(QObject* AOwner = nullptr);
};

// A horizontal rule.
class THelpHRObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(bool NoShade READ NoShade WRITE SetNoShade)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(korvanta::HTMLDefines::THTMLDefaultAlign HTMLDefaultAlign READ HTMLDefaultAlign WRITE
                   SetHTMLDefaultAlign)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit THelpHRObj(QObject* AOwner = nullptr);

    bool NoShade() const { return FNoShade; }
    void SetNoShade(bool Value) { SetField(FNoShade, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, Value); }
    THTMLDefaultAlign HTMLDefaultAlign() const { return FHTMLDefaultAlign; }
    void SetHTMLDefaultAlign(THTMLDefaultAlign Value) { SetField(FHTMLDefaultAlign, Value); }
    int Color() const { return FColor; }
    void SetColor(int Value) { SetField(FColor, Value); }

private:
    bool FNoShade = false;
    int FWidth = 0;
    int FSize = 0;
    THTMLDefaultAlign FHTMLDefaultAlign = HTMLDefaultAlignNone;
    int FColor = 0;
};

class TTableColumns;

// One column of a help table: its cells' width (0 = not written), alignments and colour.
class TTableColumn : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(korvanta::HTMLDefines::THTMLDefaultAlign HAlign READ HAlign WRITE SetHAlign)
    Q_PROPERTY(korvanta::HTMLDefines::THTMLDefaultVAlign VAlign READ VAlign WRITE SetVAlign)
    Q_PROPERTY(int BGColor READ BGColor WRITE SetBGColor)

public:
    explicit TTableColumn(TSortableCollection* Collection = nullptr);

    // The alignment words in ordinal order joined by ";".
    static QString ColumnAlignStrings();
    static QString ColumnVAlignStrings();

    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    THTMLDefaultAlign HAlign() const { return FHAlign; }
    void SetHAlign(THTMLDefaultAlign Value) { SetField(FHAlign, Value); }
    THTMLDefaultVAlign VAlign() const { return FVAlign; }
    void SetVAlign(THTMLDefaultVAlign Value) { SetField(FVAlign, Value); }
    int BGColor() const { return FBGColor; }
    void SetBGColor(int Value) { SetField(FBGColor, Value); }

private:
    int FWidth = 0;
    THTMLDefaultAlign FHAlign = HTMLDefaultAlignNone;
    THTMLDefaultVAlign FVAlign = HTMLDefaultVAlignNone;
    int FBGColor = 0;
};

class TTableColumns : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TTableColumns(QObject* AOwner = nullptr);

    // The table object.
    QObject* Owner;

    TTableColumn* Add() override;
    TTableColumn* Items(int Index) const;
};

// A table; its visible children fill its cells row by row, ColumnCount to a row.
// The most columns a table may have: a help file from elsewhere cannot make one allocate without
// bound, and no page shows more.
inline constexpr int HelpTableMaxColumns = 1000;

class THelpTableObj : public TCustomHelpObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::TTableColumns* TableColumns READ TableColumns)
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
    Q_PROPERTY(int Border READ Border WRITE SetBorder)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int CellPadding READ CellPadding WRITE SetCellPadding)
    Q_PROPERTY(int CellSpacing READ CellSpacing WRITE SetCellSpacing)
    Q_PROPERTY(korvanta::HelpTypes::TTableAlign TableAlign READ TableAlign WRITE SetTableAlign)
    Q_PROPERTY(int BGColor READ BGColor WRITE SetBGColor)
    Q_PROPERTY(int RowColorODD READ RowColorODD WRITE SetRowColorODD)
    Q_PROPERTY(int RowColorNotODD READ RowColorNotODD WRITE SetRowColorNotODD)
    Q_PROPERTY(korvanta::THelpBrs* HelpBrs READ HelpBrs)

public:
    explicit THelpTableObj(QObject* AOwner = nullptr);

    // The table alignment words in ordinal order joined by ";".
    static QString TableAlignStrings();

    // Owned by the table.
    TTableColumns* TableColumns() const { return FTableColumns; }
    int ColumnCount() const { return FColumnCount; }
    // At least 1; the columns are added or the last ones deleted to match. More than
    // HelpTableMaxColumns raises EPropertyError (a stored count fails the load) and changes nothing.
    void SetColumnCount(int Value);
    int Border() const { return FBorder; }
    void SetBorder(int Value) { SetField(FBorder, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    int CellPadding() const { return FCellPadding; }
    void SetCellPadding(int Value) { SetField(FCellPadding, Value); }
    int CellSpacing() const { return FCellSpacing; }
    void SetCellSpacing(int Value) { SetField(FCellSpacing, Value); }
    TTableAlign TableAlign() const { return FTableAlign; }
    void SetTableAlign(TTableAlign Value) { SetField(FTableAlign, Value); }
    int BGColor() const { return FBGColor; }
    void SetBGColor(int Value) { SetField(FBGColor, Value); }
    int RowColorODD() const { return FRowColorODD; }
    void SetRowColorODD(int Value) { SetField(FRowColorODD, Value); }
    int RowColorNotODD() const { return FRowColorNotODD; }
    void SetRowColorNotODD(int Value) { SetField(FRowColorNotODD, Value); }
    THelpBrs* HelpBrs() const { return FHelpBrs; }

    // The page writer's cell counters (not stored): the current column (0-based) and the rows
    // opened so far.
    int RunColumn = 0;
    int RunRow = 0;

private:
    TTableColumns* FTableColumns;
    int FColumnCount = 1;
    int FBorder = 1;
    int FWidth = 0;
    int FCellPadding = 0;
    int FCellSpacing = 0;
    TTableAlign FTableAlign = TableAlignNone;
    int FBGColor = 0;
    int FRowColorODD = 0;
    int FRowColorNotODD = 0;
    THelpBrs* FHelpBrs;
};

} // namespace korvanta
