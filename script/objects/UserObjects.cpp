#include "objects/UserObjects.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/Variable.h"
#include "objects/ObjDescription.h"
#include "objects/ObjVariable.h"
#include "objects/ObjectPaths.h"
#include "os/ERegistry.h"
#include "os/SafeFileWrite.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"
#include "text/AnsiCodePage.h"
#include "text/DateUtils.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <vector>

namespace korvanta {

namespace {

// Saved files are read back whole; a description larger than this is no object of a script.
constexpr qint64 userObjectMaxFileSize = 64 * 1024 * 1024;

const QString userObjectLineEnd = QStringLiteral("\r\n");

bool userObjectNameTaken(const TObjVariable& Obj, const QString& Name) {
    const TObjPropAndChilds& element = Obj.A.front();
    return (element.Properties && element.Properties->IndexOf(Name) >= 0) ||
           (element.ChildObjects && element.ChildObjects->IndexOf(Name) >= 0);
}

// The value of a new member of that type word, "=" and an expression when one follows; nullopt for
// a word that names no kind.
std::optional<TObjValue> userObjectInitialValue(TInterPr& I, const QString& Type) {
    const bool given = InterPrReadNextChar(I) == u'=';
    const auto text = [&] {
        QString value;
        if (given)
            InterPrEvalString(I, true, false, value);
        return value;
    };
    if (IsKeyword(Type, TKeyword::kw_string))
        return TObjValue::String(text());
    if (IsKeyword(Type, TKeyword::kw_byte) || IsKeyword(Type, TKeyword::kw_integer))
        return TObjValue::Integer(given ? InterPrEvalInteger(I, true) : 0);
    if (IsKeyword(Type, TKeyword::kw_time)) {
        const QString value = text();
        return TObjValue::DateTime(given ? InterPrStrToTime(value) : 0);
    }
    // A date declared without a value holds the day the dates count from (30.12.1899).
    if (IsKeyword(Type, TKeyword::kw_date)) {
        const QString value = text();
        return TObjValue::DateTime(given ? InterPrStrToDate(value) : 0);
    }
    if (IsKeyword(Type, TKeyword::kw_boolean))
        return TObjValue::Boolean(given && InterPrEvalBool(I, true));
    if (IsKeyword(Type, TKeyword::kw_single) || IsKeyword(Type, TKeyword::kw_double))
        return TObjValue::Float(given ? InterPrEvalNumber(I, true) : 0);
    return std::nullopt;
}

// A name or value the text cannot carry: "$" cuts a line into fields, a line break ends it.
void userObjectCheckField(const QString& Name, const QString& Field, bool LineBreakAllowed) {
    if (Field.contains(u'$') || (!LineBreakAllowed && (Field.contains(u'\r') || Field.contains(u'\n'))))
        throw EInterRun(108, {Name});
}

// A string value: every CR LF a character 0x01; a lone CR or LF would end the line, so it stops
// the saving like a "$".
QString userObjectStringField(const QString& Name, const QString& Value) {
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), QString(QChar(1)));
    userObjectCheckField(Name, text, false);
    return text;
}

// The shortest decimal text that reads back as the same value, with "." as the separator and
// never with an exponent (the loader would not read one): a tiny value keeps its digits instead of
// becoming "0" or "-0".
QString userObjectNumber(double Value) {
    if (!std::isfinite(Value))
        return QStringLiteral("0.0");
    // Qt writes -0 without its sign.
    if (Value == 0)
        return std::signbit(Value) ? QStringLiteral("-0") : QStringLiteral("0");
    return QString::number(Value, 'f', QLocale::FloatingPointShortest);
}

