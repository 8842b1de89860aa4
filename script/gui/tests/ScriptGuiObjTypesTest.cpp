// The display's object types, plugged into the type table by the GUI library.

#include "ScriptGuiObjTypes.h"
#include "ScriptTestSupport.h"
#include "objects/ObjTypes.h"
#include "objects/ObjVariable.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

using ScriptGuiObjTypes = TScriptTest;

// Each row's text is parsed as an argument list and fills a fresh object. 'bitmapsource' and
// 'imagelistsource' are further names that end in the same types as 'ibitmap' and 'iimagelist',
// with equal member counts.
TEST_F(ScriptGuiObjTypes, TheDisplaysTypesFillOnceRegistered) {
    RegisterScriptGuiObjTypes();
    // The counts are exact, so adding or dropping a member of one of these types means changing
    // its rows here.
    const struct {
        const char* Arguments;
        const char* Type;
        int Members;
    } rows[] = {
        {"('ibitmap')", "IBITMAP", 17},       {"('bitmapsource', 'bild.bmp')", "IBITMAP", 17},
        {"('iimagelist')", "IIMAGELIST", 26}, {"('imagelistsource')", "IIMAGELIST", 26},
        {"('ipopupmenu')", "IPOPUPMENU", 18},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments);
        auto obj = NewUserObject(QStringLiteral("O"), QStringLiteral("o"));
        auto I = InterPrCreate(QString::fromLatin1(row.Arguments), nullptr);
        InterPrCreateObject(*I, *obj, TObjCreateMode::FillObject);
        EXPECT_EQ(obj->ObjectTyp, QString::fromLatin1(row.Type));
        // Stops before the next line would dereference missing properties.
        ASSERT_TRUE(obj->A.front().Properties);
        EXPECT_EQ(obj->A.front().Properties->Count(), row.Members);
    }
}

} // namespace
