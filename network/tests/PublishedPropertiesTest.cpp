/*
 * Compares the published properties of a set of classes, read from their meta-objects, with
 * expected strings written out by hand. published turns what GetStreamableProperties returns into
 * one line of Name:Kind entries, layout joins shared prefixes and a class's own entries into the
 * same form, and a parameterised test checks the two for equality. As the entries stand in order,
 * a renamed, added, dropped, moved or retyped property changes the string and fails the case of
 * its class. No object is created; only static class data is read.
 */
#include "DBPatient.h"
#include "KorvantaAddressUtils.h"
#include "KorvantaPersonUtils.h"
#include "KorvantaTelecomUtils.h"
#include "TransferDocument.h"
#include "TransferMedical.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "TransferQuartal.h"
#include "connection/KorvantaAdminsUtils.h"
#include "connection/KorvantaClasses.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "stream/TypeInfo.h"
#include "transfer/KorvantaDocUtils.h"
#include "transfer/TransferMail.h"
#include "transfer/VorschauDokument.h"

#include <QStringList>

#include <gtest/gtest.h>

// The published properties of the network objects, transfer records and directory classes are their
// file and stream layout: names and kinds in stream order, written down from the format tables.
namespace korvanta {
namespace {

// Kinds: I integer, E enumeration or Boolean, F float or date-time, L 8-bit string or bytes,
// C nested object or collection.
const char* const kStreamableClass = "Integer1:I";
// Start of the rows whose second entry is not that of kIDItem. KorvantaCollectionItem needs it
// because its Version is of kind I, while kIDItem has Version:L.
const char* const kItem = "IntegerA:I";
// Shared start of the directory classes such as KorvantaPerson and of TransferKarteItem. A change
// here moves the expectation of all rows that use it, so it must match a change in their common
// properties.
const char* const kIDItem = "IntegerA:I Version:L GUID:L ID:L IntegerB:I";
// Start of the Laborwert, Medikament, Diagnose and Ziffer rows. ImageIndex stands before Marked
// here but after UserColor in kVisibleItem, so the two are not interchangeable.
const char* const kDBItem =
    "IntegerA:I DBInc:I ID:L Created:F TimeStamp:F ImageIndex:I Marked:E UserColor:I OrderIndex:I";
// The five entries of kIDItem followed by three display entries; used for DBPatient and
// LocalBinding.
const char* const kVisibleItem =
    "IntegerA:I Version:L GUID:L ID:L IntegerB:I Marked:E UserColor:I ImageIndex:I";
// Common middle part of TransferPatient and DBPatient, which differ in what stands before and
// after it. The compiler joins the literals without a separator, so the space at the end of a line
// is needed: without it the first break would give "Nachname:LZusatz:L".
const char* const kPatientFields =
    "DBInc:I KorvantaID:L AISID:L RemoteAISID:L Anrede:L Titel:L Vorname:L Nachname:L "
    "Zusatz:L Geburtsdatum:F Geschlecht:L Strasse:L Plz:L Ort:L Land:L Telefon:L "
    "TransferInsuranceList:C TransferParticipants:C TransferNetworks:C "
    "TransferKarteItems:C TransferLaborwerte:C TransferMedikamente:C "
    "TransferDiagnosen:C TransferZiffern:C";
// KorvantaPerson ends with these entries; KorvantaDoc goes on with LANR and four flags.
const char* const kPersonFields =
    "PersonType:E Title:L GivenName:L FamilyName:L FormOfAddress:L Job:L Addresses:C "
    "Telecoms:C Checked:E KorvantaID:L";

// One row of the table: the label of the test, the meta-object to read and the string it must
// produce.
struct PublishedCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    const QMetaObject* Class;
    QString Expected;
};

// Joins the parts with one space, the same separator published uses. Parts must have no space at
// either end, or the doubled space would make the comparison fail. Example: kItem and
// "KorvantaID:L ParticipantID:L TransferNetworks:C" give "IntegerA:I KorvantaID:L ParticipantID:L
// TransferNetworks:C".
QString layout(std::initializer_list<const char*> parts) {
    QStringList all;
    for (const char* part : parts)
        all << QString::fromLatin1(part);
    return all.join(QLatin1Char(' '));
}

// Builds the actual string in the order in which GetStreamableProperties returns the entries,
// without sorting, because that order is part of what is tested.
QString published(const QMetaObject* Class) {
    QStringList entries;
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        // The list can hold entries that are not published; they are left out here, so adding one
        // does not disturb the expectations.
        if (!info.Published)
            continue;
        // Stays in place for a kind outside the five below. No expected string contains a question
        // mark, so such a property fails its case and the printed difference shows its name.
        char kind = '?';
        switch (info.Kind) {
        case tkInteger:
            kind = 'I';
            break;
        case tkEnumeration:
            kind = 'E';
            break;
        case tkFloat:
            kind = 'F';
            break;
        case tkLString:
            kind = 'L';
            break;
        case tkClass:
            kind = 'C';
            break;
        default:
            break;
        }
        // A property DBInc of kind tkInteger becomes "DBInc:I".
        entries << QString::fromLatin1(info.Name) + QLatin1Char(':') + QLatin1Char(kind);
    }
    return entries.join(QLatin1Char(' '));
}

