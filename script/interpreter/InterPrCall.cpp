/*
 * Runs the procedures and functions a script declares: it finds the record by name, binds the
 * arguments to a new frame, runs the body and takes the frame off again. Arguments are read in the
 * calling instance I, while the frame, the body's position and the return position belong to the
 * declaring instance D. Both may be the same instance, so the arguments must be read before D's
 * stack or position changes. The result lives in the procedure record, shared by its running
 * calls, and is copied out once the run has ended.
 */
#include "interpreter/InterPrProcedures.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBlocks.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Keywords.h"
#include "interpreter/LibraryItems.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"

namespace korvanta {

namespace {

// The parameter list of the declaration, from behind its "(" in the declaring instance.
std::vector<TProcedureParameter> interPrReadParameters(TInterPr& D, const TProcedureRecord& Procedure) {
    // Moves D's position to the declaration and leaves it there; InterPrBindCall saves and
    // restores it.
    std::vector<TProcedureParameter> parameters;
    if (Procedure.ParameterLine < 0)
        return parameters;
    D.S = Procedure.ParameterColumn;
    D.Z = Procedure.ParameterLine;
    if (InterPrReadNextChar(D) != u')') {
        // Index of the first parameter still without a type. For "(a, b: T; var c: U)" a and b are
        // stored untyped, T then goes to indices 0 and 1, and groupStart becomes 2, so U reaches c
        // alone.
        std::size_t groupStart = 0;
        // A var makes its own comma group by reference, not the groups after it.
        bool byReference = false;
        for (;;) {
            if (InterPrReadNextChar(D) == u';')
                InterPrReadChar(D);
            QString name = InterPrReadWord(D, u" ,:[");
            if (IsKeyword(InterPrUpperCase(name), TKeyword::kw_var)) {
                byReference = true;
                name = InterPrReadWord(D, u" ,:[");
            }
            TProcedureParameter parameter;
            // Shortened before the comparison below, so two names that differ only beyond
            // MaxVariableNameLength count as duplicates.
            parameter.Name = name.left(MaxVariableNameLength);
            parameter.UpperName = InterPrUpperCase(parameter.Name);
            for (const TProcedureParameter& earlier : parameters) {
                if (earlier.UpperName == parameter.UpperName)
                    throw EInterRun(43, {name});
            }
            if (parameters.size() == MaxProcedureParameters)
                throw EInterRun(101, {Procedure.Name.toQString()});
            parameter.ByReference = byReference;
            // The brackets belong to this name, not to its group: in "a[], b: T" a alone is an
            // array. Anything between them raises 44.
            if (InterPrReadNextChar(D) == u'[') {
                InterPrReadChar(D);
                if (InterPrReadChar(D) != u']')
                    throw EInterRun(44);
                parameter.HasList = true;
            }
            parameters.push_back(parameter);
            if (InterPrReadNextChar(D) == u',') {
                InterPrReadChar(D);
                continue;
            }
            TVariable type;
            InterPrReadType(D, type);
            for (std::size_t i = groupStart; i < parameters.size(); ++i) {
                parameters[i].Typ = type.Typ;
                parameters[i].ExactTyp = type.ExactTyp;
                // An object parameter shares the caller's object.
                if (type.Typ == vtObject)
                    parameters[i].ByReference = true;
            }
            groupStart = parameters.size();
            byReference = false;
            // Only looked at here; the check behind the loop consumes it, for an empty list as
            // well.
            if (InterPrReadNextChar(D) == u')')
                break;
        }
    }
    InterPrExpectCloseParen(D);
    return parameters;
}

// Copies the one field that Typ selects. Array cells and objects are not covered, so callers pass
// those on themselves.
void interPrCopyValue(const TVariable& From, TVariable& To, TVariableTyp Typ) {
    switch (Typ) {
    case vtText:
        To.Text = From.Text;
        break;
    case vtZahl:
        To.Zahl = From.Zahl;
        break;
    case vtBool:
        To.Bool = From.Bool;
        break;
    default:
        break;
    }
}

// One argument, read in the caller's scope, as the local the parameter will be.
std::unique_ptr<TVariable> interPrReadArgument(TInterPr& I, TInterPr& D,
                                               const TProcedureParameter& Parameter) {
    std::unique_ptr<TVariable> local = InterPrNewVariable(D, Parameter.Name);
    local->Typ = Parameter.Typ;
    local->ExactTyp = Parameter.ExactTyp;
    local->HasList = Parameter.HasList;
    if (Parameter.ByReference) {
        // A by-reference argument is a bare name, not an expression. The locals of the running
        // calls are tried before the wider lookup, so a local hides an outer variable of the same
        // name.
        const QString name = InterPrReadWord(I, u" ()[+-*/,=<>:.^");
        TVariable* target = nullptr;
        if (!InterPrFindLocalVariable(I, target, name, false, false) &&
            !InterPrLookupVariable(I, target, name))
            throw EInterRun(17, {name});
        // The parameter works on a copy, and InterPrPopFrame writes it back through this pointer.
        // Until then the caller's variable keeps its old value, and it must outlive the frame.
        local->ByReference = target;
        interPrCopyValue(*target, *local, Parameter.Typ);
        // An object is never copied: the parameter shares the caller's, which outlives the call.
        if (Parameter.Typ == vtObject)
            local->Obj.Share(target->Obj);
        local->List = target->List;
        return local;
    }
    switch (Parameter.Typ) {
    case vtText:
        InterPrEvalString(I, false, false, local->Text);
        break;
    case vtZahl:
        local->Zahl = InterPrEvalNumber(I, false);
        break;
    case vtBool:
        local->Bool = InterPrEvalBool(I, false);
        break;
    default:
        break;
    }
    // An array argument passes its cells with the variable that was read.
    if (const TVariable* read = ScriptRuntime().LastReadVariable)
        local->List = read->List;
    return local;
}

void interPrSetExternalResult(TProcedureRecord& Procedure) {
    // Native code is never loaded: the table stays empty and the look-ups find nothing.
    TLibraryItems& libraries = LibraryItems();
    const int library = libraries.IndexOfName(Procedure.LibraryName.toQString());
    if (library >= 0)
        libraries.GetItem(library)->MethodeItems()->IndexOfName(Procedure.RoutineName.toQString());
    // The text, number and Boolean fields are all set, so the result is defined whichever of these
    // types was declared.
    TVariable& result = Procedure.ResultVariable;
    result.Text = QStringLiteral("0");
    result.Zahl = 0;
    result.Bool = false;
}

// The receiver takes on the result's type along with its value; array cells are not carried over.
void interPrCopyResult(const TVariable& From, TVariable& To) {
    To.Typ = From.Typ;
    To.ExactTyp = From.ExactTyp;
    interPrCopyValue(From, To, From.Typ);
}

} // namespace

// An own procedure hides one of the same name in a module. With OwnOnly the modules are not
// searched, and Procedure is null when nothing was found.
bool InterPrFindProcedure(TInterPr& I, const QString& UpperName, TProcedureRecord*& Procedure, bool OwnOnly) {
    Procedure = InterPrFindOwnProcedure(I, UpperName);
    if (Procedure || OwnOnly)
        return Procedure != nullptr;
    const auto found = [&](TInterPr& Module) {
        Procedure = InterPrFindOwnProcedure(Module, UpperName);
        return Procedure != nullptr;
    };
    return InterPrSearchModules(I, found);
}

// Runs a call to its end before returning, so an expression can use the value at once. Result may
// be null when the value is not wanted.
void InterPrCallFunction(TInterPr& I, const QString& Name, TProcedureRecord& Procedure, TVariable* Result,
                         bool FromExpression) {
    TScriptRuntime& runtime = ScriptRuntime();
    // Tested before the counter is raised, so a refused call leaves CallDepth as it was.
    if (runtime.CallDepth >= MaxCallDepth)
        throw EInterRun(102, {MaxCallDepth});
    TInterPr& D = *Procedure.Instance;
    // Holds the depth outside this call. With depth 2 the body runs at 3, and a failure drops try
    // records above 2 while those of the outer calls stay able to catch.
    const int depth = runtime.CallDepth++;
    const TCallFrame* frame = nullptr;
    try {
        InterPrPrepareCall(I, Name, Procedure, FromExpression);
        // Kept to recognise this call's own frame. It stays null when binding fails, so the
        // handler below does not pop the frame of an outer call.
        frame = D.StackListe.back().get();
        InterPrExecute(D, D.S, D.Z);
        // A run that ended without its end word (stop, the end of the source) returns here.
        if (!D.StackListe.empty() && D.StackListe.back().get() == frame)
            InterPrReturnFromCall(D);
    } catch (...) {
        // The frame goes without restoring the position, which stays where the error arose; try
        // blocks entered inside the call can no longer catch anything.
        if (frame && !D.StackListe.empty() && D.StackListe.back().get() == frame)
            InterPrPopFrame(D);
        runtime.TryStack.removeIf([&](const TTryRecord* record) { return record->CallDepth > depth; });
        runtime.CallDepth = depth;
        throw;
    }
    runtime.CallDepth = depth;
    if (Result)
        interPrCopyResult(Procedure.ResultVariable, *Result);
}

void InterPrPrepareCall(TInterPr& I, const QString& Name, TProcedureRecord& Procedure, bool FromExpression) {
    Procedure.FromExpression = FromExpression;
    InterPrBindCall(I, Name, Procedure);
}

void InterPrBindCall(TInterPr& I, const QString& Name, TProcedureRecord& Procedure) {
    TInterPr& D = *Procedure.Instance;
    // The declaration is parsed at the first call and kept in the record. The position is put back
    // because D may be the caller itself, standing at its arguments. A parse error leaves D in the
    // declaration and stores nothing, so the next call parses again.
    if (!Procedure.Parameters) {
        const int S = D.S;
        const int Z = D.Z;
        Procedure.Parameters = interPrReadParameters(D, Procedure);
        D.S = S;
        D.Z = Z;
    }
    const std::vector<TProcedureParameter>& parameters = *Procedure.Parameters;
    // Collected outside the frame, which is pushed after the last argument. A parameter named like
    // a caller's variable therefore cannot hide it while the arguments are read, and a failing
    // argument leaves the stack unchanged.
    std::vector<std::unique_ptr<TVariable>> locals;
    if (parameters.empty()) {
        // An empty "()" behind the name belongs to the call.
        const int S = I.S;
        const int Z = I.Z;
        if (InterPrReadNextChar(I) == u'(') {
            InterPrReadChar(I);
            if (InterPrReadNextChar(I) == u')') {
                InterPrReadChar(I);
            } else {
                // This "(" opens something other than an empty list, so it is handed back unread.
                I.S = S;
                I.Z = Z;
            }
        } else {
            I.S = S;
            I.Z = Z;
        }
    } else {
        InterPrExpectOpenParen(I);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (i > 0)
                InterPrExpectComma(I);
            locals.push_back(interPrReadArgument(I, D, parameters[i]));
        }
        InterPrExpectCloseParen(I);
    }

