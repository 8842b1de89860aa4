#include "net/TransferLogFile.h"

#include "net/MaskSecrets.h"
#include "os/SafeFileWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

TTransferLogFile::~TTransferLogFile() {
    Close();
}

bool TTransferLogFile::Open(const QString& fileName, QString* error) {
    Close();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!CreateFolder(folder, false)) {
        *error = QStringLiteral("Der Ordner \"%1\" des Protokolls kann nicht angelegt werden.").arg(folder);
        return false;
    }
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The trace names servers, users and files: nobody but the owner reads it.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        *error = QStringLiteral("Das Protokoll \"%1\" kann nicht geöffnet werden: %2")
                     .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    m_fileName = fileName;
    return true;
}

void TTransferLogFile::Write(const QString& maskedLine) {
    if (m_fd < 0)
        return;
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) +
         MaskTraceLine(maskedLine))
            .toUtf8() +
        "\r\n";
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(m_fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A trace that cannot be written does not stop the transfer.
        if (n <= 0)
            return;
        written += n;
    }
}

void TTransferLogFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_fileName.clear();
}

} // namespace korvanta
