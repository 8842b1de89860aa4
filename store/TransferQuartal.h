#pragma once

#include "DBPatient.h"
#include "TransferDocument.h"
#include "TransferFields_p.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

// One calendar quarter of one practice with its patients, as the quarterly statistics build it.
// Stored after Integer1: Quartal (the quarter's first day, at first the current quarter's),
// LANR, TransferDerudi and DBPatienten (both owned).
class TTransferQuartal : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(double Quartal READ Quartal WRITE SetQuartal)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::TTransferDerudi* TransferDerudi READ TransferDerudi)
    Q_PROPERTY(korvanta::TDBPatienten* DBPatienten READ DBPatienten)

public:
    explicit TTransferQuartal(QObject* AOwner = nullptr);

    KORVANTA_STORED_FIELD(double, Quartal, {})
    KORVANTA_STORED_FIELD(AnsiString, LANR, {})

public:
    TTransferDerudi* TransferDerudi() const { return FTransferDerudi; }
    TDBPatienten* DBPatienten() const { return FDBPatienten; }

private:
    TTransferDerudi* FTransferDerudi;
    TDBPatienten* FDBPatienten;
};

} // namespace korvanta
