#pragma once

#include "print/ReportEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <functional>

// The variables a print template can show without knowing where their values come from. The host
// fills the list of the template collection and answers for the values through its hooks; the list
// is not part of the template file.
namespace korvanta::graphics {

class TReportVariablen;

// The current text of the variable Group/Theme/Name, asked of the host.
using TOnGetVariableText = std::function<AnsiString(QObject* Sender, const AnsiString& Group,
                                                    const AnsiString& Theme, const AnsiString& Name)>;
// The variable's hint, for a host that shows variables to the user.
using TOnGetVariableHint = TOnGetVariableText;

class TReportVariable : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Group READ Group WRITE SetGroup)
    Q_PROPERTY(korvanta::AnsiString Theme READ Theme WRITE SetTheme)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Parameter READ Parameter WRITE SetParameter)
    Q_PROPERTY(korvanta::graphics::ReportEnums::TReportVarType ReportVarType READ ReportVarType WRITE
                   SetReportVarType)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

    KORVANTA_STORED_FIELD(AnsiString, Group, {})
    KORVANTA_STORED_FIELD(AnsiString, Theme, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    // Handed to the host with the request for the value.
    KORVANTA_STORED_FIELD(AnsiString, Parameter, {})
    KORVANTA_STORED_FIELD(TReportVarType, ReportVarType, TReportVarType::rvtString)
    // The variable's image in a host's picker.
    KORVANTA_STORED_FIELD(int, ImageIndex, 0)

public:
    explicit TReportVariable(TSortableCollection* Collection = nullptr);

    // The list it was made in or added to.
    TReportVariablen* ReportVariablen() const { return FReportVariablen; }

private:
    friend class TReportVariablen;
    TReportVariablen* FReportVariablen = nullptr;
};

class TReportVariablen : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TReportVariablen(QObject* Owner = nullptr);

    TReportVariable* Add();
    TReportVariable* GetItem(int Index) const {
        return static_cast<TReportVariable*>(TStreamableCollection::Items(Index));
    }
    void SetItem(int Index, const TReportVariable* Value) { GetItem(Index)->Assign(Value); }

    // The first variable whose three names equal the given ones without regard to case; -1 or null
    // when none does.
    int IndexOfGroupThemeAndName(const AnsiString& aGroup, const AnsiString& aTheme,
                                 const AnsiString& aName) const;
    TReportVariable* ReportVariableOfGroupThemeAndName(const AnsiString& aGroup, const AnsiString& aTheme,
                                                       const AnsiString& aName) const;
};

} // namespace korvanta::graphics
