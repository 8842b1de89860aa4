// Typed views of XML values and the V-attribute accessors of element lists (XMLLib.h).
#include "xml/XMLLib.h"

#include "text/Base64Codec.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"

#include <QIODevice>

#include <optional>

namespace korvanta {

namespace {

// A value outside a configured tree reads and writes with the default configuration.
template <class F> auto withOptions(const TXMLValue& value, F&& f) {
    // The defaults live only until f returns. The plain auto return type makes the result a copy,
    // so no caller can keep a reference into them. Both branches must return the same type.
    if (const TXMLLibConfig* options = value.Options())
        return f(*options);
    const TXMLLibConfig defaults;
    return f(defaults);
}

// Digits of a date part; nullopt when they do not convert.
std::optional<int> number(const QString& text) {
    qint32 value = 0;
    if (!TryStrToLong(text, value))
        return std::nullopt;
    return value;
}

// A 0 in any field means the part is not given. Year 0 marks the whole date as absent, which is
// what AsDateTime tests before it encodes anything.
struct DateParts {
    int year = 0, month = 0, day = 0;
};

// Year, month and day from three texts; nullopt when one does not convert.
std::optional<DateParts> convert(const QString& year, const QString& month, const QString& day) {
    const std::optional<int> y = number(year), m = number(month), d = number(day);
    if (!y || !m || !d)
        return std::nullopt;
    return DateParts{*y, *m, *d};
}

// The limits of the compact forms.
bool plausible(const std::optional<DateParts>& p, bool checkYear) {
    // Only upper limits are tested for month and day, so 0 passes and AsDateTime later turns it
    // into 1. With checkYear the year must lie between 1001 and 2999, which lets readDate tell the
    // two eight-digit orders apart.
    return p && p->month <= 12 && p->day <= 31 && (!checkYear || (p->year > 1000 && p->year < 3000));
}

// The date forms of AsDateTime; year 0 when the text holds none.
DateParts readDate(const QString& text) {
    const qsizetype n = text.size();
    std::optional<DateParts> parts;
    // Day first: "24.12.2023" gives year 2023 from position 6, month 12 from position 3 and day
    // 24. The length must be exactly 10, so no time can follow this form.
    if (n == 10 && text[2] == u'.' && text[5] == u'.') {
        parts = convert(text.mid(6, 4), text.mid(3, 2), text.left(2));
    } else if (n == 6) {
        // Six digits are ddmmyy, so "241299" gives day 24, month 12 and year 99. The year has only
        // two digits here, hence the check without the year limits.
        parts = convert(text.mid(4, 2), text.mid(2, 2), text.left(2));
        if (!plausible(parts, false))
            return {};
        // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950. This has to come after
        // the check, since parts may be empty before it.
        parts->year += parts->year < 50 ? 2000 : 1900;
    } else if (n == 8) {
        // Eight digits are tried as yyyymmdd first and as ddmmyyyy only when that is not
        // plausible. "24122023" first reads as year 2412, month 20, which fails, and then as 24
        // December 2023. Where both orders are plausible the first wins: "10111213" is 13 December
        // 1011.
        parts = convert(text.left(4), text.mid(4, 2), text.mid(6, 2));
        if (!plausible(parts, true))
            parts = convert(text.mid(4, 4), text.mid(2, 2), text.left(2));
        if (!plausible(parts, true))
            return {};
    } else if (n >= 10 && text[4] == u'-' && text[7] == u'-') {
        // The length may exceed 10 because a time can follow the date; only the first ten
        // characters are read here.
        parts = convert(text.left(4), text.mid(5, 2), text.mid(8, 2));
    }
    // Text of no known form and parts that do not convert both end as year 0, not as an error.
    return parts.value_or(DateParts{});
}

// "hh:nn" or "hh:nn:ss" (a "." allowed before the seconds; anything after them is ignored).
std::optional<double> readTime(const QString& text) {
    // Seconds start at 0 so that "hh:nn" is complete without them. Hour and minute start empty, so
    // text that matches neither form fails the test below.
    std::optional<int> hour, minute, second = 0;
    if (text.size() == 5 && text[2] == u':') {
        hour = number(text.left(2));
        minute = number(text.mid(3, 2));
    } else if (text.size() >= 8 && text[2] == u':' && (text[5] == u':' || text[5] == u'.')) {
        // Only the first eight characters count: "10:15:30.250" gives 10, 15 and 30, and the
        // fraction is dropped.
        hour = number(text.left(2));
        minute = number(text.mid(3, 2));
        second = number(text.mid(6, 2));
    }
    double value = 0;
    if (!hour || !minute || !second || !TryEncodeTime(*hour, *minute, *second, 0, value))
        return std::nullopt;
    return value;
}

} // namespace

// ---- TXMLValue ----

qint32 TXMLValue::AsInteger() const {
    return AsIntegerDefault(0);
}

void TXMLValue::SetAsInteger(qint32 AValue) {
    m_value = AnsiString(QString::number(AValue));
}

qint64 TXMLValue::AsInt64() const {
    return AsInt64Default(0);
}

void TXMLValue::SetAsInt64(qint64 AValue) {
    m_value = AnsiString(QString::number(AValue));
}

// Read through 64 bits because the upper half of the unsigned range does not fit a qint32. The
// cast then keeps the low 32 bits: "4294967295" comes back unchanged, and "-1" gives the same
// number.
quint32 TXMLValue::AsLongWord() const {
    return quint32(quint64(AsInt64Default(0)));
}

void TXMLValue::SetAsLongWord(quint32 AValue) {
    m_value = AnsiString(QString::number(AValue));
}

qint32 TXMLValue::AsIntegerDefault(qint32 ADefault) const {
    return StrToLongDef(m_value.toQString(), ADefault);
}

qint64 TXMLValue::AsInt64Default(qint64 ADefault) const {
    qint64 value = 0;
    // ADefault is returned on failure, whatever the conversion may have left in value.
    return TryStrToInt64(m_value.toQString(), value) ? value : ADefault;
}

bool TXMLValue::AsBoolean() const {
    const QString text = m_value.toQString();
    return withOptions(*this, [&](const TXMLLibConfig& options) {
        // The pairs are tried in their configured order and the first match decides; entry 1 of a
        // pair is the true text, entry 0 the false one. Text that matches no pair is read as a
        // number, so "2" is true, while "0" and text that is no number are false.
        for (const TBoolEvaluationPair& pair : options.BooleanEvaluationStrings) {
            if (text.compare(pair[1], Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(pair[0], Qt::CaseInsensitive) == 0)
                return false;
        }
        return StrToLongDef(text, 0) != 0;
    });
}

void TXMLValue::SetAsBoolean(bool AValue) {
    m_value = withOptions(*this, [&](const TXMLLibConfig& options) {
        // The index picks the one pair used for writing, although AsBoolean accepts all of them.
        // An index outside the list, or an empty list, falls back to "1" and "0".
        const int index = options.BooleanEvaluationStringIndex;
        if (index >= 0 && index < options.BooleanEvaluationStrings.size())
            return AnsiString(options.BooleanEvaluationStrings[index][AValue ? 1 : 0]);
        return AnsiString(AValue ? "1" : "0");
    });
}

double TXMLValue::AsDouble() const {
    return withOptions(*this, [&](const TXMLLibConfig& options) {
        QString text = m_value.toQString();
        // Every dot and comma becomes the configured separator, so "1.5" and "1,5" both read as
        // 1.5. Grouped digits do not survive this: with a comma as separator, "1.234,5" turns into
        // "1,234,5". Strict settings leave the text as it is.
        if (!options.UseStrictFormatSettings) {
            // Either separator reads, so values written under one locale read back under the other.
            const QChar separator = options.FormatSettings.DecimalSeparator;
            for (QChar& c : text) {
                if (c == u'.' || c == u',')
                    c = separator;
            }
        }
        double value = 0;
        return TryStrToFloat(text, value, options.FormatSettings) ? value : 0.0;
    });
}

void TXMLValue::SetAsDouble(double AValue) {
    // Fifteen digits, as the run time wrote them, unless they would change the value: more digits
    // then, so that a value written and read back is the same double.
    m_value = withOptions(*this, [&](const TXMLLibConfig& options) {
        return AnsiString(FloatToStrExact(AValue, options.FormatSettings));
    });
}

// The result counts days, with the time of day as the fraction. An unreadable date silently counts
// as 0, but anything after the tenth character that is not a "T" and a valid time throws, so
// callers must expect an exception from malformed text.
double TXMLValue::AsDateTime() const {
    const QString text = m_value.toQString().trimmed();
    const DateParts parts = readDate(text);
    double date = 0;
    // A missing month or day counts as the first: "2024-00-00" is encoded as 1 January 2024.
    if (parts.year != 0)
        date = EncodeDate(parts.year, parts.month == 0 ? 1 : parts.month, parts.day == 0 ? 1 : parts.day);

    // The date forms take up at most ten characters, so the time is whatever follows them. Blanks
    // around the "T" are allowed, but a blank instead of it is not.
    const QString timePart = text.mid(10).trimmed();
    if (timePart.isEmpty())
        return date;
    if (!timePart.startsWith(u'T'))
        throw Exception(QStringLiteral("'%1' ist kein gültiges XML-Zeit-Format").arg(timePart));
    const QString timeText = timePart.mid(1).trimmed();
    const std::optional<double> time = readTime(timeText);
    if (!time)
        throw Exception(QStringLiteral("'%1' ist kein gültiges XML-Zeitformat").arg(timeText));
    // Before day 0 the fraction still counts forward within the day, so it is subtracted to keep
    // its size: day -1 at 06:00 is -1.25, whereas adding would give -0.75.
    return date < 0 ? date - *time : date + *time;
}

void TXMLValue::SetAsDateTime(double AValue) {
    // Zero writes nothing, so the value keeps the text it had before the call.
    if (AValue == 0)
        return;
    // The whole days and the fraction are written independently, each only when not zero: 45000
    // gives "2023-03-15" and 45000.5 gives "2023-03-15T12:00:00".
    const double days = std::trunc(AValue);
    QString text;
    if (days != 0)
        text = FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue);
    if (AValue != days) {
        if (!text.isEmpty())
            text += u'T';
        text += FormatDateTime(QStringLiteral("hh:nn:ss"), AValue);
    }
    m_value = AnsiString(text);
}

// This pair of accessors uses Base64 whatever m_binaryMode says; only SetBinaryValue and
// GetBinaryValue follow the mode.
QByteArray TXMLValue::AsBinary() const {
    return Base64DecodeAnsi(m_value.bytes());
}

void TXMLValue::SetAsBinary(const QByteArray& AValue) {
    m_value = AnsiString::fromBytes(Base64EncodeAnsi(AValue));
}

bool TXMLValue::SetBinaryValue(QIODevice* AValueData) {
    if (!AValueData)
        return false;
    // Reads from the device's current position to its end, so a caller that has just filled the
    // device must rewind it first.
    const QByteArray bytes = AValueData->readAll();
    m_value =
        AnsiString::fromBytes(m_binaryMode == bvmHex ? bytes.toHex().toUpper() : Base64EncodeAnsi(bytes));
    return true;
}

// The result only tells whether there was a device. An empty value also returns true, with nothing
// written.
bool TXMLValue::GetBinaryValue(QIODevice* AValueData) const {
    if (!AValueData)
        return false;
    QByteArray bytes;
    if (m_binaryMode == bvmHex) {
        const QByteArray& text = m_value.bytes();
        bytes.reserve(text.size() / 2);
        // Two digits make one byte, so "4A6F" gives 4A and 6F. A single digit left at the end is
        // ignored, and the first pair with a character that is no hex digit ends the loop, keeping
        // the bytes decoded so far.
        for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
            const int high = HexDigitValue(text[i]);
            const int low = HexDigitValue(text[i + 1]);
            if (high < 0 || low < 0)
                break;
            bytes.append(char(high << 4 | low));
        }
    } else {
        bytes = Base64DecodeAnsi(m_value.bytes());
    }
    if (!bytes.isEmpty())
        AValueData->write(bytes);
    return true;
}

