/*
 * Loads the four word lists and translates texts by position: a text is looked up in language 0,
 * and its index there picks the word of the active language. LoadWordLists fills the shared lists
 * through LoadLanguage, which outside the service does not return with an empty list.
 * TranslateText then asks the lists in turn until one finds the text.
 */
#include "WordLists.h"

#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <cstdlib>

namespace korvanta {

namespace {

constinit GlobalSlot<TWordLists> g_wordLists;

// One list's step of TranslateText; true when the text was found.
bool translateIn(const TLanguages* Languages, const QString& Text, const QString& Default, QString& Result) {
    // Result is set on a miss as well, because TranslateText hands back whatever the last list
    // left there when no list finds the text.
    if (!Languages || !Languages->CheckLanguage() || Text.isEmpty()) {
        Result = Default;
        return false;
    }
    const TWordItems& reference = Languages->Items(0).WordItems();
    const int p = reference.IndexOfText(Text);
    if (p < 0) {
        Result = LanguageErrorText;
        return false;
    }
    const TWordItems& active = Languages->Items(Languages->ActiveLanguageIndex()).WordItems();
    // The active language may hold fewer words than the reference. With p = 40 and 30 active words
    // the result is empty, and the next test puts the reference word in its place.
    Result = p < active.Count() ? active.Items(p).Text() : QString();
    if (Result.isEmpty())
        Result = reference.Items(p).Text();
    return true;
}

} // namespace

TWordLists& WordLists() {
    return g_wordLists.Get();
}

void ResetWordLists() {
    g_wordLists.Reset();
}

std::unique_ptr<TLanguages> LoadLanguage(QObject* Owner, const QString& LanguagesFolder,
                                         const QString& ListName) {
    // No guard object closes this trace, so each way out below has to call LeaveMethode itself.
    const int trace = Logger().EnterMethode(QStringLiteral("LoadLanguage..."));
    auto languages = std::make_unique<TLanguages>(Owner, LanguagesFolder);
    const QString fileName = languages->GetDefaultLanguageFileName(ListName);
    languages->LoadFromFile(fileName);
    languages->SetBibliothekenName(ListName);
    // The import has to come before the count is tested: a list without a readable language file
    // can still get its words from a text update.
    languages->CheckUpdates(languages->GetAutoImportPath(), ListName, true);
    if (languages->Count() == 0) {
        const QString missing =
            QStringLiteral(
                "Die Wortliste \"%1\" konnte nicht geladen werden: Die Sprachendatei %2 fehlt oder ist "
                "nicht lesbar, und im Ordner %3 liegt keine Textaktualisierung \"%1.txt\".")
                .arg(ListName, fileName, LanguagesFolder);
        // The service shows no texts to anyone: it reports the gap and does its work without them.
        if (ServiceMode) {
            ProtocolManager().SendToMainThread(ptError, missing);
            Logger().LeaveMethode(trace);
            return languages;
        }
        // Without words the program cannot show one text; ending quietly with success, as the
        // original did, would hide why it did not start.
        const QString message = missing + QStringLiteral(" Das Programm wird beendet.");
        // The message goes to the log before the dialog is shown, so it is on record even while
        // nobody confirms it. std::exit does not unwind the stack, which is why the trace and the
        // log are closed by hand first.
        Logger().Write(message);
        ShellManager().ShowMessage(message);
        Logger().LeaveMethode(trace);
        Logger().Done();
        std::exit(1);
    }
    Logger().LeaveMethode(trace);
    return languages;
}

void LoadWordLists(QObject* Owner, const QString& LanguagesFolder) {
    TWordLists& lists = WordLists();
    lists.Application = LoadLanguage(Owner, LanguagesFolder, QStringLiteral("Application"));
    lists.Library = LoadLanguage(Owner, LanguagesFolder, QStringLiteral("Library"));
    lists.InterRun = LoadLanguage(Owner, LanguagesFolder, QStringLiteral("InterRun"));
    lists.Printer = LoadLanguage(Owner, LanguagesFolder, QStringLiteral("Printer"));
}

QString TranslateText(const QString& Text, const QString& Default) {
    const TWordLists& lists = WordLists();
    QString result;
    for (const TLanguages* languages :
         {lists.Application.get(), lists.Library.get(), lists.InterRun.get(), lists.Printer.get()}) {
        if (translateIn(languages, Text, Default, result))
            return result;
    }
    return result;
}

} // namespace korvanta
