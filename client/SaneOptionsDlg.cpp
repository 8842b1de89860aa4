#include "SaneOptionsDlg.h"

#include "runtime/ProtocolManager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace korvanta {

namespace {

QString saneOptionsCaption(const TSaneScanner::TSaneChoice& Choice) {
    if (Choice.Name == QLatin1String("resolution"))
        return QStringLiteral("Auflösung (dpi):");
    if (Choice.Name == QLatin1String("mode"))
        return QStringLiteral("Farbmodus:");
    if (Choice.Name == QLatin1String("source"))
        return QStringLiteral("Vorlage:");
    return Choice.Title + QLatin1Char(':');
}

} // namespace

TSaneOptionsDlg::TSaneOptionsDlg(TSaneScanner& Scanner, QWidget* Parent)
    : QDialog(Parent), FScanner(Scanner), FChoices(Scanner.Choices()) {
    setObjectName(QStringLiteral("SaneOptionsDlg"));
    setWindowTitle(QStringLiteral("Scannen mit Dialog"));
    auto* layout = new QFormLayout(this);
    for (const TSaneScanner::TSaneChoice& choice : FChoices) {
        auto* box = new QComboBox(this);
        box->setObjectName(choice.Name);
        box->addItems(choice.Values);
        box->setCurrentText(choice.Current);
        layout->addRow(saneOptionsCaption(choice), box);
        FBoxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Scannen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

void TSaneOptionsDlg::ApplyChoices() {
    for (std::size_t i = 0; i < FChoices.size(); ++i) {
        const QString value = FBoxes[i]->currentText();
        if (value != FChoices[i].Current && !FScanner.SetChoice(FChoices[i].Name, value))
            Report(ptWarning, QStringLiteral("Scanner: ") + FChoices[i].Title + QStringLiteral(" = ") +
                                  value + QStringLiteral(" nicht einstellbar"));
    }
}

bool TSaneOptionsDlg::Execute(TSaneScanner& Scanner, QWidget* Parent) {
    TSaneOptionsDlg dialog(Scanner, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyChoices();
    return true;
}

} // namespace korvanta
