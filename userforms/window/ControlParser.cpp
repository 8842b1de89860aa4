// The member path route of user-form controls: finding the control, the order of its kind, the
// words every control shares and the published-property route. The drawing and font words are in
// ControlParserWords.cpp.
#include "window/ControlParser.h"

#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "designer/ControlHandler.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrDrawing.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/NamedProperty.h"
#include "model/PropManagerEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/ControlParserKindWords.h"

#include "WordLists.h"
#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "runtime/GlobalDefines.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <QHash>
#include <QObject>

#include <algorithm>
#include <iterator>

namespace korvanta::userforms {

namespace {

// What of the control-font words a kind has.
struct TControlParserFontSides {
    // Lets a font word pass PropertyExists. It does not promise that the word can be read or
    // written: the web browser's row is true, false, false, so a font word is accepted there and
    // then raises the unknown-word error when GetProperty reaches it.
    bool Exists = false;
    // Tested by GetProperty just before it asks for the font word, the last route it tries.
    bool Read = false;
    // Tested by SetProperty before the font word is written. The gauge has Read without Write, so
    // a script can query its font but a write falls through to the kind's own words and then to
    // the unknown-word error.
    bool Write = false;
};

// ClassName is the fully qualified Qt class name because it is matched through QObject::inherits,
// which compares names. The same string is handed to TControlKindWords to select the member table,
// so both uses depend on its exact spelling.
struct TControlParserKindRow {
    const char* ClassName;
    TControlParserFontSides Font;
};

// The three flags stand in the order Exists, Read, Write.
constexpr TControlParserFontSides controlParserAllFont{true, true, true};
constexpr TControlParserFontSides controlParserNoFont{};

// The kinds with member tables, in the order they are tested: a control is of the first kind whose
// class it inherits.
constexpr TControlParserKindRow controlParserKinds[] = {
    {"korvanta::TTvEx", controlParserAllFont},
    {"korvanta::userforms::TMemoEx", controlParserAllFont},
    {"korvanta::TScrollBoxEx", controlParserNoFont},
    {"korvanta::TPanelEx", controlParserAllFont},
    {"korvanta::userforms::TBitBtnEx", controlParserAllFont},
    {"korvanta::userforms::TListBoxEx", controlParserAllFont},
    {"korvanta::userforms::TDateTimePickerEx", controlParserAllFont},
    {"korvanta::userforms::TEditEx", controlParserAllFont},
    {"korvanta::TSpinEditEx", controlParserAllFont},
    {"korvanta::userforms::TCurrencyEx", controlParserAllFont},
    {"korvanta::userforms::TCheckBoxEx", controlParserAllFont},
    {"korvanta::userforms::TLabelEx", controlParserAllFont},
    {"korvanta::TImageEx", controlParserNoFont},
    {"korvanta::userforms::TMouseComboBox", controlParserAllFont},
    {"korvanta::TSplitterEx", controlParserNoFont},
    {"korvanta::TPageControlEx", controlParserAllFont},
    {"korvanta::TTabSheetEx", controlParserNoFont},
    {"korvanta::TStatusBarEx", controlParserAllFont},
    {"korvanta::TRadioGroupEx", controlParserAllFont},
    {"korvanta::TGroupBoxEx", controlParserAllFont},
    {"korvanta::TToolBarEx", controlParserAllFont},
    {"korvanta::TToolButtonEx", controlParserNoFont},
    {"korvanta::TGaugeEx", {true, true, false}},
    {"korvanta::TCoolBarEx", controlParserAllFont},
    {"korvanta::TWebBrowserEx", {true, false, false}},
    {"korvanta::TNonVisiblePopupMenuComponentHelper", controlParserNoFont},
    {"korvanta::TNonVisibleActionListComponentHelper", controlParserNoFont},
    {"korvanta::TNonVisibleTimerComponentHelper", controlParserNoFont},
    {"korvanta::TChartEx", controlParserNoFont},
};

// Finds the row through the meta object of the control's actual class and remembers it for later
// calls. C must not be null; the callers test that first.
const TControlParserKindRow* controlParserKindOf(const QObject* C) {
    // Each class's kind is found once: the walk over the table compares class names, and a script's
    // every statement asks it again of the same few classes.
    static QHash<const QMetaObject*, const TControlParserKindRow*> kinds;
    const QMetaObject* meta = C->metaObject();
    // A class that matched no row is stored as a null pointer, so the test is for the presence of
    // the entry and not for a non-null row. Otherwise such classes would walk the whole table at
    // each call.
    if (const auto known = kinds.constFind(meta); known != kinds.cend())
        return *known;
    // The first match wins, and inherits also accepts base classes. A row for a derived class
    // therefore has to stand above the row of its base, or the base's row would take its controls.
    const auto* row = std::find_if(std::begin(controlParserKinds), std::end(controlParserKinds),
                                   [C](const TControlParserKindRow& Row) { return C->inherits(Row.ClassName); });
    const TControlParserKindRow* kind = row == std::end(controlParserKinds) ? nullptr : row;
    kinds.insert(meta, kind);
    return kind;
}

// The first component of the window whose name in capitals is Name.
QObject* controlParserFindComponent(QObject* Window, const QString& Name) {
    // Only the component's side is put in capitals below, so Name must arrive in capitals already.
    // The empty name is refused here because it would otherwise match the first component without
    // a name.
    const ComponentCore* window = AsComponent(Window);
    if (!window || Name.isEmpty())
        return nullptr;
    // Looks at the components the window itself owns, in index order, so of two names that differ
    // only in case the lower index is found.
    for (int i = 0; i < window->ComponentCount(); ++i) {
        ComponentCore* component = window->Components(i);
        if (InterPrUpperCase(component->Name()) == Name)
            return &component->Self();
    }
    // Grids are no components: they go by the name their holder gave them, else their widget's.
    for (QObject* grid : Window->findChildren<QObject*>()) {
        if (!grid->inherits("korvanta::TTvEx"))
            continue;
        // A grid without a "Name" property yields an invalid variant, whose text is empty, and so
        // falls back to the object name. findChildren searches recursively, so grids nested in
        // panels are reached too.
        const QString name = grid->property("Name").toString();
        if (InterPrUpperCase(name.isEmpty() ? grid->objectName() : name) == Name)
            return grid;
    }
    return nullptr;
}

// The noreturn mark lets SetProperty, which returns bool, end in this call without a return
// statement after it.
[[noreturn]] void controlParserUnknownWord(const QString& Word, const TAppContr* Ref = nullptr) {
    ControlParserUnknownWord(Word.isEmpty() && Ref ? Ref->Prop : Word);
}

// Whether the operation in progress reads a member of a web browser; a read's arguments may run a
// statement in a function, which writes.
bool g_controlParserReadingBrowser = false;

// Sets the browser flag for the length of one operation and puts the former value back on leaving,
// also when an exception passes through. Operations nest: if an argument of a browser read runs a
// function that sets a property, the flag is false during that write and true again for the rest
// of the read.
class TControlParserAccess {
public:
    // Keeps the former value rather than assuming false, because the surrounding operation may
    // itself be a browser read.
    explicit TControlParserAccess(bool ReadingBrowser) : m_before(g_controlParserReadingBrowser) {
        g_controlParserReadingBrowser = ReadingBrowser;
    }
    ~TControlParserAccess() { g_controlParserReadingBrowser = m_before; }
    // A copy would restore the flag a second time, at the wrong moment.
    TControlParserAccess(const TControlParserAccess&) = delete;
    TControlParserAccess& operator=(const TControlParserAccess&) = delete;

private:
    bool m_before;
};

// The shared words with a meaning of their own; every other word takes the published route.
struct TControlParserSharedWord {
    TKeyword Keyword;
    // The type GenericPropertyExists reports for the word, whatever kind the control publishes
    // under that name.
    TVariableTyp Typ;
};

constexpr TControlParserSharedWord controlParserSharedWords[] = {
    {TKeyword::kw_parent, vtText},        {TKeyword::kw_hint, vtText},
    {TKeyword::kw_componentname, vtText}, {TKeyword::kw_autofunction, vtText},
    {TKeyword::kw_interval, vtZahl},      {TKeyword::kw_color, vtZahl},
    {TKeyword::kw_dc, vtZahl},            {TKeyword::kw_drawtext, vtZahl},
    {TKeyword::kw_handle, vtZahl},        {TKeyword::kw_componentcount, vtZahl},
    {TKeyword::kw_findcomponent, vtBool}, {TKeyword::kw_changed, vtBool},
    {TKeyword::kw_refresh, vtProc},       {TKeyword::kw_repaint, vtProc},
    {TKeyword::kw_updateautofunction, vtProc}, {TKeyword::kw_free, vtProc},
    {TKeyword::kw_setfocus, vtProc},      {TKeyword::kw_line, vtProc},
    {TKeyword::kw_rectangle, vtProc},     {TKeyword::kw_ellipse, vtProc},
    {TKeyword::kw_setbounds, vtProc},
};

// Returns null for a word outside the table, which sends GenericPropertyExists on to the published
// properties.
const TControlParserSharedWord* controlParserSharedWord(const QString& Word) {
    const auto* row = std::find_if(std::begin(controlParserSharedWords), std::end(controlParserSharedWords),
                                   [&](const TControlParserSharedWord& Row) { return IsKeyword(Word, Row.Keyword); });
    return row == std::end(controlParserSharedWords) ? nullptr : row;
}

// A member path resolved through published sub-objects: its kind, the object owning the last
// property and that property's name.
struct TControlParserPath {
    // Stays tkUnknown until the lookup fills it; that kind maps to vtNone and is refused by both
    // the published read and the published write.
    TTypeKind Kind = tkUnknown;
    // Separates truth values from other enumerations, since both come as tkEnumeration but the
    // script sees the first as vtBool and the second as text.
    bool IsBoolean = false;
    QObject* Owner = nullptr;
    QString Property;
};

// The bitmap's words are the script's; one of them is spelt otherwise as a property.
QString controlParserPropertyName(const QObject* Owner, const QString& Word) {
    if (Owner->inherits("korvanta::TBitmap") && IsKeyword(Word, TKeyword::kw_monochrom))
        return QStringLiteral("Monochrome");
    return Word;
}

// Looks up the kind with the whole path but keeps only the last part as the property name, since
// Owner is then the object that holds it. For "FONT.SIZE" the last dot is at index 4 and Property
// becomes "SIZE"; a word without a dot is kept whole.
TControlParserPath controlParserResolve(QObject* C, const QString& Word) {
    TControlParserPath path;
    path.Owner = C;
    path.Kind = PropManagerEx().GetPropertyType(C, Word, path.IsBoolean, path.Owner);
    const qsizetype dot = Word.lastIndexOf(u'.');
    path.Property = controlParserPropertyName(path.Owner, dot < 0 ? Word : Word.mid(dot + 1));
    return path;
}

// Kinds the script exchanges as text. Unicode strings are left out on purpose of the existence
// check, so controlParserSetPublished has to name tkUString separately.
bool controlParserIsTextKind(TTypeKind Kind) {
    switch (Kind) {
    case tkEnumeration:
    case tkSet:
    case tkChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkWChar:
        return true;
    default:
        return false;
    }
}

// Gives the script type for a published kind, with vtNone meaning that the word does not exist by
// this route. A set becomes vtText, a boolean enumeration vtBool.
TVariableTyp controlParserPublishedType(const TControlParserPath& Path) {
    switch (Path.Kind) {
    case tkInteger:
    case tkFloat:
        return vtZahl;
    case tkEnumeration:
        return Path.IsBoolean ? vtBool : vtText;
    case tkClass:
        return vtClass;
    case tkMethod:
        return vtProc;
    default:
        return controlParserIsTextKind(Path.Kind) ? vtText : vtNone;
    }
}

// Returns false for kinds that have no value to hand out here, such as classes and methods, so
// that GetProperty can go on to the font words.
bool controlParserGetPublished(QObject* C, TInterPr& I, const QString& Word, TFuncTyp& R) {
    const TControlParserPath path = controlParserResolve(C, Word);
    switch (path.Kind) {
    case tkInteger:
        // An integer member of a canvas is a pixel query with two arguments, not a stored
        // property, so it must be caught before the general integer read. Another integer word on
        // a canvas raises the unknown-word error at once instead of returning false.
        if (auto* canvas = qobject_cast<TCanvas*>(path.Owner)) {
            if (!IsKeyword(InterPrUpperCase(path.Property), TKeyword::kw_getpixel))
                controlParserUnknownWord(path.Property);
            // The arguments are taken from the interpreter as they stand in the script, x before
            // y, so these two statements cannot be swapped.
            const qint32 x = InterPrNumberToInteger(InterPrNumberArgFirst(I));
            const qint32 y = InterPrNumberToInteger(InterPrNumberArgLast(I));
            return TControlParser::ReturnInteger(I, qint32(canvas->Pixels(x, y)), R);
        }
        // The value is fetched as text and parsed; text that is no number gives 0.
        return TControlParser::ReturnInteger(
            I, StrToLongDef(PropManager().GetProperty(path.Owner, path.Property).toQString(), 0), R);
    case tkFloat:
        return TControlParser::ReturnNumber(I, PropManager().GetPropertyFloat(path.Owner, path.Property), R);
    case tkEnumeration:
        // The named value is text, so IsJaText turns it into a truth value. Other enumerations
        // fall through and are returned by name.
        if (path.IsBoolean)
            return TControlParser::ReturnBoolean(
                I, IsJaText(GetNamedProperty(path.Owner, path.Property)), R);
        [[fallthrough]];
    default:
        if (!controlParserIsTextKind(path.Kind))
            return false;
        return TControlParser::ReturnText(I, GetNamedProperty(path.Owner, path.Property), R);
    }
}

// Evaluates the statement's value only after the kind is known, because the kind decides whether a
// number, a truth value or a text is read. A false return means that nothing was evaluated here
// and the next route may still read the value.
bool controlParserSetPublished(TInterPr& I, QObject* C, const QString& Word) {
    const TControlParserPath path = controlParserResolve(C, Word);
    switch (path.Kind) {
    case tkInteger:
        PropManager().SetProperty(path.Owner, path.Property,
                                  AnsiString(QString::number(InterPrNumberToInteger(InterPrEvalNumber(I, true)))));
        return true;
    case tkFloat: {
        // Evaluated outside the try block, so an error in the script's expression still reaches
        // the script; only the property's refusal is swallowed.
        const double value = InterPrEvalNumber(I, true);
        try {
            PropManager().SetPropertyFloat(path.Owner, path.Property, value);
        } catch (const EPropertyError&) {
            // Refused as every published write is: the property keeps its value.
        }
        return true;
    }
    case tkEnumeration:
        if (path.IsBoolean) {
            SetNamedProperty(path.Owner, path.Property, BoolToTrueFalse(InterPrEvalBool(I, true)));
            return true;
        }
        [[fallthrough]];
    case tkUString:
    default: {
        // The default branch also receives classes and unknown kinds. They leave before the text
        // is evaluated and end in the false return below.
        if (!controlParserIsTextKind(path.Kind) && path.Kind != tkUString)
            break;
        QString text;
        InterPrEvalString(I, true, false, text);
        SetNamedProperty(path.Owner, path.Property, text);
        return true;
    }
    case tkMethod:
        if (auto* bitmap = qobject_cast<TBitmap*>(path.Owner))
            TControlParser::ExecuteBitmapMethod(bitmap, I, path.Property);
        else if (auto* canvas = qobject_cast<TCanvas*>(path.Owner))
            TControlParser::ExecuteCanvasMethod(canvas, I, path.Property, C);
        return true;
    }
    return false;
}

// A window-owned component of that name becomes the control's parent; none, or one the control
// may not go into (itself, a descendant), is Application text 1900.
void controlParserSetParent(TInterPr& I, QObject* C) {
    // The name is evaluated before the objects are checked, because the refusal message quotes it.
    QString name;
    InterPrEvalString(I, true, false, name);
    ControlCore* control = AsControl(C);
    const ComponentCore* window = AsComponent(I.ParentWindow.data());
    ComponentCore* found = window ? window->FindComponent(name) : nullptr;
    ControlCore* parent = found ? AsControl(&found->Self()) : nullptr;
    // Built in one place since two failures share the text: a name or object that is no control,
    // and a parent the control rejects.
    const auto refuse = [&] { return EInterRun::Literal(Gwa(ApplicationLanguages(), 1900, {name})); };
    if (!control || !parent)
        throw refuse();
    try {
        // SetParent itself detects an impossible parent; its exception is replaced by the script
        // error so the script gets the message with the name.
        control->SetParent(parent);
    } catch (const EInvalidOperation&) {
        throw refuse();
    }
}

// Labels, scroll boxes, panels and splitters never take the focus from a script.
bool controlParserTakesScriptFocus(const QObject* C) {
    return !C->inherits("korvanta::userforms::TLabelEx") && !C->inherits("korvanta::TScrollBoxEx") &&
           !C->inherits("korvanta::TPanelEx") && !C->inherits("korvanta::TSplitterEx");
}

} // namespace

// The message number depends on the flag held by TControlParserAccess, so the throw must happen
// while that guard is alive. Outside a guard the flag is false and 35 is used.
void ControlParserUnknownWord(const QString& Word) {
    throw EInterRun(g_controlParserReadingBrowser ? 115 : 35, {Word});
}

// Checks a member path and fills Ref.C and Ref.PropTyp for the operation that follows. There are
// three outcomes besides success: no such control leaves Exists false without an error, a control
// of no known kind raises 37, and a word that no route knows raises the unknown-word error.
void TControlParser::PropertyExists(QObject* Window, bool& Exists, TAppContr& Ref, TInterPr& Interpreter) {
    const TControlParserAccess access(false);
    Exists = false;
    QObject* control = controlParserFindComponent(Window, Ref.Name);
    if (!control)
        return;
    const TControlParserKindRow* kind = controlParserKindOf(control);
    if (!kind)
        throw EInterRun(37, {Ref.Name});
    // Must be set before the routes are asked, since GenericPropertyExists resolves the word
    // against Ref.C.
    Ref.C = control;
    if (TvPropertyExists(Ref, Interpreter) || ChartPropertyExists(Ref, Interpreter)) {
        Exists = true;
        return;
    }
    // The kind's own words come before the shared and published ones, so a kind can give a common
    // word its own type. Font words are tried last.
    if (TControlKindWords::Exists(kind->ClassName, Ref, Interpreter) || GenericPropertyExists(Ref) ||
        (kind->Font.Exists && FontWordExists(Ref))) {
        Exists = true;
        return;
    }
    controlParserUnknownWord(Ref.Prop, &Ref);
}

// Finds the control again by name and tries the routes in turn. Unlike PropertyExists it raises
// nothing for a control of no known kind; Exists just stays false. Once a kind is found, the call
// either sets Exists or throws.
void TControlParser::GetProperty(QObject* Window, TInterPr& Interpreter, const TNotifyEvent& MenuClick,
                                 TFuncTyp& ResultType, bool& Exists, TUserForm* Form, const QString& Word,
                                 const QString& Name) {
    Exists = false;
    QObject* control = controlParserFindComponent(Window, Name);
    const TControlParserKindRow* kind = control ? controlParserKindOf(control) : nullptr;
    if (!kind)
        return;
    // Stands before the routes because they may evaluate arguments and throw, and both need the
    // flag already set.
    const TControlParserAccess access(control->inherits("korvanta::TWebBrowserEx"));
    // Evaluation stops at the first route that returns true, which matters because a route may
    // take arguments from the interpreter; a second one would find them gone.
    if (GetTvProperty(control, Interpreter, Word, ResultType) ||
        GetChartProperty(control, Interpreter, Word, ResultType) ||
        TControlKindWords::Get(kind->ClassName, control, Interpreter, Word, ResultType, Form, MenuClick) ||
        GetGenericProperty(control, Interpreter, Word, ResultType, Form)) {
        Exists = true;
        return;
    }
    // Components that are no controls have no core and so no font to read.
    const ControlCore* core = AsControl(control);
    if (kind->Font.Read && core && GetFontWord(core->Font(), Word, ResultType, Interpreter)) {
        Exists = true;
        return;
    }
    controlParserUnknownWord(Word);
}

// Works on the object in Ref.C and does no search by name. It returns false only when there is no
// object or no kind; otherwise it returns true or throws. Statements that call a procedure, such
// as a repaint, come through here as well as assignments.
bool TControlParser::SetProperty(TInterPr& Interpreter, TUserForm* Form, const TNotifyEvent& MenuClick,
                                 const TNotifyEvent& CalcCells, TAppContr& Ref) {
    const TControlParserAccess access(false);
    const TControlParserKindRow* kind = Ref.C ? controlParserKindOf(Ref.C) : nullptr;
    if (!kind)
        return false;
    // A kind's words are split in two: SetLeading runs before the shared words and can override
    // them, while Set below runs after the shared and font words and sees only what those left
    // over.
    if (SetTvProperty(Interpreter, CalcCells, Ref) || SetChartProperty(Interpreter, Ref) ||
        TControlKindWords::SetLeading(kind->ClassName, Interpreter, Form, Ref) ||
        SetGenericProperty(Interpreter, Ref))
        return true;
    ControlCore* core = AsControl(Ref.C);
    if (kind->Font.Write && core && SetFontWord(core->Font(), Interpreter, Ref.Prop))
        return true;
    if (TControlKindWords::Set(kind->ClassName, Interpreter, MenuClick, Ref))
        return true;
    controlParserUnknownWord(Ref.Prop, &Ref);
}

// Gives null when there is no form, no entry of that name, an entry of another type, one without
// an object, or one whose control is not the image list helper. Callers must test the result.
TCustomImageList* TControlParser::FindImageList(const QString& Name, TUserForm* Form) {
    TUserControl* item = Form ? Form->UserControls()->FindUserControlOverName(Name) : nullptr;
    if (!item || item->ObjType() != otImageList || !item->O())
        return nullptr;
    const auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(item->O()->GetControl());
    return helper ? helper->ImageList() : nullptr;
}

// Follows the same steps as FindImageList and gives null in the corresponding cases.
TPopupMenu* TControlParser::FindPopupMenu(const QString& Name, TUserForm* Form) {
    TUserControl* item = Form ? Form->UserControls()->FindUserControlOverName(Name) : nullptr;
    if (!item || item->ObjType() != otPopupMenu || !item->O())
        return nullptr;
    const auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(item->O()->GetControl());
    return helper ? helper->PopupMenu() : nullptr;
}

bool TControlParser::WindowWordExists(TAppContr& Ref) {
    for (const TKeyword keyword :
         {TKeyword::kw_left, TKeyword::kw_top, TKeyword::kw_width, TKeyword::kw_height, TKeyword::kw_windowstate}) {
        if (IsKeyword(Ref.Prop, keyword)) {
            Ref.PropTyp = vtZahl;
            return true;
        }
    }
    if (!IsKeyword(Ref.Prop, TKeyword::kw_setbounds))
        return false;
    Ref.PropTyp = vtProc;
    return true;
}

// The shared table is asked first and answers without looking at the control, so a word in it is
// accepted for each kind that gets this far. Ref.PropTyp is written only on success.
bool TControlParser::GenericPropertyExists(TAppContr& Ref) {
    if (const TControlParserSharedWord* shared = controlParserSharedWord(Ref.Prop)) {
        Ref.PropTyp = shared->Typ;
        return true;
    }
    // A Unicode-string property exists only through the shared words (HINT).
    const TVariableTyp typ = controlParserPublishedType(controlParserResolve(Ref.C, Ref.Prop));
    if (typ == vtNone)
        return false;
    Ref.PropTyp = typ;
    return true;
}

bool TControlParser::GetGenericProperty(QObject* C, TInterPr& Interpreter, const QString& Word,
                                        TFuncTyp& ResultType, TUserForm* Form) {
    TInterPr& I = Interpreter;
    const ControlCore* control = AsControl(C);
    const ComponentCore* component = AsComponent(C);
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    // kw_abort merely fills in for a word that is no keyword: it has no case here, so it lands in
    // the default branch. Shared words without a case, such as the colour word, are read as
    // published properties there too.
    switch (keyword.value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_parent: {
        // A control placed on the window itself has no parent control.
        const ControlCore* parent = control ? control->Parent() : nullptr;
        // The form is a control as well, so it has to be recognised by its class; otherwise its
        // own name would be returned instead of "Nil".
        const bool none = !parent || qobject_cast<const TCustomForm*>(&parent->Self());
        return ReturnText(I, none ? QStringLiteral("Nil") : parent->Name(), ResultType);
    }
    case TKeyword::kw_componentname: {
        // The argument is read before the component is checked, so it is consumed either way.
        // Indexes start at 0: with three components 0 to 2 give a name, while 3 or -1 gives an
        // empty text.
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        return ReturnText(I,
                          component && index >= 0 && index < component->ComponentCount()
                              ? component->Components(index)->Name()
                              : QString(),
                          ResultType);
    }
    case TKeyword::kw_autofunction:
        return ReturnText(I, Form ? Form->UserControls()->GetAutoFunction(C) : QString(), ResultType);
    case TKeyword::kw_interval:
        // An empty or non-numeric state reads as 0.
        return ReturnInteger(I, StrToLongDef(GetExControlState(C, stInterval).toQString(), 0), ResultType);
    case TKeyword::kw_dc:
        return ReturnInteger(I, StrToLongDef(GetExControlState(C, stDC).toQString(), 0), ResultType);
    case TKeyword::kw_handle:
        return ReturnInteger(I, control ? control->Handle() : 0, ResultType);
    case TKeyword::kw_componentcount:
        return ReturnInteger(I, component ? component->ComponentCount() : 0, ResultType);
    case TKeyword::kw_findcomponent: {
        // Read first for the same reason as the index above: the script's argument is consumed
        // even when C is no component and the answer is false.
        const QString name = InterPrStringArgOnly(I);
        return ReturnBoolean(I, component && component->FindComponent(name), ResultType);
    }
    default:
        return controlParserGetPublished(C, I, Word, ResultType);
    }
}

bool TControlParser::SetGenericProperty(TInterPr& Interpreter, TAppContr& Ref) {
    TInterPr& I = Interpreter;
    QObject* C = Ref.C;
    ControlCore* control = AsControl(C);
    const std::optional<TKeyword> keyword = KeywordOf(Ref.Prop);
    switch (keyword.value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_parent:
        controlParserSetParent(I, C);
        return true;
    case TKeyword::kw_color:
        // Writes the property under its fixed name, not under the script's word, so the write does
        // not depend on how the word list spells it.
        PropManager().SetProperty(C, QStringLiteral("Color"),
                                  AnsiString(QString::number(InterPrNumberToInteger(InterPrEvalNumber(I, true)))));
        return true;
    case TKeyword::kw_drawtext:
        InterPrDrawText(I, C);
        return true;
    case TKeyword::kw_changed:
        SetExControlState(C, stChanged, AnsiString(BoolToTrueFalse(InterPrEvalBool(I, true))));
        return true;
    case TKeyword::kw_refresh:
    case TKeyword::kw_repaint:
        // Components that are no controls accept the statement and do nothing.
        if (control)
            control->Repaint();
        return true;
    case TKeyword::kw_free:
        // Deletion goes through the control's state, and Ref.C is cleared at once so that the
        // reference keeps no pointer to the object. A later SetProperty with this Ref returns
        // false.
        SetExControlState(C, stDelete, AnsiString());
        Ref.C = nullptr;
        return true;
    case TKeyword::kw_setfocus:
        // Where one of these conditions fails, the statement still counts as done and the script
        // goes on without an error.
        if (control && controlParserTakesScriptFocus(C) && control->CanFocus()) {
            try {
                control->SetFocus();
            } catch (const Exception&) {
                // A control that cannot take the focus now is left as it is.
            }
        }
        return true;
    case TKeyword::kw_line:
        InterPrDrawLine(I, C);
        return true;
    case TKeyword::kw_rectangle:
        InterPrDrawRectangle(I, C);
        return true;
    case TKeyword::kw_ellipse:
        InterPrDrawEllipse(I, C);
        return true;
    case TKeyword::kw_setbounds: {
        // Each argument is read in its own statement because C++ does not fix the order in which
        // the arguments of one call are evaluated, and the interpreter delivers them in script
        // order. They are read even without a control, so the whole list is consumed.
        const qint32 left = InterPrNumberToInteger(InterPrNumberArgFirst(I));
        const qint32 top = InterPrNumberToInteger(InterPrNumberArgNext(I));
        const qint32 width = InterPrNumberToInteger(InterPrNumberArgNext(I));
        const qint32 height = InterPrNumberToInteger(InterPrNumberArgLast(I));
        if (control)
            control->SetBounds(left, top, width, height);
        return true;
    }
    default:
        // Words with no case above end here; false sends SetProperty on to the font words.
        return controlParserSetPublished(I, C, Ref.Prop);
    }
}

// These four wrappers pass on the interpreter's result, and the read routes return it as their
// sign that the word was handled.
bool TControlParser::ReturnInteger(TInterPr& Interpreter, qint32 Value, TFuncTyp& ResultType) {
    return InterPrSetIntResult(Interpreter, Value, ResultType);
}

bool TControlParser::ReturnNumber(TInterPr& Interpreter, double Value, TFuncTyp& ResultType) {
    // This setter takes the result type before the value, the reverse of the other three.
    return InterPrSetDoubleResult(Interpreter, ResultType, Value);
}

bool TControlParser::ReturnText(TInterPr& Interpreter, const QString& Value, TFuncTyp& ResultType) {
    return InterPrSetStrResult(Interpreter, Value, ResultType);
}

bool TControlParser::ReturnBoolean(TInterPr& Interpreter, bool Value, TFuncTyp& ResultType) {
    return InterPrSetBoolResult(Interpreter, Value, ResultType);
}

} // namespace korvanta::userforms
