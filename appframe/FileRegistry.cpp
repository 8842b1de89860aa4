/*
 * Gives typed access to a settings file whose contents live in one shared in-memory ini object per
 * path. A read or write opens the accessor on demand, finds or loads the object in the global list
 * and goes through readValue or writeValue, which also marks the object as changed. Accessors
 * borrow the object and never own it, so closing one loses nothing. Changes reach the disk when
 * SaveRegistriesList runs, which therefore has to happen before the list is cleared or reset.
 */
#include "FileRegistry.h"

#include "ActionUtils.h"
#include "forms/CustomForm.h"
#include "os/ComputerUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/Tokenizer.h"

#include <QFileInfo>

namespace korvanta {

namespace {

// Constant-initialised, so the slot is usable whatever the order in which other globals are
// constructed.
constinit GlobalSlot<TRegistriesList> g_registriesList;

const QString FileRegistryDefault = QStringLiteral("Default");

// The folded text serves for lookup only; the list keeps the path as it was given.
// "/Data/Main.Ini" and "/data/main.ini" yield the same key and so share one ini object.
QString registriesListKey(const QString& Path) {
    return Path.toCaseFolded();
}

} // namespace

int TRegistriesList::IndexOf(const QString& Path) const {
    return FIndex.value(registriesListKey(Path), -1);
}

// The index is taken before the item is appended, so Count() is exactly the position the new item
// gets. The returned pointer stays valid while the vector grows, because the vector moves the
// owning pointers and not the ini objects. Callers check IndexOf first: adding a known path again
// would redirect the index to the new object.
TMemIniFileEx* TRegistriesList::Add(const QString& Path, std::unique_ptr<TMemIniFileEx> IniFile) {
    FIndex.insert(registriesListKey(Path), Count());
    FItems.emplace_back(Path, std::move(IniFile));
    return FItems.back().second.get();
}

// Index and items go together, or lookups would return positions that no longer exist. Pointers
// handed out by Add or Objects dangle afterwards, so no accessor may still be open on them.
void TRegistriesList::Clear() {
    FIndex.clear();
    FItems.clear();
}

TRegistriesList& RegistriesList() {
    return g_registriesList.Get();
}

void ResetRegistriesList() {
    g_registriesList.Reset();
}

TFileRegistry::TFileRegistry(ComponentCore* AOwner, bool Local, bool LoadWindowPos,
                             const QString& IniFileName, int BorderSize, bool UseShortFileNames,
                             bool UseIniFileNameWithPath)
    : TComponent(AOwner), FLocal(Local), FUserIniFileName(IniFileName), FBorderSize(BorderSize),
      FUseShortFileNames(UseShortFileNames), FUseIniFileNameWithPath(UseIniFileNameWithPath) {
    // The form has to be known before LoadWindow runs below. An owner that is not a form leaves
    // FForm null, and the file name then comes from the caller or falls back to "frmMain.Ini".
    if (AOwner)
        FForm = qobject_cast<TCustomForm*>(&AOwner->Self());
    if (LoadWindowPos)
        LoadWindow();
}

TFileRegistry::~TFileRegistry() {
    Close();
}

// Builds the path, then binds to the cached object or loads and caches a new one. With Local,
// computer "PC1" and the name "Colors" the path is RegistryFolder/PC1/Colors.Ini. A false result
// leaves no new binding behind, and the next read or write tries again.
bool TFileRegistry::Open() {
    FPath = RegistryFolder + QLatin1Char('/') +
            (FLocal ? GetComputerNameCached() : QStringLiteral("Global")) + QLatin1Char('/');
    if (!FUserIniFileName.isEmpty()) {
        FFileName = FUserIniFileName;
        // A dot anywhere in the name counts, so "Colors.txt" keeps its own extension.
        if (!FFileName.contains(QLatin1Char('.')))
            FFileName += QStringLiteral(".Ini");
        // The caller's name is a complete path here, so the folder built above must not precede
        // it.
        if (!FUseIniFileNameWithPath)
            FPath.clear();
    } else if (FForm) {
        FFileName = FForm->Name() + QStringLiteral(".Ini");
    } else {
        FFileName = QStringLiteral("frmMain.Ini");
    }
    const QString path = ResolveFileNameCase(FPath + FFileName);
    TRegistriesList& list = RegistriesList();
    // The lookup comes before any loading. A second object for the same file would hold its own
    // copy of the values, and the later of the two writes would undo the other.
    const int index = list.IndexOf(path);
    if (index >= 0) {
        FIniFile = list.Objects(index);
    } else {
        auto iniFile = std::make_unique<TMemIniFileEx>(path);
        if (!iniFile->ReadError().isEmpty()) {
            // Not cached: the sweep must never replace a file nobody could read.
            if (!FOpenFailureReported)
                Report(ptError,
                       QStringLiteral("TFileRegistry.Open... %1: %2").arg(path, iniFile->ReadError()));
            // Set once and not cleared again, so an accessor that retries on each read or write
            // reports a single time.
            FOpenFailureReported = true;
            return false;
        }
        FIniFile = list.Add(path, std::move(iniFile));
    }
    // The change count is not reset here: that would lose the unsaved changes another accessor
    // made to the same file.
    FActive = true;
    return true;
}

// Only the binding is dropped. The ini object stays in the list with its unsaved changes, where
// the next sweep or another accessor finds it.
void TFileRegistry::Close() {
    FActive = false;
    FIniFile = nullptr;
}

// Returns nothing, since opening may fail; callers look at FActive afterwards, as iniFile does.
void TFileRegistry::IsOpen() {
    if (!FActive)
        Open();
}

void TFileRegistry::SetActive(bool Value) {
    if (Value)
        IsOpen();
    else
        Close();
}

TMemIniFileEx* TFileRegistry::iniFile() {
    IsOpen();
    return FActive ? FIniFile : nullptr;
}

// Marks the shared object, not this accessor, so the change survives Close. The sweep skips
// objects whose change count is not above zero.
void TFileRegistry::changed() {
    if (FIniFile)
        FIniFile->Change();
}

// Reader is a member pointer of the ini class, which lets one body serve all value types. When the
// file cannot be read the caller gets Default back. The templates are defined here, so code in
// other source files goes through the typed methods.
template <class Read, class T>
T TFileRegistry::readValue(Read Reader, const QString& Name, const T& Default) {
    TMemIniFileEx* ini = iniFile();
    return ini ? (ini->*Reader)(FileRegistryDefault, Name, Default) : Default;
}

// Without an ini object the value is dropped silently, the open failure having been reported
// already. The change mark follows the write; without it the sweep would pass the file over.
template <class Write, class T>
void TFileRegistry::writeValue(Write Writer, const QString& Name, const T& Value) {
    if (TMemIniFileEx* ini = iniFile()) {
        (ini->*Writer)(FileRegistryDefault, Name, Value);
        changed();
    }
}

bool TFileRegistry::ReadBool(const QString& Name, bool Default) {
    return readValue(&TMemIniFile::ReadBool, Name, Default);
}

void TFileRegistry::WriteBool(const QString& Name, bool Value) {
    writeValue(&TMemIniFile::WriteBool, Name, Value);
}

int TFileRegistry::ReadInteger(const QString& Name, int Default) {
    return readValue(&TMemIniFile::ReadInteger, Name, Default);
}

void TFileRegistry::WriteInteger(const QString& Name, int Value) {
    writeValue(&TMemIniFile::WriteInteger, Name, Value);
}

double TFileRegistry::ReadFloat(const QString& Name, double Default) {
    return readValue(&TMemIniFile::ReadFloat, Name, Default);
}

void TFileRegistry::WriteFloat(const QString& Name, double Value) {
    writeValue(&TMemIniFile::WriteFloat, Name, Value);
}

double TFileRegistry::ReadDate(const QString& Name, double Default) {
    return readValue(&TMemIniFile::ReadDate, Name, Default);
}

void TFileRegistry::WriteDate(const QString& Name, double Value) {
    writeValue(&TMemIniFile::WriteDate, Name, Value);
}

double TFileRegistry::ReadTime(const QString& Name, double Default) {
    return readValue(&TMemIniFile::ReadTime, Name, Default);
}

void TFileRegistry::WriteTime(const QString& Name, double Value) {
    writeValue(&TMemIniFile::WriteTime, Name, Value);
}

double TFileRegistry::ReadDateTime(const QString& Name, double Default) {
    return readValue(&TMemIniFile::ReadDateTime, Name, Default);
}

void TFileRegistry::WriteDateTime(const QString& Name, double Value) {
    writeValue(&TMemIniFile::WriteDateTime, Name, Value);
}

// With the delimiter ' the text 'abc' becomes abc. A leading delimiter is removed even when no
// closing one follows, so 'abc also gives abc. The last character goes only if it is the next
// delimiter found: 'a'b' becomes a'b' because the second one is in the middle. Default passes
// through the same steps.
QString TFileRegistry::ReadString(const QString& Name, const QString& Default, QChar Delimiter) {
    QString text = readValue(&TMemIniFile::ReadString, Name, Default);
    if (!Delimiter.isNull() && text.startsWith(Delimiter)) {
        text.remove(0, 1);
        const qsizetype next = text.indexOf(Delimiter);
        if (next >= 0 && next == text.size() - 1)
            text.chop(1);
    }
    return text;
}

void TFileRegistry::WriteString(const QString& Name, const QString& Value) {
    writeValue(&TMemIniFile::WriteString, Name, Value);
}

// Default is split in the same way as a stored text, so it has to be given in the "a|b|" form.
// Earlier contents of Items are discarded.
void TFileRegistry::ReadStringList(const QString& Name, const QString& Default, QStringList* Items) {
    if (!Items)
        return;
    Items->clear();
    TTokenizer tokenizer(ReadString(Name, Default), QStringLiteral("|"), 1);
    while (!tokenizer.TokenEnd())
        Items->append(tokenizer.TokenNext());
}

// The separator after the last item keeps a trailing empty item distinguishable. An empty list
// stores an empty text, replacing what was stored before.
void TFileRegistry::WriteStringList(const QString& Name, const QStringList& Items) {
    QString text;
    for (const QString& item : Items)
        text += item + QLatin1Char('|');
    WriteString(Name, text);
}

// The action's name alone is the key, so actions without one are skipped, and a name must not
// coincide with another value's key in this file. An action with nothing stored gets its own
// default.
void TFileRegistry::ReadBottomBarActions(ComponentCore* AOwner) {
    if (!AOwner)
        return;
    for (int i = 0; i < AOwner->ComponentCount(); ++i) {
        auto* action = qobject_cast<TActionEx*>(&AOwner->Components(i)->Self());
        if (action && !action->Name().isEmpty() && action->CanShowInBottomBar())
            action->SetShowInBottomBar(ReadBool(action->Name(), action->DefaultShowInBottomBar()));
    }
}

// Uses the same filter and keys as ReadBottomBarActions; the two have to change together.
void TFileRegistry::WriteBottomBarActions(ComponentCore* AOwner) {
    if (!AOwner)
        return;
    for (int i = 0; i < AOwner->ComponentCount(); ++i) {
        auto* action = qobject_cast<TActionEx*>(&AOwner->Components(i)->Self());
        if (action && !action->Name().isEmpty() && action->CanShowInBottomBar())
            WriteBool(action->Name(), action->ShowInBottomBar());
    }
}

bool TFileRegistry::SaveRegistriesList() {
    bool allWritten = true;
    TRegistriesList& list = RegistriesList();
    for (int i = 0; i < list.Count(); ++i) {
        TMemIniFileEx* ini = list.Objects(i);
        // Unchanged files are left alone, so the sweep does not touch their content on disk.
        if (ini->FChangeCount <= 0)
            continue;
        QString error;
        const QString folder = QFileInfo(ini->FileName()).path();
        // The folder comes first, since a file cannot be written into a missing one. The change
        // count is zeroed only after a successful write, so a count still above zero below means
        // that one of the two steps failed and error says why.
        if (!korvanta::CreateFolder(folder, true))
            error = QStringLiteral("folder %1 cannot be created").arg(folder);
        else if (ini->UpdateFile(&error))
            ini->FChangeCount = 0;
        if (ini->FChangeCount > 0) {
            Report(ptError,
                   QStringLiteral("TFileRegistry.SaveRegistriesList... %1: %2").arg(ini->FileName(), error));
            allWritten = false;
        }
    }
    return allWritten;
}

// Works on the files on disk: cached ini objects are neither written nor reloaded here, so changes
// still in memory are copied only if SaveRegistriesList ran before.
void TFileRegistry::SwitchIniFiles(bool MemoryStickMode) {
    const QString local = RegistryFolder + QLatin1Char('/') + GetComputerNameCached();
    const QString global = RegistryFolder + QStringLiteral("/Global");
    const QString source = MemoryStickMode ? local : global;
    const QString target = MemoryStickMode ? global : local;
    QStringList files;
    // The names are collected before the first copy, and each is joined to both the source and the
    // target folder.
    FindFiles(files, source, QString(), false, true, true, false);
    ShowHourglass();
    for (const QString& file : files)
        CopyFile(source + QLatin1Char('/') + file, target + QLatin1Char('/') + file);
    ShowDefaultCursor();
}

} // namespace korvanta
