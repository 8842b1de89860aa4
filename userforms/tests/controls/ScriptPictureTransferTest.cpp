/*
 * Checks that scripts can write pictures to a binary file and read them back unchanged. Each test
 * runs short script sources against a window whose components are found by name, while the file
 * object lives in the global variable F. That variable outlasts the single runs, so the file's
 * position and content carry over from one to the next.
 */
#include "ScriptTestSupport.h"
#include "controls/ImageEx.h"
#include "controls/ScrollBoxEx.h"
#include "core/Component.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjVariable.h"
#include "widgets/Image.h"

#include <QImage>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// The colour depends on both x and y, so a shifted, mirrored or swapped pixel shows in the
// comparison. Pixel (6, 4) is 180, 160, 140.
QImage scriptPictureSample() {
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 40 * y, 200 - 10 * x, 255));
    return image;
}

// A binary file f on a temporary file, in a window that owns the picture box "box", the image
// "img" and a plain component "other".
class ScriptPictureTransfer : public TScriptTest {
protected:
    ScriptPictureTransfer() {
        // The variable list is shared by the whole process, so leftovers of earlier tests go
        // before F is added.
        reset();
        auto variable = std::make_unique<TVariable>();
        variable->Typ = vtObject;
        variable->Obj.Reset(NewUserObject(QStringLiteral("F"), QStringLiteral("f")));
        ScriptRuntime().GlobalVariableList.Add(QStringLiteral("F"), std::move(variable));
        image->SetName(QStringLiteral("img"));
        box->SetName(QStringLiteral("box"));
        other.SetName(QStringLiteral("other"));
        Run(QStringLiteral("f.fillobject('ibinaryfile', '%1', 'createfile')")
                .arg(dir.filePath(QStringLiteral("b.dat"))));
    }
    // Runs before the members are destroyed, so F is dropped while the temporary directory still
    // exists.
    ~ScriptPictureTransfer() override { reset(); }
    static void reset() {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }
    void Run(const QString& Source) {
        auto I = InterPrCreate(Source, &window);
        InterPrRun(*I);
    }

    QTemporaryDir dir;
    TComponent window;
    TImageEx* image = new TImageEx(&window);
    TScrollBoxEx* box = new TScrollBoxEx(&window);
    // Declared after window and thus destroyed before it, although window is its owner.
    TComponent other{&window};
};

TEST_F(ScriptPictureTransfer, PicturesRoundTripPixelForPixel) {
    const QImage sample = scriptPictureSample();
    image->Bitmap()->SetImage(sample);
    Run(QStringLiteral("f.writeimage(img)\nf.position = 0"));
    // Emptied so that the sample can only come back from the file.
    image->Bitmap()->SetImage(QImage());
    Run(QStringLiteral("f.readimage(img)"));
    EXPECT_EQ(image->Bitmap()->Image(), sample);

    box->Image()->Picture()->Bitmap()->SetImage(sample);
    // Size 0 drops the first picture; position 0 rewinds, as the read would otherwise start behind
    // what was just written.
    Run(QStringLiteral("f.size = 0\nf.writeimage(box)\nf.position = 0"));
    box->DeletePicture();
    Run(QStringLiteral("f.readimage(box)"));
    ASSERT_TRUE(box->Image());
    EXPECT_EQ(box->Image()->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_ARGB32), sample);
}

TEST_F(ScriptPictureTransfer, OtherComponentsAndNamesRaise) {
    // An unknown name gives 18 and an unsuitable component 20. The image list calls give 21 even
    // for components that the picture calls accept.
    const struct {
        const char* Statement;
        int Number;
    } rows[] = {
        {"f.readimage(nirgends)", 18},
        {"f.writeimage(other)", 20},
        {"f.readimagelist(img)", 21},
        {"f.writeimagelist(box)", 21},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Statement);
        EXPECT_EQ(ErrorOf([&] { Run(QString::fromLatin1(row.Statement)); }).Number(), row.Number);
    }
}

} // namespace
} // namespace korvanta::test
