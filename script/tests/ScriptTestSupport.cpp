/*
 * Loads the shipped word lists and keywords for script tests, runs small scripts and turns their
 * errors into values a test can compare. TScriptTest fills the shared lists once per suite and
 * empties them afterwards, so the tests of a suite see the same lists. Prepared and Ran build an
 * instance and hand it to the caller, while ErrorOf and WriteFileError catch the script error and
 * return it or its number. The recording gate is owned by the script host and reached through a
 * scope object.
 */
#include "ScriptTestSupport.h"

#include "TestHelpers.h"
#include "WordLists.h"
#include "interpreter/InterCommands.h"
#include "interpreter/ScriptRuntime.h"

#include <QDir>
#include <QTemporaryDir>

#include <type_traits>
#include <variant>

namespace korvanta::test {

QString ShippedCommandsFile() {
    return QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt");
}

void ResetScriptRuntime() {
    ScriptRuntime().GlobalVariableList.Clear();
    ScriptRuntime().ResetRunState();
}

// The list takes ownership, so the returned pointer is only borrowed and must not be used after
// ResetScriptRuntime clears the list. The name is stored in capitals, which is why ScriptGlobal
// converts it the same way.
TVariable* AddScriptGlobal(const char* Name, TVariableTyp Typ) {
    auto variable = std::make_unique<TVariable>();
    variable->Typ = Typ;
    return ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(Name).toUpper(), std::move(variable));
}

// The variable must have been added before, since the found pointer is dereferenced directly.
TVariable& ScriptGlobal(const char* Name) {
    return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name).toUpper());
}

void LoadShippedWordLists() {
    ResetWordLists();
    // The loader is given a folder that holds a "German" subfolder, so the four lists are copied
    // into that layout first. The temporary folder is removed on return.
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
    // Loading appends to the keyword list and the first entry wins, so older entries have to go
    // first.
    ResetInterCommands();
    InterCommands().LoadTextFile(ShippedCommandsFile());
}

void TScriptTest::TearDownTestSuite() {
    ResetInterCommands();
    ResetWordLists();
}

QStringList ArgsOf(const EInterRun& Error) {
    QStringList args;
    for (const TFormatArg& arg : Error.Args()) {
        std::visit(
            [&](const auto& value) {
                // Text arguments are taken as they are and the others go through QString::number.
                // The type is decayed first because value is a const reference, which would never
                // equal QString.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                    args << value;
                else
                    args << QString::number(value);
            },
            arg.Value());
    }
    return args;
}

// Only EInterRun is caught; any other exception passes on to the test.
EInterRun ErrorOf(const std::function<void()>& Evaluate) {
    try {
        Evaluate();
    } catch (const EInterRun& e) {
        return e;
    }
    return EInterRun::Literal(QStringLiteral("<no error>"));
}

std::unique_ptr<TInterPr> Prepared(const QString& Source) {
    auto I = InterPrCreate(Source, nullptr);
    InterPrPrepare(*I);
    return I;
}

std::unique_ptr<TInterPr> Ran(const QString& Source) {
    auto I = InterPrCreate(Source, nullptr);
    InterPrRun(*I);
    return I;
}

int WriteFileError(const QString& File) {
    try {
        // The path is placed between single quotes of the script text, so it must not contain one
        // itself.
        Ran(QStringLiteral("savetexttofile('") + File + QStringLiteral("', 'x')"));
    } catch (const EInterRun& e) {
        return e.Number();
    }
    return 0;
}

bool TRecordingGate::Allow(const TInterPr&, TScriptAccess Access, const QString& Target) {
    // The request is noted before the answer, so refused requests are recorded too, for example
    // "FileWrite" and the path.
    Asked.append(ScriptAccessName(Access) + u' ' + Target);
    return !Refuse;
}

// The host receives ownership, and m_gate stays as a plain pointer for reading the record. It is
// valid only as long as the host keeps this gate.
TScopedRecordingGate::TScopedRecordingGate(bool Refuse) : m_gate(new TRecordingGate) {
    m_gate->Refuse = Refuse;
    ScriptHost().SetGate(std::unique_ptr<TScriptGate>(m_gate));
}

TScopedRecordingGate::~TScopedRecordingGate() {
    ScriptHost().SetGate(nullptr);
}

} // namespace korvanta::test
