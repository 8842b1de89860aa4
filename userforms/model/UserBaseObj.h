#pragma once

#include "core/VclEnums.h"
#include "interpreter/InterCommands.h"
#include "model/ObjType.h"
#include "runtime/TreeViewTypes.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

namespace korvanta {

class TAutoFill;
class TProgram;
class TUserBaseObj;
enum TComponentEventType : int;
class TUserControl;

// The link of a control to an entry of the catalogue of medical data types; the designer fills it
// through hooks of the form exchange.
class TContentType : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Catalog READ Catalog WRITE SetCatalog)
    Q_PROPERTY(korvanta::AnsiString ObjectID READ ObjectID WRITE SetObjectID)
    Q_PROPERTY(korvanta::AnsiString ObjectName READ ObjectName WRITE SetObjectName)
    Q_PROPERTY(korvanta::AnsiString PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(double AnyDateTime READ AnyDateTime WRITE SetAnyDateTime)

    // The catalogue's name, and the identifier and name of the chosen entry.
    KORVANTA_STORED_FIELD(AnsiString, Catalog, {})
    KORVANTA_STORED_FIELD(AnsiString, ObjectID, {})
    KORVANTA_STORED_FIELD(AnsiString, ObjectName, {})
    // Spare values.
    KORVANTA_STORED_FIELD(AnsiString, PlaceHolder2, {})
    KORVANTA_STORED_FIELD(double, AnyDateTime, 0)

public:
    using TStreamableClass::TStreamableClass;
};

// What touches the on-screen control of one kind of holder: creating it, the copies between holder
// and control, freeing it and reading its value. The model holds no widgets (the service loads and
// forwards forms), so the display library registers one binding per kind at its start
// (HolderBindings()); without one a holder creates no control, copies nothing and answers "Error".
class THolderBinding {
public:
    virtual ~THolderBinding() = default;
    // The new control, owned by Window, inside ParentControl; it refers back to Holder. The holder
    // stores it (SetControl) and ParentControl.
    virtual QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) = 0;
    virtual void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) = 0;
    virtual void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) = 0;
    // Frees Control; processes no events (a control inside its own handler goes with deleteLater).
    virtual void DeleteControl(TUserBaseObj& Holder, QObject& Control) = 0;
    // The control's value as 8-bit text; "NoValue" for kinds that carry none.
    virtual AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) = 0;
    // A setter that reaches the control at once (a label's Caption, an image's AutoSize) hands
    // its property here. By default the control's published property of that name takes the
    // holder's value (texts converted); kinds whose control differs override it.
    virtual void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name);
    // Keeps what the holder must not lose with Control before it leaves it (a cool bar's band
    // rows); nothing by default.
    virtual void SaveControlState(TUserBaseObj& Holder, QObject& Control);
};

// The binding of each kind; main thread only.
class THolderBindings {
public:
    // Replaces the kind's binding; nothing for kinds without holder.
    void Register(TObjType Kind, std::unique_ptr<THolderBinding> Binding);
    // Null when none is registered.
    THolderBinding* Find(int Kind) const;
    // Forgets every binding (tests).
    void Clear();

private:
    std::array<std::unique_ptr<THolderBinding>, ObjTypeCount> FBindings;
};

THolderBindings& HolderBindings();

