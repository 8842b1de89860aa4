#pragma once

#include "model/VirtualStringTreeRegistry.h"
#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "text/AnsiString.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

// The value histories of a user form: per control the successive values recorded into it, each
// with its time, institution, user, reason and change mode, stored and sent with the form.
//
//   TFormHistories (WantHistories)
//     THistoryValueControls
//       THistoryValueControl  "Edit1"   (its tree layout, its values)
//         THistoryValue       "12"   Add     02.03.2024 14:03
//         THistoryValue       "13"   Change  02.03.2024 14:20
//
// The form records (TUserForm::SaveHistoryValues); this unit keeps the records and their
// look-ups. Look-ups by control name ignore case and give the first match; the on-screen history
// button is reached only as a QObject (its "DroppedDown" property, its "Collapsed" slot).
// Main thread only.
namespace korvanta {

class THistoryValueControl;

// A value's time as histories show it: "dd/mm/yyyy hh:nn".
QString HistoryTimeStampText(double TimeStamp);

class THistoryValue : public TVisibleCollectionItem {
    Q_OBJECT

public:
    // Stored as ordinals; nothing sets HistoryValueChangeModeDelete.
    enum THistoryValueChangeMode : int {
        HistoryValueChangeModeAdd = 0,
        HistoryValueChangeModeChange = 1,
        HistoryValueChangeModeDelete = 2,
    };
    Q_ENUM(THistoryValueChangeMode)

private:
    Q_PROPERTY(korvanta::AnsiString ControlValue READ ControlValue WRITE SetControlValue)
    Q_PROPERTY(double TimeStamp READ TimeStamp WRITE SetTimeStamp)
    Q_PROPERTY(korvanta::AnsiString InstitutionsID READ InstitutionsID WRITE SetInstitutionsID)
    Q_PROPERTY(korvanta::AnsiString UserID READ UserID WRITE SetUserID)
    Q_PROPERTY(korvanta::AnsiString Reason READ Reason WRITE SetReason)
    Q_PROPERTY(korvanta::THistoryValue::THistoryValueChangeMode HistoryValueChangeMode READ
                   HistoryValueChangeMode WRITE SetHistoryValueChangeMode)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(int PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(int PlaceHolder4 READ PlaceHolder4 WRITE SetPlaceHolder4)

    // The control's value as its holder's GetValue gave it.
    KORVANTA_STORED_FIELD(AnsiString, ControlValue, {})
    // Local time of recording.
    KORVANTA_STORED_FIELD(double, TimeStamp, 0)
    KORVANTA_STORED_FIELD(AnsiString, InstitutionsID, {})
    KORVANTA_STORED_FIELD(AnsiString, UserID, {})
    KORVANTA_STORED_FIELD(AnsiString, Reason, {})
    KORVANTA_STORED_FIELD(THistoryValueChangeMode, HistoryValueChangeMode, HistoryValueChangeModeAdd)
    // Reserved.
    KORVANTA_STORED_FIELD(int, PlaceHolder1, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder2, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder3, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder4, 0)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;
};

// The values of one control, oldest first.
class THistoryValues : public TVisibleCollection {
    Q_OBJECT

public:
    explicit THistoryValues(QObject* Owner = nullptr);

