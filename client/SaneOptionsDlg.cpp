#include "SaneOptionsDlg.h"

#include "SaneScanner.h"
#include "runtime/ProtocolManager.h"

#include <QComboBox>
#include <QDialog>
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

bool TSaneOptionsDlg::Execute(TSaneScanner& Scanner, QWidget* Parent) {
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("SaneOptionsDlg"));
    dialog.setWindowTitle(QStringLiteral("Scannen mit Dialog"));
    auto* layout = new QFormLayout(&dialog);
    const std::vector<TSaneScanner::TSaneChoice> choices = Scanner.Choices();
    std::vector<QComboBox*> boxes;
    for (const TSaneScanner::TSaneChoice& choice : choices) {
        auto* box = new QComboBox(&dialog);
        box->setObjectName(choice.Name);
        box->addItems(choice.Values);
        box->setCurrentText(choice.Current);
        layout->addRow(saneOptionsCaption(choice), box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Scannen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const QString value = boxes[i]->currentText();
        if (value != choices[i].Current && !Scanner.SetChoice(choices[i].Name, value))
            Report(ptWarning, QStringLiteral("Scanner: ") + choices[i].Title + QStringLiteral(" = ") + value +
                                  QStringLiteral(" nicht einstellbar"));
    }
    return true;
}

} // namespace korvanta
