/*
 * Builds a small borderless window in code and ties its progress bar to the shared
 * ProgressManager. Showing the window puts the bar into FrmProgressBar, and closing or destroying
 * it takes the bar out again, so the manager is not left with a pointer to a freed bar. UpdateView
 * fills the labels from a set's description and lets events run so that the text appears during
 * the download. The global pointer is only cleared here; setting it falls to the code that makes
 * the window.
 */
#include "OnlineUpdateInfoFrm.h"

#include "ProgressBarView.h"
#include "core/Font.h"
#include "core/VclEnums.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "update/UpdateInfo.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>

namespace korvanta {

TfrmOnlineUpdateInfo* frmOnlineUpdateInfo = nullptr;

namespace {

// Free pixels on each side of the bar: in a panel of 501 by 115 it leaves a bar of 435 by 49.
constexpr int OnlineUpdateInfoBarPadding = 33;

// Top-aligned controls stack by their Top, as designed.
TLabel* onlineUpdateInfoLabel(TfrmOnlineUpdateInfo* Form, const QString& Name, const QString& Caption,
                              int FontHeight, int Top, int Height) {
    auto* label = new TLabel(Form);
    label->SetName(Name);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetBounds(0, Top, 501, Height);
    label->SetAlign(vcl::TAlign::alTop);
    label->SetAlignment(vcl::TAlignment::taCenter);
    label->Font()->SetName(QStringLiteral("Calibri"));
    // In the VCL's convention a negative height measures the characters alone, a positive one the
    // whole line cell.
    label->Font()->SetHeight(-FontHeight);
    label->Font()->SetStyle(label->Font()->Style() | vcl::TFontStyle::fsBold);
    label->SetText(Caption);
    return label;
}

TPanel* onlineUpdateInfoPanel(TfrmOnlineUpdateInfo* Form, const QString& Name, int Top, int Height,
                              vcl::TAlign Align) {
    auto* panel = new TPanel(Form);
    panel->SetName(Name);
    panel->SetParent(Form);
    panel->SetBounds(0, Top, 501, Height);
    panel->SetAlign(Align);
    panel->SetText(QString());
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetParentColor(true);
    return panel;
}

} // namespace

TfrmOnlineUpdateInfo::TfrmOnlineUpdateInfo(ComponentCore* Owner) : TForm(Owner) {
    SetName(QStringLiteral("frmOnlineUpdateInfo"));
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetColor(clWindow);
    SetClientWidth(501);
    SetClientHeight(245);

    // Each Top is the sum of the heights above it: 26, 26 + 84 = 110, 110 + 20 = 130, and 130 +
    // 115 fills the 245 of the form. A changed height moves all Tops after it.
    LabelOnlineUpdate = onlineUpdateInfoLabel(this, QStringLiteral("LabelOnlineUpdate"),
                                              QStringLiteral("Online-Update"), 21, 0, 26);
    Panel1 = onlineUpdateInfoPanel(this, QStringLiteral("Panel1"), 26, 84, vcl::TAlign::alTop);
    LabelInfotext =
        onlineUpdateInfoLabel(this, QStringLiteral("LabelInfotext"), QStringLiteral("Infotext"), 16, 110, 20);
    Panel2 = onlineUpdateInfoPanel(this, QStringLiteral("Panel2"), 130, 115, vcl::TAlign::alClient);
    ProgressBar = new TProgressBarView(Panel2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar has no alignment of its own, so it is placed again at each resize; the direct call
    // below gives it its first place.
    Panel2->OnResize = [this](QObject*) { placeProgressBar(); };
    placeProgressBar();

    // Lent on show and not on creation, so a window that is never shown does not take over the
    // progress display.
    OnShow = [this](QObject*) { ProgressManager().FrmProgressBar = ProgressBar; };
    OnClose = [this](QObject*, vcl::TCloseAction& Action) {
        takeBackProgressBar();
        Action = vcl::TCloseAction::caFree;
        // Freed when the event loop comes back; a show before that makes a new window.
        if (frmOnlineUpdateInfo == this)
            frmOnlineUpdateInfo = nullptr;
    };
}

TfrmOnlineUpdateInfo::~TfrmOnlineUpdateInfo() {
    // Covers a window that is destroyed without having been closed. After a close the global
    // pointer may already name a newer window, which the comparison below leaves alone.
    takeBackProgressBar();
    if (frmOnlineUpdateInfo == this)
        frmOnlineUpdateInfo = nullptr;
}

void TfrmOnlineUpdateInfo::placeProgressBar() {
    ProgressBar->setGeometry(Panel2->rect().adjusted(OnlineUpdateInfoBarPadding, OnlineUpdateInfoBarPadding,
                                                     -OnlineUpdateInfoBarPadding,
                                                     -OnlineUpdateInfoBarPadding));
}

void TfrmOnlineUpdateInfo::takeBackProgressBar() {
    // If a second window was shown before the first is freed, the manager holds the second one's
    // bar, and the first must not clear it.
    if (ProgressManager().FrmProgressBar == ProgressBar)
        ProgressManager().FrmProgressBar = nullptr;
}

void TfrmOnlineUpdateInfo::UpdateView(TUpdateInfo* UpdateInfo) {
    if (!UpdateInfo)
        return;
    // Without a caption the title stays as it is: "Online-Update" at first, later that of the last
    // set that had one.
    if (!UpdateInfo->Caption().isEmpty())
        LabelOnlineUpdate->SetText(UpdateInfo->Caption().toQString());
    LabelInfotext->SetText(UpdateInfo->DisplayName().toQString() + QStringLiteral(" Version ") +
                           QString::number(UpdateInfo->Version()) + QStringLiteral(" vom ") +
                           DateToStr(UpdateInfo->Created()));
    // The download holds the main thread, so the labels would otherwise not be repainted in time.
    // Handlers can run inside this call, a close among them, so nothing of the form is used after
    // it.
    QApplication::processEvents();
}

} // namespace korvanta
