#pragma once

#include "runtime/NotifyEvent.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvanta {

// A list of texts, each with a value attached to it (the class library's TStrings, whose items
// carried an object pointer): the attached value is held by value in a QVariant, usually a text
// (a list box item's attached text), so nothing it holds can dangle or leak. TStringList keeps
// its items itself; the lists of list boxes, combo boxes and memos keep theirs in the control.
//
//   list->Add("A");                                   // the index taken
//   list->AddObject("B", QStringLiteral("attached"));
//   list->SetText("A\r\nB\r\n");                      // two items
//
// An index outside the list raises EListError and changes nothing. IndexOf compares without
// regard to case. OnChange follows every change; between BeginUpdate and EndUpdate it comes once,
// at the last EndUpdate, when something changed.
class TStrings : public QObject {
    Q_OBJECT

public:
    // Largest file LoadFromFile reads; a list is meant for lines a user handles.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    using QObject::QObject;

    virtual int Count() const = 0;
    QString Strings(int Index) const;
    void SetStrings(int Index, const QString& Value);
    QVariant Objects(int Index) const;
    void SetObjects(int Index, const QVariant& Value);

    // The index the item took (its sorted place in a sorted list).
    int Add(const QString& S) { return AddObject(S, {}); }
    virtual int AddObject(const QString& S, const QVariant& Object);
    // Index may be Count (appends).
    void Insert(int Index, const QString& S) { InsertObject(Index, S, {}); }
    void InsertObject(int Index, const QString& S, const QVariant& Object);
    void Delete(int Index);
    void Clear();
    // The item and its attached value go to NewIndex.
    void Move(int CurIndex, int NewIndex);
    // The first item equal to S without regard to case; -1 when none.
    virtual int IndexOf(const QString& S) const;

    // Every item followed by CR LF. Setting splits at CR LF, LF and CR; a line break at the end
    // starts no further item; attached values go.
    QString Text() const;
    void SetText(const QString& Value);
    QStringList ToStringList() const;

    // Reads a text file: UTF-8 or UTF-16 with a signature, else Windows-1252. A file that cannot
    // be read or is larger than kMaxFileSize raises EFOpenError and leaves the list as it was.
    void LoadFromFile(const QString& FileName);
    // Writes the text in Windows-1252 (characters it lacks become "?"), replacing the file whole;
    // EFCreateError when it cannot.
    void SaveToFile(const QString& FileName) const;

    // Counted; see OnChange.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Takes the items and attached values of Source (null: empties the list); a sorted list sorts
    // them, and one without duplicates raises at the first (the items before it stay).
    void Assign(const TStrings* Source);
    void AssignStrings(const QStringList& Source);

    TNotifyEvent OnChange;

protected:
    // The storage of a list; indexes are checked before these run (InsertItem: 0 to Count).
    virtual QString Get(int Index) const = 0;
    virtual void Put(int Index, const QString& S) = 0;
    virtual QVariant GetObject(int Index) const = 0;
    virtual void PutObject(int Index, const QVariant& Object) = 0;
    virtual void InsertItem(int Index, const QString& S, const QVariant& Object) = 0;
    virtual void DeleteItem(int Index) = 0;
    virtual void ClearItems() = 0;
    // Raises EListError when the list does not allow Insert at all (a sorted list).
    virtual void CheckInsert() const {}
    // Called when the first BeginUpdate starts and the last EndUpdate ends an update.
    virtual void SetUpdateState(bool Updating) { Q_UNUSED(Updating); }

    // After every change: OnChange now, or at the end of the update.
    void Changed();
    void CheckIndex(int Index, int Limit) const;

private:
    // Adds in order (a sorted list sorts them), inside one update.
    void replaceItems(const QStringList& Texts, const QVariantList& Objects);

    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

} // namespace korvanta
