// The text form of the word lists: translators' text updates, their import at start, the export
// of a language's words and the word files of a single language.
//
// A text update is read like the original's string lists: Windows-1252 text unless the file
// begins with a Unicode signature (UTF-8, UTF-16 LE or BE); lines end at CR LF, LF or CR. Each line
// is one word: number|text|description|hidden|may hide, "#>" standing for a line break and "¦" for
// "|" in text and description.

#include "Languages.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/SortUtils.h"
#include "text/StringUtils.h"

#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {

// Text updates hold a few hundred kilobytes; anything far beyond is not one.
constexpr qint64 MaxTextUpdateSize = 64 * 1024 * 1024;

const QString LineBreakMarker = QStringLiteral("#>");

// Lets a short line pass: "5|Text" gives an empty description, and its two flags count as not set.
QString field(const QStringList& fields, int Index) {
    return Index < fields.size() ? fields[Index] : QString();
}

} // namespace

// Writes one line per word, in list order. Line breaks inside a text must become the marker, or
// the word would spread over several lines. Word 7 with the text "A", CR LF, "B", no description
// and only the right to be hidden becomes "7|A#>B||0|1".
QString TWordItems::Text() const {
    auto escaped = [](QString s) { return s.replace(u'|', u'þ').replace(CRLF, LineBreakMarker); };
    QString text;
    for (const auto& item : m_items) {
        text += QString::number(item->m_id) + u'|' + escaped(item->m_text) + u'|' +
                escaped(item->m_beschreibung) + u'|' + (item->m_unVisible ? u'1' : u'0') + u'|' +
                (item->m_canUnVisible ? u'1' : u'0') + CRLF;
    }
    return text;
}

// Matches lines to words by position, whereas importWords goes by the number in the line. In the
// first language every line is appended as a new word; in the others a line overwrites the word at
// its position and is appended only past the end. After a failure the words set so far stay.
bool TLanguage::LoadFromFile(const QString& FileName) {
    try {
        QStringList lines = LoadTextFileLines(FileName, MaxTextUpdateSize);
        // A language without a list, or whose list is empty, counts as its own first language and
        // so has no other to be measured against.
        const TLanguage* first = m_parent && m_parent->Count() > 0 ? &m_parent->Items(0) : this;
        const bool isFirst = first == this;
        if (!isFirst) {
            // No language may grow beyond the first one through its file: of 12 lines against 10
            // words, the last two are dropped.
            while (lines.size() > first->WordItems().Count())
                lines.removeLast();
        }
        for (int i = 0; i < lines.size(); ++i) {
            TWordItem& word = !isFirst && i < m_wordItems.Count() ? m_wordItems.Items(i) : m_wordItems.Add();
            const QStringList fields = lines[i].split(u'|');
            // A field that is not a number gives the ID 0.
            word.SetID(StrToLongDef(field(fields, 0), 0));
            word.SetText(field(fields, 1).replace(LineBreakMarker, CRLF));
            word.SetBeschreibung(field(fields, 2).replace(LineBreakMarker, CRLF));
        }
        // Filled up to the first language's words; words it already has beyond the file's lines
        // stay where they are, so positions keep matching numbers.
        if (!isFirst) {
            while (m_wordItems.Count() < first->WordItems().Count()) {
                // The current count is the position of the first missing word. With 8 words
                // against 10, the words at 8 and 9 are copied; the source has to be fetched before
                // Add raises the count.
                const TWordItem& source = first->WordItems().Items(m_wordItems.Count());
                m_wordItems.Add().Assign(source);
            }
        }
        return true;
    } catch (const std::exception& e) {
        Logger().WriteException(-1, QStringLiteral("TLanguage.LoadFromFile... ") + ExceptionMessage(e));
        return false;
    }
}

