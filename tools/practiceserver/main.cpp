// The stand-in practice server: see README.md.
#include "PracticeServer.h"
#include "StandInControl.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace korvanta;
using namespace korvanta::practiceserver;

// Settings are checked and loaded before the port opens, so a client never meets a half-configured
// server. Exit code 2 stands for bad arguments or a refused start command, 1 for a folder,
// transcript or port that could not be used; otherwise the event loop's result is returned.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KorvantaPracticeServer"));
    StartFoundationGlobals();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in practice server on 127.0.0.1 for tests and demos."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        {QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("Port to listen on; 0 picks a free one (default 8091)."), QStringLiteral("port"),
        QStringLiteral("8091"));
    const QCommandLineOption framingOption(
        QStringLiteral("framing"),
        QStringLiteral(
            "Framing of messages to a client that has sent nothing yet: lower or length (default lower)."),
        QStringLiteral("framing"), QStringLiteral("lower"));
    const QCommandLineOption transcriptOption(QStringLiteral("transcript"),
                                              QStringLiteral("Append the transcript to this file instead of "
                                                             "standard output."),
                                              QStringLiteral("file"));
    const QCommandLineOption maxOption(
        QStringLiteral("max-message-size"),
        QStringLiteral("Largest message a client may send, in bytes (default 64 MB)."),
        QStringLiteral("bytes"), QString::number(DefaultMaxMessageSize));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Folder of the participant and network lists and documents the server serves "
                       "(participants.xml, networks.xml, documents/*.xml)."),
        QStringLiteral("folder"));
    const QCommandLineOption updatesOption(
        QStringLiteral("updates"),
        QStringLiteral("Folder of the program files the server offers to update (every file below it)."),
        QStringLiteral("folder"));
    const QCommandLineOption commandOption({QStringLiteral("c"), QStringLiteral("command")},
                                           QStringLiteral("A control command to run at start (repeatable)."),
                                           QStringLiteral("command"));
    parser.addOptions(
        {portOption, framingOption, transcriptOption, maxOption, dataOption, updatesOption, commandOption});
    // process() ends the program itself on --help or an unknown option, so the code below only
    // sees options declared above.
    parser.process(app);

    // toUInt gives 0 on text such as "abc", and 0 is a valid port here, so only the flag tells the
    // two apart.
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const QString framing = parser.value(framingOption);
    bool maxOk = false;
    const qint64 maxMessageSize = parser.value(maxOption).toLongLong(&maxOk);
    // The upper limit matters because Listen gets a quint16: 70000 would turn into port 4464. The
    // framing words are compared case-sensitively, and a maximum size of 0 is accepted.
    if (!portOk || port > 65535 ||
        (framing != QLatin1String("lower") && framing != QLatin1String("length")) || !maxOk ||
        maxMessageSize < 0) {
        std::fprintf(stderr, "invalid arguments; see --help\n");
        return 2;
    }

    TPracticeServer server(framing == QLatin1String("lower") ? SocketTransferModeLowerLayer
                                                             : SocketTransferModeSizeable);
    server.MaxMessageSize = maxMessageSize;
    QString dataError;
    if (parser.isSet(dataOption) && !server.Answers.LoadFixtures(parser.value(dataOption), dataError)) {
        std::fprintf(stderr, "cannot read the data folder: %s\n", qPrintable(dataError));
        return 1;
    }
    if (parser.isSet(updatesOption)) {
        server.Answers.UpdateFolder = parser.value(updatesOption);
        // isDir also refuses a path that names a file.
        if (!QFileInfo(server.Answers.UpdateFolder).isDir()) {
            std::fprintf(stderr, "the update folder does not exist\n");
            return 1;
        }
    }
    // Set before the report handler and the LISTEN line, so both already go to the chosen file.
    if (parser.isSet(transcriptOption) && !server.SetTranscriptFile(parser.value(transcriptOption))) {
        std::fprintf(stderr, "cannot write the transcript file\n");
        return 1;
    }
    // Reports of the program's own code join the transcript under connection 0. The handler holds
    // a reference to server, so it must not be called once server is gone.
    ProtocolManager().SetOnSendProtocol([&server](TProtocolManager&, std::unique_ptr<TProtocolClass> report) {
        server.Log(0, "REPORT", report->Text.toUtf8());
    });
    if (!server.Listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u: %s\n", port, qPrintable(server.ErrorString()));
        return 1;
    }
    // Asks the server for its port instead of using the option: with --port 0 only the socket
    // knows which one was picked.
    const QByteArray address = "127.0.0.1:" + QByteArray::number(server.Port());
    server.Log(0, "LISTEN", address);
    // Goes to stderr, since stdout may be carrying the transcript.
    std::fprintf(stderr, "listening on %s\n", address.constData());
    // Start commands run after the socket listens but before app.exec(), so they take effect
    // before any client's connection is handled. The first one refused ends the program.
    for (const QString& command : parser.values(commandOption)) {
        if (!server.Control(command))
            return 2;
    }

    // Unlike the start commands, a refused line from standard input does not stop the server: the
    // result of Control is dropped. Declared after server, control is destroyed before it.
    standin::TStandInControl control([&server](const QString& line) { server.Control(line); });
    const int result = app.exec();
    ShutdownGlobals();
    return result;
}
