#pragma once

// The comparisons of the billing windows' sort handlers (ascending; the tree turns them for a
// descending sort). Not for use outside practice/.

#include <QString>

namespace korvanta {

inline int VergleicheText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

// Three-way, without the overflow of a difference.
template <class T> int VergleicheWert(T A, T B) {
    return (A > B) - (A < B);
}

} // namespace korvanta
