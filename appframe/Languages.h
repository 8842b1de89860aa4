#pragma once

#include "FormatText.h"
#include "runtime/SpeicherManager.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;

// Translated texts by number. A word list (TLanguages) holds languages (TLanguage), each with the
// same numbered words (TWordItems of TWordItem) in its own wording. The first language is the
// reference language; one language is active, and Gw / Gwa give its text for a number.
//
// A list lives in "<List>.Lan" in the languages folder (the binary layout in Languages.cpp);
// translators deliver text updates, "<language>/<List>.txt" below the same folder, which each
// start imports (CheckUpdates). Texts are data, never format strings: Gwa leaves a placeholder
// that does not fit its arguments as it stands.
//
//   const QString caption = Gw(LibraryLanguages(), 514);   // "Language-Error" when missing
//
// Main thread only: loaded at start, read afterwards; no lock.
namespace korvanta {

class TWordItems;
class TLanguage;
class TLanguages;

// What Gw and Gwa give for a number that has no text.
inline const QString LanguageErrorText = QStringLiteral("Language-Error");
// Text and description of a word that a text update only filled in to reach a higher number.
inline const QString AutofillText = QStringLiteral("Autofill");
// The import refuses higher word numbers: a damaged or hostile update line must not make it
// append billions of words. The system's texts stay far below.
inline constexpr qint32 MaxWordNumber = 99999;

// One numbered text.
class TWordItem : private TCountedObject {
public:
    explicit TWordItem(TWordItems* Owner) : m_owner(Owner) {}
    TWordItem(const TWordItem&) = delete;
    TWordItem& operator=(const TWordItem&) = delete;

    // Each setter stores a changed value and raises the change notification up to the list.
    qint32 ID() const { return m_id; }
    void SetID(qint32 Value);
    // May hold line breaks (CR LF) and placeholders for Gwa.
    const QString& Text() const { return m_text; }
    void SetText(const QString& Value);
    // Where the text is used, for translators.
    const QString& Beschreibung() const { return m_beschreibung; }
    void SetBeschreibung(const QString& Value);
    // The user chose not to see this message again.
    bool UnVisible() const { return m_unVisible; }
    void SetUnVisible(bool Value);
    // The user may hide this message.
    bool CanUnVisible() const { return m_canUnVisible; }
    void SetCanUnVisible(bool Value);

    // Copies ID, Text, Beschreibung, UnVisible and CanUnVisible, with one notification.
    void Assign(const TWordItem& Source);
    // Still the import's fill-in: text and description both "Autofill".
    bool IsAutofill() const;

private:
    friend class TWordItems;
    friend class TLanguages;
    void Changed();

    TWordItems* m_owner;
    qint32 m_id = 0;
    QString m_text;
    QString m_beschreibung;
    bool m_unVisible = false;
    bool m_canUnVisible = false;
};

// The words of one language, by position. Owns its items.
class TWordItems : private TCountedObject {
public:
    explicit TWordItems(TLanguage* Languages) : m_languages(Languages) {}
    TWordItems(const TWordItems&) = delete;
    TWordItems& operator=(const TWordItems&) = delete;

    TLanguage* Languages() const { return m_languages; }
    int Count() const { return int(m_items.size()); }
    TWordItem& Items(int Index) { return *m_items.at(Index); }
    const TWordItem& Items(int Index) const { return *m_items.at(Index); }

    // Add, Clear, Delete and Assign raise the change notification.
    TWordItem& Add();
    void Clear();
    void Delete(int Index);
    // Replaces all items by copies of Source's.
    void Assign(const TWordItems& Source);

    // Position of the first item whose Text equals aText exactly; -1 when none.
    int IndexOfText(const QString& aText) const;
    // The first item with that ID, or null.
    TWordItem* WordItemOfID(qint32 ID);

    // The words as text-update lines, each ending in CR LF: number|text|description|hidden|may
    // hide, with "|" written as "þ" and CR LF as "#>" in text and description, flags "1" / "0".
    QString Text() const;