// ---- TXMLAttributeList ----

qint32 TXMLAttributeList::GetAsInteger(const AnsiString& AName) const {
    const int index = IndexOf(AName);
    return index < 0 ? 0 : m_attributes[size_t(index)]->Value().AsInteger();
}

// A missing attribute gives 0, but one that is present with a malformed time part throws, as
// AsDateTime does.
double TXMLAttributeList::GetAsDateTime(const AnsiString& AName) const {
    const int index = IndexOf(AName);
    return index < 0 ? 0 : m_attributes[size_t(index)]->Value().AsDateTime();
}

// Without AddIfNotExist a missing attribute stays missing, and the caller gets no sign that
// nothing was stored.
void TXMLAttributeList::SetAsInteger(const AnsiString& AName, qint32 AValue, bool AddIfNotExist) {
    const int index = IndexOf(AName);
    if (index >= 0)
        m_attributes[size_t(index)]->Value().SetAsInteger(AValue);
    else if (AddIfNotExist)
        Add(AName)->Value().SetAsInteger(AValue);
}

void TXMLAttributeList::SetAsDateTime(const AnsiString& AName, double AValue, bool AddIfNotExist) {
    const int index = IndexOf(AName);
    if (index >= 0)
        m_attributes[size_t(index)]->Value().SetAsDateTime(AValue);
    else if (AddIfNotExist)
        Add(AName)->Value().SetAsDateTime(AValue);
}

