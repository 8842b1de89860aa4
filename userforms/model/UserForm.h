#pragma once

#include "core/VclEnums.h"
#include "interpreter/Program.h"
#include "interpreter/Variable.h"
#include "model/DocumentItems.h"
#include "model/FormHistories.h"
#include "model/Stacks.h"
#include "model/UserControls.h"
#include "objects/BaseCollection.h"
#include "print/PrintReport.h"
#include "stream/StoredField.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>

// A user form: its window settings and passwords, its module program and form event programs,
// its control tree, named values, documents, print layout and value histories, stored as one
// item of the form list. The stored record holds, after the base item's fields (among them the
// item's Version "1" and ImageIndex), the form's own 50 fields, among them a second Version (of
// the design, "1.0") and a second ImageIndex (the symbol in trees): both pairs are stored at their
// places and kept apart by Assign and the XML form; by name the form's own is meant.
//
// Passwords are stored in the clear, as peers read them: the checks guard the user interface.
// Every owned part's change reaches the form and from it the list. Main thread only.
namespace korvanta {

class TUserForm;
class TUserForms;

// The size limits of a form's window; 0 is no limit.
class TConstraints : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)

    KORVANTA_STORED_FIELD(int, MaxHeight, 0)
    KORVANTA_STORED_FIELD(int, MaxWidth, 0)
    KORVANTA_STORED_FIELD(int, MinHeight, 0)
    KORVANTA_STORED_FIELD(int, MinWidth, 0)

public:
    using TStreamableClass::TStreamableClass;
};

// Asks the user for a password with a text and tells whether the entry equals Password (case
// matters); the display library installs the password dialog.
using TUserFormPasswordPrompt = std::function<bool(const QString& Password, const QString& Description)>;
TUserFormPasswordPrompt& UserFormPasswordPrompt();

