#pragma once

#include "TransferFields_p.h"
#include "stream/IDCollection.h"

#include "text/AnsiString.h"
#include <QObject>

namespace korvanta {

// One entry of a patient's record ("Karte"), as the store reads and writes the rows of "Karte":
// DBInc is the row's Inc (-1 while the entry is not stored), PatientenInc the patient's. Dates are
// date-time doubles.
class TTransferKarteItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::AnsiString RemoteBSNR READ RemoteBSNR WRITE SetRemoteBSNR)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::AnsiString Kuerzel READ Kuerzel WRITE SetKuerzel)
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(bool Neueintrag READ Neueintrag WRITE SetNeueintrag)
    Q_PROPERTY(korvanta::AnsiString Link READ Link WRITE SetLink)
    Q_PROPERTY(bool ImportToAIS READ ImportToAIS WRITE SetImportToAIS)
    Q_PROPERTY(double ImportLinkDatum READ ImportLinkDatum WRITE SetImportLinkDatum)
    Q_PROPERTY(korvanta::AnsiString KorvantaDocumentID READ KorvantaDocumentID WRITE SetKorvantaDocumentID)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormID READ KorvantaFormID WRITE SetKorvantaFormID)
    Q_PROPERTY(bool IsExport READ IsExport WRITE SetIsExport)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

public:
    using TIDCollectionItem::TIDCollectionItem;

    KORVANTA_STORED_FIELD(int, DBInc, -1)
    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(AnsiString, BSNR, {})
    KORVANTA_STORED_FIELD(AnsiString, LANR, {})
    KORVANTA_STORED_FIELD(AnsiString, RemoteBSNR, {})
    KORVANTA_STORED_FIELD(double, Datum, {})
    KORVANTA_STORED_FIELD(AnsiString, Kuerzel, {})
    KORVANTA_STORED_FIELD(AnsiString, Text, {})
    KORVANTA_STORED_FIELD(bool, Neueintrag, {})
    KORVANTA_STORED_FIELD(AnsiString, Link, {})
    KORVANTA_STORED_FIELD(bool, ImportToAIS, {})
    KORVANTA_STORED_FIELD(double, ImportLinkDatum, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaDocumentID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaFormID, {})
    KORVANTA_STORED_FIELD(bool, IsExport, {})
    KORVANTA_STORED_FIELD(int, UserColor, {})
    KORVANTA_STORED_FIELD(double, Modified, {})

public:
    // Run time only: to be taken over in the current import run, the finding file handed to the
    // practice system with the entry, and the check state in lists.
    bool WantImportToAIS = false;
    QString ExportBinaryFile;
    QString ExportBinaryFileExt;
    bool Checked = false;
};

class TTransferKarteItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TTransferKarteItems(QObject* parent = nullptr);
    TTransferKarteItem* Add() override;
    TTransferKarteItem* Items(int Index) const;

    // The first entry whose day lies in the calendar quarter of aDate (both ends included) and whose
    // Kuerzel equals aKuerzel without regard to case; -1 when none does.
    int IndexOfKuerzelAndQuartal(const AnsiString& aKuerzel, double aDate) const;

    // Run time only, counted by the current import run: entries with a link not yet taken over, and
    // entries taken over.
    int CountOfLinks = 0;
    int CountOfImported = 0;
};

} // namespace korvanta
