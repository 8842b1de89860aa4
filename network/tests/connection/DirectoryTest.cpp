#include "ImageManagerUtils.h"
#include "TestHelpers.h"
#include "connection/KorvantaAdminsUtils.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "text/StringUtils.h"

#include <QTemporaryDir>

#include <random>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::D;

// Sets a picture variable for the test and puts the loader's value back.
class ScopedImageIndex {
public:
    ScopedImageIndex(int& variable, int value) : m_variable(variable), m_saved(variable) { variable = value; }
    ~ScopedImageIndex() { m_variable = m_saved; }

private:
    int& m_variable;
    int m_saved;
};

TKorvantaTelecom* addTelecom(TKorvantaTelecoms* telecoms, TTelecomType type, const char* connection,
                             const char* description = "") {
    TKorvantaTelecom* telecom = telecoms->Add();
    telecom->SetTelecomType(type);
    telecom->SetConnectionString(AnsiString(connection));
    telecom->SetDescription(AnsiString(description));
    return telecom;
}

TEST(DirectoryTexts, TelecomEntries) {
    TKorvantaTelecoms telecoms;
    EXPECT_EQ(telecoms.DisplayHint(), AnsiString());
    EXPECT_EQ(telecoms.DisplayFirstHint(), AnsiString());
    addTelecom(&telecoms, TelecomTypeHandy, "0170 1");
    EXPECT_EQ(telecoms.DisplayFirstPhoneString(), AnsiString()) << "a mobile number is no phone";
    TKorvantaTelecom* phone = addTelecom(&telecoms, TelecomTypePhone, "0431 2");
    addTelecom(&telecoms, TelecomTypeMail, "a@b.de", "Praxis");

    EXPECT_EQ(phone->DisplayHint(), AnsiString("0431 2 (Phone)"));
    EXPECT_EQ(telecoms.Items(2)->DisplayHint(), AnsiString("a@b.de (E-Mail), Praxis"));
    EXPECT_EQ(telecoms.DisplayHint(),
              AnsiString("0170 1 (Handy) \r\n0431 2 (Phone) \r\na@b.de (E-Mail) Praxis"));
    EXPECT_EQ(telecoms.DisplayString(), AnsiString("0170 1,0431 2,a@b.de"));
    EXPECT_EQ(telecoms.DisplayFirstHint(), AnsiString("0170 1 (Handy)"));
    EXPECT_EQ(telecoms.DisplayFirstPhoneString(), AnsiString("0431 2"));
    EXPECT_EQ(telecoms.DisplayFirstEMailString(), AnsiString("a@b.de"));
}

// The text and picture an item of the type number shows; the item is made when the test runs.
struct TypeTextCase {
    const char* Name;
    std::function<std::pair<QString, int>()> Shown;
    const char* Expected;
    int* ExpectedImage;
};

class DirectoryTypeTexts : public ::testing::TestWithParam<TypeTextCase> {};

TEST_P(DirectoryTypeTexts, ShowTextAndPicture) {
    // Every picture variable gets its own number, so a wrong picture shows.
    std::vector<std::unique_ptr<ScopedImageIndex>> images;
    int n = 100;
    for (int* variable :
         {&ImageIndexTelephone, &ImageIndexHandy,          &ImageIndexFaxMachine,    &ImageIndexEMail,
          &ImageIndexPciCard,   &ImageIndexIExplore,       &ImageIndexOfficeChair,   &ImageIndexZuhause,
          &ImageIndexPalme,     &ImageIndexHelp,           &ImageIndexWhite,         &ImageIndexDoctor,
          &ImageIndexPatient,   &ImageIndexScrewdriver,    &ImageIndexSecurityAgent, &ImageIndexNetworks,
          &ImageIndexScientist, &ImageIndexTestNetwork,    &ImageIndexEmpty,         &ImageIndexHouse,
          &ImageIndexHospital,  &ImageIndexAtom,           &ImageIndexPotionBlue,    &ImageIndexBed,
          &ImageIndexScales,    &ImageIndexOfficeBuilding, &ImageIndexOffice})
        images.push_back(std::make_unique<ScopedImageIndex>(*variable, n++));
    const auto [text, image] = GetParam().Shown();
    EXPECT_EQ(text, QString::fromUtf8(GetParam().Expected));
    EXPECT_EQ(image, *GetParam().ExpectedImage);
}