    // Count, the word records and 100 reserved bytes. Load appends to the list and raises
    // EStreamReadError when the stream cannot give a record; Save raises EStreamWriteError.
    void LoadFromStream(QIODevice& F);
    void SaveToStream(QIODevice& F) const;

private:
    friend class TWordItem;
    friend class TLanguages;
    void Changed();
    // Appends without a notification (loading and the import).
    TWordItem& append();

    TLanguage* m_languages;
    std::vector<std::unique_ptr<TWordItem>> m_items;
};

// One language of a word list.
class TLanguage : private TCountedObject {
public:
    // A new language has a fresh GUID (32 upper-case hex digits).
    explicit TLanguage(TLanguages* Parent);
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // Each setter stores a changed value and raises the change notification up to the list.
    const QString& Name() const { return m_name; }
    void SetName(const QString& Value);
    const QString& GUID() const { return m_guid; }
    void SetGUID(const QString& Value);
    bool CanEdit() const { return m_canEdit; }
    void SetCanEdit(bool Value);
    bool CanDelete() const { return m_canDelete; }
    void SetCanDelete(bool Value);
    // Date-time doubles.
    double LastEdit() const { return m_lastEdit; }
    void SetLastEdit(double Value);
    const QString& Verfasser() const { return m_verfasser; }
    void SetVerfasser(const QString& Value);
    double Created() const { return m_created; }
    void SetCreated(double Value);
    qint32 ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(qint32 Value);

    TWordItems& WordItems() { return m_wordItems; }
    const TWordItems& WordItems() const { return m_wordItems; }
    TLanguages* Parent() const { return m_parent; }

    // Copies Name, GUID, CanEdit, CanDelete, LastEdit, Created, Verfasser, the words and
    // ImageIndex.
    void Assign(const TLanguage& Source);
    // Takes NewName, without a notification, and returns true when no other language of the list
    // bears it (without regard to case); otherwise keeps the old name and returns false.
    bool CheckChangeName(const QString& NewName);
    // Reads words from a file of lines "number|text|description" ("#>" a line break): the first
    // language appends them; another language overwrites its words by position, is cut to the
    // first language's count and filled up with copies of the first language's words. False when
    // the file cannot be read.
    bool LoadFromFile(const QString& FileName);

    // The language record; an empty GUID read is replaced by a new one. Load raises
    // EStreamReadError when the stream cannot give the record.
    void LoadFromStream(QIODevice& F);
    void SaveToStream(QIODevice& F) const;

    void Changed();

private:
    friend class TLanguages;
    TLanguages* m_parent;
    QString m_name;
    QString m_guid;
    bool m_canEdit = false;
    bool m_canDelete = false;
    double m_lastEdit = 0;
    QString m_verfasser;
    double m_created = 0;
    qint32 m_imageIndex = 0;
    TWordItems m_wordItems;
};

// One word list.
class TLanguages : private TCountedObject {
public:
    // Owner plays no part in the lookups; LanguagesFolder is where the list's files live.
    TLanguages(QObject* Owner, const QString& LanguagesFolder);
    ~TLanguages();
    TLanguages(const TLanguages&) = delete;
    TLanguages& operator=(const TLanguages&) = delete;

    // The version this program writes and reads.
    static constexpr qint32 CurrentVersion = 1;

    QObject* Owner() const { return m_owner; }
    // Fired by every change of the list, a language or a word.
    std::function<void(TLanguages* Sender)> OnChange;

    int Count() const { return int(m_items.size()); }
    TLanguage& Items(int Index) { return *m_items.at(Index); }
    const TLanguage& Items(int Index) const { return *m_items.at(Index); }

    const QString& ActiveLanguageGUID() const { return m_activeLanguageGUID; }
    // Also sets ActiveLanguageIndex to that language's position (-1 when none has it).
    void SetActiveLanguageGUID(const QString& Value);
    // -1 when not yet determined; CheckLanguage determines it again.
    int ActiveLanguageIndex() const { return m_activeLanguageIndex; }
    qint32 Version() const { return m_version; }
    double LastGermanFileImport() const { return m_lastGermanFileImport; }
    void SetLastGermanFileImport(double Value);
    const QString& BibliothekenName() const { return m_bibliothekenName; }
    // Marks the list changed, without a notification.
    void SetBibliothekenName(const QString& Value);
    const QString& LanguageFolder() const { return m_languageFolder; }
    // Set by every change; cleared by loading and saving.
    bool Changed() const { return m_changed; }

