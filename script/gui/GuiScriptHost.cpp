#include "GuiScriptHost.h"

#include "SelectDirectoryFrm.h"
#include "SendMailMapi.h"

namespace korvanta {

QString TGuiScriptHost::SelectDirectory(const QString& StartFolder, const QString& Caption) {
    return SelectDirectoryDialog(StartFolder, Caption);
}

void TGuiScriptHost::SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                              const QStringList& Attachments, bool Show) {
    // Scripts do not learn the outcome; the user has seen any failure.
    SendMailMapi(Recipient, Subject, Body, Show, Attachments);
}

} // namespace korvanta
