/*
 * Guards access to the runtime's shared registry key and maps script file names to local ones.
 */
#include "interpreter/InterPrBuiltins.h"

#include "interpreter/EInterRun.h"
#include "interpreter/ScriptRuntime.h"
#include "os/FilesAndFoldersUtils.h"

namespace korvanta {

TERegistry& InterPrScriptRegistry() {
    if (!ScriptRuntime().ScriptRegistry)
        throw EInterRun(42);
    return *ScriptRuntime().ScriptRegistry;
}

QString InterPrScriptPath(const QString& Path) {
    // An empty name skips the case lookup.
    if (Path.isEmpty())
        return Path;
    QString path = Path;
    path.replace(u'\\', u'/');
    return ResolveFileNameCase(path);
}

} // namespace korvanta
