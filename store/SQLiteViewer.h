#pragma once

#include "forms/CustomForm.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace korvanta {

class TSQLiteBracket;
class TSQLiteManager;
class TSQLiteQueryModel;
class TSQLSyntaxHighlighter;

// The maintenance console on the patient store: the rows of any table, a query typed by the user
// with its result, statements that change data, and free notes ("SQLMemos.txt" in the database
// folder). It runs the user's SQL by design, so it opens only for a user with the right
// "SQLiteViewer" (ShowSQLiteViewer), and what it runs stays on this one file: Run takes one
// read-only statement, Exec runs the text in one transaction after a confirmation, and neither may
// attach another file, end or start a transaction, or change a pragma. The store stays open
// (a bracket) from show to close. Main thread, modal.
class TfrmSQLiteViewer : public TForm {
    Q_OBJECT
public:
    TfrmSQLiteViewer(ComponentCore* AOwner, TSQLiteManager& aSQLiteManager);
    ~TfrmSQLiteViewer() override;

    TSQLiteManager& SQLiteManager;
    // Asked before Exec runs anything; a message box unless replaced.
    std::function<bool(const QString& Question)> OnConfirmExec;

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void FillControls();
    void SetActions();
    void UpdateIndizes();
    void cboTablesChange();
    void actRunSQLExecute();
    void actExecSQLExecute();
    void actCloseExecute();

    QTabWidget* PageControl1() const { return FPageControl1; }
    QComboBox* cboTables() const { return FcboTables; }
    QLineEdit* EditIdizes() const { return FEditIdizes; }
    QTableView* DBGrid1() const { return FDBGrid1; }
    QPlainTextEdit* SynEdit1() const { return FSynEdit1; }
    QLineEdit* Edit1() const { return FEdit1; }
    QWidget* PanelTop() const { return FPanelTop; }
    QTableView* DBGridSQL() const { return FDBGridSQL; }
    TSQLiteQueryModel* FDQuery() const { return FQueryModel; }
    TSQLiteQueryModel* FDTable1() const { return FTableModel; }
    QTextEdit* RichEditMemos() const { return FRichEditMemos; }
    QAction* actRunSQL() const { return FactRunSQL; }
    QAction* actExecSQL() const { return FactExecSQL; }
    QAction* actClose() const { return FactClose; }

    // "SQLMemos.txt" in the database folder.
    static QString MemosFileName();

protected:
    void FirstShown() override { FormShow(); }

private:
    void createActions();
    void setGridWidths(QTableView& Grid);

    QTabWidget* FPageControl1;
    QComboBox* FcboTables;
    QLineEdit* FEditIdizes;
    QTableView* FDBGrid1;
    TSQLiteQueryModel* FTableModel;
    QWidget* FPanelTop;
    QPlainTextEdit* FSynEdit1;
    TSQLSyntaxHighlighter* FSynSQLSyn1;
    QLineEdit* FEdit1;
    QSplitter* FSplitter1;
    QTableView* FDBGridSQL;
    TSQLiteQueryModel* FQueryModel;
    QTextEdit* FRichEditMemos;
    QAction* FactRunSQL = nullptr;
    QAction* FactExecSQL = nullptr;
    QAction* FactClose = nullptr;
    std::unique_ptr<TSQLiteBracket> FBracket;
};

// Shows the console modally on Manager when RightsManager() grants Sender the right
// "SQLiteViewer" (without a rights handler nobody has it); false when it was not shown.
bool ShowSQLiteViewer(QObject* Sender, TSQLiteManager& Manager);

} // namespace korvanta
