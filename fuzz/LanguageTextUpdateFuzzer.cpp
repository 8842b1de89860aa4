// A translator's text update of a word list, as each start imports it: the word list "Application"
// is loaded by the start's own routine (LoadLanguage) from a languages folder that holds its ".Lan"
// file (the languages "German", first, and "English", twelve words each) and, in the sub-folder of
// one language, the update "Application.txt": byte 0 picks that folder ("German", "english", a new
// "Francais", "German" spelt "GERMAN"), the rest is the update's text. Nothing may crash or hang,
// and afterwards every word's number equals its position, no language has fewer words than the
// first, the ".Lan" file reads back to the words in memory (as far as its ANSI text carries them),
// the update stays in place for German and has moved into the folder's "Recycle" otherwise, and
// nothing else is written.
#include "Languages.h"
#include "WordLists.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QTemporaryDir& languageTextUpdateFolder() {
    static QTemporaryDir folder;
    return folder;
}

QString languageTextUpdateLanFile() {
    return languageTextUpdateFolder().filePath(QStringLiteral("Application.Lan"));
}

QByteArray& languageTextUpdateLanBytes() {
    static QByteArray bytes;
    return bytes;
}

// Whether Stored holds the languages and words of Loaded, their texts as the ".Lan" file carries
// them (in the ANSI code page).
bool languageTextUpdateSame(const TLanguages& Stored, const TLanguages& Loaded) {
    const auto same = [](const QString& Stored, const QString& Loaded) {
        return Stored == Loaded || Stored == AnsiString::fromBytes(AnsiString(Loaded).bytes()).toQString();
    };
    if (Stored.Count() != Loaded.Count())
        return false;
    for (int l = 0; l < Stored.Count(); ++l) {
        const TLanguage& stored = Stored.Items(l);
        const TLanguage& loaded = Loaded.Items(l);
        if (!same(stored.Name(), loaded.Name()) || stored.GUID() != loaded.GUID() ||
            stored.WordItems().Count() != loaded.WordItems().Count())
            return false;
        for (int w = 0; w < stored.WordItems().Count(); ++w) {
            const TWordItem& a = stored.WordItems().Items(w);
            const TWordItem& b = loaded.WordItems().Items(w);
            if (a.ID() != b.ID() || !same(a.Text(), b.Text()) || !same(a.Beschreibung(), b.Beschreibung()) ||
                a.UnVisible() != b.UnVisible() || a.CanUnVisible() != b.CanUnVisible())
                return false;
        }
    }
    return true;
}

// The files below the languages folder, by their path in it.
QStringList languageTextUpdateFiles() {
    QStringList files;
    const QDir root(languageTextUpdateFolder().path());
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();)
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    TLanguages list(nullptr, languageTextUpdateFolder().path());
    for (const char* name : {"German", "English"}) {
        TLanguage& language = list.Add();
        language.SetName(QLatin1String(name));
        for (int w = 0; w < 12; ++w) {
            TWordItem& word = language.WordItems().Add();
            word.SetID(w);
            word.SetText(QStringLiteral("%1 Wort %2").arg(QLatin1String(name)).arg(w));
            word.SetBeschreibung(QStringLiteral("Hinweis %1").arg(w));
            word.SetCanUnVisible(w % 3 == 0);
        }
    }
    list.SetActiveLanguageGUID(list.Items(0).GUID());
    list.SetBibliothekenName(QStringLiteral("Application"));
    if (!list.SaveToFile(languageTextUpdateLanFile()))
        __builtin_trap();
    QFile lan(languageTextUpdateLanFile());
    if (!lan.open(QIODevice::ReadOnly))
        __builtin_trap();
    languageTextUpdateLanBytes() = lan.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The import's traces of every input would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    static const char* const folders[] = {"German", "english", "Francais", "GERMAN"};
    const QString language = QLatin1String(folders[data[0] % 4]);
    const QString root = languageTextUpdateFolder().path();
    const QString update = root + u'/' + language + QStringLiteral("/Application.txt");
    {
        QDir().mkpath(root + u'/' + language);
        QFile file(update);
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(data) + 1, qint64(size) - 1);
    }

    const std::unique_ptr<TLanguages> list = LoadLanguage(nullptr, root, QStringLiteral("Application"));

    for (int l = 0; l < list->Count(); ++l) {
        const TWordItems& words = list->Items(l).WordItems();
        if (words.Count() < list->Items(0).WordItems().Count())
            __builtin_trap();
        for (int w = 0; w < words.Count(); ++w)
            if (words.Items(w).ID() != w)
                __builtin_trap();
    }
    TLanguages stored(nullptr, root);
    if (!stored.LoadFromFile(languageTextUpdateLanFile()) || !languageTextUpdateSame(stored, *list))
        __builtin_trap();
    const bool stays = language.compare(QLatin1String("German"), Qt::CaseInsensitive) == 0;
    const QString kept = language + (stays ? QStringLiteral("/Application.txt") : QStringLiteral("/Recycle/Application.txt"));
    QStringList expected{QStringLiteral("Application.Lan"), kept};
    expected.sort();
    if (languageTextUpdateFiles() != expected)
        __builtin_trap();

    // The next start finds the list as it was and no update.
    QDir(root + u'/' + language).removeRecursively();
    QFile lan(languageTextUpdateLanFile());
    if (!lan.open(QIODevice::WriteOnly) || lan.write(languageTextUpdateLanBytes()) != languageTextUpdateLanBytes().size())
        __builtin_trap();
    return 0;
}
