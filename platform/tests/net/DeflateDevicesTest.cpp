// The MODE Z devices against zlib's own stream (Qt's qCompress is zlib's compress2 behind a
// four-byte length): what one writes the other reads, and a stream that is cut, has bytes after
// its end or inflates beyond the limit is told apart from a complete one.
#include "net/DeflateDevices.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

QByteArray deflateDevicesBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    quint32 seed = 3;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = i % 3 == 0 ? char(seed >> 24) : char('a' + i % 5);
    }
    return bytes;
}

// zlib's stream of the bytes, without qCompress's length in front.
QByteArray deflateDevicesZlib(const QByteArray& plain) {
    return qCompress(plain).mid(4);
}

// Written in pieces of the given size, as libcurl hands them on.
QByteArray deflateDevicesInflate(const QByteArray& stream, int piece, TInflatingSink** keep = nullptr) {
    static QBuffer target;
    target.close();
    target.setData(QByteArray());
    target.open(QIODevice::WriteOnly);
    auto* sink = new TInflatingSink(&target);
    for (qsizetype at = 0; at < stream.size(); at += piece)
        if (sink->write(stream.mid(at, piece)) < 0)
            break;
    if (keep)
        *keep = sink;
    else
        delete sink;
    return target.data();
}

TEST(DeflateDevices, WhatOneWritesTheOtherAndZlibRead) {
    for (const int size : {0, 1, 70000, 300001}) {
        SCOPED_TRACE(size);
        const QByteArray plain = deflateDevicesBytes(size);
        QBuffer source;
        source.setData(plain);
        source.open(QIODevice::ReadOnly);
        TDeflatingSource deflater(&source);
        QByteArray stream;
        char buffer[16384];
        for (qint64 read; (read = deflater.read(buffer, sizeof buffer)) > 0;)
            stream.append(buffer, read);
        EXPECT_EQ(deflater.Consumed(), size);
        // zlib's own inflate: qUncompress wants the plain size in front.
        QByteArray sized(4, '\0');
        for (int i = 0; i < 4; ++i)
            sized[i] = char(quint32(size) >> (24 - 8 * i));
        EXPECT_EQ(qUncompress(sized + stream), plain);

        TInflatingSink* sink = nullptr;
        EXPECT_EQ(deflateDevicesInflate(deflateDevicesZlib(plain), 1000, &sink), plain);
        EXPECT_TRUE(sink->Complete());
        EXPECT_FALSE(sink->Broken());
        EXPECT_EQ(sink->Output(), size);
        delete sink;
    }
}

TEST(DeflateDevices, ACutOrOverlongOrWrongStreamIsNoCompleteFile) {
    const QByteArray plain = deflateDevicesBytes(50000);
    const QByteArray stream = deflateDevicesZlib(plain);
    const struct {
        const char* Name;
        QByteArray Stream;
        bool Complete;
        bool Broken;
    } cases[] = {
        {"cut short", stream.left(stream.size() / 2), false, false},
        {"bytes after its end", stream + "x", true, true},
        {"no zlib stream", QByteArray("plain text, not deflated"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TInflatingSink* sink = nullptr;
        deflateDevicesInflate(c.Stream, 4096, &sink);
        EXPECT_EQ(sink->Complete(), c.Complete);
        EXPECT_EQ(sink->Broken(), c.Broken);
        EXPECT_EQ(sink->Broken(), !sink->ErrorText().isEmpty());
        delete sink;
    }

    // A small stream that inflates beyond the limit fails the write, not as broken data.
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TInflatingSink limited(&target, 10000);
    EXPECT_EQ(limited.write(stream), -1);
    EXPECT_FALSE(limited.Broken());
    EXPECT_LE(target.size(), 10000);
    EXPECT_TRUE(limited.errorString().contains(QLatin1String("10000")));
}

} // namespace
} // namespace korvanta::test
