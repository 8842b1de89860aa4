/*
 * Supplies the built-in keyboard shortcuts and actions of the program and fills the shared tables
 * with them. LoadShortCutItems and LoadActionItems pass the matching FirstInitialisize method as a
 * callback to the table loaders, so the defaults are built only if a loader asks for them. The two
 * sets are tied together by identifiers: an action row names its shortcut by the identifier of a
 * row in DefaultShortCuts, not by the key text.
 */
#include "ViewUtils.h"

#include "ActionItemsUtils.h"
#include "ImageListTables.h"
#include "ItemTables.h"
#include "ShortCutItemsUtils.h"
#include "WordLists.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"

namespace korvanta {

namespace {

// constinit makes the compiler reject the slot if it would need code at program start, so its use
// does not depend on the order in which globals are initialised.
constinit GlobalSlot<TViewManager> g_viewManager;

// clang-format off
const TDefaultShortCut DefaultShortCuts[] = {
    {"CE00CD760B0D4A82BA2E3764DF3B1E6A", "Strg+Y", "Synchronisieren"},
    {"6179A1DD15CB4743A22A3541833104C2", "Strg+K", "Dokumente"},
    {"85CEAE650453454D9B2D232F1FED3137", "Strg+M", "Mails"},
    {"1E31A6AD0CFD42CB8BBF5AA96FED0518", "Umsch+Strg+T", "Disconnect"},
    {"02A283FE92C34BC387DB9CC7412DFAA1", "Strg+S", "Speichern"},
    {"BA8958D2014F4930AE56E860A00684A6", "Strg+D", "Drucken"},
    {"430BA7C6C0C646F8A20AAF0D8BF4BAC8", "Strg+T", "Mandanten"},
    {"8133C2165E274F8DAAE5341AE3BFE34A", "Umsch+Strg+D", "Druck-Designer"},
    {"766CCB7A7CBC47E1B4CD6C99A2BE172A", "Umsch+Strg+V", "Dokument versenden"},
    {"6C728D8570474E8B8B395B2D30A9B64E", "Umsch+Strg+S", "Scannen und Versenden"},
    {"3160EC2B3D4846BE82782C18832BBD9F", "Strg+O", "Dokument öffnen"},
    {"F67FE9EF02274726A77A248966584C52", "Strg+P", "Teilnehmer"},
    {"4DC338AA4DD94073B4D397FFD8B67108", "Umsch+Strg+Q", "Quartal exportieren"},
    {"3606D8DF90A84D4082183F0802563F35", "Strg+Alt+O", "Optionen"},
    {"16A9BF6FD7E64C19A6D01493DDDA08FD", "Strg+Alt+T", "Teilnahme beantragen"},
    {"1B90AFCF2D0349389D6535D931DF7943", "Strg+Alt+I", "Teilnahmeantrag importieren"},
    {"B55C62F3945B4FB5913BAF626BD2C2E3", "Strg+Alt+F", "Firewall"},
    {"5A901B44E0944CB3811532B002FEF055", "Strg+Alt+P", "Verbindungsprotokoll"},
    {"AC9420E4E364473CB1663725B7096013", "Umsch+Strg+B", "Befunde abrufen"},
    {"559E033D712847F49B826BC94D48C373", "Umsch+Strg+U", "Nach Updates suchen"},
    {"2659AE8A27064BE5B5712F1259360F91", "Umsch+Strg+L", "Ordner der lokalen Einstellungen öffnen"},
    {"32E725DBA93E4DF8B407BB03D65D0716", "Umsch+Strg+A", "Auto-Export"},
    {"57FB76280FD34A129CFB1E0B9071377F", "Strg+E", "Bearbeiten"},
    {"F7FE166487F640B798535BA7D6CD8E47", "Strg+C", "Kopieren"},
    {"4900218165644C11A2C3461314637B41", "Strg+Entf", "Löschen"},
    {"09BE3BE2CC9240A2A345C15BB72A31E1", "Umsch+Strg+P", "Dupplizieren"},
    {"8D0366D3CB5E4AD997BBB128D32370C4", "Umsch+Strg+O", "Add-on-Vertrag"},
    {"D3E0296EA1584849AA5B33A476C4D12E", "Esc", "Schließen"},
    {"20B87A4A598543328B68C1DF21E70A9A", "Strg+U", "Übernehmen und schließen"},
    {"FD97C6E1252748B1938AA1E0F39E22F8", "F1", "Hilfe"},
    {"5CC5558153974EE4A05EF038D5DADCBA", "Umsch+Strg+H", "Hauptmenü"},
    {"A4119B0E29EC4FF8B5D0232420896AF5", "Umsch+Strg+T", "Toolbar"},
    {"0078C2E659F94F54938DF6C4D1665D47", "F3", "Weitersuchen"},
    {"8E4E88E5089148F2803233CACA31356C", "Strg+F", "Suchen"},
    {"1090C027893546BAA59047F259FC2863", "F5", "Aktualisieren"},
    {"8669140999464622B4E3C3D1AD270A38", "F11", "F11"},
    {"E8FFE28112344EDE85E55E8118FD59EE", "Alt+F11", "Alt+F11"},
    {"0E59B94D54CA42FB97F822F45527285E", "Strg+F11", "Strg+F11"},
};
// clang-format on

// Built when asked, so the words come in the language current then.
std::vector<TDefaultAction> defaultActions() {
    // The two word lists are numbered separately: the same number means different words in app and
    // lib, so a number must not be moved from one to the other without checking.
    const TLanguages* app = ApplicationLanguages();
    // In the rows below, the fourth value is the identifier of a row in DefaultShortCuts. The Scan
    // action, for example, carries 6C728D8570474E8B8B395B2D30A9B64E and so gets Umsch+Strg+S.
    // Changing an identifier in one table means changing it in the other, or the action points to
    // no default shortcut. Some shortcuts there, such as Strg+S, are not named by an action here.
    const TLanguages* lib = LibraryLanguages();
    // For texts that do not come from a word list; these stay German whatever language is set.
    // They are read as UTF-8 because of umlauts, as in "öffnen".
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    // clang-format off
    return {
        {"371820CB8B2040F086F6103588C0C5C1", Gw(app, 172), Gw(app, 173), "766CCB7A7CBC47E1B4CD6C99A2BE172A", "Document_next.png"},
        {"62D9E3DD352D460FA107C06D2C0D8527", text("Scan"), text("Dokument scannen und versenden"), "6C728D8570474E8B8B395B2D30A9B64E", "scanner.png"},
        {"8700ED8433B146B2B28F4B92B87140C0", Gw(app, 170), Gw(app, 171), "3160EC2B3D4846BE82782C18832BBD9F", "Document_View.png"},
        {"F0B829B11B1C44A0A1B45A84074BA347", Gw(app, 164), Gw(app, 165), "430BA7C6C0C646F8A20AAF0D8BF4BAC8", "Mandanten.png"},
        {"1F692E03560C42A6AAF76DC4F3ACB540", text("Quartal exportieren"), text("Quartal exportieren"), "4DC338AA4DD94073B4D397FFD8B67108", "Kalender.png"},
        {"C67460DF682640CEB668D9980B029CA7", text("Medizinischer Katalog"), text("Medizinischen Katalog bearbeiten"), "", "book-open.png"},
        {"EA210E9B0FB54682A39441EC1FE90614", text("Diagnosekatalog"), text("Diagnosekatalog"), "", ""},
        {"9AD10F15E832429D9C343EB29908E79E", Gw(lib, 293), Gw(lib, 485), "4900218165644C11A2C3461314637B41", "Delete.png"},
        {"BC9E35A261344ABD81ABAFD5899E7A68", text("Dupplizieren"), text("Karteneintrag dupplizieren"), "09BE3BE2CC9240A2A345C15BB72A31E1", "Copy.png"},
        {"86D27FD22DCF47A89EF26F65F347A247", text("Netzabrechnung"), text("Netzabrechnung"), "8D0366D3CB5E4AD997BBB128D32370C4", "office_building.png"},
        {"51F9F9252B374AA5829C11300897519D", text("Netzbestandsliste"), text("Netzbestandsliste"), "", "office_building.png"},
        {"A6C447CD69D54C3DB88C52BC5632EC98", Gw(lib, 302), Gw(lib, 663), "3606D8DF90A84D4082183F0802563F35", "Optionen.png"},
        {"496167CA8FA84C54B1741C4F9244088F", Gw(lib, 246), Gw(lib, 246), "0078C2E659F94F54938DF6C4D1665D47", "Fernglas.png"},
        {"E2E0B18971534A7C8FA40DF67F9EAFC8", Gw(lib, 246), Gw(lib, 246), "8E4E88E5089148F2803233CACA31356C", "Fernglas.png"},
        {"3B5B41E03AFD45B9BD2027EAF8A7079C", Gw(lib, 708), Gw(lib, 708), "1090C027893546BAA59047F259FC2863", "Refresh.png"},
        {"314460D382FC4A0483D403C7642AB3D6", Gw(lib, 242), Gw(app, 81), "FD97C6E1252748B1938AA1E0F39E22F8", "Help.bmp"},
        {"7EB3EF512A6E47F3A00B38FFFBBA1CF1", text("Befunde abrufen"), text("Befunde vom Korvanta Derudi-Server abrufen"), "AC9420E4E364473CB1663725B7096013", "Document.png"},
        {"F9612B4643104BAEB284A5DADFDB1D4A", Gw(lib, 248), Gw(lib, 248), "", "ShowUpdateInformations.png"},
        {"37EE0EFEA1DA4F0BA004F2CE386E58CE", text("Ordner der lokalen Einstellungen öffnen"), text("Ordner der lokalen Einstellungen öffnen"), "2659AE8A27064BE5B5712F1259360F91", "Optionen.png"},
        {"460F430FC66A476C899482AB30F1E71B", Gw(lib, 599), Gw(lib, 599), "559E033D712847F49B826BC94D48C373", "CD.png"},
        {"02EF500D0B1748AE8114A3921D700A76", Gw(app, 63), Gw(app, 63), "", "Import.png"},
        {"810DE495B97C4C0690D6F9C4E8493822", Gw(lib, 476), Gw(lib, 476), "", ""},
        {"4A7E0319EC7149239AB34EEDF59B94FA", Gw(lib, 227), Gw(lib, 228), "5CC5558153974EE4A05EF038D5DADCBA", ""},
        {"5015D87697A34A81BB80B42307C007AF", Gw(lib, 229), Gw(lib, 230), "A4119B0E29EC4FF8B5D0232420896AF5", ""},
        {"36AF49C61D544E369FD0A9F3FE25C9D3", text("MultiBar"), text("MultiBar anzeigen"), "", ""},
        {"BA99C8FE7FE948A1ADE732EE3CB15C82", Gw(lib, 249), Gw(app, 93), "", "Info.bmp"},
        {"BC6A2BB823554533A3233355EF144930", Gw(lib, 269), Gw(lib, 638), "", "ShowForm.png"},
        {"FFB1EF465C7F4A5697D3217B32420628", Gw(lib, 45), Gw(lib, 637), "", "Window.png"},
        {"EFF9F701AA134C34A79F7D951BF310DF", Gw(app, 40), Gw(app, 41), "", "Close.png"},
        {"B5CA7DE271C447E5A19E71D0BE9AEB9B", Gw(app, 12), Gw(app, 14), "F67FE9EF02274726A77A248966584C52", "Teilnehmer2.png"},
        {"C7154974C6F24DE6A430EE2DE937DEFD", Gw(app, 44), Gw(app, 45), "6179A1DD15CB4743A22A3541833104C2", "Document_Text.png"},
        {"E43CD2837EF248E38EDFA7C3D73739D4", Gw(app, 46), Gw(app, 47), "85CEAE650453454D9B2D232F1FED3137", "Mail.png"},
    };
    // clang-format on
}

} // namespace

TViewManager& ViewManager() {
    return g_viewManager.Get();
}

void TViewManager::LoadShortCutItems() {
    // The loader decides whether and when the defaults are needed; this method only tells it how
    // to get them. The lambda captures this, so it must not be kept longer than the manager lives.
    LoadShortCutTable([this] { FirstInitialisizeShortCutItems(); });
}

void TViewManager::LoadActionItems() {
    // Works like LoadShortCutItems, but for the action table, whose default rows refer to
    // shortcuts by identifier.
    LoadActionTable([this] { FirstInitialisizeActions(); });
}

void TViewManager::FirstInitialisizeShortCutItems() {
    // In the trace this step appears under TfrmKorvanta, so search the log for that name. The
    // number returned belongs to this entry and has to be passed to LeaveMethode.
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvanta.FirstInitialisizeShortCutItems..."));
    // The default shortcuts are a constant array with fixed German key names and texts, so unlike
    // the actions they do not depend on the language.
    FillShortCutTable(DefaultShortCuts);
    Logger().LeaveMethode(trace);
}

void TViewManager::FirstInitialisizeActions() {
    const int trace = Logger().EnterMethode(QStringLiteral("TViewManager.FirstInitialisizeActions..."));
    // The rows are built anew on each call and live only until FillActionTable returns. Their
    // words are looked up at this point, so a later change of language reaches them only through
    // another fill.
    FillActionTable(defaultActions());
    Logger().LeaveMethode(trace);
}

} // namespace korvanta
