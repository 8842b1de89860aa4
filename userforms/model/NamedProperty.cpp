/*
 * Reads and writes an object's published properties as text, by name. Both directions first look
 * up the property's type information and then branch on its kind: Unicode strings and bracketed
 * sets are handled here, the rest goes to the property manager. A null object, an empty name or an
 * unknown property ends the call without effect.
 */
#include "model/NamedProperty.h"

#include "stream/PropManager.h"
#include "stream/TypeInfo.h"
#include "text/AnsiString.h"

#include <QMetaEnum>
#include <QObject>

#include <optional>

namespace korvanta {

namespace {

const TPropInfo* namedPropertyInfo(const QObject* O, const QString& aProperty) {
    return O && !aProperty.isEmpty() ? FindPropInfo(O->metaObject(), aProperty) : nullptr;
}

// The bit image of "[a,b]"; nothing when a key is unknown or the brackets are missing.
std::optional<int> namedPropertySetImage(const QMetaEnum& Enum, const QString& Text) {
    // Blanks around the brackets and around each key are allowed.
    const QString trimmed = Text.trimmed();
    if (!trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    int image = 0;
    // Empty parts are skipped, so "[]" gives 0, the empty set, and a doubled comma does no harm.
    for (const QString& part : trimmed.mid(1, trimmed.size() - 2).split(u',', Qt::SkipEmptyParts)) {
        const QString key = part.trimmed();
        int i = 0;
        while (i < Enum.keyCount() && QLatin1StringView(Enum.key(i)).compare(key, Qt::CaseInsensitive) != 0)
            ++i;
        // One unknown key drops the whole text, so a set is never changed in part.
        if (i == Enum.keyCount())
            return std::nullopt;
        // Keys with the values 1 and 4 give 5; a repeated key adds nothing.
        image |= Enum.value(i);
    }
    return image;
}

} // namespace

QString GetNamedProperty(const QObject* O, const QString& aProperty) {
    const TPropInfo* info = namedPropertyInfo(O, aProperty);
    if (!info)
        return {};
    // Unicode text stays Unicode: the property manager's text is 8-bit.
    if (info->Kind == tkUString || info->Kind == tkWString)
        return GetUnicodeStrProp(O, *info);
    const QString text = PropManager().GetPropertyText(O, aProperty).toQString();
    // Brackets are added only when Qt knows the set's keys; otherwise the manager's text is
    // returned as it is.
    return info->Kind == tkSet && info->Property.isEnumType() ? u'[' + text + u']' : text;
}

void SetNamedProperty(QObject* O, const QString& aProperty, const QString& Value) {
    const TPropInfo* info = namedPropertyInfo(O, aProperty);
    if (!info)
        return;
    // Only text opening with a bracket is read as keys; a plain number falls through to the
    // property manager. Bracketed text that cannot be read ends here and leaves the set as it was.
    if (info->Kind == tkSet && info->Property.isEnumType() && Value.trimmed().startsWith(u'[')) {
        if (const std::optional<int> image = namedPropertySetImage(info->Property.enumerator(), Value)) {
            try {
                SetOrdProp(O, *info, *image);
            } catch (const EPropertyError&) {
                // Refused as the property manager's setters are: the set stays.
            }
        }
        return;
    }
    if (info->Kind == tkUString || info->Kind == tkWString) {
        try {
            SetUnicodeStrProp(O, *info, Value);
        } catch (const EPropertyError&) {
            // Refused: the property keeps its text.
        }
        return;
    }
    // The value is narrowed to 8-bit text here, which is why Unicode properties have been dealt
    // with above.
    PropManager().SetProperty(O, aProperty, AnsiString(Value));
}

} // namespace korvanta
