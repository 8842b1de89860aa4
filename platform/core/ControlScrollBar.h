#pragma once

#include <QObject>

#include <functional>

namespace korvanta {

// One scroll bar of a scrolling container or form (the class library's TControlScrollBar): how far
// the content is scrolled (Position), how large it is (Range; computed from the children while the
// container scrolls automatically) and whether the bar is shown. The container owns it and keeps
// it in step with its Qt scroll bar.
class TControlScrollBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Range READ Range WRITE SetRange)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TControlScrollBar(QObject* Parent = nullptr) : QObject(Parent) {}

    int Increment() const { return m_Increment; }
    void SetIncrement(int Value);
    int Position() const { return m_Position; }
    // Kept within 0 .. Range - the client extent by the container.
    void SetPosition(int Value);
    int Range() const { return m_Range; }
    void SetRange(int Value);
    bool Visible() const { return m_Visible; }
    void SetVisible(bool Value);

    // The container's own: a value that the user or the container set, without telling back.
    void Take(int Position, int Range) {
        m_Position = Position;
        m_Range = Range;
    }
    // Set by the container: asked to apply a change.
    std::function<void()> OnChange;

private:
    void changed();

    int m_Increment = 8;
    int m_Position = 0;
    int m_Range = 0;
    bool m_Visible = true;
};

} // namespace korvanta