    // The active language's text of word Index; "Language-Error" when Index is out of range, the
    // word still holds the import's fill-in, or no language is active.
    QString Gw(int Index) const;
    // The same, formatted with Params (FormatText: a placeholder that does not fit stays as it is).
    QString Gwa(int Index, TFormatArgs Params) const;
    // The word exists in the active language and is not hidden.
    bool WantVisibleMessage(int Index) const;
    // UnVisible := !Visible for word Index in every language that has it.
    void SetVisibleMessage(int Index, bool Visible);
    // ActiveLanguageIndex designates a language; when it is -1 it is first determined again from
    // ActiveLanguageGUID.
    bool CheckLanguage() const;

    // First position, without regard to case; -1 when none.
    int IndexOfName(const QString& aName) const;
    int IndexOfGUID(const QString& aLanguageGUID) const;
    TLanguage* LanguageOfGUID(const QString& aLanguageGUID);

    // Appends a language named "Language" + a number (from the new count + 1 up, the first free
    // one) and raises the change notification.
    TLanguage& Add();
    // Removes every language.
    void Clear();
    // DefaultName + a number, from the count + 1 up, the first that no language bears.
    QString GetNewLanguageName(const QString& DefaultName) const;
    // LanguageFolder + "/" + FileName without folder and from its first "." on + ".Lan".
    QString GetDefaultLanguageFileName(const QString& FileName) const;
    // The folder of the text updates: LanguageFolder.
    QString GetAutoImportPath() const { return m_languageFolder; }

    // Appends the languages of the file. False when the file is missing, cannot be read or is
    // damaged (what could be read stays) or is of a newer version (no language is read).
    bool LoadFromFile(const QString& Filename);
    // Replaces the file through a temporary file. Refuses (false, traced) a list without any word,
    // which would replace a good file with an empty one, and a list whose load stopped on a newer
    // version, which would replace that file with one that has lost its languages.
    bool SaveToFile(const QString& Filename);
    bool LoadFromStream(QIODevice& F);
    bool SaveToStream(QIODevice& F);
    // The stream's bytes two to a character, the first in the low half.
    QString SaveToString();
    bool LoadFromString(const QString& S);

    // Imports the text updates "<language>/<UpdateFileName>.txt" below UpdateMainFolder and saves
    // the list when it changed; with MoveFiles the imported files move into "<language>/Recycle",
    // except for German and on a developer machine. Failures are traced and do not stop the start.
    void CheckUpdates(const QString& UpdateMainFolder, const QString& UpdateFileName, bool MoveFiles);

    // Clears, then copies every language, ActiveLanguageGUID, Version and BibliothekenName.
    void Assign(const TLanguages& Source);

    // Raises the change notification: sets Changed and fires OnChange.
    void DoChange();

private:
    TLanguage& append();
    const TLanguage* activeLanguage() const;
    // The import of one text update into the language named LanguageName.
    void importWords(const QString& LanguageName, const QString& Folder, const QString& FileName,
                     bool MoveFiles);

    QObject* m_owner;
    std::vector<std::unique_ptr<TLanguage>> m_items;
    QString m_activeLanguageGUID;
    qint32 m_version = CurrentVersion;
    double m_lastGermanFileImport = 0;
    mutable int m_activeLanguageIndex = 0;
    QString m_bibliothekenName;
    QString m_languageFolder;
    bool m_changed = false;
    // The last load met a newer version than this program writes.
    bool m_newerVersion = false;
};

// Gw and Gwa of a list that may not be loaded yet: "Language-Error" for null. The form callers
// use, so that the word test finds the numbers the code cites: Gw(LibraryLanguages(), 514).
QString Gw(const TLanguages* Languages, int Index);
QString Gwa(const TLanguages* Languages, int Index, TFormatArgs Params);

} // namespace korvanta
