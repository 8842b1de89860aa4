/*
 * Passes a memo's new text on to its control and lists the memo's members around the shared ones.
 */
#include "holders/UserMemoObj.h"

namespace korvanta {

TUserMemoObj::TUserMemoObj(TUserControl* Owner) : TUserBaseObj(otRichEdit, Owner) {
    CreateAutoFill();
}

void TUserMemoObj::SetText(const AnsiString& Value) {
    if (FText == Value)
        return;
    FText = Value;
    // FText is set first, since this call carries the property's name and not the text.
    WriteToControl("Text");
}

void TUserMemoObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"add", u"|Procedure"}, {u"clear", u"|Procedure"}});
    AppendSharedMemberLines(Strings);
    // Comes after the shared lines, so the list ends with these three.
    AppendMemberLines(Strings, {{u"text", u"|String"}, {u"row", u"|String"}, {u"rowcount", u"|Integer"}});
}

} // namespace korvanta
