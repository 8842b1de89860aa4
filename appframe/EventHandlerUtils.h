#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace korvanta {

using TOnChangeFarbauswahl = std::function<void(QObject* Sender, int Color)>;
using TOnExecuteColorDialog = std::function<bool(QObject* Sender, int aColor, int& ResultColor,
                                                 TOnChangeFarbauswahl aOnChangeFarbauswahl)>;
using TOnExecuteTvAnsicht = std::function<void(QObject* Sender, QObject* aTv, QObject* aZeitsprung)>;
using TOnExecuteTvBackground = std::function<void(QObject* Sender, QObject* aTv)>;
using TOnExecuteTvExport = std::function<void(QObject* Sender, QObject* aTv)>;
using TOnExecuteTvColumns = std::function<void(QObject* Sender, QObject* aTv)>;
using TOnShowfrmOnlineUpdate = std::function<void(QObject* Sender)>;
using TOnUpdatefrmOnlineUpdate = std::function<void(QObject* Sender, QObject* UpdateInfo)>;
using TOnClosefrmOnlineUpdate = std::function<void(QObject* Sender)>;
using TOnOpenfrmAutoFill =
    std::function<bool(QObject* ParentForm, QObject* UserForm, QObject* aWinControl, QObject* aUserBaseObj,
                       bool IsCell, int aCellType, QString& aCellText)>;
using TOnFillSyntaxParser = std::function<void(QObject* Sender, QObject* SynGeneralSynEx)>;
using TOnSynCompletionProposalOnBeforeDropDown = std::function<void(
    QObject* Sender, QObject* SynEditControl, QObject* SynCompletionProposal, const QString& PreviousToken)>;

// The hub through which the shared libraries reach the client's windows, which are built on top of
// them: the client assigns the events at start, shared code calls the operations, and each
// operation forwards to its event or, unassigned, does nothing (and answers false). Objects travel
// as plain QObject pointers; the hub knows none of their classes. Main thread only.
class TEventHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO(
        "korvanta.events",
        "OnExecuteColorDialog OnExecuteTvAnsicht OnExecuteTvBackground OnExecuteTvExport OnExecuteTvColumns "
        "OnShowfrmOnlineUpdate OnUpdatefrmOnlineUpdate OnClosefrmOnlineUpdate OnOpenfrmAutoFill "
        "OnFillSyntaxParser OnSynCompletionProposalOnBeforeDropDown")

public:
    TOnExecuteColorDialog OnExecuteColorDialog;
    TOnExecuteTvAnsicht OnExecuteTvAnsicht;
    TOnExecuteTvBackground OnExecuteTvBackground;
    TOnExecuteTvExport OnExecuteTvExport;
    TOnExecuteTvColumns OnExecuteTvColumns;
    TOnShowfrmOnlineUpdate OnShowfrmOnlineUpdate;
    TOnUpdatefrmOnlineUpdate OnUpdatefrmOnlineUpdate;
    TOnClosefrmOnlineUpdate OnClosefrmOnlineUpdate;
    TOnOpenfrmAutoFill OnOpenfrmAutoFill;
    TOnFillSyntaxParser OnFillSyntaxParser;
    TOnSynCompletionProposalOnBeforeDropDown OnSynCompletionProposalOnBeforeDropDown;

    bool ExecuteColorDialog(QObject* Sender, int aColor, int& ResultColor,
                            const TOnChangeFarbauswahl& aOnChangeFarbauswahl);
    // The colour dialog on a working copy of aColor, with the hub as sender and no change event;
    // aColor takes the copy afterwards whatever the dialog answered.
    bool GetColor(int& aColor);
    // The four tree operations pass the hub itself as sender, whoever called.
    void ExecuteTvAnsicht(QObject* Sender, QObject* aTv, QObject* aZeitsprung);
    void ExecuteTvBackground(QObject* Sender, QObject* aTv);
    void ExecuteTvExport(QObject* Sender, QObject* aTv);
    void ExecuteTvColumns(QObject* Sender, QObject* aTv);
    void ShowfrmOnlineUpdate(QObject* Sender);
    void UpdatefrmOnlineUpdate(QObject* Sender, QObject* UpdateInfo);
    void ClosefrmOnlineUpdate(QObject* Sender);
    bool OpenfrmAutoFill(QObject* ParentForm, QObject* UserForm, QObject* aWinControl, QObject* aUserBaseObj,
                         bool IsCell, int aCellType, QString& aCellText);
    void FillSyntaxParser(QObject* Sender, QObject* SynGeneralSynEx);
    void SynCompletionProposalOnBeforeDropDown(QObject* Sender, QObject* aSynEditControl,
                                               QObject* aSynCompletionProposal, const QString& PreviousToken);
};

TEventHandler& EventHandler();

} // namespace korvanta
