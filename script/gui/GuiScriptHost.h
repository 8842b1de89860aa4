#pragma once

#include "ScriptHost.h"

// The script host of the programs with windows: the folder picker and the mail hand-over reach
// the desktop; the other calls answer as the headless host does.
namespace korvanta {

class TGuiScriptHost : public TScriptHost {
public:
    QString SelectDirectory(const QString& StartFolder, const QString& Caption) override;
    void SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                  const QStringList& Attachments, bool Show) override;
};

} // namespace korvanta
