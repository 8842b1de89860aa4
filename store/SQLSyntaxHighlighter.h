#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace korvanta {

// Colours SQL in the console's editor: keywords teal, quoted strings bold in the hot-light blue,
// the names of the database's tables bold maroon (compared without regard to case).
class TSQLSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TSQLSyntaxHighlighter(QTextDocument* Document);

    void ClearTableNames();
    void AddTableName(const QString& Name);

protected:
    void highlightBlock(const QString& Text) override;

private:
    QSet<QString> FTableNames;
    QTextCharFormat FKeyword;
    QTextCharFormat FString;
    QTextCharFormat FTableName;
    QRegularExpression FWord;
    QRegularExpression FQuoted;
};

} // namespace korvanta
