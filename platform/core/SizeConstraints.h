#pragma once

#include "runtime/NotifyEvent.h"

#include <QObject>
#include <QSize>

namespace korvanta {

// The size limits of a control or form; 0 is no limit. As in the class library, a minimum raised
// above a set maximum raises the maximum with it, and a maximum lowered below the minimum lowers
// the minimum. Negative values count as 0. Every change raises OnChange once.
class TSizeConstraints : public QObject {
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)

public:
    explicit TSizeConstraints(QObject* Parent = nullptr);

    // Takes the four values; OnChange once.
    void Assign(const TSizeConstraints& Source);

    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int Value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);

    // Size within the limits that are set.
    QSize Constrain(QSize Size) const;

    TNotifyEvent OnChange;

private:
    void setMax(int& max, int& min, int value);
    void setMin(int& min, int& max, int value);
    void changed();

    int FMaxHeight = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMinWidth = 0;
};

} // namespace korvanta