// ---- Element constructors with a V value ----

TXMLNode* TXMLNode::Create(TXMLNode& AParent, const AnsiString& aName, qint32 aVAttributeValue) {
    // The value's C++ type selects the overload and with it the text form, so passing an int where
    // a bool is meant writes a number instead of the configured boolean text.
    TXMLNode* child = Create(AParent, aName);
    child->m_attributes->Add("V")->Value().SetAsInteger(aVAttributeValue);
    return child;
}

TXMLNode* TXMLNode::Create(TXMLNode& AParent, const AnsiString& aName, bool aVAttributeValue) {
    TXMLNode* child = Create(AParent, aName);
    child->m_attributes->Add("V")->Value().SetAsBoolean(aVAttributeValue);
    return child;
}

TXMLNode* TXMLNode::Create(TXMLNode& AParent, const AnsiString& aName, double aVAttributeValue) {
    TXMLNode* child = Create(AParent, aName);
    child->m_attributes->Add("V")->Value().SetAsDouble(aVAttributeValue);
    return child;
}

// Has its own name because a date is also held as a double, and an overload could not be told
// apart from the one for plain numbers.
TXMLNode* TXMLNode::CreateDateTime(TXMLNode& AParent, const AnsiString& aName, double aVAttributeValue) {
    TXMLNode* child = Create(AParent, aName);
    child->m_attributes->Add("V")->Value().SetAsDateTime(aVAttributeValue);
    return child;
}