// Expects one subfolder per language, its name being the language's name, and in it the text file
// UpdateFileName.txt. All folders are imported before the list is saved once. Exceptions end up in
// the log and do not reach the caller.
void TLanguages::CheckUpdates(const QString& UpdateMainFolder, const QString& UpdateFileName,
                              bool MoveFiles) {
    const int trace = Logger().EnterMethode(QStringLiteral("TLanguages.CheckUpdates... ") + UpdateFileName);
    int nested = Logger().EnterMethode(QStringLiteral("ForceDirectories..."));
    const QString mainFolder = ResolveFileNameCase(UpdateMainFolder);
    if (!ForceFolder(mainFolder)) {
        Logger().LeaveMethode(nested);
        Logger().LeaveMethode(trace);
        return;
    }
    try {
        QStringList folders;
        GetSubFolders(folders, mainFolder, false);
        // The order matters for an empty list: the first language created becomes the active one
        // and the reference for the others.
        SortStringList(0, int(folders.size()) - 1, 5, folders);
        Logger().LeaveMethode(nested);
        // Marks this trace as left, so the catch block does not close it a second time.
        nested = -1;

        for (const QString& language : folders) {
            const QString folder = mainFolder + u'/' + language;
            const QString fileName =
                ResolveFileNameCase(folder + u'/' + UpdateFileName + QStringLiteral(".txt"));
            // A language folder without this text file is normal and is passed over without a
            // message.
            if (!QFileInfo(fileName).isFile())
                continue;
            const int import = Logger().EnterMethode(QStringLiteral("ImportWords..."));
            importWords(language, folder, fileName, MoveFiles);
            Logger().LeaveMethode(import);
        }

        // The flag also covers changes made before this call, so those are saved here as well.
        if (m_changed) {
            const int save = Logger().EnterMethode(QStringLiteral("SaveToFile..."));
            const QString lanFile = GetDefaultLanguageFileName(UpdateFileName);
            SaveToFile(lanFile);
            if (!QFileInfo::exists(ResolveFileNameCase(lanFile)))
                Logger().Write(QStringLiteral("Die Sprachendatei ") + lanFile +
                               QStringLiteral(" konnte nicht erstellt werden!"));
            Logger().LeaveMethode(save);
        }
    } catch (const std::exception& e) {
        Logger().LeaveMethode(nested);
        Logger().WriteException(-1,
                                QStringLiteral("Error in Languages.CheckUpdates... ") + ExceptionMessage(e));
    }
    Logger().LeaveMethode(trace);
}

