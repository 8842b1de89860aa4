/*
 * Keeps a cool bar's settings in stored fields and, beside them, the row layout of its bands in
 * BandsList. When SetControl() gets a different control or null, the binding found for the
 * holder's kind first saves the state of the old control; if no binding is found, nothing is
 * saved. SetUsesImageList() stores the value, writes the control and then notifies, in that order,
 * and does nothing when the value is unchanged.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserCoolbarObjBinding;

// The property holder of cool bars (otCoolBar).
class TUserCoolbarObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserCoolbarObjBinding;
    // Each property needs accessors of the names given here. The macros below supply them for the
    // stored fields and the programs, while those of UsesImageList are written out further down.
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BandBorderStyle READ BandBorderStyle WRITE SetBandBorderStyle)
    Q_PROPERTY(korvanta::vcl::TCoolBandMaximize BandMaximize READ BandMaximize WRITE SetBandMaximize)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool EdgeBordersLeft READ EdgeBordersLeft WRITE SetEdgeBordersLeft)
    Q_PROPERTY(bool EdgeBordersTop READ EdgeBordersTop WRITE SetEdgeBordersTop)
    Q_PROPERTY(bool EdgeBordersRight READ EdgeBordersRight WRITE SetEdgeBordersRight)
    Q_PROPERTY(bool EdgeBordersBottom READ EdgeBordersBottom WRITE SetEdgeBordersBottom)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeInner READ EdgeInner WRITE SetEdgeInner)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeOuter READ EdgeOuter WRITE SetEdgeOuter)
    Q_PROPERTY(bool FixedSize READ FixedSize WRITE SetFixedSize)
    Q_PROPERTY(bool FixedOrder READ FixedOrder WRITE SetFixedOrder)
    Q_PROPERTY(bool UsesImageList READ UsesImageList WRITE SetUsesImageList)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(bool Vertical READ Vertical WRITE SetVertical)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnResize READ OnResize)
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BandBorderStyle, vcl::TBorderStyle::bsSingle)
    KORVANTA_STORED_FIELD(vcl::TCoolBandMaximize, BandMaximize, vcl::TCoolBandMaximize::bmClick)
    KORVANTA_STORED_FIELD(int, BorderWidth, 0)
    KORVANTA_STORED_FIELD(bool, EdgeBordersLeft, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersTop, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersRight, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersBottom, false)
    KORVANTA_STORED_FIELD(vcl::TEdgeStyle, EdgeInner, vcl::TEdgeStyle::esNone)
    KORVANTA_STORED_FIELD(vcl::TEdgeStyle, EdgeOuter, vcl::TEdgeStyle::esNone)
    KORVANTA_STORED_FIELD(bool, FixedSize, false)
    KORVANTA_STORED_FIELD(bool, FixedOrder, false)
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_STORED_FIELD(bool, ShowText, true)
    KORVANTA_STORED_FIELD(bool, Vertical, false)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnResize)

public:
    // Passes the kind and the owner to the base class and does nothing more; unlike the check box
    // and edit holders, this one makes no CreateAutoFill() call.
    explicit TUserCoolbarObj(TUserControl* Owner = nullptr);

    // Has to be changed together with the AutoSize property, since nothing ties the string to it
    // at compile time.
    AnsiString DefaultProperty() const override { return AnsiString("AutoSize"); }

    bool UsesImageList() const { return FUsesImageList; }
    // Also reaches the control at once.
    void SetUsesImageList(const bool& Value);
    // Keeps the band rows of the control it leaves.
    void SetControl(QObject* Control) override;

    // One line per band of the control in band order: "1" when the band starts a row, else "0".
    // Not stored: the rows survive a rebuild of the window's controls, not saving the form.
    QStringList BandsList;

protected:
    // Lists refresh and imagelist; the shared member lines that the check box and edit holders add
    // are left out here.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Kept outside the stored-field macros because its setter has to write the control as well as
    // store the value.
    bool FUsesImageList = false;
};

} // namespace korvanta
