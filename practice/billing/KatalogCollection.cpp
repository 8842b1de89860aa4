/*
 * Guards a catalogue file against being overwritten by a list that never read it. One flag, set by
 * loading or saving, decides whether EnsureLoaded reads and whether SaveToFile may replace an
 * existing file.
 */
#include "billing/KatalogCollection.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/ProtocolManager.h"
#include "stream/TypeInfo.h"

#include <QFileInfo>

namespace korvanta {

bool TKatalogCollection::EnsureLoaded(const QString& FileName) {
    return FLoaded || LoadFromFile(FileName);
}

bool TKatalogCollection::LoadFromFile(const QString& FileName) {
    if (!QFileInfo::exists(ResolveFileNameCase(FileName))) {
        // Returns false yet counts as loaded, so a later save may create the file.
        FLoaded = true;
        return false;
    }
    const bool result = TVisibleCollection::LoadFromFile(FileName);
    // A failed reload does not take back an earlier success.
    FLoaded = FLoaded || result;
    return result;
}

bool TKatalogCollection::SaveToFile(const QString& FileName, const QString& IgnoreProperty) {
    if (!FLoaded && QFileInfo::exists(ResolveFileNameCase(FileName))) {
        Report(ptError,
               QStringLiteral("%1.SaveToFile... %2 wurde nicht geladen und wird nicht überschrieben!")
                   .arg(ClassNameOf(this), FileName));
        return false;
    }
    const bool result = TVisibleCollection::SaveToFile(FileName, IgnoreProperty);
    FLoaded = FLoaded || result;
    return result;
}

} // namespace korvanta