QString shownText(const QString& text) {
    return text;
}
QString shownText(const AnsiString& text) {
    return text.toQString();
}

template <class Item, class Type, class Text>
TypeTextCase typeCase(const char* name, void (Item::*set)(Type), int number, Text (Item::*text)() const,
                      int (Item::*image)() const, const char* expected, int* expectedImage) {
    return {name,
            [=] {
                Item item;
                (item.*set)(Type(number));
                return std::pair<QString, int>(shownText((item.*text)()), (item.*image)());
            },
            expected, expectedImage};
}

INSTANTIATE_TEST_SUITE_P(
    Enumerations, DirectoryTypeTexts,
    ::testing::Values(
        typeCase("TelecomFax", &TKorvantaTelecom::SetTelecomType, 2, &TKorvantaTelecom::DisplayTyp,
                 &TKorvantaTelecom::TelecomTypeImageIndex, "Fax", &ImageIndexFaxMachine),
        typeCase("TelecomLink", &TKorvantaTelecom::SetTelecomType, 5, &TKorvantaTelecom::DisplayTyp,
                 &TKorvantaTelecom::TelecomTypeImageIndex, "Link", &ImageIndexIExplore),
        typeCase("TelecomNineFromTheServer", &TKorvantaTelecom::SetTelecomType, 9,
                 &TKorvantaTelecom::DisplayTyp, &TKorvantaTelecom::TelecomTypeImageIndex, "unbekannter Typ",
                 &ImageIndexTelephone),
        typeCase("AddressHoliday", &TKorvantaAddress::SetAddressType, 2, &TKorvantaAddress::DisplayTyp,
                 &TKorvantaAddress::GetAddressTypeImageIndex, "Urlaub", &ImageIndexPalme),
        typeCase("AddressOutside", &TKorvantaAddress::SetAddressType, 4, &TKorvantaAddress::DisplayTyp,
                 &TKorvantaAddress::GetAddressTypeImageIndex, "Typ nicht erkannt", &ImageIndexZuhause),
        typeCase("PersonAdministrator", &TKorvantaPerson::SetPersonType, 4, &TKorvantaPerson::DisplayTyp,
                 &TKorvantaPerson::GetPersonTypeImageIndex, "Administrator", &ImageIndexSecurityAgent),
        typeCase("PersonSevenFromTheServer", &TKorvantaPerson::SetPersonType, 7, &TKorvantaPerson::DisplayTyp,
                 &TKorvantaPerson::GetPersonTypeImageIndex, "unbekannt", &ImageIndexHelp),
        typeCase("AdminNetOffice", &TKorvantaAdmin::SetAdminType, 1, &TKorvantaAdmin::DisplayTyp,
                 &TKorvantaAdmin::GetAdminTypeImageIndex, "Netzbüro", &ImageIndexOfficeChair),
        typeCase("AdminOutside", &TKorvantaAdmin::SetAdminType, 3, &TKorvantaAdmin::DisplayTyp,
                 &TKorvantaAdmin::GetAdminTypeImageIndex, "unbekannt", &ImageIndexHelp),
        typeCase("NetworkPsycho", &TKorvantaNetwork::SetKorvantaNetworkType, 2, &TKorvantaNetwork::DisplayTyp,
                 &TKorvantaNetwork::TypeImageIndex, "Psychologisches Arztnetz", &ImageIndexScientist),
        typeCase("NetworkOutside", &TKorvantaNetwork::SetKorvantaNetworkType, 4,
                 &TKorvantaNetwork::DisplayTyp, &TKorvantaNetwork::TypeImageIndex, "unbekannter Typ",
                 &ImageIndexEmpty),
        typeCase("ParticipantBillOffice", &TKorvantaParticipant::SetParticipantType, 13,
                 &TKorvantaParticipant::DisplayTyp, &TKorvantaParticipant::ParticipantTypeImageIndex,
                 "Abrechnunsstelle", &ImageIndexOffice),
        typeCase("ParticipantLaboratory", &TKorvantaParticipant::SetParticipantType, 6,
                 &TKorvantaParticipant::DisplayTyp, &TKorvantaParticipant::ParticipantTypeImageIndex, "Labor",
                 &ImageIndexPotionBlue),
        typeCase("ParticipantOutsideKeepsItsByte", &TKorvantaParticipant::SetParticipantType, 15,
                 &TKorvantaParticipant::DisplayTyp, &TKorvantaParticipant::ParticipantTypeImageIndex,
                 "unbekannt", &ImageIndexHelp)),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DirectoryTypes, ANumberOutsideIsKeptAsItsByte) {
    TKorvantaTelecom telecom;
    telecom.SetTelecomType(TTelecomType(0x109));
    EXPECT_EQ(int(telecom.TelecomType()), 9);
    TKorvantaTelecom copy;
    ASSERT_TRUE(copy.LoadFromString(telecom.SaveToString()));
    EXPECT_EQ(int(copy.TelecomType()), 9);
}

