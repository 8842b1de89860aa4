/*
 * Turns one page of a loaded help file into a complete HTML document held as bytes. BuildHTMLSite
 * writes the head with the page's styles, then passes each visible top-level object to a
 * TPageWriter, which walks the object tree depth first and appends to the same buffer. Element
 * helpers return the markup of a single object, while writeObject and writeChildren call each
 * other to place nested objects between or after the tags. Depth counters in the writer and the
 * running row and column in the table objects carry the state of lists and tables through that
 * walk.
 */
#include "HelpHTMLManager.h"

#include "HTMLManager.h"
#include "HelpFileClass.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Globals.h"

#include <QFileInfo>

namespace korvanta {

namespace {

// constinit makes the compiler reject any initialiser that would have to run at startup, so the
// slot does not depend on the order in which globals are constructed.
constinit GlobalSlot<THelpHTMLManager> g_helpHTMLManager;

// The characters that would end an attribute or open markup, as references; every other byte as
// it is.
QByteArray escapeMarkup(const QByteArray& S) {
    QByteArray out;
    out.reserve(S.size());
    for (const char c : S) {
        switch (c) {
        case '<':
            out += "&#60;";
            break;
        case '>':
            out += "&#62;";
            break;
        case '&':
            out += "&#38;";
            break;
        case '"':
            out += "&#34;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Addresses a page may link to: the web, mail, and names relative to the page's folder. A scheme
// is letters, digits, "+", "-" and "." before the first ":" that comes ahead of any "/", "?" or "#".
QByteArray safeExternalLink(const QByteArray& Link) {
    const qsizetype colon = Link.indexOf(':');
    if (colon < 0)
        return escapeMarkup(Link);
    // A separator ahead of the colon means the colon belongs to a path, query or fragment. In
    // "docs/a:b.htm" the slash at 4 comes before the colon at 6, so the link counts as relative
    // and is kept.
    for (qsizetype i = 0; i < colon; ++i)
        if (Link.at(i) == '/' || Link.at(i) == '?' || Link.at(i) == '#')
            return escapeMarkup(Link);
    const QByteArray scheme = Link.left(colon).toLower();
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return escapeMarkup(Link);
    // Any other scheme yields an empty address, and so does a drive path, since "C:" reads as the
    // scheme "c". The link text still appears on the page, with an empty href.
    return {};
}

// The name after the last folder separator of either kind (help files are authored on Windows).
QByteArray fileNamePart(const AnsiString& FileName) {
    const QByteArray& b = FileName.bytes();
    // lastIndexOf gives -1 for a missing separator, so a bare name comes back whole. For
    // "C:\pics\logo.png" the cut is 7 and the result "logo.png". As only the name reaches the
    // page, the browser looks for the picture in the page's own folder.
    const qsizetype cut = std::max(b.lastIndexOf('/'), b.lastIndexOf('\\'));
    return b.mid(cut + 1);
}

// The callers write the "#" in front themselves.
QByteArray hex(int Color) {
    return HTMLManager().ColorToWeb(Color).toLatin1();
}

QByteArray num(int Value) {
    return QByteArray::number(Value);
}

// A negative count gives no breaks.
QByteArray brs(int Count) {
    return QByteArray("<BR>").repeated(std::max(Count, 0));
}

// Takes the common base of body and section, so both share it. The text ends in "; " and further
// declarations can follow directly.
QByteArray marginsAndPaddings(const THelpMargins& M) {
    return "margin-left:" + num(M.MarginLeft()) + "px; margin-top:" + num(M.MarginTop()) +
           "px; margin-right:" + num(M.MarginRight()) + "px; margin-bottom:" + num(M.MarginBottom()) +
           "px; padding-left:" + num(M.PaddingLeft()) + "px; padding-top:" + num(M.PaddingTop()) +
           "px; padding-right:" + num(M.PaddingRight()) + "px; padding-bottom:" + num(M.PaddingBottom()) +
           "px; ";
}

// One call of BuildHTMLSite.
class TPageWriter {
public:
    TPageWriter(const THelpFileClass& File, const THelpHTMLManager& Manager)
        : m_file(File), m_manager(Manager) {}

    void writeObject(const THelpObject* Node, int Indent);
    // The growing document. BuildHTMLSite writes the head and the end into it directly,
    // writeObject everything between, so the order of calls is the order on the page.
    QByteArray Page;

private:
    void line(int Indent, const QByteArray& Element) { Page += QByteArray(Indent, ' ') + Element + "\r\n"; }
    void writeChildren(const THelpObject* Node, int Indent);
    QByteArray textElement(const THelpTextObj& Text) const;
    QByteArray resolveVariables(const QByteArray& Escaped) const;
    QByteArray divElement(const THelpDivObj& Div) const;
    QByteArray tableElement(const THelpTableObj& Table) const;

    const THelpFileClass& m_file;
    const THelpHTMLManager& m_manager;
    // Above zero while a table is being written; raised before its children and lowered after its
    // closing tag.
    int m_tableDepth = 0;
    // A count rather than a flag: when an inner list ends, texts that follow in the outer list are
    // still written as items.
    int m_listDepth = 0;
};

// Expects text already converted to HTML. In "[[Name]]x" the bracket is found at 6, the name is
// the four bytes from 2, and reading goes on at 8 with "x". An inserted value is not scanned
// again, so brackets inside it stay as they are.
QByteArray TPageWriter::resolveVariables(const QByteArray& Escaped) const {
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = Escaped.size();
    while (i < n) {
        if (Escaped.at(i) != '[' || i + 1 >= n || Escaped.at(i + 1) != '[') {
            out += Escaped.at(i++);
            continue;
        }
        qsizetype end = Escaped.indexOf(']', i + 2);
        // Without a closing bracket the name runs to the end of the text, and the step past it
        // ends the loop.
        if (end < 0)
            end = n;
        const AnsiString name = AnsiString::fromBytes(Escaped.mid(i + 2, end - i - 2));
        AnsiString value;
        const THelpVariables& variables = *m_file.HelpVariables();
        // The first source that knows the name wins: application variables, then those found by
        // FoundVariable, then system variables. The value is raw and gets escaped here; an unknown
        // name comes out of the converted text and is written without its brackets, not escaped a
        // second time.
        if (variables.GetApplicationVariable(name, value) || variables.FoundVariable(name, value) ||
            variables.FoundSystemVariable(name, value))
            out += escapeMarkup(value.bytes());
        else
            out += name.bytes();
        i = end + 2;
    }
    return out;
}

// Builds the element from the inside out: character styles, font with its line breaks, anchor
// name, link, paragraph, list item. The breaks are added before the anchor and link, so they lie
// inside both.
QByteArray TPageWriter::textElement(const THelpTextObj& Text) const {
    const THelpFont& font = *Text.HelpFont();
    // A leading "#" makes the text a reference to a file whose content takes its place; if there
    // is no such file the text is empty.
    const QByteArray raw = Text.Text().bytes().startsWith('#')
                               ? m_manager.LoadTextFromFile(Text.Text().toQString())
                               : Text.Text().bytes();
    // Variables are resolved after the conversion, so their values are shown literally instead of
    // passing through UmlauteOrTagToHTML as the authored text does.
    QByteArray styled = resolveVariables(HTMLManager().UmlauteOrTagToHTML(raw));
    if (font.StrikeOut())
        styled = "<STRIKE>" + styled + "</STRIKE>";
    if (font.UnderStrike())
        styled = "<U>" + styled + "</U>";
    if (font.Italic())
        styled = "<I>" + styled + "</I>";
    if (font.Bold())
        styled = "<B>" + styled + "</B>";

    QByteArray element = brs(Text.HelpBrs()->BrsBefore()) + "<FONT FACE=\"" + font.Name().bytes() +
                         "\" SIZE=\"" + num(font.Size()) + "\" ";
    if (font.Color() != 0)
        element += "Color=\"#" + hex(font.Color()) + "\"";
    element += ">" + styled + "</FONT>" + brs(Text.HelpBrs()->BrsAfter());

    if (!Text.Ankername().isEmpty())
        element = "<a name=\"" + Text.Ankername().bytes() + "\">" + element + "</a>";
    const THelpLink& link = *Text.HelpLink();
    switch (link.LinkType()) {
    case LinkTypeAnker:
        element = "<a href=\"#" + link.AnkerLinkName().bytes() + "\">" + element + "</a>";
        break;
    case LinkTypeLocal:
        // The target is the page's SiteName, the name under which the help window writes an opened
        // page, so the link resolves within the output folder.
        element = "<a href=\"" + m_file.SiteNameOfID(link.LocalLinkID()).bytes() +
                  "\" style=\"text-decoration: none;\">" + element + "</a>";
        break;
    case LinkTypeExternal:
        element = "<a href=\"" + safeExternalLink(link.ExternalLinkName().bytes()) + "\">" + element + "</a>";
        break;
    default:
        break;
    }
    const THelpParagraph& paragraph = *Text.HelpParagraph();
    if (paragraph.Active()) {
        QByteArray open = "<P";
        if (paragraph.ParagraphAlign() != ParagraphAlignNone)
            open += " Align=\"" + ParagraphAlignToHTML(paragraph.ParagraphAlign()).toLatin1() + "\"";
        element = open + ">" + element + "</P>";
    }
    if (m_listDepth > 0)
        element = "<LI>" + element + "</LI>";
    return element;
}

QByteArray TPageWriter::divElement(const THelpDivObj& Div) const {
    QByteArray style;
    if (!Div.FileName().isEmpty())
        style += "background-image:url(" + fileNamePart(Div.FileName()) +
                 "); background-repeat:" + BackgroundRepeatToCSS(Div.BackgroundRepeat()).toLatin1() +
                 "; background-position:" + BackgroundPositionToCSS(Div.BackgroundPosition()).toLatin1() +
                 "; ";
    if (Div.BackgroundFixed())
        style += "background-attachment:fixed; ";
    // Zero counts as not set and leaves the property out.
    const auto px = [&style](const char* Name, int Value) {
        if (Value != 0)
            style += QByteArray(Name) + ":" + num(Value) + "px; ";
    };
    px("margin", Div.Margin());
    px("padding", Div.Padding());
    px("left", Div.Left());
    px("top", Div.Top());
    px("width", Div.Width());
    px("height", Div.Height());
    if (Div.PositionAbsolute())
        style += "position:absolute; ";
    if (Div.BackgroundColor() != 0)
        style += "background-color:#" + hex(Div.BackgroundColor()) + "; ";
    if (Div.Border() != 0)
        style += "border:" + num(Div.Border()) + "px solid #" + hex(Div.BorderColor()) + "; ";
    // Two digits are needed behind "0.": an opacity of 5 becomes "05" and so 0.05, where a plain
    // "5" would read as 0.5. At 100 nothing is written, as that is fully opaque anyway.
    if (Div.Opacitiy() < 100)
        style += "opacity: 0." + QByteArray::number(Div.Opacitiy()).rightJustified(2, '0') +
                 "; filter:Alpha(Opacity=" + num(Div.Opacitiy()) + "); ";
    return "<DIV style=\"" + style + "\">";
}

// Gives the opening tag only; writeObject adds the closing tag and the breaks after it.
QByteArray TPageWriter::tableElement(const THelpTableObj& Table) const {
    QByteArray element = brs(Table.HelpBrs()->BrsBefore()) + "<Table";
    if (Table.Border() > 0)
        element += " Border=\"" + num(Table.Border()) + "\"";
    if (Table.Width() > 0)
        element += " Width=\"" + num(Table.Width()) + "\"";
    // Zero is a real setting here, unlike for border and width, because a browser uses spacing of
    // its own when the attribute is absent. A negative value leaves the choice to the browser.
    if (Table.CellPadding() >= 0)
        element += " CellPadding=\"" + num(Table.CellPadding()) + "\"";
    if (Table.CellSpacing() >= 0)
        element += " CellSpacing=\"" + num(Table.CellSpacing()) + "\"";
    if (Table.TableAlign() != TableAlignNone)
        element += " Align=\"" + TableAlignToHTML(Table.TableAlign()).toLatin1() + "\"";
    if (Table.BGColor() > 0)
        element += " BGColor=\"#" + hex(Table.BGColor()) + "\"";
    return element + ">";
}

// Does not check Visible(); the callers do that before the call. A node of none of the kinds below
// adds no markup of its own but still has its children written.
void TPageWriter::writeObject(const THelpObject* Node, int Indent) {
    const TCustomHelpObj* kind = Node->CustomHelpObj();
    // Stays empty for kinds without an end tag; their children then simply follow the element.
    // Lists and tables return early because they write their own end tags around the depth
    // counters.
    QByteArray closing;
    if (const auto* text = qobject_cast<const THelpTextObj*>(kind)) {
        line(Indent, textElement(*text));
    } else if (const auto* image = qobject_cast<const THelpImageObj*>(kind)) {
        QByteArray element = "<img src=\"" + fileNamePart(image->FileName()) + "\"";
        const std::pair<const char*, int> attributes[] = {{"Border", image->Border()},
                                                          {"Width", image->Width()},
                                                          {"Height", image->Height()},
                                                          {"HSpace", image->HSpace()},
                                                          {"VSpace", image->VSpace()}};
        for (const auto& [name, value] : attributes)
            if (value != 0)
                element += " " + QByteArray(name) + "=\"" + num(value) + "\"";
        line(Indent, element + ">");
    } else if (qobject_cast<const THelpBannerObj*>(kind)) {
        line(Indent, "<!--Banner-->");
        closing = "<!--Banner-->";
    } else if (const auto* div = qobject_cast<const THelpDivObj*>(kind)) {
        line(Indent, divElement(*div));
        closing = "</DIV>";
    } else if (qobject_cast<const THelpULObj*>(kind)) {
        line(Indent, "<UL>");
        ++m_listDepth;
        writeChildren(Node, Indent);
        line(Indent, "</UL>");
        --m_listDepth;
        return;
    } else if (const auto* rule = qobject_cast<const THelpHRObj*>(kind)) {
        QByteArray element = "<HR";
        if (rule->NoShade())
            element += " NoShade";
        if (rule->Width() != 0)
            element += " Width=\"" + num(rule->Width()) + "\"";
        if (rule->Size() != 0)
            element += " Size=\"" + num(rule->Size()) + "\"";
        if (rule->HTMLDefaultAlign() != HTMLDefaultAlignNone)
            element += " Align=\"" + HTMLDefaultAlignToHTML(rule->HTMLDefaultAlign()).toLatin1() + "\"";
        if (rule->Color() != 0)
            element += " Color=\"#" + hex(rule->Color()) + "\"";
        line(Indent, element + ">");
    } else if (auto* table = qobject_cast<THelpTableObj*>(Node->CustomHelpObj())) {
        // The counters live in the table object and outlast a build, hence the non-const access.
        // Without the reset, building the page again would continue the old row count and could
        // swap the alternating row colours.
        table->RunColumn = 0;
        table->RunRow = 0;
        line(Indent, tableElement(*table));
        ++m_tableDepth;
        writeChildren(Node, Indent);
        Page += QByteArray(Indent, ' ') + "</Table>" + brs(table->HelpBrs()->BrsAfter()) + "\r\n";
        --m_tableDepth;
        return;
    }
    writeChildren(Node, Indent);
    if (!closing.isEmpty())
        line(Indent, closing);
}

void TPageWriter::writeChildren(const THelpObject* Node, int Indent) {
    // Set only when Node itself is the table. A div inside a cell therefore writes its children
    // plainly, and a nested table counts in its own object without disturbing the outer one.
    auto* table = m_tableDepth > 0 ? qobject_cast<THelpTableObj*>(Node->CustomHelpObj()) : nullptr;
    const THelpObjects& children = *Node->HelpObjects();
    int cellIndent = Indent;
    for (int i = 0; i < children.Count(); ++i) {
        const THelpObject* child = children.Items(i);
        // Skipped before any cell is opened, so a hidden child takes up no column and the next
        // visible one moves into its place.
        if (!child->Visible())
            continue;
        if (!table) {
            writeObject(child, Indent + 2);
            continue;
        }
        // One cell of the table; a file may hold fewer columns than it claims.
        const TTableColumns& columns = *table->TableColumns();
        // At least one, so a table without column definitions puts each child in a row of its own.
        // With two columns, the first two visible children share row 1 and the third opens row 2.
        const int columnCount = std::max(columns.Count(), 1);
        const TTableColumn* column =
            table->RunColumn < columns.Count() ? columns.Items(table->RunColumn) : nullptr;
        if (table->RunColumn == 0) {
            cellIndent += 2;
            line(cellIndent, "<TR>");
            ++table->RunRow;
        }
        cellIndent += 2;
        int color = column ? column->BGColor() : 0;
        // A column's own colour goes before the row colours. RunRow was raised when the row
        // opened, so the first row is 1 and takes RowColorODD.
        if (color == 0)
            color = table->RunRow % 2 == 1 ? table->RowColorODD() : table->RowColorNotODD();
        QByteArray cell = "<TD";
        if (column && column->Width() > 0)
            cell += " Width=\" " + num(column->Width()) + "\"";
        if (color != 0)
            cell += " BGColor=\"#" + hex(color) + "\"";
        if (column && column->HAlign() != HTMLDefaultAlignNone)
            cell += " Align=\"" + HTMLDefaultAlignToHTML(column->HAlign()).toLatin1() + "\"";
        if (column && column->VAlign() != HTMLDefaultVAlignNone)
            cell += " VAlign=\"" + HTMLDefaultVAlignToHTML(column->VAlign()).toLatin1() + "\"";
        line(cellIndent, cell + ">");
        writeObject(child, cellIndent + 2);
        line(cellIndent, "</TD>");
        cellIndent -= 2;
        if (++table->RunColumn >= columnCount) {
            line(cellIndent, "</TR>");
            cellIndent -= 2;
            table->RunColumn = 0;
        }
    }
}

} // namespace

THelpHTMLManager& HelpHTMLManager() {
    return g_helpHTMLManager.Get();
}

// Strips the "#" and reads the rest as a path, so "#notes.txt" means "notes.txt", relative to the
// process's working directory. A missing tag, a missing file or a folder gives empty text.
QByteArray THelpHTMLManager::LoadTextFromFile(const QString& aFileNameTag) const {
    if (!aFileNameTag.startsWith(u'#'))
        return {};
    const QString fileName = aFileNameTag.mid(1);
    if (!QFileInfo(fileName).isFile())
        return {};
    return File2Str(fileName);
}

QByteArray THelpHTMLManager::BuildHTMLSite(const THelpSite* HelpSite) const {
    return BuildHTMLSite(HelpSite, HelpFile());
}

// The parameter hides the global HelpFile() inside this body, so local links and variables are
// looked up in the file passed in. A null page gives an empty result, which no real page does.
QByteArray THelpHTMLManager::BuildHTMLSite(const THelpSite* HelpSite, const THelpFileClass& HelpFile) const {
    if (!HelpSite)
        return {};
    TPageWriter writer(HelpFile, *this);
    // An alias of the writer's buffer, so text added here and elements added by writeObject land
    // in one document in call order.
    QByteArray& page = writer.Page;
    page = "<HTML>\r\n  <HEAD>\r\n"
           "    <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n"
           "    <META NAME=\"Generator\" CONTENT=\"Holmgrave|Software\">\r\n"
           "    <TITLE>" +
           escapeMarkup(HelpSite->Title().bytes()) + "</TITLE>\r\n";

    const THelpBody& body = *HelpSite->HelpBody();
    if (body.AnyStylePropertyActive()) {
        page += "    <style type=\"text/css\"> body { ";
        if (body.BackgroundColor() != 0)
            page +=
                "background-color:#" + hex(body.BackgroundColor()) + "; color:#" + hex(body.Text()) + "; ";
        page += marginsAndPaddings(body);
        page += "} ";
        const std::pair<const char*, int> links[] = {
            {"a:link", body.Link()}, {"a:visited", body.Visited()}, {"a:active", body.Active()}};
        for (const auto& [selector, color] : links)
            if (color != 0)
                page += QByteArray(selector) + " { color:#" + hex(color) + "; } ";
        page += "</style>\r\n";
    }

    const THelpSection& section = *HelpSite->HelpSection();
    // Decided once for the style block, the opening and the closing tag, which have to appear
    // together.
    const bool withSection = section.AnyStylePropertyActive();
    if (withSection)
        page += "    <style> #mainsection { background-image: url(\"" + fileNamePart(section.FileName()) +
                "\"); height: " + num(section.Height()) + "em; width: " + num(section.Width()) +
                "em; outline: " + num(section.Outline()) + "px solid; background-position: " +
                BackgroundPositionToCSS(section.BackgroundPosition()).toLatin1() +
                "; background-repeat: " + BackgroundRepeatToCSS(section.BackgroundRepeat()).toLatin1() +
                "; " + marginsAndPaddings(section) + "} </style>\r\n";

    page += "  </HEAD>\r\n  <BODY>\r\n";
    if (withSection)
        page += "    <section id=\"mainsection\">\r\n";
    const THelpObjects& objects = *HelpSite->HelpObjects();
    for (int i = 0; i < objects.Count(); ++i)
        if (objects.Items(i)->Visible())
            writer.writeObject(objects.Items(i), 4);
    if (withSection)
        page += "    </section>\r\n";
    page += "  </BODY>\r\n</HTML>";
    return page;
}

} // namespace korvanta
