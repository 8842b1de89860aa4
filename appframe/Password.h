#pragma once

#include "DialogManager.h"
#include "forms/CustomForm.h"

#include <cstdint>

// The modal window that asks for a password in one of three modes. The dialog manager's password
// prompts create it, set its fields, show it modally and release it.
namespace korvanta {

class TActionEx;
class TActionList;
class TEdit;
class TGroupBox;
class TLabel;

enum class TPasswordMode { PasswordModeNew, PasswordModeExist, PasswordModeTry };

class TfrmPassword : public TForm {
    Q_OBJECT

public:
    // Passwords of the modes New and Try need this many characters.
    static constexpr int MinPasswordLength = 8;

    explicit TfrmPassword(ComponentCore* Owner = nullptr);

    // Set before the window is shown.
    TPasswordMode PasswordMode = TPasswordMode::PasswordModeNew;
    QString Description;
    // Shown in both edits (masked) when WritePassword is set.
    QString ExistPassword;
    bool WritePassword = false;
    // Mode Exist: decides whether the typed text is the known password.
    TPasswordVerifier Verifier;
    // Edit1's text, kept up to date.
    QString ReturnPassword;

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TEdit* Edit2;
    TActionList* ActionList1;
    TActionEx* actTake;
    TActionEx* actCancel;

    // actTake's state by the mode: New, 8 or more characters or none and both edits equal; Exist,
    // the verifier accepts Edit1; Try, 8 or more characters.
    void UpdateActions();

private:
    void formShow();
    void editKeyDown(std::uint16_t& Key);
};

} // namespace korvanta
