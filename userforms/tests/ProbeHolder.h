#pragma once

#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "os/ShellManager.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace korvanta::test {

// A holder of any kind with one own property, as an image-list reference of the kind holders.
class TProbeHolder : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)

    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})

public:
    TProbeHolder(TObjType Kind, TUserControl* Owner) : TUserBaseObj(Kind, Owner) {}
};

// Probe holders for every kind with a holder while it lives; the factories before it come back.
class TScopedProbeHolders {
public:
    TScopedProbeHolders();
    ~TScopedProbeHolders();
    TScopedProbeHolders(const TScopedProbeHolders&) = delete;
    TScopedProbeHolders& operator=(const TScopedProbeHolders&) = delete;

private:
    THolderFactories FSaved;
};

// The messages shown to the user while it lives.
class TShownMessages {
public:
    TShownMessages();
    ~TShownMessages();
    TShownMessages(const TShownMessages&) = delete;
    TShownMessages& operator=(const TShownMessages&) = delete;

    QStringList Texts;

private:
    std::function<void(const QString&)> FSaved;
};

// The bytes of stream blocks for golden fixtures, written at their absolute stream positions.
class TBlockBytes {
public:
    explicit TBlockBytes(qint64 Start = 0) : FStart(Start) {}
    qint64 Pos() const { return FStart + Bytes.size(); }
    TBlockBytes& I32(qint32 Value);
    TBlockBytes& F64(double Value);
    // An 8-bit string: byte count, bytes.
    TBlockBytes& Str(const QByteArray& Value);
    // A Unicode string: character count, UTF-16 little-endian.
    TBlockBytes& UStr(const QString& Value);
    // An empty event program's block.
    TBlockBytes& EmptyProgram();
    // A block here: its end position, then what Fill writes.
    TBlockBytes& Block(const std::function<void(TBlockBytes&)>& Fill);

    QByteArray Bytes;

private:
    qint64 FStart;
};

// The bytes of a TUserBaseObj's own properties as a fresh one holds them, with Created and GUID
// as given (Integer1 first); with WithAutoFill the block of a fresh auto-fill setting in its place.
void FreshUserBaseObjBytes(TBlockBytes& B, double Created, const QByteArray& GUID, bool WithAutoFill = false);

} // namespace korvanta::test