// ---- V-attribute access of TXMLNodeList ----

namespace {
// The attribute "V", or "v" when there is no "V"; null when neither exists.
TXMLAttribute* vAttribute(const TXMLNode* node) {
    // Accepting null lets callers pass the result of GetNode straight in, so a missing element and
    // a missing attribute end the same way.
    if (!node)
        return nullptr;
    // Built once on first use, so that repeated lookups do not construct the names again.
    static const AnsiString upper("V");
    static const AnsiString lower("v");
    const TXMLAttributeList& attributes = node->AttributesUnchecked();
    int index = attributes.IndexOf(upper);
    if (index < 0)
        index = attributes.IndexOf(lower);
    return index < 0 ? nullptr : attributes.Attributes(index);
}

TXMLAttribute* namedAttribute(const TXMLNode* node, const AnsiString& name) {
    if (!node)
        return nullptr;
    const int index = node->AttributesUnchecked().IndexOf(name);
    return index < 0 ? nullptr : node->AttributesUnchecked().Attributes(index);
}

// Reads the V attribute of the named element with Read, or leaves Value at Missing.
template <class T, class Read>
bool tryGetV(const TXMLNodeList& list, const AnsiString& name, T& Value, T Missing, Read read) {
    // Value is overwritten even when nothing is found, so a caller cannot preset its own default.
    // The result says that the attribute exists, not that its text converts: V="abc" read as an
    // integer gives true and 0. If read throws, Value is left untouched.
    const TXMLAttribute* attribute = vAttribute(list.GetNode(name, -1));
    Value = attribute ? read(attribute->Value()) : Missing;
    return attribute != nullptr;
}
} // namespace

