/*
 * Keeps the picture settings and mouse event programs of a paint box as Qt properties. A picture
 * can be described by FileName or by the bytes in ImageString, with BindToFile as a separate
 * switch beside them. FileName does not start empty: its starting value joins ImagesFolder with
 * the path of a default image, so it depends on what ImagesFolder holds at that moment. The four
 * PlaceHolder properties are written out by hand, and their setters do nothing but store.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"
#include "runtime/ApplicationUtils.h"

namespace korvanta {

// The property holder of paint boxes (otPaintBox).
class TUserPaintBoxObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QByteArray ImageString READ ImageString WRITE SetImageString)
    Q_PROPERTY(bool BindToFile READ BindToFile WRITE SetBindToFile)
    Q_PROPERTY(int ImageWidth READ ImageWidth WRITE SetImageWidth)
    Q_PROPERTY(int ImageHeight READ ImageHeight WRITE SetImageHeight)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(double PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(korvanta::AnsiString PlaceHolder4 READ PlaceHolder4 WRITE SetPlaceHolder4)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    KORVANTA_STORED_FIELD(AnsiString, FileName,
                          AnsiString(ImagesFolder + QStringLiteral("/Bitmaps/DefaultImage.png")))
    KORVANTA_STORED_FIELD(QByteArray, ImageString, {})
    KORVANTA_STORED_FIELD(bool, BindToFile, true)
    KORVANTA_STORED_FIELD(int, ImageWidth, 0)
    KORVANTA_STORED_FIELD(int, ImageHeight, 0)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)

public:
    // Leaving out Owner gives a holder with a null owner.
    explicit TUserPaintBoxObj(TUserControl* Owner = nullptr);

    // Returns the property's name and not the file name itself; the path is read through FileName.
    AnsiString DefaultProperty() const override { return AnsiString("FileName"); }

    // Also reachable by name through Qt's meta-object, so a search for calls of this getter does
    // not show every use of the value.
    int PlaceHolder1() const { return FPlaceHolder1; }
    // Spare: stored without comparing and without change notification.
    void SetPlaceHolder1(const int& Value) { FPlaceHolder1 = Value; }
    int PlaceHolder2() const { return FPlaceHolder2; }
    // Spare: stored without comparing and without change notification.
    void SetPlaceHolder2(const int& Value) { FPlaceHolder2 = Value; }
    // The one spare number that keeps fractions; the two before it are int.
    double PlaceHolder3() const { return FPlaceHolder3; }
    // Spare: stored without comparing and without change notification.
    void SetPlaceHolder3(const double& Value) { FPlaceHolder3 = Value; }
    // Returns a copy of the spare text, so the stored one changes through its setter alone.
    AnsiString PlaceHolder4() const { return FPlaceHolder4; }
    // Spare: stored without comparing and without change notification.
    void SetPlaceHolder4(const AnsiString& Value) { FPlaceHolder4 = Value; }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // The spare fields have starting values here because the constructor does not set them;
    // without these the numbers would be undefined.
    int FPlaceHolder1 = 0;
    int FPlaceHolder2 = 0;
    double FPlaceHolder3 = 0;
    AnsiString FPlaceHolder4 = {};

    // Gives the binding class access to the private members. Where a friend line stands in a class
    // makes no difference to what it grants.
    friend class TUserPaintBoxObjBinding;
};

} // namespace korvanta
