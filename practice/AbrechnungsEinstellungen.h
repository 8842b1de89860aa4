#pragma once

#include "AnsiString.h"

#include <QHash>
#include <QString>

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
// Lines starting with ";" are comments. There is no editor: the file is written by hand.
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

private:
    QHash<QByteArray, AnsiString> FDefaultArztOfDerudi;
    QHash<QByteArray, AnsiString> FServiceDerudiRemap;
    QHash<QByteArray, AnsiString> FServiceArztRemap;
};

} // namespace korvanta
