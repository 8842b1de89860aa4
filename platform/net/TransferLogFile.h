#pragma once

#include <QString>

namespace korvanta {

// A transfer's own trace file (an FTP manager's LogPath): the masked protocol lines of one client,
// appended with their time, in a file only its owner may read. Whatever stood in the file before
// stays; a file that others could read is made owner-only first.
//
//   TTransferLogFile log;
//   if (!log.Open("/daten/Protocol/LogFTPGet.log", &error)) report(error);
//   log.Write("FTP > USER korvanta");
//
// Lines must be masked already (MaskSecrets); their cookies are masked here. Main thread only.
class TTransferLogFile {
public:
    TTransferLogFile() = default;
    ~TTransferLogFile();
    TTransferLogFile(const TTransferLogFile&) = delete;
    TTransferLogFile& operator=(const TTransferLogFile&) = delete;

    // Opens (creating it and its folder) for appending; false with the reason. A link is not
    // followed, so the trace cannot be sent into another file.
    [[nodiscard]] bool Open(const QString& fileName, QString* error);
    bool IsOpen() const { return m_fd >= 0; }
    QString FileName() const { return m_fileName; }
    void Write(const QString& maskedLine);
    void Close();

private:
    int m_fd = -1;
    QString m_fileName;
};

} // namespace korvanta
