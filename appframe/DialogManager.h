#pragma once

#include "forms/CustomForm.h"

#include <QString>

#include <functional>
#include <vector>

// The standard questions and notes of the program: yes/no, one line of input, whether to save
// changes, the password prompts, the note that dragging is not possible here, and a warning. All
// are modal; main thread only.
//
//   if (DialogManager().JaNeinBox(Gw(LibraryLanguages(), 12), vcl::TMsgDlgType::mtConfirmation) == mrYes)
//       deleteRow();
namespace korvanta {

namespace vcl {
// The kind of a message box, which decides its icon.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
} // namespace vcl

// Tells whether a typed password is the known one. Callers keep a hash, not the password.
using TPasswordVerifier = std::function<bool(const QString& Password)>;

// A verifier of one known password that compares without leaking where the texts differ.
TPasswordVerifier PasswordEquals(const QString& Passwort);

// "Text|*.txt|All|*.*" as QFileDialog's "Text (*.txt);;All (*.*)".
QString QtFileDialogFilter(const QString& Filter);

class TDialogManager {
public:
    // Yes and No; mrYes or mrNo (closing the box counts as No).
    TModalResult JaNeinBox(const QString& aCaption, vcl::TMsgDlgType MsgDlgType);
    // One line of input pre-filled with ReturnText; true and the text in ReturnText on OK.
    bool InputQueryBox(const QString& aCaption, const QString& aPrompt, QString& ReturnText);
    // Library word 517 with Yes, No and Cancel (closing the box counts as Cancel). The argument
    // changes nothing.
    TModalResult AenderungenSpeichernDialog(bool ResultModeNew);
    // The cancel of an edit window: unchanged it closes with mrCancel; changed it asks
    // AenderungenSpeichernDialog: Yes runs Take, No closes with mrCancel, Cancel leaves it open.
    void CancelEditForm(TCustomForm& Form, bool Changed, const std::function<void()>& Take);
    // Whether to replace this occurrence of aSearch: Yes, No, Yes to all or Cancel (mrYes, mrNo,
    // mrYesToAll, mrCancel; closing the box cancels).
    TModalResult ErsetzenDialog(const QString& aSearch);

    // A new password, typed twice (8 characters or none); both edits start with ExistPassword, so
    // confirming without typing keeps it. True and the password in ReturnPassword on OK.
    bool GetPasswort(const QString& ExistPassword, QString& ReturnPassword, const QString& Description);
    // The known password: true when it is empty (without a window) or was typed.
    bool CheckPasswort(const QString& Passwort, const QString& Description);
    // The same with a verifier, for callers that keep no password; a null verifier gives true.
    bool CheckPasswort(const TPasswordVerifier& Verifier, const QString& Description);
    // Any password of at least 8 characters; true and the password in ReturnPassword on OK.
    bool TryPasswort(QString& ReturnPassword, const QString& Description);

    // A message box with the text, the type's icon and the buttons (caption, modal result) in the
    // order given; Default has the focus, Escape answers Esc and the close box (mrCancel when
    // none does); a button of result mrNone (Help) does not close it. HelpContext rides on the box as its
    // property "HelpContext". Each caption is the button's text as given; the result is the modal result of
    // the button that closed it.
    struct TBoxButton {
        QString Caption;
        TModalResult Result;
    };
    TModalResult MessageDlg(const QString& Text, vcl::TMsgDlgType Type,
                            const std::vector<TBoxButton>& Buttons, TModalResult Default, TModalResult Escape,
                            int HelpContext);

    // Library word 518 in a plain message box.
    void ShowNoDragAndDrop();
    void ShowWarning(const QString& aInfo);
};

TDialogManager& DialogManager();

// ShellManager's messages (ShellManager().ShowMessage) as message boxes titled with the program's
// title (ApplicationTitle, else the application's display name), unless a caller set its own.
// The programs with windows call it at their start.
void InstallShellMessageBoxes();
// Takes the message boxes away again when InstallShellMessageBoxes put them in.
void RemoveShellMessageBoxes();

} // namespace korvanta
