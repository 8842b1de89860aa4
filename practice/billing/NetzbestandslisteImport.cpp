// Reading a roster file into the roster list of its quarter, and building a quarter's difference
// list against the quarter before.
#include "KorvantaClientUtils.h"
#include "billing/BDT_StatistikIndex.h"
#include "billing/Netzbestandsliste.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <optional>

namespace korvanta {

namespace {

// A roster file of a network of some thousand doctors is a few tens of megabytes.
constexpr qint64 NBLMaxFileSize = qint64(256) << 20;
// Counted in UTF-16 units of the decoded text, not in bytes of the file. A line of exactly 65536
// units still passes.
constexpr qsizetype NBLMaxLineLength = 64 * 1024;
// Written into every imported patient's IK_weg: the contracting health insurer.
const char* const NBLVertragsIK = "108018007";

// The patients of one doctor by their insurance numbers, so that finding the first patient who
// shares a number with a line costs a few probes instead of a scan: the answer is PatientExist's.
// Positions are checked against the patient's current numbers, so a patient whose numbers were
// replaced is found only by its new ones.
class TNBL_KVNRIndex {
public:
    // Keeps a reference to Patienten, so the list must outlive the index. Patients already in the
    // list are entered here; patients added later are found only after a call of Added.
    explicit TNBL_KVNRIndex(const TNBL_Patienten& Patienten) : FPatienten(Patienten) {
        for (int i = 0; i < Patienten.Count(); ++i)
            Added(i);
    }

    // The patient at Index holds the numbers it holds now.
    void Added(int Index) {
        // Empty numbers are left out, so two patients without numbers do not match each other. A
        // second call for the same Index enters its position again, which does no harm because
        // Find looks for the lowest position. Entries of replaced numbers stay in the map and are
        // filtered out by holds.
        for (const QString& nummer : FPatienten.Items(Index)->KVNRList())
            if (!nummer.isEmpty())
                FMap[key(nummer)].append(Index);
    }

