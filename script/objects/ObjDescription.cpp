/*
 * Builds an object's properties and child objects from a line-based text. Each line is split at
 * "$" and its leading number decides the case: 40 opens an object, 41 closes one, and other
 * numbers are the kind of a member, which also selects how its value is converted.
 * LoadObjDescription keeps the open objects on a stack of its own and adds members to the
 * innermost one. An object must have been begun, or already have a property list, before members
 * can be added.
 */
#include "objects/ObjDescription.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "objects/ObjVariable.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <vector>

namespace korvanta {

namespace {

// These codes share the first field with the member kinds, so 40 and 41 are not available as
// kinds.
enum : int {
    ObjectLine = 40,
    EndLine = 41,
};

// A line may stop early: fields that are not there read as empty text.
QString descriptionField(const QStringList& Fields, qsizetype Index) {
    return Index < Fields.size() ? Fields.at(Index) : QString();
}

// CR, LF and CR LF each end a line; a line break at the very end adds no empty line.
QStringList descriptionLines(const QString& Text) {
    // "a", CR LF, "b", LF gives "a" and "b": the LF after the CR is skipped, and after the last
    // break start equals the size, so nothing is added. Two LFs in a row do give an empty line
    // between them.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(Text.mid(start, i - start));
        if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < Text.size())
        lines.append(Text.mid(start));
    return lines;
}

// ResultKind counts only for kind 16. Integer and float texts that cannot be read become 0.
TObjValue descriptionValue(int Kind, int ResultKind, const QString& Value) {
    switch (Kind) {
    case 1: {
        QString text = Value;
        // A real line break would end the description line, so the text carries character 1 in its
        // place.
        return TObjValue::String(text.replace(QChar(1), QStringLiteral("\r\n")));
    }
    case 2:
    case 3:
    case 4:
    case 5:
        return TObjValue::Integer(StrToLongDef(Value, 0));
    case 6:
        return TObjValue::DateTime(InterPrStrToTime(Value));
    case 7: {
        // A date, with a time of day behind a blank when it has one.
        const qsizetype blank = Value.indexOf(u' ');
        if (blank < 0)
            return TObjValue::DateTime(InterPrStrToDate(Value));
        const double date = InterPrStrToDate(Value.left(blank));
        const double time = InterPrStrToTime(Value.mid(blank + 1));
        // Before day zero the time of day counts away from zero: date -1 with 06:00 is -1 - 0.25 =
        // -1.25. Adding would give -0.75, another moment.
        return TObjValue::DateTime(date < 0 ? date - time : date + time);
    }
    case 9:
    case 10:
        return TObjValue::Float(StrToFloatDefEx(Value, 0));
    case 11:
        return TObjValue::Boolean(StrToBoolean(Value));
    case 15:
    case 17:
        return TObjValue();
    case 16:
        // Kind 16 ignores the text and starts with the empty value of its result kind: 11 gives
        // false, 1 an empty string.
        switch (ResultKind) {
        case 1:
            return TObjValue::String(QString());
        case 2:
        case 3:
        case 4:
        case 5:
            return TObjValue::OneByte(0);
        case 9:
        case 10:
            return TObjValue::Currency(0);
        case 11:
            return TObjValue::Boolean(false);
        default:
            return TObjValue();
        }
    default:
        // Kinds without a case keep their text unchanged, including 0, which a first field that is
        // no number yields.
        return TObjValue::String(Value);
    }
}

} // namespace

// Starts the object afresh under the given type with two empty lists. Obj.A must already hold an
// element, since front() needs one.
void ObjBeginDescription(TObjVariable& Obj, const QString& Type) {
    // The old members and children go with their lists.
    ObjPinsRecordGone(Obj, false);
    Obj.ObjectTyp = Type;
    TObjPropAndChilds& element = Obj.A.front();
    element.Properties = std::make_unique<TObjPropertyList>();
    element.ChildObjects = std::make_unique<TObjChildList>();
}

