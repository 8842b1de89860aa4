// Whole script programs over arbitrary input: the prepare pass and the executor run the input
// under a statement budget, with a gate that refuses every access outside the program. Nothing may
// crash or hang, and only the interpreter's own error may leave the run.
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

class TProgramFuzzerGate : public korvanta::TScriptGate {
public:
    bool Allow(const korvanta::TInterPr&, korvanta::TScriptAccess, const QString&) override { return false; }
};

void programFuzzerAddGlobal(const char* Name, korvanta::TVariableTyp Typ, bool HasList) {
    using namespace korvanta;
    auto variable = std::make_unique<TVariable>();
    variable->Typ = Typ;
    variable->HasList = HasList;
    if (HasList)
        variable->List.resize(3);
    ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(Name), std::move(variable));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    if (KeywordValue(TKeyword::kw_if).isEmpty()) {
        for (int i = 0; i < KeywordCount; ++i)
            SetKeywordValue(TKeyword(i), QString(KeywordName(TKeyword(i))).toUpper());
        ScriptHost().SetGate(std::make_unique<TProgramFuzzerGate>());
    }
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.GlobalVariableList.Clear();
    programFuzzerAddGlobal("I", vtZahl, false);
    programFuzzerAddGlobal("N", vtZahl, true);
    programFuzzerAddGlobal("S", vtText, false);
    programFuzzerAddGlobal("L", vtText, true);
    programFuzzerAddGlobal("B", vtBool, false);
    runtime.ResetRunState();
    runtime.StatementBudget = 2000;
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto I = InterPrCreate(source, nullptr);
    try {
        InterPrRun(*I);
    } catch (const EInterRun&) {
    }
    runtime.TryStack.clear();
    runtime.GlobalVariableList.Clear();
    return 0;
}