class TUserForm : public TBaseCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)
    Q_PROPERTY(QString Version READ FormVersion WRITE SetFormVersion)
    Q_PROPERTY(QString MACAdresse READ MACAdresse WRITE SetMACAdresse)
    Q_PROPERTY(bool WantToolButton READ WantToolButton WRITE SetWantToolButton)
    Q_PROPERTY(double LastUsed READ LastUsed WRITE SetLastUsed)
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(QString OpenPassword READ OpenPassword WRITE SetOpenPassword)
    Q_PROPERTY(QString EditPassword READ EditPassword WRITE SetEditPassword)
    Q_PROPERTY(QString TransferPassword READ TransferPassword WRITE SetTransferPassword)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(korvanta::vcl::TWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int ImageIndex READ FormImageIndex WRITE SetFormImageIndex)
    Q_PROPERTY(bool DoubleBuffered READ DoubleBuffered WRITE SetDoubleBuffered)
    Q_PROPERTY(korvanta::TConstraints* Constraints READ Constraints)
    Q_PROPERTY(bool AutoRefresh READ AutoRefresh WRITE SetAutoRefresh)
    Q_PROPERTY(bool StayOnTop READ StayOnTop WRITE SetStayOnTop)
    Q_PROPERTY(korvanta::TUserControls* UserControls READ UserControls)
    Q_PROPERTY(korvanta::TStacks* Stacks READ Stacks)
    Q_PROPERTY(korvanta::TDocumentItems* DocumentItems READ DocumentItems)
    Q_PROPERTY(QString PopupMenuName READ PopupMenuName WRITE SetPopupMenuName)
    Q_PROPERTY(korvanta::TProgram* Modul READ Modul)
    Q_PROPERTY(korvanta::TPrintReport* PrintReport READ PrintReport)
    Q_PROPERTY(korvanta::TFormHistories* FormHistories READ FormHistories)
    Q_PROPERTY(korvanta::TProgram* OnOpenWindow READ OnOpenWindow)
    Q_PROPERTY(korvanta::TProgram* OnAfterOpenWindow READ OnAfterOpenWindow)
    Q_PROPERTY(korvanta::TProgram* OnCloseWindow READ OnCloseWindow)
    Q_PROPERTY(korvanta::TProgram* OnBeforeTransfer READ OnBeforeTransfer)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnActivate READ OnActivate)
    Q_PROPERTY(korvanta::TProgram* OnCanResize READ OnCanResize)
    Q_PROPERTY(korvanta::TProgram* OnDeactivate READ OnDeactivate)
    Q_PROPERTY(korvanta::TProgram* OnPaint READ OnPaint)
    Q_PROPERTY(korvanta::TProgram* OnRefresh READ OnRefresh)
    Q_PROPERTY(korvanta::TProgram* OnResize READ OnResize)
    Q_PROPERTY(korvanta::TProgram* OnUpdateActions READ OnUpdateActions)
    Q_PROPERTY(QString MacAddress READ MacAddress WRITE SetMacAddress)
    Q_CLASSINFO("korvanta.events", "OnUserFormChangeName OnFindPopupMenuOverName")

    KORVANTA_STORED_FIELD(bool, Active, true)
    KORVANTA_STORED_FIELD(QString, Caption, QStringLiteral("Formular"))
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(double, Modified, 0)
    // The version of the form's design.
    KORVANTA_STORED_FIELD(QString, FormVersion, QStringLiteral("1.0"))
    // The network adapter of the computer that made the form.
    KORVANTA_STORED_FIELD(QString, MACAdresse, {})
    KORVANTA_STORED_FIELD(bool, WantToolButton, true)
    KORVANTA_STORED_FIELD(double, LastUsed, 0)
    // Checked before the form opens, before design mode or the program centre, before it is sent.
    KORVANTA_STORED_FIELD(QString, OpenPassword, {})
    KORVANTA_STORED_FIELD(QString, EditPassword, {})
    KORVANTA_STORED_FIELD(QString, TransferPassword, {})
    KORVANTA_STORED_FIELD(int, Left, 100)
    KORVANTA_STORED_FIELD(int, Top, 100)
    KORVANTA_STORED_FIELD(int, Width, 700)
    KORVANTA_STORED_FIELD(int, Height, 500)
    KORVANTA_STORED_FIELD(vcl::TWindowState, WindowState, vcl::TWindowState::wsNormal)
    // The system colour of button faces.
    KORVANTA_STORED_FIELD(int, Color, int(0xFF00000F))
    // The form's symbol in trees: "Form.png" of the application's list.
    KORVANTA_STORED_FIELD(int, FormImageIndex, -1)
    KORVANTA_STORED_FIELD(bool, DoubleBuffered, false)
    KORVANTA_STORED_FIELD(bool, AutoRefresh, true)
    KORVANTA_STORED_FIELD(bool, StayOnTop, false)
    // The popup-menu control of the form's window.
    KORVANTA_STORED_FIELD(QString, PopupMenuName, {})
    // A second address field, set only by loading and by access by name.
    KORVANTA_STORED_FIELD(QString, MacAddress, {})

