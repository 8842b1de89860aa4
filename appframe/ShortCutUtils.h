#pragma once

#include <QStringView>

#include <array>

// The German shortcut texts of the standard actions, set once and never changed. A text becomes a
// shortcut value through TextToShortCut (Keys.h); entries 7 and 8 ("Strg+Enter") name no key there
// and give no shortcut, as they always did.
namespace korvanta {

inline constexpr std::array<QStringView, 31> DefaultShortCutTexts = {
    u"Strg+N",       // 0  new
    u"Strg+E",       // 1  edit
    u"Strg+Entf",    // 2  delete
    u"Esc",          // 3
    u"Esc",          // 4  cancel
    u"Esc",          // 5  close
    u"Strg+U",       // 6  take over
    u"Strg+Enter",   // 7
    u"Strg+Enter",   // 8
    u"Strg+S",       // 9  save
    u"Umsch+Strg+S", // 10
    u"Strg+C",       // 11
    u"Strg+V",       // 12
    u"Strg+Alt+D",   // 13 duplicate
    u"Strg+Z",       // 14
    u"Strg+X",       // 15 options
    u"Strg+O",       // 16 open
    u"Umsch+Strg+Z", // 17
    u"Umsch+Strg+V", // 18
    u"Umsch+Strg+I", // 19 import
    u"Umsch+Strg+E", // 20 export
    u"F1",           // 21
    u"F2",           // 22
    u"F3",           // 23
    u"F4",           // 24
    u"F5",           // 25 refresh
    u"F6",           // 26 marked
    u"Strg+I",       // 27
    u"Strg+D",       // 28 print
    u"Umsch+Strg+D", // 29 print with a report
    u"Umsch+Strg+F", // 30 colour
};

} // namespace korvanta
