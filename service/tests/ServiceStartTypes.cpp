// The script core's type table for the service's start test, kept out of the file that sees the
// user-form kinds (whose TObjType is another).
#include "objects/ObjTypes.h"

namespace korvanta::test {

bool ServiceScriptTypeAvailable(const char* TypeWord) {
    const TObjType* type = ObjTypeOf(QString::fromLatin1(TypeWord), true);
    return type && type->Server.Create;
}

} // namespace korvanta::test
