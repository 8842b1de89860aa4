#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

// The search and the replace dialog of the code editor: the texts with their histories and the
// search options. Replace ends with OK for the next occurrence or for all of them (ReplaceAll).
//
//   TSynSearchDialog dialog(true, window);
//   dialog.TakeState(SynSearchState());
//   if (dialog.exec() == QDialog::Accepted) dialog.GiveState(SynSearchState());
//
// Main thread only.
namespace korvanta::userforms {

struct TSynSearchState;

class TSynSearchDialog : public QDialog {
    Q_OBJECT

public:
    TSynSearchDialog(bool AReplace, QWidget* Parent = nullptr);

    // The regular-expression switch keeps the dialog's own default (off).
    void TakeState(const TSynSearchState& State);
    void GiveState(TSynSearchState& State) const;

    QComboBox* SearchText;
    QComboBox* ReplaceText = nullptr;
    QCheckBox* CaseSensitive;
    QCheckBox* WholeWords;
    QCheckBox* RegularExpression;
    QCheckBox* Backwards;
    QCheckBox* FromCursor;
    QCheckBox* SelectionOnly;
    QCheckBox* Prompt = nullptr;
    bool ReplaceAll = false;

private:
    bool m_Replace;
};

} // namespace korvanta::userforms
