// A control's or the form's new name in the programs of the form and of its controls, and in the
// references of its controls.

#include "model/UserForm.h"

#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "stream/TypeInfo.h"

#include <QMetaProperty>

namespace korvanta {

namespace {

bool isUserFormIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Source with every whole identifier Old directly followed by Suffix turned into New: the
// character before is no letter, digit or "_"; a quoted text of the line ('...' or "..."), a line
// comment ("|" to the line end) and a block comment ("{" ... "}") are left alone.
QString replaceUserFormIdentifier(const QString& Source, const QString& Old, const QString& New,
                                  QChar Suffix) {
    const QString pattern = Old + Suffix;
    QString result;
    result.reserve(Source.size());
    // The character that ends the quoted text or comment the scan is in; none outside.
    QChar closing;
    qsizetype i = 0;
    while (i < Source.size()) {
        const QChar c = Source[i];
        if (!closing.isNull()) {
            // A line end also ends a quoted text the line left open.
            if (c == closing || (c == u'\n' && closing != u'}'))
                closing = QChar();
        } else if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'|') {
            closing = u'\n';
        } else if (c == u'{') {
            closing = u'}';
        } else if (QStringView(Source).sliced(i).startsWith(pattern) &&
                   (i == 0 || !isUserFormIdentifierChar(Source[i - 1]))) {
            result += New;
            result += Suffix;
            i += pattern.size();
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

// The program's source renamed; true when it changed, and then an open editor shows the new text.
bool renameInUserFormProgram(TProgram* Program, const QString& OldName, const QString& NewName,
                             bool WithoutDot) {
    if (!Program || Program->Source().isEmpty())
        return false;
    const QString before = Program->Source();
    const QString source = TUserForm::ReplaceNameInSource(before, OldName, NewName, WithoutDot);
    if (source == before)
        return false;
    Program->SetSource(source);
    if (Program->Editor)
        Program->Editor->setProperty("plainText", source);
    return true;
}

} // namespace

QString TUserForm::ReplaceNameInSource(const QString& Source, const QString& OldName, const QString& NewName,
                                       bool WithoutDot) {
    if (OldName.isEmpty())
        return Source;
    const QString source = replaceUserFormIdentifier(Source, OldName, NewName, u'_');
    return WithoutDot ? source : replaceUserFormIdentifier(source, OldName, NewName, u'.');
}

void TUserForm::ReplaceNameInSources(const QString& OldName, const QString& NewName, int& ChangeCount,
                                     bool WithoutDot) {
    if (!OldName.isEmpty()) {
        try {
            for (const TPropInfo& info : GetStreamableProperties(metaObject())) {
                if (info.Kind != tkClass || info.ClassValue != TClassValue::Object)
                    continue;
                if (renameInUserFormProgram(qobject_cast<TProgram*>(GetObjectProp(this, info)), OldName,
                                            NewName, WithoutDot))
                    ++ChangeCount;
            }
        } catch (const std::exception&) {
            // A program that cannot be reached keeps its text; the controls still follow.
        }
    }
    UserControls()->ForEach([&](TUserControl& Control) {
        if (TUserBaseObj* holder = Control.O())
            holder->ReplaceNameInSources(OldName, NewName, ChangeCount, WithoutDot);
        return true;
    });
    UserControls()->ForEach([](TUserControl& Control) {
        TUserBaseObj* holder = Control.O();
        if (Control.ObjType() != otLabel || !holder || !holder->GetControl())
            return true;
        if (const auto* focus = holder->GetControl()->property("FocusControl").value<QObject*>())
            holder->setProperty("FocusControl", QVariant::fromValue(AnsiString(focus->objectName())));
        return true;
    });
    UserControls()->ForEach([&](TUserControl& Control) {
        TUserBaseObj* holder = Control.O();
        if (!holder || (Control.ObjType() != otPageControl && Control.ObjType() != otToolBar))
            return true;
        if (holder->property("ImageListName")
                .value<AnsiString>()
                .toQString()
                .compare(OldName, Qt::CaseInsensitive) == 0)
            holder->setProperty("ImageListName", QVariant::fromValue(AnsiString(NewName)));
        return true;
    });
}

void TUserBaseObj::ReplaceNameInSources(const QString& OldName, const QString& NewName, int& ChangeCount,
                                        bool WithoutDot) {
    if (OldName.isEmpty())
        return;
    // The window calls a control's handlers by name: without this a renamed control's own
    // programs would still define the old one.
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType() != QMetaType::fromType<TProgram*>())
            continue;
        if (renameInUserFormProgram(property.read(this).value<TProgram*>(), OldName, NewName, WithoutDot))
            ++ChangeCount;
    }
}

} // namespace korvanta