TEST(DirectoryTypes, ParticipantTypeFromTextComparesWholeTextsWithoutCase) {
    EXPECT_EQ(StringToParticipantType(AnsiString("LABOR")), ParticipantTypeLaboratory);
    EXPECT_EQ(StringToParticipantType(AnsiString("Labor ")), ParticipantTypeUnknown);
    EXPECT_EQ(StringToParticipantType(AnsiString("netzbüro")), ParticipantTypeNetOffice);
    EXPECT_EQ(StringToParticipantType(AnsiString("")), ParticipantTypeUnknown);
    EXPECT_EQ(ParticipantTypeToString(ParticipantTypeAmbulance), AnsiString("Derudi"));
}

TEST(DirectoryTexts, AddressesAndPersons) {
    TKorvantaAddresses addresses;
    EXPECT_EQ(addresses.DisplayString(), AnsiString());
    EXPECT_EQ(addresses.DisplayFirstPhone(), AnsiString());
    TKorvantaAddress* empty = addresses.Add();
    EXPECT_EQ(empty->DisplayAddress(), AnsiString());
    EXPECT_EQ(addresses.DisplayFirstHint(), AnsiString());
    TKorvantaAddress* kiel = addresses.Add();
    kiel->SetStreet(AnsiString("Kaistraße 12"));
    kiel->SetZipCode(AnsiString("24103"));
    kiel->SetCity(AnsiString("Kiel"));
    EXPECT_EQ(kiel->DisplayAddress(), AnsiString("Kaistraße 12, 24103 Kiel"));
    kiel->SetCountryCode(AnsiString("0407"));
    EXPECT_EQ(kiel->DisplayAddress(), AnsiString("Kaistraße 12, 24103 Kiel (German)"));
    addTelecom(kiel->Telecoms(), TelecomTypeFax, "0431 3");
    addTelecom(empty->Telecoms(), TelecomTypePhone, "0431 2", "Empfang");

    EXPECT_EQ(addresses.DisplayLastKorvantaAddress(), AnsiString("Kaistraße 12, 24103 Kiel"));
    EXPECT_EQ(addresses.DisplayAllHint(), AnsiString("Kaistraße 12, 24103 Kiel"));
    EXPECT_EQ(addresses.DisplayFirstHint(), AnsiString("0431 2 (Phone)"));
    EXPECT_EQ(addresses.DisplayAllPhones(), AnsiString("0431 2 (Phone), Empfang\r\n0431 3 (Fax)"));
    EXPECT_EQ(addresses.DisplayFirstPhone(), AnsiString("0431 2"));
    EXPECT_EQ(addresses.DisplayFirstEMail(), AnsiString());

    TKorvantaPersons persons;
    TKorvantaPerson* anna = persons.Add();
    anna->SetGivenName(AnsiString("Anna"));
    anna->SetFamilyName(AnsiString("Berger"));
    EXPECT_EQ(anna->DisplayString(), QStringLiteral("Anna Berger"));
    anna->SetTitle(AnsiString("Dr."));
    EXPECT_EQ(anna->DisplayString(), QStringLiteral("Dr. Anna Berger"));
    anna->Addresses()->Add()->SetCity(AnsiString("Kiel"));
    addTelecom(anna->Telecoms(), TelecomTypeMail, "a@b.de");
    TKorvantaPerson* jonas = persons.Add();
    jonas->SetGivenName(AnsiString("Jonas"));
    EXPECT_EQ(persons.DisplayText(), QStringLiteral("Anna Berger,Jonas "));
    EXPECT_EQ(persons.DisplayHint(), QStringLiteral("Anna Berger, Kiel, a@b.de (E-Mail)\r\nJonas "));
}

