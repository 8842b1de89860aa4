// Exchanged forms: identity, file names, look-ups, the standard form, change marking, the stream
// form behind the user form's fields and the installed forms' file.

#include "TestHelpers.h"
#include "TestKorvantaForm.h"
#include "connection/KorvantaConst.h"
#include "exchange/KorvantaFormManager.h"

#include <QBuffer>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Saves the item through its own SaveToStream into a memory buffer and hands back the bytes. A
// failed save is recorded but does not stop the test; the caller then compares whatever was
// written so far.
QByteArray korvantaFormTestBytes(TStreamableCollectionItem& Item) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Item.SaveToStream(buffer));
    return buffer.data();
}

TEST(KorvantaForm, NewFormsHaveTwoDistinctNetworkIdsAndNameTheirFileByTheSecond) {
    // Anchored at both ends and upper case only, so an id with braces, hyphens or lower-case
    // digits fails.
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    TKorvantaForm form;
    EXPECT_TRUE(hex32.match(form.FormID().toQString()).hasMatch());
    EXPECT_TRUE(hex32.match(form.KorvantaID().toQString()).hasMatch());
    EXPECT_NE(form.FormID(), form.KorvantaID());
    EXPECT_EQ(form.CreateBinFileName(), form.KorvantaID().toQString() + QStringLiteral("UserForm.mfm"));
    // Without an id only the fixed ending is left, so forms whose id is empty share one file name.
    form.SetKorvantaID({});
    EXPECT_EQ(form.CreateBinFileName(), QStringLiteral("UserForm.mfm"));
}

TEST(KorvantaForm, LookUpsFindTheFirstMatchIgnoringCaseWhereTheyShould) {
    TKorvantaForms forms;
    TKorvantaForm* first = forms.Add();
    TKorvantaForm* second = forms.Add();
    TKorvantaForm* twin = forms.Add();
    first->SetKorvantaID("0123456789ABCDEF0123456789ABCDEF");
    second->SetKorvantaID("FEDCBA9876543210FEDCBA9876543210");
    // The twin repeats the second form's id, name and DBInc. Each look-up for these values has two
    // candidates and must return the earlier one in the list.
    twin->SetKorvantaID("FEDCBA9876543210FEDCBA9876543210");
    first->SetName("Überweisung");
    second->SetName("Befund");
    twin->SetName("Befund");
    second->SetDBInc(4);
    twin->SetDBInc(4);
    EXPECT_EQ(first->Parent(), &forms);

    EXPECT_EQ(forms.KorvantaFormOfKorvantaID("0123456789abcdef0123456789abcdef"), first);
    EXPECT_EQ(forms.KorvantaFormOfKorvantaID("FEDCBA9876543210FEDCBA9876543210"), second);
    // "0123" is only the beginning of the first form's id; a partial id finds nothing.
    EXPECT_EQ(forms.KorvantaFormOfKorvantaID("0123"), nullptr);
    // The umlaut differs in case as well, so folding only the ASCII letters would not find this
    // name.
    EXPECT_EQ(forms.KorvantaFormOfName("üBERWEISUNG"), first);
    EXPECT_EQ(forms.KorvantaFormOfName("befund"), second);
    EXPECT_EQ(forms.KorvantaFormOfDBInc(4), second);
    EXPECT_EQ(forms.KorvantaFormOfDBInc(5), nullptr);
    // The folders are dropped, and both the id and the ending after it match in any case.
    EXPECT_EQ(
        forms.KorvantaFormOfBinFile(QStringLiteral("/x/Y/0123456789ABCDEF0123456789ABCDEFUSERFORM.MFM")),
        first);
    // Backslashes have to separate folders too, whatever the separator of the system the test runs
    // on.
    EXPECT_EQ(forms.KorvantaFormOfBinFile(
                  QStringLiteral("C:\\Daten\\fedcba9876543210fedcba9876543210UserForm.mfm")),
              second);
    // The id belongs to the first form, but without the ending "UserForm.mfm" the name is not
    // taken for a form's file.
    EXPECT_EQ(forms.KorvantaFormOfBinFile(QStringLiteral("/x/0123456789ABCDEF0123456789ABCDEF")), nullptr);
}

