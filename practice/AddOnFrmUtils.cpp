/*
 * Small stateless helpers for add-on forms: they turn quarter dates into captions and back, set up
 * a combo box and fill it with quarters, and align palettes and label fonts. A combo item carries
 * the address of its quarter, so that object must outlive the item's use.
 */
#include "AddOnFrmUtils_p.h"

#include "AddOn.h"
#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "TvComboEdit.h"
#include "core/Font.h"
#include "text/DateUtils.h"
#include "widgets/Label.h"

#include <QApplication>
#include <QPalette>

namespace korvanta {

QString AddOnQuartalCaption(double Datum) {
    return DateToQuartalStr(false, Datum).toQString();
}

// Text that is not six characters long, an empty one included, gives 0 without being parsed.
double AddOnQuartalOfText(const QString& Text) {
    return Text.size() == 6 ? QuartalStrToDate(AnsiString(Text)) : 0;
}

void SetUpAddOnQuartalCombo(TTvComboEdit& Combo) {
    Combo.SetUserButtonIndex(ImageIndexNavigateClose);
    Combo.SetAutoWidth(false);
    Combo.SetDefaultNodeHeight(24);
    Combo.SetWantWheelMouse(false);
    Combo.SetDirectInput(false);
}

int AddAddOnQuartalItem(TTvComboEdit& Combo, TQuartal& Quartal) {
    // A Versendet of 0 or 1 counts as not sent and gets neither hint nor mail icon.
    const bool versendet = Quartal.Versendet() > 1;
    Combo.AddItem(AddOnQuartalCaption(Quartal.Datum()), QString(),
                  versendet ? QStringLiteral("Versendet am ") + DateToStr(Quartal.Versendet()) : QString(),
                  versendet ? ImageIndexMail : ImageIndexNothing, &Quartal, true, QString());
    return int(Combo.Items().size()) - 1;
}

void KeepCommonTreePalette(QWidget& Tree) {
    QPalette palette = Tree.palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button})
        palette.setColor(role, QApplication::palette().color(role));
    Tree.setPalette(palette);
}

void SetAddOnLabelFont(TLabel& Label) {
    Label.Font()->SetName(QStringLiteral("Calibri"));
    Label.Font()->SetHeight(-16);
    Label.Font()->SetColor(clWhite);
}

} // namespace korvanta