TEST(DirectoryItems, NewItemsAreUnchangedWithTheirDefaults) {
    TKorvantaParticipants participants;
    TKorvantaParticipant* participant = participants.Add();
    EXPECT_FALSE(participant->Changed());
    EXPECT_TRUE(participant->Active());
    TKorvantaDoc* doc = participant->Docs()->Add();
    EXPECT_FALSE(doc->Changed());
    EXPECT_TRUE(doc->Active());
    EXPECT_EQ(doc->Parent(), participant->Docs());
    EXPECT_EQ(participant->Docs()->Parent, participant);

    TKorvantaNetworks networks;
    networks.Changed = false;
    TKorvantaNetwork* network = networks.Add();
    EXPECT_TRUE(networks.Changed) << "a new network is a change of the list";
    EXPECT_FALSE(network->Changed());
    EXPECT_TRUE(network->Active());
    EXPECT_TRUE(network->IsPublic());
    EXPECT_GT(network->Created(), 0.0);
    EXPECT_EQ(network->KorvantaNetworkType(), KorvantaNetworkTypeDoc);

    TKorvantaNetworkItems memberships;
    memberships.Changed = false;
    TKorvantaNetworkItem* membership = memberships.Add();
    EXPECT_FALSE(memberships.Changed);
    EXPECT_TRUE(membership->IsPublic());
    membership->SetChecked(true);
    EXPECT_TRUE(membership->Changed());

    // A change deep inside marks the participant.
    participant->Addresses()->Add()->Telecoms()->Add();
    participant->SetChanged(false);
    participant->Addresses()->Items(0)->Telecoms()->Items(0)->SetConnectionString(AnsiString("1"));
    EXPECT_TRUE(participant->Changed());
}

