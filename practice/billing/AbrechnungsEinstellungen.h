#pragma once

#include "text/AnsiString.h"

#include <QHash>
#include <QString>

#include <array>

namespace korvanta {

// The rules of the billing statistics that hold for one practice or doctor: which doctor a
// practice without one gets, and which practice or doctor a service billed by a practice and
// doctor is booked to. They live in "Abrechnung.ini" in the data tree's System folder, a plain
// ini file in the ANSI code page; a missing file means no rules. Numbers compare without regard
// to case.
//
//   [DefaultArztOfDerudi]
//   123456700=987654301          practice = its default doctor
//   [ServiceDerudiRemap]
//   123456700;987654302=222222200   practice;doctor = target practice
//   [ServiceArztRemap]
//   123456700;987654303=987654301   practice;doctor = target doctor
//
//   [CSVImport]
//   Layout1=PRAXISA              the key a CSV export's file name begins with, layouts 1 to 9
//   BSNR2=123456700              the practice and doctor every row of layouts 2, 3, 5 and 6 is
//   LANR2=987654301              booked to
//   DiagName2=Praxis             name word and suffix of layout 2's second file
//   DiagSuffix2=export
//   CSVArztRemap.111111101=987654301   a doctor number of layout 4 replaced by another
//
// Lines starting with ";" are comments. There is no editor: the file is written by hand.

// A layout of the practice systems' CSV exports, as configured.
struct CSVImportLayout {
    // Upper case; a layout without a key is never chosen.
    QString Key;
    // Layouts 2, 3, 5 and 6 book every row to these numbers.
    AnsiString BSNR;
    AnsiString LANR;
};

class TAbrechnungsEinstellungen {
public:
    // "Abrechnung.ini" in the data tree's System folder.
    static QString DefaultFileName();

    // Replaces the rules by those of the file. A missing file gives no rules and true; a file that
    // cannot be read is reported and gives no rules and false.
    bool LoadFromFile(const QString& FileName);
    void Clear();

    void AddDefaultArztOfDerudi(const AnsiString& BSNR, const AnsiString& LANR);
    void AddServiceDerudiRemap(const AnsiString& BSNR, const AnsiString& LANR, const AnsiString& ZielBSNR);
    void AddServiceArztRemap(const AnsiString& BSNR, const AnsiString& LANR, const AnsiString& ZielLANR);

    // The doctor paired with the practice; false when none.
    bool DefaultArztOfDerudi(const AnsiString& BSNR, AnsiString& LANR) const;
    // The target of a service billed by practice and doctor; false when none.
    bool ServiceDerudiRemap(const AnsiString& BSNR, const AnsiString& LANR, AnsiString& ZielBSNR) const;
    bool ServiceArztRemap(const AnsiString& BSNR, const AnsiString& LANR, AnsiString& ZielLANR) const;

    // The CSV layouts 1 to 9 at positions 0 to 8.
    std::array<CSVImportLayout, 9> CSVLayouts;
    // Layout 2's second file is <folder>/<CSVDiagName>_Diag-<quarter>-<year>-<CSVDiagSuffix>.csv.
    QString CSVDiagName;
    QString CSVDiagSuffix;
    void AddCSVArztRemap(const AnsiString& LANR, const AnsiString& ZielLANR);
    // The doctor number layout 4 books a doctor's rows to; false when it keeps its own.
    bool CSVArztRemap(const AnsiString& LANR, AnsiString& ZielLANR) const;

private:
    QHash<QByteArray, AnsiString> FCSVArztRemap;
    QHash<QByteArray, AnsiString> FDefaultArztOfDerudi;
    QHash<QByteArray, AnsiString> FServiceDerudiRemap;
    QHash<QByteArray, AnsiString> FServiceArztRemap;
};

} // namespace korvanta
