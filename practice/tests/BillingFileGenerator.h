/*
 * Writes the file front to back: a header, the practices with their doctors, the cases, and a
 * closing record. Lines collect in a memory buffer that is emptied into the file from time to
 * time, and cases are added until the wanted size is reached. What a patient is follows from the
 * patient's number, while what happens in a case is drawn at random. The content depends on Size,
 * Seed and the order of the draws, so an added or moved draw changes everything after it.
 */
#pragma once

// A seeded KVDT billing file in the shape of a real quarter: 3 practices with 10 doctors each,
// patients with several cases each (a fortieth of the cases without a patient number), five fee
// numbers billed in every case, one to three diagnoses, now and then a permanent diagnosis and a
// service billed by a colleague. ISO 8859-15 (field 9106 "3"), umlauts as such. About 220 000
// cases of 40 000 patients make 200 MB; smaller files keep the ratio of cases to patients.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <random>

namespace korvanta::test {

// The length counts itself (3), the id (4) and the line end (2) besides the content: "con0" under
// 8000 becomes "0138000con0". The id must have four characters, and content beyond 990 bytes would
// no longer fit three digits.
inline void AppendXdtLine(QByteArray& out, const char* id, const QByteArray& content) {
    out += QByteArray::number(9 + content.size()).rightJustified(3, '0');
    out += id;
    out += content;
    out += "\r\n";
}

// Practices 0 to 2 get 100011100, 100022200 and 100033300.
inline QByteArray BillingBSNR(int praxis) {
    return QByteArray::number(100000000 + 11100 * (praxis + 1));
}

// Doctor 2 of practice 1 gets 500001021. The doctor's part stays below 1000, so numbers of
// different practices cannot collide.
inline QByteArray BillingLANR(int praxis, int arzt) {
    return QByteArray::number(500000000 + praxis * 1000 + arzt * 10 + 1);
}

// Writes about Size bytes into FileName; aborts when the file cannot be written.
inline void WriteBillingFile(const QString& FileName, qint64 Size, unsigned Seed) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    std::mt19937 random(Seed);
    auto below = [&random](unsigned n) { return int(random() % n); };
    // A Size of 200 MB, taken as 200 * 2^20 bytes, gives 40000 patients and a tenth of it 4000.
    // Very small files still get 20.
    const int patients = std::max<qint64>(20, Size * 40000 / (qint64(200) << 20));
    QByteArray out;
    AppendXdtLine(out, "8000", "con0");
    AppendXdtLine(out, "9103", "05042024");
    AppendXdtLine(out, "9106", "3");
    for (int praxis = 0; praxis < 3; ++praxis) {
        AppendXdtLine(out, "8000", "besa");
        AppendXdtLine(out, "0201", BillingBSNR(praxis));
        AppendXdtLine(out, "0203",
                      "Praxis Nummer " + QByteArray::number(praxis + 1) + " f\xFCr Allgemeinmedizin");
        AppendXdtLine(out, "0205",
                      "Hauptstra\xDF"
                      "e " +
                          QByteArray::number(praxis + 1));
        AppendXdtLine(out, "0215", "90762");
        AppendXdtLine(out, "0216", "F\xFCrth");
        for (int arzt = 0; arzt < 10; ++arzt) {
            AppendXdtLine(out, "0212", BillingLANR(praxis, arzt));
            AppendXdtLine(out, "0211", "Arzt" + QByteArray::number(praxis * 10 + arzt));
            AppendXdtLine(out, "0220", "Vorname");
        }
    }
    AppendXdtLine(out, "8000", "adt0");
    AppendXdtLine(out, "9204", "12024");
    // The literals are split where a hex digit follows an escape; "\xF6de" would otherwise be read
    // as one longer escape.
    static const char* const names[] = {"M\xFCller",
                                        "Schr\xF6"
                                        "der",
                                        "Wei\xDF",
                                        "B\xE4"
                                        "cker",
                                        "Schmidt"};
    static const char* const ziffern[] = {"03000", "03040", "03220", "03230", "03360"};
    static const char* const kinds[] = {"0101", "0101", "0101", "0102", "0104"};
    // The sum covers bytes already in the file and those still in the buffer. It is tested once
    // per case, so the result exceeds Size by at most one case and the closing record. If the
    // header alone reaches Size, no case is written.
    for (qint64 fall = 0; file.size() + out.size() < Size; ++fall) {
        const int patient = below(unsigned(patients));
        // Practice, name, birth date and sex derive from the number, so repeated cases of a
        // patient agree. Patient 7 belongs to practice 1, has the third name and was born on
        // 17081937.
        const int praxis = patient % 3;
        const int arzt = below(10);
        AppendXdtLine(out, "8000", kinds[below(5)]);
        AppendXdtLine(out, "8100", "00000");
        if (below(40) != 0)
            AppendXdtLine(out, "3000", QByteArray::number(100 + patient));
        AppendXdtLine(out, "3003", QByteArray::number(fall));
        AppendXdtLine(out, "3101", names[patient % 5]);
        AppendXdtLine(out, "3102", "Patient" + QByteArray::number(patient));
        // Days run from 10 to 27 and months from 1 to 9 behind a fixed "0", which gives eight
        // digits and a date that exists in every month.
        AppendXdtLine(out, "3103",
                      QByteArray::number(10 + patient % 18) + "0" + QByteArray::number(1 + patient % 9) +
                          QByteArray::number(1930 + patient % 80));
        AppendXdtLine(out, "3107", "Am Markt " + QByteArray::number(patient % 200));
        AppendXdtLine(out, "3110", patient % 2 ? "1" : "2");
        AppendXdtLine(out, "3112", "90762");
        AppendXdtLine(out, "3113", "F\xFCrth");
        AppendXdtLine(out, "3119", "A" + QByteArray::number(100000000 + patient));
        AppendXdtLine(out, "4104", "72101");
        AppendXdtLine(out, "4109", "02012024");
        AppendXdtLine(out, "4111", "108018007");
        AppendXdtLine(out, "4112", "1");
        AppendXdtLine(out, "4122", "00");
        AppendXdtLine(out, "4239", "00");
        for (const char* ziffer : ziffern) {
            // The months 01 to 03 keep each service within the quarter named in field 9204.
            AppendXdtLine(out, "5000",
                          QByteArray::number(10 + below(18)) + "0" + QByteArray::number(1 + below(3)) +
                              "2024");
            AppendXdtLine(out, "5001", ziffer);
            AppendXdtLine(out, "5098", BillingBSNR(praxis));
            // One service in twelve draws its doctor anew from the same practice, which may pick
            // the case's own doctor again.
            AppendXdtLine(out, "5099", BillingLANR(praxis, below(12) == 0 ? below(10) : arzt));
        }
        for (int n = 1 + below(3); n > 0; --n) {
            // Drawn once per diagnosis, so that code and certainty go into a matching pair of
            // fields: 3673 with 3674, or 6001 with 6003.
            const bool dauer = below(8) == 0;
            AppendXdtLine(out, dauer ? "3673" : "6001",
                          QByteArray(1, "EIJKMZ"[below(6)]) + QByteArray::number(10 + below(60)) + "." +
                              QByteArray::number(below(10)));
            AppendXdtLine(out, dauer ? "3674" : "6003", QByteArray(1, "GVZA"[below(4)]));
        }
        // Writing out above 4 MB keeps memory use small for large files. The buffer must be
        // cleared afterwards, or its cases would be written and counted twice.
        if (out.size() > (4 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    AppendXdtLine(out, "8000", "con9");
    file.write(out);
}

} // namespace korvanta::test
