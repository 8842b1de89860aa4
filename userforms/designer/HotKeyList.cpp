/*
 * Builds the fixed list of shortcuts for a drop-down and finds an entry again by its numeric
 * value. CreateHotKeyList pairs each display text with its value through HotKeyListAdd, and
 * IndexOfHotKey compares those stored values, so the text plays no part in a lookup.
 */
#include "designer/HotKeyList.h"

#include "core/Keys.h"
#include "core/StringList.h"

namespace korvanta::userforms {

namespace {

void HotKeyListAdd(TStringList& List, TShortCut ShortCut) {
    List.AddObject(ShortCutToText(ShortCut), QVariant::fromValue(ShortCut));
}

} // namespace

std::unique_ptr<TStringList> CreateHotKeyList() {
    constexpr TShortCut Masks[] = {scCtrl, scAlt, scShift, scCtrl | scAlt, scShift | scCtrl, scShift | scAlt};
    constexpr TShortCut Enter = 0x0D, Delete = 0x2E, Insert = 0x2D, Escape = 0x1B;

    auto list = std::make_unique<TStringList>();
    for (TShortCut mask : Masks) {
        // Mask and key code occupy different bits, so OR joins them: scCtrl | 'A' is Ctrl+A.
        for (TShortCut key = 'A'; key <= 'Z'; ++key)
            HotKeyListAdd(*list, mask | key);
        for (TShortCut key = '0'; key <= '9'; ++key)
            HotKeyListAdd(*list, mask | key);
        for (TShortCut key = 0x70; key <= 0x7B; ++key) // F1..F12
            HotKeyListAdd(*list, mask | key);
    }
    for (TShortCut mask : {scCtrl, scShift, scAlt})
        for (TShortCut key : {Enter, Delete, Insert})
            HotKeyListAdd(*list, mask | key);
    HotKeyListAdd(*list, Escape);
    return list;
}

int IndexOfHotKey(const TStringList& List, unsigned ShortCut) {
    for (int i = 0; i < List.Count(); ++i)
        if (List.Objects(i).toUInt() == ShortCut)
            return i;
    return -1;
}

} // namespace korvanta::userforms
