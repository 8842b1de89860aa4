#pragma once

// What the billing windows share: their comparisons for sorting, their popup menu and main group
// box, and the place and tree layouts they keep in the settings store. Not for use outside
// practice/.

#include "runtime/NotifyEvent.h"

#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>

namespace korvanta {

class TCustomForm;
class TFileRegistry;
class TGroupBox;
class TPopupMenu;
class TVirtualStringTree;

inline int VergleicheText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

// Three-way, without the overflow of a difference.
template <class T> int VergleicheWert(T A, T B) {
    return (A > B) - (A < B);
}

// "PopupMenu1" with the program's pictures, the form's context menu, rebuilt by OnPopup.
TPopupMenu* CreateFormPopupMenu(TCustomForm& Form, TNotifyEvent OnPopup);
// "GroupBoxMain" on the form, anchored on all sides once the bottom bar placed it.
TGroupBox* CreateGroupBoxMain(TCustomForm& Form, const QString& Caption);
void AnchorGroupBoxMain(TGroupBox& GroupBox);
// The widths a tree's columns were made with: the defaults of its stored layout.
QVector<int> ColumnWidths(TVirtualStringTree* Tv);
// The form's place and each tree's layout and fonts into the settings store, then what More
// writes; a failure shows its message in a message box.
void SaveFormLayout(TCustomForm& Form, std::initializer_list<TVirtualStringTree*> Trees,
                    const std::function<void(TFileRegistry&)>& More = {});

} // namespace korvanta
