/*
 * Runs variable declarations, the increment and decrement call and the split of a text into an
 * array, and resolves names across programs. The statement functions read their arguments straight
 * from the interpreter's current position, so their reads must stay in the order of the script's
 * syntax. A declaration goes into the Locals of the top stack entry, or into the instance's
 * VariablenListe while the stack is empty. List keys are upper-cased names; CaseSentitiveName
 * keeps the spelling. The global functions work on the list in ScriptRuntime(), which
 * InterPrFindVariable asks last.
 */
#include "interpreter/InterPrProcedures.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/ObjVariable.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

namespace korvanta {

namespace {

// The value of one declared name or array cell, by the declaration's type.
void interPrReadInitialValue(TInterPr& I, TVariableTyp Typ, bool ExpectEquals, double& Zahl, bool& Bool,
                             QString& Text) {
    switch (Typ) {
    case vtText:
        InterPrEvalString(I, ExpectEquals, false, Text);
        break;
    case vtZahl:
        Zahl = InterPrEvalNumber(I, ExpectEquals);
        break;
    case vtBool:
        Bool = InterPrEvalBool(I, ExpectEquals);
        break;
    default:
        // Other types take no value here: at most the equals sign is expected, and the three
        // outputs stay as they were.
        if (ExpectEquals)
            InterPrExpectEquals(I);
        break;
    }
}

// A program without an instance has no variables to offer and leaves Variable untouched; a miss in
// an instance sets it to null.
bool interPrFindVariableInProgram(TProgram* Program, TVariable*& Variable, const QString& UpperName) {
    if (!Program || !Program->InterPr)
        return false;
    Variable = Program->InterPr->VariablenListe.Find(UpperName);
    return Variable != nullptr;
}

bool interPrFindVariableInModule(const TGetModulProgram& GetModule, TVariable*& Variable,
                                 const QString& UpperName) {
    if (!GetModule)
        return false;
    // Starts as null, so a callback that supplies no program counts as a miss.
    TProgram* program = nullptr;
    GetModule(program);
    return interPrFindVariableInProgram(program, Variable, UpperName);
}

// Writes only the field that belongs to Typ; a number that cannot be read falls back to 0.
void interPrSetGlobalValue(TVariable& Variable, TVariableTyp Typ, const QString& Value) {
    Variable.Typ = Typ;
    switch (Typ) {
    case vtText:
        Variable.Text = Value;
        break;
    case vtZahl:
        Variable.Zahl = StrToFloatDefEx(Value, 0);
        break;
    case vtBool:
        Variable.Bool = StrToBoolean(Value);
        break;
    default:
        break;
    }
}

TVariable& interPrNewGlobal(const QString& Name, TVariableTyp Typ, const QString& Value) {
    auto variable = std::make_unique<TVariable>();
    // Only the stored spelling is cut to MaxVariableNameLength; the key passed to Add below comes
    // from the full name.
    variable->CaseSentitiveName = AnsiString(Name.left(MaxVariableNameLength));
    interPrSetGlobalValue(*variable, Typ, Value);
    return *ScriptRuntime().GlobalVariableList.Add(InterPrUpperCase(Name), std::move(variable));
}

} // namespace

// Creates the variables name by name, then reads type and initial value once, into the last one,
// and copies them to the others. With x and y declared together and the value 5, the parser fills
// y and the final loop gives x the same type and 5.
void InterPrDeclareVariables(TInterPr& I) {
    std::vector<TVariable*> declared;
    for (;;) {
        const QString name = InterPrReadWord(I, u" ,[:");
        if (InterPrIsReservedWord(name))
            throw EInterRun(53, {name});
        const QString upperName = InterPrUpperCase(name);
        TVariable* variable = nullptr;
        if (I.StackListe.empty()) {
            // A library's variable of that name may be hidden; the program's own may not be twice.
            TVariable* existing = nullptr;
            if (InterPrLookupVariable(I, existing, upperName) && existing->Owner == &I)
                throw EInterRun(66, {name});
            variable = InterPrNewVariable(I, I.VariablenListe, upperName, name);
        } else {
            // Only the innermost Locals are checked for a duplicate, so a local may carry the name
            // of a variable declared outside.
            TVariableList& locals = I.StackListe.back()->Locals;
            if (locals.Find(upperName))
                throw EInterRun(66, {name});
            variable = InterPrNewVariable(I, locals, upperName, name);
        }
        // These pointers are used until the function ends, so adding further variables to the list
        // must not move the earlier ones.
        declared.push_back(variable);
        // The size belongs to the single name before the bracket: in "a[3], b" only a becomes a
        // list.
        if (InterPrReadNextChar(I) == u'[') {
            InterPrReadChar(I);
            const int cells = InterPrEvalInteger(I, false);
            InterPrExpectCloseBracket(I);
            InterPrSetListCount(*variable, cells);
            variable->HasList = true;
        }
        if (InterPrReadNextChar(I) != u',')
            break;
        InterPrReadChar(I);
    }

    // The loop adds a variable before it can break, so the vector is never empty here.
    TVariable& last = *declared.back();
    InterPrReadType(I, last);
    // The position behind the type is kept so that the search for an equals sign can be undone
    // when none follows.
    const int S = I.S;
    const int Z = I.Z;
    if (InterPrReadNextChar(I) == u'=') {
        if (last.HasList) {
            InterPrReadChar(I);
            InterPrExpectOpenParen(I);
            // The script must give exactly one value per cell: three cells need three values with
            // two commas, and zero cells just the empty parentheses.
            for (qsizetype cell = 0; cell < last.List.size(); ++cell) {
                if (cell > 0)
                    InterPrExpectComma(I);
                TAchtBytes& value = last.List[cell];
                interPrReadInitialValue(I, last.Typ, false, value.Zahl, value.Bool, value.Text);
            }
            InterPrExpectCloseParen(I);
        } else {
            // The equals sign was only peeked at, so the reader still has to consume it; the list
            // branch did that itself.
            interPrReadInitialValue(I, last.Typ, true, last.Zahl, last.Bool, last.Text);
        }
    } else {
        I.S = S;
        I.Z = Z;
    }
    // Every name of the statement is of the last name's type and starts with its value; an object
    // variable with an empty user object of its own name.
    for (TVariable* variable : declared) {
        // Only type and single values are copied; List and HasList stay as each name's own bracket
        // set them.
        if (variable != &last) {
            variable->Typ = last.Typ;
            variable->ExactTyp = last.ExactTyp;
            variable->ByReference = last.ByReference;
            variable->Text = last.Text;
            variable->Zahl = last.Zahl;
            variable->Bool = last.Bool;
        }
        if (variable->Typ == vtObject) {
            const QString name = variable->CaseSentitiveName.toQString();
            variable->Obj.Reset(NewUserObject(InterPrUpperCase(name), name));
        }
    }
}

// The amount is optional, defaults to 1 and is read as an integer, although the variable holds a
// double. A variable at 5 with amount 2 becomes 7 or, when decreasing, 3.
void InterPrIncDec(TInterPr& I, bool Increase) {
    InterPrExpectOpenParen(I);
    const QString name = InterPrReadWord(I, u" ),\t");
    int amount = 1;
    if (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        amount = InterPrEvalInteger(I, false);
    }
    InterPrExpectCloseParen(I);
    TVariable* variable = nullptr;
    // Locals are tried first, so a local wins over an outer variable of the same name.
    if (!InterPrFindLocalVariable(I, variable, name, false, false) &&
        !InterPrLookupVariable(I, variable, name))
        throw EInterRun(17, {name});
    if (variable->Typ != vtZahl)
        throw EInterRun(57, {name});
    // Converting before negating keeps the smallest int from overflowing.
    variable->Zahl += Increase ? amount : -double(amount);
}

// Variable must be a declared text list; both conditions are tested before anything is read from
// the script.
void InterPrSplitToArray(TInterPr& I, TVariable& Variable) {
    const QString name = Variable.CaseSentitiveName.toQString();
    if (Variable.Typ != vtText)
        throw EInterRun(46, {name});
    if (!Variable.HasList)
        throw EInterRun(45, {name});
    // The word itself is not needed, as the caller already passed the variable; reading it moves
    // the position on to the arguments.
    InterPrReadWord(I, u" (");
    const QString text = InterPrStringArgFirst(I);
    const QString separators = InterPrStringArgLast(I);
    // Cleared only after both arguments are evaluated, so they may still read the old cells of
    // this same list.
    Variable.List.clear();
    TTokenizer tokens(text, separators, 0);
    while (!tokens.TokenEnd()) {
        const QString token = tokens.TokenNext();
        // Empty pieces are dropped: "a;;b" split at ";" gives two cells. The list's size follows
        // the pieces, not the declared count.
        if (!token.isEmpty())
            Variable.List.append(TAchtBytes{0, false, token});
    }
}

// The first hit wins, so the order of the steps decides which of several equal names a script
// sees: own variables, libraries, the form module, the other modules, SubModul, then globals.
bool InterPrFindVariable(TInterPr& I, TVariable*& Variable, const QString& Name) {
    const QString upperName = InterPrUpperCase(Name);
    Variable = I.VariablenListe.Find(upperName);
    if (Variable)
        return true;
    // Only a library's own VariablenListe is searched; the libraries it uses in turn are not
    // followed.
    for (const auto& [fileName, library] : I.UsesListe) {
        if (interPrFindVariableInProgram(library, Variable, upperName))
            return true;
    }
    if (I.FOnGetFormModul) {
        TProgram* module = nullptr;
        int index = 0;
        I.FOnGetFormModul(module, index);
        if (interPrFindVariableInProgram(module, Variable, upperName))
            return true;
    }
    if (interPrFindVariableInModule(I.FOnGetLocalModulProgram, Variable, upperName) ||
        interPrFindVariableInModule(I.FOnGetModulProgram, Variable, upperName) ||
        interPrFindVariableInModule(I.FOnGetMainModul, Variable, upperName))
        return true;
    if (I.SubModul) {
        Variable = I.SubModul->VariablenListe.Find(upperName);
        if (Variable)
            return true;
    }
    Variable = ScriptRuntime().GlobalVariableList.Find(upperName);
    return Variable != nullptr;
}

// Takes the lowest free number and hands the name back in Name: with RegisterVar1 and RegisterVar3
// present it gives RegisterVar2. A deleted number is therefore used again.
void RegisterGlobalVariable(TVariableTyp Typ, const QString& Value, QString& Name) {
    const TVariableList& globals = ScriptRuntime().GlobalVariableList;
    for (int number = 1;; ++number) {
        Name = QStringLiteral("RegisterVar") + QString::number(number);
        if (!globals.Find(InterPrUpperCase(Name)))
            break;
    }
    interPrNewGlobal(Name, Typ, Value);
}

// A duplicate raises error 74 instead of returning false, so a normal return is true.
bool AddGlobalVariable(const QString& Name, TVariableTyp Typ, const QString& Value) {
    if (ScriptRuntime().GlobalVariableList.Find(InterPrUpperCase(Name)))
        throw EInterRun(74, {Name});
    interPrNewGlobal(Name, Typ, Value);
    return true;
}

bool DeleteGlobalVariable(const QString& Name) {
    if (!ScriptRuntime().GlobalVariableList.Remove(InterPrUpperCase(Name)))
        throw EInterRun(75, {Name});
    return true;
}

// Raises error 75 for an unknown name and never returns null, which lets the getters below
// dereference the result unchecked.
TVariable* FindGlobalVariable(const QString& Name) {
    TVariable* variable = ScriptRuntime().GlobalVariableList.Find(InterPrUpperCase(Name));
    if (!variable)
        throw EInterRun(75, {Name});
    return variable;
}

// Like the other two getters, reads its field without looking at Typ; nothing is converted.
bool GetGlobalVariableBool(const QString& Name) {
    return FindGlobalVariable(Name)->Bool;
}

void GetGlobalVariableText(const QString& Name, QString& Text) {
    Text = FindGlobalVariable(Name)->Text;
}

double GetGlobalVariableNumber(const QString& Name) {
    return FindGlobalVariable(Name)->Zahl;
}

} // namespace korvanta
