/*
 * Swaps global hooks for the length of a test and builds the expected bytes of stored objects. The
 * two scope classes save a global setting in the constructor, replace it and restore it in the
 * destructor, so nested ones must end in reverse order. TBlockBytes appends values to one buffer
 * and tracks the absolute position, which blocks need because they begin with their end position;
 * FreshUserBaseObjBytes chains these calls in stream order.
 */
#include "ProbeHolder.h"

#include <QtEndian>

#include <cstring>

namespace korvanta::test {

namespace {

// A factory receives only the owner, so the kind is fixed as a template argument and each kind
// gets a function of its own.
template <TObjType Kind> TUserBaseObj* makeProbe(TUserControl* Owner) {
    return new TProbeHolder(Kind, Owner);
}

// Fills the table by kind number; kinds without a holder keep a null entry, as a caller of the
// table must expect.
template <int... Kinds> THolderFactories probeFactories(std::integer_sequence<int, Kinds...>) {
    THolderFactories factories{};
    ((factories[Kinds] = HasHolderKind(Kinds) ? &makeProbe<TObjType(Kinds)> : nullptr), ...);
    return factories;
}

} // namespace

TScopedProbeHolders::TScopedProbeHolders() : FSaved(HolderFactories()) {
    HolderFactories() = probeFactories(std::make_integer_sequence<int, ObjTypeCount>());
}

TScopedProbeHolders::~TScopedProbeHolders() {
    HolderFactories() = FSaved;
}

TShownMessages::TShownMessages() : FSaved(ShellManager().OnShowMessage) {
    // The handler refers to this object, so it must not stay installed after the destructor has
    // run.
    ShellManager().OnShowMessage = [this](const QString& Text) { Texts.append(Text); };
}

TShownMessages::~TShownMessages() {
    ShellManager().OnShowMessage = FSaved;
}

TBlockBytes& TBlockBytes::I32(qint32 Value) {
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Bytes.append(bytes, 4);
    return *this;
}

// Copies the bit pattern into an integer first, so that the same byte-order conversion works for a
// double.
TBlockBytes& TBlockBytes::F64(double Value) {
    quint64 bits;
    std::memcpy(&bits, &Value, 8);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    Bytes.append(bytes, 8);
    return *this;
}

TBlockBytes& TBlockBytes::Str(const QByteArray& Value) {
    I32(qint32(Value.size()));
    Bytes.append(Value);
    return *this;
}

// The count is in UTF-16 units, not bytes: "ab" writes 2 and then four bytes, and a character
// stored as a surrogate pair counts as two.
TBlockBytes& TBlockBytes::UStr(const QString& Value) {
    I32(qint32(Value.size()));
    for (const QChar c : Value) {
        char bytes[2];
        qToLittleEndian(quint16(c.unicode()), bytes);
        Bytes.append(bytes, 2);
    }
    return *this;
}

TBlockBytes& TBlockBytes::EmptyProgram() {
    // Integer1, Source, Column, Line, Activate, ShowError, Hide.
    return Block([](TBlockBytes& P) { P.I32(0).UStr({}).I32(0).I32(0).I32(1).I32(1).I32(0); });
}

// The content starts 4 bytes further on, after the end position itself. An empty program at
// position 0 has seven 4-byte values, so the block begins with 32. Fill must write to the builder
// passed to it, or nested end positions come out wrong.
TBlockBytes& TBlockBytes::Block(const std::function<void(TBlockBytes&)>& Fill) {
    TBlockBytes inner(Pos() + 4);
    Fill(inner);
    I32(qint32(inner.Pos()));
    Bytes.append(inner.Bytes);
    return *this;
}

// The order of the calls is the format. B must already stand at its real stream position, since
// the blocks inside store absolute ends.
void FreshUserBaseObjBytes(TBlockBytes& B, double Created, const QByteArray& GUID, bool WithAutoFill) {
    B.I32(0)                        // Integer1
        .Str("")                    // Name
        .Str("")                    // Description
        .Block([](TBlockBytes& C) { // ContentType
            C.I32(0).Str("").Str("").Str("").Str("").F64(0);
        })
        .F64(Created)
        .Str(GUID)
        .I32(8)
        .I32(8)
        .I32(80)
        .I32(24) // Left, Top, Width, Height
        .I32(1)
        .I32(1)
        .I32(0)
        .I32(0) // anchors left, top, right, bottom
        .I32(0) // Align: alNone
        .I32(1)
        .I32(1)  // Enabled, Visible
        .Str("") // Hint
        .I32(0)
        .I32(0)
        .Str("Verdana")
        .I32(10)
        .I32(0) // font colour, height, name, size, style
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0) // constraints
        .I32(0)
        .I32(0) // Cursor, DragCursor
        .I32(0)
        .I32(0)        // DragKind, DragMode
        .I32(0xFFFFFF) // Color: white
        .I32(1)        // WantPrint
        .I32(0)
        .I32(0)
        .I32(0); // TabOrder, ReadOnly, StopOnChange
    if (WithAutoFill)
        B.Block([](TBlockBytes& A) { A.I32(0).I32(1).EmptyProgram(); }); // Integer1, AutoCalc, program
    B.Str("")                                                            // PopupMenuName
        .I32(0);                                                         // WantHistories
}

} // namespace korvanta::test
