#pragma once

#include "core/Strings.h"

class QPlainTextEdit;

namespace korvanta {

// The lines of a memo as a string list: each block of the document is a line, an empty last
// block (the text ends with a line break) is none. The lines take no attached values. Between
// BeginUpdate and EndUpdate the changes gather in a list and reach the document once.
class TMemoStrings : public TStrings {
    Q_OBJECT

public:
    explicit TMemoStrings(QPlainTextEdit& Edit);

    int Count() const override { return int(lines().size()); }
    // The lines of a document's plain text (blocks separated by LF).
    static QStringList LinesOf(const QString& PlainText);

protected:
    QString Get(int Index) const override { return lines().at(Index); }
    void Put(int Index, const QString& S) override;
    QVariant GetObject(int) const override { return {}; }
    void PutObject(int, const QVariant&) override {}
    void InsertItem(int Index, const QString& S, const QVariant&) override;
    void DeleteItem(int Index) override;
    void ClearItems() override;
    void SetUpdateState(bool Updating) override;

private:
    QStringList lines() const;
    // Puts the lines into the document (or the gathered list during an update).
    void store(const QStringList& Lines);

    QPlainTextEdit& FEdit;
    bool FGathering = false;
    QStringList FGathered;
};

} // namespace korvanta