TEST(DirectoryLookUps, IdentifiersAndNumbers) {
    TKorvantaParticipants participants;
    TKorvantaParticipant* berger = participants.Add();
    berger->SetKorvantaID(AnsiString("abc1"));
    berger->SetBSNR(AnsiString("20a"));
    berger->SetName(AnsiString("Praxis Berger"));
    berger->Docs()->Add()->SetLANR(AnsiString("111"));
    berger->Docs()->Items(0)->SetGivenName(AnsiString("Anna"));
    berger->Docs()->Items(0)->SetFamilyName(AnsiString("Berger"));
    TKorvantaParticipant* labor = participants.Add();
    labor->SetKorvantaID(AnsiString("abc2"));
    labor->Docs()->Add()->SetLANR(AnsiString("222"));
    TKorvantaDoc* stand = labor->Docs()->Add();
    stand->SetLANR(AnsiString("111"));
    stand->SetGivenName(AnsiString("Vertretung"));

    EXPECT_EQ(participants.IndexOfKorvantaID(AnsiString("ABC2")), 1);
    EXPECT_EQ(participants.ParticipantOfKorvantaID(AnsiString("none")), nullptr);
    EXPECT_EQ(participants.ParticipantOfBSNR(AnsiString("20A")), berger);
    EXPECT_EQ(participants.BSNROfKorvantaID(AnsiString("ABC1")), AnsiString("20a"));
    EXPECT_EQ(participants.BSNROfKorvantaID(AnsiString("none")), AnsiString());
    EXPECT_EQ(participants.DisplayParticipantOfKorvantaID(AnsiString("abc1")), AnsiString("Praxis Berger"));
    EXPECT_EQ(participants.DisplayParticipantOfBSNR(AnsiString("20a")), AnsiString("Praxis Berger"));
    EXPECT_EQ(participants.DisplayParticipantOfLANR(AnsiString("111")), QStringLiteral("Anna Berger"));
    EXPECT_EQ(participants.DisplayParticipantOfLANR(AnsiString("333")), QString());
    EXPECT_EQ(berger->Docs()->GetDefaultLANR(), AnsiString("111"));
    EXPECT_EQ(TKorvantaDocs().GetDefaultLANR(), AnsiString());

    TKorvantaNetworkItems memberships;
    memberships.Add()->SetKorvantaID(AnsiString("Net1"));
    EXPECT_EQ(memberships.IndexOfKorvantaNetworkID(AnsiString("Net1")), 0);
    EXPECT_EQ(memberships.IndexOfKorvantaNetworkID(AnsiString("NET1")), -1);

    TKorvantaNetworks networks;
    TKorvantaNetwork* net = networks.Add();
    net->SetKorvantaID(AnsiString("Net1"));
    net->SetName(AnsiString("Ärztenetz Förde"));
    net->SetKorvantaNetServerID(AnsiString("S9"));
    networks.Add()->SetName(AnsiString("Testnetz"));
    EXPECT_EQ(networks.IndexOfKorvantaNetworkName(AnsiString("testnetz")), 1);
    EXPECT_EQ(networks.KorvantaNetworkOfKorvantaID(AnsiString("NET1")), net);
    EXPECT_EQ(networks.KorvantaNetServerIDOverKorvantaNetworkID(AnsiString("net1")), QStringLiteral("S9"));
    EXPECT_EQ(networks.KorvantaNetServerIDOverKorvantaNetworkID(AnsiString("none")), QString());
    EXPECT_EQ(networks.DisplayString(), QStringLiteral("Ärztenetz Förde,Testnetz"));
    EXPECT_EQ(net->DisplayHint(), QStringLiteral("Ärztenetz Förde (Net1)"));
}

TEST(DirectoryLookUps, NetworkAdminsComeFromTheProgramList) {
    TKorvantaNetwork network;
    network.SetAdminIds(AnsiString("A1;missing;a2"));
    EXPECT_EQ(network.DisplayAdmins(), QString()) << "nothing fills the program's list";
    GlobalKorvantaAdmins().Add()->SetKorvantaID(AnsiString("A1"));
    GlobalKorvantaAdmins().Items(0)->SetName(AnsiString("Netzbüro Kiel"));
    GlobalKorvantaAdmins().Add()->SetKorvantaID(AnsiString("A2"));
    GlobalKorvantaAdmins().Items(1)->SetName(AnsiString("Helfer"));
    EXPECT_EQ(network.DisplayAdmins(), QStringLiteral("Netzbüro Kiel\r\nHelfer"));
    EXPECT_EQ(GlobalKorvantaAdmins().DisplayText(), QStringLiteral("Netzbüro Kiel"));
    GlobalKorvantaAdmins().Clear();
}

