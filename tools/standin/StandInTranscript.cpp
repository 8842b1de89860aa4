/*
 * Turns bytes into one-line transcript text and back, and writes the transcript lines. Escape and
 * Unescape are inverses for whatever Escape produces, while Unescape also takes looser, hand-typed
 * text. Log flushes after each line, so a reader following the output sees events as they happen.
 */
#include "StandInTranscript.h"

#include <QDateTime>

#include <cstdio>

namespace korvanta::standin {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray Escape(QByteArrayView bytes) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Unsigned, because a negative char would give a negative index below: 0xE4 must pick
        // digits 14 and 4, giving \xE4.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            text.append("\\\\");
        } else if (b >= 0x20 && b < 0x7F) {
            text.append(c);
        } else {
            text.append("\\x");
            text.append(digits[b >> 4]);
            text.append(digits[b & 0x0F]);
        }
    }
    return text;
}

QByteArray Unescape(QByteArrayView text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone backslash at the end of the text stands for itself.
        if (c != '\\' || i + 1 >= text.size()) {
            bytes.append(c);
            continue;
        }
        const char next = text[++i];
        // Both hex digits must be there; otherwise the backslash is dropped and the rest kept, so
        // \x4 at the end gives "x4".
        if (next == 'x' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (next == 'r') {
            bytes.append('\r');
        } else if (next == 'n') {
            bytes.append('\n');
        } else if (next == 't') {
            bytes.append('\t');
        } else {
            bytes.append(next);
        }
    }
    return bytes;
}

bool TStandInTranscript::SetFile(const QString& fileName) {
    // Opened in a local first, so a failure leaves the current output in use.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    m_file = std::move(file);
    return true;
}

void TStandInTranscript::Log(int connection, const char* kind, QByteArrayView text) {
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    line += " #" + QByteArray::number(connection) + ' ' + kind + ' ';
    line.append(text);
    line += '\n';
    if (m_file) {
        m_file->write(line);
        m_file->flush();
    } else {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
}

} // namespace korvanta::standin
