#pragma once

#include "stream/IDCollection.h"

#include <QString>

namespace korvanta {

// A catalogue file of the data folder (diagnoses, fee numbers): a visible collection that is
// loaded before anything edits it and is never written over a file it did not load, so that a
// catalogue left unloaded (its validation option off) cannot replace the stored entries with an
// empty or partial list. A missing file counts as loaded: there is nothing to lose.
class TKatalogCollection : public TVisibleCollection {
    Q_OBJECT

public:
    using TVisibleCollection::TVisibleCollection;

    // Whether the catalogue holds its file's entries (or the file did not exist).
    bool Loaded() const { return FLoaded; }
    // Loads the file unless that happened already; editors call it first. False when the file
    // exists and cannot be read (reported).
    bool EnsureLoaded(const QString& FileName);

    // A damaged file is reported and leaves the catalogue as it was.
    bool LoadFromFile(const QString& FileName) override;
    // Refused, with a report, while the catalogue was not loaded and the file exists.
    bool SaveToFile(const QString& FileName, const QString& IgnoreProperty = {}) override;

private:
    bool FLoaded = false;
};

} // namespace korvanta
