// The stored records of the 31 control holders and of a grid's columns, cells and rows: properties
// in stream order with their kinds and defaults, event programs, auto-fill, the fixed answers, the
// setter rules, the member lines and the stream form of a whole control tree.
#include "ProbeHolder.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "holders/HolderClasses.h"
#include "holders/UserCheckBoxObj.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserLabelObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTimerObj.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Program.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "runtime/ApplicationUtils.h"
#include "stream/StreamUtils.h"
#include "stream/TypeInfo.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Kinds: A 8-bit text, U Unicode text, W 16-bit character, B Boolean, I integer, D float,
// E enumeration, S set, O object (nested, or a control that is never streamed).
struct TRecordRow {
    // Compared with what ClassNameOf answers for the made holder, and used as the trace text that
    // tells which row a failure belongs to.
    const char* ClassName;
    // Picks the factory that makes the holder, and is also what the holder's own Kind() has to
    // answer. A row with the wrong kind therefore fails on its class name as well.
    TObjType Kind;
    // States only whether AutoFill() returns an object or null; what such an object fills is not
    // looked at here.
    bool AutoFill;
    // "Name:Kind=Default;..." in stream order; "*" is the default picture file, "?" no fixed value.
    const char* Own;
    // The event programs, in stream order after Own.
    const char* Programs;
    // What the stream holds after the programs.
    const char* After;
};

