/*
 * Shows the program's modal questions, messages, text input and password windows and turns the
 * answers into a TModalResult or a bool. Questions with standard buttons run through
 * dialogManagerBox and dialogManagerResult; questions with free captions run through MessageDlg,
 * which maps its own buttons. The password calls share dialogManagerRunPassword and differ in the
 * mode and in what they fill in before the window opens. A separate pair of functions puts a
 * message box behind the shell manager's message hook and takes it away again, with a flag that
 * remembers whether the hook was set here. The windows block the caller until they are answered,
 * so they belong on the GUI thread.
 */
#include "DialogManager.h"

#include "Password.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace korvanta {

namespace {

constinit GlobalSlot<TDialogManager> g_dialogManager;

// There is no default label, so a compiler can warn when a message type is added without an icon
// here.
QMessageBox::Icon dialogManagerIcon(vcl::TMsgDlgType Type) {
    switch (Type) {
    case vcl::TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case vcl::TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case vcl::TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case vcl::TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case vcl::TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box in front of the active window, titled as the program is.
int dialogManagerBox(QMessageBox::Icon Icon, const QString& Text, QMessageBox::StandardButtons Buttons,
                     QMessageBox::StandardButton Escape) {
    QMessageBox box(Icon, QApplication::applicationDisplayName(), Text, Buttons,
                    QApplication::activeWindow());
    // The Escape key and the window's close button answer with this button. It has to be one of
    // Buttons to take effect.
    box.setEscapeButton(Escape);
    // The program's own captions: Qt's would be English.
    const std::pair<QMessageBox::StandardButton, int> captions[] = {{QMessageBox::Yes, 368},
                                                                    {QMessageBox::No, 1010},
                                                                    {QMessageBox::Ok, 1017},
                                                                    {QMessageBox::Cancel, 1015}};
    // box.button gives null for a button the box does not have, so the table may name more than
    // are shown. A standard button missing from the table would keep Qt's caption.
    for (const auto& [button, word] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(Gw(LibraryLanguages(), word));
    return box.exec();
}

// Whatever is not Yes, No or Ok counts as mrCancel, so an unexpected value never passes for
// consent.
TModalResult dialogManagerResult(int Button) {
    switch (Button) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

// Runs the password window in Mode; the window goes in every case, also when the run throws.
bool dialogManagerRunPassword(TPasswordMode Mode, const QString& Description,
                              const std::function<void(TfrmPassword&)>& Prepare, QString* ReturnPassword) {
    auto form = std::make_unique<TfrmPassword>();
    form->PasswordMode = Mode;
    form->Description = Description;
    // Prepare runs after the common fields and before ShowModal, so what it sets is in place when
    // the window opens.
    Prepare(*form);
    const bool ok = form->ShowModal() == mrOk;
    // The caller's string is written only after Ok; on cancel it keeps its old content.
    if (ok && ReturnPassword)
        *ReturnPassword = form->ReturnPassword;
    return ok;
}

} // namespace

QString QtFileDialogFilter(const QString& Filter) {
    // "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)".
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // Captions and patterns come in pairs, and a last caption without a pattern is dropped. An
    // empty Filter splits into one empty part and gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters.join(QStringLiteral(";;"));
}

TPasswordVerifier PasswordEquals(const QString& Passwort) {
    // Only the digest is kept; comparing digests of equal length in full leaks neither the length
    // nor the place of the first difference.
    const QByteArray known = QCryptographicHash::hash(Passwort.toUtf8(), QCryptographicHash::Sha256);
    // The digest is captured by value, so the returned function can outlive this call and the
    // caller's string.
    return [known](const QString& Password) {
        const QByteArray typed = QCryptographicHash::hash(Password.toUtf8(), QCryptographicHash::Sha256);
        // Collects the differing bits of all bytes and stays 0 only when every byte agrees. Both
        // digests are SHA-256 and so 32 bytes long, which keeps typed[i] in range.
        unsigned char difference = 0;
        for (qsizetype i = 0; i < known.size(); ++i)
            difference |= static_cast<unsigned char>(known[i] ^ typed[i]);
        return difference == 0;
    };
}

TDialogManager& DialogManager() {
    return g_dialogManager.Get();
}

namespace {
// Records that InstallShellMessageBoxes set the hook, so that RemoveShellMessageBoxes does nothing
// when a handler was already there at installation.
bool g_shellMessageBoxes = false;
} // namespace

void InstallShellMessageBoxes() {
    // A handler already present has precedence, and a second call changes nothing.
    if (ShellManager().OnShowMessage)
        return;
    // The title is read when a message is shown, so a later change of ApplicationTitle still
    // counts.
    ShellManager().OnShowMessage = [](const QString& Text) {
        QMessageBox::information(nullptr,
                                 ApplicationTitle.isEmpty() ? QApplication::applicationDisplayName() : ApplicationTitle,
                                 Text);
    };
    g_shellMessageBoxes = true;
}

void RemoveShellMessageBoxes() {
    if (!g_shellMessageBoxes)
        return;
    ShellManager().OnShowMessage = nullptr;
    g_shellMessageBoxes = false;
}

TModalResult TDialogManager::JaNeinBox(const QString& aCaption, vcl::TMsgDlgType MsgDlgType) {
    // No doubles as the escape button, so closing the box gives mrNo and callers need not handle
    // mrCancel.
    return dialogManagerResult(dialogManagerBox(dialogManagerIcon(MsgDlgType), aCaption,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
}

bool TDialogManager::InputQueryBox(const QString& aCaption, const QString& aPrompt, QString& ReturnText) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(aCaption);
    dialog.setLabelText(aPrompt);
    // ReturnText is also the input: its content is offered for editing, and it is left as it was
    // on cancel.
    dialog.setTextValue(ReturnText);
    // The program's own captions: Qt's would be English.
    dialog.setOkButtonText(Gw(LibraryLanguages(), 1017));
    dialog.setCancelButtonText(Gw(LibraryLanguages(), 1015));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReturnText = dialog.textValue();
    return true;
}

TModalResult TDialogManager::AenderungenSpeichernDialog(bool ResultModeNew) {
    Q_UNUSED(ResultModeNew);
    return dialogManagerResult(dialogManagerBox(QMessageBox::Warning, Gw(LibraryLanguages(), 517),
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                QMessageBox::Cancel));
}

// Ends an edit form on cancel, asking first when something was changed.
void TDialogManager::CancelEditForm(TCustomForm& Form, bool Changed, const std::function<void()>& Take) {
    if (!Changed) {
        Form.SetModalResult(mrCancel);
        return;
    }
    switch (AenderungenSpeichernDialog(false)) {
    case mrYes:
        // No modal result is set here: Take has to close the form itself, and so can keep it open
        // when the input is not acceptable. Take must not be empty.
        Take();
        break;
    case mrNo:
        Form.SetModalResult(mrCancel);
        break;
    // Cancel sets no modal result, so the user goes on editing.
    default:
        break;
    }
}

// Goes through MessageDlg because the standard box has no mrYesToAll. Yes is the default button,
// and Escape gives mrCancel.
TModalResult TDialogManager::ErsetzenDialog(const QString& aSearch) {
    // The code editor's own question, in its fixed wording beside the program's yes, no and cancel.
    return MessageDlg(QStringLiteral("Dieses Vorkommen von \"%1\" ersetzen?").arg(aSearch),
                      vcl::TMsgDlgType::mtConfirmation,
                      {{Gw(LibraryLanguages(), 368), mrYes},
                       {Gw(LibraryLanguages(), 1010), mrNo},
                       {QStringLiteral("Ja, alle"), mrYesToAll},
                       {Gw(LibraryLanguages(), 1015), mrCancel}},
                      mrYes, mrCancel, 0);
}

bool TDialogManager::GetPasswort(const QString& ExistPassword, QString& ReturnPassword,
                                 const QString& Description) {
    // Capturing ExistPassword by reference is enough, as the lambda runs before this call returns.
    return dialogManagerRunPassword(
        TPasswordMode::PasswordModeNew, Description,
        [&ExistPassword](TfrmPassword& Form) {
            Form.ExistPassword = ExistPassword;
            Form.WritePassword = true;
        },
        &ReturnPassword);
}

bool TDialogManager::CheckPasswort(const QString& Passwort, const QString& Description) {
    // An empty password means that none is set, so the check succeeds without a window.
    if (Passwort.isEmpty())
        return true;
    return CheckPasswort(PasswordEquals(Passwort), Description);
}

bool TDialogManager::CheckPasswort(const TPasswordVerifier& Verifier, const QString& Description) {
    // An empty verifier also counts as no password and gives true. It must not be passed to mean
    // that access is refused.
    if (!Verifier)
        return true;
    return dialogManagerRunPassword(
        TPasswordMode::PasswordModeExist, Description,
        [&Verifier](TfrmPassword& Form) { Form.Verifier = Verifier; }, nullptr);
}

bool TDialogManager::TryPasswort(QString& ReturnPassword, const QString& Description) {
    // Nothing to compare with is handed to the window, so true says only that it ended with Ok;
    // the caller has to test ReturnPassword.
    return dialogManagerRunPassword(
        TPasswordMode::PasswordModeTry, Description, [](TfrmPassword&) {}, &ReturnPassword);
}

TModalResult TDialogManager::MessageDlg(const QString& Text, vcl::TMsgDlgType Type,
                                        const std::vector<TBoxButton>& Buttons, TModalResult Default,
                                        TModalResult Escape, int HelpContext) {
    QMessageBox box(dialogManagerIcon(Type), QApplication::applicationDisplayName(), Text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Qt accepts the undeclared name as a dynamic property, which travels with the box and can be
    // read back by name.
    box.setProperty("HelpContext", HelpContext);
    // One role for all keeps the buttons in the order given instead of the style's order.
    std::vector<std::pair<QAbstractButton*, TModalResult>> buttons;
    // Default and Escape are matched by result, so if two buttons share one, the later button
    // wins. If several buttons are given and none carries the Escape result, the Escape key does
    // not close the box.
    for (const TBoxButton& button : Buttons) {
        QPushButton* added = box.addButton(button.Caption, QMessageBox::ActionRole);
        buttons.emplace_back(added, button.Result);
        if (button.Result == Default)
            box.setDefaultButton(added);
        if (button.Result == Escape)
            box.setEscapeButton(added);
    }
    // A button without a result (Help) leaves the box open.
    for (;;) {
        box.exec();
        // For buttons added by caption the return value of exec does not name a result, so the
        // clicked button is looked up by its pointer.
        const auto clicked = std::find_if(buttons.begin(), buttons.end(), [&box](const auto& Button) {
            return Button.first == box.clickedButton();
        });
        // The box ended without one of the listed buttons, which counts as a cancel.
        if (clicked == buttons.end())
            return mrCancel;
        if (clicked->second != mrNone)
            return clicked->second;
    }
}

void TDialogManager::ShowNoDragAndDrop() {
    dialogManagerBox(QMessageBox::NoIcon, Gw(LibraryLanguages(), 518), QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogManager::ShowWarning(const QString& aInfo) {
    // The answer is dropped, since Ok is the only button and also serves Escape.
    dialogManagerBox(QMessageBox::Warning, aInfo, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace korvanta
