#pragma once

#include "TransferFields_p.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The findings the findings-preview window offers after the practice system handed received findings
// over, and the record-entry abbreviations of the record-entry editor.
namespace korvanta {

// One finding. Stored after IntegerA in the order below.
class TVorschauDokument : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::AnsiString FullFileName READ FullFileName WRITE SetFullFileName)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormID READ KorvantaFormID WRITE SetKorvantaFormID)
    Q_PROPERTY(
        korvanta::AnsiString PatientDisplayString READ PatientDisplayString WRITE SetPatientDisplayString)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(int, DBInc, {})
    KORVANTA_STORED_FIELD(double, DateTime, {})
    KORVANTA_STORED_FIELD(AnsiString, Text, {})
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_STORED_FIELD(AnsiString, FullFileName, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaFormID, {})
    KORVANTA_STORED_FIELD(AnsiString, PatientDisplayString, {})
    KORVANTA_STORED_FIELD(int, ImageIndex, {})
    KORVANTA_STORED_FIELD(bool, Checked, {})
};

class TVorschauDokumente : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TVorschauDokumente(QObject* AOwner = nullptr);

    TVorschauDokument* Add() override;
    TVorschauDokument* GetItem(int Index) const;
    // Copies Value onto the finding at Index.
    void SetItem(int Index, const TVorschauDokument* Value);
};

// The program's list, without owner, created empty on first use. The hand-over of received findings
// to the practice system refills it; the client opens the preview window when it holds a finding.
TVorschauDokumente& VorschauDokumente();

// "A;B;D;DD;L;M;Z".
QString GetKarteKuerzelList();

} // namespace korvanta
