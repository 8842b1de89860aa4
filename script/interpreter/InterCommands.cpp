/*
 * Fills the keyword table from a text file and derives the language's keyword values from it.
 * LoadTextFile turns each line into an entry and ends with ParseCommandList, which passes the
 * entries on to the keyword values; GetUserCommand later looks spellings up in the entries
 * themselves. The table and the keyword values are therefore two stores that must be loaded and
 * reset together. StartScriptGlobals has to succeed before spellings can be found.
 */
#include "interpreter/InterCommands.h"

#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

namespace korvanta {

namespace {

// The shipped file holds some 40 KB; a file far beyond that is no keyword file.
constexpr qint64 MaxKeywordFileSize = 16 * 1024 * 1024;

// constinit demands constant initialization, so the slot does not depend on the order in which
// other globals are constructed.
constinit GlobalSlot<TInterCommands> g_interCommands;

} // namespace

TInterCommands::TInterCommands(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TInterCommand>(), AOwner) {}

// The cast here and in GetItem relies on the constructor naming TInterCommand as the collection's
// item class.
TInterCommand* TInterCommands::Add() {
    return static_cast<TInterCommand*>(TStreamableCollection::Add());
}

TInterCommand* TInterCommands::GetItem(int Index) const {
    return static_cast<TInterCommand*>(TStreamableCollection::Items(Index));
}

void TInterCommands::SetItem(int Index, const TInterCommand* Value) {
    TStreamableCollection::Items(Index)->Assign(Value);
}

bool TInterCommands::LoadTextFile(const QString& FileName) {
    if (!FileExistsW(FileName))
        return false;
    try {
        const QStringList lines = LoadTextFileLines(FileName, MaxKeywordFileSize);
        for (const QString& line : lines) {
            // A line "If$wenn" gives the entry "if" with the spelling "wenn". Only the keyword is
            // lower-cased; the spelling keeps its case.
            TTokenizer fields(line, QStringLiteral("$"), 1);
            const QString keyword = fields.TokenNext();
            const QString spelling = fields.TokenNext();
            TInterCommand* entry = Add();
            entry->SetCommmand(LowerCase(keyword));
            entry->SetUserCommmand(spelling);
        }
        return ParseCommandList();
    } catch (const Exception& e) {
        ScriptHost().ShowMessage(e.Message());
        return false;
    }
}

// With two entries for one keyword the later one sets the value, whereas IndexOfCommand finds the
// earlier one.
bool TInterCommands::ParseCommandList() {
    QString report;
    for (int i = 0; i < Count(); ++i) {
        const TInterCommand* entry = GetItem(i);
        const QString word = entry->Commmand();
        if (const auto keyword = KeywordByName(word)) {
            // For an ordinary keyword the spelling does not reach the value: "if$wenn" sets "IF",
            // and "wenn" is found only through GetUserCommand.
            SetKeywordValue(*keyword, IsKeptCaseKeyword(*keyword) ? entry->UserCommmand() : UpperCase(word));
        } else {
            report += word + QStringLiteral(" ... ReadWordList... s unbekannt\r\n");
        }
    }
    // Unknown words are reported but do not make the load fail.
    if (!report.isEmpty())
        ScriptHost().ShowMessage(report);
    return true;
}

int TInterCommands::IndexOfCommand(const QString& Word) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->Commmand().compare(Word, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TInterCommand* TInterCommands::InterRunCommandOfCommand(const QString& Word) const {
    const int index = IndexOfCommand(Word);
    return index < 0 ? nullptr : GetItem(index);
}

TInterCommands& InterCommands() {
    return g_interCommands.Get();
}

void ResetInterCommands() {
    g_interCommands.Reset();
    ClearKeywordValues();
}

// A missing keyword gives the message text as the result, not an empty string, so callers cannot
// tell it from a spelling by testing for empty.
QString GetUserCommand(const QString& Word) {
    if (const TInterCommand* entry = InterCommands().InterRunCommandOfCommand(Word))
        return entry->UserCommmand();
    return QStringLiteral("Schlüsselwort ") + Word + QStringLiteral(" nicht gefunden!");
}

// An entry spelled "Breite" with the suffix "|Integer" appends "Breite|Integer". Existing lines in
// Strings stay in front.
void AppendUserCommandLines(QStringList& Strings, std::initializer_list<TUserCommandLine> Lines) {
    for (const TUserCommandLine& line : Lines)
        Strings.append(GetUserCommand(QString::fromUtf16(line.Keyword)) + QString::fromUtf16(line.Suffix));
}

// The result is that of the load: false when the file is absent or cannot be read, true even if
// some of its words were unknown.
bool StartScriptGlobals() {
    ScriptRuntime();
    ScriptHost();
    return InterCommands().LoadTextFile(GetProgramFolder() + QStringLiteral("/System/Commands.txt"));
}

} // namespace korvanta
