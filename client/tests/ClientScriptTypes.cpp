// The script core's type table, kept out of the files that see the user-form kinds (whose TObjType
// is another).
#include "ClientScriptTypes.h"

#include "objects/ObjTypes.h"

namespace korvanta::test {

bool ScriptTypeAvailable(const char* TypeWord) {
    const TObjType* type = ObjTypeOf(QString::fromLatin1(TypeWord), true);
    return type && type->Server.Create;
}

} // namespace korvanta::test
