#pragma once

#include <QObject>

// The stored enumerations of the print templates, their value grids and report variables; each
// is stored as its ordinal.
namespace korvanta::graphics::ReportEnums {
Q_NAMESPACE

// The label of a value-grid column; cell values are text whatever the label ("Intger" as stored).
enum class TVirtualValueType {
    VirtualValueTypeString,
    VirtualValueTypeIntger,
    VirtualValueTypeFloat,
    VirtualValueTypeCurrency,
    VirtualValueTypeProzent,
    VirtualValueTypeDate,
    VirtualValueTypeDateTime,
    VirtualValueTypeTime,
    VirtualValueTypeBoolean
};
Q_ENUM_NS(TVirtualValueType)

// What a report variable supplies: a text, a picture, nothing, or a table in a value grid.
enum class TReportVarType { rvtString, rvtPicture, rvtNone, rvtGrid };
Q_ENUM_NS(TReportVarType)

// The kind of a template's page object; the object-list item creates the class of each kind.
enum class TReportObjType {
    ReportObjTypeNone,
    ReportObjTypeVariable,
    ReportObjTypeControl,
    ReportObjTypeLabel,
    ReportObjTypePicture,
    ReportObjTypeRectangle,
    ReportObjTypeCircle,
    ReportObjTypeLine,
    ReportObjTypeSpaceChar,
    ReportObjTypeSpaceLine,
    ReportObjTypeNextPage,
    ReportObjTypeRepeater
};
Q_ENUM_NS(TReportObjType)

// What a label prints instead of its stored caption.
enum class TLabelFunc { lfNone, lfTime, lfDate, lfDateTime, lfPageNumber };
Q_ENUM_NS(TLabelFunc)

// A template's paper orientation.
enum class TPrinterOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TPrinterOrientation)

} // namespace korvanta::graphics::ReportEnums

namespace korvanta::graphics {
using ReportEnums::TLabelFunc;
using ReportEnums::TPrinterOrientation;
using ReportEnums::TReportObjType;
using ReportEnums::TReportVarType;
using ReportEnums::TVirtualValueType;
} // namespace korvanta::graphics
