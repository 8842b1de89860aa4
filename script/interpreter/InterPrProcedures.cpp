/*
 * Creates variables, finds them in the call frames, and reads the header of a procedure or
 * function into a record. InterPrDeclareProcedure leans on InterPrReadType for the parameters and
 * the result, and the record it files is what InterPrFindOwnProcedure later returns.
 * SubMethodeListe owns the records and SubMethodeIndex only points at them, so a record has to
 * stay in the list as long as the index names it.
 */
#include "interpreter/InterPrProcedures.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"

#include <vector>

namespace korvanta {

namespace {

AnsiString procedureNamePart(const QString& Name) {
    return AnsiString(Name.left(MaxVariableNameLength));
}

} // namespace

TProcedureRecord* InterPrFindOwnProcedure(const TInterPr& I, const QString& UpperName) {
    if (I.SubMethodeIndex.isEmpty())
        return nullptr;
    // The name is cut exactly as when the record was filed; without that, a name longer than
    // MaxVariableNameLength would not be found.
    return I.SubMethodeIndex.value(UpperName.left(MaxVariableNameLength), nullptr);
}

std::unique_ptr<TVariable> InterPrNewVariable(TInterPr& I, const QString& Name) {
    auto variable = std::make_unique<TVariable>();
    variable->CaseSentitiveName = procedureNamePart(Name);
    variable->Owner = &I;
    return variable;
}

TVariable* InterPrNewVariable(TInterPr& I, TVariableList& List, const QString& UpperName,
                              const QString& Name) {
    return List.Add(UpperName, InterPrNewVariable(I, Name));
}

bool InterPrFindLocalVariable(const TInterPr& I, TVariable*& Variable, const QString& Name,
                              bool SkipInnermost, bool InnermostOnly) {
    Variable = nullptr;
    if (I.StackListe.empty())
        return false;
    const QString upperName = InterPrUpperCase(Name);
    // With three frames the search starts at index 2, or at 1 with SkipInnermost; InnermostOnly
    // makes the start also the end. With one frame and SkipInnermost it starts at -1, which the
    // test frame >= 0 stops even when last is -1 too.
    int frame = int(I.StackListe.size()) - 1 - (SkipInnermost ? 1 : 0);
    const int last = InnermostOnly ? frame : 0;
    for (; frame >= last && frame >= 0; --frame) {
        if (TVariable* found = I.StackListe[frame]->Locals.Find(upperName)) {
            Variable = found;
            return true;
        }
    }
    return false;
}

void InterPrDeclareProcedure(TInterPr& I, const QString& UpperName, const QString& Name, bool IsFunction) {
    auto owned = std::make_unique<TProcedureRecord>();
    TProcedureRecord& procedure = *owned;
    procedure.Instance = &I;
    procedure.UpperName = procedureNamePart(UpperName);
    procedure.Name = procedureNamePart(Name);
    procedure.IsFunction = IsFunction;
    // The pointer is taken before the move below empties owned. The record itself stays where it
    // is, so the reference procedure remains valid.
    I.SubMethodeIndex.insert(UpperName.left(MaxVariableNameLength), owned.get());
    I.SubMethodeListe.push_back(std::move(owned));

    if (InterPrReadNextChar(I) == u'(') {
        InterPrReadChar(I);
        procedure.ParameterColumn = I.S;
        procedure.ParameterLine = I.Z;
        int parameters = 0;
        if (InterPrReadNextChar(I) != u')') {
            // Names collect until a type comes, which then holds for all since groupStart. In (a,
            // b : integer; s : string) the type behind b fills entries 0 and 1 and moves
            // groupStart to 2, so string goes to entry 2 alone.
            int groupStart = 0;
            for (;;) {
                if (InterPrReadNextChar(I) == u';')
                    InterPrReadChar(I);
                QString parameter = InterPrReadWord(I, u" ,;:");
                if (IsKeyword(InterPrUpperCase(parameter), TKeyword::kw_var))
                    parameter = InterPrReadWord(I, u" ,;:");
                // Tested before counting, so 20 names pass and the 21st raises the error before
                // ParameterTypes could be written past its end.
                if (parameters == MaxProcedureParameters)
                    throw EInterRun(101, {Name});
                ++parameters;
                if (InterPrReadNextChar(I) == u',') {
                    InterPrReadChar(I);
                    continue;
                }
                TVariable group;
                InterPrReadType(I, group);
                for (int i = groupStart; i < parameters; ++i)
                    procedure.ParameterTypes[i] = group.Typ;
                groupStart = parameters;
                if (InterPrReadNextChar(I) == u')')
                    break;
            }
        }
        InterPrExpectCloseParen(I);
    }

    procedure.ResultVariable.CaseSentitiveName = procedure.Name;
    procedure.ResultVariable.Owner = &I;
    if (IsFunction)
        InterPrReadType(I, procedure.ResultVariable);
    procedure.BodyLine = I.Z;
    procedure.BodyColumn = I.S;

    // This word is read on trial. If it is not External it belongs to the body, so the position
    // goes back to the one saved just before.
    const QString clause = InterPrReadWord(I, u" ();");
    if (clause.compare(u"External", Qt::CaseInsensitive) == 0) {
        procedure.IsExternal = true;
        procedure.LibraryName = AnsiString(InterPrStringArgFirst(I).left(20));
        procedure.RoutineName = AnsiString(InterPrStringArgNext(I).left(64));
        procedure.CallingConvention = AnsiString(InterPrStringArgLast(I).left(10));
        procedure.BodyLine = I.Z;
        procedure.BodyColumn = I.S;
    } else {
        I.Z = procedure.BodyLine;
        I.S = procedure.BodyColumn;
    }

    const TKeyword open = IsFunction ? TKeyword::kw_function : TKeyword::kw_procedure;
    const TKeyword close = IsFunction ? TKeyword::kw_endfunction : TKeyword::kw_endprocedure;
    // The header just read counts as level 1. A nested declaration of the same kind raises it to 2
    // and its end word brings it back to 1, so only the matching end word reaches 0. A function
    // inside a procedure uses other words and does not count.
    int level = 1;
    InterPrSkipBlanks(I);
    while (I.Z < I.T.size()) {
        const QString word = InterPrReadUpperWord(I, u" ");
        if (IsKeyword(word, open)) {
            ++level;
        } else if (IsKeyword(word, close) && --level == 0) {
            I.Z = procedure.BodyLine;
            I.S = procedure.BodyColumn;
            return;
        }
    }
    I.Z = procedure.BodyLine;
    I.S = procedure.BodyColumn;
    throw EInterRun::AfterWord(52, GetUserCommand(KeywordName(close)));
}

void InterPrReadType(TInterPr& I, TVariable& Variable) {
    if (InterPrReadNextChar(I) != u':')
        throw EInterRun(1);
    InterPrReadChar(I);
    // A closing bracket or semicolon ends the type word and stays unread, which the parameter loop
    // of InterPrDeclareProcedure relies on.
    const QString word = InterPrReadUpperWord(I, u" ();");
    static constexpr struct {
        TKeyword Keyword;
        TVariableTyp Typ;
        TVariableTypeExact ExactTyp;
    } types[] = {
        {TKeyword::kw_object, vtObject, vteNone}, {TKeyword::kw_string, vtText, vteNone},
        {TKeyword::kw_boolean, vtBool, vteNone},  {TKeyword::kw_integer, vtZahl, vteInteger},
        {TKeyword::kw_single, vtZahl, vteSingle}, {TKeyword::kw_double, vtZahl, vteDouble},
        {TKeyword::kw_float, vtZahl, vteFloat},   {TKeyword::kw_byte, vtZahl, vteByte},
    };
    for (const auto& type : types) {
        if (IsKeyword(word, type.Keyword)) {
            Variable.Typ = type.Typ;
            // Object, string and boolean leave ExactTyp as the variable had it.
            if (type.ExactTyp != vteNone)
                Variable.ExactTyp = type.ExactTyp;
            return;
        }
    }
    throw EInterRun(47, {word});
}

bool InterPrIsReservedWord(const QString& Word) {
    static constexpr TKeyword reserved[] = {
        TKeyword::kw_var,         TKeyword::kw_procedure, TKeyword::kw_endprocedure, TKeyword::kw_function,
        TKeyword::kw_endfunction, TKeyword::kw_exist,     TKeyword::kw_if,           TKeyword::kw_endif,
        TKeyword::kw_while,       TKeyword::kw_wend,      TKeyword::kw_for,          TKeyword::kw_next,
        TKeyword::kw_selectcase,  TKeyword::kw_endcase,   TKeyword::kw_case,
    };
    const QString upper = InterPrUpperCase(Word);
    for (TKeyword keyword : reserved) {
        if (IsKeyword(upper, keyword))
            return true;
    }
    return false;
}

} // namespace korvanta