    THistoryValue* Add() override;
    // EListError outside the list.
    THistoryValue* GetItem(int Index) const;
    void SetItem(int Index, const THistoryValue* Value);
    // The first value whose ControlValue (InstitutionsID) matches, case ignored; -1 for none.
    int IndexOfControlValue(const AnsiString& Value) const;
    int IndexOfInstitutionsID(const AnsiString& ID) const;
};

// The history of one control. Owns its values and the layout of its history list; a change of
// either reaches the item.
class THistoryValueControl : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ControlName READ ControlName WRITE SetControlName)
    Q_PROPERTY(bool WantHistory READ WantHistory WRITE SetWantHistory)
    Q_PROPERTY(korvanta::THistoryValues* HistoryValues READ HistoryValues)
    Q_PROPERTY(korvanta::TVirtualStringTreeRegistry* VirtualStringTreeRegistry READ VirtualStringTreeRegistry)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(int PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(int PlaceHolder4 READ PlaceHolder4 WRITE SetPlaceHolder4)

    // Stored; nothing reads it.
    KORVANTA_STORED_FIELD(bool, WantHistory, false)
    KORVANTA_STORED_FIELD(int, PlaceHolder1, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder2, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder3, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder4, 0)

public:
    explicit THistoryValueControl(TSortableCollection* Collection = nullptr);
    ~THistoryValueControl() override;

    // The holder's Name of the control.
    AnsiString ControlName() const { return FControlName; }
    void SetControlName(const AnsiString& Value);
    THistoryValues* HistoryValues() const { return FHistoryValues; }
    TVirtualStringTreeRegistry* VirtualStringTreeRegistry() const { return FVirtualStringTreeRegistry; }

    // While the form runs: the on-screen control the history belongs to, and the button shown
    // beside it (none until first activated; it owns its list).
    QPointer<QObject> Control;
    QPointer<QObject> TvHistoryButton;

    // Whether the button's list is dropped down.
    bool IsDroppedDown() const;
    // The institution's name of the value from the event hub, asked for the form.
    QString InstitutionName(const THistoryValue& Value) const;
    // One line per value in recorded order: value, the time "dd/mm/yyyy hh:nn", two blanks, the
    // institution's and the user's names and the reason, lines joined by CR LF.
    QString DisplayHistoryHint() const;

private:
    void nameIndexChanged() const;
    // The form whose histories these are (the sender of the event hub's questions); null outside.
    QObject* form() const;

    AnsiString FControlName;
    THistoryValues* FHistoryValues;
    TVirtualStringTreeRegistry* FVirtualStringTreeRegistry;
};

class THistoryValueControls : public TVisibleCollection {
    Q_OBJECT

public:
    explicit THistoryValueControls(QObject* Owner = nullptr);

    THistoryValueControl* Add() override;
    THistoryValueControl* GetItem(int Index) const;
    void SetItem(int Index, const THistoryValueControl* Value);
    void Delete(int Index) override;
    // The first history of that control name, case ignored, through a hash that joining, leaving
    // and renaming histories renew (a hit is checked against the history's name); -1 for none.
    int IndexOfControlName(const AnsiString& ControlName) const;

private:
    friend class THistoryValueControl;

    // A value's time as histories show it: "dd/mm/yyyy hh:nn".
    QString HistoryTimeStampText(double TimeStamp);

    mutable QHash<AnsiString, int> FIndexOfControlName;
    mutable bool FIndexValid = false;
    mutable int FIndexedCount = 0;
};

class TFormHistories : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::THistoryValueControls* HistoryValueControls READ HistoryValueControls)
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(int PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(int PlaceHolder4 READ PlaceHolder4 WRITE SetPlaceHolder4)

    // The form records histories.
    KORVANTA_STORED_FIELD(bool, WantHistories, false)
    KORVANTA_STORED_FIELD(int, PlaceHolder1, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder2, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder3, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder4, 0)

public:
    // Parent is the form (the sender of the event hub's questions).
    explicit TFormHistories(QObject* Parent = nullptr);

    THistoryValueControls* HistoryValueControls() const { return FHistoryValueControls; }

    // The history of the named control; null for none.
    THistoryValueControl* HistoryValueControlOfControlName(const AnsiString& ControlName) const;
    // Deletes the named control's history with its values; nothing for none.
    void DeleteHistoryValue(const AnsiString& ControlName);
    // Whether some history's button has its list dropped down; the first such history.
    bool IsAnyPickTvOpen() const;
    THistoryValueControl* GetOpenHistoryValueControl() const;
    // The hint of the named control's history; empty for none.
    QString DisplayHistoryHint(const AnsiString& ControlName) const;
    // Collapses and hides every button whose control is not Ignore (every button for none).
    void UnVisibleHistorySymbols(const QObject* Ignore = nullptr);
    // Collapses and frees every button. A failure is reported and the next history goes on.
    void NilHistorySymbols();

private:
    THistoryValueControls* FHistoryValueControls;
};

} // namespace korvanta
