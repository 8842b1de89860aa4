/*
 * Builds and runs an SQL console with three pages: table rows, a query editor with its result
 * grid, and notes. FormShow takes the bracket on the store, restores the settings and fills the
 * table list; FormCloseQuery saves, empties both grid models and then drops the bracket. Choosing
 * a table or pressing Run hands an opened query to a TSQLiteQueryModel, which owns it from then
 * on, while Exec sends the whole text through one transaction. Typed SQL runs under
 * TSQLiteConsoleAuthorizer, the viewer's own statements outside it.
 */
#include "SQLiteViewer.h"

#include "Defines.h"
#include "FileRegistry.h"
#include "RightsUtils.h"
#include "SQLSyntaxHighlighter.h"
#include "SQLiteManager.h"
#include "SQLiteQuery.h"
#include "SQLiteQueryModel.h"
#include "drawing/FontConvert.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <exception>

namespace korvanta {

namespace {

// While it lives, statements prepared on the connection may neither reach another file (ATTACH,
// DETACH), nor end or open the program's transactions, nor change the connection's settings
// (a pragma with a value). Only around the console's own statements: the program's other users of
// the connection keep their rights.
class TSQLiteConsoleAuthorizer {
public:
    // A connection has one authorizer at a time, and the destructor clears it instead of putting
    // an earlier one back. Two of these objects must therefore not overlap on the same connection.
    // With a null Db both ends do nothing.
    explicit TSQLiteConsoleAuthorizer(sqlite3* Db) : FDb(Db) {
        if (FDb)
            sqlite3_set_authorizer(FDb, &TSQLiteConsoleAuthorizer::check, nullptr);
    }
    ~TSQLiteConsoleAuthorizer() {
        if (FDb)
            sqlite3_set_authorizer(FDb, nullptr, nullptr);
    }
    TSQLiteConsoleAuthorizer(const TSQLiteConsoleAuthorizer&) = delete;
    TSQLiteConsoleAuthorizer& operator=(const TSQLiteConsoleAuthorizer&) = delete;

private:
    static int check(void*, int Action, const char*, const char* Argument, const char*, const char*) {
        // SQLite calls this while it prepares a statement; SQLITE_DENY makes the preparation fail
        // with an error, so a denied statement does not run at all.
        switch (Action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            return Argument ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_OK;
        }
    }

