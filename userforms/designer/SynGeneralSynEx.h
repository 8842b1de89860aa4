#pragma once

#include "interpreter/SynEdit.h"

#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// The highlighter of the script language: comments in { } or (* *) (also over several lines),
// texts in double or single quotes, numbers, and the words of its keyword list, which it looks up
// without regard to case. The list starts empty; the client's keyword hook fills it.
//
//   auto* syn = new TSynGeneralSynEx(window);
//   syn->AddKeyword("EndIf");
//   syn->setDocument(editor->document());
//
// Main thread only.
namespace korvanta::userforms {

class TSynGeneralSynEx : public QSyntaxHighlighter, public TSynGeneralSyn {
    Q_OBJECT

public:
    explicit TSynGeneralSynEx(QObject* Parent = nullptr);

    void SetEnabled(bool Value) override;
    bool Enabled() const { return m_Enabled; }
    void SetForeground(TAttri Attri, int Color) override;

    // The list's spelling wins over the typed one; a later spelling of the same word replaces it.
    void AddKeyword(const QString& Word);
    void ClearKeywords();
    // The list's spelling of Word (any case); empty when the list lacks it.
    QString KeywordOf(const QString& Word) const;
    int KeywordCount() const { return int(m_Keywords.size()); }
    QStringList Keywords() const { return m_Keywords.values(); }

    // The format the highlighter gives Attri, for its users and tests.
    const QTextCharFormat& Format(TAttri Attri) const { return m_Formats[Attri]; }

protected:
    void highlightBlock(const QString& Text) override;

private:
    // Whether Word, in any case, is on the keyword list.
    bool isKeyword(QStringView Word);

    QHash<QString, QString> m_Keywords;
    QString m_Folded;
    QTextCharFormat m_Formats[4];
    bool m_Enabled = true;
};

} // namespace korvanta::userforms
