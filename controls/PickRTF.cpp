/*
 * Opens a plain-text editor at a tree's focused cell and passes edits to the tree while the user
 * types. DropDown places the window, loads the cell's text and keeps it in OldText; from then on
 * textChanged calls Take(false), which sends the text to OnNewText when it differs from OldText.
 * FSilent keeps the loading from counting as an edit, and LastDropDownTimer lets eventFilter drop
 * the key that opened the window. Closing writes nothing, because the edits have already gone out.
 */
#include "PickRTF.h"

#include "drawing/Canvas.h"
#include "runtime/Clock.h"
#include "text/StringUtils.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

namespace korvanta {

namespace {

// A key this soon after opening is the one that opened it.
constexpr quint32 pickRTFKeySwallow = 300;

} // namespace

TfrmPickRTF::TfrmPickRTF(ComponentCore* Owner)
    : TForm(Owner), TCellPicker(this), FRichEdit(new QPlainTextEdit(&ClientWidget())), m_Unroll(*this) {
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetClientWidth(219);
    SetClientHeight(158);
    OnResize = [this](QObject*) { FRichEdit->setGeometry(ClientWidget().rect()); };
    // The client size was set before OnResize was assigned, so the first layout is done by hand.
    FRichEdit->setGeometry(ClientWidget().rect());
    FRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    FRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FRichEdit->installEventFilter(this);
    connect(FRichEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (!FSilent)
            Take(false);
    });
    OnDeactivate = [this](QObject*) { Collapsed(); };
}

void TfrmPickRTF::Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv, int aWantWidth) {
    if (!aTv)
        return;
    Hide();
    // A minimum, not a fixed width; DropDown reads it at each opening.
    FWantWidth = aWantWidth;
    FRichEdit->setFont(aTv->font());
    attachHost(aForm, *aTv);
}

TPickRTFCanVisibleAnswer TfrmPickRTF::canVisible(PVirtualNode Node, TColumnIndex Column) {
    TPickRTFCanVisibleAnswer answer;
    CallHandler("OnCanVisible", OnCanVisible, this, TV(), Node, Column, answer);
    return answer;
}

bool TfrmPickRTF::canDropped(PVirtualNode Node, TColumnIndex Column) {
    bool can = true;
    CallHandler("OnCanDropped", OnCanDropped, this, TV(), Node, Column, can);
    return can;
}

bool TfrmPickRTF::hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) {
    // A missing handler means no, whereas canDropped alone would answer yes.
    return OnCanDropped && canDropped(Node, Column);
}

void TfrmPickRTF::TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                   TColumnIndex Column, const QRect& CellRect) {
    // The focus test comes before the question, so OnCanVisible is asked for the focused cell
    // alone.
    if (FIsDead || !TV() || Node != Sender->FocusedNode() || Column != Sender->FocusedColumn())
        return;
    QPainter* painter = Canvas.Painter();
    if (!painter || !canVisible(Node, Column).CanVisible)
        return;
    DrawCellPickerButton(*painter, *Sender, CellPickerButtonAt(CellRect));
}

void TfrmPickRTF::TVClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    if (isVisible()) {
        Collapsed();
        return;
    }
    PVirtualNode node = nodeAtMouse(*tree);
    if (!node)
        return;
    const TColumnIndex column = tree->FocusedColumn();
    const TPickRTFCanVisibleAnswer answer = canVisible(node, column);
    if (answer.CanVisible && answer.CanEnabled && mouseOnButton(*tree, node, column))
        DropDown();
}

void TfrmPickRTF::ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (openOnDropKey(Key, Shift))
        Key = 0;
}

void TfrmPickRTF::setTextSilently(const QString& Text) {
    // setPlainText emits textChanged before it returns, so the flag needs to be set just around
    // the call.
    FSilent = true;
    FRichEdit->setPlainText(Text);
    FSilent = false;
}

void TfrmPickRTF::DropDown() {
    if (!mayDropDown())
        return;
    TVirtualStringTree* tree = TV();
    FDroppedDown = true;
    tree->CancelDrag();
    // Emptied first, so that an empty cell or a tree without OnGetText does not show the text of
    // the cell edited before.
    setTextSilently(QString());
    FRichEdit->setFont(tree->font());

    PVirtualNode node = tree->FocusedNode();
    const TColumnIndex column = tree->FocusedColumn();
    const QRect cell = tree->GetDisplayRect(node, column, false);
    const QPoint topLeft = tree->viewport()->mapToGlobal(cell.topLeft());
    const QScreen* screen = tree->screen() ? tree->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // A cell 80 wide gives 82, or 200 when FWantWidth is 200.
    QRect bounds(topLeft, QSize(std::max(cell.width() + 2, FWantWidth), DesignHeight));
    // With the screen ending at 1920, an editor 200 wide at 1800 moves 40 steps to 1720.
    while (bounds.right() + 1 > screenRect.right() + 1)
        bounds.translate(-2, 0);
    const int below = topLeft.y() + cell.height();
    // With the screen ending at 1080 the limit is 1056: a cell at top 910, 20 high, gives 930 +
    // 140 = 1070, so the editor opens upwards at 770.
    const bool upwards = below + DesignHeight > screenRect.bottom() + 1 - 24;
    bounds.moveTop(upwards ? topLeft.y() - DesignHeight : below);
    m_Unroll.Start(bounds, upwards);
    Show();
    activateWindow();

    if (tree->OnGetText && node) {
        const QString text = GetTvCellText(tree, node, column);
        // The edit gets LF alone as its line break; Take turns it back into CR LF.
        if (!text.isEmpty())
            setTextSilently(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    LastDropDownTimer = Clock().TickCount();
    // Read back from the edit rather than taken from the cell, so that Take compares like with
    // like and a line break converted on loading is no change.
    OldText = FRichEdit->toPlainText();
    FRichEdit->setFocus();
}

void TfrmPickRTF::Collapsed() {
    if (FIsDead)
        return;
    m_Unroll.Stop();
    Hide();
    FDroppedDown = false;
    noteCollapsed();
}

void TfrmPickRTF::Take(bool WithCollapsed) {
    if (FIsDead)
        return;
    if (WithCollapsed)
        Collapsed();
    TVirtualStringTree* tree = TV();
    const QString text = FRichEdit->toPlainText();
    if (text == OldText || !tree || !tree->OnNewText)
        return;
    // Cells keep line breaks as CR LF, as the texts of the system do.
    const QString cellText = RemoveTrailingCRLF(QString(text).replace(u'\n', QStringLiteral("\r\n")));
    // An edit holding "a", "b" and a last empty line sends "a", CR LF, "b".
    tree->OnNewText(tree, tree->FocusedNode(), tree->FocusedColumn(), cellText);
    tree->viewport()->update();
}

// Keys that carry no text, such as the arrows, get through even within the 300 ms.
bool TfrmPickRTF::eventFilter(QObject* Watched, QEvent* Event) {
    // The key that opened the editor is not typed into it.
    if (Watched == FRichEdit && Event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(Event)->text().isEmpty() &&
        Clock().TickCount() - LastDropDownTimer < pickRTFKeySwallow)
        return true;
    return TForm::eventFilter(Watched, Event);
}

} // namespace korvanta