// Reads the element's own text, unlike the V accessors below, which look only at its attributes.
bool TXMLNodeList::TryGetNodeString(const AnsiString& aNodeName, AnsiString& Value) const {
    const TXMLNode* node = GetNode(aNodeName, -1);
    Value = node ? node->Value().AsString() : AnsiString();
    return node != nullptr;
}

bool TXMLNodeList::TryGetNodeVAttrString(const AnsiString& aNodeName, AnsiString& Value) const {
    return tryGetV(*this, aNodeName, Value, AnsiString(), [](const TXMLValue& v) { return v.AsString(); });
}

bool TXMLNodeList::TryGetNodeVAttrInteger(const AnsiString& aNodeName, qint32& Value) const {
    return tryGetV(*this, aNodeName, Value, 0, [](const TXMLValue& v) { return v.AsInteger(); });
}

bool TXMLNodeList::TryGetNodeVAttrBool(const AnsiString& aNodeName, bool& Value) const {
    return tryGetV(*this, aNodeName, Value, false, [](const TXMLValue& v) { return v.AsBoolean(); });
}

// Missing must have exactly the type of Value, because both deduce T; a plain 0 here would not
// compile.
bool TXMLNodeList::TryGetNodeVAttrDouble(const AnsiString& aNodeName, double& Value) const {
    return tryGetV(*this, aNodeName, Value, 0.0, [](const TXMLValue& v) { return v.AsDouble(); });
}

bool TXMLNodeList::TryGetNodeVAttrDateTime(const AnsiString& aNodeName, double& Value) const {
    return tryGetV(*this, aNodeName, Value, 0.0, [](const TXMLValue& v) { return v.AsDateTime(); });
}

bool TXMLNodeList::TryGetNodeVAttrBinary(const AnsiString& aNodeName, QByteArray& Value) const {
    return tryGetV(*this, aNodeName, Value, QByteArray(), [](const TXMLValue& v) { return v.AsBinary(); });
}

// The Ex forms drop the found flag, so a missing attribute cannot be told from one that holds the
// empty or zero value. Use the form with the flag where that matters.
AnsiString TXMLNodeList::TryGetNodeVAttrStringEx(const AnsiString& aNodeName) const {
    AnsiString value;
    TryGetNodeVAttrString(aNodeName, value);
    return value;
}

qint32 TXMLNodeList::TryGetNodeVAttrIntegerEx(const AnsiString& aNodeName) const {
    qint32 value = 0;
    TryGetNodeVAttrInteger(aNodeName, value);
    return value;
}

bool TXMLNodeList::TryGetNodeVAttrBoolEx(const AnsiString& aNodeName) const {
    bool value = false;
    TryGetNodeVAttrBool(aNodeName, value);
    return value;
}

double TXMLNodeList::TryGetNodeVAttrDoubleEx(const AnsiString& aNodeName) const {
    double value = 0;
    TryGetNodeVAttrDouble(aNodeName, value);
    return value;
}

double TXMLNodeList::TryGetNodeVAttrDateTimeEx(const AnsiString& aNodeName) const {
    double value = 0;
    TryGetNodeVAttrDateTime(aNodeName, value);
    return value;
}

QByteArray TXMLNodeList::TryGetNodeVAttrBinaryEx(const AnsiString& aNodeName) const {
    QByteArray value;
    TryGetNodeVAttrBinary(aNodeName, value);
    return value;
}

// The attribute name is looked up as given, without the change from "V" to "v" that the V
// accessors make.
bool TXMLNodeList::TryGetNodeAnyAttrString(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                           AnsiString& Value) const {
    const TXMLAttribute* attribute = namedAttribute(GetNode(aNodeName, -1), aAttributeName);
    Value = attribute ? attribute->Value().AsString() : AnsiString();
    return attribute != nullptr;
}

bool TXMLNodeList::TryGetNodeAnyAttrInteger(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                            qint32& Value) const {
    const TXMLAttribute* attribute = namedAttribute(GetNode(aNodeName, -1), aAttributeName);
    Value = attribute ? attribute->Value().AsInteger() : 0;
    return attribute != nullptr;
}

