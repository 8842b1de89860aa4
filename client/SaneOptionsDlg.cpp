/*
 * Asks for the scan settings in a form built at run time from whatever choices the scanner
 * reports. The constructor takes one snapshot of the choices and makes a combo box for each, so
 * FChoices and FBoxes run in parallel by index. Each box shows a German text but carries the
 * source's own value as item data. Execute shows the form and, after OK, has ApplyChoices send the
 * changed values back through SetChoice. This must happen while no scan is running, since the
 * scanner then neither lists nor sets options.
 */
#include "SaneOptionsDlg.h"

#include "runtime/ProtocolManager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace korvanta {

namespace {

// Known names get a fixed German caption; any other falls back to the title the source gives.
QString saneOptionsCaption(const TSaneScanner::TSaneChoice& Choice) {
    if (Choice.Name == QLatin1String("resolution"))
        return QStringLiteral("Auflösung (dpi):");
    if (Choice.Name == QLatin1String("mode"))
        return QStringLiteral("Farbmodus:");
    if (Choice.Name == QLatin1String("source"))
        return QStringLiteral("Vorlage:");
    return Choice.Title + QLatin1Char(':');
}

// SANE's standard words for modes and sources are English; a practice reads German. A value no
// word is known for shows as the source names it.
QString saneOptionsValueText(const QString& Value) {
    static const struct {
        const char* Value;
        const char* Text;
    } words[] = {{"Lineart", "Strichzeichnung"},
                 {"Halftone", "Raster"},
                 {"Gray", "Graustufen"},
                 {"Color", "Farbe"},
                 {"Flatbed", "Flachbett"},
                 {"ADF", "Einzug"},
                 {"Automatic Document Feeder", "Einzug"},
                 {"ADF Front", "Einzug, Vorderseite"},
                 {"ADF Back", "Einzug, Rückseite"},
                 {"ADF Duplex", "Einzug, beidseitig"},
                 {"Duplex", "Einzug, beidseitig"},
                 {"Transparency Adapter", "Durchlichtaufsatz"},
                 {"Transparency Unit", "Durchlichtaufsatz"}};
    // The match is exact and case-sensitive. "Gray" becomes "Graustufen", whereas a resolution
    // such as "300" matches nothing and is shown unchanged.
    for (const auto& word : words)
        if (Value == QLatin1String(word.Value))
            return QString::fromUtf8(word.Text);
    return Value;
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
        // Two values may share one text, as "ADF" and "Duplex Automatic" style names can differ
        // per source, so the raw value travels as item data and is what goes back to the scanner.
        for (const QString& value : choice.Values)
            box->addItem(saneOptionsValueText(value), value);
        // findData gives -1 when the current value is empty or unlisted; the box then stays on its
        // first entry.
        if (const int current = box->findData(choice.Current); current >= 0)
            box->setCurrentIndex(current);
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

// Box i belongs to choice i. Values equal to the snapshot are not sent, and a refused one is
// reported without stopping the rest, so the scan goes ahead with the source's own setting for it.
void TSaneOptionsDlg::ApplyChoices() {
    for (std::size_t i = 0; i < FChoices.size(); ++i) {
        const QString value = FBoxes[i]->currentData().toString();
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
