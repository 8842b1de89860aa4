#pragma once

#include <QString>

class QWidget;

// The form helper's check of a field bound to a medical data type, on the field's control.
namespace korvanta {

class TMedicalDataType;

// Checks Text (the control's value) against DataType and writes the trimmed or capitalised text
// back into Control without its change event. Gives the message, empty when the value is valid;
// an error inside is reported as an exception and the value counts as valid.
QString CheckMedicalValueOfControl(const TMedicalDataType* DataType, const QString& Text, QWidget* Control);

} // namespace korvanta
