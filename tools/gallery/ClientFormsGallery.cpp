#include "Gallery.h"

#include "KorvantaClientMainFrm.h"
#include "OptionsUtils.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/MDIProgramCenterFrm.h"
#include "designer/SynEditControl.h"
#include "designer/UserFormsAppManager.h"
#include "interpreter/Program.h"
#include "tree/VirtualStringTree.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/UserFormsControlPanel.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "stream/PropManager.h"
#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "core/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextStream>

#include <algorithm>

namespace korvanta::gallery {

namespace {

// The practice's referral template, as the forms panel lists it among the installed forms; made
// once per run.
TKorvantaForm* clientFormsTemplate() {
    static QPointer<TKorvantaForm> form;
    if (form)
        return form;
    form = KorvantaFormManager().KorvantaForms()->Add();
    form->SetName(AnsiString("Überweisung"));
    form->SetCaption(QStringLiteral("Überweisung"));
    form->SetLeft(420);
    form->SetTop(150);
    form->SetWidth(470);
    form->SetHeight(250);
    GalleryAddUserControl(form->UserControls(), otLabel, "Label1", {16, 20, 90, 20}, "Caption",
                          QStringLiteral("Patient:"));
    GalleryAddUserControl(form->UserControls(), otEdit, "Edit1", {110, 16, 320, 24}, "Text",
                          QStringLiteral("Berger, Anna"));
    GalleryAddUserControl(form->UserControls(), otLabel, "Label2", {16, 54, 90, 20}, "Caption",
                          QStringLiteral("Diagnose:"));
    GalleryAddUserControl(form->UserControls(), otEdit, "Edit2", {110, 50, 320, 24}, "Text",
                          QStringLiteral("I10.90 Hypertonie"));
    GalleryAddUserControl(form->UserControls(), otLabel, "Label3", {16, 88, 90, 20}, "Caption",
                          QStringLiteral("Auftrag:"));
    GalleryAddUserControl(form->UserControls(), otEdit, "Edit3", {110, 84, 320, 24}, "Text",
                          QStringLiteral("Echokardiographie, Belastungs-EKG"));
    GalleryAddUserControl(form->UserControls(), otCheckBox, "CheckBox1", {110, 120, 200, 22}, "Caption",
                          QStringLiteral("Dringend"));
    GalleryAddUserControl(form->UserControls(), otButton, "Button1", {110, 160, 120, 28}, "Caption",
                          QStringLiteral("Drucken"));
    return form;
}

// Window, placed at Left, Top of Host as a window of it, so that the picture shows it where it stands.
void clientFormsPlace(QWidget* Window, QWidget& Host, int Left, int Top) {
    // The events below may close and free the window.
    const QPointer<QWidget> window(Window);
    if (!window)
        return;
    window->setParent(&Host, window->windowFlags() | Qt::Window);
    window->show();
    // After the show: a tool window places itself when it first shows.
    QCoreApplication::processEvents();
    // A window's place is on the screen, not in its host; inside to inside, as the picture shows
    // it: the frame's place would depend on whether the window manager framed the window yet.
    if (window)
        window->setGeometry(QRect(Host.geometry().topLeft() + QPoint(Left, Top), window->size()));
}

// The main window with the forms panel; the referral opened from the panel: taken over to Anna
// Berger and opened from "Lokale Formulare" in run mode, or opened with "Formular bearbeiten" from
// "Install. Formulare" in design mode, with the designer's windows, and with Centre the program
// centre that a double click on its button opens.
std::unique_ptr<QWidget> galleryClientForms(bool Design, bool Centre = false) {
    std::unique_ptr<QWidget> widget = GalleryClientMainFilled();
    auto& main = static_cast<TfrmKorvantaClientMain&>(*widget);
    LocalOptions().SetUseUserForms(true);
    // Wide enough for both of its tabs.
    UserFormsControlPanel().SetWidth(250);
    main.SetClientWidth(1400);
    main.SetClientHeight(760);
    // Where that size fits on the screen, until the window manager leaves it there: left where it
    // stood, it reached past the screen's edge, and the window manager pulled it back now and then
    // (as it had framed the window yet or not, and as it came to it before or after a move), which
    // moved the places the inspector shows.
    if (const QScreen* screen = main.screen()) {
        const QRect area = screen->availableGeometry();
        const QRect bounds = main.BoundsRect();
        const QRect wanted(area.x() + std::max(0, (area.width() - bounds.width()) / 2),
                           area.y() + std::max(0, (area.height() - bounds.height()) / 2), bounds.width(),
                           bounds.height());
        QElapsedTimer placing;
        placing.start();
        for (int steady = 0; steady < 10 && placing.elapsed() < 3000;) {
            if (main.BoundsRect() != wanted) {
                main.SetBoundsRect(wanted);
                steady = 0;
            } else {
                ++steady;
            }
            GallerySettle(20);
        }
    }
    // The lists take the window's new size first: the panel beside them keeps its width.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    main.UpdateView(true);
    TUserFormsControlPanel& panel = UserFormsControlPanel();
    panel.UpdatePanel(true);
    TKorvantaForm* shown = clientFormsTemplate();
    panel.FillTvKorvantaForms();
    panel.DoSelectForm(panel.TvKorvantaForms, shown->KorvantaID());
    panel.LastSelectedTv = panel.TvKorvantaForms;
    if (Design) {
        panel.actEditForm->Execute();
    } else {
        panel.actTakeToPatient->Execute();
        TKorvantaForms* patientForms = KorvantaFormManager().PatientForms();
        shown = patientForms->Count() > 0
                    ? qobject_cast<TKorvantaForm*>(patientForms->Items(patientForms->Count() - 1))
                    : nullptr;
        if (!shown) {
            QTextStream(stderr) << "the forms panel took no form over to the patient\n";
            return nullptr;
        }
        panel.DoSelectForm(panel.TvUserForms, shown->KorvantaID());
        panel.LastSelectedTv = panel.TvUserForms;
        panel.actOpenForm->Execute();
    }
    const QPointer<TfrmMDIBericht> window =
        qobject_cast<TfrmMDIBericht*>(KorvantaFormHelper().IsOpenUserForm(shown));
    if (!window) {
        QTextStream(stderr) << "the forms panel opened no window for " << shown->Name().toQString() << "\n";
        return nullptr;
    }
    const QString name = shown->Name().toQString();
    // Started at once instead of 100 ms after its show; design mode follows its start.
    if (const TNotifyEvent& start = window->TimerInitialisize->OnTimer())
        start(window->TimerInitialisize);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    clientFormsPlace(window, main, 430, 150);
    if (Design) {
        clientFormsPlace(userforms::frmKomponenten(), main, 430, 30);
        clientFormsPlace(userforms::frmEigenschaften(), main, 960, 110);
        clientFormsPlace(userforms::frmAusrichten(), main, 430, 420);
    }
    if (Centre) {
        // The button double-clicked in design mode: the program centre at its click program, in which
        // a line is written; the check box's click program was written before.
        TUserControls* controls = shown->UserControls();
        controls->FullIndexOfName(QStringLiteral("CheckBox1"))
            ->O()
            ->property("OnClick")
            .value<TProgram*>()
            ->SetSource(QStringLiteral("procedure CheckBox1_OnClick\r\n  Edit3.Color = clRed\r\nendprocedure"));
        TUserBaseObj* button = controls->FullIndexOfName(QStringLiteral("Button1"))->O();
        window->OpenProgrammCenterAndLoadProgram(button->GetControl(),
                                                 button->property("OnClick").value<TProgram*>());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        userforms::TfrmMDIProgramCenter* centre = userforms::UserFormsAppManager().ProgramCenter();
        if (!centre) {
            QTextStream(stderr) << "the double click opened no program centre\n";
            return nullptr;
        }
        if (userforms::TSynEditControl* editor = centre->ActiveSynEditControl()) {
            editor->SetText(QStringLiteral("procedure Button1_OnClick\r\n  showmessage('Hallo')\r\nendprocedure"));
            editor->SetCharAndLinePos(23, 2);
        }
        clientFormsPlace(centre, main, 20, 290);
        // After its first show, which gives it its default size; the button's program in sight.
        centre->resize(720, 450);
        QCoreApplication::processEvents();
        if (PVirtualNode focused = centre->Tv->FocusedNode())
            centre->Tv->ScrollIntoView(focused, true);
        // The caret shows only while the centre is the active window, which the window manager
        // settles in its own time: the picture leaves it out.
        for (QPlainTextEdit* edit : centre->findChildren<QPlainTextEdit*>())
            edit->setCursorWidth(0);
    }
    // The inspector refills a moment after the designer's last change.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A tool window fits itself to its bars 500 ms after its last resize, as a user sees it a moment
    // after the show: fitted now, so the picture does not depend on how long the scene took.
    if (Design)
        for (userforms::TDesignerToolWindow* tool :
             {static_cast<userforms::TDesignerToolWindow*>(userforms::frmKomponenten()),
              static_cast<userforms::TDesignerToolWindow*>(userforms::frmAusrichten())})
            for (int i = 0; i < 3 && tool && tool->TimerResize->Enabled(); ++i) {
                if (const TNotifyEvent& fit = tool->TimerResize->OnTimer())
                    fit(tool->TimerResize);
                QCoreApplication::processEvents();
            }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (!window) {
        QTextStream(stderr) << "the window of " << name << " closed before its picture\n";
        return nullptr;
    }
    return widget;
}

} // namespace

std::vector<TGalleryEntry> ClientFormsGalleryEntries() {
    return {{QStringLiteral("client-forms-open"), [] { return galleryClientForms(false); }},
            {QStringLiteral("client-forms-edit"), [] { return galleryClientForms(true); }},
            {QStringLiteral("programcentre"), [] { return galleryClientForms(true, true); }}};
}

} // namespace korvanta::gallery
