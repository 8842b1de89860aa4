#pragma once

#include "stream/StreamableClass.h"

#include <QDateTime>
#include <QStringList>

// Forms received from other practices carry scripts, which are code from outside. Such a form runs
// none of its programs, and its scripts reach nothing beyond the form (files, processes, network,
// patient data), until the tenant that owns the form has marked the sending practice as trusted.
// The marks live in "FormSenderTrust.Bin" in the database folder, which client and service share;
// each reads the file again when it changed.
namespace korvanta {

class TFormSenderTrust : public TStreamableClass {
    Q_OBJECT
    // One "OwnerID;SenderID" per mark, upper case.
    Q_PROPERTY(QStringList Marks READ Marks WRITE SetMarks)

public:
    explicit TFormSenderTrust(QObject* parent = nullptr);

    QStringList Marks() const { return FMarks; }
    void SetMarks(const QStringList& Value) { SetField(FMarks, Value); }

    // The tenant with that network id trusts the sender's forms. Rereads the file when it changed
    // on disk.
    bool IsTrusted(const AnsiString& OwnerID, const AnsiString& SenderID);
    // Sets or clears a mark and writes the file at once (owner-only, atomically). Refused, nothing
    // changed, unless RightsManager() grants Sender the right "FormSenderTrust"; false also when
    // either id is empty or the file cannot be written.
    bool SetTrusted(QObject* Sender, const AnsiString& OwnerID, const AnsiString& SenderID, bool Trusted);
    // Whether Sender holds the right to change marks (asked without a message).
    static bool MayChange(QObject* Sender);

private:
    void reloadWhenChanged();

    QStringList FMarks;
    QString FFileName;
    QDateTime FFileTime;
    qint64 FFileSize = -1;
};

TFormSenderTrust& FormSenderTrust();

// A form of the network (its properties "Empfangen", "ReceivedFromID" and "OwnerID" read by name)
// came from another practice: it came through the network ("Empfangen", whatever its sender id
// says), or its ReceivedFromID is neither empty nor a tenant's network id. One without a sender
// id cannot be trusted.
bool IsFormReceived(const QObject* Form);
// The form's scripts may reach outside it: the practice's own forms, and received forms whose
// owning tenant trusts their sender.
bool IsFormTrusted(const QObject* Form);

} // namespace korvanta
