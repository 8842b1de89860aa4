// The stand-in POP3 server: see README.md.
#include "Pop3Server.h"
#include "StandInControl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSslSocket>

#include <cstdio>

using namespace korvanta::pop3server;

// Fills the server's public fields from the options before Listen, so no session can meet a
// half-configured server; connections are taken up once exec() runs the event loop. A setup
// problem ends the program with 1, a refused start command with 2, so a calling script can tell
// them apart.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KorvantaPop3Server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in POP3 server on 127.0.0.1 for tests."));
    parser.addHelpOption();
    const QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                        QStringLiteral("Port to listen on; 0 picks a free one (default 0)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption maildropOption(QStringLiteral("maildrop"),
                                            QStringLiteral("Folder of the messages (*.eml, by name)."),
                                            QStringLiteral("folder"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Login name (default korvanta)."),
                                        QStringLiteral("name"), QStringLiteral("korvanta"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Password of --user."),
                                            QStringLiteral("password"));
    const QCommandLineOption certOption(QStringLiteral("cert"),
                                        QStringLiteral("PEM certificate of the server; enables STLS."),
                                        QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("PEM private key of --cert."),
                                       QStringLiteral("file"));
    const QCommandLineOption implicitOption(QStringLiteral("implicit-tls"),
                                            QStringLiteral("Speak TLS from the first byte (pop3s)."));
    const QCommandLineOption loginOption(
        QStringLiteral("login"),
        QStringLiteral("Logins offered, comma-separated: user, apop, plain (default all three)."),
        QStringLiteral("kinds"), QStringLiteral("user,apop,plain"));
    const QCommandLineOption transcriptOption(QStringLiteral("transcript"),
                                              QStringLiteral("Append the transcript to this file instead of "
                                                             "standard output."),
                                              QStringLiteral("file"));
    const QCommandLineOption commandOption({QStringLiteral("c"), QStringLiteral("command")},
                                           QStringLiteral("A control command at start (repeatable)."),
                                           QStringLiteral("command"));
    parser.addOptions({portOption, maildropOption, userOption, passwordOption, certOption, keyOption,
                       implicitOption, loginOption, transcriptOption, commandOption});
    // process() ends the program itself on --help or an unknown option; below this line the
    // options have been parsed, but their values are still unchecked.
    parser.process(app);

    TPop3Server server;
    server.Maildrop = parser.value(maildropOption);
    server.User = parser.value(userOption).toUtf8();
    server.Password = parser.value(passwordOption).toUtf8();
    // The words are compared exactly, blanks and case included: "user,,plain" offers two logins,
    // while "user, apop" offers USER alone, because " apop" with its blank does not match.
    const QStringList logins = parser.value(loginOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    server.OfferUser = logins.contains(QLatin1String("user"));
    server.OfferApop = logins.contains(QLatin1String("apop"));
    server.OfferPlain = logins.contains(QLatin1String("plain"));
    if (server.Maildrop.isEmpty()) {
        std::fprintf(stderr, "--maildrop is required\n");
        return 1;
    }
    if (parser.isSet(certOption)) {
        QString error;
        // Without --key the certificate file is read for the key too, so one PEM file may hold
        // both. supportsSsl() is asked first: when it says no, SetTls is skipped, the error stays
        // empty and the message falls back to "no TLS back end".
        if (!QSslSocket::supportsSsl() ||
            !server.SetTls(parser.value(certOption),
                           parser.value(parser.isSet(keyOption) ? keyOption : certOption), &error)) {
            std::fprintf(stderr, "TLS cannot be served: %s\n",
                         qPrintable(error.isEmpty() ? QStringLiteral("no TLS back end") : error));
            return 1;
        }
        server.ImplicitTls = parser.isSet(implicitOption);
    } else if (parser.isSet(implicitOption)) {
        std::fprintf(stderr, "--implicit-tls needs --cert\n");
        return 1;
    }
    // Set before Listen, so that the LISTEN line below already goes to the file.
    if (parser.isSet(transcriptOption) && !server.SetTranscriptFile(parser.value(transcriptOption))) {
        std::fprintf(stderr, "cannot write the transcript file\n");
        return 1;
    }
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is tested before the cast: quint16 would turn 65536 into 0, which asks for any
    // free port instead of failing.
    if (!ok || port > 65535 || !server.Listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s: %s\n", qPrintable(parser.value(portOption)),
                     qPrintable(server.errorString()));
        return 1;
    }
    // With port 0 the system picks the port, so the real number is known from serverPort() only
    // after listening.
    const QByteArray address = "127.0.0.1:" + QByteArray::number(server.serverPort());
    server.Log(0, "LISTEN", address);
    // Goes to standard error, because standard output carries the transcript unless a file was
    // given.
    std::fprintf(stderr, "listening on %s\n", address.constData());
    // Runs in the order given and before the event loop, so a fault set here already applies to
    // the first client.
    for (const QString& command : parser.values(commandOption)) {
        if (!server.Control(command))
            return 2;
    }

    // Later commands are treated more mildly than those at start: the result is dropped and the
    // server runs on. Declared after the server, the control is destroyed before it, so the
    // captured reference stays valid.
    korvanta::standin::TStandInControl control([&server](const QString& line) { server.Control(line); });
    return app.exec();
}