public:
    explicit TUserForm(TSortableCollection* Collection = nullptr);
    ~TUserForm() override;

    // The list that holds the form.
    TUserForms* Parent() const;

    // Design mode; SetEditModeEx stores without change notification.
    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool Value) { SetField(FEditMode, Value); }
    void SetEditModeEx(bool Value) { FEditMode = Value; }

    TConstraints* Constraints() const { return FConstraints; }
    TProgram* Modul() const { return FModul; }
    TProgram* OnOpenWindow() const { return FEvents[0]; }
    TProgram* OnAfterOpenWindow() const { return FEvents[1]; }
    TProgram* OnCloseWindow() const { return FEvents[2]; }
    TProgram* OnBeforeTransfer() const { return FEvents[3]; }
    TProgram* OnClick() const { return FEvents[4]; }
    TProgram* OnDblClick() const { return FEvents[5]; }
    TProgram* OnKeyDown() const { return FEvents[6]; }
    TProgram* OnKeyPress() const { return FEvents[7]; }
    TProgram* OnKeyUp() const { return FEvents[8]; }
    TProgram* OnMouseDown() const { return FEvents[9]; }
    TProgram* OnMouseMove() const { return FEvents[10]; }
    TProgram* OnMouseUp() const { return FEvents[11]; }
    TProgram* OnActivate() const { return FEvents[12]; }
    TProgram* OnCanResize() const { return FEvents[13]; }
    TProgram* OnDeactivate() const { return FEvents[14]; }
    TProgram* OnPaint() const { return FEvents[15]; }
    TProgram* OnRefresh() const { return FEvents[16]; }
    TProgram* OnResize() const { return FEvents[17]; }
    TProgram* OnUpdateActions() const { return FEvents[18]; }
    TPrintReport* PrintReport() const { return FPrintReport; }
    TFormHistories* FormHistories() const { return FFormHistories; }
    TUserControls* UserControls() const { return FUserControls; }
    TStacks* Stacks() const { return FStacks; }
    TDocumentItems* DocumentItems() const { return FDocumentItems; }

    std::function<void(TUserForm* Form, const AnsiString& NewName)> OnUserFormChangeName;
    std::function<QObject*(QObject* Control, const AnsiString& PopupMenuName)> OnFindPopupMenuOverName;

    // Not stored: the run-time state of the window that shows the form.
    int ByteSize = 0;
    int LockPositionCount = 0;
    // While set, the window runs no event programs.
    bool Loading = false;
    // The message triggers of the designer's trigger dialog.
    std::bitset<64> MessageTriggers;
    QPointer<QObject> Form;
    bool IsOpen = false;

    // Reads the form from F. EStreamReadError for a damaged or cut block, the form then as before.
    bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {}) override;

    // Names the form "Formular" + the smallest number from 1 that no form of the list has.
    void FirstInitialisize();
    // The form's XML form under the root "class", written whole or not at all; false (reported)
    // when it cannot be written.
    bool SaveToXML(const QString& FileName);
    using TBaseCollectionItem::SaveToXML;

    // True at once for an empty password, else the prompt's answer; false, reported, without a
    // prompt.
    bool CheckOpenPassword() const;
    bool CheckEditPassword() const;
    bool CheckTransferPassword() const;

    // A control was renamed from OldName to NewName (or, WithoutDot, the form): every program of
    // the form and of its controls changes the identifier OldName followed by "_" (and, without
    // WithoutDot, by ".") to NewName; only whole identifiers outside quoted texts and comments.
    // Counts one per changed program and refreshes an open editor. Labels take their focus
    // control's name; page controls and tool bars an image list's new name.
    void ReplaceNameInSources(const QString& OldName, const QString& NewName, int& ChangeCount,
                              bool WithoutDot);
    // Source with every whole identifier OldName followed by "_" (and, without WithoutDot, by ".")
    // turned into NewName, quoted texts and comments left alone.
    static QString ReplaceNameInSource(const QString& Source, const QString& OldName, const QString& NewName,
                                       bool WithoutDot);
    // Records the value of every control that wants histories (form level first).
    void SaveHistoryValues();
    void UnVisibleHistorySymbols();
    void NilHistorySymbols();
    // Every program forgets its editor and page, the control tree's too.
    void NilProgramsPointer();
    // The child list of the control whose on-screen control is Container; the top list for none.
    TUserControls* FoundChildUserControlsOverWinControl(const QObject* Container) const;
    int GetUserControlCount() const;
    void LockPosition() { ++LockPositionCount; }
    void UnLockPosition() { --LockPositionCount; }

    // The stored value of the top-level control ControlName for a script, without its window:
    // reads "." and a member word (into Member); Exists false for no such control or another kind.
    void InterPrGetPropertyDefaultValues(TInterPr& I, TFuncTyp& R, bool& Exists, QString& Member,
                                         const QString& ControlName) const;
    // The members of a form for the code editor (see the form's script object "frame").
    static void GetPropertyList(const TUserForms* Forms, QStringList& Strings, const QString& ExtendedClass,
                                const QString& FormName);

private:
    void itemChanged(QObject* Sender);
    bool checkPassword(const QString& Password, const QString& Description) const;
    TProgram* createProgram(TComponentEventType EventType);

    bool FEditMode = false;
    TConstraints* FConstraints;
    TProgram* FModul;
    std::array<TProgram*, 19> FEvents;
    TPrintReport* FPrintReport;
    TFormHistories* FFormHistories;
    TUserControls* FUserControls;
    TStacks* FStacks;
    TDocumentItems* FDocumentItems;
};

} // namespace korvanta
