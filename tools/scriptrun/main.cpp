// KorvantaScriptRun: runs a script program file headless, with the shipped keyword file and word
// lists of the program folder.
//   KorvantaScriptRun PROGRAM-FILE
// Messages of the program go to stdout; a failed run prints the hosts' report to stderr and ends
// with exit code 1.
#include "WordLists.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/UnicodeFileUtils.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace korvanta;

namespace {

class TStdoutScriptHost : public TScriptHost {
public:
    void ShowMessage(const QString& Text) override {
        std::fprintf(stdout, "%s\n", Text.toLocal8Bit().constData());
        std::fflush(stdout);
    }
};

int scriptRunFail(const QString& Text) {
    std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        scriptRunFail(QStringLiteral("usage: KorvantaScriptRun PROGRAM-FILE"));
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        return scriptRunFail(args[0] + QStringLiteral(": ") + file.errorString());
    const QString source = DecodeTextFileBytes(file.readAll());

    LoadWordLists(nullptr, QCoreApplication::applicationDirPath() + QStringLiteral("/System/Languages"));
    if (!StartScriptGlobals())
        return scriptRunFail(QStringLiteral("System/Commands.txt could not be loaded"));
    SetScriptHost(std::make_unique<TStdoutScriptHost>());

    std::unique_ptr<TInterPr> program = InterPrCreate(source, nullptr);
    ScriptRuntime().ResetRunState();
    int exitCode = 0;
    try {
        InterPrRun(*program);
    } catch (const Exception& e) {
        exitCode = scriptRunFail(InterPrErrorText(*program, e.Message()));
    }
    ScriptRuntime().TryStack.clear();
    return exitCode;
}