void userObjectWriteMember(const QString& Name, const TObjProperty& Property, QString& Text) {
    userObjectCheckField(Name, Name, false);
    const TObjValue& value = Property.ActValue;
    QString line;
    switch (value.Kind()) {
    case TObjValue::ovEmpty:
        line = (Property.IsClass ? QStringLiteral("17$") : QStringLiteral("15$")) + Name + u'$';
        break;
    case TObjValue::ovDouble:
    case TObjValue::ovCurrency:
        line = QStringLiteral("10$") + Name + u'$' + userObjectNumber(value.Number());
        break;
    case TObjValue::ovInteger:
        line = QStringLiteral("4$") + Name + u'$' + QString::number(qint32(value.Number()));
        break;
    case TObjValue::ovByte:
        // The placeholder of a method with an integer result, as its description gave it.
        line = QStringLiteral("16$4$") + Name + QStringLiteral("$0");
        break;
    case TObjValue::ovDateTime:
        // A time of day alone as a time; a date with its time when it has one.
        line = (std::trunc(value.Number()) == 0 ? QStringLiteral("6$") : QStringLiteral("7$")) + Name + u'$' +
               ObjValueAsText(value);
        break;
    case TObjValue::ovBoolean:
        line = QStringLiteral("11$") + Name + u'$' + ObjValueAsText(value);
        break;
    case TObjValue::ovString:
        line = QStringLiteral("1$") + Name + u'$' + userObjectStringField(Name, value.Text());
        break;
    }
    if (Property.ReadOnly)
        line += u'$' + GetUserCommand(QStringLiteral("readonly"));
    Text += line + userObjectLineEnd;
}

// The code page when it has every character, else UTF-8 behind its signature.
QByteArray userObjectFileBytes(const QString& Text) {
    for (QChar c : Text) {
        if (UnicodeToWindows1252Byte(c.unicode()) < 0)
            return QByteArrayLiteral("\xEF\xBB\xBF") + Text.toUtf8();
    }
    return UnicodeToWindows1252(Text);
}

// Key paths name keys of the user's store from its root.
QString userObjectKey(const QString& Key) {
    return Key.startsWith(u'\\') ? Key : u'\\' + Key;
}

} // namespace

TObjPropAndChilds& UserObjectLists(TObjVariable& Obj) {
    TObjPropAndChilds& element = Obj.A.front();
    if (!element.Properties)
        element.Properties = std::make_unique<TObjPropertyList>();
    if (!element.ChildObjects)
        element.ChildObjects = std::make_unique<TObjChildList>();
    return element;
}

void UserObjectAddProperty(TInterPr& I, TObjVariable& Obj) {
    InterPrExpectOpenParen(I);
    QString name;
    InterPrEvalString(I, false, true, name);
    if (userObjectNameTaken(Obj, name))
        throw EInterRun(0, {name});
    if (InterPrReadNextChar(I) != u':')
        throw EInterRun(1);
    InterPrReadChar(I);
    InterPrSkipBlanks(I);
    const QString type = InterPrReadUpperWord(I, u" =,();");
    TObjPropAndChilds& element = UserObjectLists(Obj);
    if (IsKeyword(type, TKeyword::kw_object)) {
        auto child = NewUserObject(name, QString());
        child->Owner = Obj.Owner;
        UserObjectLists(*child);
        element.ChildObjects->Add(name, std::move(child));
    } else {
        const std::optional<TObjValue> value = userObjectInitialValue(I, type);
        if (!value)
            throw EInterRun(2);
        auto property = std::make_unique<TObjProperty>();
        property->OldValue = *value;
        property->ActValue = *value;
        element.Properties->Add(name, std::move(property));
    }
    InterPrExpectCloseParen(I);
}

void UserObjectFreeChild(TVariable& Variable, TObjVariable& Parent, TObjVariable& Obj) {
    if (&Obj == Variable.Obj.get()) {
        const QString name = Obj.ObjectName;
        Variable.Obj.Reset(NewUserObject(name, QString()));
        return;
    }
    TObjChildList* children = Parent.A.front().ChildObjects.get();
    for (int i = 0; children && i < children->Count(); ++i) {
        if (&children->Items(i) == &Obj) {
            DisposeObjVariable(children->Take(i));
            return;
        }
    }
}

