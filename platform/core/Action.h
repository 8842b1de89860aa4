#pragma once

#include "core/ActionList.h"
#include "core/Keys.h"
#include "runtime/NotifyEvent.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace korvanta {

// The class library's action: a command with the caption, hint, picture, shortcut and state that
// the menu items and buttons linked to it show. Execute runs OnExecute; Changed tells the linked
// items and views that a shown value changed.
//
// Checked actions of one list with the same GroupIndex above 0 are exclusive; AutoCheck toggles
// Checked on each execution (a checked action of a group stays checked).
//
// Without a display an action is a model only; the widget layer installs a view for every new
// action (SetActionViewInstaller), which gives it its shortcut in its owner's window.
class TAction : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
    Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE SetAutoCheck)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Index READ Index WRITE SetIndex STORED false)
    Q_PROPERTY(korvanta::TActionList* ActionList READ ActionList WRITE SetActionList STORED false)
    Q_CLASSINFO("korvanta.events", "OnExecute OnUpdate")

public:
    explicit TAction(ComponentCore* Owner = nullptr);
    ~TAction() override;

    // Update, then, when enabled: AutoCheck's toggle and OnExecute. False when disabled or without
    // OnExecute.
    bool Execute();
    // Runs OnUpdate; false without it.
    bool Update();

    QString Category() const { return FCategory; }
    void SetCategory(const QString& Value) { FCategory = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TShortCut ShortCut() const { return FShortCut; }
    // The low 16 bits of Value.
    void SetShortCut(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // The position in its list, -1 outside a list; a new position is clamped to the list.
    int Index() const;
    void SetIndex(int Value);
    TActionList* ActionList() const { return FActionList; }
    // Leaves the old list, joins the new one at its end; null leaves the list.
    void SetActionList(TActionList* Value);

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

signals:
    // A value that linked items show changed: Caption, Checked, Enabled, Hint, ImageIndex,
    // ShortCut, Visible or AutoCheck.
    void Changed();

private:
    template <class T> void change(T& field, const T& value);
    bool destroying() const;
    void uncheckGroup();

    QString FCategory;
    bool FAutoCheck = false;
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    int FGroupIndex = 0;
    QString FHint;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    bool FVisible = true;
    QPointer<TActionList> FActionList;
};

// Called at the end of every TAction's construction (the owner is set by then); the layer with a
// display installs one, null removes it.
using TActionViewInstaller = std::function<void(TAction& Action)>;
void SetActionViewInstaller(TActionViewInstaller Installer);

} // namespace korvanta
