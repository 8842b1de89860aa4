/*
 * Sets up an image list's holder at the size of one picture and supplies the member names offered
 * for it. The list of names replaces the base class's own, which is consulted only when a member
 * path is given.
 */
#include "holders/UserImageListObj.h"

namespace korvanta {

TUserImageListObj::TUserImageListObj(TUserControl* Owner) : TUserBaseObj(otImageList, Owner) {
    // A list's placeholder is one picture in size; a new holder is not yet a change.
    SetWidth(16);
    SetHeight(16);
    // Has to remain the last step, after the size setters, or a freshly made holder could count as
    // modified.
    Changed = false;
}

// Below a member path the control's members; otherwise the list's own and not the control's.
void TUserImageListObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    if (!ExtendedClass.isEmpty()) {
        // The size before the call shows whether the base class found anything for the path. If it
        // added no line, the code falls through and offers the list's own members instead.
        const qsizetype before = Strings.size();
        BaseGetPropertyList(Strings, ExtendedClass);
        if (Strings.size() > before)
            return;
    }
    // Each pair is a member name and the kind shown for it, with the bar as part of the text;
    // functions that give a number are listed as Integer.
    AppendMemberLines(Strings, {{u"name", u"|String"},
                                {u"count", u"|Integer"},
                                {u"add", u"|Integer"},
                                {u"addmasked", u"|Integer"},
                                {u"addimages", u"|Integer"},
                                {u"loadfromfile", u"|Procedure"},
                                {u"delete", u"|Procedure"},
                                {u"draw", u"|Procedure"},
                                {u"getbitmap", u"|Class"},
                                {u"insert", u"|Procedure"},
                                {u"replace", u"|Procedure"},
                                {u"insertmasked", u"|Procedure"},
                                {u"replacemasked", u"|Procedure"},
                                {u"move", u"|Procedure"},
                                {u"blendcolor", u"|Integer"},
                                {u"bkcolor", u"|Integer"},
                                {u"width", u"|Integer"},
                                {u"height", u"|Integer"},
                                {u"clear", u"|Procedure"},
                                {u"savetofile", u"|Procedure"},
                                {u"savetostream", u"|Procedure"},
                                {u"loadfromstream", u"|Procedure"}});
}

} // namespace korvanta
