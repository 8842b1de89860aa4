#pragma once

#include "MemIniFileEx.h"
#include "core/Component.h"
#include "core/VclEnums.h"
#include "runtime/SpeicherManager.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace korvanta {

class TCustomForm;
class TVirtualStringTree;

// The one ini object per settings file for the whole run, by full path (compared without regard
// to case), in the order the paths were first used. Entries are never removed during the run;
// Clear (and the end of the program) frees them without writing.
class TRegistriesList {
public:
    int Count() const { return int(FItems.size()); }
    QString Strings(int Index) const { return FItems[size_t(Index)].first; }
    TMemIniFileEx* Objects(int Index) const { return FItems[size_t(Index)].second.get(); }
    // -1 when the path is not cached.
    int IndexOf(const QString& Path) const;
    TMemIniFileEx* Add(const QString& Path, std::unique_ptr<TMemIniFileEx> IniFile);
    void Clear();

private:
    std::vector<std::pair<QString, std::unique_ptr<TMemIniFileEx>>> FItems;
    QHash<QString, int> FIndex;
};

TRegistriesList& RegistriesList();
// For tests: frees every cached ini object without writing it.
void ResetRegistriesList();

// The seven fields of a user-defined column field that a tree layout reads.
struct TUserColumnFieldInfo {
    QString Name;
    QString GUID;
    bool ShowInList = true;
    vcl::TAlignment Alignment = vcl::TAlignment::taLeftJustify;
    bool Disabled = false;
    bool NoSort = false;
    int ColumnWidht = 50;
};

// Where LoadWindow puts a form in normal state. Stored holds the saved Left, Top, Width and Height
// (all four 1: none saved). Without saved bounds a BorderSize above 0 centres the form in Reference
// with a border of Reference / BorderSize on each side; 0 and below keep Designed. The result is
// then kept reachable on a desktop of that size: Left beyond its width or a window wholly left of
// it goes to 1, Top beyond its height to 1, a negative Top to 0.
QRect FileRegistryWindowBounds(const QRect& Designed, const QRect& Stored, int BorderSize,
                               const QSize& Reference, const QSize& Desktop);

// No window of the program is usable smaller than this; a stored size below it is broken.
inline constexpr QSize FileRegistryMinimumWindowSize(120, 80);

// Where LoadWindow finally puts a window among the screens' work areas (Screens, Primary the
// primary screen's). Bounds that are smaller than Minimum, that reach no screen (less than the
// top 30 pixels of it over 100 pixels wide, its title bar, on one), or that belong to a window
// restored maximised go to the primary screen: at their size (Fallback when too small, at least
// Minimum), within its work area, where they are when they fit there, else centred. Other bounds
// stay as they are.
QRect FileRegistryFitToScreens(const QRect& Bounds, const QSize& Fallback, const QSize& Minimum,
                               bool Maximised, const QVector<QRect>& Screens, const QRect& Primary);

// A window's settings file: typed values, its placement, the layout and fonts of its trees and
// the bottom-bar flags of its actions. An accessor binds to the one cached ini object of its path
// (RegistriesList) and only reads and changes it in memory; files reach the disk only in the
// sweep SaveRegistriesList, which the client runs when its main window closes. Freeing an
// accessor writes nothing.
//
// The file: RegistryFolder + "/" + the computer's name (Local) or "/Global", then the caller's ini
// name (".Ini" added when it has no "."; with UseIniFileNameWithPath false the name is a complete
// path), else the form's name + ".Ini", else "frmMain.Ini". Typed values live in section
// "Default", the placement in "WindowPos".
//
// An accessor that cannot read its file (it exists but is unreadable) reports that once, reads the
// defaults and drops its writes, so a later sweep never replaces the unread file.
//
// Main thread only.
class TFileRegistry : public TComponent, private TCountedObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool WindowPosExist READ WindowPosExist WRITE SetWindowPosExist)
    Q_PROPERTY(korvanta::TFileRegistry* SelfItem READ SelfItem)

