#pragma once

#include "core/Cursors.h"

#include <vector>

namespace korvanta {

class ControlCore;
class TCustomForm;

// The screen as the class library saw it (Screen()): every live form in the order of creation, the
// active form and control, and the program-wide cursor. Created on first use; it serves the
// foundation's busy cursor (ShowHourglass, ShowDefaultCursor) while it lives.
//
// The cursor is one entry of Qt's override-cursor stack, pushed when a cursor other than
// crDefault is set and taken off again with crDefault: however often the hourglass is asked for
// or put away, the stack holds at most that one entry of ours.
class TScreen {
public:
    TScreen();
    ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    int FormCount() const { return int(m_Forms.size()); }
    // Raises EListError for an index outside the list.
    TCustomForm* Forms(int Index) const;
    // The active window's form; for an MDI frame the active MDI child's form, when it has one.
    TCustomForm* ActiveForm() const;
    // The control that has the focus (a Qt-internal child stands for its control).
    ControlCore* ActiveControl() const;

    TCursor Cursor() const { return m_Cursor; }
    void SetCursor(TCursor Value);

    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }

private:
    friend class TCustomForm;
    void addForm(TCustomForm& Form) { m_Forms.push_back(&Form); }
    void removeForm(TCustomForm& Form);

    std::vector<TCustomForm*> m_Forms;
    TCursor m_Cursor = crDefault;
    bool m_CursorPushed = false;
};

TScreen& Screen();
// Whether Screen() was created (forms leaving it at program end need not create it again).
bool ScreenExists();

} // namespace korvanta
