/*
 * Creates panels, labels and the quarter combo box for the add-on form, and turns a quarter's date
 * into its caption and back. The creating functions hand the form to the constructor, set the
 * parent separately and return the finished control. The combo's items take their text from the
 * same caption function as the quarter tree, so both show a quarter alike.
 */
#include "billing/AddOnFrmUtils_p.h"

#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "TvComboEdit.h"
#include "billing/AddOn.h"
#include "core/Font.h"
#include "forms/CustomForm.h"
#include "text/DateUtils.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QPalette>

namespace korvanta {

QString AddOnQuartalCaption(double Datum) {
    return DateToQuartalStr(false, Datum).toQString();
}

// Text that is not exactly six characters long gives 0 without being parsed. Nothing is trimmed,
// so a trailing blank is enough for that.
double AddOnQuartalOfText(const QString& Text) {
    return Text.size() == 6 ? QuartalStrToDate(AnsiString(Text)) : 0;
}

TPanel* CreateAddOnPanel(TCustomForm& Form, const char* Name, ControlCore* Parent, vcl::TAlign Align) {
    auto* panel = new TPanel(&Form);
    panel->SetName(QLatin1String(Name));
    panel->SetParent(Parent);
    panel->SetAlign(Align);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    // With the parent's background switched on, the panel's own colour would not show.
    panel->SetParentBackground(false);
    panel->SetColor(AddOnPanelColor);
    // Setting the name can also set the caption, so the text is emptied after SetName.
    panel->SetText(QString());
    return panel;
}

TLabel* CreateAddOnLabel(TCustomForm& Form, const char* Name, ControlCore* Parent, int Left, int Top,
                         const QString& Text) {
    auto* label = new TLabel(&Form);
    label->SetName(QLatin1String(Name));
    label->SetParent(Parent);
    label->SetTransparent(true);
    // Placed first: the text and the font then fit the label to its text, so that its box does
    // not reach over the controls beside it.
    label->SetBounds(Left, Top, 160, 20);
    label->SetText(Text);
    label->Font()->SetName(QStringLiteral("Calibri"));
    // A negative height measures the characters alone, 16 pixels here, without the extra line
    // spacing.
    label->Font()->SetHeight(-16);
    label->Font()->SetColor(clWhite);
    return label;
}

TTvComboEdit* CreateAddOnQuartalCombo(TCustomForm& Form, ControlCore* Parent, int Left, int Top) {
    auto* combo = new TTvComboEdit(&Form);
    combo->SetName(QStringLiteral("TvComboEditActQuartal"));
    combo->SetParent(Parent);
    combo->Font()->SetName(QStringLiteral("Calibri"));
    combo->Font()->SetHeight(-16);
    combo->SetBounds(Left, Top, 121, 26);
    combo->SetUserButtonIndex(ImageIndexNavigateClose);
    combo->SetAutoWidth(false);
    combo->SetDefaultNodeHeight(24);
    combo->SetWantWheelMouse(false);
    combo->SetDirectInput(false);
    return combo;
}

int AddAddOnQuartalItem(TTvComboEdit& Combo, TQuartal& Quartal) {
    const bool versendet = Quartal.Versendet() > 1;
    Combo.AddItem(AddOnQuartalCaption(Quartal.Datum()), QString(),
                  versendet ? QStringLiteral("Versendet am ") + DateToStr(Quartal.Versendet()) : QString(),
                  versendet ? ImageIndexMail : ImageIndexNothing, &Quartal, true, QString());
    // The new item is taken to be the last one: after the third is added, the result is 2. The
    // item refers to the quarter by its address.
    return int(Combo.Items().size()) - 1;
}

void KeepCommonTreePalette(QWidget& Tree) {
    QPalette palette = Tree.palette();
    // These three roles come from the application, while the others, such as Base and Text, stay
    // the tree's own. Setting a role without a group covers the active, inactive and disabled
    // states.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button})
        palette.setColor(role, QApplication::palette().color(role));
    Tree.setPalette(palette);
}

} // namespace korvanta
