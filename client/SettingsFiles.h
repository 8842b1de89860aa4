#pragma once

#include <QString>

#include <functional>
#include <vector>

// Loading and saving the settings files (".Bin") of a program's data tree, as the client and the
// service both do: loaded at start, saved when changed. Main thread (or the service thread).
namespace korvanta {

class TStreamableClass;
class TStreamableCollection;

// Loads FileName into Object. A missing file leaves the object at its defaults; a file that exists
// but cannot be read is reported as ptError ReportPrefix + What + the file's name. True when loaded.
bool LoadSettingsFile(TStreamableClass& Object, const QString& FileName, const QString& What,
                      const QString& ReportPrefix);
bool LoadSettingsFile(TStreamableCollection& List, const QString& FileName, const QString& What,
                      const QString& ReportPrefix);

// One object of a save: whether it changed (taken when the entry is made) and how it is written.
struct TSettingsFile {
    bool Changed = false;
    std::function<bool()> Save;
    QString FileName;
};
TSettingsFile SettingsFile(TStreamableClass& Object, const QString& FileName);
TSettingsFile SettingsFile(TStreamableCollection& List, const QString& FileName);

// Writes each changed file, in order. The first that cannot be written stops the rest and is
// reported as ptException FailurePrefix + its name + " kann nicht gespeichert werden" (an
// exception: FailurePrefix + its text). True when every changed file was written.
bool SaveChangedSettingsFiles(const std::vector<TSettingsFile>& Files, const QString& FailurePrefix);

} // namespace korvanta