TEST(DirectoryParticipants, SetLocalPassesToEveryDoctorBeforeItsOwnNotice) {
    TKorvantaParticipants participants;
    TKorvantaParticipant* participant = participants.Add();
    TKorvantaDoc* first = participant->Docs()->Add();
    TKorvantaDoc* second = participant->Docs()->Add();
    first->SetChanged(false);
    second->SetChanged(false);
    participant->SetChanged(false);
    bool doctorsWereLocal = false;
    int notices = 0;
    participants.OnChange = [&](QObject*) {
        ++notices;
        doctorsWereLocal = first->Local() && second->Local();
    };

    participant->SetLocal(false);
    EXPECT_EQ(notices, 0) << "an equal value touches nothing";
    EXPECT_FALSE(first->Changed());

    participant->SetLocal(true);
    EXPECT_TRUE(first->Local());
    EXPECT_TRUE(second->Local());
    EXPECT_TRUE(first->Changed());
    EXPECT_TRUE(doctorsWereLocal);
}

TEST(DirectoryParticipants, CheckedIDs) {
    TKorvantaParticipants participants;
    EXPECT_EQ(participants.CheckedIDs(false), AnsiString());
    TKorvantaParticipant* first = participants.Add();
    first->SetKorvantaID(AnsiString("P1"));
    first->Docs()->Add()->SetKorvantaID(AnsiString("D1"));
    first->Docs()->Add()->SetKorvantaID(AnsiString("D2"));
    first->Docs()->Items(1)->SetChecked(true);
    TKorvantaParticipant* unchecked = participants.Add();
    unchecked->SetKorvantaID(AnsiString("P2"));
    unchecked->Docs()->Add()->SetKorvantaID(AnsiString("D3"));
    unchecked->Docs()->Items(0)->SetChecked(true);
    participants.Add()->SetKorvantaID(AnsiString("P3"));
    EXPECT_EQ(participants.CheckedIDs(false), AnsiString());

    first->Checked = true;
    participants.Items(2)->Checked = true;
    EXPECT_EQ(participants.CheckedIDs(false), AnsiString("P1;D2;P3"));
    EXPECT_EQ(participants.CheckedIDs(true), AnsiString("P1"));
}

TEST(DirectoryParticipants, ToStringAndToStringEx) {
    TKorvantaParticipants participants;
    EXPECT_EQ(participants.ToStringEx(), AnsiString());
    TKorvantaParticipant* p = participants.Add();
    p->SetKorvantaID(AnsiString("P1"));
    p->SetCreated(D(2023, 5, 2));
    p->SetBSNR(AnsiString("201234500"));
    p->SetName(AnsiString("Praxis Berger"));
    p->SetParticipantType(ParticipantTypeDoc);
    p->SetLocal(true);
    p->SetKorvantaServerID(AnsiString("S1"));
    EXPECT_EQ(p->DisplayAnschrift(), AnsiString());
    EXPECT_EQ(participants.ToString(), AnsiString("Praxis Berger|P1"));
    EXPECT_EQ(
        participants.ToStringEx(),
        AnsiString("P1|02.05.2023;201234500|Praxis Berger|Arzt|True|False|False|True|False|30.12.1899|S1"));

    TKorvantaParticipant* q = participants.Add();
    q->SetKorvantaID(AnsiString("P2"));
    q->SetCreated(D(2023, 5, 3, 11, 0, 5));
    q->SetName(AnsiString("Labor"));
    EXPECT_EQ(participants.ToString(), AnsiString("Praxis Berger|P1;Labor|P2"));
    EXPECT_TRUE(participants.ToStringEx().toQString().endsWith(
        QStringLiteral(";P2|03.05.2023 11:00:05;|Labor|unbekannt|False|False|False|True|False|30.12.1899|")));
}

