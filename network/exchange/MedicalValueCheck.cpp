/*
 * Checks one value against its medical data type, puts the adjusted text back into the bound
 * control and returns the message for the user.
 */
#include "exchange/MedicalValueCheck.h"

#include "ControlUtils.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <exception>

namespace korvanta {

QString CheckMedicalValueOfControl(const TMedicalDataType* DataType, const QString& Text, QWidget* Control) {
    try {
        const TMedicalValueCheck check = CheckMedicalValue(DataType, Text);
        // Without a control the adjusted text is dropped and just the message is returned.
        if (check.WriteBack && Control)
            SetControlTextSilent(Control, check.Text, false);
        return check.Message;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("CheckMedicalValueOfControl... ") + ExceptionMessage(e));
        return {};
    }
}

} // namespace korvanta
