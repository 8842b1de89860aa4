#include "MenuManagerUtils.h"

#include "ClipboardUtils.h"
#include "ImageManagerUtils.h"
#include "WordLists.h"
#include "runtime/Exception.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>

// The standard edit commands of text fields in their popup menus. The platform has no system edit
// menu to read its captions from, so they are the German system's.
namespace korvanta {

namespace {

struct MenuEditCommand {
    const char* Caption;
    int HintWord;
    const int* ImageIndex;
};

// In menu order; each item's position is its command for DefaultEditMenuItemsOnClick.
const std::array<MenuEditCommand, 5> MenuEditCommands = {{
    {"&Rückgängig", 363, &ImageIndexUndo},
    {"&Ausschneiden", 511, &ImageIndexCut},
    {"&Kopieren", 512, &ImageIndexCopy},
    {"&Einfügen", 482, &ImageIndexPaste},
    {"&Löschen", 293, &ImageIndexDelete},
}};

// The line edit behind a control: itself, or an editable combo box's; null for others.
QLineEdit* menuEditLine(QWidget* Control) {
    if (auto* combo = qobject_cast<QComboBox*>(Control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(Control);
}

// Undo, cut, copy, paste and the deletion of the selection on one kind of text control.
template <class Edit> struct MenuEditOps {
    static bool CanUndo(Edit& e) { return e.document()->isUndoAvailable(); }
    static bool HasSelection(Edit& e) { return e.textCursor().hasSelection(); }
    static void Clear(Edit& e) {
        QTextCursor cursor = e.textCursor();
        cursor.removeSelectedText();
        e.setTextCursor(cursor);
    }
};
template <> struct MenuEditOps<QLineEdit> {
    static bool CanUndo(QLineEdit& e) { return e.isUndoAvailable(); }
    static bool HasSelection(QLineEdit& e) { return e.hasSelectedText(); }
    static void Clear(QLineEdit& e) {
        if (e.hasSelectedText())
            e.del();
    }
};

template <class Edit> void menuEditRun(Edit& e, int Command) {
    // A read-only field only copies, as the platform's edit control did.
    if (e.isReadOnly() && Command != 2)
        return;
    switch (Command) {
    case 0:
        e.undo();
        break;
    case 1:
        e.cut();
        break;
    case 2:
        e.copy();
        break;
    case 3:
        e.paste();
        break;
    case 4:
        MenuEditOps<Edit>::Clear(e);
        break;
    default:
        break;
    }
}

// Calls Do with the typed control; false for a control that is no text field.
template <class F> bool menuEditVisit(QWidget* Control, F&& Do) {
    if (QLineEdit* line = menuEditLine(Control)) {
        Do(*line);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(Control)) {
        Do(*plain);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(Control)) {
        Do(*rich);
        return true;
    }
    return false;
}

} // namespace

bool TMenuItemOwnerDrawHelper::CreateDefaultEditMenuItems(TPopupMenu* aPopupMenu, QObject* aComponent) {
    auto* control = qobject_cast<QWidget*>(aComponent);
    if (!aPopupMenu || !control)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && !combo->isEditable())
        return false;
    bool canUndo = false;
    bool hasSelection = false;
    if (!menuEditVisit(control, [&](auto& e) {
            using Edit = std::remove_reference_t<decltype(e)>;
            canUndo = MenuEditOps<Edit>::CanUndo(e);
            hasSelection = MenuEditOps<Edit>::HasSelection(e);
        }))
        return false;
    aHandle = control;
    try {
        QString clipboardText;
        GetClipboardText(clipboardText);
        const std::array<bool, 5> enabled = {canUndo, hasSelection, hasSelection, !clipboardText.isEmpty(),
                                             hasSelection};
        ComponentCore* owner = aPopupMenu->Owner();
        const auto add = [&](const QString& Caption, const QString& Hint, bool Enabled, int ImageIndex,
                             TNotifyEvent OnClick) {
            auto* item = new TMenuItem(owner);
            item->SetCaption(Caption);
            item->SetHint(Hint);
            item->SetEnabled(Enabled);
            item->SetImageIndex(ImageIndex);
            item->OnClick = std::move(OnClick);
            SetOwnerDrawn(*item);
            aPopupMenu->Items()->Add(*item);
        };
        for (std::size_t i = 0; i < MenuEditCommands.size(); ++i) {
            const MenuEditCommand& command = MenuEditCommands[i];
            add(QString::fromUtf8(command.Caption), Gw(LibraryLanguages(), command.HintWord), enabled[i],
                *command.ImageIndex,
                [](QObject* Sender) { MenuItemOwnerDrawHelper().DefaultEditMenuItemsOnClick(Sender); });
        }
        add(QStringLiteral("-"), QString(), true, -1, {});
        return true;
    } catch (const Exception&) {
        // Swallowed: the menu opens without the rest of the commands; those added stay.
        return false;
    }
}

void TMenuItemOwnerDrawHelper::DefaultEditMenuItemsOnClick(QObject* Sender) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    QWidget* control = aHandle;
    if (!item || !control)
        return;
    const int command = item->MenuIndex();
    menuEditVisit(control, [command](auto& e) { menuEditRun(e, command); });
}

} // namespace korvanta