TEST(KorvantaForm, StandardFormOnlyOnAnEmptyList) {
    TKorvantaFormManager manager;
    // The first argument ends up in InheritedID, CreatorID and OwnerID alike, the second in
    // OwnerBSNR and the third in OwnerLANR.
    manager.CheckStandardFormular("MANDANT", "111111100", "999999901");
    ASSERT_EQ(manager.KorvantaForms()->Count(), 1);
    const TKorvantaForm* form = manager.KorvantaForms()->GetItem(0);
    EXPECT_EQ(form->Name(), AnsiString("Standardformular"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Standardformular"));
    EXPECT_EQ(form->Description(), AnsiString("Automatisch erzeugtes Formular"));
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(form->GroupID(), AnsiString());
    EXPECT_EQ(form->HerstellerID(), AnsiString(kc::HerstellerID));
    // The comparison above would also hold for a malformed constant, so the shape of the id is
    // checked on its own.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(form->HerstellerID().toQString())
                    .hasMatch());
    for (const AnsiString& id : {form->InheritedID(), form->CreatorID(), form->OwnerID()})
        EXPECT_EQ(id, AnsiString("MANDANT"));
    EXPECT_EQ(form->OwnerBSNR(), AnsiString("111111100"));
    EXPECT_EQ(form->OwnerLANR(), AnsiString("999999901"));
    EXPECT_EQ(form->KorvantaID().size(), 32);

    // The list now holds a form, so this call neither adds a second one nor overwrites the owner
    // of the first.
    manager.CheckStandardFormular("ANDERER", "2", "3");
    ASSERT_EQ(manager.KorvantaForms()->Count(), 1);
    EXPECT_EQ(manager.KorvantaForms()->GetItem(0)->OwnerID(), AnsiString("MANDANT"));
    EXPECT_EQ(manager.PatientForms()->Count(), 0);
}

TEST(KorvantaForm, ChangesMarkFormAndManagerButNotFromThePlaceHolders) {
    TKorvantaFormManager manager;
    TKorvantaForm* form = manager.KorvantaForms()->Add();
    TKorvantaFormTransfer* transfer = form->KorvantaFormTransfers()->Add();
    // Both flags are cleared after the set-up, so that only the setters that follow can raise
    // them.
    form->SetChanged(false);
    manager.Changed = false;

    transfer->SetPlaceHolder2(5);
    form->SetPlaceHolder1(1);
    form->SetPlaceHolder2(2);
    form->SetPlaceHolder3(3);
    // The flag is still false here. Writing the value it already has is no change, while the
    // switch to true further down is one.
    form->SetSendConfirmationList(false);
    EXPECT_FALSE(form->Changed());
    EXPECT_FALSE(manager.Changed);

    form->SetSendConfirmationList(true);
    EXPECT_TRUE(form->Changed());
    EXPECT_TRUE(manager.Changed);

    form->SetChanged(false);
    manager.Changed = false;
    // The change starts in an entry of the sending history and has to travel through the form up
    // to the manager, so both flags are checked.
    transfer->SetConfirmedAt(D(2024, 3, 2));
    EXPECT_TRUE(form->Changed());
    EXPECT_TRUE(manager.Changed);

    manager.Changed = false;
    // Forms in the patient list raise the same flag of the manager as the installed ones.
    manager.PatientForms()->Add()->SetTvSortIndex(2);
    EXPECT_TRUE(manager.Changed);
}

// The store reads and writes forms by property name; its tests run on a stand-in that must publish
// what the real form does.
TEST(KorvantaForm, PublishesWhatTheStoresStandInPublishes) {
    const QMetaObject& standIn = TTestKorvantaForm::staticMetaObject;
    const QMetaObject& real = TKorvantaForm::staticMetaObject;
    for (int i = standIn.propertyOffset(); i < standIn.propertyCount(); ++i) {
        const QMetaProperty expected = standIn.property(i);
        // Content is exempt, so the real form may publish it with another type or not at all.
        if (qstrcmp(expected.name(), "Content") == 0)
            continue;
        SCOPED_TRACE(expected.name());
        const int index = real.indexOfProperty(expected.name());
        // indexOfProperty gives -1 for an unknown name. The assertion ends the test before that
        // index is used.
        ASSERT_GE(index, 0);
        const QMetaProperty property = real.property(index);
        EXPECT_EQ(property.isWritable(), expected.isWritable());
        if (expected.metaType().flags() & QMetaType::PointerToQObject)
            EXPECT_TRUE(property.metaType().metaObject()->inherits(expected.metaType().metaObject()));
        else
            EXPECT_EQ(property.metaType(), expected.metaType());
    }
}

TEST(KorvantaForm, OwnPropertiesFollowTheUserFormsFieldsAsGoldenBytes) {
    TKorvantaForm form;
    form.SetFormID("F1");
    form.SetKorvantaID("K1");
    form.SetGroupID("G1");
    form.SetDBInc(3);
    form.SetPatientInc(7);
    form.SetOwnerID("O1");
    form.SetReceivedFromID("R1");
    form.SetTvSortIndex(5);
    form.SetSendConfirmationList(true);
    form.SetPlaceHolder2(9);
    form.SetTechnischerName(QStringLiteral("Tä"));
    TUserForm userForm;
    // A plain user form with the same field values supplies the expected first part of the stream;
    // only the part after it comes from the golden file.
    userForm.Assign(&form);

    const QByteArray bytes = korvantaFormTestBytes(form);
    const QByteArray userFormBytes = korvantaFormTestBytes(userForm);
    const QByteArray tail =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("KorvantaFormTail.hex")));
    // The slices below are cut at the user form's length and only line up if the two parts add up
    // to the whole.
    ASSERT_EQ(bytes.size(), userFormBytes.size() + tail.size());
    // The block's end is the only difference in the user form's part.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), bytes.size());
    // The first four bytes hold the length of the whole block, themselves included, and differ by
    // the tail. With a user form of 100 bytes and a tail of 40 they would read 140 and 100, and
    // bytes 4 to 99 would be compared here.
    EXPECT_EQ(bytes.mid(4, userFormBytes.size() - 4).toHex(' '), userFormBytes.mid(4).toHex(' '));
    EXPECT_EQ(bytes.mid(userFormBytes.size()).toHex(' '), tail.toHex(' '));

    QBuffer buffer;
    // The data has to be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKorvantaForm loaded;
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    EXPECT_EQ(loaded.FormID(), AnsiString("F1"));
    EXPECT_EQ(loaded.KorvantaID(), AnsiString("K1"));
    EXPECT_EQ(loaded.PatientInc(), 7);
    EXPECT_EQ(loaded.PlaceHolder2(), 9);
    EXPECT_EQ(loaded.TechnischerName(), QStringLiteral("Tä"));
    // Saving the loaded form again covers the fields that are not compared one by one above.
    EXPECT_EQ(korvantaFormTestBytes(loaded).toHex(' '), bytes.toHex(' '));
}