// The pointer handed out still belongs to the element's attribute list and must not be deleted by
// the caller. It is null when the result is false.
bool TXMLNodeList::FindNodeAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                     TXMLAttribute*& XMLAttribute) const {
    XMLAttribute = namedAttribute(GetNode(aNodeName, -1), aAttributeName);
    return XMLAttribute != nullptr;
}

bool TXMLNodeList::FindNodeAndAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                        TXMLNode*& XMLNode, TXMLAttribute*& XMLAttribute) const {
    // XMLNode is set even when the result is false, so a caller can tell a missing attribute (node
    // set) from a missing element (node null).
    XMLNode = GetNode(aNodeName, -1);
    XMLAttribute = namedAttribute(XMLNode, aAttributeName);
    return XMLAttribute != nullptr;
}

bool TXMLNodeList::FindNodeAndCountAttribute(const AnsiString& aNodeName, TXMLNode*& XMLNode,
                                             qint32& aCount) const {
    XMLNode = GetNode(aNodeName, -1);
    // "count" wins when both spellings are present. An element with neither gives false and a
    // count of 0, but XMLNode still points to it.
    const TXMLAttribute* attribute = namedAttribute(XMLNode, "count");
    if (!attribute)
        attribute = namedAttribute(XMLNode, "Count");
    aCount = attribute ? attribute->Value().AsInteger() : 0;
    return attribute != nullptr;
}

// Both pointers are set on return and the result is true in every case, which the setters below
// rely on. The attribute comes before the node here, the reverse of FindNodeAndAttribute.
bool TXMLNodeList::FindOrAddNodeAndAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                             TXMLAttribute*& XMLAttribute, TXMLNode*& XMLNode) {
    XMLNode = GetNode(aNodeName, -1);
    if (!XMLNode) {
        // A list that belongs to an element creates the new node through that parent; a list
        // without one takes the node itself.
        if (m_parent) {
            XMLNode = TXMLNode::Create(*m_parent, aNodeName);
        } else {
            auto node = std::make_unique<TXMLNode>(aNodeName);
            // The plain pointer must be taken before the move, which leaves node empty. The object
            // itself stays where it is, so XMLNode remains usable.
            XMLNode = node.get();
            Add(std::move(node));
        }
    }
    XMLAttribute = namedAttribute(XMLNode, aAttributeName);
    if (!XMLAttribute)
        XMLAttribute = XMLNode->Attributes().Add(aAttributeName);
    return true;
}

// Asks only for "V". An element that has just "v" therefore gets a second attribute, and reads
// then return the new one because vAttribute prefers "V".
bool TXMLNodeList::FindOrAddVAttribute(const AnsiString& aNodeName, TXMLAttribute*& XMLAttribute) {
    TXMLNode* node = nullptr;
    return FindOrAddNodeAndAttribute(aNodeName, "V", XMLAttribute, node);
}

void TXMLNodeList::SetNodeVAttrString(const AnsiString& aNodeName, const AnsiString& Value) {
    TXMLAttribute* attribute = nullptr;
    FindOrAddVAttribute(aNodeName, attribute);
    // No null check is needed, since FindOrAddVAttribute has found or created the attribute by
    // now. The same holds for the other setters.
    attribute->Value().SetAsString(Value);
}

void TXMLNodeList::SetNodeVAttrInteger(const AnsiString& aNodeName, qint32 Value) {
    TXMLAttribute* attribute = nullptr;
    FindOrAddVAttribute(aNodeName, attribute);
    attribute->Value().SetAsInteger(Value);
}

void TXMLNodeList::SetNodeVAttrBool(const AnsiString& aNodeName, bool Value) {
    TXMLAttribute* attribute = nullptr;
    FindOrAddVAttribute(aNodeName, attribute);
    attribute->Value().SetAsBoolean(Value);
}

void TXMLNodeList::SetNodeVAttrDateTime(const AnsiString& aNodeName, double Value) {
    TXMLAttribute* attribute = nullptr;
    // The attribute is created before the value is looked at. With 0, SetAsDateTime writes
    // nothing, so an existing V keeps its old text and a new one stays as it was added.
    FindOrAddVAttribute(aNodeName, attribute);
    attribute->Value().SetAsDateTime(Value);
}

} // namespace korvanta
