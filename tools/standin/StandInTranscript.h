#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

namespace korvanta::standin {

// Transcript text of bytes: printable ASCII as it is, a backslash doubled, every other byte as
// \xHH. Unescape reads the same form back (and \r, \n, \t). The Python stand-ins in
// tools/netstandins write the same form.
QByteArray Escape(QByteArrayView bytes);
QByteArray Unescape(QByteArrayView text);

// The transcript of a stand-in server: one line per event, "hh:mm:ss.zzz #connection KIND text",
// to standard output unless a file is set. Connection 0 is the server itself.
class TStandInTranscript {
public:
    // Appends to fileName from now on; false when it cannot be opened.
    bool SetFile(const QString& fileName);
    // text is written as it is: callers escape what may hold other bytes.
    void Log(int connection, const char* kind, QByteArrayView text);

private:
    std::unique_ptr<QFile> m_file;
};

} // namespace korvanta::standin
