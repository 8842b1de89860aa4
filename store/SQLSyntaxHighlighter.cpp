/*
 * Colours a document one block at a time. Each block is scanned twice: first for words, which are
 * looked up in upper case among the table names and then among the keywords, and then for
 * single-quoted runs, whose format replaces what the first pass set there. The set of table names
 * is the state shared between the methods, and both methods that change it rehighlight the
 * document at once.
 */
#include "SQLSyntaxHighlighter.h"

namespace korvanta {

namespace {

// The words of SQLite's grammar the editor colours.
const QSet<QString>& sqlHighlighterKeywords() {
    // The set is built on the first call and kept from then on. Entries must be in upper case,
    // because highlightBlock converts each word to upper case before it looks here.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"ABORT",       "ALL",           "ALTER",      "AND",     "AS",     "ASC",
              "ATTACH",      "AUTOINCREMENT", "BEGIN",      "BETWEEN", "BY",     "CASE",
              "CAST",        "CHECK",         "COLLATE",    "COLUMN",  "COMMIT", "CONSTRAINT",
              "CREATE",      "CROSS",         "DEFAULT",    "DELETE",  "DESC",   "DETACH",
              "DISTINCT",    "DROP",          "ELSE",       "END",     "ESCAPE", "EXCEPT",
              "EXISTS",      "EXPLAIN",       "FOREIGN",    "FROM",    "FULL",   "GLOB",
              "GROUP",       "HAVING",        "IF",         "IN",      "INDEX",  "INNER",
              "INSERT",      "INTERSECT",     "INTO",       "IS",      "ISNULL", "JOIN",
              "KEY",         "LEFT",          "LIKE",       "LIMIT",   "NOT",    "NOTNULL",
              "NULL",        "OFFSET",        "ON",         "OR",      "ORDER",  "OUTER",
              "PRAGMA",      "PRIMARY",       "REFERENCES", "REINDEX", "RENAME", "REPLACE",
              "RIGHT",       "ROLLBACK",      "SELECT",     "SET",     "TABLE",  "THEN",
              "TRANSACTION", "TRIGGER",       "UNION",      "UNIQUE",  "UPDATE", "USING",
              "VACUUM",      "VALUES",        "VIEW",       "WHEN",    "WHERE",  "WITH"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

} // namespace

// The closing quote in FQuoted is optional, so a string still being typed is coloured to the end
// of its block. A doubled quote needs no rule of its own: 'it''s' matches as 'it' and then 's',
// which together cover the literal.
TSQLSyntaxHighlighter::TSQLSyntaxHighlighter(QTextDocument* Document)
    : QSyntaxHighlighter(Document), FWord(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")),
      FQuoted(QStringLiteral("'[^']*'?")) {
    FKeyword.setForeground(QColor(0x00, 0x80, 0x80));
    FString.setForeground(QColor(0x00, 0x66, 0xCC));
    FString.setFontWeight(QFont::Bold);
    FTableName.setForeground(QColor(0x80, 0x00, 0x00));
    FTableName.setFontWeight(QFont::Bold);
}

// An edit makes Qt highlight only the blocks it touches, so without rehighlight() unchanged text
// would keep the colour of names that are gone.
void TSQLSyntaxHighlighter::ClearTableNames() {
    FTableNames.clear();
    rehighlight();
}

// Each call runs over the whole document again, even for a name already in the set, so adding
// twenty names costs twenty passes.
void TSQLSyntaxHighlighter::AddTableName(const QString& Name) {
    FTableNames.insert(Name.toUpper());
    rehighlight();
}

void TSQLSyntaxHighlighter::highlightBlock(const QString& Text) {
    for (auto it = FWord.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString word = match.captured().toUpper();
        // Table names are asked first, so a table called Order is shown as a table although ORDER
        // is also a keyword.
        if (FTableNames.contains(word))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), FTableName);
        else if (sqlHighlighterKeywords().contains(word))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), FKeyword);
    }
    // Strings last: a keyword inside quotes is text.
    for (auto it = FQuoted.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        setFormat(int(match.capturedStart()), int(match.capturedLength()), FString);
    }
}

} // namespace korvanta