    auto frame = std::make_unique<TCallFrame>();
    frame->Name = Name;
    frame->Procedure = &Procedure;
    // InterPrPopFrame cuts the loop list back to this length: entered with 2 loops and left from
    // inside a third, the call ends with 2 again.
    frame->LoopCount = D.SchleifenListe.size();
    for (std::size_t i = 0; i < locals.size(); ++i)
        frame->Locals.Add(parameters[i].UpperName, std::move(locals[i]));
    // Taken after the arguments were read, so when D is also the caller the run goes on behind the
    // argument list.
    frame->ReturnColumn = D.S;
    frame->ReturnLine = D.Z;
    D.StackListe.push_back(std::move(frame));
    D.S = Procedure.BodyColumn;
    D.Z = Procedure.BodyLine;
    if (Procedure.IsExternal)
        interPrSetExternalResult(Procedure);
}

// Unlike InterPrPopFrame alone, this also puts the position back. It must do so first, as popping
// destroys the frame that holds it.
void InterPrReturnFromCall(TInterPr& I) {
    if (I.StackListe.empty())
        return;
    I.S = I.StackListe.back()->ReturnColumn;
    I.Z = I.StackListe.back()->ReturnLine;
    InterPrPopFrame(I);
}

void InterPrPopFrame(TInterPr& I) {
    if (I.StackListe.empty())
        return;
    // Off the stack at once but alive to the end of the method, since its locals and loop count
    // are still read below.
    const std::unique_ptr<TCallFrame> frame = std::move(I.StackListe.back());
    I.StackListe.pop_back();
    // Writes by-reference parameters back in the order of Locals. When two of them name the same
    // variable, the later one is written last and wins.
    for (int i = 0; i < frame->Locals.Count(); ++i) {
        const TVariable& local = *frame->Locals.Items(i);
        TVariable* target = local.ByReference;
        if (!target)
            continue;
        interPrCopyValue(local, *target, local.Typ);
        // Number and Boolean cells come back; a text array only its length.
        const qsizetype cells = local.List.size();
        // The caller's array takes the parameter's length: if the call cut 5 cells to 3, the
        // caller's last 2 are dropped.
        target->List.resize(cells);
        if (local.Typ == vtZahl || local.Typ == vtBool) {
            for (qsizetype cell = 0; cell < cells; ++cell) {
                target->List[cell].Zahl = local.List.at(cell).Zahl;
                target->List[cell].Bool = local.List.at(cell).Bool;
            }
        }
    }
    if (I.SchleifenListe.size() > frame->LoopCount)
        I.SchleifenListe.resize(frame->LoopCount);
}