// Has no state of its own; it ties the row type to the test below and to the instantiation at the
// end.
class PublishedProperties : public ::testing::TestWithParam<PublishedCase> {};

// Runs once per row, so one wrong class does not hide the results of the others.
TEST_P(PublishedProperties, AreTheFormatTablesInStreamOrder) {
    EXPECT_EQ(published(GetParam().Class), GetParam().Expected);
}

// To cover another class, add a row with the fitting prefix and the class's own entries in stream
// order. The Expected strings are built during static initialisation, which works because the
// prefixes are plain pointers to literals and are ready before that.
const PublishedCase kPublishedCases[] = {
    {"KorvantaCollectionItem", &TKorvantaCollectionItem::staticMetaObject,
     layout({kItem, "Version:I GUID:L KorvantaID:L"})},
    {"TransferDerudi", &TTransferDerudi::staticMetaObject,
     layout({kStreamableClass,
             "DBInc:I KorvantaID:L MandantenNummer:L BSNR:L LANR:L KVNR:L DerudiName:L "
             "DerudiTyp:L Strasse:L Plz:L Ort:L Land:L Telefon:L Email:L Local:E Favorite:E "
             "Suspended:E Active:E Blocked:E Deleted:F UserColor:I Modified:F"})},
    {"TransferNetwork", &TTransferNetwork::staticMetaObject,
     layout({kItem, "KorvantaID:L EnterDateTime:F ExitDateTime:F Active:E PlaceHolder1:L PlaceHolder2:I"})},
    {"TransferParticipant", &TTransferParticipant::staticMetaObject,
     layout({kItem, "KorvantaID:L ParticipantID:L TransferNetworks:C"})},
    {"TransferKarteItem", &TTransferKarteItem::staticMetaObject,
     layout({kIDItem,
             "DBInc:I PatientenInc:I BSNR:L LANR:L RemoteBSNR:L Datum:F Kuerzel:L Text:L Neueintrag:E "
             "Link:L ImportToAIS:E ImportLinkDatum:F KorvantaDocumentID:L KorvantaFormID:L IsExport:E "
             "UserColor:I Modified:F"})},
    {"TransferInsuranceItem", &TTransferInsuranceItem::staticMetaObject,
     layout({kItem, "Inc:I Vorname:L Nachname:L Titel:L Zusatz:L Geburtsdatum:F Strasse:L Plz:L Ort:L "
                    "KassenName:L VKNR:L IK:L Versichertennummer:L VersichertenStatus:L Statusergaenzung:L "
                    "BisDatumderGueltigkeit:L KVKEinlesedatum:L"})},
    {"TransferLaborwert", &TTransferLaborwert::staticMetaObject,
     layout({kDBItem,
             "PatientenInc:I Testident:L Testbezeichnung:L Teststatus:L Ergebniswert:L Ergebnistext:L "
             "Einheit:L Normbereich:L Grenzwertindikator:L Abnahmedatum:F Normalwerttext:L "
             "NormalwertUntereGrenze:L NormalwertObereGrenze:L"})},
    {"TransferMedikament", &TTransferMedikament::staticMetaObject,
     layout({kDBItem, "PatientenInc:I Bezeichnung:L Handelsname:L Wirkstoff:L PZN:L Darreichung:L Inhalt:L "
                      "Einnahmedauer:L Verordnungsdatum:F Abgesetztdatum:F DerudiKorvantaID:L"})},
    {"TransferDiagnose", &TTransferDiagnose::staticMetaObject,
     layout({kDBItem, "PatientenInc:I Code:L Sicherheit:L Seitenlokalisation:L Datum:F DauerDiagnose:E "
                      "DerudiKorvantaID:L BSNR:L"})},
    {"TransferZiffer", &TTransferZiffer::staticMetaObject,
     layout({kDBItem, "PatientenInc:I Ziffer:L Datum:F DerudiKorvantaID:L BSNR:L LANR:L"})},
    {"TransferPatient", &TTransferPatient::staticMetaObject,
     layout({kStreamableClass, kPatientFields, "XMLData:L UserColor:I Modified:F"})},
    {"DBPatient", &TDBPatient::staticMetaObject, layout({kVisibleItem, kPatientFields, "Modified:F"})},
    {"TransferQuartal", &TTransferQuartal::staticMetaObject,
     layout({kStreamableClass, "Quartal:F LANR:L TransferDerudi:C DBPatienten:C"})},
    {"TransferDocument", &TTransferDocument::staticMetaObject,
     layout(
         {kStreamableClass,
          "MessageID:L DBInc:I DokumentenBezeichnung:L DocumentKorvantaID:L KorvantaFormID:L "
          "KorvantaSenderID:L "
          "SenderDisplayString:L KorvantaReceiverID:L DocumentState:L DocumentFileName:L "
          "DocumentFileExtension:L "
          "DocumentFileSize:I AttachmentIndex:I DocumentDateTime:F ArchiveFileName:L ArchiveXMLFileName:L "
          "Received:F ImportToAIS:E Gesichtet:E BinFileName:L SenderKarteneintrag:L DocumentData:L XMLData:L "
          "TransferPatient:C SenderDerudi:C ReceiverDerudi:C DokumentenBezeichnungReceiver:L Kuerzel:L "
          "WantConfirmation:E ConfirmationID:L ConfirmedAt:F"})},
    {"TransferAttachment", &TTransferAttachment::staticMetaObject,
     layout({kItem, "KorvantaID:L FileName:L FileDateTime:F FileSize:I Data:L"})},
    {"TransferMail", &TTransferMail::staticMetaObject,
     layout({kStreamableClass,
             "MessageID:L KorvantaID:L SenderID:L SenderDisplayString:L ReceiverIDs:L Subject:L "
             "Body:L DocumentState:L DateTime:F ArchiveFileName:L ArchiveXMLFileName:L Received:F "
             "Data:L XMLData:L BinaryType:E WantConfirmation:E ConfirmationID:L ConfirmedAt:F "
             "TransferAttachments:C"})},
    {"VorschauDokument", &TVorschauDokument::staticMetaObject,
     layout({kItem, "PatientenInc:I DBInc:I DateTime:F Text:L FileName:L FullFileName:L KorvantaFormID:L "
                    "PatientDisplayString:L ImageIndex:I Checked:E"})},
    {"KorvantaTelecom", &TKorvantaTelecom::staticMetaObject,
     layout({kIDItem, "TelecomType:E ConnectionString:L Description:L"})},
    {"KorvantaAddress", &TKorvantaAddress::staticMetaObject,
     layout({kIDItem, "AddressType:E Street:L ZipCode:L City:L PoBox:L ZipOfPoBox:L CountryCode:L Telecoms:C "
                      "Checked:E"})},
    {"KorvantaPerson", &TKorvantaPerson::staticMetaObject, layout({kIDItem, kPersonFields})},
    {"KorvantaDoc", &TKorvantaDoc::staticMetaObject,
     layout({kIDItem, kPersonFields, "LANR:L Local:E Suspended:E Active:E Blocked:E"})},
    {"KorvantaAdmin", &TKorvantaAdmin::staticMetaObject,
     layout({kIDItem, "KorvantaID:L Name:L AdminType:E Addresses:C Persons:C"})},
    {"KorvantaNetwork", &TKorvantaNetwork::staticMetaObject,
     layout({kIDItem, "KorvantaID:L KorvantaNetworkType:E KorvantaNetServerID:L Name:L Created:F Active:E "
                      "IsPublic:E AdminIds:L Deleted:F ParticipantsMustBeActivatedFromAdmin:E "
                      "PatientsMustBeActivatedFromAdmin:E Checked:E"})},
    {"KorvantaNetworkItem", &TKorvantaNetworkItem::staticMetaObject,
     layout({kIDItem, "KorvantaID:L EnteringDate:F ExitDate:F NetworkFunctionType:E IsPublic:E Checked:E"})},
    {"KorvantaParticipant", &TKorvantaParticipant::staticMetaObject,
     layout({kIDItem, "KorvantaID:L Created:F BSNR:L Name:L ParticipantType:E Local:E Favorite:E Suspended:E "
                      "Active:E Blocked:E Deleted:F KorvantaServerID:L Addresses:C Docs:C NetworkItems:C "
                      "LocalBindings:C"})},
    {"LocalBinding", &TLocalBinding::staticMetaObject,
     layout({kVisibleItem, "IP:L Port:I Active:E IsPublic:E"})},
};

// The lambda replaces GoogleTest's running index by the row's Name, so a test is called for
// instance Classes/PublishedProperties.AreTheFormatTablesInStreamOrder/TransferMail and can be
// filtered by class.
INSTANTIATE_TEST_SUITE_P(Classes, PublishedProperties, ::testing::ValuesIn(kPublishedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace korvanta
