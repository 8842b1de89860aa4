#pragma once

#include "stream/StreamableCollection.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

// The keyword table: one entry per line of the keyword file "Commands.txt" (System folder), each
// "keyword$spelling". The keyword (before the first "$", ASCII lower-cased) says which word of the
// language the line is about; the spelling (up to the next "$") is how the system writes that word
// into script text, member lists and messages. Loading sets the keyword values (Keywords.h):
// an ordinary keyword's value is its name in capitals, a kept-case keyword's its spelling. Nothing
// is trimmed: blanks belong to the words. Words that are no keyword are shown in one message.
//
// Main thread; loaded once at start and only read afterwards.
namespace korvanta {

class TInterCommand : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Commmand READ Commmand WRITE SetCommmand)
    Q_PROPERTY(QString UserCommmand READ UserCommmand WRITE SetUserCommmand)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    QString Commmand() const { return FCommmand; }
    void SetCommmand(const QString& Value) { SetField(FCommmand, Value); }
    QString UserCommmand() const { return FUserCommmand; }
    void SetUserCommmand(const QString& Value) { SetField(FUserCommmand, Value); }

private:
    QString FCommmand;
    QString FUserCommmand;
};

class TInterCommands : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TInterCommands(QObject* AOwner = nullptr);

    TInterCommand* Add() override;
    TInterCommand* GetItem(int Index) const;
    void SetItem(int Index, const TInterCommand* Value);

    // Appends one entry per line of the file, then ParseCommandList. False at once, silently, when
    // the file does not exist; false with the message shown when reading fails (the entries added
    // so far stay). The table is not cleared first.
    bool LoadTextFile(const QString& FileName);
    // Sets the keyword values from every entry in order and shows one message with the words that
    // are no keyword. True.
    bool ParseCommandList();
    // The first entry whose keyword equals Word without regard to case; -1 for none.
    int IndexOfCommand(const QString& Word) const;
    TInterCommand* InterRunCommandOfCommand(const QString& Word) const;
};

// The program's keyword table.
TInterCommands& InterCommands();
// An empty table and empty keyword values (tests).
void ResetInterCommands();

// The spelling of a keyword (its name or its value) from the keyword table; "Schlüsselwort " +
// Word + " nicht gefunden!" when no entry has it.
QString GetUserCommand(const QString& Word);
// Appends per line the spelling of its keyword followed by its suffix ("|Integer"): the member
// lines of the code editor.
struct TUserCommandLine {
    const char16_t* Keyword;
    const char16_t* Suffix;
};
void AppendUserCommandLines(QStringList& Strings, std::initializer_list<TUserCommandLine> Lines);

// Loads the shipped keyword file, "Commands.txt" in the "System" folder of the program folder,
// into the keyword table. Called once at start, after the word lists.
bool StartScriptGlobals();

} // namespace korvanta
