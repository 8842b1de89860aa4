/*
 * Copies a message tree, walks the copy with a list of pending nodes, overwrites the values that
 * must not be shown and hands the result to the protocol manager.
 */
#include "connection/KorvantaDebugDump.h"

#include "connection/KorvantaConst.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "xml/XMLLib.h"

#include <QFileInfo>

#include <vector>

namespace korvanta {

void SaveMaskedXMLDebugFile(const TXMLLib* XMLLib, const QString& FileDescription) {
    if (!XMLLib || !XMLLib->Root() || !QFileInfo::exists(ProtocolManager().DebugMarkerFile()))
        return;
    TXMLLib copy;
    copy.LoadFromNode(XMLLib->Root());
    std::vector<TXMLNode*> pending{copy.Root()};
    while (!pending.empty()) {
        TXMLNode* node = pending.back();
        pending.pop_back();
        if (SameTextA(node->Name(), kc::content) || SameTextA(node->Name(), kc::binary)) {
            // The readers take "v" where "V" is missing.
            TXMLAttributeList& attributes = node->Attributes();
            TXMLAttribute* value = attributes.GetAttributeByName(kc::V);
            if (!value)
                value = attributes.GetAttributeByName("v");
            if (value) {
                // The length is taken before the value is overwritten: a value of length 1200
                // becomes "[masked: 1200 characters]".
                const qsizetype size = value->Value().AsString().size();
                value->Value().SetAsString(AnsiString(QStringLiteral("[masked: %1 characters]").arg(size)));
            }
        }
        // Children of a masked node are visited too, so a binary element inside a content element
        // is also masked. The vector takes the place of recursion, so deep nesting does not use up
        // the call stack.
        for (TXMLNode* child : *node)
            pending.push_back(child);
    }
    ProtocolManager().SaveXMLDebugFile(&copy, FileDescription);
}

} // namespace korvanta