// Jumps over a declaration met while running. The first pass scans for its end and keeps that
// position in the record; later passes go straight there.
void InterPrSkipDeclaration(TInterPr& I) {
    const QString name = InterPrReadWord(I, u"( ");
    TProcedureRecord* procedure = nullptr;
    if (!InterPrFindProcedure(I, InterPrUpperCase(name), procedure))
        throw EInterRun(67, {name});
    if (procedure->SkipLine >= 0) {
        I.S = procedure->SkipColumn;
        I.Z = procedure->SkipLine;
        return;
    }
    // Starts at 1 for the declaration itself. A procedure nested in it raises the level to 2, its
    // end word brings it back to 1, and the outer end word gives 0 and stops the scan. If the
    // source ends first, that end is the position kept.
    int level = 1;
    while (I.Z < I.T.size()) {
        const QString word = InterPrReadScanWord(I);
        // A ";" standing alone makes the scan go on at column 1 of the next line, so keywords
        // behind it do not change the level.
        if (word == u";") {
            I.S = 1;
            ++I.Z;
        } else if (IsKeyword(word, TKeyword::kw_procedure) || IsKeyword(word, TKeyword::kw_function)) {
            ++level;
        } else if ((IsKeyword(word, TKeyword::kw_endprocedure) ||
                    IsKeyword(word, TKeyword::kw_endfunction)) &&
                   --level == 0) {
            break;
        }
    }
    procedure->SkipColumn = I.S;
    procedure->SkipLine = I.Z;
}

// Sets the result of the innermost running call, read as the type its record declares; outside any
// call it raises 61.
void InterPrResultStatement(TInterPr& I) {
    if (I.StackListe.empty())
        throw EInterRun(61);
    // Recursive calls while the value is evaluated share the result variable: it is set last.
    TVariable& result = I.StackListe.back()->Procedure->ResultVariable;
    switch (result.Typ) {
    case vtText: {
        QString text;
        InterPrEvalString(I, true, false, text);
        result.Text = text;
        break;
    }
    case vtZahl: {
        const double value = InterPrEvalNumber(I, true);
        result.Zahl = value;
        break;
    }
    case vtBool: {
        const bool value = InterPrEvalBool(I, true);
        result.Bool = value;
        break;
    }
    default:
        // For any other result type the value is left unread.
        break;
    }
}

} // namespace korvanta