public:
    // Owned by AOwner; the form is AOwner when that is a form. LoadWindowPos calls LoadWindow at
    // once. BorderSize: see FileRegistryWindowBounds; UseShortFileNames is kept only.
    TFileRegistry(ComponentCore* AOwner, bool Local, bool LoadWindowPos, const QString& IniFileName = {},
                  int BorderSize = -1, bool UseShortFileNames = false, bool UseIniFileNameWithPath = true);
    ~TFileRegistry() override;

    bool Open();
    void Close();
    void IsOpen();
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool WindowPosExist() const { return FWindowPosExist; }
    void SetWindowPosExist(bool Value) { FWindowPosExist = Value; }
    TFileRegistry* SelfItem() { return this; }
    // The full path of the file (known once open).
    QString FilePath() const { return FPath + FFileName; }

    // Section "Default"; each opens the accessor when needed.
    bool ReadBool(const QString& Name, bool Default);
    void WriteBool(const QString& Name, bool Value);
    int ReadInteger(const QString& Name, int Default);
    void WriteInteger(const QString& Name, int Value);
    // A Delimiter other than NUL strips one enclosing pair of it.
    QString ReadString(const QString& Name, const QString& Default, QChar Delimiter = QChar());
    void WriteString(const QString& Name, const QString& Value);
    double ReadFloat(const QString& Name, double Default);
    void WriteFloat(const QString& Name, double Value);
    double ReadDate(const QString& Name, double Default);
    void WriteDate(const QString& Name, double Value);
    double ReadTime(const QString& Name, double Default);
    void WriteTime(const QString& Name, double Value);
    double ReadDateTime(const QString& Name, double Default);
    void WriteDateTime(const QString& Name, double Value);
    // Items between "|" separators: "a||b|" is a, an empty item and b. Nothing for a null list.
    void ReadStringList(const QString& Name, const QString& Default, QStringList* Items);
    // Every item followed by "|".
    void WriteStringList(const QString& Name, const QStringList& Items);

    // The form's placement in section "WindowPos" (FileRegistryWindows.cpp).
    void LoadWindow();
    void SaveWindow();

    // Tree layouts under the tree's name (FileRegistryTrees.cpp). Columns holds the default width of
    // each column by index. Loading twice replaces the saved sort sets instead of adding to them.
    void LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns);
    void LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns, int& LastColumn,
                               int& LastRow);
    void SaveVirtualStringTree(TVirtualStringTree* Tv);
    void LoadVirtualStringTreeFonts(TVirtualStringTree* Tv);
    void SaveVirtualStringTreeFonts(TVirtualStringTree* Tv);
    void LoadVirtualStringTreeEx(TVirtualStringTree* Tv, const QVector<int>& Columns);
    void SaveVirtualStringTreeEx(TVirtualStringTree* Tv);
    void LoadVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv, const QVector<int>& Columns,
                                                   const QList<TUserColumnFieldInfo>& Fields);
    void SaveVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv, int OwnColumns,
                                                   const QList<TUserColumnFieldInfo>& Fields);

    // The ShowInBottomBar flags of the owner's actions, by action name.
    void ReadBottomBarActions(ComponentCore* AOwner);
    void WriteBottomBarActions(ComponentCore* AOwner);

    // Writes every cached ini object with changes, in list order, each through a temporary file
    // readable by its owner only, creating missing folders (0700). A file that cannot be written is
    // reported with its path and the reason and keeps its changes for the next sweep; the sweep goes
    // on with the others. True when every changed file was written.
    static bool SaveRegistriesList();
    // Copies every file of the computer's folder into "Global" (MemoryStickMode) or back.
    static void SwitchIniFiles(bool MemoryStickMode);

private:
    // The ini object, opening when needed; null when the file cannot be read.
    TMemIniFileEx* iniFile();
    void changed();
    // A typed read or write of section "Default" through one of the ini object's members.
    template <class Read, class T> T readValue(Read Reader, const QString& Name, const T& Default);
    template <class Write, class T> void writeValue(Write Writer, const QString& Name, const T& Value);

    QPointer<TCustomForm> FForm;
    TMemIniFileEx* FIniFile = nullptr;
    QString FPath;
    QString FFileName;
    bool FActive = false;
    bool FLocal = false;
    QString FUserIniFileName;
    bool FWindowPosExist = false;
    int FBorderSize = -1;
    bool FUseShortFileNames = false;
    bool FUseIniFileNameWithPath = true;
    bool FOpenFailureReported = false;
};

} // namespace korvanta
