#include "TestCertificates.h"

#include "TestHelpers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace korvanta::test {

namespace {

// Runs openssl with the arguments in folder; the error text, empty on success.
QString openssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    // The wait also fails when openssl could not be started; errorString then says why, while
    // standard error explains a bad exit code.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QStringLiteral("openssl %1 failed: %2 %3")
            .arg(arguments.join(QLatin1Char(' ')), process.errorString(),
                 QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString();
}

// Arguments that make req create a new P-256 key along with its output. -nodes leaves the key
// unencrypted, so openssl asks for no passphrase, which would stall an unattended run.
QStringList newKey(const QString& keyFile) {
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            keyFile};
}

} // namespace

const TTestCertificates& TTestCertificates::Get() {
    // Built on the first call and then shared, so openssl runs once per process.
    static const TTestCertificates certificates;
    return certificates;
}

TTestCertificates::TTestCertificates() {
    // Static, so the files outlast the constructor and are removed at program exit.
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        m_error = QStringLiteral("no temporary folder for the test certificates");
        return;
    }
    const QDir dir(folder.path());
    CaFile = dir.filePath(QStringLiteral("ca.pem"));
    LocalhostCertificate = dir.filePath(QStringLiteral("localhost.pem"));
    LocalhostKey = dir.filePath(QStringLiteral("localhost.key"));
    OtherNameCertificate = dir.filePath(QStringLiteral("other.pem"));
    OtherNameKey = dir.filePath(QStringLiteral("other.key"));

    // The bare name ca.key lands in the temporary folder because openssl runs there; the signing
    // step below finds it by the same name. The CA:TRUE and keyCertSign extensions mark the
    // certificate as one that may sign others.
    m_error = openssl(
        folder.path(),
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey(QStringLiteral("ca.key")) +
            QStringList{QStringLiteral("-out"), CaFile, QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Korvanta Test CA"),
                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    const struct {
        QString Name;
        QString Certificate;
        QString Key;
        QString AltNames;
    } servers[] = {
        {QStringLiteral("localhost"), LocalhostCertificate, LocalhostKey,
         QStringLiteral("DNS:localhost,IP:127.0.0.1")},
        {QStringLiteral("other.invalid"), OtherNameCertificate, OtherNameKey,
         QStringLiteral("DNS:other.invalid")},
    };
    for (const auto& server : servers) {
        // Catches a failure of the authority as well as one of the server before.
        if (!m_error.isEmpty())
            return;
        const QString request = server.Name + QStringLiteral(".csr");
        const QString extensions = server.Name + QStringLiteral(".ext");
        // The names go into a file for the signing step, because x509 -req doesn't take extensions
        // from the request by default. TLS clients compare the host with subjectAltName.
        WriteFileBytes(dir.filePath(extensions),
                       "subjectAltName=" + server.AltNames.toLatin1() +
                           "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Creates the server's key and its signing request; the certificate follows only if this
        // worked.
        m_error =
            openssl(folder.path(), QStringList{QStringLiteral("req")} + newKey(server.Key) +
                                       QStringList{QStringLiteral("-out"), request, QStringLiteral("-subj"),
                                                   QStringLiteral("/CN=") + server.Name});
        if (m_error.isEmpty()) {
            // -CAcreateserial makes the authority's serial number file when there is none yet, as
            // at the first signing.
            m_error =
                openssl(folder.path(), {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                                        request, QStringLiteral("-CA"), CaFile, QStringLiteral("-CAkey"),
                                        QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                                        QStringLiteral("-out"), server.Certificate, QStringLiteral("-days"),
                                        QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
        }
    }
}

} // namespace korvanta::test
