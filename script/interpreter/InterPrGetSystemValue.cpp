/*
 * Answers the system names a script can read: screen with one of four members gives a whole number
 * from ScriptHost, and windows.shell with a folder name gives a path as text. A folder name runs
 * through a table to a TSystemFolder and from there to a path, which may be empty. A word that is
 * neither screen nor windows is handed back with false, while a wrong member of either raises an
 * error. Assigning to a screen member ends in an error too.
 */
#include "interpreter/InterPrBuiltins.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "os/ShellUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace korvanta {

namespace {

constexpr QStringView systemValueMemberDelimiters = u" ()[+-*/,=<>:^.";
constexpr QStringView systemValueFolderDelimiters = u" ()[+-*/,=<>:^";

// Several script names may share one of these: desktopfolder and desktopdirectoryfolder both lead
// to Desktop. A new enumerator without its own case in systemValueFolderPath gives an empty path.
enum class TSystemFolder {
    None,
    Desktop,
    Documents,
    Music,
    Videos,
    Pictures,
    Fonts,
    Templates,
    DataHome,
    Home,
    Applications,
    Autostart,
    SharedApplications,
    SharedAutostart,
    SharedDocuments,
    ProgramFiles,
    SharedProgramFiles,
};

// The 44 folder names of windows.shell and the folders of this system they stand for; the
// Windows folders without a counterpart here (virtual folders, the system's own) give "".
struct TSystemFolderName {
    TKeyword Keyword;
    TSystemFolder Folder;
};
constexpr TSystemFolderName systemValueFolders[] = {
    {TKeyword::kw_desktopfolder, TSystemFolder::Desktop},
    {TKeyword::kw_internetfolder, TSystemFolder::None},
    {TKeyword::kw_programsfolder, TSystemFolder::Applications},
    {TKeyword::kw_controlsfolder, TSystemFolder::None},
    {TKeyword::kw_printersfolder, TSystemFolder::None},
    {TKeyword::kw_personalfolder, TSystemFolder::Documents},
    {TKeyword::kw_favoritesfolder, TSystemFolder::None},
    {TKeyword::kw_startupfolder, TSystemFolder::Autostart},
    {TKeyword::kw_recentfolder, TSystemFolder::None},
    {TKeyword::kw_sendtofolder, TSystemFolder::None},
    {TKeyword::kw_bitbucketfolder, TSystemFolder::None},
    {TKeyword::kw_startupmenufolder, TSystemFolder::Applications},
    {TKeyword::kw_mymusicfolder, TSystemFolder::Music},
    {TKeyword::kw_myvideofolder, TSystemFolder::Videos},
    {TKeyword::kw_desktopdirectoryfolder, TSystemFolder::Desktop},
    {TKeyword::kw_driversfolder, TSystemFolder::None},
    {TKeyword::kw_networkfolder, TSystemFolder::None},
    {TKeyword::kw_nethoodfolder, TSystemFolder::None},
    {TKeyword::kw_fontsfolder, TSystemFolder::Fonts},
    {TKeyword::kw_templatesfolder, TSystemFolder::Templates},
    {TKeyword::kw_common_startmenufolder, TSystemFolder::SharedApplications},
    {TKeyword::kw_common_programsfolder, TSystemFolder::SharedApplications},
    {TKeyword::kw_common_startupfolder, TSystemFolder::SharedAutostart},
    {TKeyword::kw_common_desktopdirectoryfolder, TSystemFolder::None},
    {TKeyword::kw_appdatafolder, TSystemFolder::DataHome},
    {TKeyword::kw_printhoodfolder, TSystemFolder::None},
    {TKeyword::kw_local_appdatafolder, TSystemFolder::DataHome},
    {TKeyword::kw_altstartupfolder, TSystemFolder::None},
    {TKeyword::kw_common_altstartupfolder, TSystemFolder::None},
    {TKeyword::kw_common_favoritesfolder, TSystemFolder::None},
    {TKeyword::kw_internet_cachefolder, TSystemFolder::None},
    {TKeyword::kw_cookiesfolder, TSystemFolder::None},
    {TKeyword::kw_historyfolder, TSystemFolder::None},
    {TKeyword::kw_windowsfolder, TSystemFolder::None},
    {TKeyword::kw_systemfolder, TSystemFolder::None},
    {TKeyword::kw_program_filesfolder, TSystemFolder::ProgramFiles},
    {TKeyword::kw_mypicturesfolder, TSystemFolder::Pictures},
    {TKeyword::kw_profilefolder, TSystemFolder::Home},
    {TKeyword::kw_systemx86folder, TSystemFolder::None},
    {TKeyword::kw_program_files_commonfolder, TSystemFolder::SharedProgramFiles},
    {TKeyword::kw_common_templatesfolder, TSystemFolder::None},
    {TKeyword::kw_common_documentsfolder, TSystemFolder::SharedDocuments},
    {TKeyword::kw_common_admintoolsfolder, TSystemFolder::None},
    {TKeyword::kw_admintoolsfolder, TSystemFolder::None},
};
static_assert(std::size(systemValueFolders) == 44);

QString systemValueStandard(QStandardPaths::StandardLocation Location) {
    return QStandardPaths::writableLocation(Location);
}

// The XDG templates folder: XDG_TEMPLATES_DIR of the user's folder settings, else ~/Templates.
QString systemValueTemplates() {
    QFile dirs(systemValueStandard(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::ReadOnly)) {
        while (!dirs.atEnd()) {
            const QString line = QString::fromUtf8(dirs.readLine()).trimmed();
            // The first line that starts with the key decides; a commented-out entry begins with
            // another character and is passed over.
            if (!line.startsWith(u"XDG_TEMPLATES_DIR="))
                continue;
            // 18 is the length of the key with its equals sign. With the home folder /home/u, the
            // entry XDG_TEMPLATES_DIR="$HOME/Vorlagen" is cut to the quoted value, then to
            // $HOME/Vorlagen, and ends as /home/u/Vorlagen.
            QString value = line.mid(18);
            // A lone quote mark both starts and ends the value, so the size test keeps it from
            // being taken for a pair.
            if (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            value.replace(QStringLiteral("$HOME"), QDir::homePath());
            return value;
        }
    }
    return QDir::homePath() + QStringLiteral("/Templates");
}

QString systemValueFolderPath(TSystemFolder Folder) {
    switch (Folder) {
    case TSystemFolder::None:
        return QString();
    case TSystemFolder::Desktop:
        return systemValueStandard(QStandardPaths::DesktopLocation);
    case TSystemFolder::Documents:
        return systemValueStandard(QStandardPaths::DocumentsLocation);
    case TSystemFolder::Music:
        return systemValueStandard(QStandardPaths::MusicLocation);
    case TSystemFolder::Videos:
        return systemValueStandard(QStandardPaths::MoviesLocation);
    case TSystemFolder::Pictures:
        return systemValueStandard(QStandardPaths::PicturesLocation);
    case TSystemFolder::Fonts:
        return systemValueStandard(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
    case TSystemFolder::Templates:
        return systemValueTemplates();
    case TSystemFolder::DataHome:
        return systemValueStandard(QStandardPaths::GenericDataLocation);
    case TSystemFolder::Home:
        return QDir::homePath();
    case TSystemFolder::Applications:
        return systemValueStandard(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    case TSystemFolder::Autostart:
        return systemValueStandard(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case TSystemFolder::SharedApplications:
        return QStringLiteral("/usr/share/applications");
    case TSystemFolder::SharedAutostart:
        return QStringLiteral("/etc/xdg/autostart");
    case TSystemFolder::SharedDocuments:
        return GetSpecialFolder(42);
    case TSystemFolder::ProgramFiles:
        return GetSpecialFolder(36);
    case TSystemFolder::SharedProgramFiles:
        return GetSpecialFolder(40);
    }
    return QString();
}

} // namespace

bool InterPrGetSystemValue(TInterPr& I, const QString& Word, TFuncTyp& Typ) {
    QString word = InterPrUpperCase(Word);
    QString member;
    // A member follows on the same line; looking for it never moves to the next one.
    int s = I.S;
    // I.S counts columns from 1, so column s is line.at(s - 1), and the size test has to come
    // before each access. Behind the last source line the text is empty and no member is found.
    // For "screen .width" with I.S = 7, the blank moves s to 8, the dot is there, and reading goes
    // on at column 9.
    const QString line = I.Z < I.T.size() ? I.T.at(I.Z) : QString();
    while (s <= line.size() && (line.at(s - 1) == u' ' || line.at(s - 1) == u'\t'))
        ++s;
    if (s <= line.size() && line.at(s - 1) == u'.') {
        I.S = s + 1;
        member = InterPrReadUpperWord(I, systemValueMemberDelimiters);
    }
    // The word may hold its member itself: SCREEN.WIDTH has its dot at index 6, so the member
    // becomes WIDTH and the word SCREEN. The member has to be copied before the word is cut.
    if (const qsizetype dot = word.indexOf(u'.'); member.isEmpty() && dot >= 0) {
        member = word.mid(dot + 1);
        word.truncate(dot);
    }
    if (IsKeyword(word, TKeyword::kw_screen)) {
        static constexpr std::pair<TKeyword, TScreenValue> members[] = {
            {TKeyword::kw_width, TScreenValue::Width},
            {TKeyword::kw_height, TScreenValue::Height},
            {TKeyword::kw_monitorcount, TScreenValue::MonitorCount},
            {TKeyword::kw_formcount, TScreenValue::FormCount},
        };
        for (const auto& [keyword, value] : members) {
            if (IsKeyword(member, keyword))
                return InterPrSetIntResult(I, ScriptHost().ScreenValue(value), Typ);
        }
        RaiseUnknownProperty(member);
    }
    // False tells the caller that the word is not handled here; from this point on a mismatch
    // raises an error instead.
    if (!IsKeyword(word, TKeyword::kw_windows))
        return false;
    // The member is tested first, so the next character is looked at only behind shell. The dot is
    // only peeked at here and is taken by InterPrReadChar below.
    if (!IsKeyword(member, TKeyword::kw_shell) || InterPrReadNextChar(I) != u'.')
        RaiseUnknownProperty(member);
    InterPrReadChar(I);
    const QString folder = InterPrReadUpperWord(I, systemValueFolderDelimiters);
    for (const TSystemFolderName& name : systemValueFolders) {
        if (IsKeyword(folder, name.Keyword))
            return InterPrSetStrResult(I, systemValueFolderPath(name.Folder), Typ);
    }
    // No return follows, so the function counts on RaiseUnknownProperty to throw.
    RaiseUnknownProperty(folder);
}

// Refuses each assignment to screen: the four names that can be read raise InterRun 56 with the
// keyword's spelling, another name the unknown property error. The names repeat the members table
// of InterPrGetSystemValue; one added only there is reported as unknown here.
void InterPrSetScreenProperty(const QString& Member) {
    for (const TKeyword keyword :
         {TKeyword::kw_width, TKeyword::kw_height, TKeyword::kw_monitorcount, TKeyword::kw_formcount}) {
        if (IsKeyword(Member, keyword))
            throw EInterRun(56, {GetUserCommand(KeywordName(keyword))});
    }
    RaiseUnknownProperty(Member);
}

} // namespace korvanta
