/*
 * Sets up the small button group of a report list's header and ties its filter drop-down to the
 * global set ProtocolTypes. The panel is built first, since the painted items and the filter
 * button are both placed on it. Before the drop-down opens, ProtocolTypesBeforeDropDown turns the
 * set into a text of type names; a click on an entry goes the other way through
 * ProtocolTypesChecked, which finds the type by its caption.
 */
#include "ProtocolHeaderButtons.h"

#include "PaintBoxItems.h"
#include "TVJobs.h"
#include "TvSpeedButton.h"
#include "core/Font.h"
#include "forms/CustomForm.h"
#include "runtime/ProtocolManager.h"
#include "widgets/Panel.h"

#include <algorithm>

namespace korvanta {

TProtocolHeaderButtons CreateProtocolHeaderButtons(TCustomForm* Owner, TPanel* Header,
                                                   TPngImageList* Pictures, int PinPicture, int ClearPicture,
                                                   int FilterPicture, TAction* FocusAction,
                                                   TAction* ClearAction, const QString& FilterBackground) {
    TProtocolHeaderButtons buttons;
    buttons.Panel = new TPanel(Owner);
    buttons.Panel->SetName(QStringLiteral("PaintBoxItemsProtocolParent"));
    buttons.Panel->SetParent(Header);
    buttons.Panel->SetText(QString());
    // 19 high, but never taller than the header it sits in (the service viewer's is 18): the
    // 17-pixel buttons fit either way.
    const int high = Header->ClientHeight() > 0 ? std::min(19, Header->ClientHeight()) : 19;
    // Leaves 4 pixels free at the header's right end: a client width of 300 puts the panel at 238
    // to 295. The right anchor keeps that gap when the header is resized.
    buttons.Panel->SetBounds(Header->ClientWidth() - 62, 0, 58, high);
    buttons.Panel->SetAnchors(vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
    buttons.Panel->SetParentColor(true);
    buttons.Panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    buttons.Panel->SetBevelInner(vcl::TBevelCut::bvNone);
    buttons.Panel->SetShowHint(true);

    buttons.Items = new TPaintBoxItems(Owner);
    buttons.Items->SetPanel(buttons.Panel);
    buttons.Items->SetButtonWidth(17);
    buttons.Items->SetButtonHeight(17);
    buttons.Pin = buttons.Items->AddItem(Pictures, PinPicture, QString(), false, FocusAction, 0, nullptr, 0);
    buttons.Clear =
        buttons.Items->AddItem(Pictures, ClearPicture, QString(), false, ClearAction, 0, nullptr, 0);

    buttons.Filter = new TTvSpeedButton(Owner);
    buttons.Filter->SetName(QStringLiteral("TvSpeedButtonProtocolTypes"));
    // At the panel's right edge: 9 pixels from it, the 18-pixel button showed only its left half.
    buttons.Filter->Initialisize(buttons.Panel, buttons.Panel->Width() - buttons.Filter->Width(),
                                 SpeedButtonPickModeCheckMode, FilterPicture, FilterBackground);
    buttons.Filter->Font()->SetStyle(buttons.Filter->Font()->Style() &
                                     ~vcl::TFontStyles(vcl::TFontStyle::fsBold));
    buttons.Filter->SetHint(QStringLiteral("Protokoll-Filter ändern"));
    // The caption must be a name that ProtocolStringToTyp reads back, because ProtocolTypesChecked
    // tells the type by nothing else.
    for (const TProtocolType type :
         {ptSocket, ptInfo, ptInfoDetail, ptWarning, ptError, ptException, ptDebug, ptFirewall})
        buttons.Filter->AddItem(ProtocolTypToString(type), QString(), ProtocolTypToHint(type),
                                GetImageIndexFromTyp(type), nullptr, true);
    return buttons;
}

void ProtocolTypesBeforeDropDown(TTvSpeedButton* Button) {
    if (!Button)
        return;
    // One load, so the whole text comes from the same state of the set even if it is changed
    // meanwhile.
    const TProtocolTypes types = ProtocolTypes.load();
    QString text;
    // Runs over the enum's numbers, so the types to show must lie between ptSocket and ptFirewall.
    // The delimiter follows each name, the last one too.
    for (int value = ptSocket; value <= ptFirewall; ++value)
        if (ProtocolTypeAdmitted(types, TProtocolType(value)))
            text += ProtocolTypToString(TProtocolType(value)) + Button->CheckedDelimiter();
    Button->SetClickText(text);
}

void ProtocolTypesChecked(TTvSpeedButton* Button, PVirtualNode Node, bool Checked) {
    if (!Button || !Button->PickTv() || !Node)
        return;
    const TPickNodeRecord* record = Button->PickTv()->GetNodeData<TPickNodeRecord>(Node);
    const TProtocolType type = record ? ProtocolStringToTyp(record->Caption) : ptUnknown;
    if (type == ptUnknown)
        return;
    // The type's number is its bit position: a type numbered 3 gives the mask 8. The atomic
    // operations below change that bit alone, so a simultaneous change of another type is not
    // lost.
    const auto bit = TProtocolTypes(1u << type);
    if (Checked)
        ProtocolTypes.fetch_or(bit);
    else
        ProtocolTypes.fetch_and(TProtocolTypes(~bit));
}

} // namespace korvanta
