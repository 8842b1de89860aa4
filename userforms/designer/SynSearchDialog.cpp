/*
 * Builds the code editor's search or replace dialog and carries its settings to and from a
 * TSynSearchState. The constructor creates the widgets, TakeState fills them before the dialog
 * runs, and GiveState reads them back after it was accepted. Two helpers handle the histories: one
 * splits the text into combo entries, the other puts the latest text in front and shortens the
 * list. The widgets for replacing exist only in a dialog built with AReplace, so m_Replace guards
 * their use in both state methods.
 */
#include "designer/SynSearchDialog.h"

#include "designer/SynEditControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// A history is kept as one text, a line per entry, newest first.
void synSearchFillCombo(QComboBox* Combo, const QString& Text, const QString& History) {
    Combo->setEditable(true);
    // addItems appends, so a second call on the same combo box would list the history twice.
    Combo->addItems(History.split(u'\n', Qt::SkipEmptyParts));
    // Set after the entries, because adding items to an empty combo box makes the first one
    // current and would overwrite the text.
    Combo->setEditText(Text);
}

// A repeated text moves to the front instead of appearing twice: "b" with the history a, b, c
// gives b, a, c. An empty text adds no entry.
QString synSearchHistory(const QString& Text, const QString& History) {
    QStringList entries = History.split(u'\n', Qt::SkipEmptyParts);
    if (!Text.isEmpty()) {
        entries.removeAll(Text);
        entries.prepend(Text);
    }
    // Ten entries remain at most; when an eleventh comes in front, the oldest drops out.
    return entries.mid(0, 10).join(u'\n');
}

} // namespace

TSynSearchDialog::TSynSearchDialog(bool AReplace, QWidget* Parent) : QDialog(Parent), m_Replace(AReplace) {
    setWindowTitle(AReplace ? QStringLiteral("Text ersetzen") : QStringLiteral("Text suchen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    SearchText = new QComboBox(this);
    form->addRow(QStringLiteral("&Suchen nach:"), SearchText);
    if (AReplace) {
        ReplaceText = new QComboBox(this);
        form->addRow(QStringLiteral("&Ersetzen durch:"), ReplaceText);
    }
    layout->addLayout(form);
    auto box = [this, layout](const QString& Caption) {
        auto* check = new QCheckBox(Caption, this);
        layout->addWidget(check);
        return check;
    };
    CaseSensitive = box(QStringLiteral("&Groß-/Kleinschreibung beachten"));
    WholeWords = box(QStringLiteral("Nur &ganze Wörter"));
    RegularExpression = box(QStringLiteral("&Regulärer Ausdruck"));
    Backwards = box(QStringLiteral("&Rückwärts suchen"));
    FromCursor = box(QStringLiteral("Ab &Cursor"));
    SelectionOnly = box(QStringLiteral("Nur in der &Markierung"));
    if (AReplace)
        Prompt = box(QStringLiteral("Vor dem Ersetzen &nachfragen"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(AReplace ? QStringLiteral("Ersetzen") : QStringLiteral("OK"),
                                         QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // Each accepting button has its own handler, since the box's accepted signal could not tell
    // them apart. ReplaceAll is set before accept() ends the dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        ReplaceAll = false;
        accept();
    });
    if (AReplace) {
        QPushButton* all = buttons->addButton(QStringLiteral("Alle ersetzen"), QDialogButtonBox::AcceptRole);
        connect(all, &QPushButton::clicked, this, [this] {
            ReplaceAll = true;
            accept();
        });
    }
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TSynSearchDialog::TakeState(const TSynSearchState& State) {
    Backwards->setChecked(State.Backwards);
    CaseSensitive->setChecked(State.CaseSensitive);
    FromCursor->setChecked(State.FromCursor);
    SelectionOnly->setChecked(State.SelectionOnly);
    WholeWords->setChecked(State.WholeWords);
    synSearchFillCombo(SearchText, State.SearchText, State.SearchTextHistory);
    if (m_Replace) {
        synSearchFillCombo(ReplaceText, State.ReplaceText, State.ReplaceTextHistory);
        Prompt->setChecked(State.Prompt);
    }
}

void TSynSearchDialog::GiveState(TSynSearchState& State) const {
    State.Backwards = Backwards->isChecked();
    State.CaseSensitive = CaseSensitive->isChecked();
    State.FromCursor = FromCursor->isChecked();
    State.SelectionOnly = SelectionOnly->isChecked();
    State.WholeWords = WholeWords->isChecked();
    State.RegularExpression = RegularExpression->isChecked();
    State.SearchText = SearchText->currentText();
    // Uses the text stored one line above together with the still old history.
    State.SearchTextHistory = synSearchHistory(State.SearchText, State.SearchTextHistory);
    if (m_Replace) {
        State.ReplaceText = ReplaceText->currentText();
        State.ReplaceTextHistory = synSearchHistory(State.ReplaceText, State.ReplaceTextHistory);
        State.Prompt = Prompt->isChecked();
        State.ReplaceAll = ReplaceAll;
    }
}

} // namespace korvanta::userforms
