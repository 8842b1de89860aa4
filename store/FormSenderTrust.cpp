/*
 * Decides whether a form came from another practice and whether its sender is trusted, with the
 * marks held in one shared object backed by a file. IsFormTrusted looks for a mark only after
 * IsFormReceived has said yes. Lookups and changes both go through reloadWhenChanged, so marks
 * written by another process are taken in first.
 */
#include "FormSenderTrust.h"

#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "RightsUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QBuffer>
#include <QFileInfo>

namespace korvanta {

namespace {

constinit GlobalSlot<TFormSenderTrust> g_formSenderTrust;

const AnsiString formSenderTrustRight("FormSenderTrust");

QString formSenderTrustMark(const AnsiString& OwnerID, const AnsiString& SenderID) {
    // Ids that differ only in case give one mark: "ab1" and "x9" become "AB1;X9". Storing and
    // looking up must both build it here, or the lookup would miss.
    return (OwnerID.toQString() + u';' + SenderID.toQString()).toUpper();
}

AnsiString formSenderTrustProperty(const QObject* Form, const char* Name) {
    return AnsiString(Form->property(Name).toString());
}

} // namespace

TFormSenderTrust::TFormSenderTrust(QObject* parent) : TStreamableClass(parent) {}

TFormSenderTrust& FormSenderTrust() {
    return g_formSenderTrust.Get();
}

void TFormSenderTrust::reloadWhenChanged() {
    const QFileInfo info(KorvantaClientManager().GetFormSenderTrustBinFile());
    // A missing file is remembered as an invalid time with size -1, so repeated calls without it
    // return early and its later appearance counts as a change.
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (info.filePath() == FFileName && time == FFileTime && size == FFileSize)
        return;
    // Remembered before loading, so a file that fails to load is not tried again until its name,
    // time or size changes; until then no marks are held.
    FFileName = info.filePath();
    FFileTime = time;
    FFileSize = size;
    FMarks.clear();
    if (info.exists() && !LoadFromFile(info.filePath()))
        FMarks.clear();
}

bool TFormSenderTrust::IsTrusted(const AnsiString& OwnerID, const AnsiString& SenderID) {
    if (OwnerID.isEmpty() || SenderID.isEmpty())
        return false;
    reloadWhenChanged();
    return FMarks.contains(formSenderTrustMark(OwnerID, SenderID));
}

bool TFormSenderTrust::MayChange(QObject* Sender) {
    return RightsManager().HasRight(Sender, formSenderTrustRight, false);
}

bool TFormSenderTrust::SetTrusted(QObject* Sender, const AnsiString& OwnerID, const AnsiString& SenderID,
                                  bool Trusted) {
    if (OwnerID.isEmpty() || SenderID.isEmpty())
        return false;
    if (!RightsManager().HasRight(Sender, formSenderTrustRight, true))
        return false;
    reloadWhenChanged();
    QStringList marks = FMarks;
    const QString mark = formSenderTrustMark(OwnerID, SenderID);
    // Removing first keeps a mark from standing twice when an already trusted sender is trusted
    // again.
    marks.removeAll(mark);
    if (Trusted)
        marks.append(mark);
    const QStringList before = FMarks;
    // SaveToStream writes this object's own Marks, so the new list has to be in place before
    // saving.
    FMarks = marks;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    const QString fileName = KorvantaClientManager().GetFormSenderTrustBinFile();
    if (!SaveToStream(buffer) || !WriteFileAtomic(fileName, buffer.data(), true, &error)) {
        FMarks = before;
        Report(ptError, QStringLiteral("TFormSenderTrust.SetTrusted... ") + fileName + u' ' + error);
        return false;
    }
    const QFileInfo info(fileName);
    // Taking over the new file's stamp keeps the next reloadWhenChanged from reading back what was
    // just written.
    FFileName = fileName;
    FFileTime = info.lastModified();
    FFileSize = info.size();
    Report(ptInfo, QStringLiteral("TFormSenderTrust.SetTrusted... ") + mark +
                       (Trusted ? QStringLiteral(" vertraut") : QStringLiteral(" nicht mehr vertraut")));
    return true;
}

bool IsFormReceived(const QObject* Form) {
    if (!Form)
        return false;
    if (Form->property("Empfangen").toBool())
        return true;
    const AnsiString sender = formSenderTrustProperty(Form, "ReceivedFromID");
    return !sender.isEmpty() && Mandanten().IndexOfKorvantaID(sender) < 0;
}

bool IsFormTrusted(const QObject* Form) {
    if (!IsFormReceived(Form))
        return true;
    // A form marked "Empfangen" with an empty ReceivedFromID reaches this call and gets false,
    // because IsTrusted refuses empty ids.
    return FormSenderTrust().IsTrusted(formSenderTrustProperty(Form, "OwnerID"),
                                       formSenderTrustProperty(Form, "ReceivedFromID"));
}

} // namespace korvanta