TEST(KorvantaForm, InstalledFormsFileLoadsBackEqual) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KorvantaForms.Bin"));
    TKorvantaFormManager manager;
    manager.SetActive(true);
    manager.CheckStandardFormular("MANDANT", "1", "2");
    TKorvantaForm* second = manager.KorvantaForms()->Add();
    second->SetName("Labor");
    TKorvantaFormTransfer* transfer = second->KorvantaFormTransfers()->Add();
    transfer->SetReceiverID("R1");
    transfer->SetWantConfirmation(true);
    // This patient form must not reach the file: after loading, the patient list is empty while
    // both installed forms are back.
    manager.PatientForms()->Add();
    ASSERT_TRUE(manager.SaveToFile(file));
    // Read now, because the loaded manager later saves over the same file.
    const QByteArray saved = ReadFileBytes(file);

    TKorvantaFormManager loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_TRUE(loaded.Active());
    ASSERT_EQ(loaded.KorvantaForms()->Count(), 2);
    EXPECT_EQ(loaded.PatientForms()->Count(), 0);
    EXPECT_EQ(loaded.KorvantaForms()->GetItem(0)->KorvantaID(),
              manager.KorvantaForms()->GetItem(0)->KorvantaID());
    ASSERT_EQ(loaded.KorvantaForms()->GetItem(1)->KorvantaFormTransfers()->Count(), 1);
    EXPECT_TRUE(loaded.KorvantaForms()->GetItem(1)->KorvantaFormTransfers()->GetItem(0)->WantConfirmation());
    ASSERT_TRUE(loaded.SaveToFile(file));
    EXPECT_EQ(ReadFileBytes(file).toHex(' '), saved.toHex(' '));

    TKorvantaFormManager missing;
    // A missing file is reported by the return value alone and leaves the list empty.
    EXPECT_FALSE(missing.LoadFromFile(dir.filePath(QStringLiteral("fehlt.Bin"))));
    EXPECT_EQ(missing.KorvantaForms()->Count(), 0);
}

} // namespace