TObjProperty& AddObjDescriptionProperty(TObjVariable& Obj, int Kind, const QString& Name, int ResultKind,
                                        const QString& Value) {
    TObjPropAndChilds& element = Obj.A.front();
    if (!element.Properties)
        throw EInterRun(23);
    auto property = std::make_unique<TObjProperty>();
    // Old and current value start out equal. The returned reference belongs to the list and lets
    // the caller set flags afterwards.
    property->OldValue = descriptionValue(Kind, ResultKind, Value);
    property->ActValue = property->OldValue;
    property->IsFilled = true;
    property->IsClass = Kind == 17;
    return element.Properties->Add(Name, std::move(property));
}

// The flag is matched without regard to case. Other flags are ignored, and ReadOnly is never
// switched off here.
void ApplyObjDescriptionFlag(TObjProperty& Property, const QString& Flag) {
    if (IsKeyword(InterPrUpperCase(Flag), TKeyword::kw_readonly))
        Property.ReadOnly = true;
}

// LineIndex is both input and result: it ends on the end line that closes the caller's level, or
// at Lines.size() when the text runs out first.
void LoadObjDescription(TObjVariable& Obj, const QStringList& Lines, int& LineIndex, int Level) {
    // The objects open at this moment, innermost last, each with its level: the nesting of the
    // text is kept here rather than on the call stack.
    struct Open {
        TObjVariable* Obj;
        int Level;
    };
    std::vector<Open> open{{&Obj, Level}};
    while (LineIndex < Lines.size()) {
        const QStringList fields = Lines.at(LineIndex).split(u'$');
        const int code = StrToLongDef(fields.constFirst(), 0);
        // This refers to the object and not to the stack entry, so it stays valid when push_back
        // moves the entries.
        TObjVariable& current = *open.back().Obj;
        const int level = open.back().Level;
        if (code == ObjectLine) {
            const QString name = descriptionField(fields, 1);
            ++LineIndex;
            // At level 1 the line describes the given object itself, which is pushed again with
            // level 2. Deeper object lines make children: "40$a", "40$b", "41", "41" opens levels
            // 2 and 3 and returns to 1.
            if (level == 1) {
                ObjBeginDescription(current, name);
                open.push_back({&current, 2});
                continue;
            }
            auto child = std::make_unique<TObjVariable>();
            child->Owner = current.Owner;
            child->ParentObj = &current;
            child->ObjectName = name;
            // An object line has one name, which serves as both the child's name and its type.
            ObjBeginDescription(*child, name);
            TObjPropAndChilds& element = current.A.front();
            if (!element.ChildObjects)
                element.ChildObjects = std::make_unique<TObjChildList>();
            TObjVariable& added = element.ChildObjects->Add(name, std::move(child));
            open.push_back({&added, level + 1});
            continue;
        }
        if (code == EndLine) {
            // The level above reads on behind the end line; the outermost stops before it.
            if (open.size() == 1)
                return;
            open.pop_back();
            ++LineIndex;
            continue;
        }
        // A member line; kind 16 carries its result kind in the second field.
        const qsizetype name = code == 16 ? 2 : 1;
        // In "16$11$f" the result kind is 11 and the name "f"; in "2$x$5$readonly" the name is
        // "x", the value "5" and the flag comes last.
        const int resultKind = code == 16 ? StrToLongDef(descriptionField(fields, 1), 0) : 0;
        TObjProperty& property = AddObjDescriptionProperty(current, code, descriptionField(fields, name),
                                                           resultKind, descriptionField(fields, name + 1));
        if (fields.size() > name + 2)
            ApplyObjDescriptionFlag(property, fields.at(name + 2));
        ++LineIndex;
    }
}

void LoadObjDescription(TObjVariable& Obj, const QString& Text) {
    const QStringList lines = descriptionLines(Text);
    int lineIndex = 0;
    // Level 1 makes the first object line renew Obj instead of adding a child. Lines behind an
    // unmatched end line are not read.
    LoadObjDescription(Obj, lines, lineIndex, 1);
}

} // namespace korvanta
