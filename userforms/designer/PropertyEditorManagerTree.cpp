// The rows of the property inspector put into its tree: the record of each node, the standard rows,
// the groups and the rows of every control kind.
#include "designer/PropertyEditorManager.h"

#include "WordLists.h"
#include "core/Color.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"

#include <QStringList>

#include <initializer_list>

namespace korvanta::userforms {

namespace {

// A child row of a group: caption, property on the control, property on the holder (the same when
// null), help, editor and type.
struct PropertyEditorManagerMember {
    // Read as UTF-8 because of the umlauts, while the property names are plain Latin-1.
    const char* Caption;
    const char* VclProperty;
    // Differs from VclProperty where the holder keeps the parts of a group as flat properties: the
    // constraint MaxHeight is ConstraintsMaxHeight there. Null saves repeating the name, as with
    // Left or Top.
    const char* HolderProperty;
    TPropertyHelpIndex HelpIndex;
    TUntertyp Untertyp;
    TTypeKind TypeKind;
};

// Reads by property name through the property manager, so one routine serves objects of different
// classes and gives the text a row displays.
QString PropertyEditorManagerText(const QObject* Object, const char* Property) {
    return PropManager().GetProperty(Object, QString::fromLatin1(Property)).toQString();
}

// A set's bits; the property manager writes a set as its decimal number.
int PropertyEditorManagerSet(const QObject* Object, const char* Property) {
    // The text "5", for instance, gives bits 0 and 2. A text that is no number gives 0 and thus
    // the empty set. The callers turn the number into the typed set with fromInt.
    return PropertyEditorManagerText(Object, Property).toInt();
}

// A null object gives an empty text, so a reference that is not set can be shown without a check
// by the caller.
QString PropertyEditorManagerName(const QObject* Object) {
    return Object ? PropertyEditorManagerText(Object, "Name") : QString();
}

} // namespace

PVirtualNode TPropertyEditorManager::SetCellProperties(
    TVirtualStringTree* aTv, const QString& DisplayProperty, const QString& HolderProperty,
    const QString& VclProperty, const QString& PropertyValue, TTypeKind TypeKind, TUntertyp Untertyp,
    TPropertyHelpIndex PropertyHelpIndex, int ImageIndex, PVirtualNode ParentNode, QObject* aObj,
    TUserBaseObj* aUserBaseObj) const {
    // The record type is set on first use, and only while the tree has neither a data type nor a
    // node. A tree that already keeps something else is left alone and is turned away below, when
    // no TPropertyRecord comes back.
    if (aTv->NodeDataSize() == 0 && aTv->TotalCount() == 0)
        aTv->SetNodeDataType<TPropertyRecord>();
    // A null ParentNode puts the row at the root level; the groups pass their head here to get
    // child rows.
    PVirtualNode node = aTv->AddChild(ParentNode);
    TPropertyRecord* data = aTv->GetNodeData<TPropertyRecord>(node);
    if (!data) {
        // A tree that keeps other records gets no property rows.
        aTv->DeleteNode(node);
        return nullptr;
    }
    data->DisplayProperty = DisplayProperty;
    data->HolderProperty = HolderProperty;
    data->VclProperty = VclProperty;
    data->TypeKind = TypeKind;
    data->Untertyp = Untertyp;
    data->Value = PropertyValue;
    data->PropertyHelpIndex = PropertyHelpIndex;
    data->ImageIndex = ImageIndex;
    // Goes by the caption, not the property name. The search text stops before the last letter, so
    // that "Passwort" and "Password" both match in any case.
    data->IsPassword = DisplayProperty.toUpper().contains(QLatin1String("PASSWOR"));
    // Obj has more than one use: group heads keep the object their members are read from, and
    // picture index rows keep the image list that CreateTvImageIndexCombobox fills its editor
    // from.
    data->Obj = aObj;
    data->UserBaseObj = aUserBaseObj;
    return node;
}

// Event rows have no property behind them, so both property names and both objects stay empty.
// What identifies them is the program stored in the record afterwards.
PVirtualNode TPropertyEditorManager::SetCellPropertiesEreignisse(
    TVirtualStringTree* aTv, const QString& DisplayProperty, const QString& PropertyValue, TProgram* aProgram,
    TTypeKind TypeKind, TUntertyp Untertyp, TPropertyHelpIndex PropertyHelpIndex, int ImageIndex) const {
    PVirtualNode node = SetCellProperties(aTv, DisplayProperty, {}, {}, PropertyValue, TypeKind, Untertyp,
                                          PropertyHelpIndex, ImageIndex, nullptr, nullptr, nullptr);
    if (TPropertyRecord* data = aTv->GetNodeData<TPropertyRecord>(node))
        data->aProgram = aProgram;
    return node;
}

namespace {

PVirtualNode PropertyEditorManagerStandard(const TPropertyEditorManager& Manager, TVirtualStringTree* aTv,
                                           const TPropertyRowSpec& Row, const QString& PropertyValue) {
    // Standard rows have the same property name on the control and on the holder, so one name is
    // passed for both.
    const QString name = QString::fromLatin1(Row.VclProperty);
    // The spec decides whether the raw value passes through BooleanText or is shown as it came.
    // The callers hand over the raw property text in both cases.
    const QString value = Row.Value == TPropertyRowValue::Boolean
                              ? TPropertyEditorManager::BooleanText(PropertyValue)
                              : PropertyValue;
    return Manager.SetCellProperties(aTv, QString::fromUtf8(Row.Caption), name, name, value, Row.TypeKind,
                                     Row.Untertyp, Row.HelpIndex, 0, nullptr, nullptr, nullptr);
}

} // namespace

// Each use defines one method that differs only in the entry of StandardRow it takes. Caption,
// type, editor kind and help index come from that entry, so a change to a row belongs there and
// not here.
#define KORVANTA_STANDARD_ROW(Operation, Which)                                                              \
    PVirtualNode TPropertyEditorManager::Operation(TVirtualStringTree* aTv, const QString& PropertyValue)    \
        const {                                                                                              \
        return PropertyEditorManagerStandard(*this, aTv, StandardRow(TStandardPropertyRow::Which),           \
                                             PropertyValue);                                                 \
    }
KORVANTA_STANDARD_ROW(SetCellCaptionProperty, Caption)
KORVANTA_STANDARD_ROW(SetCellHistoryProperty, WantHistories)
KORVANTA_STANDARD_ROW(SetCellTransparentProperty, Transparent)
KORVANTA_STANDARD_ROW(SetCellFontProperty, Font)
KORVANTA_STANDARD_ROW(SetCellColorProperty, Color)
KORVANTA_STANDARD_ROW(SetCellFontColorProperty, FontColor)
KORVANTA_STANDARD_ROW(SetCellAutoSizeProperty, AutoSize)
KORVANTA_STANDARD_ROW(SetCellAlignmentProperty, Alignment)
KORVANTA_STANDARD_ROW(SetCellBorderStyleProperty, BorderStyle)
KORVANTA_STANDARD_ROW(SetCellEdgeInnerProperty, EdgeInner)
KORVANTA_STANDARD_ROW(SetCellTabOrderProperty, TabOrder)
KORVANTA_STANDARD_ROW(SetCellReadOnlyProperty, ReadOnly)
KORVANTA_STANDARD_ROW(SetCellVisibleProperty, Visible)
KORVANTA_STANDARD_ROW(SetCellCursorProperty, Cursor)
#undef KORVANTA_STANDARD_ROW

PVirtualNode TPropertyEditorManager::SetCellEnabledProperty(TVirtualStringTree* aTv,
                                                            const QString& PropertyValue,
                                                            TPropertyHelpIndex PropertyHelpIndex) const {
    // A copy of the spec, so that the help index given by the caller applies to this one row and
    // leaves the standard entry as it is.
    TPropertyRowSpec row = StandardRow(TStandardPropertyRow::Enabled);
    row.HelpIndex = PropertyHelpIndex;
    return PropertyEditorManagerStandard(*this, aTv, row, PropertyValue);
}

namespace {

// A group: the head at the root level, then its members under it; the head is expanded when the
// group's flag is set. Member values come from Values, one per member.
PVirtualNode PropertyEditorManagerGroup(const TPropertyEditorManager& Manager, TVirtualStringTree* aTv,
                                        const QString& Caption, const QString& Names,
                                        TPropertyRecordParentType Type, QObject* Obj,
                                        const QString& HeadValue,
                                        std::initializer_list<PropertyEditorManagerMember> Members,
                                        const QStringList& Values, bool Expanded) {
    // The head has the kind utNone and therefore gets no in-place editor; it sums up its members
    // in one text. It alone keeps Obj, while the member rows are created with null objects.
    PVirtualNode head = Manager.SetCellProperties(aTv, Caption, Names, Names, HeadValue, tkUnknown, utNone,
                                                  phiUnknown, 0, nullptr, Obj, nullptr);
    // Happens when the tree keeps records of another type. Without a head the members would land
    // at the root level, so none are added.
    if (!head)
        return nullptr;
    // ParentType marks the node as a head and tells GroupValue which summary to build for it.
    aTv->GetNodeData<TPropertyRecord>(head)->ParentType = Type;
    int index = 0;
    for (const PropertyEditorManagerMember& member : Members) {
        const QString vcl = QString::fromLatin1(member.VclProperty);
        const QString holder = member.HolderProperty ? QString::fromLatin1(member.HolderProperty) : vcl;
        // Members and Values are matched by position alone, so both lists must have the same
        // order. If there are fewer values than members, QStringList::value gives the remaining
        // rows an empty text.
        Manager.SetCellProperties(aTv, QString::fromUtf8(member.Caption), holder, vcl, Values.value(index++),
                                  member.TypeKind, member.Untertyp, member.HelpIndex, 0, head, nullptr,
                                  nullptr);
    }
    if (Expanded)
        aTv->SetExpanded(head, true);
    return head;
}

// The texts of Properties read from Object.
QStringList PropertyEditorManagerTexts(const QObject* Object, std::initializer_list<const char*> Properties) {
    // Gives one text per property in the order asked for. Callers rely on this when they pick
    // values by index or pair them with member rows.
    QStringList texts;
    for (const char* property : Properties)
        texts << PropertyEditorManagerText(Object, property);
    return texts;
}

// The rounded frame's head: its members as a user reads them, the switch as the yes or no word and
// the colours as their rows name them (a colour's bare number tells nothing).
QString PropertyEditorManagerRoundRectHead(const QObject* RoundRect) {
    // The indices below refer to this order: 0 is the switch, 1 and 3 are the two colours.
    // FrameSize at 2 and CornerSize at 4 are sizes and stay numbers.
    QStringList values = PropertyEditorManagerTexts(
        RoundRect, {"DrawRoundRect", "FrameColor", "FrameSize", "InnerColor", "CornerSize"});
    // The switch is normalised first: IsJaText recognises the stored text as yes or no, and
    // BoolToJaNein writes the word for it.
    values[0] = BoolToJaNein(IsJaText(values.at(0)) ? 1 : 0, false);
    for (const int colour : {1, 3}) {
        bool number = false;
        const int value = values.at(colour).toInt(&number);
        // A text that does not parse as a number is kept unchanged, so a colour already given by
        // name survives.
        if (number)
            values[colour] = ColorToString(TColor(value));
    }
    return values.join(QLatin1Char(','));
}

// A set's members as "True"/"False" for the rows, and as the yes and no words for the head.
template <class Flags>
QStringList PropertyEditorManagerMembers(Flags Set, std::initializer_list<typename Flags::enum_type> Members,
                                         QString* HeadValue) {
    // Both lists are filled in one pass and so have the same order. For a set of left and top
    // asked for left, top, right and bottom, the rows get True, True, False, False and the head
    // the words for yes, yes, no, no.
    QStringList rows, head;
    for (auto member : Members) {
        const bool on = Set.testFlag(member);
        rows << BoolToTrueFalse(on);
        head << BoolToJaNein(on, false);
    }
    *HeadValue = head.join(QLatin1Char(','));
    return rows;
}

} // namespace

// The texts serve twice, joined as the head's value and singly as the member values. A control at
// 10, 20 with a size of 100 by 50 gets the head "10,20,100,50".
void TPropertyEditorManager::ImplantateLeftTopWidthHeigth(TVirtualStringTree* aTv, QObject* Control) const {
    const QStringList values = PropertyEditorManagerTexts(Control, {"Left", "Top", "Width", "Height"});
    PropertyEditorManagerGroup(*this, aTv, QStringLiteral("Position"), QStringLiteral("Position"),
                               prptPosition, Control, values.join(QLatin1Char(',')),
                               {{"Links", "Left", nullptr, phiLeft, utNone, tkInteger},
                                {"Oben", "Top", nullptr, phiTop, utNone, tkInteger},
                                {"Breite", "Width", nullptr, phiWidth, utNone, tkInteger},
                                {"Höhe", "Height", nullptr, phiHeight, utNone, tkInteger}},
                               values, ExpandedPosition);
}

// Takes the constraints object, not the control: the short names are read from it, while the
// holder names carry the prefix "Constraints".
void TPropertyEditorManager::ImplantateConstraints(TVirtualStringTree* aTv, QObject* Constraints) const {
    const QStringList values =
        PropertyEditorManagerTexts(Constraints, {"MaxHeight", "MaxWidth", "MinHeight", "MinWidth"});
    const QString caption = QStringLiteral("Einschränkung");
    PropertyEditorManagerGroup(
        *this, aTv, caption, caption, prptConstraints, Constraints, values.join(QLatin1Char(',')),
        {{"Maximale Höhe", "MaxHeight", "ConstraintsMaxHeight", phiMaxHeight, utNone, tkInteger},
         {"Maximale Breite", "MaxWidth", "ConstraintsMaxWidth", phiMaxWidth, utNone, tkInteger},
         {"Minimale Höhe", "MinHeight", "ConstraintsMinHeight", phiMinHeight, utNone, tkInteger},
         {"Minimale Breite", "MinWidth", "ConstraintsMinWidth", phiMinWidth, utNone, tkInteger}},
        values, ExpandedConstraints);
}

void TPropertyEditorManager::ImplantateAnchors(TVirtualStringTree* aTv, QObject* Control,
                                               vcl::TAnchors Anchors) const {
    using vcl::TAnchorKind;
    // Filled by PropertyEditorManagerMembers through the pointer, which is dereferenced
    // unconditionally and must not be null.
    QString head;
    const QStringList values = PropertyEditorManagerMembers(
        Anchors, {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom},
        &head);
    // The member names akLeft to akBottom are elements of the set and not properties of the
    // control, whereas the holder has a property of its own for each side. The order must match
    // the list of anchor kinds above.
    PropertyEditorManagerGroup(
        *this, aTv, QStringLiteral("Bindung"), QStringLiteral("Bindung"), prptAnchors, Control, head,
        {{"Links gebunden", "akLeft", "AnchorLeft", phiakLeft, utBoolean, tkEnumeration},
         {"Oben gebunden", "akTop", "AnchorTop", phiakTop, utBoolean, tkEnumeration},
         {"Rechts gebunden", "akRight", "AnchorRight", phiakRight, utBoolean, tkEnumeration},
         {"Unten gebunden", "akBottom", "AnchorBottom", phiakBottom, utBoolean, tkEnumeration}},
        values, ExpandedAnchors);
}

// Built like the anchors: the set is split into one yes/no row per side, and the holder has a
// separate property for each side.
void TPropertyEditorManager::ImplantateEdgeBorders(TVirtualStringTree* aTv, QObject* Control,
                                                   vcl::TEdgeBorders EdgeBorders) const {
    using vcl::TEdgeBorder;
    QString head;
    const QStringList values = PropertyEditorManagerMembers(
        EdgeBorders, {TEdgeBorder::ebLeft, TEdgeBorder::ebTop, TEdgeBorder::ebRight, TEdgeBorder::ebBottom},
        &head);
    PropertyEditorManagerGroup(
        *this, aTv, QStringLiteral("Rahmen"), QStringLiteral("Rahmen"), prptEdgeBorders, Control, head,
        {{"Linker Rahmen", "ebLeft", "EdgeBordersLeft", phiEdgeBordersLeft, utBoolean, tkEnumeration},
         {"Oberer Rahmen", "ebTop", "EdgeBordersTop", phiEdgeBordersTop, utBoolean, tkEnumeration},
         {"Rechter Rahmen", "ebRight", "EdgeBordersRight", phiEdgeBordersRight, utBoolean, tkEnumeration},
         {"Unterer Rahmen", "ebBottom", "EdgeBordersBottom", phiEdgeBordersBottom, utBoolean, tkEnumeration}},
        values, ExpandedEdgeBorders);
}

void TPropertyEditorManager::ImplantateMenuAnimation(TVirtualStringTree* aTv, QObject* Control,
                                                     vcl::TMenuAnimation MenuAnimation) const {
    using vcl::TMenuAnimations;
    QString head;
    const QStringList values = PropertyEditorManagerMembers(
        MenuAnimation,
        {TMenuAnimations::maLeftToRight, TMenuAnimations::maRightToLeft, TMenuAnimations::maTopToBottom,
         TMenuAnimations::maBottomToTop, TMenuAnimations::maNone},
        &head);
    // Other than with anchors and borders, the members name no holder property, so the element
    // name is used for both sides.
    PropertyEditorManagerGroup(
        *this, aTv, QStringLiteral("Menüanimation"), QStringLiteral("MenuAnimation"), prptMenuAnimation,
        Control, head,
        {{"links nach rechts", "maLeftToRight", nullptr, phiMenuAnimation, utBoolean, tkEnumeration},
         {"rechts nach links", "maRightToLeft", nullptr, phiMenuAnimation, utBoolean, tkEnumeration},
         {"oben nach unten", "maTopToBottom", nullptr, phiMenuAnimation, utBoolean, tkEnumeration},
         {"unten nach oben", "maBottomToTop", nullptr, phiMenuAnimation, utBoolean, tkEnumeration},
         {"keine", "maNone", nullptr, phiMenuAnimation, utBoolean, tkEnumeration}},
        values, ExpandedMenuAnimation);
}

void TPropertyEditorManager::ImplantateContentType(TVirtualStringTree* aTv, QObject* Control,
                                                   TUserBaseObj* UserBaseObj) const {
    // The values come from the ContentType object of the holder, not from the control. The control
    // is still the object kept in the head.
    const QObject* contentType = PropManager().GetClass(UserBaseObj, QStringLiteral("ContentType"));
    const QStringList values = PropertyEditorManagerTexts(contentType, {"Catalog", "ObjectID", "ObjectName"});
    QString head = values.at(0);
    // Empty parts after the catalog are dropped together with their comma: the catalog "A", no ID
    // and the name "B" give "A,B".
    for (int i = 1; i < values.size(); ++i)
        if (!values.at(i).isEmpty())
            head += QLatin1Char(',') + values.at(i);
    PVirtualNode node = PropertyEditorManagerGroup(
        *this, aTv, QStringLiteral("Datentyp"), QStringLiteral("ContentType"), prptContenType, Control, head,
        {{"Katalog", "Catalog", nullptr, phiContenTypeCatalogName, utCatalog, tkString},
         {"Objekt-ID", "ObjectID", nullptr, phiContenTypeCatalogObjectID, utCatalogObjectID, tkString},
         {"Objekt-Name", "ObjektName", nullptr, phiContenTypeCatalogObjectName, utCatalogObjectName,
          tkString}},
        values, ExpandedContentType);
    // No rows were added, so there are no records to complete.
    if (!node)
        return;
    // The group builder stores no holder, so it is added here to the head and to its children. The
    // loop covers the direct children, which are the three member rows.
    aTv->GetNodeData<TPropertyRecord>(node)->UserBaseObj = UserBaseObj;
    for (PVirtualNode child = aTv->GetFirstChild(node); child; child = aTv->GetNextSibling(child))
        aTv->GetNodeData<TPropertyRecord>(child)->UserBaseObj = UserBaseObj;
    // The last child is the object name row, which is shown but cannot be changed. The row must
    // stay last in the member list, or another one would be disabled in its place.
    aTv->SetIsDisabled(aTv->GetLastChild(node), true);
}

void TPropertyEditorManager::ImplantateRoundRect(TVirtualStringTree* aTv, QObject* aRoundRect) const {
    QStringList values = PropertyEditorManagerTexts(
        aRoundRect, {"DrawRoundRect", "FrameColor", "FrameSize", "InnerColor", "CornerSize"});
    // The head is read separately, because it uses other words than the rows: yes or no and colour
    // names here, the BooleanText form and the plain colour values below.
    const QString head = PropertyEditorManagerRoundRectHead(aRoundRect);
    values[0] = BooleanText(values.at(0));
    PropertyEditorManagerGroup(
        *this, aTv, QStringLiteral("Runder Rahmen"), QStringLiteral("RoundRect"), prptRoundRect, aRoundRect,
        head,
        {{"Abgerundeter Rahmen", "DrawRoundRect", nullptr, phiUnknown, utBoolean, tkEnumeration},
         {"Rahmenfarbe", "FrameColor", nullptr, phiColor, utColor, tkInteger},
         {"Rahmengröße", "FrameSize", nullptr, phiUnknown, utNone, tkInteger},
         {"Innenfarbe", "InnerColor", nullptr, phiColor, utColor, tkInteger},
         {"Rundung", "CornerSize", nullptr, phiUnknown, utNone, tkInteger}},
        values, ExpandedRoundRect);
}

// Rebuilds a head's text from the current property values, so that it can be refreshed after a
// member has changed. The properties must be listed in the order used by the matching Implantate
// method, or the parts would change places after a refresh.
QString TPropertyEditorManager::GroupValue(TPropertyRecordParentType Type, const QObject* Obj,
                                           const TUserBaseObj* UserBaseObj) const {
    QString head;
    switch (Type) {
    case prptPosition:
        return PropertyEditorManagerTexts(Obj, {"Left", "Top", "Width", "Height"}).join(QLatin1Char(','));
    case prptConstraints:
        return PropertyEditorManagerTexts(Obj, {"MaxHeight", "MaxWidth", "MinHeight", "MinWidth"})
            .join(QLatin1Char(','));
    case prptAnchors:
        // An object without the property gives an empty text, where reading on would present a
        // missing set as one with four times no.
        if (!Obj || !PropManager().PropertyExists(Obj, QStringLiteral("Anchors")))
            return {};
        // The returned rows are ignored here; the head text is what counts.
        PropertyEditorManagerMembers(vcl::TAnchors::fromInt(PropertyEditorManagerSet(Obj, "Anchors")),
                                     {vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                      vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom},
                                     &head);
        return head;
    case prptEdgeBorders:
        PropertyEditorManagerMembers(vcl::TEdgeBorders::fromInt(PropertyEditorManagerSet(Obj, "EdgeBorders")),
                                     {vcl::TEdgeBorder::ebLeft, vcl::TEdgeBorder::ebTop,
                                      vcl::TEdgeBorder::ebRight, vcl::TEdgeBorder::ebBottom},
                                     &head);
        return head;
    case prptMenuAnimation:
        PropertyEditorManagerMembers(
            vcl::TMenuAnimation::fromInt(PropertyEditorManagerSet(Obj, "MenuAnimation")),
            {vcl::TMenuAnimations::maLeftToRight, vcl::TMenuAnimations::maRightToLeft,
             vcl::TMenuAnimations::maTopToBottom, vcl::TMenuAnimations::maBottomToTop,
             vcl::TMenuAnimations::maNone},
            &head);
        return head;
    case prptContenType:
        // This group alone is read from the holder, which is why GroupValue takes UserBaseObj
        // besides the object.
        return PropertyEditorManagerTexts(PropManager().GetClass(UserBaseObj, QStringLiteral("ContentType")),
                                          {"Catalog", "ObjectID", "ObjectName"})
            .join(QLatin1Char(','));
    case prptRoundRect:
        return PropertyEditorManagerRoundRectHead(Obj);
    case prptNone:
        break;
    }
    // Reached for prptNone, that is for a row that is no group head.
    return {};
}

void TPropertyEditorManager::ImplantateFocusControl(TVirtualStringTree* aTv, QObject* aLabel) const {
    const QString name = QStringLiteral("FocusControl");
    // GetClass yields the component the label refers to, and its name is shown. Without one the
    // text is empty, which matches the first item of CreateTvFocusControlCombobox.
    SetCellProperties(aTv, QStringLiteral("Fokuskomponente"), name, name,
                      PropertyEditorManagerName(PropManager().GetClass(aLabel, name)), tkString,
                      utFocusControl, phiFocusControl, 0, nullptr, nullptr, nullptr);
}

void TPropertyEditorManager::ImplantateParent(TVirtualStringTree* aTv, QObject* aForm,
                                              QObject* Control) const {
    const ControlCore* control = AsControl(Control);
    // Something that is no control, or a control without a parent, gets no row at all.
    const QObject* parent = control ? control->ParentObject() : nullptr;
    if (!parent)
        return;
    const QString name = QStringLiteral("Parent");
    // If the parent is the form itself, a word from the library's lists is shown in place of its
    // name; another parent appears under its own name. CreateTvParentCombobox compares this text
    // with its items to preselect one.
    SetCellProperties(aTv, QStringLiteral("Besitzer"), name, name,
                      parent == aForm ? Gw(LibraryLanguages(), 369) : PropertyEditorManagerName(parent),
                      tkString, utParent, phiParent, 0, nullptr, nullptr, nullptr);
}

void TPropertyEditorManager::FillRows(TObjType Kind, QObject* C, TVirtualStringTree* aTv,
                                      bool ShowAllProperties) const {
    const TPropertyRowTable table = KindRows(Kind);
    // The table lists the rows that are always shown first. With 20 rows and an AlwaysCount of 8,
    // the short view takes rows 0 to 7 and the full view all 20.
    const int count = ShowAllProperties ? int(table.Rows.size()) : table.AlwaysCount;
    const TPropManager& props = PropManager();
    // The view is told of the rows once, not row by row.
    aTv->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        const TPropertyRowSpec& row = table.Rows[size_t(i)];
        QObject* obj = nullptr;
        // Two kinds of cases: groups and the focus row add their nodes themselves and continue
        // with the next entry, while the others break and share the SetCellProperties call below,
        // with obj prepared where they need it.
        switch (row.Kind) {
        case TPropertyRowKind::Constraints:
            // A control without a constraints object simply lacks the group; the other rows are
            // not affected. The rounded frame is treated the same way.
            if (QObject* constraints = props.GetClass(C, QStringLiteral("Constraints")))
                ImplantateConstraints(aTv, constraints);
            continue;
        case TPropertyRowKind::EdgeBorders:
            // The property arrives as a number in text form, and fromInt turns it back into the
            // typed set that the group method expects.
            ImplantateEdgeBorders(aTv, C,
                                  vcl::TEdgeBorders::fromInt(PropertyEditorManagerSet(C, "EdgeBorders")));
            continue;
        case TPropertyRowKind::MenuAnimation:
            ImplantateMenuAnimation(
                aTv, C, vcl::TMenuAnimation::fromInt(PropertyEditorManagerSet(C, "MenuAnimation")));
            continue;
        case TPropertyRowKind::RoundRect:
            if (QObject* roundRect = props.GetClass(C, QStringLiteral("RoundRect")))
                ImplantateRoundRect(aTv, roundRect);
            continue;
        case TPropertyRowKind::FocusControl:
            ImplantateFocusControl(aTv, C);
            continue;
        case TPropertyRowKind::ImageIndexByName:
            // Resolving a list by name needs the callback. If none is set the row is left out, not
            // shown without pictures.
            if (!OnFindImageListOverName)
                continue;
            // The list found becomes the Obj of the row's record, from which the picture editor
            // takes its images.
            obj = OnFindImageListOverName(C, PropertyEditorManagerText(C, "ImageListName"));
            break;
        case TPropertyRowKind::ImageIndexOfPageControl:
            // The pictures belong to the page control, so the list is looked up there and not on
            // C. Without a page control obj stays null and the row still appears.
            obj = FindImageListOverControl(props.GetClass(C, QStringLiteral("PageControl")));
            break;
        case TPropertyRowKind::ImageIndexOfToolBar: {
            // The list belongs to the tool bar, which is found as the parent of C. Under another
            // kind of parent, or with none, FindImageListOverControl returns null.
            const ControlCore* control = AsControl(C);
            obj = FindImageListOverControl(control ? control->ParentObject() : nullptr);
            break;
        }
        case TPropertyRowKind::Row:
            break;
        }
        const QString vcl = QString::fromLatin1(row.VclProperty);
        // A null holder name means that control and holder use the same name, the rule the group
        // members follow as well.
        const QString holder = row.HolderProperty ? QString::fromLatin1(row.HolderProperty) : vcl;
        SetCellProperties(aTv, QString::fromUtf8(row.Caption), holder, vcl, RowValue(C, row), row.TypeKind,
                          row.Untertyp, row.HelpIndex, 0, nullptr, obj, nullptr);
    }
    // Has to match the BeginUpdate above. The continue statements stay inside the loop, so they do
    // not skip it.
    aTv->EndUpdate();
}

