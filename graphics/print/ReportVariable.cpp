/*
 * Keeps the list of variables and finds one by group, theme and name in a linear search. The
 * pointer lookup goes through the index lookup, so both settle on the same entry when several are
 * equal.
 */
#include "print/ReportVariable.h"

#include "text/StringUtils.h"

namespace korvanta::graphics {

// The link stays null without a collection or with one of another class, as qobject_cast gives
// null for both.
TReportVariable::TReportVariable(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FReportVariablen(qobject_cast<TReportVariablen*>(Collection)) {}

TReportVariablen::TReportVariablen(QObject* Owner)
    : TStreamableCollection(TItemClass::Of<TReportVariable>(), Owner) {}

TReportVariable* TReportVariablen::Add() {
    auto* variable = static_cast<TReportVariable*>(TStreamableCollection::Add());
    // Sets the link here too, so that it does not depend on what the base class handed to the
    // constructor.
    variable->FReportVariablen = this;
    return variable;
}

int TReportVariablen::IndexOfGroupThemeAndName(const AnsiString& aGroup, const AnsiString& aTheme,
                                               const AnsiString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        const TReportVariable* variable = GetItem(i);
        if (SameTextA(variable->Group(), aGroup) && SameTextA(variable->Theme(), aTheme) &&
            SameTextA(variable->Name(), aName))
            return i;
    }
    return -1;
}

TReportVariable* TReportVariablen::ReportVariableOfGroupThemeAndName(const AnsiString& aGroup,
                                                                     const AnsiString& aTheme,
                                                                     const AnsiString& aName) const {
    const int index = IndexOfGroupThemeAndName(aGroup, aTheme, aName);
    return index < 0 ? nullptr : GetItem(index);
}

} // namespace korvanta::graphics