void UserObjectWriteBody(const TObjVariable& Obj, QString& Text) {
    // The blocks of the children, depth first, without recursion: each open object with the
    // position of its next child.
    struct Open {
        const TObjVariable* Obj;
        int NextChild;
    };
    std::vector<Open> open{{&Obj, 0}};
    while (!open.empty()) {
        Open& current = open.back();
        const TObjPropAndChilds& element = current.Obj->A.front();
        const TObjChildList* children = element.ChildObjects.get();
        if (children && current.NextChild < children->Count()) {
            const QString& name = children->Names(current.NextChild);
            userObjectCheckField(name, name, false);
            Text += QStringLiteral("40$") + name + userObjectLineEnd;
            open.push_back({&children->Items(current.NextChild++), 0});
            continue;
        }
        for (int i = 0; element.Properties && i < element.Properties->Count(); ++i)
            userObjectWriteMember(element.Properties->Names(i), element.Properties->Items(i), Text);
        open.pop_back();
        if (!open.empty()) {
            const Open& parent = open.back();
            Text += QStringLiteral("41$") + parent.Obj->A.front().ChildObjects->Names(parent.NextChild - 1) +
                    userObjectLineEnd;
        }
    }
}

QString UserObjectText(const TObjVariable& Obj) {
    QString text = QStringLiteral("40$") + Obj.ObjectTyp + userObjectLineEnd;
    UserObjectWriteBody(Obj, text);
    return text + QStringLiteral("41$") + Obj.ObjectTyp;
}

void UserObjectSave(TInterPr& I, TObjVariable& Obj, TUserObjectSave Mode) {
    if (Mode == TUserObjectSave::Show)
        return;
    const QString target = InterPrStringArgOpen(I);
    if (Mode == TUserObjectSave::ToFile) {
        InterPrExpectCloseParen(I);
        CheckScriptAccess(I, TScriptAccess::FileWrite, target);
        const QString text = UserObjectText(Obj);
        QString error;
        if (!WriteFileAtomic(InterPrScriptPath(target), userObjectFileBytes(text), false, &error))
            throw EFCreateError(error);
        return;
    }
    InterPrExpectComma(I);
    QString valueName;
    InterPrEvalString(I, false, false, valueName);
    valueName = InterPrUpperCase(valueName);
    InterPrExpectCloseParen(I);
    CheckScriptAccess(I, TScriptAccess::RegistryWrite, target);
    const QString text = UserObjectText(Obj);
    TERegistry registry;
    if (!registry.OpenKey(userObjectKey(target), true) || !registry.WriteString(valueName, text))
        throw EInterRun(15, {target});
}

void UserObjectLoad(TInterPr& I, TObjVariable& Obj, bool FromRegistry) {
    const QString target = InterPrUpperCase(InterPrStringArgOpen(I));
    QString valueName;
    if (FromRegistry) {
        InterPrExpectComma(I);
        InterPrEvalString(I, false, false, valueName);
        valueName = InterPrUpperCase(valueName);
    }
    InterPrExpectCloseParen(I);
    CheckScriptAccess(I, FromRegistry ? TScriptAccess::RegistryRead : TScriptAccess::FileRead, target);
    FreeObjVariable(&Obj);
    if (FromRegistry) {
        TERegistry registry;
        if (!registry.OpenKey(userObjectKey(target), false))
            throw EInterRun(25, {target});
        const QString text = registry.ReadString(valueName, QString());
        StampObjVariable(Obj);
        LoadObjDescription(Obj, text);
        return;
    }
    const QString path = InterPrScriptPath(target);
    if (!QFileInfo(path).isFile())
        throw EInterRun(24, {target});
    const QStringList lines = LoadTextFileLines(path, userObjectMaxFileSize);
    StampObjVariable(Obj);
    int lineIndex = 0;
    LoadObjDescription(Obj, lines, lineIndex, 1);
}

} // namespace korvanta
