// The interpreter callbacks of the user-form window: what a script names that is no variable is
// looked for among the window's controls (TControlParser), then as FRAME (the running form and its
// window) or FRAME(index or name) (another form of the same list), then among the form's stacks
// and documents, and last at the host, with the reading position put back so that the host reads
// the member words itself.
#include "window/MDIBerichtFrm.h"

#include "controls/ImageEx.h"
#include "controls/PageControlEx.h"
#include "controls/PanelEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SpinEditEx.h"
#include "controls/SplitterEx.h"
#include "controls/TabSheetEx.h"
#include "controls/TvEx.h"
#include "designer/ControlHandler.h"
#include "holders/UserTVObj.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrDrawing.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/DocumentItems.h"
#include "model/NamedProperty.h"
#include "model/PropManagerEx.h"
#include "model/Stacks.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "window/ControlParser.h"

#include "WordLists.h"
#include "core/PopupMenu.h"
#include "runtime/GlobalDefines.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <QFileInfo>

namespace korvanta {

namespace {

// Asked of the main window when a script calls into the form's module before it ran.
constexpr int WM_RUNUSERFORMMODUL = 1062;

// Member words end before these (dots are part of a member word).
constexpr QStringView mdiScriptMemberDelimiters = u" ()[+-*/,=<>:^";
// An object word ends at a dot too.
constexpr QStringView mdiScriptObjectDelimiters = u" .()[+-*/,=<>:^";

// A bookmark in the script text. Every lookup here is a trial read: a candidate that does not know
// the word may already have read part of it, so the position is taken beforehand and put back
// before the next candidate reads the same characters.
struct TMdiScriptPosition {
    int S;
    int Z;
};

TMdiScriptPosition mdiScriptPosition(const TInterPr& I) {
    return {I.S, I.Z};
}

void mdiScriptRestore(TInterPr& I, TMdiScriptPosition P) {
    I.S = P.S;
    I.Z = P.Z;
}

// The member word after ".", empty when no "." follows.
QString mdiScriptMemberWord(TInterPr& I) {
    // Peeking first leaves the reader where it was when no dot follows. Otherwise the dot is
    // consumed and the whole dotted chain comes back as one upper-case word: behind EDIT1, the
    // text ".FONT.SIZE = 8" gives "FONT.SIZE", with the reader stopped at the blank.
    if (InterPrPeekChar(I) != u'.')
        return {};
    InterPrReadChar(I);
    return InterPrReadUpperWord(I, mdiScriptMemberDelimiters);
}

// Raises a run error whose text is looked up by number in the application's language table, unlike
// EInterRun(35, ...), which is given an error number of its own. Because it does not return,
// callers go on to use the pointer or index they have just tested without an else branch.
[[noreturn]] void mdiScriptRaiseApplication(int Number, TFormatArgs Args = {}) {
    throw EInterRun::Literal(Gwa(ApplicationLanguages(), Number, Args));
}

// FRAME(...)'s argument: a quoted name, a number, a text or number variable, or a text expression.
int mdiScriptFrameIndex(TInterPr& I, const TUserForms* Forms) {
    // Returns an index that is valid for Forms, or raises. Callers rely on this: they dereference
    // the list and fetch the item straight afterwards without testing either again, so the range
    // test at the end must stay even where a script's number looks harmless.
    InterPrExpectOpenParen(I);
    InterPrSkipBlanks(I);
    int index = -1;
    // Without a list each name resolves to -1, which the range test at the end turns into the same
    // error as an unknown name.
    const auto byName = [&](const QString& Name) { return Forms ? Forms->IndexOfName(AnsiString(Name)) : -1; };
    const QChar first = InterPrPeekChar(I);
    if (first == u'\'' || first == u'"') {
        QString name;
        InterPrEvalString(I, false, false, name);
        index = byName(name);
    } else {
        const TMdiScriptPosition start = mdiScriptPosition(I);
        // Only a blank or the closing parenthesis ends this word, so a sign stays attached:
        // FRAME(-1) is read as the number -1 and then refused by the range test, while FRAME(2)
        // gives index 2.
        const QString word = InterPrReadUpperWord(I, u" )");
        bool isNumber = false;
        const int number = word.toInt(&isNumber);
        TVariable* variable = nullptr;
        if (isNumber) {
            index = number;
        } else if (!word.isEmpty() && InterPrLookupVariable(I, variable, word)) {
            // The variable's type decides how it addresses the form: a text is searched as a form
            // name, a number is the index itself. Another type raises InterRun 6 instead of being
            // converted.
            if (variable->Typ == vtText)
                index = byName(variable->Text);
            else if (variable->Typ == vtZahl)
                index = InterPrNumberToInteger(variable->Zahl);
            else
                throw EInterRun(6);
        } else {
            // The word read for the trial was only the beginning of a longer expression. Going
            // back to its first character lets the evaluator see the expression whole; without
            // this it would start in the middle.
            mdiScriptRestore(I, start);
            QString name;
            InterPrEvalString(I, false, false, name);
            index = byName(name);
        }
    }
    // The parenthesis is consumed before the range test, so a missing one is reported ahead of a
    // wrong index. Indexes count from zero: with three forms in the list 0 to 2 pass, while 3
    // raises message 144 with that index in its text.
    InterPrExpectCloseParen(I);
    if (!Forms || index < 0 || index >= Forms->Count())
        mdiScriptRaiseApplication(144, {index});
    return index;
}

// Table of the FRAME members the existence test knows, with their kinds.
struct TMdiScriptFrameWord {
    TKeyword Keyword;
    TVariableTyp Typ;
};

// Only the existence test reads this table, and all it takes from it is the kind, stored in
// AWC.PropTyp. The values themselves come from InterPrGetFormProperty and the effects from
// setFrameMember, so a row added here gives a word neither of them.
constexpr TMdiScriptFrameWord mdiScriptFrameWords[] = {
    {TKeyword::kw_showing, vtBool},
    {TKeyword::kw_loading, vtBool},
    {TKeyword::kw_changed, vtBool},
    {TKeyword::kw_componentexists, vtBool},
    {TKeyword::kw_getstackboolean, vtBool},
    {TKeyword::kw_savetofile, vtBool},
    {TKeyword::kw_stackvariableexists, vtBool},
    {TKeyword::kw_index, vtZahl},
    {TKeyword::kw_fieldcount, vtZahl},
    {TKeyword::kw_modalresult, vtZahl},
    {TKeyword::kw_interval, vtZahl},
    {TKeyword::kw_getstacknumber, vtZahl},
    {TKeyword::kw_stackcount, vtZahl},
    {TKeyword::kw_name, vtText},
    {TKeyword::kw_description, vtText},
    {TKeyword::kw_fullname, vtText},
    {TKeyword::kw_getstacktext, vtText},
    {TKeyword::kw_stacklist, vtText},
    {TKeyword::kw_caption, vtText},
    {TKeyword::kw_popupmenuname, vtText},
    {TKeyword::kw_delete, vtProc},
    {TKeyword::kw_refresh, vtProc},
    {TKeyword::kw_updateautofunction, vtProc},
    {TKeyword::kw_clear, vtProc},
    {TKeyword::kw_show, vtProc},
    {TKeyword::kw_close, vtProc},
    {TKeyword::kw_field, vtProc},
    {TKeyword::kw_fields, vtProc},
    {TKeyword::kw_openwindow, vtProc},
    {TKeyword::kw_setstacknumber, vtProc},
    {TKeyword::kw_setstacktext, vtProc},
    {TKeyword::kw_setstackboolean, vtProc},
    {TKeyword::kw_clearstack, vtProc},
    {TKeyword::kw_createbottombar, vtProc},
    {TKeyword::kw_save, vtProc},
    {TKeyword::kw_print, vtProc},
    {TKeyword::kw_printdesigner, vtProc},
    {TKeyword::kw_openreport, vtProc},
    {TKeyword::kw_popupmenu, vtClass},
};

bool mdiScriptFrameWord(TAppContr& AWC) {
    for (const TMdiScriptFrameWord& row : mdiScriptFrameWords) {
        // The comparison takes the whole member word, dots included. CAPTION matches its row, but
        // CAPTION.TEXT does not and goes on to the later tests, where it can still be split into a
        // control name and a member.
        if (IsKeyword(AWC.Prop, row.Keyword)) {
            AWC.PropTyp = row.Typ;
            return true;
        }
    }
    return false;
}

// "COMPONENTS.CLEAR" and "COMPONENTS.FREE" are procedures; COMPONENTS without "." raises InterRun 10.
bool mdiScriptComponentsWord(TAppContr& AWC) {
    // Only the part before the first dot decides whether the word belongs here, so a control named
    // COMPONENTS cannot be reached through FRAME. Once the head matches, the function either
    // accepts CLEAR or FREE or raises; false is returned solely for another head.
    const qsizetype dot = AWC.Prop.indexOf(u'.');
    const QString head = dot < 0 ? AWC.Prop : AWC.Prop.left(dot);
    if (!IsKeyword(head, TKeyword::kw_components))
        return false;
    if (dot < 0)
        RaiseDotExpected();
    const QString member = AWC.Prop.mid(dot + 1);
    if (!IsKeyword(member, TKeyword::kw_clear) && !IsKeyword(member, TKeyword::kw_free))
        throw EInterRun(35, {member});
    AWC.PropTyp = vtProc;
    return true;
}

// FRAME's DOCUMENTS… and STACK…: the documents and the stacks read their members from behind
// their object word, so the reading goes back to where the member began and reads that word again.
bool mdiScriptIsFormListMember(TInterPr& I, const QString& Member, TKeyword Object, TMdiScriptPosition MemberStart) {
    if (!IsKeyword(Member.section(u'.', 0, 0), Object))
        return false;
    // Example: for FRAME.STACK.COUNT the member word is "STACK.COUNT" and the reader already
    // stands behind COUNT. It goes back to the S of STACK and reads again with the delimiters that
    // include the dot, which leaves it in front of ".COUNT", where the stacks begin reading.
    mdiScriptRestore(I, MemberStart);
    InterPrReadUpperWord(I, mdiScriptObjectDelimiters);
    return true;
}

// The form's named values as FRAME's own members read them (GETSTACKTEXT('Name') ...); false for
// another member.
bool mdiScriptGetStackWord(TInterPr& I, const TStacks& Stacks, TKeyword Word, TFuncTyp& R) {
    // Each argument is read inside its own case, so for a word that is not listed the reader has
    // not moved and the caller can try the word elsewhere.
    switch (Word) {
    case TKeyword::kw_getstacknumber:
        return InterPrSetDoubleResult(I, R, Stacks.GetD(AnsiString(InterPrStringArgOnly(I))));
    case TKeyword::kw_getstacktext:
        return InterPrSetStrResult(I, Stacks.GetS(AnsiString(InterPrStringArgOnly(I))).toQString(), R);
    case TKeyword::kw_getstackboolean:
        return InterPrSetBoolResult(I, Stacks.GetB(AnsiString(InterPrStringArgOnly(I))), R);
    case TKeyword::kw_stackvariableexists:
        return InterPrSetBoolResult(I, Stacks.Exists(AnsiString(InterPrStringArgOnly(I))), R);
    case TKeyword::kw_stackcount:
        return InterPrSetIntResult(I, Stacks.Count(), R);
    case TKeyword::kw_stacklist:
        return InterPrSetStrResult(I, Stacks.ToString(AnsiString(";"), AnsiString(CRLF)).toQString(), R);
    default:
        return false;
    }
}

// FRAME's own statements on the named values (SETSTACKTEXT('Name', 'Wert') ...); false for another
// member.
bool mdiScriptSetStackWord(TInterPr& I, TStacks& Stacks, TKeyword Word) {
    switch (Word) {
    case TKeyword::kw_setstacknumber: {
        // The name is read into a variable of its own because both arguments come from the same
        // reader and C++ does not fix the order in which call arguments are evaluated. Folded into
        // the PutD call, the value could be read before the name.
        const QString name = InterPrStringArgFirst(I);
        Stacks.PutD(AnsiString(name), InterPrNumberArgLast(I));
        return true;
    }
    case TKeyword::kw_setstacktext: {
        const QString name = InterPrStringArgFirst(I);
        Stacks.PutS(AnsiString(name), AnsiString(InterPrStringArgLast(I)));
        return true;
    }
    case TKeyword::kw_setstackboolean: {
        const QString name = InterPrStringArgFirst(I);
        Stacks.PutB(AnsiString(name), InterPrBoolArgLast(I));
        return true;
    }
    case TKeyword::kw_clearstack:
        Stacks.Clear();
        return true;
    default:
        return false;
    }
}

// The comparison is case-sensitive, so the word has to arrive in capitals.
bool mdiScriptIsReports(const QString& Word) {
    return Word == QLatin1String("REPORTS");
}

// The user form SAVETOFILE writes: XML for ".xml" in any case, else the stream file form.
bool mdiScriptSaveUserForm(TInterPr& I, TUserForm* Form, const QString& FileName) {
    // The access check stands ahead of both writers, and both ways a script can reach SAVETOFILE,
    // as a value and as a statement, come through here. A further way of saving has to pass
    // through it too. The format depends on the last suffix alone: "a.XML" is written as XML,
    // "a.xml.bak" as a stream file.
    CheckScriptAccess(I, TScriptAccess::FileWrite, FileName);
    if (QFileInfo(FileName).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return Form->SaveToXML(FileName);
    return Form->SaveToFile(FileName);
}

} // namespace

// Called by BindInterPr before each run. The callbacks hold a guarded pointer because an
// interpreter, such as one kept in a module, is not tied to the window's lifetime. They set their
// result to "not found" before testing the pointer, so a script that outlives the window gets a
// defined answer instead of a stale one.
void TfrmMDIBericht::SetInterPrEventPointer(TInterPr& InterPr) {
    QPointer<TfrmMDIBericht> self(this);
    InterPr.FOnGetLocalModulProgram = [self](TProgram*& aProgram) {
        aProgram = nullptr;
        if (self)
            self->InterPrGetLocalModulProgram(aProgram);
    };
    InterPr.FOnGetModulProgram = OnGetModulProgram;
    InterPr.FOnGetMainModul = OnGetMainModul;
    InterPr.FOnIfFormPropertyExist = [self](PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists) {
        Exists = false;
        if (self)
            self->InterPrIfFormPropertyExist(P, Value, AWC, Exists);
    };
    InterPr.FOnGetFormProperty = [self](PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R) {
        Exists = false;
        if (self)
            self->InterPrGetFormProperty(P, Value, Exists, R);
    };
    InterPr.FOnSetFormProperty = [self](PInterPr P, const QString& Wort, TAppContr& AWC) {
        return self && self->InterPrSetFormProperty(P, Wort, AWC);
    };
    InterPr.FOnCreateFormObject = [self](PInterPr P) {
        if (self)
            self->InterPrCreateFormObject(P);
    };
    InterPr.FOnOfferControl = [self](QObject* Sender, QObject* aForm, QObject* aControl, QString& ControlName,
                                     bool& CanOffer) {
        if (self)
            self->InterPrOfferControl(Sender, aForm, aControl, ControlName, CanOffer);
    };
}

void TfrmMDIBericht::InterPrGetLocalModulProgram(TProgram*& aProgram) {
    aProgram = nullptr;
    if (!FBericht || !FBericht->Modul())
        return;
    // The main window runs a module that has not run yet; the answer is whatever it left.
    if (!FBericht->Modul()->InterPr)
        ProtocolManager().SendMessageToMainThread(WM_RUNUSERFORMMODUL, 0, ObjectRegistry().IdOf(FBericht));
    // The form is tested afresh because the message may have run a whole program in between. An
    // instance need not exist even now: RunBerichteModul makes none when the module's source is
    // empty or the form's programs may not run, and aProgram then stays null.
    if (FBericht && FBericht->Modul()->InterPr)
        aProgram = FBericht->Modul();
}

void TfrmMDIBericht::InterPrOfferControl(QObject*, QObject*, QObject* aControl, QString& ControlName,
                                         bool& CanOffer) {
    // Each control asked about is offered; one that is no component simply gets an empty name.
    const ComponentCore* component = AsComponent(aControl);
    ControlName = component ? component->Name() : QString();
    CanOffer = true;
}

// Besides answering whether the word exists, this fills AWC, the member reference that
// InterPrSetFormProperty later works from: the form in Obj, the window or control in C, the member
// in Prop and its kind in PropTyp. The fields must therefore be right for whichever candidate
// accepted the word, which is why they are reset between attempts.
void TfrmMDIBericht::InterPrIfFormPropertyExist(PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists) {
    Exists = false;
    if (!P || Value.isEmpty())
        return;
    TInterPr& I = *P;
    const TMdiScriptPosition start = mdiScriptPosition(I);
    const bool isFrame = IsKeyword(Value, TKeyword::kw_frame);
    AWC.Name = Value;
    AWC.Prop.clear();
    AWC.Obj = FBericht;
    // FRAME means the window the interpreter was bound to, which is not always this one:
    // RunInterpreter binds a run to FremdBericht when it is given. A plain name starts from this
    // window instead.
    AWC.C = isFrame ? I.ParentWindow.data() : this;
    AWC.IsFrameComponent = false;
    TfrmMDIBericht* target = qobject_cast<TfrmMDIBericht*>(AWC.C);
    if (isFrame) {
        TUserForm* form = FBericht;
        if (InterPrPeekChar(I) == u'(') {
            TUserForms* forms = FBericht ? FBericht->Parent() : nullptr;
            // Raises for a missing list or an index outside it, so the list can be used directly
            // on the next line. The form found may have no open window; target is then null, which
            // does no harm to members that belong to the form and raises message 4126 once a
            // control is named.
            AWC.aInteger = mdiScriptFrameIndex(I, forms);
            form = forms->GetItem(AWC.aInteger);
            target = qobject_cast<TfrmMDIBericht*>(form->Form.data());
            AWC.C = target;
        } else {
            AWC.aInteger = FBericht ? FBericht->Index() : 0;
        }
        AWC.Obj = form;
        AWC.Frame = AWC.C;
    }
    // Points just behind the dot that mdiScriptMemberWord is about to consume. It has to be taken
    // before that call, since the member word swallows the dots the documents and stacks need to
    // find themselves.
    const TMdiScriptPosition memberStart{I.S + 1, I.Z};
    AWC.Prop = mdiScriptMemberWord(I);
    if (isFrame && mdiScriptIsFormListMember(I, AWC.Prop, TKeyword::kw_documents, memberStart)) {
        static_cast<TUserForm*>(AWC.Obj)->DocumentItems()->InterPrIfPropertyExist(I, AWC.Prop.section(u'.', 0, 0),
                                                                                  AWC, Exists);
        if (Exists)
            return;
    }
    if (isFrame && mdiScriptIsFormListMember(I, AWC.Prop, TKeyword::kw_stack, memberStart)) {
        // The stacks read the member behind their object word themselves.
        const QString object = AWC.Prop.section(u'.', 0, 0);
        // Emptied so that the stacks fill in the member they read themselves and do not meet the
        // joined word from the first reading.
        AWC.Prop.clear();
        static_cast<TUserForm*>(AWC.Obj)->Stacks()->InterPrIfPropertyExist(I, object, AWC, Exists);
        if (Exists)
            return;
    }
    // Runs at most twice. A plain name leaves in the first pass. A FRAME member is first tried as
    // FRAME's own word; if it is none, the word is split, IsFrameComponent is set and the second
    // pass asks the control parser in the addressed window. That flag also ends the loop after the
    // second pass.
    for (;;) {
        if (!isFrame || AWC.IsFrameComponent) {
            userforms::TControlParser::PropertyExists(AWC.IsFrameComponent ? target : this, Exists, AWC, I);
            if (Exists)
                return;
        }
        if (!isFrame) {
            // Stacks and documents read their members themselves.
            mdiScriptRestore(I, start);
            AWC.Prop.clear();
            if (FBericht)
                FBericht->Stacks()->InterPrIfPropertyExist(I, Value, AWC, Exists);
            if (!Exists && FBericht)
                FBericht->DocumentItems()->InterPrIfPropertyExist(I, Value, AWC, Exists);
            if (!Exists && mdiScriptIsReports(Value)) {
                // The null control marks the reference as the host's: InterPrSetFormProperty
                // recognises REPORTS by it and passes the statement on.
                AWC.C = nullptr;
                AWC.PropTyp = vtProc;
                Exists = true;
            }
            break;
        }
        if (AWC.IsFrameComponent)
            break;
        // FRAME's own members.
        if (AWC.Prop.size() > 1024)
            AWC.Prop.truncate(1024);
        // The order counts: FRAME's fixed words win over the generic window and font words, and
        // all of them win over a control. Only the generic test is guarded by AWC.C, as a form
        // without an open window still has its fixed words.
        if (mdiScriptFrameWord(AWC) || mdiScriptComponentsWord(AWC) ||
            (AWC.C && userforms::TControlParser::GenericPropertyExists(AWC)) ||
            userforms::TControlParser::WindowWordExists(AWC) || userforms::TControlParser::FontWordExists(AWC)) {
            Exists = true;
            return;
        }
        // The words that take arguments, such as GETSTACKTEXT, were accepted above, so a
        // parenthesis here can only belong to PRINTREPORT(n).PRINT. The number goes to aInteger2
        // because aInteger already holds the form's index; any other word before a parenthesis
        // raises InterRun 35.
        if (InterPrPeekChar(I) == u'(') {
            if (!IsKeyword(AWC.Prop, TKeyword::kw_printreport))
                throw EInterRun(35, {AWC.Prop});
            AWC.aInteger2 = InterPrNumberToInteger(InterPrNumberArgOnly(I));
            InterPrExpectDot(I);
            const QString member = InterPrReadUpperWord(I, mdiScriptMemberDelimiters);
            if (!IsKeyword(member, TKeyword::kw_print))
                throw EInterRun(35, {member});
            AWC.Prop2 = member;
            AWC.PropTyp = vtProc;
            Exists = true;
            return;
        }
        // A control inside the addressed window: its member follows the control's name in the
        // member word ("EDIT1.TEXT") or behind the next ".".
        const qsizetype dot = AWC.Prop.indexOf(u'.');
        if (dot < 0 && InterPrPeekChar(I) != u'.')
            RaiseDotExpected();
        if (!target)
            mdiScriptRaiseApplication(4126, {static_cast<TUserForm*>(AWC.Obj)->Name().toQString()});
        // Name is cut out before Prop is overwritten, since both come from the same word.
        // "EDIT1.FONT.SIZE" has its first dot at 5 and becomes Name "EDIT1" and Prop "FONT.SIZE";
        // the parser receives the rest of the chain undivided.
        AWC.Name = dot < 0 ? AWC.Prop : AWC.Prop.left(dot);
        AWC.Prop = dot < 0 ? mdiScriptMemberWord(I) : AWC.Prop.mid(dot + 1);
        AWC.IsFrameComponent = true;
    }
    if (Exists)
        return;
    mdiScriptRestore(I, start);
    // The host comes last and starts from the first position, so it reads the member itself. If it
    // declines, the position is put back once more and the caller finds the reader exactly as it
    // handed it over.
    if (OnMainFormPropertyExist) {
        OnMainFormPropertyExist(P, Value, AWC, Exists);
        if (!Exists)
            mdiScriptRestore(I, start);
    }
}

// The reading counterpart of InterPrIfFormPropertyExist. It gets no AWC and resolves the word
// again from the text, so a change in how one of them splits or orders words has to be followed in
// the other. An interpreter without a parent window gets "not found" at once.
void TfrmMDIBericht::InterPrGetFormProperty(PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R) {
    Exists = false;
    if (!P || !P->ParentWindow || Value.isEmpty())
        return;
    TInterPr& I = *P;
    const TMdiScriptPosition start = mdiScriptPosition(I);
    using userforms::TControlParser;
    // The parser hands this on to menu items, whose clicks come later; the guarded pointer makes a
    // click after the window has gone do nothing.
    const TNotifyEvent menuClick = [self = QPointer<TfrmMDIBericht>(this)](QObject* Sender) {
        if (self)
            self->PWinContrMenuItemClick(Sender);
    };
    const bool isFrame = IsKeyword(Value, TKeyword::kw_frame);
    if (!isFrame) {
        const QString member = mdiScriptMemberWord(I);
        TControlParser::GetProperty(I.ParentWindow, I, menuClick, R, Exists, FBericht, member, Value);
        if (Exists)
            return;
        mdiScriptRestore(I, start);
        if (FBericht) {
            FBericht->DocumentItems()->InterPrGetProperty(I, Value, Exists, R);
            if (!Exists)
                FBericht->Stacks()->InterPrGetProperty(I, Value, Exists, R);
        }
        if (!Exists && mdiScriptIsReports(Value) && OnMainFormGetProperty) {
            mdiScriptRestore(I, start);
            OnMainFormGetProperty(P, Value, Exists, R);
        }
        if (!Exists)
            mdiScriptRestore(I, start);
        return;
    }
    TUserForm* form = FBericht;
    auto* target = qobject_cast<TfrmMDIBericht*>(I.ParentWindow.data());
    if (InterPrPeekChar(I) == u'(') {
        TUserForms* forms = FBericht ? FBericht->Parent() : nullptr;
        // The index function raises before GetItem is called on a missing list, so no separate
        // test is needed here.
        form = forms->GetItem(mdiScriptFrameIndex(I, forms));
        target = qobject_cast<TfrmMDIBericht*>(form->Form.data());
    }
    const TMdiScriptPosition memberStart{I.S + 1, I.Z};
    const QString member = mdiScriptMemberWord(I);
    if (!form) {
        mdiScriptRestore(I, start);
        return;
    }
    if (mdiScriptIsFormListMember(I, member, TKeyword::kw_documents, memberStart)) {
        form->DocumentItems()->InterPrGetProperty(I, member.section(u'.', 0, 0), Exists, R);
        if (Exists)
            return;
        mdiScriptRestore(I, start);
    }
    if (mdiScriptIsFormListMember(I, member, TKeyword::kw_stack, memberStart)) {
        form->Stacks()->InterPrGetProperty(I, member.section(u'.', 0, 0), Exists, R);
        if (Exists)
            return;
        mdiScriptRestore(I, start);
    }
    // For members that have no meaning without an open window, such as CAPTION and CHANGED.
    // SHOWING and COMPONENTEXISTS do not use it: for a closed form they answer false instead of
    // raising, so a script can ask them first.
    const auto needWindow = [&] {
        if (!target)
            mdiScriptRaiseApplication(4126, {form->Name().toQString()});
        return target;
    };
    // Set in advance so that each case can simply return; it is taken back below the switch for
    // words no case handled.
    Exists = true;
    const std::optional<TKeyword> keyword = KeywordOf(member);
    if (keyword && mdiScriptGetStackWord(I, *form->Stacks(), *keyword, R))
        return;
    // A word that is no keyword is switched on as kw_abort, which has no case here, and so reaches
    // the default branch like an unhandled keyword.
    switch (keyword ? *keyword : TKeyword::kw_abort) {
    case TKeyword::kw_showing:
        InterPrSetBoolResult(I, target != nullptr, R);
        return;
    case TKeyword::kw_loading:
        InterPrSetBoolResult(I, form->Loading, R);
        return;
    case TKeyword::kw_caption:
        InterPrSetStrResult(I, needWindow()->Text(), R);
        return;
    case TKeyword::kw_changed:
        InterPrSetBoolResult(I, needWindow()->Changed, R);
        return;
    case TKeyword::kw_name:
        InterPrSetStrResult(I, form->Name().toQString(), R);
        return;
    case TKeyword::kw_description:
        InterPrSetStrResult(I, form->Description().toQString(), R);
        return;
    case TKeyword::kw_savetofile:
        InterPrSetBoolResult(I, mdiScriptSaveUserForm(I, form, InterPrStringArgOnly(I)), R);
        return;
    case TKeyword::kw_index:
        InterPrSetIntResult(I, form->Index(), R);
        return;
    case TKeyword::kw_fieldcount:
        InterPrSetIntResult(I, form->GetUserControlCount(), R);
        return;
    case TKeyword::kw_componentexists: {
        const QString name = InterPrStringArgOnly(I);
        InterPrSetBoolResult(I, target && target->FindComponent(name) != nullptr, R);
        return;
    }
    case TKeyword::kw_popupmenu: {
        QObject* menu = target ? target->PopupMenu() : nullptr;
        // Scripts hold a menu as its registry number. The POPUPMENU statement in setFrameMember
        // turns such a number back into the menu, so the value read here can be assigned to
        // another form.
        InterPrSetIntResult(I, qint32(ObjectRegistry().IdOf(menu)), R);
        return;
    }
    case TKeyword::kw_popupmenuname: {
        const ComponentCore* menu = target ? AsComponent(target->PopupMenu()) : nullptr;
        InterPrSetStrResult(I, menu ? menu->Name() : QString(), R);
        return;
    }
    default:
        break;
    }
    Exists = false;
    if (target && TControlParser::GetGenericProperty(target, I, member, R, form)) {
        Exists = true;
        return;
    }
    if (target && TControlParser::GetFontWord(target->Font(), member, R, I)) {
        Exists = true;
        return;
    }
    // A control inside the addressed window, its member in the member word or behind the next ".".
    if (const qsizetype dot = member.indexOf(u'.'); dot > 0 || InterPrPeekChar(I) == u'.') {
        // Example: "EDIT1.TEXT" asks control EDIT1 for TEXT. This stands behind the generic and
        // font words, so those win over a control of the same name, and needWindow raises message
        // 4126 if the form is not open.
        const QString controlName = dot > 0 ? member.left(dot) : member;
        const QString controlMember = dot > 0 ? member.mid(dot + 1) : mdiScriptMemberWord(I);
        TControlParser::GetProperty(needWindow(), I, menuClick, R, Exists, form, controlMember, controlName);
        if (Exists)
            return;
    }
    mdiScriptRestore(I, start);
    // With no host to ask, an unknown FRAME member raises InterRun 48, whereas an unknown plain
    // name merely comes back as not existing.
    if (!OnMainFormGetProperty)
        throw EInterRun(48, {member});
    OnMainFormGetProperty(P, Value, Exists, R);
    if (!Exists)
        mdiScriptRestore(I, start);
}

bool TfrmMDIBericht::InterPrSetFormProperty(PInterPr P, const QString& Wort, TAppContr& AWC) {
    if (!P)
        return false;
    TInterPr& I = *P;
    using userforms::TControlParser;
    // For FRAME.EDIT1.TEXT the existence test has replaced Name by EDIT1 and set IsFrameComponent,
    // so the statement takes the ordinary control path below. Only FRAME's own members go to
    // setFrameMember.
    const bool frameMember = IsKeyword(AWC.Name, TKeyword::kw_frame) && !AWC.IsFrameComponent;
    // The stacks and documents of the form the member reference names (FRAME(i).DOCUMENTS…).
    auto* form = qobject_cast<TUserForm*>(AWC.Obj);
    // The stacks and documents are asked first and in turn; the first that accepts the statement
    // ends it. Members of a control inside a form are kept from them, as a control's name is no
    // stack or document word.
    if (form && !AWC.IsFrameComponent &&
        (form->Stacks()->InterPrSetPropertyEx(I, AWC.Name, AWC) ||
         form->DocumentItems()->InterPrSetPropertyEx(I, AWC.Name, AWC)))
        return true;
    if (!frameMember) {
        if (!AWC.C) {
            // REPORTS: the host's; without one the statement is not handled.
            if (mdiScriptIsReports(Wort))
                return OnMainFormSetProperty && OnMainFormSetProperty(P, Wort, AWC);
            return true;
        }
        if (IsKeyword(AWC.Prop, TKeyword::kw_updateautofunction)) {
            RefreshAutoFillControl(AWC.C);
            return true;
        }
        if (IsKeyword(AWC.Prop, TKeyword::kw_autofunction)) {
            const QString source = InterPrStringArgOnly(I);
            // The new source is stored before the control is refreshed, so that the refresh finds
            // the new program in place.
            if (FBericht)
                FBericht->UserControls()->SetAutoFunction(AWC.C, source);
            RefreshAutoFillControl(AWC.C);
            return true;
        }
        const TNotifyEvent menuClick = [self = QPointer<TfrmMDIBericht>(this)](QObject* Sender) {
            if (self)
                self->PWinContrMenuItemClick(Sender);
        };
        const TNotifyEvent calcCells = [self = QPointer<TfrmMDIBericht>(this)](QObject* Sender) {
            if (self)
                self->CalcCells(qobject_cast<TUserTVObj*>(Sender));
        };
        return TControlParser::SetProperty(I, FBericht, menuClick, calcCells, AWC);
    }
    return setFrameMember(I, AWC);
}

// Expects AWC as the existence test filled it: Obj is the addressed form, window is null when that
// form is not open. Members of the form itself, such as NAME or INDEX, work either way; window
// members test the pointer and otherwise do nothing, and the statement still counts as handled.
bool TfrmMDIBericht::setFrameMember(TInterPr& I, TAppContr& AWC) {
    using userforms::TControlParser;
    auto* form = static_cast<TUserForm*>(AWC.Obj);
    auto* window = qobject_cast<TfrmMDIBericht*>(AWC.C);
    const std::optional<TKeyword> keyword = KeywordOf(AWC.Prop);
    const TKeyword word = keyword ? *keyword : TKeyword::kw_abort;
    if (mdiScriptSetStackWord(I, *form->Stacks(), word))
        return true;
    switch (word) {
    case TKeyword::kw_openwindow:
    case TKeyword::kw_show:
    case TKeyword::kw_openreport:
    case TKeyword::kw_wantquickbutton:
        // The main window answers none of these requests.
        return true;
    case TKeyword::kw_refresh:
        if (window) {
            window->Repaint();
            RefreshUserForm();
        }
        return true;
    case TKeyword::kw_repaint:
        if (window)
            window->Repaint();
        return true;
    case TKeyword::kw_updateautofunction:
        if (window)
            window->RefreshAutoFill();
        return true;
    case TKeyword::kw_popupmenu: {
        QString number;
        InterPrEvalString(I, true, false, number);
        // Text that is no number becomes 0, and a number that belongs to no popup menu fails the
        // cast; in both cases the window keeps the menu it has.
        auto* menu = qobject_cast<TPopupMenu*>(ObjectRegistry().ObjectOf(StrToLongDef(number, 0)));
        if (window && menu)
            window->SetPopupMenu(menu);
        return true;
    }
    case TKeyword::kw_popupmenuname: {
        QString name;
        InterPrEvalString(I, true, false, name);
        if (window)
            window->SetPopupMenu(TControlParser::FindPopupMenu(name, form));
        return true;
    }
    case TKeyword::kw_changed: {
        // The value is read before the window is tested, here and in the other assignments, so the
        // reader passes the expression even when the form is not open. Moving the read inside the
        // test would leave the text unread for the next statement.
        const bool value = InterPrEvalBool(I, true);
        if (window)
            window->Changed = value;
        return true;
    }
    case TKeyword::kw_color: {
        const qint32 value = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        if (window)
            window->SetColor(value);
        return true;
    }
    case TKeyword::kw_line:
        InterPrDrawLine(I, window);
        return true;
    case TKeyword::kw_rectangle:
        InterPrDrawRectangle(I, window);
        return true;
    case TKeyword::kw_ellipse:
        InterPrDrawEllipse(I, window);
        return true;
    case TKeyword::kw_drawtext:
        InterPrDrawText(I, window);
        return true;
    case TKeyword::kw_modalresult: {
        const qint32 value = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        if (window)
            window->SetModalResult(value);
        return true;
    }
    case TKeyword::kw_caption: {
        QString caption;
        InterPrEvalString(I, true, false, caption);
        if (window)
            window->SetText(caption);
        return true;
    }
    case TKeyword::kw_close:
        // The variant with ExtendedStr asks the window something nobody answers.
        if (window && AWC.ExtendedStr.isEmpty())
            QMetaObject::invokeMethod(window, [w = QPointer<TfrmMDIBericht>(window)] {
                if (w)
                    w->Close();
            }, Qt::QueuedConnection);
        return true;
    case TKeyword::kw_name:
    case TKeyword::kw_description: {
        QString text;
        InterPrEvalString(I, true, false, text);
        if (word == TKeyword::kw_name)
            form->SetName(AnsiString(text));
        else
            form->SetDescription(AnsiString(text));
        return true;
    }
    case TKeyword::kw_index:
        form->SetIndex(InterPrNumberToInteger(InterPrEvalNumber(I, true)));
        return true;
    case TKeyword::kw_delete:
        // A form whose window is open stays: the window (and the script running in it) holds it.
        if (TUserForms* forms = form->Parent(); forms && !form->Form)
            forms->Delete(form->Index());
        return true;
    case TKeyword::kw_free:
        // Not while its own script still runs in it.
        if (window)
            window->deleteLater();
        return true;
    case TKeyword::kw_savetofile:
        mdiScriptSaveUserForm(I, form, InterPrStringArgOnly(I));
        return true;
    case TKeyword::kw_createbottombar:
        DoCreateBottomBar(I, window);
        return true;
    case TKeyword::kw_clear:
        // The form's fields emptied, as COMPONENTS.CLEAR does.
        if (window)
            window->ClearControls();
        return true;
    default:
        break;
    }
    if (IsKeyword(AWC.Prop.section(u'.', 0, 0), TKeyword::kw_components)) {
        if (window) {
            // The else branch can mean FREE without testing for it, because
            // mdiScriptComponentsWord lets only CLEAR and FREE through the existence test. A third
            // word accepted there would end up freeing the controls here.
            if (IsKeyword(AWC.Prop.section(u'.', 1), TKeyword::kw_clear))
                window->ClearControls();
            else
                window->FreeControls();
        }
        return true;
    }
    if (window && (TControlParser::SetGenericProperty(I, AWC) ||
                   TControlParser::SetFontWord(window->Font(), I, AWC.Prop)))
        return true;
    // Reached also for a generic or font word when the form has no open window, since both setters
    // need one.
    throw EInterRun(35, {AWC.Prop});
}

void TfrmMDIBericht::InterPrCreateFormObject(PInterPr P) {
    if (!P)
        return;
    TInterPr& I = *P;
    // The three arguments are read strictly in the order of the script text, and all of them
    // before the kind is examined, so the reader stands behind the call even when nothing is
    // created. The kind is put in capitals because the keyword lookup below takes it in that form.
    const QString kind = InterPrUpperCase(InterPrStringArgFirst(I));
    const QString name = InterPrStringArgNext(I);
    const QString parentName = InterPrStringArgLast(I);
    QObject* window = I.ParentWindow;
    if (!window)
        mdiScriptRaiseApplication(1903);
    const ComponentCore* windowComponent = AsComponent(window);
    ComponentCore* parentComponent = windowComponent ? windowComponent->FindComponent(parentName) : nullptr;
    // A parent name that matches no component of the window, an empty or mistyped one for
    // instance, is no error: the new control is placed directly on the window.
    QObject* parent = parentComponent ? &parentComponent->Self() : window;
    userforms::TControlHandler& factory = userforms::ControlHandler();
    QObject* control = nullptr;
    const std::optional<TKeyword> keyword = KeywordOf(kind);
    switch (keyword ? *keyword : TKeyword::kw_abort) {
    case TKeyword::kw_panel:
        control = factory.CreatePanelEx(window, parent);
        break;
    case TKeyword::kw_richedit:
        control = factory.CreateMemoEx(window, parent);
        break;
    case TKeyword::kw_scrollbox:
        control = factory.CreateScrollBoxEx(window, parent);
        break;
    case TKeyword::kw_button:
        control = factory.CreateBitBtnEx(window, parent);
        break;
    case TKeyword::kw_listbox:
        control = factory.CreateListBoxEx(window, parent);
        break;
    case TKeyword::kw_datetimepicker:
        control = factory.CreateDateTimePickerEx(window, parent);
        break;
    case TKeyword::kw_edit:
        control = factory.CreateEditEx(window, parent);
        break;
    case TKeyword::kw_spinedit:
        control = factory.CreateRXSpin(window, parent);
        break;
    case TKeyword::kw_currency:
        control = factory.CreateCurrency(window, parent);
        break;
    case TKeyword::kw_checkbox:
        control = factory.CreateCheckBoxEx(window, parent);
        break;
    case TKeyword::kw_label:
        control = factory.CreateLabelEx(window, parent);
        break;
    case TKeyword::kw_image:
        control = factory.CreateImageEx(window, parent);
        break;
    case TKeyword::kw_combobox:
        control = factory.CreateMouseCombobox(window, parent);
        break;
    case TKeyword::kw_splitter:
        control = factory.CreateSplitterEx(window, parent);
        break;
    case TKeyword::kw_pagecontrol:
        control = factory.CreatePageControlEx(window, parent);
        break;
    case TKeyword::kw_tabsheet:
        control = factory.CreateTabSheetEx(window, parent);
        break;
    case TKeyword::kw_table:
        control = factory.CreateTV(window, parent);
        break;
    default:
        // An unknown kind ends the statement quietly, with its arguments read and no control made;
        // the script gets no run error from here.
        return;
    }
    ComponentCore* component = AsComponent(control);
    if (!component) {
        // Grids are no components: their name is the widget's.
        control->setObjectName(name);
        return;
    }
    try {
        component->SetName(name);
    } catch (const Exception&) {
        // A name another component holds, or none a component may bear: the control keeps its own.
    }
}

} // namespace korvanta
