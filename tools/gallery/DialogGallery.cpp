#include "Gallery.h"

#include "ActionUtils.h"
#include "FormManager.h"
#include "Password.h"
#include "ValidationManager.h"
#include "core/ActionList.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QImage>
#include <QPainter>

namespace korvanta::gallery {

namespace {

// Three 16-pixel pictures for the bar's actions: a green plus, a blue pencil, a red cross.
void galleryDialogPictures(TImageList& Images) {
    const QColor colours[] = {QColor(0, 150, 0), QColor(30, 80, 200), QColor(200, 30, 30)};
    for (int i = 0; i < 3; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(colours[i], 3));
        if (i == 0) {
            painter.drawLine(8, 2, 8, 14);
            painter.drawLine(2, 8, 14, 8);
        } else if (i == 1) {
            painter.drawLine(3, 13, 13, 3);
        } else {
            painter.drawLine(3, 3, 13, 13);
            painter.drawLine(3, 13, 13, 3);
        }
        painter.end();
        Images.AddImage(image);
    }
}

// A list window with its bottom bar: New, Edit and a long caption from the left, Close at the
// right end, the list panel filling the form above the bar.
std::unique_ptr<QWidget> GalleryBottomBar() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("Praxen"));
    form->SetClientWidth(620);
    form->SetClientHeight(300);
    auto* images = new TImageList(form.get());
    galleryDialogPictures(*images);
    auto* list = new TActionList(form.get());
    list->SetImages(images);
    const auto action = [&](const char* Caption, int Image) {
        auto* result = new TActionEx(form.get());
        result->SetActionList(list);
        result->SetCaption(QString::fromUtf8(Caption));
        result->SetImageIndex(Image);
        return result;
    };
    TActionEx* close = action("Schließen", 2);
    StandardActionCaptions().CloseCaption = close->Caption();
    TActionEx* newEntry = action("Neu", 0);
    TActionEx* edit = action("Bearbeiten", 1);
    TActionEx* wide = action("Alle Einträge exportieren", -1);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetText(QStringLiteral("Liste"));
    FormManager().CreateFormControlCenterGroupBox(form.get(), {newEntry, edit, nullptr, wide, close}, panel,
                                                  nullptr, nullptr, false);
    return form;
}

// A dialog whose postcode, e-mail and port are wrong, each with its frame and circle; the valid
// practice number has none.
std::unique_ptr<QWidget> GalleryValidation() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("Praxis bearbeiten"));
    form->SetClientWidth(360);
    form->SetClientHeight(190);
    const struct {
        const char* name;
        const char* caption;
        const char* text;
    } rows[] = {{"edPlz", "PLZ", "1234"},
                {"edMail", "E-Mail", "a@praxis.de"},
                {"edPort", "Port", "80"},
                {"edBSNR", "BSNR", "123456789"}};
    int top = 20;
    for (const auto& row : rows) {
        auto* label = new TLabel(form.get());
        label->SetParent(form.get());
        label->SetBounds(16, top + 3, 80, 17);
        label->SetText(QString::fromUtf8(row.caption));
        auto* edit = new TEdit(form.get());
        edit->SetName(QString::fromUtf8(row.name));
        edit->SetParent(form.get());
        edit->SetBounds(110, top, 200, 21);
        edit->SetText(QString::fromUtf8(row.text));
        top += 40;
    }
    TValidationManager& v = ValidationManager();
    v.CheckPlz(qobject_cast<TEdit*>(&form->FindComponent(u"edPlz")->Self()), false);
    v.CheckEMail(qobject_cast<TEdit*>(&form->FindComponent(u"edMail")->Self()), false);
    v.CheckPort(qobject_cast<TEdit*>(&form->FindComponent(u"edPort")->Self()), false);
    v.CheckBSNR(qobject_cast<TEdit*>(&form->FindComponent(u"edBSNR")->Self()), false);
    return form;
}

// The password window asking for a new password twice.
std::unique_ptr<QWidget> GalleryPassword() {
    // The captions the word list gives the standard actions.
    StandardActionCaptions().CancelCaption = QStringLiteral("Abbrechen");
    StandardActionCaptions().TakeCaption = QStringLiteral("Übernehmen");
    auto form = std::make_unique<TfrmPassword>();
    form->PasswordMode = TPasswordMode::PasswordModeNew;
    form->Description = QStringLiteral("Bitte Passwort eingeben:");
    form->Show();
    form->Edit1->SetText(QStringLiteral("geheim12"));
    return form;
}

} // namespace

std::vector<TGalleryEntry> DialogGalleryEntries() {
    return {{QStringLiteral("bottombar"), GalleryBottomBar},
            {QStringLiteral("validation"), GalleryValidation},
            {QStringLiteral("password"), GalleryPassword}};
}

} // namespace korvanta::gallery
