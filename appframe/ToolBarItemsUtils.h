#pragma once

#include "ActionItemsUtils.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QPointer>

// The service viewer's toolbar table ("ToolBarPro.Bin"): one row per button, each executing the
// action item named by ActionGUID, and the look of the whole bar. The live controls are bound by
// the toolbar manager; the rows reach them through Qt's properties, so the table needs no display:
// a bound QToolButton follows text, hint, enabled, picture, pressed state and visibility, any other
// bound button (a painted one) only visibility.
namespace korvanta {

class TToolBarItems;

// Stored after the identified item's properties: Caption, Hint, Description, Methode, ImageIndex,
// Checked, Enabled, Visible, ShortCut, ShortCutGUID, (Action: nothing), ActionGUID, Name,
// UserButton. New items are enabled and visible.
class TToolBarItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString Methode READ Methode WRITE SetMethode)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(korvanta::AnsiString ShortCutGUID READ ShortCutGUID WRITE SetShortCutGUID)
    // The live action; not owned, null once it died. Streams write nothing for it.
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(korvanta::AnsiString ActionGUID READ ActionGUID WRITE SetActionGUID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    // A button of the user's own: its click goes to the host's handler.
    Q_PROPERTY(bool UserButton READ UserButton WRITE SetUserButton)

public:
    using TIDCollectionItem::TIDCollectionItem;

    // A changed caption or hint also goes to a bound tool button and to the bound action.
    AnsiString Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    AnsiString Hint() const { return FHint; }
    void SetHint(const AnsiString& Value);
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    AnsiString Methode() const { return FMethode; }
    void SetMethode(const AnsiString& Value) { SetField(FMethode, Value); }
    // A changed picture or enabled state goes to a bound tool button.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Always stored. A bound tool button in the other pressed state is switched and the change
    // raised; without a bound button a changed value raises the change; otherwise nothing is raised.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Raises the change when changed, and always shows or hides the bound button of either kind.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ShortCut() const { return FShortCut; }
    void SetShortCut(int Value) { SetField(FShortCut, Value); }
    AnsiString ShortCutGUID() const { return FShortCutGUID; }
    void SetShortCutGUID(const AnsiString& Value) { SetField(FShortCutGUID, Value); }
    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value) { FAction = Value; }
    AnsiString ActionGUID() const { return FActionGUID; }
    void SetActionGUID(const AnsiString& Value) { SetField(FActionGUID, Value); }
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    bool UserButton() const { return FUserButton; }
    void SetUserButton(bool Value) { SetField(FUserButton, Value); }

    // The live button built from this row (a QToolButton, or a painted button); not owned, null
    // once it died.
    QObject* Button() const { return FButton; }
    void SetButton(QObject* Value) { FButton = Value; }

private:
    // The bound button when it is a tool button.
    QObject* toolButton() const;

    AnsiString FCaption;
    AnsiString FHint;
    AnsiString FDescription;
    AnsiString FMethode;
    int FImageIndex = 0;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FShortCut = 0;
    AnsiString FShortCutGUID;
    QPointer<TAction> FAction;
    AnsiString FActionGUID;
    AnsiString FName;
    bool FUserButton = false;
    QPointer<QObject> FButton;
};

// The buttons, and the look of the bar: not stored (the file holds the rows only), so it starts
// from the defaults at every load. A changed look goes to the bound bar (a panel or tool bar of
// the component layer: its Color, Font and Visible), then the table counts as changed.
class TToolBarItems : public TIDCollection {
    Q_OBJECT
    Q_PROPERTY(QObject* ToolBar READ ToolBar WRITE SetToolBar)
    Q_PROPERTY(int ToolBarColor READ ToolBarColor WRITE SetToolBarColor)
    Q_PROPERTY(int ToolBarFontColor READ ToolBarFontColor WRITE SetToolBarFontColor)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ToolBarFontSize READ ToolBarFontSize WRITE SetToolBarFontSize)
    Q_PROPERTY(QString ToolBarFontName READ ToolBarFontName WRITE SetToolBarFontName)
    Q_PROPERTY(bool ToolBarFontBold READ ToolBarFontBold WRITE SetToolBarFontBold)
    Q_PROPERTY(bool ToolBarFontItalic READ ToolBarFontItalic WRITE SetToolBarFontItalic)

public:
    explicit TToolBarItems(QObject* parent = nullptr);

    TToolBarItem* Add() override;
    TToolBarItem* Items(int Index) const;
    // Removes every row, then counts as changed.
    void Clear();

    // The live bar; not owned, null once it died.
    QObject* ToolBar() const { return FToolBar; }
    void SetToolBar(QObject* Value) { FToolBar = Value; }
    int ToolBarColor() const { return FToolBarColor; }
    void SetToolBarColor(int Value);
    int ToolBarFontColor() const { return FToolBarFontColor; }
    void SetToolBarFontColor(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ToolBarFontSize() const { return FToolBarFontSize; }
    void SetToolBarFontSize(int Value);
    QString ToolBarFontName() const { return FToolBarFontName; }
    void SetToolBarFontName(const QString& Value);
    bool ToolBarFontBold() const { return FToolBarFontBold; }
    void SetToolBarFontBold(bool Value);
    bool ToolBarFontItalic() const { return FToolBarFontItalic; }
    void SetToolBarFontItalic(bool Value);
    // The look's defaults: colour 0xEDF5FB, font colour clWindowText, visible, "Ms Sans Serif" 8,
    // neither bold nor italic.
    void Initialisize();

    // Texts compare without regard to case.
    int IndexOfCaption(const AnsiString& aCaption) const;
    int IndexOfName(const AnsiString& aName) const;
    // The first row whose shortcut, written as text, equals aHotKey; -1 for an empty aHotKey.
    int IndexOfShortCut(const QString& aHotKey) const;
    TToolBarItem* FindToolBarItemOverActionGUID(const AnsiString& aActionGUID) const;
    TToolBarItem* FindToolBarItemOverShortCutGUID(const AnsiString& aShortCutGUID) const;
    // The row that executes aActionItem takes the value Wat names from it (awvShortCut: ShortCut
    // and ShortCutGUID; awvDescription: nothing).
    void ChangeActionValue(const TActionItem* aActionItem, TActionWatValue Wat);
    // The row found by FindToolBarItemOverShortCutGUID gets NewShortCut converted; false when none.
    // OldShortCut is not used.
    bool ChangeShortOverShortCutGUID(const AnsiString& aShortCutGUID, const QString& OldShortCut,
                                     const QString& NewShortCut);

private:
    // Stores a changed value, hands it to the bound bar and raises the change.
    template <class T, class Apply> void setLook(T& Field, const T& Value, Apply apply);

    QPointer<QObject> FToolBar;
    int FToolBarColor;
    int FToolBarFontColor;
    bool FVisible;
    int FToolBarFontSize;
    QString FToolBarFontName;
    bool FToolBarFontBold;
    bool FToolBarFontItalic;
};

// The program-wide table; empty until its window loads it.
TToolBarItems& ToolBarItems();

} // namespace korvanta