TEST(DirectoryParticipants, AListSavedAsAFileLoadsBackEqual) {
    TKorvantaParticipants participants;
    TKorvantaParticipant* berger = participants.Add();
    berger->SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    berger->SetName(AnsiString("Praxis Dr. Anna Berger"));
    berger->SetParticipantType(TParticipantType(42));
    TKorvantaAddress* address = berger->Addresses()->Add();
    address->SetStreet(AnsiString("Kaistraße 12"));
    addTelecom(address->Telecoms(), TTelecomType(9), "0431 1", "Anmeldung");
    addTelecom(address->Telecoms(), TelecomTypeMail, "praxis@example.org");
    TKorvantaDoc* doc = berger->Docs()->Add();
    doc->SetLANR(AnsiString("123456701"));
    doc->SetPersonType(TPersonType(7));
    doc->Addresses()->Add()->SetCity(AnsiString("Kiel"));
    berger->NetworkItems()->Add()->SetKorvantaID(AnsiString("9A8B"));
    TLocalBinding* loopback = berger->LocalBindings()->Add();
    TLocalBinding* lan = berger->LocalBindings()->Add();
    lan->SetIP(AnsiString("192.168.1.10"));
    lan->SetIsPublic(true);
    loopback->SetActive(false);
    participants.Add()->SetName(AnsiString("Labor"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Participants-1.bin"));
    ASSERT_TRUE(participants.SaveToFile(file));
    TKorvantaParticipants read;
    ASSERT_TRUE(read.LoadFromFile(file));

    EXPECT_EQ(read.SaveToString(), participants.SaveToString());
    ASSERT_EQ(read.Count(), 2);
    const TKorvantaParticipant* readBerger = read.Items(0);
    EXPECT_EQ(int(readBerger->ParticipantType()), 42);
    EXPECT_EQ(readBerger->Addresses()->Items(0)->Telecoms()->Count(), 2);
    EXPECT_EQ(int(readBerger->Docs()->Items(0)->PersonType()), 7);
    EXPECT_EQ(readBerger->Docs()->Items(0)->Addresses()->DisplayFirstCity(), AnsiString("Kiel"));
    const TLocalBindings* bindings = readBerger->LocalBindings();
    ASSERT_EQ(bindings->Count(), 2);
    EXPECT_FALSE(bindings->Items(0)->IsPublic());
    EXPECT_TRUE(bindings->Items(1)->IsPublic());
    EXPECT_EQ(bindings->GetFirstPublicIP(), AnsiString("192.168.1.10"));
    EXPECT_EQ(bindings->GetFirstIP(), AnsiString("192.168.1.10"));
}

// The id look-up goes by an index; it must answer as the scan in list order did, first match first,
// whatever happened to the list since: 1 000 random changes among a few ids in mixed case, each
// followed by look-ups of every id.
TEST(DirectoryParticipants, IdLookUpsAnswerAsTheScanAfterRandomChanges) {
    const char* const ids[] = {"abc1", "ABC1", "Abc2", "xyz", "", "äbc1", "ÄBC1", "q"};
    const auto scan = [](const TKorvantaParticipants& List, const AnsiString& ID) {
        const AnsiString key = AnsiUpperCase(ID);
        for (int i = 0; i < List.Count(); ++i)
            if (AnsiUpperCase(List.Items(i)->KorvantaID()) == key)
                return i;
        return -1;
    };
    std::mt19937 random(193);
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    TKorvantaParticipants participants;
    for (int step = 0; step < 1000; ++step) {
        const int count = participants.Count();
        const AnsiString id = AnsiString(QString::fromUtf8(ids[pick(std::size(ids))]));
        switch (pick(count > 0 ? 7 : 1)) {
        case 0:
            participants.Add()->SetKorvantaID(id);
            break;
        case 1:
            participants.Delete(pick(count));
            break;
        case 2:
            participants.Items(pick(count))->SetKorvantaID(id);
            break;
        case 3:
            participants.Items(pick(count))->SetIndex(pick(count));
            break;
        case 4:
            participants.Sort(QStringLiteral("KorvantaID"));
            break;
        case 5:
            delete participants.Items(pick(count));
            break;
        default:
            // An item made with the list joins it at the end.
            new TKorvantaParticipant(&participants);
            break;
        }
        for (const char* probe : ids) {
            const AnsiString key = AnsiString(QString::fromUtf8(probe));
            ASSERT_EQ(participants.IndexOfKorvantaID(key), scan(participants, key))
                << "step " << step << ", id \"" << probe << "\"";
        }
        if (step % 250 == 249)
            participants.Clear();
    }
}

} // namespace
} // namespace korvanta
