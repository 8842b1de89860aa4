#include "ScriptTestSupport.h"

#include "InterCommands.h"
#include "TestHelpers.h"
#include "WordLists.h"

#include <QDir>
#include <QTemporaryDir>

namespace korvanta::test {

QString ShippedCommandsFile() {
    return QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt");
}

void LoadShippedWordLists() {
    ResetWordLists();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("German")));
    for (const char* list : {"Application", "Library", "InterRun", "Printer"}) {
        const QString name = QStringLiteral("/German/") + QString::fromLatin1(list) + QStringLiteral(".txt");
        WriteFileBytes(dir.path() + name,
                       ReadFileBytes(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages") + name));
    }
    LoadWordLists(nullptr, dir.path());
}

void TScriptTest::SetUpTestSuite() {
    LoadShippedWordLists();
    ResetInterCommands();
    InterCommands().LoadTextFile(ShippedCommandsFile());
}

void TScriptTest::TearDownTestSuite() {
    ResetInterCommands();
    ResetWordLists();
}

std::unique_ptr<TInterPr> Prepared(const QString& Source) {
    auto I = InterPrCreate(Source, nullptr);
    InterPrPrepare(*I);
    return I;
}

} // namespace korvanta::test
