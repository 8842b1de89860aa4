/*
 * Shows a borderless window whose picture is painted in code, with a version label laid over it.
 * The constructor builds the controls and hooks up the handlers; the text and the timer state are
 * set only in OnShow, so AutoClose can still be changed between construction and showing. Closing
 * by timer or by click then runs through OnClose, which has the window freed.
 */
#include "IntroFrm.h"

#include "core/Color.h"
#include "core/Font.h"
#include "core/Timer.h"
#include "core/VclEnums.h"
#include "drawing/Bitmap.h"
#include "drawing/FontConvert.h"
#include "drawing/Picture.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "text/DateUtils.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace korvanta {

// The constructor does not set this; whoever creates the window assigns it, and the destructor
// resets it.
TfrmIntro* frmIntro = nullptr;

TfrmIntro::TfrmIntro(ComponentCore* Owner) : TForm(Owner) {
    SetName(QStringLiteral("frmIntro"));
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetPosition(vcl::TPosition::poScreenCenter);
    // The form sees keys before the focused control does, which OnKeyDown relies on.
    SetKeyPreview(true);

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(this);
    Image1->SetAutoSize(true);
    Image1->SetBounds(0, 0, 488, 346);
    Image1->Picture()->Bitmap()->SetImage(SplashImage());

    LabelVersion = new TLabel(this);
    LabelVersion->SetName(QStringLiteral("LabelVersion"));
    LabelVersion->SetParent(this);
    // The picture shows through behind the text. The position continues the painted subtitle,
    // whose box starts at x 42 and ends at y 130; the label follows at y 136.
    LabelVersion->SetTransparent(true);
    LabelVersion->SetLeft(42);
    LabelVersion->SetTop(136);
    LabelVersion->Font()->SetName(QStringLiteral("MS Sans Serif"));
    LabelVersion->Font()->SetHeight(-13);
    // TColor holds blue, green, red from the high byte down: F5, B5, 10 is red 16, green 181, blue
    // 245, the same blue that fills the nodes in SplashImage.
    LabelVersion->Font()->SetColor(TColor(0xF5B510));
    LabelVersion->Font()->SetStyle(LabelVersion->Font()->Style() | vcl::TFontStyle::fsBold);

    TimerAutoClose = new TTimer(this);
    TimerAutoClose->SetName(QStringLiteral("TimerAutoClose"));
    TimerAutoClose->SetInterval(3000);
    TimerAutoClose->SetEnabled(false);
    TimerAutoClose->SetOnTimer([this](QObject*) {
        // Switched off first, which makes the repeating timer fire once per showing.
        TimerAutoClose->SetEnabled(false);
        Close();
    });

    OnCreate = [this](QObject*) {
        Logger().Write(QStringLiteral("TIntro.FormCreate..."));
        SetClientWidth(Image1->Width());
        SetClientHeight(Image1->Height());
    };
    OnShow = [this](QObject*) {
        LabelVersion->SetText(QStringLiteral("Version ") + ApplicationVersion + QStringLiteral(" / ") +
                              DateToStr(ApplicationFileDate));
        TimerAutoClose->SetEnabled(AutoClose);
    };
    OnKeyDown = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetModalResult(mrOk); };
    Image1->OnClick = [this](QObject*) {
        if (AutoClose)
            Close();
        else
            SetModalResult(mrOk);
    };
    // The window frees itself on closing, so a pointer to it must not be used or deleted
    // afterwards.
    OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caFree; };
}

TfrmIntro::~TfrmIntro() {
    // Compared first, so that destroying another instance leaves the pointer to the current window
    // alone.
    if (frmIntro == this)
        frmIntro = nullptr;
}

QImage TfrmIntro::SplashImage() {
    QImage image(488, 346, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 488, 346);
    sky.setColorAt(0, QColor(4, 38, 84));
    sky.setColorAt(1, QColor(2, 111, 190));
    painter.fillRect(image.rect(), sky);

    // A small network of practices, the product's subject, in the lower right.
    const std::array<QPointF, 7> nodes{QPointF(300, 250), QPointF(360, 205), QPointF(430, 240),
                                       QPointF(395, 300), QPointF(325, 315), QPointF(250, 295),
                                       QPointF(455, 170)};
    // Each pair holds two indexes into nodes, so they must stay below 7; {0, 5} joins (300, 250)
    // to (250, 295).
    const std::array<std::pair<int, int>, 9> links{
        {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}, {1, 6}, {2, 6}, {0, 3}}};
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (const auto& [from, to] : links)
        painter.drawLine(nodes[from], nodes[to]);
    // The nodes are painted after the links, so that the discs cover the line ends at their
    // centres.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.setBrush(QColor(16, 181, 245));
    for (const QPointF& node : nodes)
        painter.drawEllipse(node, 9, 9);

    painter.setPen(Qt::white);
    QFont title = FaceFont(QStringLiteral("Calibri"));
    // Sizes are in pixels, not points, so the text keeps fitting its fixed boxes whatever the
    // screen resolution.
    title.setPixelSize(54);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(40, 40, 420, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvanta"));
    QFont subtitle = FaceFont(QStringLiteral("Calibri"));
    subtitle.setPixelSize(22);
    painter.setFont(subtitle);
    painter.drawText(QRect(42, 100, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Derudi-Client"));
    painter.setPen(QColor(255, 255, 255, 170));
    QFont small = FaceFont(QStringLiteral("Calibri"));
    small.setPixelSize(12);
    painter.setFont(small);
    painter.drawText(QRect(42, 318, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Die Praxis im Ärztenetz"));
    return image;
}

} // namespace korvanta
