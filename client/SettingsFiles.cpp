/*
 * Loads and saves settings objects for two unrelated class families with one behaviour. Loading
 * goes through a shared template; saving first turns the objects into TSettingsFile entries, which
 * SaveChangedSettingsFiles then works through without knowing their type. Failures are sent to the
 * main thread's protocol and also returned as false.
 */
#include "SettingsFiles.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QFileInfo>

#include <exception>

namespace korvanta {

namespace {

template <class T>
bool loadSettings(T& Object, const QString& FileName, const QString& What, const QString& ReportPrefix) {
    if (Object.LoadFromFile(FileName))
        return true;
    // Checked only after loading failed, to tell a missing file, which is normal and stays silent,
    // from an unreadable one.
    if (QFileInfo::exists(FileName))
        ProtocolManager().SendToMainThread(ptError, ReportPrefix + What + QLatin1Char(' ') + FileName +
                                                        QStringLiteral(" kann nicht gelesen werden"));
    return false;
}

} // namespace

bool LoadSettingsFile(TStreamableClass& Object, const QString& FileName, const QString& What,
                      const QString& ReportPrefix) {
    return loadSettings(Object, FileName, What, ReportPrefix);
}

bool LoadSettingsFile(TStreamableCollection& List, const QString& FileName, const QString& What,
                      const QString& ReportPrefix) {
    return loadSettings(List, FileName, What, ReportPrefix);
}

TSettingsFile SettingsFile(TStreamableClass& Object, const QString& FileName) {
    // The entry refers to Object but copies FileName, so Object has to outlive it. Changed is a
    // snapshot; a change made after this is not seen.
    return {Object.Changed, [&Object, FileName] { return Object.SaveToFile(FileName); }, FileName};
}

TSettingsFile SettingsFile(TStreamableCollection& List, const QString& FileName) {
    return {List.Changed, [&List, FileName] { return List.SaveToFile(FileName); }, FileName};
}

bool SaveChangedSettingsFiles(const std::vector<TSettingsFile>& Files, const QString& FailurePrefix) {
    try {
        for (const TSettingsFile& file : Files) {
            // Save() is called only for changed files, because || stops at the first true operand.
            if (!file.Changed || file.Save())
                continue;
            ProtocolManager().SendToMainThread(ptException,
                                               FailurePrefix + file.FileName +
                                                   QStringLiteral(" kann nicht gespeichert werden"));
            return false;
        }
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, FailurePrefix + ExceptionMessage(e));
        return false;
    }
    return true;
}

} // namespace korvanta
