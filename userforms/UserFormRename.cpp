// A control's or the form's new name in the form's programs and in the references of its controls.

#include "UserForm.h"

#include "Program.h"
#include "UserBaseObj.h"
#include "UserControls.h"
#include "stream/TypeInfo.h"

namespace korvanta {

namespace {

// isLetterOrNumber takes in Unicode letters, so a name with an umlaut counts as one identifier.
bool isUserFormIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Source with every whole identifier Old directly followed by Suffix turned into New: the
// character before is no letter, digit or "_", and a quoted text of the line ('...' or "...") is
// left alone.
QString replaceUserFormIdentifier(const QString& Source, const QString& Old, const QString& New,
                                  QChar Suffix) {
    // The suffix also marks the end of the name. With Old "Button1" and Suffix ".",
    // "Button1.Caption" matches, while "Button10.Caption" does not, as a "0" stands where the dot
    // must be, and "MyButton1.Caption" fails on the character before.
    const QString pattern = Old + Suffix;
    QString result;
    result.reserve(Source.size());
    QChar quote;
    qsizetype i = 0;
    while (i < Source.size()) {
        const QChar c = Source[i];
        // quote holds the character that opened the text and is null outside of one. Only the same
        // character or the end of the line closes it, so the apostrophe in "it's" does not.
        if (!quote.isNull()) {
            if (c == quote || c == u'\n')
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (QStringView(Source).sliced(i).startsWith(pattern) &&
                   (i == 0 || !isUserFormIdentifierChar(Source[i - 1]))) {
            result += New;
            result += Suffix;
            // Goes on behind the suffix in Source, so a New that contains Old is not replaced
            // again in this pass.
            i += pattern.size();
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

} // namespace

QString TUserForm::ReplaceNameInSource(const QString& Source, const QString& OldName, const QString& NewName,
                                       bool WithoutDot) {
    // With an empty name the pattern would be the suffix alone, and NewName would be put in front
    // of a dot such as the one in ").".
    if (OldName.isEmpty())
        return Source;
    const QString source = replaceUserFormIdentifier(Source, OldName, NewName, u'_');
    // The first pass turns "Button1_Click" into the new name, the second "Button1.Caption";
    // WithoutDot leaves the second form as it is.
    return WithoutDot ? source : replaceUserFormIdentifier(source, OldName, NewName, u'.');
}

void TUserForm::ReplaceNameInSources(const QString& OldName, const QString& NewName, int& ChangeCount,
                                     bool WithoutDot) {
    if (!OldName.isEmpty()) {
        try {
            for (const TPropInfo& info : GetStreamableProperties(metaObject())) {
                if (info.Kind != tkClass || info.ClassValue != TClassValue::Object)
                    continue;
                auto* program = qobject_cast<TProgram*>(GetObjectProp(this, info));
                if (!program || program->Source().isEmpty())
                    continue;
                const QString before = program->Source();
                const QString source = ReplaceNameInSource(before, OldName, NewName, WithoutDot);
                // An unchanged program is neither set again nor counted.
                if (source == before)
                    continue;
                program->SetSource(source);
                ++ChangeCount;
                // The editor has a text of its own, which would otherwise still show the old name.
                if (program->Editor)
                    program->Editor->setProperty("plainText", source);
            }
        } catch (const std::exception&) {
            // A program that cannot be reached keeps its text; the controls still follow.
        }
    }
    // The holders get the same ChangeCount, so their changes add to the caller's total, which is
    // not reset here.
    UserControls()->ForEach([&](TUserControl& Control) {
        if (TUserBaseObj* holder = Control.O())
            holder->ReplaceNameInSources(OldName, NewName, ChangeCount, WithoutDot);
        return true;
    });
    UserControls()->ForEach([](TUserControl& Control) {
        TUserBaseObj* holder = Control.O();
        if (Control.ObjType() != otLabel || !holder || !holder->GetControl())
            return true;
        // The name is read from the linked control itself, not from NewName, so that control must
        // already carry its new name when this runs. A label without a link keeps what its holder
        // has.
        if (const auto* focus = holder->GetControl()->property("FocusControl").value<QObject*>())
            holder->setProperty("FocusControl", QVariant::fromValue(AnsiString(focus->objectName())));
        return true;
    });
    UserControls()->ForEach([&](TUserControl& Control) {
        TUserBaseObj* holder = Control.O();
        if (!holder || (Control.ObjType() != otPageControl && Control.ObjType() != otToolBar))
            return true;
        // Unlike the replacement in the sources, this comparison ignores case.
        if (holder->property("ImageListName")
                .value<AnsiString>()
                .toQString()
                .compare(OldName, Qt::CaseInsensitive) == 0)
            holder->setProperty("ImageListName", QVariant::fromValue(AnsiString(NewName)));
        return true;
    });
}

} // namespace korvanta
