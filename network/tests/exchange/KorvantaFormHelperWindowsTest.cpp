// The form helper's handlers on a form's controls and the catalogue window: the field check and
// picking a content type's data type.
#include "exchange/KorvantaFormHelper.h"
#include "exchange/KorvantaFormWindows.h"
#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "WhenModal.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "forms/CustomForm.h"
#include "holders/InputHolderBindings.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "os/ShellManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// The catalogue with one data type "Kalium" (id "1.2.3", at least three characters).
class KorvantaFormHelperWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is reached through a global accessor and outlives a test, so it is emptied
        // here and again in TearDown; leftovers could otherwise match an id.
        MedicalDataTypeCatalog().MedicalDataTypes()->Clear();
        TMedicalDataType& type = *MedicalDataTypeCatalog().MedicalDataTypes()->Add();
        type.SetName("Kalium");
        type.SetObjectID("1.2.3");
        type.SetMinChars(3);
        // The handler captures the fixture's this pointer, so TearDown must unset it before the
        // fixture is destroyed; a later message would otherwise write to a dead list.
        ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        KorvantaFormHelper().OnPickDataType = PickMedicalDataTypeInCatalog;
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        KorvantaFormHelper().OnPickDataType = nullptr;
        MedicalDataTypeCatalog().MedicalDataTypes()->Clear();
        HolderBindings().Clear();
    }
    QStringList shown;
};

} // namespace

TEST_F(KorvantaFormHelperWindows, AFieldIsCheckedAgainstTheDataTypeItsContentTypeNames) {
    RegisterInputHolderBindings();
    TUserControls controls;
    TUserControl& edit = *controls.Add();
    edit.SetObjType(otEdit);
    TForm form;
    auto* control = qobject_cast<QWidget*>(edit.O()->CreateControl(&form, &form));
    ASSERT_NE(control, nullptr);
    // Two characters stay in the control for every case, against the minimum of three. Id 1.2.3 is
    // found, 2 is below 3 and the check fails; 9.9.9 and the empty id find no data type, so the
    // same text passes.
    SetControlTextSilent(control, QStringLiteral("ab"), false);
    const struct {
        const char* objectID;
        bool valid;
        QString message;
    } cases[] = {
        {"1.2.3", false, QStringLiteral("Zu wenig Zeichen(3)!")},
        {"9.9.9", true, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        edit.O()->ContentType()->SetObjectID(c.objectID);
        // Preset with an old text so that the valid cases prove that the check empties the message
        // instead of leaving it untouched.
        QString error = QStringLiteral("alt");
        EXPECT_EQ(KorvantaFormHelper().OnCheckValidationRouleFromField(&edit, error), c.valid) << c.objectID;
        EXPECT_EQ(error, c.message) << c.objectID;
    }
}

TEST_F(KorvantaFormHelperWindows, TheCatalogueWindowPicksTheContentTypesDataType) {
    TContentType type;
    EXPECT_TRUE(KorvantaFormHelper().OnGetContenTypeCatalog(&type));
    EXPECT_EQ(type.Catalog(), MedicalDataTypeCatalog().CatalogName());

    // The loaded catalogue's name in other case: the window, preset on the id; OK takes it.
    type.SetCatalog(AnsiString(MedicalDataTypeCatalog().CatalogName().toQString().toUpper()));
    type.SetObjectID("1.2.3");
    type.SetObjectName("alt");
    bool picking = false;
    // Set up before the call, because the call does not return until the modal window is closed.
    // ReturnMode is copied out inside the handler, while the window is still open.
    WhenModal<TfrmMedicalDataTypeCatalog>([&](TfrmMedicalDataTypeCatalog& Window) {
        picking = Window.ReturnMode;
        Window.actTake->Execute();
    });
    EXPECT_TRUE(KorvantaFormHelper().OnGetContenTypeCatalogID(&type));
    EXPECT_TRUE(picking);
    EXPECT_EQ(type.ObjectName(), AnsiString("Kalium"));
    EXPECT_EQ(type.ObjectID(), AnsiString("1.2.3"));

    // Another catalogue: no window; none: the message.
    type.SetCatalog("Anderer Katalog");
    EXPECT_FALSE(KorvantaFormHelper().OnGetContenTypeCatalogID(&type));
    type.SetCatalog("");
    EXPECT_FALSE(KorvantaFormHelper().OnGetContenTypeCatalogID(&type));
    // Comparing the whole list also proves that the other catalogue, tried first, was turned down
    // without a message.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Es wurde kein Katalog ausgewählt!")});
}

TEST_F(KorvantaFormHelperWindows, TheHelperSeesTheOpenUserFormWindows) {
    TKorvantaFormWindows windows;
    // The helper keeps a plain pointer to a local object, so it is reset at the end. Only EXPECT
    // checks follow, which do not leave the function early, so that reset is reached.
    KorvantaFormHelper().Windows = &windows;
    TKorvantaForm exchanged;
    TUserForm plain;
    // The windows point at forms on the stack and have no parent, and a QPointer watches without
    // owning; the test must therefore get rid of both windows before it returns.
    QPointer<TfrmMDIBericht> first = new TfrmMDIBericht(nullptr, &exchanged);
    QPointer<TfrmMDIBericht> second = new TfrmMDIBericht(nullptr, &plain);
    EXPECT_EQ(windows.UserFormWindows(), (QList<QObject*>{first.data(), second.data()}));
    EXPECT_EQ(windows.FormOfWindow(first), &exchanged);
    EXPECT_EQ(windows.FormOfWindow(second), nullptr) << "not an exchanged form";
    EXPECT_EQ(KorvantaFormHelper().IsOpenUserForm(&exchanged), first.data());

    // The marked control counts as selected in design mode only.
    QObject marked;
    first->MarkObject = &marked;
    EXPECT_EQ(windows.SelectedObject(first), nullptr);
    exchanged.SetEditModeEx(true);
    EXPECT_EQ(windows.SelectedObject(first), &marked);
    EXPECT_EQ(GetMDIBerichteIsEditModeCount(), 1);
    exchanged.SetEditModeEx(false);

    windows.CloseWindow(first);
    // Deferred deletes normally wait for the event loop. Delivering them by hand lets the QPointer
    // be checked for null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(windows.UserFormWindows(), QList<QObject*>{second.data()});
    delete second.data();
    KorvantaFormHelper().Windows = nullptr;
}

} // namespace korvanta::test