// The order inside each string is part of the check, so a property inserted in the middle of a
// holder needs its entry at the same place here. Adjacent literals are joined before they are
// read, which is why an entry may break across two lines, as in "ImageIndex:I=-" followed by "1".
// The last entry must not end with a semicolon: expectRecord would take the empty rest for one
// more property.
const TRecordRow HolderRows[] = {
    {"TUserLabelObj", otLabel, true,
     "Caption:A=;AutoSize:B=1;Transparent:B=1;Alignment:E=0;WordWrap:B=0;MouseAnimated:B=0;FocusControl:A=;"
     "Layout:E=0;ShowAccelChar:B=1",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserEditObj", otEdit, true,
     "Text:A=;AutoSize:B=0;Alignment:E=0;MaxLength:I=0;AutoSelect:B=0;Border3D:B=0;BorderStyle:E=0;"
     "DecimalPlaces:I=0;Transparent:B=0;OnlyNumbers:B=0;PasswordChar:W=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserMemoObj", otRichEdit, true,
     "Text:A=;Alignment:E=0;MaxLength:I=0;Ctl3D:B=0;BorderStyle:E=0;Transparent:B=0;HideSelection:B=0;"
     "WantReturns:B=0;WantTabs:B=0;WordWrap:B=0;ScrollBars:E=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserDateObj", otDateTimePicker, true, "Date:D=0;MinDate:D=0;MaxDate:D=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit OnCloseUp",
     ""},
    {"TUserSpinObj", otRXSpin, true,
     "Value:I=0;AutoSize:B=0;Alignment:E=0;AutoSelect:B=0;BorderStyle:E=0;Increment:D=0;ArrowKeys:B=0;"
     "EditorEnabled:B=0;MaxLength:I=0;MinValue:I=0;MaxValue:I=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserCurObj", otCurrency, true,
     "Value:D=0;AutoSize:B=0;Alignment:E=0;AutoSelect:B=0;BorderStyle:E=0;DecimalPlaces:I=0;MaxLength:I=0;"
     "MinValue:D=0;MaxValue:D=0;BeepOnError:B=0;CheckOnExit:B=0;DisplayFormat:A=;UseUserFormat:B=0;ZeroEmpty:"
     "B=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserCheckBoxObj", otCheckBox, true,
     "Transparent:B=0;Caption:A=;Checked:B=0;State:E=0;ToggleByReturn:B=1;Ctl3D:B=0;ActionName:A=",
     "OnClick OnDblClick OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserButtonObj", otButton, true,
     "Caption:A=;Down:B=0;GlyphXOff:I=0;GlyphYOff:I=0;XOffset:I=0;YOffset:I=0;CenterImage:B=0;ImageIndex:I=-"
     "1;ImageListName:A=;DefaultDesign:B=0;ActionName:A=",
     "OnClick OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserListBoxObj", otListBox, true,
     "Text:A=;ItemIndex:I=0;ExtendedSelect:B=0;MultiSelect:B=0;SelectedNumbers:A=;BorderStyle:E=0;Ctl3D:B=0;"
     "Sorted:B=0;Columns:I=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserComboBoxObj", otCombobox, true,
     "Text:A=;ItemIndex:I=0;Style:E=0;DropDownCount:I=0;Sorted:B=0;DefaultNodeHeight:I=24;Ctl3D:B=0;"
     "Alignment:E=0;BorderStyle:E=0",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit",
     ""},
    {"TUserImageObj", otImage, true,
     "AutoSize:B=0;FileName:A=*;ImageString:A=;BindToFile:B=1;Scale:D=1.0;Rotation:I=0;Centered:B=0;"
     "Transparenz:I=0;ScrollBarVisibility:E=2;PlaceHolder1:I=0;PlaceHolder2:I=0;PlaceHolder3:D=0;"
     "PlaceHolder4:A=",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserPaintBoxObj", otPaintBox, true,
     "FileName:A=*;ImageString:A=;BindToFile:B=1;ImageWidth:I=0;ImageHeight:I=0;PlaceHolder1:I=0;"
     "PlaceHolder2:I=0;PlaceHolder3:D=0;PlaceHolder4:A=",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserPanelObj", otPanel, true,
     "Caption:A=;Alignment:E=0;AutoSize:B=0;BorderStyle:E=0;BevelInner:E=0;BevelOuter:E=0;BevelWidth:I=0;"
     "Background:O=;XOffset:I=0;YOffset:I=0;BorderColor:I=0;ParentBackground:B=0;RoundRect:O=",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserCoolbarObj", otCoolBar, false,
     "AutoSize:B=0;BandBorderStyle:E=1;BandMaximize:E=1;BorderWidth:I=0;EdgeBordersLeft:B=0;EdgeBordersTop:B="
     "0;EdgeBordersRight:B=0;EdgeBordersBottom:B=0;EdgeInner:E=0;EdgeOuter:E=0;FixedSize:B=0;FixedOrder:B=0;"
     "UsesImageList:B=0;FileName:A=;ShowText:B=1;Vertical:B=0",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnResize", ""},
    {"TUserWebBrowserObj", otWebBrowser, true,
     "URL:A=;StatusBar:B=0;MenuBar:B=0;AddressBar:B=0;FullScreen:B=0;Offline:B=0;Silent:B=0",
     "OnEnter OnExit", ""},
    {"TUserImageListObj", otImageList, false,
     "aNonVisibleImageListComponentHelper:O=;BlendColor:I=536870911;BkColor:I=536870911;AllocBy:I=4;"
     "DrawingStyle:E=2;ImageType:E=0;Masked:B=1;ShareImages:B=0;IconsString:A=",
     "", ""},
    {"TUserPopupMenuObj", otPopupMenu, false,
     "aNonVisiblePopupMenuComponentHelper:O=;ImageListName:A=;Alignment:E=0;AutoHotkeys:E=0;"
     "AutoLineReduction:E=0;AutoPopup:B=1;MenuAnimation:S=0;OwnerDraw:B=0;TrackButton:E=0",
     "OnPopup OnMenuItemClick", "MenuItemsString:A="},
    {"TUserActionListObj", otActionList, false,
     "aNonVisibleActionListComponentHelper:O=;ImageListName:A=;ActionsString:A=", "OnExecute", ""},
    {"TUserTimerObj", otTimer, false, "aNonVisibleTimerComponentHelper:O=;Interval:I=1000;Enabled:B=0",
     "OnTimer", ""},
    {"TUserSplitterObj", otSplitter, false, "AutoSnap:B=0;MinSize:I=0;Beveled:B=0",
     "OnMouseDown OnMouseMove OnMouseUp OnResize", ""},
    {"TUserRadioObj", otRadioGroup, true, "Caption:A=;Items:A=;Columns:I=0;ItemIndex:I=-1",
     "OnClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserGroupObj", otGroupBox, true,
     "Caption:A=", "OnClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserStatusObj", otStatusBar, true, "SimpleText:A=;SimplePanel:B=0;BorderWidth:I=0;AutoHint:B=0",
     "OnClick OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserPageObj", otPageControl, false,
     "aPage:O=;ActivePageIndex:I=0;HotTrack:B=0;MultiLine:B=0;Style:E=0;TabHeight:I=0;TabPosition:E=0;"
     "TabWidth:I=0;UsesImageList:B=0;ImageListName:A=",
     "OnChange OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserTabObj", otTabSheet, true,
     "Caption:A=;Highlighted:B=0;ImageIndex:I=0;PageIndex:I=0;TabVisible:B=0",
     "OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserGaugeObj", otGauge, true,
     "MinValue:I=0;MaxValue:I=0;Progress:I=0;ForeColor:I=0;BackColor:I=0;ShowText:B=0;Kind:E=0;BorderStyle:E="
     "0",
     "OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserToolbarObj", otToolBar, false,
     "aToolBar:O=;Caption:A=;AutoSize:B=0;Ctl3D:B=0;ButtonHeight:I=0;ButtonWidth:I=0;EdgeInner:E=0;EdgeOuter:"
     "E=0;Flat:B=0;List:B=0;ShowCaptions:B=0;EdgeBordersLeft:B=0;EdgeBordersTop:B=0;EdgeBordersRight:B=0;"
     "EdgeBordersBottom:B=0;Transparent:B=0;WrapAble:B=0;UsesImageList:B=0;ImageListName:A=",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit OnResize", ""},
    {"TUserToolButtonObj", otToolButton, true,
     "Caption:A=;AutoSize:B=0;AllowAllUp:B=0;Down:B=0;Grouped:B=0;Indeterminate:B=0;Marked:B=0;Style:E=0;"
     "ImageIndex:I=0;ActionName:A=",
     "OnClick OnMouseDown OnMouseMove OnMouseUp", ""},
    {"TUserScrollBoxExObj", otScrollBoxEx, true,
     "BorderStyle:E=0;Ctl3D:B=0;AutoScroll:B=0;AutoSize:B=0;FileName:A=",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit", ""},
    {"TUserChartObj", otChart, true,
     "BorderStyle:E=0;BevelInner:E=0;BevelOuter:E=2;BevelWidth:I=1;BorderWidth:I=0;WantDragAndDrop:B=1",
     "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnEnter OnExit OnResize OnAfterDraw OnAllowScroll "
     "OnBeforeDrawAxes OnBeforeDrawSeries OnClickAxis OnClickBackground OnClickLegend OnClickSeries "
     "OnGetAxisLabel OnGetLegendText OnGetNextAxisLabel OnMouseWheel",
     ""},
    {"TUserTVObj", otTV, true,
     "aTv:O=;BackgroundFilename:A=;BackgroundXOffset:I=0;BackgroundYOffset:I=0;BorderStyle:E=1;"
     "DefaultNodeHeight:I=0;Indent:I=0;Margin:I=0;Editable:B=0;GridExtensions:B=0;ExtendedFocus:B=0;"
     "FullRowSelect:B=0;LevelSelectConstraint:B=0;MultiSelect:B=0;RightClickSelect:B=0;"
     "SiblingSelectConstraint:B=0;ShowHorzGridLines:B=0;ShowVertGridLines:B=0;HeaderVisible:B=0;"
     "HeaderShowSortGlyphs:B=0;VirtualStringTreeRegistry:O=;UserColumnFields:O=;UserRows:O=;DirectInput:B=1;"
     "ShowCellHint:B=1;SwitchRowColor:B=0;ShowIcons:B=1;CheckedMode:B=0;CheckType:E=0;DragDrop:B=1;"
     "WantSortColumns:B=0;SortDirection:E=0;WantFixedColumn:B=0;HideSumNode:B=0;AllowReceiptsAndExpenses:B=0;"
     "ImageListName:A=",
     "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "
     "OnExit OnChecked OnFocused OnEditing OnGetHint OnGetImageIndex OnGetText OnNewText OnBeforeNewRow "
     "OnNewRow OnBeforeNewCol OnNewCol OnBeforeDeleteRow OnDeleteRow OnBeforeDeleteCol OnDeleteCol "
     "OnOpenDropDownList",
     "DataFillType:E=0"},
};

// Turns the name of an event property into the type its program has to carry. A name without an
// entry gives cetNone, so an event added to a row needs its line here too, or expectRecord
// compares the program with cetNone.
TComponentEventType eventTypeOf(const QString& Name) {
    // Built on the first call and kept for the later ones, because expectRecord asks once for
    // every program of every holder.
    static const std::map<QString, TComponentEventType> types = {
        {"OnClick", cetOnClick},
        {"OnDblClick", cetOnDblClick},
        {"OnChange", cetOnChange},
        {"OnKeyDown", cetOnKeyDown},
        {"OnKeyPress", cetOnKeyPress},
        {"OnKeyUp", cetOnKeyUp},
        {"OnMouseDown", cetOnMouseDown},
        {"OnMouseMove", cetOnMouseMove},
        {"OnMouseUp", cetOnMouseUp},
        {"OnEnter", cetOnEnter},
        {"OnExit", cetOnExit},
        {"OnCloseUp", cetOnCloseUp},
        {"OnResize", cetOnResize},
        {"OnAfterDraw", cetOnAfterDraw},
        {"OnAllowScroll", cetOnAllowScroll},
        {"OnBeforeDrawAxes", cetOnBeforeDrawAxes},
        {"OnBeforeDrawSeries", cetOnBeforeDrawSeries},
        {"OnClickAxis", cetOnClickAxis},
        {"OnClickBackground", cetOnClickBackground},
        {"OnClickLegend", cetOnClickLegend},
        {"OnClickSeries", cetOnClickSeries},
        {"OnGetAxisLabel", cetOnGetAxisLabel},
        {"OnGetLegendText", cetOnGetLegendText},
        {"OnGetNextAxisLabel", cetOnGetNextAxisLabel},
        {"OnMouseWheel", cetOnMouseWheel},
        {"OnChecked", cetOnChecked},
        {"OnFocused", cetOnFocused},
        {"OnEditing", cetOnEditing},
        {"OnGetHint", cetOnGetHint},
        {"OnGetImageIndex", cetOnGetImageIndex},
        {"OnGetText", cetOnGetText},
        {"OnNewText", cetOnNewText},
        {"OnBeforeNewRow", cetOnBeforeNewRow},
        {"OnNewRow", cetOnNewRow},
        {"OnBeforeNewCol", cetOnBeforeNewCol},
        {"OnNewCol", cetOnNewCol},
        {"OnBeforeDeleteRow", cetOnBeforeDeleteRow},
        {"OnDeleteRow", cetOnDeleteRow},
        {"OnBeforeDeleteCol", cetOnBeforeDeleteCol},
        {"OnDeleteCol", cetOnDeleteCol},
        {"OnOpenDropDownList", cetOnOpenDropDownList},
        {"OnPopup", cetOnPopup},
        {"OnMenuItemClick", cetOnMenuItemClick},
        {"OnExecute", cetOnExecute},
        {"OnTimer", cetOnTimer},
    };
    // A lookup with find leaves the map alone and lets an unknown name be told apart; the index
    // operator would not compile on a const map.
    const auto it = types.find(Name);
    return it == types.end() ? cetNone : it->second;
}

// Compares the letter of a row with the type information of the property. The letter also decides
// how valueText reads the value, so both switches have to know the same letters.
bool kindMatches(const TPropInfo& Info, QChar Kind) {
    switch (Kind.unicode()) {
    case 'A':
        return Info.Kind == tkLString;
    case 'U':
        return Info.Kind == tkUString;
    case 'W':
        return Info.Kind == tkWChar;
    // Boolean has its own test instead of a comparison of Kind, and the E case below shuts
    // Booleans out. A row that writes E for a Boolean fails, although the default would read 0 or
    // 1 either way.
    case 'B':
        return Info.IsBoolean();
    case 'I':
        return Info.Kind == tkInteger;
    case 'D':
        return Info.Kind == tkFloat;
    case 'E':
        return Info.Kind == tkEnumeration && !Info.IsBoolean();
    case 'S':
        return Info.Kind == tkSet;
    // Being a class property is not enough: the value class must be Object as well, so another
    // sort of class value does not pass as O.
    case 'O':
        return Info.Kind == tkClass && Info.ClassValue == TClassValue::Object;
    }
    // A letter outside the list matches nothing, so a typing error in a row shows up as a failed
    // check and not as a silent pass.
    return false;
}

// The default as the row writes it.
QString valueText(const QObject& Object, const TPropInfo& Info, QChar Kind) {
    // Each branch has to give exactly the text a row can hold, since the comparison in
    // expectRecord is one of strings.
    switch (Kind.unicode()) {
    // Both text kinds are read as Unicode, so 8-bit and Unicode defaults can be compared in the
    // same way; kindMatches has already told the two apart.
    case 'A':
    case 'U':
        return GetUnicodeStrProp(&Object, Info);
    // A character is written as its code number. The empty password character of the edit is
    // therefore 0 in the row, not an empty text.
    case 'W':
        return QString::number(Object.property(Info.Name.constData()).value<QChar>().unicode());
    // QString::number drops trailing zeros, so a scale of 1.0 becomes "1". The expected text is
    // sent through the same conversion in expectRecord before the two are compared.
    case 'D':
        return QString::number(GetFloatProp(&Object, Info));
    // A nested object has no text of its own. The empty answer matches rows such as
    // "Background:O=", so for objects only the name, the position and the kind are checked.
    case 'O':
        return {};
    // B, I, E and S all end here as ordinal numbers: a Boolean as 0 or 1, an enumeration as its
    // ordinal value, a set as the number of its bits, where 0 is the empty set.
    default:
        return QString::number(GetOrdProp(&Object, Info));
    }
}

// The published properties of Object from position Skip on, checked against the record's lines.
void expectRecord(const QObject& Object, int Skip, const QString& Own, const QString& Programs,
                  const QString& After) {
    // Holds pointers into the list that GetStreamableProperties hands out, and they are used after
    // the loop. This relies on that list living longer than the loop.
    std::vector<const TPropInfo*> published;
    for (const TPropInfo& info : GetStreamableProperties(Object.metaObject())) {
        // Properties that are not published are left out before positions are counted.
        // publishedCount filters in the same way, so its result can be used as Skip.
        if (info.Published)
            published.push_back(&info);
    }
    // Own and After are collected in one list although the programs stand between them in the
    // stream; ownCount marks where the first part ends. The popup menu has nine entries in Own and
    // one in After, so its indexes 0 to 8 are checked before the two programs and index 9 after
    // them.
    QStringList expected;
    for (const QString& part : {Own, After}) {
        if (!part.isEmpty())
            expected.append(part.split(u';'));
    }
    // Without SkipEmptyParts an empty string would give one empty name, and a record without
    // programs, such as that of the image list, would be expected to hold one.
    const QStringList programs = Programs.split(u' ', Qt::SkipEmptyParts);
    // The programs come after Own and before After.
    const qsizetype ownCount = Own.isEmpty() ? 0 : Own.count(u';') + 1;
    // The total has to fit before anything is indexed, because checkProperty and the program loop
    // move through published without a bounds check. For the splitter it is the common properties
    // plus three entries plus four programs. ASSERT leaves only this function, so the caller goes
    // on with its next row.
    ASSERT_EQ(qsizetype(published.size()), Skip + expected.size() + programs.size()) << Own.toStdString();
    // The first Skip properties are those every holder inherits. From here on position moves by
    // one for each property, through all three parts.
    int position = Skip;
    // Captures position by reference, so each call takes the next property and the program loop
    // continues where the last call stopped.
    auto checkProperty = [&](const QString& line) {
        const TPropInfo& info = *published[position++];
        // The first colon and the first equals sign cut the entry. In "Interval:I=1000" the colon
        // is at 8, the kind at 9 and the equals sign at 10, which leaves "1000" as the value;
        // "Text:A=" leaves an empty one.
        const qsizetype colon = line.indexOf(u':');
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.left(colon);
        const QChar kind = line.at(colon + 1);
        QString value = line.mid(equals + 1);
        EXPECT_EQ(QString::fromLatin1(info.Name), name);
        EXPECT_TRUE(kindMatches(info, kind)) << name.toStdString();
        // Leaves after the name and the kind have been checked. The GUID of a column is written
        // this way, since its value cannot be given in advance.
        if (value == u"?")
            return;
        // The default picture lies below ImagesFolder, so the path is put together at run time and
        // cannot stand in the table.
        if (value == u"*")
            value = ImagesFolder + QStringLiteral("/Bitmaps/DefaultImage.png");
        // Brings the number into the form valueText produces: "1.0" in the row becomes "1" on both
        // sides.
        if (kind == u'D')
            value = QString::number(value.toDouble());
        EXPECT_EQ(valueText(Object, info, kind), value) << name.toStdString();
    };
    for (qsizetype i = 0; i < ownCount; ++i)
        checkProperty(expected[i]);
    // Programs are nested objects, so beyond the name the loop checks that one exists from the
    // start, that it knows which event it serves and that the record is its QObject parent, which
    // makes the program die with it.
    for (const QString& name : programs) {
        const TPropInfo& info = *published[position++];
        EXPECT_EQ(QString::fromLatin1(info.Name), name);
        const auto* program = qobject_cast<TProgram*>(GetObjectProp(&Object, info));
        // Stops here for a null pointer or an object of another class, because the next lines read
        // through the pointer.
        ASSERT_NE(program, nullptr) << name.toStdString();
        EXPECT_EQ(program->ComponentEventType, eventTypeOf(name)) << name.toStdString();
        EXPECT_EQ(program->parent(), &Object);
    }
    // The entries of After start at index ownCount. With an empty After the two counts are equal
    // and nothing is checked.
    for (qsizetype i = ownCount; i < expected.size(); ++i)
        checkProperty(expected[i]);
}

// Counts what expectRecord would see for a class. Called with the base class it gives the number
// of inherited properties that come before a holder's own ones.
int publishedCount(const QMetaObject* Class) {
    int count = 0;
    for (const TPropInfo& info : GetStreamableProperties(Class))
        count += info.Published ? 1 : 0;
    return count;
}

// The factory gets a null parent, so the returned pointer is the sole owner. The table entry is
// called without a test, so Kind has to be one that has a factory.
std::unique_ptr<TUserBaseObj> makeBareHolder(TObjType Kind) {
    return std::unique_ptr<TUserBaseObj>(HolderClassFactories()[Kind](nullptr));
}

class HolderRecords : public TScriptTest {
protected:
    TReportRecorder reports;
};

// Makes each holder from its kind alone and compares it with its row. The second half turns the
// question round and asks for every kind number whether a factory exists exactly where a holder
// kind is claimed, which also covers the kinds that have no row.
TEST_F(HolderRecords, EveryKindHasItsHolderWithItsPropertiesProgramsAndAutoFill) {
    // Taken from the base class and not written as a number, so a new common property does not
    // shift the rows.
    const int common = publishedCount(&TUserBaseObj::staticMetaObject);
    int kinds = 0;
    for (const TRecordRow& row : HolderRows) {
        SCOPED_TRACE(row.ClassName);
        const auto holder = makeBareHolder(row.Kind);
        // A missing holder ends the whole test here, since all checks below read through the
        // pointer.
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(ClassNameOf(holder.get()), QString::fromLatin1(row.ClassName));
        EXPECT_EQ(holder->Kind(), row.Kind);
        EXPECT_EQ(holder->AutoFill() != nullptr, row.AutoFill);
        expectRecord(*holder, common, QString::fromLatin1(row.Own), QString::fromLatin1(row.Programs),
                     QString::fromLatin1(row.After));
        ++kinds;
    }
    // Guards the table itself: a row lost from it would otherwise only mean fewer checks.
    EXPECT_EQ(kinds, 31);
    for (int kind = 0; kind < ObjTypeCount; ++kind)
        EXPECT_EQ(HolderClassFactories()[kind] != nullptr, HasHolderKind(kind)) << kind;
}

// The image list starts as 16 by 16 and all other holders as 80 by 24, while colour and Enabled
// are the same for all. These values belong to the common part that expectRecord skips, so this is
// where they are checked.
TEST_F(HolderRecords, OnlyTheImageListChangesCommonDefaults) {
    for (const TRecordRow& row : HolderRows) {
        const auto holder = makeBareHolder(row.Kind);
        const bool imageList = row.Kind == otImageList;
        EXPECT_EQ(holder->Width(), imageList ? 16 : 80) << row.ClassName;
        EXPECT_EQ(holder->Height(), imageList ? 16 : 24) << row.ClassName;
        EXPECT_EQ(holder->Color(), 0xFFFFFF) << row.ClassName;
        EXPECT_TRUE(holder->Enabled()) << row.ClassName;
    }
}

// Columns, rows and cells are made by the Add of their collection, which also sets itself as their
// parent. Skip is 0 for all three, so their records are listed in full, from IntegerA on.
TEST_F(HolderRecords, ColumnsCellsAndRowsStoreTheirFieldsInOrder) {
    TUserColumnFields columns;
    TUserColumnField* column = columns.Add();
    EXPECT_EQ(column->Parent(), &columns);
    expectRecord(*column, 0,
                 "IntegerA:I=0;Name:U=;Description:U=;UserColumnFieldType:E=0;ShowInList:B=1;ShowInForm:B=1;"
                 "Alignment:E=0;Disabled:B=0;ReadOnly:B=0;NoSort:B=0;TabOrder:I=0;GUID:U=?;ColumnWidht:I=90;"
                 "ColumnPosition:I=0;DefaultValue:U=;CellHelpComponent:E=0;CanGrouping:B=1;DisplayFormat:U=;"
                 "ShowOnlyNonZerro:B=0;ShowSum:B=0;UserItems:O=;Width_weg:I=90",
                 "OnClick OnDblClick OnChange OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp "
                 "OnEnter OnExit OnCloseUp",
                 "");
    // Completes the "?" in the record: the value is free, but its form is 32 upper-case
    // hexadecimal digits without braces or hyphens.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(column->GUID()).hasMatch());

    TUserRows rows;
    TUserRow* row = rows.Add();
    EXPECT_EQ(row->Parent(), &rows);
    expectRecord(
        *row, 0,
        "IntegerA:I=0;UserCells:O=;Checked:B=0;Selected:B=0;BackColor:I=0;ForeColor:I=0;ForeignKey:U=", "",
        "");
    // The cells hang below the row in a collection of their own, so the way back goes in two
    // steps: from the cell to the collection by Parent, and from there to the row by UserRow.
    TUserCell* cell = row->UserCells()->Add();
    EXPECT_EQ(cell->Parent(), row->UserCells());
    EXPECT_EQ(row->UserCells()->UserRow(), row);
    // Several defaults of a cell are not zero, among them CellType 1, both colours 1 and
    // ImageIndex -1, so a cell that merely starts zeroed does not pass.
    expectRecord(*cell, 0,
                 "IntegerA:I=0;Item:U=;Formel:U=;CellType:E=1;Color:I=1;BackColor:I=1;FontStyle:S=0;"
                 "CellHelpComponent:E=0;ReadOnly:B=0;ImageIndex:I=-1;BorderLines:S=0;BorderLineColor:I=0;"
                 "BorderLineStyle:I=0;BorderLineWidth:I=1",
                 "", "");
}

} // namespace