    // The lowest position over all numbers wins, not the hit of the first number. With the numbers
    // X at position 7 and Y at position 3, Find({X, Y}) gives the patient at 3. Returns nullptr
    // when no number is held by a patient.
    TNBL_Patient* Find(const QStringList& Nummern) const {
        int best = -1;
        for (const QString& nummer : Nummern) {
            if (nummer.isEmpty())
                continue;
            const auto it = FMap.constFind(key(nummer));
            if (it == FMap.constEnd())
                continue;
            // The position is compared first, so holds runs only for a candidate that would
            // improve the result.
            for (const int index : *it)
                if ((best < 0 || index < best) && holds(index, nummer))
                    best = index;
        }
        return best < 0 ? nullptr : FPatienten.Items(best);
    }

private:
    // Entering and looking up must use the same folding, or numbers that differ in case would land
    // under different keys.
    static QByteArray key(const QString& Nummer) { return BDT_FoldCase(Nummer.toUtf8()); }
    // Guards against outdated map entries: a duplicate line in the import can give a patient other
    // numbers while its position is still listed under the old ones.
    bool holds(int Index, const QString& Nummer) const {
        for (const QString& eigen : FPatienten.Items(Index)->KVNRList())
            if (QString::compare(eigen, Nummer, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    const TNBL_Patienten& FPatienten;
    QHash<QByteArray, QList<int>> FMap;
};

// YYYYMMDD as a date; 0 when it is none.
double nblYYYYMMDD(const QString& Text) {
    // Takes exactly eight characters: "20240229" is split into 2024, 2 and 29. The result 0 stands
    // for empty text, text of another length and impossible days alike, so a caller can't tell
    // them apart.
    if (Text.size() != 8)
        return 0;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int year = Text.left(4).toInt(&ok1);
    const int month = Text.mid(4, 2).toInt(&ok2);
    const int day = Text.mid(6, 2).toInt(&ok3);
    double result = 0;
    if (!ok1 || !ok2 || !ok3 || !TryEncodeDate(year, month, day, result))
        return 0;
    return result;
}

// The lines of the missing-field messages, one summary per kind instead of a box per field.
struct TNBL_Fehlfelder {
    // One kind for each of the fields 12 to 16 of a line. The caller passes the field number minus
    // 12, so this count, the order of texts in Text and that loop must change together.
    static constexpr int Kinds = 5;
    // Limits the line numbers listed per kind, not the count, which goes on.
    static constexpr int Shown = 10;
    int Count[Kinds] = {};
    QList<int> Lines[Kinds];

    void Add(int Kind, int Line) {
        // The count is compared before it is raised: the tenth line finds 9 and is listed, the
        // eleventh finds 10 and is only counted.
        if (Count[Kind]++ < Shown)
            Lines[Kind] << Line;
    }
    QString Text() const {
        static const char* const texts[Kinds] = {
            ", Patient hat keinen Nachname!", ", Patient hat keinen Vornamen!",
            ", Patient hat kein Geburtsdatum!", ", Patient hat keinen Versichertenstatus!",
            ", Patient hat kein Geschlecht!"};
        QStringList result;
        for (int kind = 0; kind < Kinds; ++kind) {
            if (Count[kind] == 0)
                continue;
            QStringList zeilen;
            for (const int line : Lines[kind])
                zeilen << QString::number(line);
            // With 11 lines of a kind the text starts with "11 Zeilen", lists ten line numbers and
            // ends in ", ...)". The second arg call fills its three texts in one pass, so a
            // percent sign in one of them is not taken for a placeholder.
            result << QStringLiteral("%1 Zeilen%2 (Zeile %3%4)")
                          .arg(Count[kind])
                          .arg(QString::fromUtf8(texts[kind]), zeilen.join(QStringLiteral(", ")),
                               Count[kind] > Shown ? QStringLiteral(", ...") : QString());
        }
        return result.join(QStringLiteral("\r\n"));
    }
};

// The text of valid UTF-8 with at least one multi-byte sequence; nothing for plain ASCII (which
// stays with the code page) and for anything else.
std::optional<QString> nblUTF8Text(const QByteArray& Bytes) {
    // The cast is needed because char may be signed: a byte such as 0xC3 would then be negative
    // and pass as ASCII. An empty array also counts as plain ASCII.
    if (std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the bytes an error. Otherwise the decoder
    // would keep it for a next call and report none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode converts only when its result is turned into a QString. The type must therefore be
    // spelt out here: with auto, hasError would be asked before anything was decoded.
    QString text = decoder.decode(Bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Number counts from 1. A line with too few fields gives empty text for the missing ones, so
// callers need no length check of their own.
QString nblField(const QStringList& Fields, int Number) {
    return Number <= Fields.size() ? Fields.at(Number - 1) : QString();
}

} // namespace

// The encoding is chosen in a fixed order: a byte order mark first, then UTF-8 by content if
// ErkenneUTF8 is set, and otherwise the code page of AnsiString. On false, Lines is empty and
// Error holds the reason.
bool ReadNetzbestandslisteLines(const QString& FileName, QStringList& Lines, QString& Error,
                                bool ErkenneUTF8) {
    Lines.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = file.errorString();
        return false;
    }
    // Checked before readAll, so that an oversized file is not loaded into memory first.
    if (file.size() > NBLMaxFileSize) {
        Error = QStringLiteral("Datei ist größer als %1 MB").arg(NBLMaxFileSize >> 20);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    else if (bytes.startsWith("\xFE\xFF")) {
        // fromUtf16 reads the units in the machine's own byte order, so the two bytes of each
        // big-endian unit are exchanged first. An odd byte at the end stays unswapped and is
        // dropped by the division by 2.
        QByteArray swapped = bytes.mid(2);
        for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(swapped.constData()), swapped.size() / 2);
    } else if (std::optional<QString> utf8 = ErkenneUTF8 ? nblUTF8Text(bytes) : std::nullopt)
        text = std::move(*utf8);
    else
        text = AnsiString::fromBytes(bytes).toQString();
    // An empty line in the middle is kept as an empty string, while a line break at the end of the
    // text adds no further line. "a\r\n\r\nb\r\n" gives the three lines "a", "" and "b".
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (end - start > NBLMaxLineLength) {
            Error = QStringLiteral("Zeile %1 ist länger als %2 KB")
                        .arg(Lines.size() + 1)
                        .arg(NBLMaxLineLength / 1024);
            // The lines read so far are dropped, so the caller can't go on with part of a file.
            // The line number in the message counts from 1 and has to be taken before this.
            Lines.clear();
            return false;
        }
        Lines << text.mid(start, end - start);
        // CR LF is one line break. A CR or an LF alone ends a line too.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return true;
}

// Liste is null until a list of the quarter is found or a new one is added. It may already point
// to the found list when reading the lines fails, so the return value decides whether the import
// succeeded.
bool TNetzbestandslisten::ImportNetzbestandsliste(const QString& aFileName, TNetzbestandsliste*& Liste) {
    static const QString prefix = QStringLiteral("TNetzbestandslisten.ImportNetzbestandsliste... ");
    Liste = nullptr;
    const int methode = Logger().EnterMethode(prefix + aFileName);
    // The guard leaves the log's method on each of the early returns below and when an exception
    // passes.
    const auto leave = qScopeGuard([methode] { Logger().LeaveMethode(methode); });
    if (!QFileInfo::exists(aFileName)) {
        Report(ptError, prefix + QStringLiteral("Datei %1 ist nicht vorhanden!").arg(aFileName));
        return false;
    }
    if (QFileInfo(aFileName).suffix().compare(QStringLiteral("CSV"), Qt::CaseInsensitive) != 0) {
        Report(ptError, prefix + QStringLiteral("Datei %1 muss eine CSV-Datei sein!").arg(aFileName));
        return false;
    }
    try {
        Report(ptInfo, QStringLiteral("Netzbestandsliste öffnen: ") + aFileName);
        QStringList lines;
        QString error;
        if (!ReadNetzbestandslisteLines(aFileName, lines, error)) {
            Report(ptError, prefix + QStringLiteral("Datei %1: %2").arg(aFileName, error));
            return false;
        }
        Report(ptInfo, QStringLiteral("Anzahl Zeilen = %1").arg(lines.size()));
        // A file of a single line is refused as well, not just one without lines.
        if (lines.size() < 2) {
            Report(ptError, prefix + QStringLiteral("Datei ist leer!"));
            return false;
        }
        // The quarter is taken from the start of the first line: "20243" gives the year 2024 and
        // quarter 3, and from these 1 September 2024. toInt yields 0 for text that is no number,
        // which the check below catches. The same line is read again as a patient line in the
        // loop.
        const int jahr = lines.first().left(4).toInt();
        const int quartal = lines.first().mid(4, 1).toInt();
        if (jahr == 0 || quartal == 0) {
            Report(ptError, prefix + QStringLiteral("Quartalsangabe in Zeile 1 ist falsch kodiert!"));
            return false;
        }
        // The first day of the quarter's last month; a quarter above 4 is no date.
        const double quartalsDatum = EncodeDate(jahr, 3 * quartal, 1);

        TNetzbestandsliste* liste = NetzbestandslisteOfQuartal(quartalsDatum);
        // A list with registered users is refused, because the import would replace its doctors
        // and patients while others work with them.
        if (liste && !liste->RegisterList.empty()) {
            Report(ptError,
                   QStringLiteral("Die Netzbestandsliste wird noch von einer anderen Instanz verwendet und "
                                  "kann nicht überschrieben werden!"));
            return false;
        }
        Liste = liste;
        Report(ptInfo, liste ? QStringLiteral("Netzbestandsliste wird überschrieben...")
                             : QStringLiteral("Netzbestandsliste wird neu angelegt..."));

        // The lines go into doctors of their own; the list takes them only when all were read.
        auto aerzte = std::make_unique<TNBL_BSNRLANRs>();
        // indizes owns the indexes and indexOf points to them. They are held by pointer so that
        // growth of the vector doesn't move them. Both are declared after aerzte and so go before
        // it, whose patient lists the indexes refer to.
        std::vector<std::unique_ptr<TNBL_KVNRIndex>> indizes;
        QHash<const TNBL_BSNRLANR*, TNBL_KVNRIndex*> indexOf;
        // Overwritten by each line, so the second field of the last line becomes the list's
        // NetzID.
        AnsiString netzID;
        int doppelte = 0;
        TNBL_Fehlfelder fehlfelder;
        ProgressManager().Run(this, 0, int(lines.size()), QStringLiteral("Netzbestandsliste parsen"));
        const auto stop = qScopeGuard([this] { ProgressManager().Stop(this); });
        for (int i = 0; i < lines.size(); ++i) {
            if (i % 100 == 0)
                ProgressManager().Change(this, 0, int(lines.size()), i,
                                         QStringLiteral("Netzbestandsliste parsen"));
            // Empty fields are kept by split, so the field numbers below hold however many fields
            // before them are empty.
            const QStringList felder = lines.at(i).split(u';');
            netzID = AnsiString(nblField(felder, 2));
            // Padded to nine characters in front: "1234567" becomes "001234567" and "12345678"
            // becomes "012345678". This must happen before the look-up, or one doctor written in
            // two ways would become two. Other lengths stay as they are.
            QString lanr = nblField(felder, 3);
            if (lanr.size() == 7)
                lanr.prepend(QStringLiteral("00"));
            else if (lanr.size() == 8)
                lanr.prepend(u'0');
            // Padded at the end, unlike the LANR: "1234567" becomes "123456700".
            QString bsnr = nblField(felder, 4);
            if (bsnr.size() == 7)
                bsnr.append(QStringLiteral("00"));
            // A doctor is identified by both numbers together, so one LANR at two BSNRs gives two
            // doctors.
            TNBL_BSNRLANR* arzt = aerzte->NBL_BSNRLANROfBSNRLANR(AnsiString(bsnr), AnsiString(lanr));
            if (!arzt) {
                arzt = aerzte->AddObject(AnsiString(bsnr), AnsiString(lanr));
                // The index is made while the new doctor has no patients yet and is kept up by the
                // Added call at the end of each line. As every doctor in aerzte is created here,
                // the look-up in indexOf below finds an index for each.
                indizes.push_back(std::make_unique<TNBL_KVNRIndex>(*arzt->NBL_Patienten()));
                indexOf.insert(arzt, indizes.back().get());
            }
            arzt->FNBL_ChagedMode = NBL_ChagedModeZugang;

            QStringList nummern;
            for (int feld = 6; feld <= 11; ++feld) {
                const QString nummer = nblField(felder, feld);
                // Only reported; the short number is still stored and used for matching.
                if ((nummer.startsWith(u'A') || nummer.startsWith(u'Z')) && nummer.size() < 10)
                    Report(ptError, QStringLiteral("eGK ist nicht 10-stellig! ") + nummer);
                nummern << nummer;
            }
            // The field number minus 12 selects the kind: field 14 is kind 2, the missing date of
            // birth.
            for (int feld = 12; feld <= 16; ++feld)
                if (nblField(felder, feld).isEmpty())
                    fehlfelder.Add(feld - 12, i);
            const QString nachname = nblField(felder, 12);
            const QString vorname = nblField(felder, 13);

            TNBL_Patienten* patienten = arzt->NBL_Patienten();
            TNBL_KVNRIndex* index = indexOf.value(arzt);
            TNBL_Patient* patient = index->Find(nummern);
            // Duplicates are looked for within one doctor only. The hit is not added again: its
            // fields are overwritten below, so the last line wins. The same person under two
            // doctors stays two patients.
            if (patient) {
                // The warning PatientExist gives for the hit.
                patienten->PatientExist(nummern, true);
                QString liste;
                for (const QString& nummer : nummern)
                    liste += nummer + QStringLiteral("\r\n");
                Report(ptError,
                       QStringLiteral("Warnung! Patient %1, %2 Inc %3 %4... gefunden %5 Inc %6  ist mehrfach "
                                      "vorhanden!")
                           .arg(nachname, vorname)
                           .arg(i)
                           .arg(liste, patient->DisplayString())
                           .arg(patient->Index()));
                ++doppelte;
            } else
                patient = patienten->Add();
            patient->FVorname = AnsiString(vorname);
            patient->FNachname = AnsiString(nachname);
            patient->FGeburtsdatum = nblYYYYMMDD(nblField(felder, 14));
            patient->FGeschlecht = AnsiString(nblField(felder, 16));
            patient->FIK_weg = AnsiString(NBLVertragsIK);
            patient->FVersichertenStatus = AnsiString(nblField(felder, 15));
            // A "0" leaves the date untouched, so a duplicate keeps the one from its earlier line.
            // An empty or unreadable field, on the other hand, writes 0.
            if (nblField(felder, 17) != QStringLiteral("0"))
                patient->FBeginn = nblYYYYMMDD(nblField(felder, 17));
            if (nblField(felder, 18) != QStringLiteral("0"))
                patient->FEnde_weg = nblYYYYMMDD(nblField(felder, 18));
            // Empty numbers are joined too, so the six fields give five commas and each number
            // keeps its place. The comparison for a change of doctor relies on this exact text.
            patient->SetKVNRs(AnsiString(nummern.join(u',')));
            patient->CalcCanBAA(quartalsDatum);
            // Must follow SetKVNRs, as Added enters the numbers the patient holds at that moment.
            index->Added(patient->Index());
        }

        const QString fehlt = fehlfelder.Text();
        if (!fehlt.isEmpty())
            Report(ptWarning, fehlt);
        // A new list is added only after the loop, so an exception while parsing leaves no empty
        // list behind.
        if (!liste)
            Liste = liste = Add();
        liste->FreeBlob(true);
        liste->SetQuartal(quartalsDatum);
        liste->SetImportFileName(AnsiString(aFileName));
        liste->SetNetzID(netzID);
        liste->SetAnzahlFireWallAerzte(0);
        liste->SetAnzahlFireWallPatienten(0);
        liste->NBL_BSNRLANRs()->Assign(aerzte.get());
        // The import registers as a user for the time of calculating and saving. UnLoadBlob below
        // must name the same user and id. Loaded is set by hand because the contents come from the
        // file and not from LoadBlob.
        liste->RegisterUser(this, QStringLiteral("1"));
        liste->Loaded = true;
        liste->CalcServiceProperties();
        liste->Save();
        liste->UnLoadBlob(this, QStringLiteral("1"));
        Report(ptInfo, QStringLiteral("Netzbestandsliste wurde erfolgreich importiert..."));
        Report(ptInfo, QStringLiteral("%1 Patienten kamen mehrfach vor...").arg(doppelte));
        // The quarter's difference list was built from the former contents. It stays marked
        // invalid until CreateDifferenzliste builds it again and clears the mark.
        if (TNetzbestandsliste* differenz =
                NetzbestandsDifferenzlisten().NetzbestandslisteOfQuartal(quartalsDatum))
            differenz->SetInvalid(true);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, prefix + ExceptionMessage(e));
        return false;
    }
}

namespace {

// The entry of Arzt's numbers in the difference list; a copy of Arzt without patients when there
// is none yet.
TNBL_BSNRLANR* nblDifferenzArzt(TNBL_BSNRLANRs& Differenz, const TNBL_BSNRLANR& Arzt) {
    // Looking first keeps one entry per doctor, however many of its patients have changed.
    if (TNBL_BSNRLANR* eintrag = Differenz.NBL_BSNRLANROfBSNRLANR(Arzt.BSNR(), Arzt.LANR()))
        return eintrag;
    TNBL_BSNRLANR* eintrag = Differenz.Add();
    eintrag->Assign(&Arzt);
    // Assign brings the doctor's patients along, but the entry may hold only the changed ones,
    // which nblDifferenzPatient adds one by one.
    eintrag->NBL_Patienten()->Clear();
    return eintrag;
}

// A copy of Patient in Eintrag, not yet exported, with Mode.
void nblDifferenzPatient(TNBL_BSNRLANR& Eintrag, const TNBL_Patient& Patient, TNBL_ChagedMode Mode) {
    TNBL_Patient* kopie = Eintrag.NBL_Patienten()->Add();
    kopie->Assign(&Patient);
    // Both values are set after Assign, so that they replace whatever was taken over from Patient.
    kopie->SetNachDTAExportiert(false);
    kopie->SetNBL_ChagedMode(Mode);
}

} // namespace

// Compares the doctors first and then the patients of doctors present in both quarters, and
// finally pairs departures with arrivals. This list is changed too: its doctors and patients get
// their modes, and its counters are set anew. The result belongs to the collection of difference
// lists; nullptr means failure.
TNetzbestandsliste* TNetzbestandsliste::CreateDifferenzliste() {
    static const QString prefix = QStringLiteral("TNetzbestandsliste.CreateDifferenzliste... ");
    if (FIsDifferenzListe) {
        Report(ptError, prefix + QStringLiteral("Eine Differenzliste kann keine Differenzliste erstellen!"));
        return nullptr;
    }
    TNetzbestandsliste* vor = Vorquartal();
    if (!vor) {
        Report(ptError, QStringLiteral("Das benötigte Vorquartal existiert nicht!"));
        return nullptr;
    }
    const QString id = QStringLiteral("1");
    LoadBlob(this, id);
    vor->LoadBlob(this, id);
    Report(ptInfoDetail, QStringLiteral("Quartal %1 wird mit Quartal %2 verglichen...")
                             .arg(DisplayString(), vor->DisplayString()));
    // Declared before the guard, which reads it by reference on leaving: it is unloaded only if it
    // was set by then. On success the guard also runs, so the caller receives the list after its
    // UnLoadBlob.
    TNetzbestandsliste* diff = nullptr;
    const auto unload = qScopeGuard([&] {
        if (diff)
            diff->UnLoadBlob(this, id);
        UnLoadBlob(this, id);
        vor->UnLoadBlob(this, id);
    });
    try {
        TNetzbestandslisten& differenzen = NetzbestandsDifferenzlisten();
        TNetzbestandsliste* liste = differenzen.NetzbestandslisteOfQuartal(FQuartal);
        if (!liste)
            liste = differenzen.Add();
        diff = liste;
        diff->SetIsDifferenzListe(true);
        diff->SetInvalid(false);
        diff->SetQuartal(FQuartal);
        // An existing difference list of the quarter is reused. Its doctors and the counters below
        // are cleared, or a second run would add to the results of the first.
        diff->FAerzte->Clear();
        diff->Loaded = true;
        diff->RegisterUser(this, id);
        FZugang = 0;
        FAbgang = 0;
        diff->FZugang = 0;
        diff->FAbgang = 0;
        diff->FBetreuerwechsel = 0;
        TNBL_BSNRLANRs& aktuelle = *FAerzte;
        TNBL_BSNRLANRs& vorige = *vor->FAerzte;
        TNBL_BSNRLANRs& differenz = *diff->FAerzte;

        // New doctors, with all their patients.
        for (int i = 0; i < aktuelle.Count(); ++i) {
            TNBL_BSNRLANR* arzt = aktuelle.Items(i);
            if (vorige.IndexOfBSNRLANR(arzt->BSNR(), arzt->LANR()) >= 0) {
                // The import marks every doctor as Zugang; this takes the mark back for doctors
                // who were there in the quarter before.
                arzt->SetNBL_ChagedMode(NBL_ChagedModeNone);
                continue;
            }
            Report(ptInfoDetail, QStringLiteral("Arzt %1 ist neu...").arg(arzt->DisplayHint()));
            TNBL_BSNRLANR* kopie = differenz.Add();
            kopie->Assign(arzt);
            kopie->SetNBL_ChagedMode(NBL_ChagedModeZugang);
            arzt->SetNBL_ChagedMode(NBL_ChagedModeZugang);
            for (int j = 0; j < kopie->NBL_Patienten()->Count(); ++j) {
                kopie->NBL_Patienten()->Items(j)->SetNBL_ChagedMode(NBL_ChagedModeZugang);
                ++diff->FZugang;
                ++kopie->FZugang;
                ++FZugang;
            }
            // The copy and the original are separate objects, so the patients of this list need
            // the mark as well.
            for (int j = 0; j < arzt->NBL_Patienten()->Count(); ++j)
                arzt->NBL_Patienten()->Items(j)->SetNBL_ChagedMode(NBL_ChagedModeZugang);
        }
        // Vanished doctors.
        for (int i = 0; i < vorige.Count(); ++i) {
            // The previous quarter's doctors are only read. The mode Abgang goes to the copies in
            // the difference list.
            const TNBL_BSNRLANR* arzt = vorige.Items(i);
            if (aktuelle.IndexOfBSNRLANR(arzt->BSNR(), arzt->LANR()) >= 0)
                continue;
            TNBL_BSNRLANR* kopie = differenz.Add();
            kopie->Assign(arzt);
            kopie->SetNBL_ChagedMode(NBL_ChagedModeAbgang);
            for (int j = 0; j < kopie->NBL_Patienten()->Count(); ++j) {
                kopie->NBL_Patienten()->Items(j)->SetNBL_ChagedMode(NBL_ChagedModeAbgang);
                ++diff->FAbgang;
                ++kopie->FAbgang;
                ++FAbgang;
            }
        }
        // New patients of staying doctors.
        ProgressManager().Run(this, 0, aktuelle.Count(), QStringLiteral("Differenzbildung"));
        for (int i = 0; i < aktuelle.Count(); ++i) {
            ProgressManager().Change(this, 0, aktuelle.Count(), i, QStringLiteral("Differenzbildung"));
            TNBL_BSNRLANR* arzt = aktuelle.Items(i);
            const TNBL_BSNRLANR* vorher = vorige.NBL_BSNRLANROfBSNRLANR(arzt->BSNR(), arzt->LANR());
            if (!vorher)
                continue;
            // Built once per doctor, outside the patient loop. One shared number is enough to
            // count as staying: "X,Y" before and "Y,Z" now is the same patient. A patient without
            // numbers matches nobody and so appears as an arrival here and as a departure in the
            // next pass.
            const TNBL_KVNRIndex frueher(*vorher->NBL_Patienten());
            for (int j = 0; j < arzt->NBL_Patienten()->Count(); ++j) {
                TNBL_Patient* patient = arzt->NBL_Patienten()->Items(j);
                if (frueher.Find(patient->KVNRList())) {
                    patient->SetNBL_ChagedMode(NBL_ChagedModeNone);
                    continue;
                }
                // Called only on a change, so a doctor whose patients all stayed gets no entry.
                TNBL_BSNRLANR* eintrag = nblDifferenzArzt(differenz, *arzt);
                nblDifferenzPatient(*eintrag, *patient, NBL_ChagedModeZugang);
                ++eintrag->FZugang;
                ++diff->FZugang;
                ++FZugang;
                patient->SetNBL_ChagedMode(NBL_ChagedModeZugang);
            }
        }
        ProgressManager().Stop(this);
        // Departed patients of staying doctors.
        ProgressManager().Run(this, 0, vorige.Count(), QStringLiteral("Differenzbildung"));
        for (int i = 0; i < vorige.Count(); ++i) {
            ProgressManager().Change(this, 0, vorige.Count(), i, QStringLiteral("Differenzbildung"));
            const TNBL_BSNRLANR* arzt = vorige.Items(i);
            const TNBL_BSNRLANR* jetzt = aktuelle.NBL_BSNRLANROfBSNRLANR(arzt->BSNR(), arzt->LANR());
            if (!jetzt)
                continue;
            const TNBL_KVNRIndex heute(*jetzt->NBL_Patienten());
            for (int j = 0; j < arzt->NBL_Patienten()->Count(); ++j) {
                const TNBL_Patient* patient = arzt->NBL_Patienten()->Items(j);
                if (heute.Find(patient->KVNRList()))
                    continue;
                // Looked up here first because nblDifferenzArzt doesn't tell whether it made the
                // entry. A new one is copied from the previous quarter's doctor, whose mode
                // belongs to that quarter and is reset. An entry left by the pass before is not
                // touched.
                TNBL_BSNRLANR* eintrag = differenz.NBL_BSNRLANROfBSNRLANR(arzt->BSNR(), arzt->LANR());
                if (!eintrag) {
                    eintrag = nblDifferenzArzt(differenz, *arzt);
                    eintrag->SetNBL_ChagedMode(NBL_ChagedModeNone);
                }
                nblDifferenzPatient(*eintrag, *patient, NBL_ChagedModeAbgang);
                ++eintrag->FAbgang;
                ++diff->FAbgang;
                ++FAbgang;
            }
        }
        ProgressManager().Stop(this);
        // A change of doctor: who left one doctor and came to another with the very same numbers.
        QHash<QByteArray, QList<TNBL_Patient*>> zugaenge;
        // Runs after all passes, when every arrival is in the difference list. The stored pointers
        // stay valid because no patient is added or removed from here on.
        for (int i = 0; i < differenz.Count(); ++i)
            for (int j = 0; j < differenz.Items(i)->NBL_Patienten()->Count(); ++j) {
                TNBL_Patient* patient = differenz.Items(i)->NBL_Patienten()->Items(j);
                // The whole number text is the key, so all numbers and their order must agree.
                // This is stricter than Find, which needs one common number.
                if (patient->NBL_ChagedMode() == NBL_ChagedModeZugang)
                    zugaenge[patient->KVNRs().bytes()] << patient;
            }
        for (int i = 0; i < differenz.Count(); ++i)
            for (int j = 0; j < differenz.Items(i)->NBL_Patienten()->Count(); ++j) {
                TNBL_Patient* abgang = differenz.Items(i)->NBL_Patienten()->Items(j);
                if (abgang->NBL_ChagedMode() != NBL_ChagedModeAbgang)
                    continue;
                // value gives an empty list for an unknown key, so a departure without an arrival
                // is passed over. Pairs are counted, not persons: one departure with two matching
                // arrivals adds 2.
                for (TNBL_Patient* zugang : zugaenge.value(abgang->KVNRs().bytes())) {
                    abgang->SetBetreuerwechsel(true);
                    zugang->SetBetreuerwechsel(true);
                    ++diff->FBetreuerwechsel;
                }
            }

        diff->CalcServiceProperties();
        diff->Save();
        differenzen.SaveToFile(KorvantaClientManager().GetNetzbestandsDifferenzlistenBinFile());
        // This list is saved too, since the comparison changed its modes and counters.
        Save();
        if (Parent())
            Parent()->SaveToFile(KorvantaClientManager().GetNetzbestandslistenBinFile());
        return diff;
    } catch (const std::exception& e) {
        Report(ptException, prefix + ExceptionMessage(e));
        return nullptr;
    }
}

} // namespace korvanta
