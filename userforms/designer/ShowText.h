#pragma once

#include "forms/CustomForm.h"
#include "text/AnsiString.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TMemo;
class TPopupMenu;

namespace userforms {

// "Text bearbeiten...": a plain text of several lines edited without wrapping, both scroll bars
// reaching long lines. Take (Strg+U) is offered only once the text changed, so confirming means a
// change was made; Cancel (Esc) or closing ends without. The window's place and the bottom bar's
// buttons are kept in the settings store.
//
//   TfrmShowText dialog(inspector);
//   dialog.RichEdit->SetText(items);
//   if (dialog.ShowModal() == mrOk)
//       items = dialog.RichEdit->Text();
//
// Main thread, modal.
class TfrmShowText : public TForm {
    Q_OBJECT

public:
    explicit TfrmShowText(ComponentCore* AOwner = nullptr);
    ~TfrmShowText() override;

    // Shows Text in a dialog of its own, modally; nothing comes back.
    static void Show(const AnsiString& Text);
    using TForm::Show;

    TMemo* RichEdit;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar = nullptr;

    void RichEditChange();
    void RebuildBottomBar(bool ShowDefaultButtons);

protected:
    void FirstShown() override;

private:
    void formCloseQuery();
};

} // namespace userforms
} // namespace korvanta
