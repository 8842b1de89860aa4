#pragma once

#include <QByteArray>
#include <QString>

// The help page writer: one help page as the complete text of an HTML page (ANSI bytes, CR LF
// line ends): a fixed head with the page's title and its body and section styles, then the page's
// visible objects, each by its kind with its style and its children, indented by nesting depth.
// Texts are escaped (THTMLManager::UmlauteOrTagToHTML) and their [[variables]] resolved from the
// help file, which also answers page links. Stateless between calls; HelpHTMLManager() is the
// program's instance.
namespace korvanta {

class THelpFileClass;
class THelpSite;

class THelpHTMLManager {
public:
    // The page's text; empty for null. Variables and page links come from HelpFile.
    QByteArray BuildHTMLSite(const THelpSite* HelpSite, const THelpFileClass& HelpFile) const;
    // The same against the program's help file.
    QByteArray BuildHTMLSite(const THelpSite* HelpSite) const;
    // For "#name": the named file's content; empty when it is missing or the tag has no "#".
    QByteArray LoadTextFromFile(const QString& aFileNameTag) const;
};

THelpHTMLManager& HelpHTMLManager();

} // namespace korvanta