    sqlite3* FDb;
};

sqlite3* sqliteViewerHandle(const TSQLiteManager& Manager) {
    return Manager.FDConnection() ? Manager.FDConnection()->Handle() : nullptr;
}

// Whether Sql is exactly one statement that SQLite calls read-only; Error says why not.
bool sqliteViewerReadOnly(sqlite3* Db, const QString& Sql, QString& Error) {
    if (!Db) {
        Error = QStringLiteral("no database connection");
        return false;
    }
    // tail will point into this buffer, so it must live until the second prepare is done.
    const QByteArray text = Sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Db, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK) {
        Error = QString::fromUtf8(sqlite3_errmsg(Db));
        return false;
    }
    // Blank text or a lone comment prepares without error but gives no statement.
    if (!statement) {
        Error = QStringLiteral("no statement to open");
        return false;
    }
    // Read before the finalize, which ends the statement. Transaction statements such as BEGIN
    // count as read-only here, so this test needs the authorizer beside it.
    const bool readOnly = sqlite3_stmt_readonly(statement) != 0;
    sqlite3_finalize(statement);
    sqlite3_stmt* next = nullptr;
    // Preparing what follows the first statement shows whether there is more. "select 1; -- done"
    // leaves only a comment, gives no second statement and is accepted; "select 1; select 2" gives
    // one and is refused. A rest that does not parse fails with SQLite's message.
    const int rest = sqlite3_prepare_v2(Db, tail, int(text.constData() + text.size() - tail), &next, nullptr);
    if (next) {
        sqlite3_finalize(next);
        Error = QStringLiteral("a query holds one statement only");
        return false;
    }
    if (rest != SQLITE_OK) {
        Error = QString::fromUtf8(sqlite3_errmsg(Db));
        return false;
    }
    if (!readOnly) {
        Error = QStringLiteral("the statement changes data");
        return false;
    }
    return true;
}

// A name as an SQL identifier: in double quotes, each inner quote doubled.
QString sqliteViewerIdentifier(const QString& Name) {
    // replace() changes its string in place, hence the copy. The name a"b becomes "a""b".
    return QLatin1Char('"') + QString(Name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QTableView* sqliteViewerGrid(QWidget* Parent, TSQLiteQueryModel* Model, const char* Name) {
    auto* grid = new QTableView(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->setModel(Model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

} // namespace

// The initialisers run in the order of the header's fields, so FPanelTop exists before its editor,
// and the editor before the highlighter that takes its document. Widgets created without a parent
// get one when a layout, the splitter or the tab widget takes them in.
TfrmSQLiteViewer::TfrmSQLiteViewer(ComponentCore* AOwner, TSQLiteManager& aSQLiteManager)
    : TForm(AOwner), SQLiteManager(aSQLiteManager), FPageControl1(new QTabWidget(this)),
      FcboTables(new QComboBox), FEditIdizes(new QLineEdit), FTableModel(new TSQLiteQueryModel(this)),
      FPanelTop(new QWidget), FSynEdit1(new QPlainTextEdit(FPanelTop)),
      FSynSQLSyn1(new TSQLSyntaxHighlighter(FSynEdit1->document())), FEdit1(new QLineEdit(FPanelTop)),
      FSplitter1(new QSplitter(Qt::Vertical)), FQueryModel(new TSQLiteQueryModel(this)),
      FRichEditMemos(new QTextEdit) {
    setObjectName(QStringLiteral("frmSQLiteViewer"));
    SetText(QStringLiteral("SQLite-Viewer"));
    SetClientWidth(1051);
    SetClientHeight(609);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    OnConfirmExec = [this](const QString& Question) {
        return QMessageBox::question(this, windowTitle(), Question) == QMessageBox::Yes;
    };

    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tables = new QWidget;
    tables->setObjectName(QStringLiteral("TabSheet1"));
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->addWidget(new QLabel(QStringLiteral("Tabelle:")));
    FcboTables->setObjectName(QStringLiteral("cboTables"));
    FcboTables->setMaxVisibleItems(16);
    tablesLayout->addWidget(FcboTables);
    tablesLayout->addWidget(new QLabel(QStringLiteral("Indizes:")));
    FEditIdizes->setObjectName(QStringLiteral("EditIdizes"));
    FEditIdizes->setReadOnly(true);
    tablesLayout->addWidget(FEditIdizes);
    FDBGrid1 = sqliteViewerGrid(tables, FTableModel, "DBGrid1");
    tablesLayout->addWidget(FDBGrid1, 1);
    FPageControl1->addTab(tables, QStringLiteral("Tabellen"));

    auto* query = new QWidget;
    query->setObjectName(QStringLiteral("TabSheetAbfrage"));
    auto* queryLayout = new QVBoxLayout(query);
    FPanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* topLayout = new QVBoxLayout(FPanelTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    FSynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    FSynEdit1->setFont(FaceFont(QStringLiteral("Courier New"), 12));
    topLayout->addWidget(FSynEdit1, 1);
    FEdit1->setObjectName(QStringLiteral("Edit1"));
    FEdit1->setReadOnly(true);
    topLayout->addWidget(FEdit1);
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));
    FSplitter1->addWidget(FPanelTop);
    FDBGridSQL = sqliteViewerGrid(FSplitter1, FQueryModel, "DBGridSQL");
    FSplitter1->addWidget(FDBGridSQL);
    FSplitter1->setStretchFactor(1, 1);
    queryLayout->addWidget(FSplitter1);
    FPageControl1->addTab(query, QStringLiteral("Abfrage"));

    FRichEditMemos->setObjectName(QStringLiteral("RichEditMemos"));
    FRichEditMemos->setAcceptRichText(false);
    FPageControl1->addTab(FRichEditMemos, QStringLiteral("Memos"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPageControl1, 1);
    createActions();

    connect(FcboTables, &QComboBox::activated, this, [this] { cboTablesChange(); });
    connect(FPageControl1, &QTabWidget::currentChanged, this, [this] { SetActions(); });
    connect(FDBGridSQL, &QTableView::clicked, this,
            [this](const QModelIndex& index) { FEdit1->setText(FQueryModel->CellText(index)); });
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

// FBracket is a member and would be destroyed before the two models, which are child objects
// deleted later by the QObject base. Emptying the models here keeps the order right even for a
// viewer destroyed without FormCloseQuery.
TfrmSQLiteViewer::~TfrmSQLiteViewer() {
    // The grids' queries go before the store's bracket closes the connection.
    FTableModel->SetQuery(nullptr);
    FQueryModel->SetQuery(nullptr);
}

void TfrmSQLiteViewer::createActions() {
    // The button bar below the pages, one button per action.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch();
    // Gives each action to the window as well as to a button: the window makes the shortcut work
    // wherever the focus is inside it and lists the action in its context menu.
    const auto add = [this, bar, barLayout](const char* name, const QString& caption, const QString& hint,
                                            const QKeySequence& shortcut,
                                            void (TfrmSQLiteViewer::*handler)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
        auto* button = new QToolButton(bar);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barLayout->addWidget(button);
        return action;
    };
    FactRunSQL = add("actRunSQL", QStringLiteral("Run"), QStringLiteral("Run SQL"),
                     QKeySequence(QStringLiteral("Ctrl+R")), &TfrmSQLiteViewer::actRunSQLExecute);
    FactExecSQL = add("actExecSQL", QStringLiteral("Exec"), QString(), QKeySequence(QStringLiteral("Ctrl+E")),
                      &TfrmSQLiteViewer::actExecSQLExecute);
    FactClose = add("actClose", QStringLiteral("Schließen"), QString(), QKeySequence(),
                    &TfrmSQLiteViewer::actCloseExecute);
    barLayout->addStretch();
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QString TfrmSQLiteViewer::MemosFileName() {
    return DatabaseFolder + QStringLiteral("/SQLMemos.txt");
}

void TfrmSQLiteViewer::FormShow() {
    // A query holds its connection only weakly, so the bracket must keep the store open for as
    // long as the grids read rows.
    FBracket = std::make_unique<TSQLiteBracket>(SQLiteManager);
    try {
        TFileRegistry registry(this, true, true);
        if (!registry.WindowPosExist()) {
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
            if (screen.isValid())
                move(screen.center() - rect().center());
        }
        FSynEdit1->setPlainText(registry.ReadString(QStringLiteral("SynEdit1.Text"), QString()));
        // A stored index is forced into the three pages: 7 gives 2, -1 gives 0.
        FPageControl1->setCurrentIndex(
            qBound(0, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0), 2));
        const int height = registry.ReadInteger(QStringLiteral("PanelTop.Height"), 150);
        // The editor gets its stored height and the grid the rest: a splitter of 500 with 150
        // stored splits into 150 and 350. The minimum of 1 matters when the splitter is lower than
        // the stored height, since a size of 0 hides a pane.
        FSplitter1->setSizes({height, qMax(1, FSplitter1->height() - height)});
    } catch (const std::exception&) {
        // Settings that cannot be read leave the defaults.
    }
    if (QFile::exists(MemosFileName())) {
        QFile memos(MemosFileName());
        // The bytes are read in the ANSI code page, as FormCloseQuery writes them; both sides must
        // change together.
        if (memos.open(QIODevice::ReadOnly))
            FRichEditMemos->setPlainText(AnsiString::fromBytes(memos.readAll()).toQString());
    }
    FillControls();
    SetActions();
}

void TfrmSQLiteViewer::FillControls() {
    FcboTables->clear();
    FSynSQLSyn1->ClearTableNames();
    for (int i = 0; i < SQLiteManager.SQLiteTables.Count(); ++i) {
        FcboTables->addItem(SQLiteManager.SQLiteTables.Items(i));
        FSynSQLSyn1->AddTableName(SQLiteManager.SQLiteTables.Items(i));
    }
    // The first entry is selected without opening its table.
    FcboTables->setCurrentIndex(FcboTables->count() > 0 ? 0 : -1);
}

void TfrmSQLiteViewer::SetActions() {
    // Page 1 is the query page. The order of the addTab calls in the constructor decides this
    // index, and the limits in FormShow depend on those pages too.
    const bool query = FPageControl1->currentIndex() == 1;
    FactRunSQL->setEnabled(query);
    FactExecSQL->setEnabled(query);
}

void TfrmSQLiteViewer::setGridWidths(QTableView& Grid) {
    for (int i = 0; i < Grid.model()->columnCount(); ++i)
        Grid.setColumnWidth(i, 100);
}

void TfrmSQLiteViewer::cboTablesChange() {
    // Released first, so a table that cannot be opened leaves an empty grid and not the rows of
    // the previous one.
    FTableModel->SetQuery(nullptr);
    const QString table = FcboTables->currentText();
    if (table.isEmpty())
        return;
    std::unique_ptr<TSQLiteQuery> query = SQLiteManager.CreateFDQuery();
    if (query &&
        SQLiteManager.Open(query.get(), QStringLiteral("Select * from ") + sqliteViewerIdentifier(table)))
        FTableModel->SetQuery(std::move(query));
    setGridWidths(*FDBGrid1);
    UpdateIndizes();
}

// Lists the chosen table's indexes with their columns: IdxA over Name and City and IdxB over Day
// give "IdxA(Name;City);IdxB(Day)". One query walks the indexes while a second, reopened for each
// of them, reads the columns. If that second query fails to open, the index still appears, with
// empty parentheses.
void TfrmSQLiteViewer::UpdateIndizes() {
    QString text;
    const QString table = FcboTables->currentText();
    std::unique_ptr<TSQLiteQuery> indexes = SQLiteManager.CreateFDQuery();
    std::unique_ptr<TSQLiteQuery> fields = SQLiteManager.CreateFDQuery();
    if (!table.isEmpty() && indexes && fields &&
        indexes->Open(QStringLiteral("pragma index_list(") + sqliteViewerIdentifier(table) +
                      QLatin1Char(')'))) {
        for (; !indexes->Eof(); indexes->Next()) {
            const QString name = indexes->FieldByName(QStringLiteral("name")).AsString();
            QStringList columns;
            // A column that is an expression has a NULL name here, which AsString turns into an
            // empty entry.
            if (fields->Open(QStringLiteral("pragma index_info(") + sqliteViewerIdentifier(name) +
                             QLatin1Char(')')))
                for (; !fields->Eof(); fields->Next())
                    columns << fields->FieldByName(QStringLiteral("name")).AsString();
            fields->Close();
            text += name + QLatin1Char('(') + columns.join(QLatin1Char(';')) + QStringLiteral(");");
        }
    }
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    FEditIdizes->setText(text);
}

void TfrmSQLiteViewer::actRunSQLExecute() {
    // This method is public, so a direct call would get past the disabled action without this
    // test.
    if (!FactRunSQL->isEnabled())
        return;
    FQueryModel->SetQuery(nullptr);
    const QString sql = FSynEdit1->toPlainText();
    QString error;
    std::unique_ptr<TSQLiteQuery> query = SQLiteManager.CreateFDQuery();
    bool opened = false;
    if (query) {
        // Stands before the check and the Open, because both work on the typed text, and ends with
        // this block, so later statements on the connection are not restricted.
        TSQLiteConsoleAuthorizer authorizer(sqliteViewerHandle(SQLiteManager));
        // Open runs only after the check has passed. A refusal has already filled error, so
        // LastError is asked only when the check left it empty.
        opened = sqliteViewerReadOnly(sqliteViewerHandle(SQLiteManager), sql, error) && query->Open(sql);
        if (error.isEmpty() && !opened)
            error = query->LastError();
    }
    if (!opened) {
        Report(ptException, error);
        return;
    }
    FQueryModel->SetQuery(std::move(query));
    setGridWidths(*FDBGridSQL);
}

void TfrmSQLiteViewer::actExecSQLExecute() {
    if (!FactExecSQL->isEnabled())
        return;
    const QString sql = FSynEdit1->toPlainText();
    // Without a confirmation handler nothing runs, just as for blank text or a No.
    if (sql.trimmed().isEmpty() || !OnConfirmExec ||
        !OnConfirmExec(QStringLiteral("Sollen die Anweisungen ausgeführt werden?")))
        return;
    // One transaction: a statement that fails takes back the ones before it.
    TSQLiteTransaction transaction(SQLiteManager);
    if (!transaction.Active())
        return;
    bool executed = false;
    {
        // The authorizer covers ExecSql alone. The transaction begins before it and commits after
        // it, since transaction statements are denied while it stands. The same denial keeps a
        // COMMIT in the typed text from ending the transaction halfway.
        TSQLiteConsoleAuthorizer authorizer(sqliteViewerHandle(SQLiteManager));
        executed = SQLiteManager.ExecSql(sql);
    }
    if (executed && transaction.Commit())
        Report(ptInfo,
               QString::number(SQLiteManager.GlobalRowsAffected) + QStringLiteral(" Zeilen bearbeitet..."));
}

void TfrmSQLiteViewer::actCloseExecute() {
    SetModalResult(mrOk);
    if (!IsModal())
        Close();
}

void TfrmSQLiteViewer::FormCloseQuery(bool& CanClose) {
    // Stays true whatever follows: a failed save is shown to the user but does not keep the window
    // open.
    CanClose = true;
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteString(QStringLiteral("SynEdit1.Text"), FSynEdit1->toPlainText());
        registry.WriteString(QStringLiteral("RichEditMemos.Text"), FRichEditMemos->toPlainText());
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"), FPageControl1->currentIndex());
        registry.WriteInteger(QStringLiteral("PanelTop.Height"), FPanelTop->height());
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    // The notes are written even when saving the settings has failed, because the handler above
    // ends that failure.
    QString error;
    // The notes may name patients: readable by the user alone.
    if (!WriteFileAtomic(MemosFileName(), AnsiString(FRichEditMemos->toPlainText()).bytes(), true, &error))
        Report(ptError, QStringLiteral("Datei ") + MemosFileName() +
                            QStringLiteral(" kann nicht geschrieben werden! ") + error);
    // Both queries hand their statements back while the connection is still open; only then may
    // the bracket go.
    FTableModel->SetQuery(nullptr);
    FQueryModel->SetQuery(nullptr);
    FBracket.reset();
}

bool ShowSQLiteViewer(QObject* Sender, TSQLiteManager& Manager) {
    if (!RightsManager().HasRight(Sender, "SQLiteViewer", true))
        return false;
    TfrmSQLiteViewer viewer(nullptr, Manager);
    viewer.ShowModal();
    return true;
}

} // namespace korvanta
