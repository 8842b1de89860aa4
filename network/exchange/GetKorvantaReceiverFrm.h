#pragma once

#include "forms/CustomForm.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korvanta {

class TActionEx;
class TActionList;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPanel;
class TPopupMenu;
class TTimer;
class TTransferDocument;
class TTransferMail;
class TTvSearchEdit;
class TWebBrowser;

// The send dialog of a finding (document mode) or a mail (mail mode): the sending tenant, the
// receiving practice and the record-entry texts (in mail mode subject and attachment), with a
// preview of the document. It only fills in the object handed to it; Send (enabled while a receiver
// is selected) closes with OK, what is sent is the caller's business.
//
// A preview in the browser shows a copy of the document in a private folder of the data tree,
// with scripts and remote content off; the copy goes when the dialog closes. The caller creates the
// dialog, sets the inputs, shows it modally and frees it. Main thread.
class TfrmGetKorvantaReceiver : public TForm {
    Q_OBJECT

public:
    explicit TfrmGetKorvantaReceiver(ComponentCore* AOwner = nullptr);
    ~TfrmGetKorvantaReceiver() override;

    // Not owned. With a document the mail is ignored.
    TTransferDocument* TransferDocument = nullptr;
    TTransferMail* TransferMail = nullptr;
    // A Korvanta id to preselect; may be empty.
    QString DefaultReceiver;

    // The browser's copy of the document; empty when there is none.
    QString PreviewFileName() const { return FPreviewFileName; }

    void actCancelExecute();
    void actSendExecute();
    void UpdateActions();

    TGroupBox* GroupBoxMain;
    TLabel* LabelSender;
    TComboBox* cboKorvantaSender;
    TLabel* LabelReceiver;
    TTvSearchEdit* TvSearchEditReceivers;
    TLabel* LabelSenderKarteneintrag;
    TEdit* EditSenderKarteneintrag;
    TLabel* LabelReceiverKarteneintrag;
    TEdit* EditReceiverKarteneintrag;
    TLabel* LabelDokument;
    TPanel* PanelDokument;
    TMemo* RichEditBody;
    // Made only for a document listed for the browser: the web engine is heavy to start.
    TWebBrowser* WebBrowser1 = nullptr;
    TTimer* TimerLoadDocument;
    TTimer* TimerSetFocus;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actSend;
    TPopupMenu* PopupMenu1;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    bool documentMode() const { return TransferDocument != nullptr; }
    void fillControls();
    void layoutControls();
    void createWebBrowser();
    void senderChange();
    void receiverChange();
    void updateSenderKarteneintrag();
    void updateReceiverKarteneintrag();
    void senderKarteneintragChange();
    void receiverKarteneintragChange();
    void loadDocument();
    void showRtfOrText(const QString& FileName);
    void closeForm();
    // The selected row's cell of that column; empty without a selection.
    QString receiverCell(const char* Column) const;
    QString documentDate() const;

    // The document file's extension, upper-cased and followed by ";".
    QString FFileExtension;
    // Why the document shows without its web view; empty while a view shows it.
    QString FPreviewUnavailable;
    std::unique_ptr<QTemporaryDir> FPreviewFolder;
    QString FPreviewFileName;
};

} // namespace korvanta