// The property holder of one control of a user form: what is stored of the control, one class per
// kind. Kind classes add their own properties after these and one program per event (TProgram,
// made by TProgram::ServiceCreate with this holder's change handler).
//
// The holder refers to its on-screen control (which belongs to the window that shows the form) and
// never owns it; a control freed elsewhere leaves a null reference. Every setter stores a changed
// value and raises Change, which reaches the owning control and the form.
class TUserBaseObj : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::TContentType* ContentType READ ContentType)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool AnchorLeft READ AnchorLeft WRITE SetAnchorLeft)
    Q_PROPERTY(bool AnchorTop READ AnchorTop WRITE SetAnchorTop)
    Q_PROPERTY(bool AnchorRight READ AnchorRight WRITE SetAnchorRight)
    Q_PROPERTY(bool AnchorBottom READ AnchorBottom WRITE SetAnchorBottom)
    Q_PROPERTY(korvanta::vcl::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::AnsiString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)
    Q_PROPERTY(korvanta::AnsiString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(korvanta::vcl::TFontStyles FontStyle READ FontStyle WRITE SetFontStyle)
    Q_PROPERTY(int ConstraintsMaxHeight READ ConstraintsMaxHeight WRITE SetConstraintsMaxHeight)
    Q_PROPERTY(int ConstraintsMaxWidth READ ConstraintsMaxWidth WRITE SetConstraintsMaxWidth)
    Q_PROPERTY(int ConstraintsMinHeight READ ConstraintsMinHeight WRITE SetConstraintsMinHeight)
    Q_PROPERTY(int ConstraintsMinWidth READ ConstraintsMinWidth WRITE SetConstraintsMinWidth)
    Q_PROPERTY(short Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(short DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(korvanta::vcl::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(korvanta::vcl::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool StopOnChange READ StopOnChange WRITE SetStopOnChange)
    Q_PROPERTY(korvanta::TAutoFill* AutoFill READ AutoFill)
    Q_PROPERTY(korvanta::AnsiString PopupMenuName READ PopupMenuName WRITE SetPopupMenuName)
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)

    // The component name, unique in the window that shows the control.
public:
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value);
    // Changes whenever a holder anywhere takes another name or goes: the designer's memory of the
    // names a form's holders carry holds while it is unchanged.
    static quint64 NamesGeneration() { return FNamesGeneration; }

private:
    // Every change of FName goes through here.
    void storeName(const AnsiString& Value);
    AnsiString FName;
    static inline quint64 FNamesGeneration = 0;

    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(AnsiString, GUID, {})
    // Bounds in pixels inside the parent.
    KORVANTA_STORED_FIELD(int, Left, 8)
    KORVANTA_STORED_FIELD(int, Top, 8)
    KORVANTA_STORED_FIELD(int, Width, 80)
    KORVANTA_STORED_FIELD(int, Height, 24)
    KORVANTA_STORED_FIELD(bool, AnchorLeft, true)
    KORVANTA_STORED_FIELD(bool, AnchorTop, true)
    KORVANTA_STORED_FIELD(bool, AnchorRight, false)
    KORVANTA_STORED_FIELD(bool, AnchorBottom, false)
    KORVANTA_STORED_FIELD(vcl::TAlign, Align, vcl::TAlign::alNone)
    KORVANTA_STORED_FIELD(bool, Enabled, true)
    KORVANTA_STORED_FIELD(bool, Visible, true)
    KORVANTA_STORED_FIELD(AnsiString, Hint, {})
    KORVANTA_STORED_FIELD(TColor, FontColor, 0)
    KORVANTA_STORED_FIELD(int, FontHeight, 0)
    KORVANTA_STORED_FIELD(AnsiString, FontName, AnsiString("Verdana"))
    KORVANTA_STORED_FIELD(int, FontSize, 10)
    KORVANTA_STORED_FIELD(vcl::TFontStyles, FontStyle, {})
    // Size limits; 0 is no limit.
    KORVANTA_STORED_FIELD(int, ConstraintsMaxHeight, 0)
    KORVANTA_STORED_FIELD(int, ConstraintsMaxWidth, 0)
    KORVANTA_STORED_FIELD(int, ConstraintsMinHeight, 0)
    KORVANTA_STORED_FIELD(int, ConstraintsMinWidth, 0)
    KORVANTA_STORED_FIELD(short, Cursor, 0)
    KORVANTA_STORED_FIELD(short, DragCursor, 0)
    KORVANTA_STORED_FIELD(vcl::TDragKind, DragKind, vcl::TDragKind::dkDrag)
    KORVANTA_STORED_FIELD(vcl::TDragMode, DragMode, vcl::TDragMode::dmManual)
    KORVANTA_STORED_FIELD(TColor, Color, 0xFFFFFF)
    // The control takes part in printing.
    KORVANTA_STORED_FIELD(bool, WantPrint, true)
    KORVANTA_STORED_FIELD(int, TabOrder, 0)
    KORVANTA_STORED_FIELD(bool, ReadOnly, false)
    // While set, the window does not copy text changes of the control back into the holder.
    KORVANTA_STORED_FIELD(bool, StopOnChange, false)
    // The name of the form's popup-menu control that the control uses.
    KORVANTA_STORED_FIELD(AnsiString, PopupMenuName, {})
    // The control's value is recorded in the form's value history.
    KORVANTA_STORED_FIELD(bool, WantHistories, false)

public:
    // Owner is the control of the tree (may be null for a holder of its own); Kind is the holder
    // class's kind. Sets the defaults above, the time of creation and a new 32-digit GUID.
    TUserBaseObj(TObjType Kind, TUserControl* Owner);
    ~TUserBaseObj() override;

    // Resolve names of other controls of the form; set by the window that shows it.
    std::function<QObject*(QObject* Control, const AnsiString& PopupMenuName)> OnFindPopupMenuOverName;
    std::function<QObject*(QObject* Control, const AnsiString& ImageListName)> OnFindImageListOverName;
    std::function<QObject*(QObject* Component, const AnsiString& ActionName)> OnFindActionOverName;
    // The on-screen container given when the control was created.
    QPointer<QObject> ParentControl;
    // The control of the tree that owns this holder.
    TUserControl* const UserControl;

    TObjType Kind() const { return FKind; }
    // Owned.
    TContentType* ContentType() const { return FContentType; }
    // Owned; null for the kinds without auto-fill program.
    TAutoFill* AutoFill() const { return FAutoFill; }

    // The on-screen control, or null.
    QObject* GetControl() const { return FControl; }
    // Makes Control (or none) the control; neither frees nor copies it. Kinds may first save state
    // from the old control.
    virtual void SetControl(QObject* Control);
    // Whether controls can be placed inside; fixed per kind.
    virtual bool CanBeParent() const;
    // The base name of new controls of the kind.
    virtual AnsiString DefaultComponentName() const;
    // The name of the property a script assigns to when it assigns to the control itself.
    virtual AnsiString DefaultProperty() const { return {}; }

    // Through the kind's binding: a new control (stored here with ParentControl), null without a
    // binding; the copies to and from the control (nothing without control or binding); freeing
    // the control (forgotten here in any case); its value ("Error" without control or binding).
    QObject* CreateControl(QObject* Window, QObject* ParentControl);
    void CopySelfToControl();
    void CopyControlToSelf();
    void DeleteControl();
    AnsiString GetValue() const;

    // The member lines of the control for the code editor: with ExtendedClass first those below it,
    // and only when there are none the kind's own lines, then the control's. CompleteText is the
    // source text around (the grid's members need it).
    virtual void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                                 const QString& CompleteText = {});
    // The member lines of the on-screen control (nothing without one): those below ExtendedClass
    // when given, then "free"; for an ExtendedClass that ends in an unfinished name, only the lines
    // beginning with that name. Never "parent": a control's Parent is not published.
    void BaseGetPropertyList(QStringList& Strings, const QString& ExtendedClass) const;

    // Makes TargetAutoFill's program SourceAutoFill's with every "<source name>." turned into
    // "<target name>." (case matters), so that a pasted control's program refers to itself.
    // Nothing when a holder is missing or the source program is empty.
    static void ChangeComponentNameInAutoFillSource(const TUserBaseObj* SourceHolder,
                                                    const TAutoFill* SourceAutoFill,
                                                    TAutoFill* TargetAutoFill,
                                                    const TUserBaseObj* TargetHolder);
    // Renames OldName in the holder's own event programs as TUserForm::ReplaceNameInSources does in
    // the form's (UserFormRename.cpp); counts one per changed program.
    void ReplaceNameInSources(const QString& OldName, const QString& NewName, int& ChangeCount,
                              bool WithoutDot);
    // Forgets the editor and page of every event program; failures are ignored.
    void NilProgramsPointer();

protected:
    // For the kinds that have an auto-fill program: creates it, its changes reaching this holder.
    void CreateAutoFill();
    // One event program of the holder, its changes reaching this holder.
    TProgram* CreateProgram(TComponentEventType EventType);
    // The kind's own member lines, which GetPropertyList puts before the control's.
    virtual void AppendOwnMemberLines(QStringList&) const {}
    // Appends per keyword its spelling in the keyword file followed by its suffix.
    using TMemberLine = TUserCommandLine;
    static void AppendMemberLines(QStringList& Strings, std::initializer_list<TMemberLine> Lines);
    // "refresh", "updateautofunction" and "autofunction", shared by most kinds.
    static void AppendSharedMemberLines(QStringList& Strings);
    // Hands property Name to the kind's binding when there is a control (WriteProperty).
    void WriteToControl(const QByteArray& Name);

private:
    // The shared copy steps of the display library store some values without change notification.
    friend class TUserBaseObjBinding;

    THolderBinding* binding() const { return HolderBindings().Find(FKind); }

    const TObjType FKind;
    TContentType* FContentType;
    TAutoFill* FAutoFill = nullptr;
    QPointer<QObject> FControl;
};

} // namespace korvanta
