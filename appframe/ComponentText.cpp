// The text form of components (TVCLManager::ComponentToString, StringToComponent) and the class
// registry it makes components from.
#include "VCLManager.h"

#include "ActionUtils.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/Component.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "stream/TypeInfo.h"
#include "widgets/BitBtn.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CoolBar.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Gauge.h"
#include "widgets/GroupBox.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"
#include "widgets/ScrollBox.h"
#include "widgets/SpeedButton.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"
#include "widgets/TabSheet.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>

#include <memory>

namespace korvanta {

namespace {

// What the text form keeps for a class: its meta-object and a function that makes an instance for
// an owner. The owner may be null, so a factory has to cope with that.
struct ComponentClassEntry {
    const QMetaObject* Class;
    TComponentFactory Factory;
};

// The registry, keyed by the class name that stands behind the colon in the text. The first call
// fills in the built-in classes. RegisterComponentClass also comes through here, so its entries
// are added after them and replace a built-in one of the same name.
QHash<QString, ComponentClassEntry>& componentClasses() {
    static QHash<QString, ComponentClassEntry> classes;
    if (classes.isEmpty()) {
        const auto add = [](const QMetaObject* Class, TComponentFactory Factory) {
            classes.insert(ClassNameOf(Class), {Class, std::move(Factory)});
        };
#define KORVANTA_COMPONENT_CLASS(T)                                                                          \
    add(&T::staticMetaObject, [](ComponentCore* Owner) -> ComponentCore* { return new T(Owner); })
        KORVANTA_COMPONENT_CLASS(TComponent);
        KORVANTA_COMPONENT_CLASS(TTimer);
        KORVANTA_COMPONENT_CLASS(TAction);
        KORVANTA_COMPONENT_CLASS(TActionEx);
        KORVANTA_COMPONENT_CLASS(TActionList);
        KORVANTA_COMPONENT_CLASS(TMenuItem);
        KORVANTA_COMPONENT_CLASS(TPopupMenu);
        KORVANTA_COMPONENT_CLASS(TForm);
        KORVANTA_COMPONENT_CLASS(TLabel);
        KORVANTA_COMPONENT_CLASS(TPanel);
        KORVANTA_COMPONENT_CLASS(TScrollBox);
        KORVANTA_COMPONENT_CLASS(TSplitter);
        KORVANTA_COMPONENT_CLASS(TCustomEdit);
        KORVANTA_COMPONENT_CLASS(TEdit);
        KORVANTA_COMPONENT_CLASS(TMemo);
        KORVANTA_COMPONENT_CLASS(TCheckBox);
        KORVANTA_COMPONENT_CLASS(TButton);
        KORVANTA_COMPONENT_CLASS(TBitBtn);
        KORVANTA_COMPONENT_CLASS(TSpeedButton);
        KORVANTA_COMPONENT_CLASS(TListBox);
        KORVANTA_COMPONENT_CLASS(TComboBox);
        KORVANTA_COMPONENT_CLASS(TDateTimePicker);
        KORVANTA_COMPONENT_CLASS(TPaintBox);
        KORVANTA_COMPONENT_CLASS(TImage);
        KORVANTA_COMPONENT_CLASS(TGroupBox);
        KORVANTA_COMPONENT_CLASS(TRadioGroup);
        KORVANTA_COMPONENT_CLASS(TPageControl);
        KORVANTA_COMPONENT_CLASS(TTabSheet);
        KORVANTA_COMPONENT_CLASS(TStatusBar);
        KORVANTA_COMPONENT_CLASS(TToolBar);
        KORVANTA_COMPONENT_CLASS(TToolButton);
        KORVANTA_COMPONENT_CLASS(TCoolBar);
        KORVANTA_COMPONENT_CLASS(TGauge);
#undef KORVANTA_COMPONENT_CLASS
    }
    return classes;
}

// Writes a text so that it stays on one line, because StringToComponent splits its input at CR and
// LF. Characters below 32 leave the quotes and become #N, and a quote is doubled: it's, a line
// feed and x come out as 'it''s'#10'x'. An empty text gives two quotes rather than nothing, since
// componentTextProperties leaves out a value whose text form is empty.
QString componentTextQuoted(const QString& Text) {
    if (Text.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    for (const QChar c : Text) {
        if (c.unicode() < 32) {
            if (inQuotes)
                out += QLatin1Char('\'');
            inQuotes = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!inQuotes)
            out += QLatin1Char('\'');
        inQuotes = true;
        out += c == QLatin1Char('\'') ? QStringLiteral("''") : QString(c);
    }
    if (inQuotes)
        out += QLatin1Char('\'');
    return out;
}

// Reads a quoted text at Pos ('..', '' inside, #N between the parts); Pos moves behind it.
QString componentTextUnquoted(const QString& Text, qsizetype& Pos) {
    QString out;
    // Quoted parts and #N parts may follow each other without a gap. The first character that
    // starts neither ends the reading without an error, so the caller has to look at Pos to see
    // whether everything was used.
    while (Pos < Text.size()) {
        if (Text[Pos] == QLatin1Char('\'')) {
            ++Pos;
            for (;;) {
                if (Pos >= Text.size())
                    throw EParserError(QStringLiteral("Unterminated string: %1").arg(Text));
                if (Text[Pos] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text; a single one closes
                    // the part.
                    if (Pos + 1 < Text.size() && Text[Pos + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        Pos += 2;
                        continue;
                    }
                    ++Pos;
                    break;
                }
                out += Text[Pos++];
            }
        } else if (Text[Pos] == QLatin1Char('#')) {
            // Takes the whole run of digits as one code. A # without digits fails the conversion,
            // and a code above 0xFFFF does not fit one UTF-16 unit; both raise.
            qsizetype end = ++Pos;
            while (end < Text.size() && Text[end].isDigit())
                ++end;
            bool ok = false;
            const uint code = Text.mid(Pos, end - Pos).toUInt(&ok);
            if (!ok || code > 0xFFFF)
                throw EParserError(QStringLiteral("Invalid character: %1").arg(Text));
            out += QChar(char16_t(code));
            Pos = end;
        } else {
            break;
        }
    }
    return out;
}

// The text of a single value, in the form componentTextAssign reads back. An empty result means
// that the kind has no text form here, and the property is then left out.
QString componentTextValue(const QObject* Obj, const TPropInfo& Info) {
    switch (Info.Kind) {
    case tkInteger:
        return QString::number(GetOrdProp(Obj, Info));
    case tkInt64:
        return QString::number(GetInt64Prop(Obj, Info));
    // 17 significant digits are enough to get the same double back when the text is read.
    case tkFloat:
        return QString::number(GetFloatProp(Obj, Info), 'g', 17);
    case tkEnumeration: {
        const int value = GetOrdProp(Obj, Info);
        if (Info.IsBoolean())
            return value ? QStringLiteral("True") : QStringLiteral("False");
        // A value without a key is written as its number, which componentTextAssign accepts as
        // well.
        const char* key = Info.Property.enumerator().valueToKey(value);
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    case tkSet: {
        const int value = GetOrdProp(Obj, Info);
        const QMetaEnum enumerator = Info.Property.enumerator();
        QStringList keys;
        // A key counts only when all its bits are set, so a key made of several bits needs every
        // one of them; keys of value 0 are skipped because they would match each time. With keys
        // worth 1, 2 and 4, the value 5 lists the first and the third.
        for (int i = 0; i < enumerator.keyCount(); ++i)
            if (enumerator.value(i) != 0 && (value & enumerator.value(i)) == enumerator.value(i))
                keys += QString::fromLatin1(enumerator.key(i));
        return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default:
        return IsStringKind(Info.Kind) ? componentTextQuoted(GetUnicodeStrProp(Obj, Info)) : QString();
    }
}

QString componentTextList(const QStringList& Lines) {
    QStringList quoted;
    for (const QString& line : Lines)
        quoted += componentTextQuoted(line);
    return QStringLiteral("( ") + quoted.join(QLatin1Char(' ')) + QStringLiteral(" )");
}

// The published values of Obj that differ from Default's (a new object of its class, or null).
void componentTextProperties(QString& Out, const QObject* Obj, const QObject* Default, const QString& Prefix,
                             const QString& Indent) {
    for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
        // The name is left out here because componentTextObject writes it in the header line of
        // the object.
        if (!info.Published || info.Kind == tkMethod || info.Name == "Name")
            continue;
        const QString name = Prefix + QString::fromLatin1(info.Name);
        if (info.Kind == tkClass) {
            if (info.ClassValue == TClassValue::StringList) {
                const QStringList lines = GetStringListProp(Obj, info);
                // Without a default object there is nothing to compare with, so the list is
                // written even when it is empty.
                if (!Default || lines != GetStringListProp(Default, info))
                    Out += Indent + name + QStringLiteral(" = ") + componentTextList(lines) +
                           QStringLiteral("\r\n");
                continue;
            }
            const QObject* nested =
                info.ClassValue == TClassValue::Object ? GetObjectProp(Obj, info) : nullptr;
            // Other components are references, which this form does not keep.
            if (!nested || AsComponent(const_cast<QObject*>(nested)))
                continue;
            const QObject* nestedDefault = Default ? GetObjectProp(Default, info) : nullptr;
            // A TStrings object is written as a whole under the added name "Strings", not property
            // by property; componentTextAssign looks for that ending.
            if (auto* strings = qobject_cast<const TStrings*>(nested)) {
                auto* defaultStrings = qobject_cast<const TStrings*>(nestedDefault);
                if (!defaultStrings || strings->ToStringList() != defaultStrings->ToStringList())
                    Out += Indent + name + QStringLiteral(".Strings = ") +
                           componentTextList(strings->ToStringList()) + QStringLiteral("\r\n");
                continue;
            }
            // The inner properties of a nested object come out as dotted paths on lines of the
            // same indent, compared with the same nested object of the default instance.
            componentTextProperties(Out, nested, nestedDefault, name + QLatin1Char('.'), Indent);
            continue;
        }
        if (!info.Writable)
            continue;
        const QString value = componentTextValue(Obj, info);
        // The comparison is made on the text forms, so two values that would be written alike
        // count as equal.
        if (value.isEmpty() || (Default && value == componentTextValue(Default, info)))
            continue;
        Out += Indent + name + QStringLiteral(" = ") + value + QStringLiteral("\r\n");
    }
}

void componentTextObject(QString& Out, ComponentCore& Component, const QString& Indent) {
    QObject& self = Component.Self();
    const QString className = ClassNameOf(&self);
    Out += Indent + QStringLiteral("object ") + Component.Name() + QStringLiteral(": ") + className +
           QStringLiteral("\r\n");
    // A new instance of the same class supplies the default values, so that only differences are
    // written. It is made without an owner and freed when this call ends. For a class that is not
    // registered there is no such instance, and every value with a text form is written.
    const auto entry = componentClasses().constFind(className);
    std::unique_ptr<ComponentCore> fresh;
    if (entry != componentClasses().constEnd())
        fresh.reset(entry->Factory(nullptr));
    componentTextProperties(Out, &self, fresh ? &fresh->Self() : nullptr, QString(),
                            Indent + QStringLiteral("  "));
    // A control writes the controls it contains, any other component the components it owns. The
    // nesting of the text follows that, and componentTextRead rebuilds it by making the outer
    // component both owner and, for controls, parent.
    if (auto* control = dynamic_cast<ControlCore*>(&Component)) {
        for (int i = 0; i < control->ControlCount(); ++i)
            componentTextObject(Out, *control->Controls(i), Indent + QStringLiteral("  "));
    } else {
        for (int i = 0; i < Component.ComponentCount(); ++i)
            componentTextObject(Out, *Component.Components(i), Indent + QStringLiteral("  "));
    }
    Out += Indent + QStringLiteral("end\r\n");
}

// Reads a list such as ( 'a' 'b' ) into its lines. Position 0 is the opening bracket, so reading
// starts at 1; blanks between the entries are skipped, and the closing bracket returns what was
// collected. A text that ends before the bracket raises.
QStringList componentTextListValue(const QString& Text) {
    QStringList lines;
    qsizetype pos = 1;
    for (;;) {
        while (pos < Text.size() && Text[pos] == QLatin1Char(' '))
            ++pos;
        if (pos >= Text.size())
            throw EParserError(QStringLiteral("Unterminated list: %1").arg(Text));
        if (Text[pos] == QLatin1Char(')'))
            return lines;
        // componentTextUnquoted returns without moving when it meets a character that starts no
        // text. Without this check the loop would stay on that character forever.
        const qsizetype before = pos;
        lines += componentTextUnquoted(Text, pos);
        if (pos == before)
            throw EParserError(QStringLiteral("Invalid list: %1").arg(Text));
    }
}

// Sets one property from its text. All parts of the dotted path but the last are followed through
// object properties to find the target, and the last names the property to set there. A missing
// property or a null object on the way raises EParserError.
void componentTextAssign(QObject* Obj, const QString& Path, const QString& Value) {
    const QStringList parts = Path.split(QLatin1Char('.'));
    QObject* target = Obj;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (auto* strings = qobject_cast<TStrings*>(target);
            strings && parts[i + 1] == QLatin1String("Strings"))
            break;
        const TPropInfo* info = FindPropInfo(target->metaObject(), parts[i]);
        target = info ? GetObjectProp(target, *info) : nullptr;
        if (!target)
            throw EParserError(QStringLiteral("Property %1 does not exist").arg(Path));
    }
    // The counterpart of the ".Strings" lines: the path has led to the list object itself, and its
    // whole content is replaced.
    if (auto* strings = qobject_cast<TStrings*>(target);
        strings && Path.endsWith(QLatin1String(".Strings"))) {
        strings->AssignStrings(componentTextListValue(Value));
        return;
    }
    const TPropInfo* info = FindPropInfo(target->metaObject(), parts.last());
    if (!info)
        throw EParserError(QStringLiteral("Property %1 does not exist").arg(Path));
    // The number, enumeration and set conversions only clear ok on failure; the one check after
    // the switch raises for all of them.
    bool ok = true;
    switch (info->Kind) {
    case tkInteger:
        SetOrdProp(target, *info, Value.toInt(&ok));
        break;
    case tkInt64:
        SetInt64Prop(target, *info, Value.toLongLong(&ok));
        break;
    case tkFloat:
        SetFloatProp(target, *info, Value.toDouble(&ok));
        break;
    case tkEnumeration:
        if (info->IsBoolean()) {
            ok = Value == QLatin1String("True") || Value == QLatin1String("False");
            SetOrdProp(target, *info, Value == QLatin1String("True") ? 1 : 0);
        } else {
            // Tries the key name first and then a plain number, the two forms componentTextValue
            // writes.
            const int value = info->Property.enumerator().keyToValue(Value.toLatin1().constData(), &ok);
            SetOrdProp(target, *info, ok ? value : Value.toInt(&ok));
        }
        break;
    case tkSet: {
        int value = 0;
        // Cuts off the brackets, so "[]" leaves nothing to split and gives 0. The keys are trimmed
        // because the writer puts a blank after each comma, and one unknown key makes the whole
        // value invalid.
        const QString inner = Value.mid(1, Value.size() - 2);
        for (const QString& key : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool known = false;
            value |= info->Property.enumerator().keyToValue(key.trimmed().toLatin1().constData(), &known);
            ok = ok && known;
        }
        SetOrdProp(target, *info, value);
        break;
    }
    case tkClass:
        if (info->ClassValue != TClassValue::StringList)
            throw EParserError(QStringLiteral("Property %1 takes no value").arg(Path));
        SetStringListProp(target, *info, componentTextListValue(Value));
        break;
    default: {
        if (!IsStringKind(info->Kind))
            throw EParserError(QStringLiteral("Property %1 takes no value").arg(Path));
        // The text has to be used up to its end: anything left behind the last closing quote makes
        // the value invalid.
        qsizetype pos = 0;
        SetUnicodeStrProp(target, *info, componentTextUnquoted(Value, pos));
        ok = pos == Value.size();
    }
    }
    if (!ok)
        throw EParserError(QStringLiteral("Invalid value of %1: %2").arg(Path, Value));
}

// Reads one object and, by recursion, the objects inside it. Line is shared by all levels: on
// entry it points at the "object" line, on return at the matching "end", and the loop of the
// caller steps past it. An unregistered class raises EClassNotFound, a malformed line
// EParserError.
ComponentCore* componentTextRead(const QStringList& Lines, int& Line, ComponentCore* Owner) {
    const QString header = Lines[Line].trimmed();
    const qsizetype colon = header.indexOf(QLatin1Char(':'));
    if (!header.startsWith(QLatin1String("object ")) || colon < 0)
        throw EParserError(QStringLiteral("Object expected in line %1").arg(Line + 1));
    // 7 is the length of "object ". In "object Button1: TButton" the colon is at index 14, so the
    // 7 characters from index 7 are the name.
    const QString name = header.mid(7, colon - 7).trimmed();
    const QString className = header.mid(colon + 1).trimmed();
    const auto entry = componentClasses().constFind(className);
    if (entry == componentClasses().constEnd())
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
    // Held by a unique_ptr so that an error further down deletes the half-read component; the
    // "end" line releases it to the caller.
    std::unique_ptr<ComponentCore> component(entry->Factory(Owner));
    component->SetName(name);
    // Done before the properties are read, so they are set on a control that already has its
    // parent. The outermost object has a null Owner and gets no parent.
    if (auto* control = dynamic_cast<ControlCore*>(component.get()))
        if (auto* parent = dynamic_cast<ControlCore*>(Owner))
            control->SetParent(parent);
    for (++Line; Line < Lines.size(); ++Line) {
        const QString line = Lines[Line].trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("end"))
            return component.release();
        if (line.startsWith(QLatin1String("object "))) {
            // The returned pointer is not needed, as the inner object was made with this component
            // as its owner.
            componentTextRead(Lines, Line, component.get());
            continue;
        }
        // The first " = " separates name and value, so a later one stays part of the value:
        // Caption = 'a = b' sets Caption to a = b. Trimming the line does not touch blanks inside
        // the quotes.
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        if (equals < 0)
            throw EParserError(QStringLiteral("'=' expected in line %1").arg(Line + 1));
        componentTextAssign(&component->Self(), line.left(equals).trimmed(), line.mid(equals + 3).trimmed());
    }
    throw EParserError(QStringLiteral("'end' expected"));
}

} // namespace

// The name in the text comes from the meta-object, so a class has to be registered under its own
// one for StringToComponent to find it.
void RegisterComponentClass(const QMetaObject* Class, TComponentFactory Factory) {
    componentClasses().insert(ClassNameOf(Class), {Class, std::move(Factory)});
}

QString TVCLManager::ComponentToString(ComponentCore* Component) {
    QString out;
    if (Component)
        componentTextObject(out, *Component, QString());
    return out;
}

// The pattern tries CR LF first, so that pair counts as one line break and the line numbers in
// messages stay right. Leading blank lines are skipped, and reading ends with the "end" of the
// first object. The result has no owner, so the caller has to delete it.
ComponentCore* TVCLManager::StringToComponent(const QString& Value) {
    const QStringList lines = Value.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int line = 0;
    while (line < lines.size() && lines[line].trimmed().isEmpty())
        ++line;
    if (line >= lines.size())
        throw EParserError(QStringLiteral("Object expected"));
    return componentTextRead(lines, line, nullptr);
}

} // namespace korvanta
