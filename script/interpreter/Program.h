#pragma once

#include "interpreter/DebugInfos.h"
#include "runtime/NotifyEvent.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include <QPointer>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

// A script program object: the module and event programs of a user form, an auto-fill program, a
// library imported with uses. Its stored form is a streamable block (Integer1, Source, Column,
// Line, Activate, ShowError, Hide); a library file holds one such block. While a host works on it,
// it owns the interpreter instance that runs it, and the program centre keeps the editor, the page
// and the debug entries that show it; none of these is stored.
namespace korvanta {

struct TInterPr;

// The event a program serves; the ordinals are stored and shown in event tables.
enum TComponentEventType : int {
    cetNone,
    cetOnClick,
    cetOnDblClick,
    cetOnChange,
    cetOnKeyDown,
    cetOnKeyPress,
    cetOnKeyUp,
    cetOnMouseDown,
    cetOnMouseMove,
    cetOnMouseUp,
    cetOnEnter,
    cetOnExit,
    cetOnCloseUp,
    cetOnResize,
    cetOnActivate,
    cetOnDeactivate,
    cetOnCanResize,
    cetOnPaint,
    cetOnRefresh,
    cetOnOpenWindow,
    cetOnAfterOpenWindow,
    cetOnCloseWindow,
    cetOnAfterDraw,
    cetOnAllowScroll,
    cetOnBeforeDrawAxes,
    cetOnBeforeDrawSeries,
    cetOnClickAxis,
    cetOnClickBackground,
    cetOnClickLegend,
    cetOnClickSeries,
    cetOnGetAxisLabel,
    cetOnGetLegendText,
    cetOnGetNextAxisLabel,
    cetOnMouseWheel,
    cetOnChecked,
    cetOnFocused,
    cetOnEditing,
    cetOnGetHint,
    cetOnGetImageIndex,
    cetOnGetText,
    cetOnNewText,
    cetOnBeforeNewRow,
    cetOnNewRow,
    cetOnBeforeNewCol,
    cetOnNewCol,
    cetOnBeforeDeleteRow,
    cetOnDeleteRow,
    cetOnBeforeDeleteCol,
    cetOnDeleteCol,
    cetOnOpenDropDownList,
    cetOnPopup,
    cetOnMenuItemClick,
    cetOnExecute,
    cetOnUpdateActions,
    cetOnTimer,
};

inline constexpr int ComponentEventTypeCount = cetOnTimer + 1;
// What the program centre shows for each event type; empty for cetNone.
extern const std::array<QStringView, ComponentEventTypeCount> ComponentEventTypeTexts;

class TProgram : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString Source READ Source WRITE SetSource)
    Q_PROPERTY(int Column READ Column WRITE SetColumn)
    Q_PROPERTY(int Line READ Line WRITE SetLine)
    Q_PROPERTY(bool Activate READ Activate WRITE SetActivate)
    Q_PROPERTY(bool ShowError READ ShowError WRITE SetShowError)
    Q_PROPERTY(bool Hide READ Hide WRITE SetHide)

    // Source, Activate and Hide notify; the reported position and ShowError are stored silently.
    KORVANTA_STORED_FIELD(QString, Source, {})
    KORVANTA_STORED_FIELD(bool, Activate, true)
    KORVANTA_STORED_FIELD(bool, Hide, false)

public:
    explicit TProgram(QObject* Owner = nullptr);
    ~TProgram() override;

    // A program of Owner serving EventType, whose change notification goes to ChangeHandler: holders
    // pass their own change handler, so that an edited source marks the holder and the form.
    static TProgram* ServiceCreate(QObject* Owner, TComponentEventType EventType, TNotifyEvent ChangeHandler);
    // Whether the user-form window may run Program: one is given, Activate is set and Source is
    // not empty.
    static bool IsRunable(const TProgram* Program);
    // Every program that Owner publishes forgets its editor and program-centre page. Raises what
    // walking the properties raises.
    static void NilProgramsPointer(const QObject& Owner);
    // Empties Source, the reported position and the debug entries, and forgets the editor, the page
    // and the instance, without change notification.
    void Clear();

    int Column() const { return FColumn; }
    void SetColumn(int Value) { FColumn = Value; }
    int Line() const { return FLine; }
    void SetLine(int Value) { FLine = Value; }
    bool ShowError() const { return FShowError; }
    void SetShowError(bool Value) { FShowError = Value; }

    // The instance that runs this program; none until a host or uses makes one.
    std::unique_ptr<TInterPr> InterPr;
    TComponentEventType ComponentEventType = cetNone;
    // A library loaded by uses, and the file it came from (unuses saves it there when changed).
    bool IsUsed = false;
    QString FileName;
    // The module program of a form, as the program centre found it; and a program its editor must
    // not change.
    bool IsModul = false;
    bool ReadOnly = false;
    // The code editor and the program-centre page that show the program while it is open there.
    QPointer<QObject> Editor;
    QPointer<QObject> TabSheet;
    // Filled by the program centre's parser.
    TDebugInfos DebugInfos;

private:
    int FColumn = 0;
    int FLine = 0;
    bool FShowError = true;
};

} // namespace korvanta
