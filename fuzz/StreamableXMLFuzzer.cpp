// The XML form of streamable objects, on a user form as forms arrive saved in XML: the document is
// parsed and its "TUserForm" element read into a form (controls, their holders, programs, stored
// sub-objects and collections). Any bytes must load or fail with a report, never crash or hang; a
// form read from XML writes an XML form that reads back to the same XML form.
#include "model/UserForm.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamableXML.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace korvanta;

// The form's XML form as TUserForm::SaveToXML writes it.
QByteArray streamableXMLFuzzerWritten(TUserForm& Form) {
    TXMLLibEx xml;
    xml.SetRoot(std::make_unique<TXMLNode>(AnsiString("class")));
    if (!SaveStreamableClassToXML(&Form, &xml, xml.Root()))
        __builtin_trap();
    QByteArray bytes;
    xml.SaveToString(bytes);
    return bytes;
}

// The form read from the "TUserForm" element of Bytes; false when there is none.
bool streamableXMLFuzzerRead(const QByteArray& Bytes, TUserForm& Form) {
    TXMLLibEx xml;
    try {
        if (!xml.LoadFromString(Bytes) || !xml.Root())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    TXMLNode* node = xml.Root()->Nodes().GetNode(AnsiString("TUserForm"));
    return node && Form.LoadFromXML(&xml, node);
}

} // namespace

// As the programs start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvanta::StartFoundationGlobals();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reports of damaged documents would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    TUserForm form;
    if (!streamableXMLFuzzerRead(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), form))
        return 0;
    const QByteArray written = streamableXMLFuzzerWritten(form);
    TUserForm again;
    if (!streamableXMLFuzzerRead(written, again) || streamableXMLFuzzerWritten(again) != written)
        __builtin_trap();
    return 0;
}
