#pragma once

#include "stream/StreamableClass.h"

namespace korvanta {

// How a text is laid out in its rectangle: horizontal and vertical alignment and line options,
// kept as named fields and as the flag word of the system's text-drawing call (dtHCenter 1,
// dtRight 2, dtVCenter 4, dtBottom 8, dtWordBreak 0x10, dtSingleLine 0x20, ExpandTabs 0x40,
// TabStop 0x80, NoClip 0x100, WordEllipsis 0x40000). A new one gives 0x40020.
class TDrawTextFormat : public TStreamableClass {
    Q_OBJECT
public:
    enum TDrawTextHAllign : int { dtLeft, dtHCenter, dtRight };
    Q_ENUM(TDrawTextHAllign)
    enum TDrawTextVAllign : int { dtTop, dtVCenter, dtBottom };
    Q_ENUM(TDrawTextVAllign)
    enum TDrawTextLineStyle : int { dtSingleLine, dtWordBreak };
    Q_ENUM(TDrawTextLineStyle)

private:
    Q_PROPERTY(TDrawTextHAllign HAllign READ HAllign WRITE SetHAllign)
    Q_PROPERTY(TDrawTextVAllign VAllign READ VAllign WRITE SetVAllign)
    Q_PROPERTY(TDrawTextLineStyle LineStyle READ LineStyle WRITE SetLineStyle)
    Q_PROPERTY(bool WordEllipsis READ WordEllipsis WRITE SetWordEllipsis)
    Q_PROPERTY(bool ExpandTabs READ ExpandTabs WRITE SetExpandTabs)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool NoClip READ NoClip WRITE SetNoClip)
    Q_PROPERTY(uint Format READ GetFormat WRITE SetFormat)

public:
    static constexpr uint DT_CENTER = 0x1;
    static constexpr uint DT_RIGHT = 0x2;
    static constexpr uint DT_VCENTER = 0x4;
    static constexpr uint DT_BOTTOM = 0x8;
    static constexpr uint DT_WORDBREAK = 0x10;
    static constexpr uint DT_SINGLELINE = 0x20;
    static constexpr uint DT_EXPANDTABS = 0x40;
    static constexpr uint DT_TABSTOP = 0x80;
    static constexpr uint DT_NOCLIP = 0x100;
    static constexpr uint DT_WORD_ELLIPSIS = 0x40000;

    explicit TDrawTextFormat(QObject* AOwner = nullptr);

    // A value outside its enumeration (a damaged or foreign file) is taken as the flag word takes
    // it, left, top and single line, so that the fields and the stored word agree on every load.
    TDrawTextHAllign HAllign() const { return FHAllign; }
    void SetHAllign(TDrawTextHAllign Value);
    TDrawTextVAllign VAllign() const { return FVAllign; }
    void SetVAllign(TDrawTextVAllign Value);
    TDrawTextLineStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(TDrawTextLineStyle Value);
    bool WordEllipsis() const { return FWordEllipsis; }
    void SetWordEllipsis(bool Value) { SetField(FWordEllipsis, Value); }
    bool ExpandTabs() const { return FExpandTabs; }
    void SetExpandTabs(bool Value) { SetField(FExpandTabs, Value); }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { SetField(FTabStop, Value); }
    bool NoClip() const { return FNoClip; }
    void SetNoClip(bool Value) { SetField(FNoClip, Value); }

    // Recomputes the flag word from the fields.
    void CalcFormat();
    // The flag word of the fields as they stand.
    uint GetFormat() const;
    // The fields from a flag word: right before centre, bottom before vertical centre, word break
    // before single line (neither keeps the line style); no change notification.
    void SetDrawTextFormat(uint aFormat);
    void SetFormat(uint Value) { SetDrawTextFormat(Value); }

private:
    TDrawTextHAllign FHAllign = dtLeft;
    TDrawTextVAllign FVAllign = dtTop;
    TDrawTextLineStyle FLineStyle = dtSingleLine;
    bool FWordEllipsis = true;
    bool FExpandTabs = false;
    bool FTabStop = false;
    bool FNoClip = false;
    uint FFormat = 0;
};

} // namespace korvanta