// Brings one text file into the language of that name and creates the language if needed. The
// number in a line is the position of the word, so gaps are filled to keep position and number
// equal. Words the file does not mention stay as they are.
void TLanguages::importWords(const QString& LanguageName, const QString& Folder, const QString& FileName,
                             bool MoveFiles) {
    try {
        // The search ignores case, so a folder "german" finds the language "German".
        const int index = IndexOfName(LanguageName);
        TLanguage* language = index >= 0 ? m_items[index].get() : nullptr;
        if (!language) {
            language = &Add();
            language->SetName(LanguageName);
            language->SetCanEdit(true);
            language->SetCanDelete(true);
            // Taken once, so that both dates of a new language are exactly equal.
            const double now = ToDateTime(Clock().Now());
            language->SetLastEdit(now);
            language->SetCreated(now);
            language->SetVerfasser(QStringLiteral("Automatic Import"));
            // The new language is already counted here, so 1 means the list was empty. Any later
            // language starts with a copy of the reference words, and whatever its file leaves out
            // shows the reference text.
            if (Count() == 1)
                SetActiveLanguageGUID(language->GUID());
            else
                language->WordItems().Assign(m_items.front()->WordItems());
        }
        const bool isFirst = language == m_items.front().get();
        TWordItems& words = language->WordItems();

        const QStringList lines = LoadTextFileLines(FileName, MaxTextUpdateSize);
        for (const QString& line : lines) {
            const QStringList fields = line.split(u'|');
            const qint32 n = StrToLongDef(field(fields, 0), 0);
            // The upper limit also bounds the filling loop below, which would otherwise append
            // words up to any number that a line names.
            if (n < 0 || n > MaxWordNumber) {
                Logger().WriteException(-1, QStringLiteral("ImportWords Wortnummer %1 außerhalb von 0 bis %2")
                                                .arg(n)
                                                .arg(MaxWordNumber));
                continue;
            }
            bool created = false;
            // With 5 words and the number 8, the positions 5 to 8 are appended; 5 to 7 keep the
            // fill-in text until a line brings them, and 8 gets its text right below.
            while (words.Count() <= n) {
                TWordItem& fill = words.append();
                // The word just appended is already counted, so its position is the count less
                // one.
                fill.m_id = words.Count() - 1;
                fill.m_text = AutofillText;
                fill.m_beschreibung = AutofillText;
                created = true;
            }
            TWordItem& word = words.Items(n);
            word.m_id = n;
            word.m_text = field(fields, 1).replace(LineBreakMarker, CRLF).replace(u'¦', u'|');
            word.m_beschreibung = field(fields, 2).replace(LineBreakMarker, CRLF).replace(u'¦', u'|');
            // A word that existed before keeps its flags, so a message the user has hidden stays
            // hidden after an update.
            if (created) {
                word.m_unVisible = field(fields, 3) == u'1';
                word.m_canUnVisible = field(fields, 4) == u'1';
            }
            // New words of the reference language reach every other language as copies.
            if (isFirst) {
                // Starts at 1, since item 0 is the reference itself. Only missing positions are
                // added and existing translations are not touched: a language with 7 words gets 7
                // and 8 when n is 8.
                for (std::size_t l = 1; l < m_items.size(); ++l) {
                    TWordItems& other = m_items[l]->WordItems();
                    while (other.Count() <= n) {
                        TWordItem& copy = other.append();
                        const TWordItem& source = words.Items(other.Count() - 1);
                        copy.m_id = other.Count() - 1;
                        copy.m_text = source.m_text;
                        copy.m_beschreibung = source.m_beschreibung;
                        copy.m_unVisible = source.m_unVisible;
                        copy.m_canUnVisible = source.m_canUnVisible;
                    }
                }
            }
        }
        // The words were written past their setters, so this one call informs the OnChange handler
        // once instead of once per word.
        language->Changed();
        m_changed = true;
    } catch (const std::exception& e) {
        Logger().WriteException(-1, QStringLiteral("TLanguages.CheckUpdates... ") + ExceptionMessage(e));
    }

    // The imported file moves aside, except German, which is imported at every start.
    const QString recycle = Folder + QStringLiteral("/Recycle");
    // An empty target stands for a Recycle folder that could not be created.
    const QString target = ForceFolder(recycle) ? recycle + u'/' + QFileInfo(FileName).fileName() : QString();
    // These cases come before the test for an empty target, so a missing Recycle folder is not
    // reported for a file that stays in place anyway.
    if (LanguageName.compare(QStringLiteral("German"), Qt::CaseInsensitive) == 0 || IsDeveloperMachine() ||
        !MoveFiles) {
        Logger().Write(QStringLiteral("Ignore Languagefile ") + FileName + QStringLiteral(" move to ") +
                       target);
    } else if (target.isEmpty()) {
        Logger().Write(QStringLiteral("TLanguages.CheckUpdates... Ordner ") + recycle +
                       QStringLiteral(" lässt sich nicht anlegen"));
    } else if (MoveFile(FileName, target)) {
        Logger().Write(QStringLiteral("Move Languagefile ") + FileName + QStringLiteral(" to ") + target);
    } else {
        Logger().Write(QStringLiteral("TLanguages.CheckUpdates... ") + FileName +
                       QStringLiteral(" lässt sich nicht nach ") + target + QStringLiteral(" verschieben"));
    }
}

} // namespace korvanta
