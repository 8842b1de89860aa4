/*
 * Cuts single lines out of an item's text and describes the members of a list box for the member
 * list. LineOfItemText stands alone: it works on the bytes of the text it is given and uses no
 * holder. The holder's own part is its type, otListBox, and its member lines, which come before
 * the shared ones.
 */
#include "holders/UserListBoxObj.h"

namespace korvanta {

AnsiString LineOfItemText(const AnsiString& Text, int Index) {
    if (Text.isEmpty() || Index < 0)
        return AnsiString();
    const QByteArray& bytes = Text.bytes();
    int line = 0;
    qsizetype start = 0;
    // Goes one step past the last byte, so that a last line with no break after it is found too.
    // No byte may be read at that step, which is why end is tested first.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size();
        if (!end && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        // Tested before the counter moves on, because the break at i belongs to the line that is
        // just ending.
        if (line == Index)
            return AnsiString::fromBytes(bytes.mid(start, i - start));
        if (end)
            break;
        // Steps over the LF of a CR LF pair, which would otherwise count as a further, blank line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
        ++line;
    }
    return AnsiString();
}

TUserListBoxObj::TUserListBoxObj(TUserControl* Owner) : TUserBaseObj(otListBox, Owner) {
    CreateAutoFill();
}

void TUserListBoxObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings,
                      {{u"indextext", u"|Function(Index : Integer) : AnsiString"},
                       {u"indexobjecttext", u"|Function(Index : Integer) : AnsiString"},
                       {u"selecttext", u"[(Index : Integer)]|Function : AnsiString"},
                       {u"selectobjecttext", u"|Function : AnsiString"},
                       {u"selected", u"|Function(Index : Intger) : Boolean"},
                       {u"selectedcount", u"|Function : Integer"},
                       {u"itemindex", u"|Integer"},
                       {u"finditem", u"|Function(aItem : AnsiString) : Integer"},
                       {u"findobject", u"|Function(aItem : AnsiString) : Integer"},
                       {u"itemcount", u"|Integer"},
                       {u"add", u"|Function(aItem : AnsiString)"},
                       {u"addobject", u"|Function(aItem : AnsiString; aObject : AnsiString)"},
                       {u"insert", u"|Procedure(aItem : AnsiString)"},
                       {u"insertobject", u"|Procedure(aIndex : Integer; aItem, aObject : AnsiString)"},
                       {u"clear", u"|Procedure"},
                       {u"clearselection", u"|Procedure"},
                       {u"deleteitem", u"|Procedure(Index : Integer)"},
                       {u"loadfromfile", u"|Procedure(aFileName : AnsiString)"},
                       {u"savetofile", u"|Procedure(aFileName : AnsiString)"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
