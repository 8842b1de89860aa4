#pragma once

// Small persistent classes for the tests of the stream format, the property walk and the property
// manager.

#include "text/AnsiString.h"
#include "stream/ByteStream.h"
#include "stream/StreamableClass.h"
#include "stream/StoredField.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace korvanta::test {

// Text in both kinds.
class TNamed : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(QString, Title, {})

public:
    using TStreamableClass::TStreamableClass;
};

// Every scalar kind once.
class TScalars : public TStreamableClass {
    Q_OBJECT
public:
    enum TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)
    enum TFontStyle : int { fsBold = 1 << 0, fsItalic = 1 << 1, fsUnderline = 1 << 2, fsStrikeOut = 1 << 3 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)

private:
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    KORVANTA_STORED_FIELD(int, Count, 0)
    KORVANTA_STORED_FIELD(bool, Active, false)
    KORVANTA_STORED_FIELD(TAlign, Align, alNone)
    KORVANTA_STORED_FIELD(TFontStyles, Style, {})
    KORVANTA_STORED_FIELD(double, Ratio, 0)
    KORVANTA_STORED_FIELD(qint64, Big, 0)
};

// A nested object between two integers; the child is owned by the parent.
class TNested : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int A READ A WRITE SetA)
    Q_PROPERTY(korvanta::test::TNamed* Child READ Child)
    Q_PROPERTY(int B READ B WRITE SetB)
    KORVANTA_STORED_FIELD(int, A, 0)
    KORVANTA_STORED_FIELD(int, B, 0)

public:
    TNamed* Child() const { return FChild; }

private:
    TNamed* FChild = new TNamed(this);
};

// Two nested objects, the second optional.
class TTwoChildren : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::test::TNamed* First READ First)
    Q_PROPERTY(korvanta::test::TNamed* Second READ Second)
    Q_PROPERTY(int B READ B WRITE SetB)
    KORVANTA_STORED_FIELD(int, B, 0)

public:
    TNamed* First() const { return FFirst; }
    TNamed* Second() const { return FSecond; }
    void DropSecond() {
        delete FSecond;
        FSecond = nullptr;
    }

private:
    TNamed* FFirst = new TNamed(this);
    TNamed* FSecond = new TNamed(this);
};

class TListAndStream : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(korvanta::TByteStream Data READ Data WRITE SetData)
    Q_PROPERTY(int After READ After WRITE SetAfter)
    KORVANTA_STORED_FIELD(QStringList, Lines, {})
    KORVANTA_STORED_FIELD(TByteStream, Data, {})
    KORVANTA_STORED_FIELD(int, After, 0)
};

// The same class in two program versions: the newer one appends two properties.
class TVersion1 : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int A READ A WRITE SetA)
    KORVANTA_STORED_FIELD(int, A, 0)
};

class TVersion2 : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int A READ A WRITE SetA)
    Q_PROPERTY(korvanta::AnsiString B READ B WRITE SetB)
    Q_PROPERTY(int C READ C WRITE SetC)
    KORVANTA_STORED_FIELD(int, A, 0)
    KORVANTA_STORED_FIELD(AnsiString, B, "constructed")
    KORVANTA_STORED_FIELD(int, C, 42)
};

// An identified object with a nested one of the same kind.
class TIdentified : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::test::TNamed* Child READ Child)
    KORVANTA_STORED_FIELD(AnsiString, ID, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})

public:
    TNamed* Child() const { return FChild; }

private:
    TNamed* FChild = new TNamed(this);
};

// Shares Name with TNamed; Hidden is public but not published.
class TOther : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Title READ Title WRITE SetTitle STORED false)
    Q_PROPERTY(int Other READ Other WRITE SetOther)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(int, Title, 0)
    KORVANTA_STORED_FIELD(int, Other, 0)
};

// A published property without a setter.
class TNoSetter : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Fixed READ Fixed)

public:
    int Fixed() const { return 5; }
};

// Remembers whether its setter ran while the object was loading.
class TLoadWatcher : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    int Value() const { return FValue; }
    void SetValue(int v) {
        FValue = v;
        SetDuringLoad = RTTILoaded;
    }
    bool SetDuringLoad = false;

private:
    int FValue = 0;
};

// A plain object of ours that is not streamable, like a font.
class TFontLike : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(korvanta::test::TScalars::TFontStyles Style READ Style WRITE SetStyle)

public:
    using QObject::QObject;
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& v) { FName = v; }
    int Size() const { return FSize; }
    void SetSize(int v) { FSize = v; }
    TScalars::TFontStyles Style() const { return FStyle; }
    void SetStyle(TScalars::TFontStyles v) { FStyle = v; }

private:
    AnsiString FName = "Arial";
    int FSize = 8;
    TScalars::TFontStyles FStyle;
};

// A control-like object: published properties, a public one, events and a font it owns.
class TControlLike : public TScalars {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnClick OnChange")
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::test::TFontLike* Font READ Font WRITE SetFont)
    Q_PROPERTY(int Handle READ Handle STORED false)
    Q_PROPERTY(QChar Accel READ Accel WRITE SetAccel)
    KORVANTA_STORED_FIELD(QString, Caption, {})
    KORVANTA_STORED_FIELD(QChar, Accel, {})

public:
    TFontLike* Font() const { return FFont; }
    // Assigns the content and never takes the argument, as an owned sub-object's setter does.
    void SetFont(TFontLike* v) {
        if (v) {
            FFont->SetName(v->Name());
            FFont->SetSize(v->Size());
        }
    }
    int Handle() const { return 77; }

private:
    TFontLike* FFont = new TFontLike(this);
};

// An object that may hold any of our objects (identity as a number).
class TReferrer : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::test::TFontLike* Target READ Target WRITE SetTarget)

public:
    TFontLike* Target() const { return FTarget; }
    void SetTarget(TFontLike* v) { FTarget = v; }

private:
    TFontLike* FTarget = nullptr;
};

// Derived from a Qt class: Qt's own properties stay out of the walk.
class TTimerEx : public QTimer {
    Q_OBJECT
    Q_PROPERTY(int Extra READ Extra WRITE SetExtra)

public:
    int Extra() const { return FExtra; }
    void SetExtra(int v) { FExtra = v; }

private:
    int FExtra = 0;
};

// A derived class that publishes a name its ancestor publishes too (a timer's own Enabled beside
// the common one).
class TSwitchBase : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    KORVANTA_STORED_FIELD(bool, Enabled, true)
};

class TSwitchTimer : public TSwitchBase {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ TimerEnabled WRITE SetTimerEnabled)
    KORVANTA_STORED_FIELD(int, Interval, 1000)
    KORVANTA_STORED_FIELD(bool, TimerEnabled, false)
};

} // namespace korvanta::test

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::test::TScalars::TFontStyles)
