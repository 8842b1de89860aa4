#include "OnlineUpdateInfoFrm.h"

#include "ProgressBarView.h"
#include "UpdateInfo.h"
#include "core/Font.h"
#include "core/VclEnums.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>

namespace korvanta {

TfrmOnlineUpdateInfo* frmOnlineUpdateInfo = nullptr;

namespace {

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
    label->Font()->SetHeight(-FontHeight);
    label->Font()->SetStyle(label->Font()->Style() | vcl::TFontStyle::fsBold);
    label->SetText(Caption);
    return label;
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

    LabelOnlineUpdate = onlineUpdateInfoLabel(this, QStringLiteral("LabelOnlineUpdate"),
                                              QStringLiteral("Online-Update"), 21, 0, 26);
    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 26, 501, 84);
    Panel1->SetAlign(vcl::TAlign::alTop);
    Panel1->SetText(QString());
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel1->SetParentColor(true);
    LabelInfotext =
        onlineUpdateInfoLabel(this, QStringLiteral("LabelInfotext"), QStringLiteral("Infotext"), 16, 110, 20);
    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(this);
    Panel2->SetBounds(0, 130, 501, 115);
    Panel2->SetAlign(vcl::TAlign::alClient);
    Panel2->SetText(QString());
    Panel2->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel2->SetParentColor(true);
    ProgressBar = new TProgressBarView(Panel2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    Panel2->OnResize = [this](QObject*) { placeProgressBar(); };
    placeProgressBar();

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
    if (ProgressManager().FrmProgressBar == ProgressBar)
        ProgressManager().FrmProgressBar = nullptr;
}

void TfrmOnlineUpdateInfo::UpdateView(TUpdateInfo* UpdateInfo) {
    if (!UpdateInfo)
        return;
    if (!UpdateInfo->Caption().isEmpty())
        LabelOnlineUpdate->SetText(UpdateInfo->Caption().toQString());
    LabelInfotext->SetText(UpdateInfo->DisplayName().toQString() + QStringLiteral(" Version ") +
                           QString::number(UpdateInfo->Version()) + QStringLiteral(" vom ") +
                           DateToStr(UpdateInfo->Created()));
    QApplication::processEvents();
}

} // namespace korvanta
