// The pictures a user form carries in ImageString, as forms from other practices bring them: the
// image's and the paint box's loaders must show them or report and keep their picture, never crash
// or allocate beyond the graphics layer's limits; reading the control back must write a picture.
#include "holders/ListPictureHolderBindings.h"
#include "holders/UserImageObj.h"
#include "holders/UserPaintBoxObj.h"

#include "forms/CustomForm.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

QApplication& userPictureFuzzerApplication() {
    static int argc = 1;
    static char name[] = "UserPictureFuzzer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static bool registered = (korvanta::RegisterListPictureHolderBindings(), true);
    Q_UNUSED(registered)
    return application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    userPictureFuzzerApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    korvanta::TForm form;

    korvanta::TUserImageObj image;
    image.SetBindToFile(false);
    image.SetImageString(bytes);
    image.CreateControl(&form, &form);
    image.CopySelfToControl();
    image.CopyControlToSelf();

    korvanta::TUserPaintBoxObj paintBox;
    paintBox.SetBindToFile(false);
    paintBox.SetImageString(bytes);
    paintBox.CreateControl(&form, &form);
    paintBox.CopySelfToControl();
    paintBox.CopyControlToSelf();
    return 0;
}
