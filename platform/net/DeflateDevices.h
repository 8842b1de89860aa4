#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPointer>
#include <QString>

#include <memory>

namespace korvanta {

// The data of an FTP transfer in MODE Z is one zlib stream (RFC 1950) per data connection. These
// two devices stand between the session and the local side: libcurl moves the compressed bytes,
// the local file or stream sees the plain ones.

// Write-only: inflates what is written and writes the plain bytes to the target (not owned).
// With a limit, more plain bytes than it fail the write (a small stream can inflate to gigabytes).
class TInflatingSink : public QIODevice {
public:
    explicit TInflatingSink(QIODevice* target, qint64 maxOutput = 0);
    ~TInflatingSink() override;

    // The stream's end came (also true for a transfer that brought no byte at all).
    bool Complete() const { return m_ended || m_input == 0; }
    // The compressed data was no zlib stream, or went on after its end; ErrorText says why.
    bool Broken() const { return m_broken; }
    QString ErrorText() const { return m_error; }
    qint64 Output() const { return m_output; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TStream;
    bool fail(const QString& text, bool broken);

    std::unique_ptr<TStream> m_stream;
    QPointer<QIODevice> m_target;
    qint64 m_maxOutput = 0;
    qint64 m_input = 0;
    qint64 m_output = 0;
    bool m_ended = false;
    bool m_broken = false;
    QString m_error;
};

// Read-only and sequential: reads the source (not owned) from its position to its end and gives
// it deflated, the stream's end after the last byte.
class TDeflatingSource : public QIODevice {
public:
    explicit TDeflatingSource(QIODevice* source);
    ~TDeflatingSource() override;

    // Plain bytes read from the source so far.
    qint64 Consumed() const { return m_consumed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct TStream;

    std::unique_ptr<TStream> m_stream;
    QPointer<QIODevice> m_source;
    QByteArray m_pending;
    qsizetype m_pendingPos = 0;
    qint64 m_consumed = 0;
    bool m_sourceEnded = false;
    bool m_ended = false;
};

} // namespace korvanta
