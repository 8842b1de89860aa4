/*
 * Sets up a web browser's holder with its autofill and adds navigate to the member list.
 */
#include "holders/UserWebBrowserObj.h"

namespace korvanta {

TUserWebBrowserObj::TUserWebBrowserObj(TUserControl* Owner) : TUserBaseObj(otWebBrowser, Owner) {
    CreateAutoFill();
}

void TUserWebBrowserObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"navigate", u"|Procedure"}});
}

} // namespace korvanta
