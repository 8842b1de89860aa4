#pragma once

#include "HelpFileClass.h"

// Small builders for help pages in tests.
namespace korvanta::test {

// A new node of that kind at the end of Objects, with its kind object.
inline THelpObject* AddHelpNode(THelpObjects* Objects, THelpObjType Kind) {
    THelpObject* node = Objects->Add();
    node->SetHelpObjType(Kind);
    return node;
}

inline THelpTextObj* AddHelpText(THelpObjects* Objects, const char* Text) {
    auto* text = AddHelpNode(Objects, HelpObjTypeText)->As<THelpTextObj>();
    text->SetText(AnsiString(Text));
    return text;
}

inline THelpSite* AddHelpSite(THelpSites* Sites, const char* SiteName, const char* Caption = "") {
    THelpSite* site = Sites->Add();
    site->SetSiteName(AnsiString(SiteName));
    site->SetCaption(AnsiString(Caption));
    return site;
}

} // namespace korvanta::test
