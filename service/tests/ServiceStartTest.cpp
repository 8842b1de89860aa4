// What the service's start installs, told by what the started program answers: the form hooks, and
// nothing of the display.
#include "ServiceApplication.h"

#include "DBEngine.h"
#include "RightsUtils.h"
#include "exchange/KorvantaForm.h"
#include "interpreter/InterCommands.h"
#include "window/InterRunManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvanta {

namespace test {
// Whether scripts of this program can fill an object of the type (ServiceStartTypes.cpp).
bool ServiceScriptTypeAvailable(const char* TypeWord);
} // namespace test

namespace {

bool serviceScriptType(const char* TypeWord) {
    return test::ServiceScriptTypeAvailable(TypeWord);
}

TEST(ServiceStart, InstallsTheFormHooksAndNothingOfTheDisplay) {
    QCoreApplication& app = *QCoreApplication::instance();
    // The type words, as the module's start loads them.
    ASSERT_TRUE(InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt")));
    InterRunManager().OnInterRunMessage = nullptr;
    DBEngine().KorvantaFormClass = TItemClass{};
    StartKorvantaClientService(app);
    // The form hooks: run messages of form scripts become reports, the store keeps network forms.
    EXPECT_TRUE(InterRunManager().OnInterRunMessage);
    EXPECT_EQ(DBEngine().KorvantaFormClass.MetaObject, &TKorvantaForm::staticMetaObject);
    // Headless: the core's script types fill, the display's three do not; no rights answer.
    EXPECT_TRUE(serviceScriptType("IMEMORY"));
    for (const char* type : {"IBITMAP", "IIMAGELIST", "IPOPUPMENU"})
        EXPECT_FALSE(serviceScriptType(type)) << type;
    EXPECT_FALSE(RightsManager().OnHasRight);
    StopKorvantaClientService(app);
}

} // namespace

} // namespace korvanta