// The methods differ just in the kind passed to FillRows. Which rows a control shows is decided by
// its table in KindRows, so a new property is added there.
#define KORVANTA_FILLA(Operation, Kind)                                                                      \
    void TPropertyEditorManager::Operation(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties)      \
        const {                                                                                              \
        FillRows(Kind, C, aTv, ShowAllProperties);                                                           \
    }
// Method name and kind do not always correspond: FillaMemo uses the table of otRichEdit and
// FillaSpinEdit that of otRXSpin.
KORVANTA_FILLA(FillaLabel, otLabel)
KORVANTA_FILLA(FillaEdit, otEdit)
KORVANTA_FILLA(FillaMemo, otRichEdit)
KORVANTA_FILLA(FillaImage, otImage)
KORVANTA_FILLA(FillaScrollBoxEx, otScrollBoxEx)
KORVANTA_FILLA(FillaPanel, otPanel)
KORVANTA_FILLA(FillaListBox, otListBox)
KORVANTA_FILLA(FillaComboBox, otCombobox)
KORVANTA_FILLA(FillaDateTimePicker, otDateTimePicker)
KORVANTA_FILLA(FillaSpinEdit, otRXSpin)
KORVANTA_FILLA(FillaCurrency, otCurrency)
KORVANTA_FILLA(FillaCheckBox, otCheckBox)
KORVANTA_FILLA(FillaButton, otButton)
KORVANTA_FILLA(FillaSplitter, otSplitter)
KORVANTA_FILLA(FillaPageControl, otPageControl)
KORVANTA_FILLA(FillaTabSheet, otTabSheet)
KORVANTA_FILLA(FillaRadioGroup, otRadioGroup)
KORVANTA_FILLA(FillaGroupBox, otGroupBox)
KORVANTA_FILLA(FillaStatusBar, otStatusBar)
KORVANTA_FILLA(FillaToolBar, otToolBar)
KORVANTA_FILLA(FillaToolButton, otToolButton)
KORVANTA_FILLA(FillaGauge, otGauge)
KORVANTA_FILLA(FillaTV, otTV)
KORVANTA_FILLA(FillaChart, otChart)
KORVANTA_FILLA(FillaCoolBar, otCoolBar)
KORVANTA_FILLA(FillaNonVisibleImageListComponentHelper, otImageList)
KORVANTA_FILLA(FillaNonVisiblePopupMenuComponentHelper, otPopupMenu)
KORVANTA_FILLA(FillaNonVisibleActionListComponentHelper, otActionList)
KORVANTA_FILLA(FillaNonVisibleTimerComponentHelper, otTimer)
KORVANTA_FILLA(FillaWebBrowser, otWebBrowser)
KORVANTA_FILLA(FillaPaintBox, otPaintBox)
#undef KORVANTA_FILLA

} // namespace korvanta::userforms
