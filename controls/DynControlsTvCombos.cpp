/*
 * Builds the combo edits whose entries come from one string, with entries parted by ";" and the
 * fields of an entry by "|". The entries are added one by one while the index of the wanted one is
 * noted, and the selection is made after the loop. One class finds its entry by caption or by a
 * set of checked IDs, the other by a single ID and can be filled again later. The font edit shares
 * only the common set-up. The caller's handler is attached last, so filling does not call it.
 */
#include "DynControlsUtils.h"
#include "DynControlsUtils_p.h"

#include "ValidationRule.h"
#include "core/EventDetachScope.h"
#include "text/BaseUtils.h"

namespace korvanta {

namespace {

// One entry of the list, taken apart by splitItem.
struct TDynItem {
    QString Caption;
    QString ID;
    int ImageIndex = -1;
    // Fields from the fourth on, still joined by "|".
    QString ExtraColumns;
};

// "Caption|ID|Picture|Extra...": the picture 0 when it does not read.
TDynItem splitItem(const QString& Item) {
    // value() gives an empty string for a field that is not there, so short entries need no
    // checks. "Red|7|3|a|b" yields caption Red, ID 7, picture 3 and the extra columns "a|b";
    // "Red|7" yields picture 0 and no extra columns.
    const QStringList fields = Item.split(u'|');
    TDynItem result{fields.value(0), fields.value(1), StrToLongDef(fields.value(2), 0), {}};
    if (fields.size() > 3)
        result.ExtraColumns = fields.mid(3).join(u'|');
    return result;
}

template <class T>
void beginComboEdit(T& Edit, ControlCore* aParent, int aX, int aY, int aWidth, bool aWantAKRight,
                    bool aRoundedRect) {
    // Does not hide the edit; a constructor that wants it hidden while filling does so itself.
    dyn::GiveName(Edit);
    Edit.SetAutoSize(false);
    Edit.SetShowHint(true);
    Edit.SetBorderStyle(DynBorderStyle);
    Edit.SetRoundedRect(aRoundedRect);
    dyn::Place(Edit, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
    dyn::AddAnchors(Edit, aWantAKRight, false);
    Edit.SetReadOnly(false);
}

} // namespace

TDynTvComboEdit::TDynTvComboEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                                 const QString& aItems, const QString& ItemText, TCustomImageList* aImageList,
                                 QObject* aObj, const QString& aPropName, ControlCore* aParent,
                                 TNotifyEvent aOnChange, TComboEditPickMode aComboEditPickMode,
                                 bool aRoundedRect)
    : TTvComboEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    beginComboEdit(*this, aParent, aX, aY, aWidth, aWantAKRight, aRoundedRect);
    SetImageList(aImageList);
    SetText(QString());
    SetComboEditPickMode(aComboEditPickMode);
    const bool checkMode = aComboEditPickMode == cepCheckMode;
    // In check mode ItemText is a list of IDs parted by ";", otherwise it is the caption of one
    // entry.
    const QStringList checkedIDs = checkMode ? dyn::Items(ItemText) : QStringList();
    QStringList checkedCaptions;
    int chosen = -1;
    for (const QString& line : dyn::Items(aItems)) {
        // An entry without "|" is a bare caption: it gets no ID and no picture, and does not
        // switch the edit to ID mode.
        if (!line.contains(u'|')) {
            AddItem(line, QString(), QString(), -1, nullptr, true, QString());
            // The entry just added is the last one, so its index is the size less one. With equal
            // captions the last one wins.
            if (QString::compare(line, ItemText, Qt::CaseInsensitive) == 0)
                chosen = Items().size() - 1;
            continue;
        }
        SetIsIDMode(true);
        const TDynItem item = splitItem(line);
        if (checkMode) {
            // IDs are compared exactly, while captions further down are compared without regard to
            // case.
            const bool checked = checkedIDs.contains(item.ID);
            AddItem(item.Caption, item.ID, checked ? QStringLiteral("1") : QStringLiteral("0"),
                    item.ImageIndex, nullptr, true, item.ExtraColumns);
            if (checked)
                checkedCaptions << item.Caption;
        } else {
            AddItem(item.Caption, item.ID, QString(), item.ImageIndex, nullptr, true, item.ExtraColumns);
            if (QString::compare(item.Caption, ItemText, Qt::CaseInsensitive) == 0)
                chosen = Items().size() - 1;
        }
    }
    if (chosen >= 0)
        ChangeItemIndex(chosen);
    // Comes after ChangeItemIndex so that the list of captions is what stays in the edit.
    // "Red|r|0;Green|g|1;Blue|b|2" with the IDs "r;b" shows "Red,Blue".
    if (checkMode)
        SetText(checkedCaptions.join(u','));
    Obj = aObj;
    PropName = aPropName;
    OnChange = std::move(aOnChange);
}

TDynTvIDComboEdit::TDynTvIDComboEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                                     const QString& aItems, const QString& SelectedID,
                                     TCustomImageList* aImageList, QObject* aObj, const QString& aPropName,
                                     ControlCore* aParent, TNotifyEvent aOnChange, int aDefaultNodeHeight,
                                     bool aRoundedRect)
    : TTvComboEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    SetVisible(false);
    beginComboEdit(*this, aParent, aX, aY, aWidth, aWantAKRight, aRoundedRect);
    SetImageList(aImageList);
    SetIsIDMode(true);
    SetDefaultNodeHeight(aDefaultNodeHeight);
    fill(aItems, SelectedID);
    Obj = aObj;
    PropName = aPropName;
    OnChange = std::move(aOnChange);
    SetVisible(true);
}

// Adds the entries to those already there, so a second filling needs Clear first, as ReFill does.
// Extra columns are not passed on. If no ID matches, selection and text stay as they were.
void TDynTvIDComboEdit::fill(const QString& aItems, const QString& SelectedID) {
    int chosen = -1;
    for (const QString& line : dyn::Items(aItems)) {
        const TDynItem item = splitItem(line);
        AddItem(item.Caption, item.ID, QString(), item.ImageIndex, nullptr, true, QString());
        if (item.ID == SelectedID)
            chosen = Items().size() - 1;
    }
    if (chosen >= 0)
        ChangeItemIndex(chosen);
}

void TDynTvIDComboEdit::ReFill(const QString& aItems, const QString& SelectedID) {
    // Lives until the method returns, so it spans both the clearing and the new selection, which
    // are not changes made by the user.
    const EventDetachScope silent(OnChange);
    Clear();
    // Emptied so that the old caption does not remain when SelectedID is not among the new
    // entries.
    SetText(QString());
    fill(aItems, SelectedID);
}

TDynFontNamesEdit::TDynFontNamesEdit(ComponentCore* AOwner, int aX, int aY, int aWidth,
                                     const QString& aFontName, QObject* aObj, const QString& aPropName,
                                     ControlCore* aParent, TNotifyEvent aOnChange, bool aRoundedRect)
    : TFontNamesEdit(AOwner) {
    beginComboEdit(*this, aParent, aX, aY, aWidth, false, aRoundedRect);
    SetTextAndItemIndex(aFontName);
    Obj = aObj;
    PropName = aPropName;
    OnChange = std::move(aOnChange);
}

} // namespace korvanta
