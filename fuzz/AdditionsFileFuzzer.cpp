// The additions files of the shortcut, action and main-menu tables ("AddShortCuts.Txt",
// "AddActions.Txt", "AddMainMenu.Txt"), as the service viewer's view manager loads its tables at
// start: from a System folder whose stored tables hold the viewer's built-in rows, first the
// shortcuts, then the actions (which take their keys from the shortcuts), then the main menu (whose
// entries take their look from the actions). Byte 0 bit 0 dates the additions files yesterday
// (applied once more, then deleted) instead of today; the rest holds the three files' text,
// separated by NUL bytes (a missing part: no file). Nothing may crash or hang, and afterwards the
// stored rows are there, unchanged and in their order (the entries of a stored menu entry first),
// no two shortcuts, actions or main entries share a GUID (compared without case) nor two sub-menu
// entries anywhere in the menu tree (compared exactly), and an additions file of today stays while
// one of yesterday is gone unless its reading failed.
#include "ActionItemsUtils.h"
#include "MenuItemsUtils.h"
#include "ShortCutItemsUtils.h"
#include "ViewSVUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QByteArray additionsFileBytes(TStreamableCollectionItem& Item) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!Item.SaveToStream(buffer))
        __builtin_trap();
    return buffer.data();
}

// A table's rows as stored: each row's stream bytes.
template <class T> QList<QByteArray> additionsFileRows(const T& Table) {
    QList<QByteArray> rows;
    for (int i = 0; i < Table.Count(); ++i)
        rows << additionsFileBytes(*Table.Items(i));
    return rows;
}

QByteArray additionsFileMainEntry(const TMainMenuItem& Entry) {
    return Entry.GUID().bytes() + '|' + Entry.Caption().bytes() + '|' + Entry.Description().bytes() + '|' +
           QByteArray::number(Entry.ImageIndex());
}

// The stored tables: their rows, and the main menu's entries with their own rows.
struct TAdditionsFileStored {
    QList<QByteArray> ShortCuts;
    QList<QByteArray> Actions;
    QList<QPair<QByteArray, QList<QByteArray>>> MainMenu;
};

TAdditionsFileStored& additionsFileStored() {
    static TAdditionsFileStored stored;
    return stored;
}

// Rows, a prefix of Now, the first ones and unchanged.
bool additionsFilePrefix(const QList<QByteArray>& Rows, const QList<QByteArray>& Now) {
    return Now.size() >= Rows.size() && Now.mid(0, Rows.size()) == Rows;
}

void additionsFileUnique(QSet<QByteArray>& Seen, const QByteArray& GUID) {
    if (Seen.contains(GUID))
        __builtin_trap();
    Seen.insert(GUID);
}

void additionsFileSubGUIDs(const TSubMenuItems& Entries, QSet<QByteArray>& Seen) {
    for (int i = 0; i < Entries.Count(); ++i) {
        additionsFileUnique(Seen, Entries.Items(i)->GUID().bytes());
        additionsFileSubGUIDs(*Entries.Items(i)->ChildSubMenuItems(), Seen);
    }
}

int& additionsFileMessages() {
    static int messages = 0;
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    static QTemporaryDir folder;
    MyAppSystemFolder = folder.path();
    ShellManager().OnShowMessage = [](const QString&) { ++additionsFileMessages(); };
    // The stored tables, as a deployment ships them: the viewer's own rows.
    TViewManagerSV& view = ViewManagerSV();
    view.FirstInitialisizeShortCutItems();
    view.FirstInitialisizeActions();
    view.FirstInitialisizeMainMenuItems();
    if (!ShortCutItems().SaveToFile(MyAppSystemFolder + QStringLiteral("/ShortCutsPro.Bin")) ||
        !ActionItems().SaveToFile(MyAppSystemFolder + QStringLiteral("/ActionsPro.Bin")) ||
        !MainMenuItems().SaveToFile(MyAppSystemFolder + QStringLiteral("/MainMenuPro.Bin")))
        __builtin_trap();
    TAdditionsFileStored& stored = additionsFileStored();
    stored.ShortCuts = additionsFileRows(ShortCutItems());
    stored.Actions = additionsFileRows(ActionItems());
    for (int i = 0; i < MainMenuItems().Count(); ++i) {
        const TMainMenuItem& entry = *MainMenuItems().Items(i);
        stored.MainMenu.append({additionsFileMainEntry(entry), additionsFileRows(*entry.SubMenuItems())});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The loads' traces would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const bool yesterday = data[0] & 1;
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1).split('\0');
    const QStringList names = {QStringLiteral("AddShortCuts.Txt"), QStringLiteral("AddActions.Txt"),
                               QStringLiteral("AddMainMenu.Txt")};
    for (int i = 0; i < names.size(); ++i) {
        const QString name = MyAppSystemFolder + u'/' + names[i];
        QFile::remove(name);
        if (i >= parts.size())
            continue;
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(parts[i]) != parts[i].size())
            __builtin_trap();
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addDays(yesterday ? -1 : 0), QFileDevice::FileModificationTime);
    }
    additionsFileMessages() = 0;

    TViewManagerSV& view = ViewManagerSV();
    view.LoadShortCutItems();
    view.LoadActionItems();
    view.LoadMainMenuItems();

    const TAdditionsFileStored& stored = additionsFileStored();
    if (!additionsFilePrefix(stored.ShortCuts, additionsFileRows(ShortCutItems())) ||
        !additionsFilePrefix(stored.Actions, additionsFileRows(ActionItems())))
        __builtin_trap();
    QSet<QByteArray> shortCuts, actions, mainEntries, subEntries;
    for (int i = 0; i < ShortCutItems().Count(); ++i)
        additionsFileUnique(shortCuts, ShortCutItems().Items(i)->GUID().bytes().toUpper());
    for (int i = 0; i < ActionItems().Count(); ++i)
        additionsFileUnique(actions, ActionItems().Items(i)->GUID().bytes().toUpper());
    // The stored main entries, in their order among the added ones, each with its rows first.
    int next = 0;
    for (int i = 0; i < MainMenuItems().Count(); ++i) {
        const TMainMenuItem& entry = *MainMenuItems().Items(i);
        additionsFileUnique(mainEntries, entry.GUID().bytes().toUpper());
        additionsFileSubGUIDs(*entry.SubMenuItems(), subEntries);
        if (next < stored.MainMenu.size() && additionsFileMainEntry(entry) == stored.MainMenu[next].first) {
            if (!additionsFilePrefix(stored.MainMenu[next].second, additionsFileRows(*entry.SubMenuItems())))
                __builtin_trap();
            ++next;
        }
    }
    if (next != stored.MainMenu.size())
        __builtin_trap();
    // A file of today is applied again at the next load; one of yesterday went, once applied.
    for (int i = 0; i < names.size() && i < parts.size(); ++i) {
        const bool there = QFile::exists(MyAppSystemFolder + u'/' + names[i]);
        if ((!yesterday && !there) || (yesterday && there && additionsFileMessages() == 0))
            __builtin_trap();
    }
    return 0;
}
