#pragma once

#include "interpreter/Variable.h"
#include "runtime/NotifyEvent.h"
#include "stream/IDCollection.h"
#include "stream/StoredField.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// The documents of a user form: files that belong to the form, each referenced by its path or
// embedded with its whole content (Binary), stored and sent with the form. The form's scripts reach
// them as the object "documents":
//
//   documents(0).filename = 'C:\Briefe\Antwort.pdf'      indexed members: "(" index ")." member
//   n = documents.adddocument('a.pdf', 'Befund', 10, '01.02.2024 10:00', '')
//   ok = documents(n).savetofile('/tmp/a.pdf')           asks the script gate first
//
// The document view (DocumentItemsTv.h) shows and edits the list. Main thread only.
namespace korvanta {

struct TAppContr;
struct TInterPr;
class TDocumentItems;

// Stored after the visible item's fields, in this order.
class TDocumentItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QByteArray Binary READ Binary WRITE SetBinary)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QString Folder READ Folder WRITE SetFolder)
    Q_PROPERTY(QString TypeGUID READ TypeGUID WRITE SetTypeGUID)

    // The full path of the file.
    KORVANTA_STORED_FIELD(QString, FileName, {})
    KORVANTA_STORED_FIELD(QString, Description, {})
    // The embedded content; empty while the document only refers to its file.
    KORVANTA_STORED_FIELD(QByteArray, Binary, {})
    // The file's modification time when it was added.
    KORVANTA_STORED_FIELD(double, DateTime, 0)
    // When the document was added.
    KORVANTA_STORED_FIELD(double, Created, 0)
    // The file's size when it was added (2147483647 for 2 GiB and more).
    KORVANTA_STORED_FIELD(int, Size, 0)
    // FileName's folder with its trailing separator.
    KORVANTA_STORED_FIELD(QString, Folder, {})
    // The ID of a document type (DocumentTypes.h); kept, not interpreted.
    KORVANTA_STORED_FIELD(QString, TypeGUID, {})

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    TDocumentItems* Parent() const;
    bool IsEmbedded() const { return !FBinary.isEmpty(); }
};

class TDocumentItems : public TVisibleCollection {
    Q_OBJECT

public:
    // Owner is the form.
    explicit TDocumentItems(QObject* Owner = nullptr);

    TDocumentItem* Add() override;
    TDocumentItem* GetItem(int Index) const;
    void SetItem(int Index, const TDocumentItem* Value);

    // The first document whose FileName equals FileName without regard to case; else the first whose
    // bare name does; else -1.
    int IndexOfFileName(const QString& FileName) const;
    // The FileNames, CR LF between them.
    QString DisplayDocumentsList() const;
    QString DisplayFirstDocument() const;

    // Appends a document that refers to the file: its path, folder, modification time and size
    // (0 each when it cannot be read), Created now.
    TDocumentItem* AddFile(const QString& FileName);
    // Appends the files no document lists under the same full path (case ignored; a file of the
    // same bare name elsewhere is another file), in order; the others go to Listed.
    void AddDroppedFiles(const QStringList& Files, QStringList& Listed);

    // Raised so that the host can update its actions; kept for the host.
    TNotifyEvent OnSetActions;
    TNotifyEvent OnTvKeyDown;

    // The members of "documents" for the code editor.
    static void GetPropertyList(QStringList& Strings);

    // The script object "documents", for the interpreter's form-member callbacks (Value: the object
    // word read, upper case). Another object is answered "no" with nothing read; an unknown member
    // raises InterRun 48, an index outside the list InterRun 12.
    //
    // Whether the member exists and its class (AWC.PropTyp); "date" is not known here.
    void InterPrIfPropertyExist(TInterPr& I, const QString& Value, TAppContr& AWC, bool& Exists);
    void InterPrGetProperty(TInterPr& I, const QString& Value, bool& Exists, TFuncTyp& R);
    // The value of a read member; false for another object or a member that is only written.
    bool InterPrGetPropertyEx(TInterPr& I, const QString& Value, QVariant& Result);
    // Assigns an indexed member ("= expression") or carries out a list statement.
    bool InterPrSetPropertyEx(TInterPr& I, const QString& Wort, TAppContr& AWC);
    // Reads adddocument's five arguments and appends the document; its index.
    int GetAddDocument(TInterPr& I);
};

// The name after the last "/" or "\".
QString DocumentBareName(const QString& FileName);
// FileName up to and with its last "/" or "\".
QString DocumentFolder(const QString& FileName);

} // namespace korvanta
