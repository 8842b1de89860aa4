#include "text/TextBlocks.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace korvanta;

// Texts share their block; each must still behave as a QByteArray of its own.
TEST(TextBlocks, TextsAreIndependentZeroTerminatedAndOutliveTheirBlocks) {
    QByteArray first;
    QByteArray second;
    {
        TTextBlocks blocks(64);
        first = blocks.Copy("Müller");
        char* out = blocks.Reserve(10);
        std::memcpy(out, "Schmidt...", 10);
        second = blocks.Take(7);
        EXPECT_EQ(first, QByteArray("Müller"));
        EXPECT_EQ(second, QByteArray("Schmidt"));
        EXPECT_EQ(std::strlen(first.constData()), size_t(first.size()));
        EXPECT_EQ(std::strlen(second.constData()), size_t(second.size()));
        // A change gives the text a buffer of its own and leaves its neighbours alone.
        first.append(" & Söhne");
        first[0] = 'm';
        EXPECT_EQ(first, QByteArray("müller & Söhne"));
        EXPECT_EQ(second, QByteArray("Schmidt"));
        const QByteArray third = blocks.Copy("Weiß");
        EXPECT_EQ(second, QByteArray("Schmidt"));
        EXPECT_EQ(third, QByteArray("Weiß"));
    }
    // The last text that refers to the block may grow in place: nothing else lives there.
    second.append(QByteArray(100, 'x'));
    EXPECT_EQ(second, "Schmidt" + QByteArray(100, 'x'));
}

TEST(TextBlocks, EmptyAndLongTexts) {
    TTextBlocks blocks(16);
    EXPECT_TRUE(blocks.Copy({}).isEmpty());
    const QByteArray small = blocks.Copy("abc");
    // Longer than a block: a block of its own, the small one unharmed.
    const QByteArray longText(1000, 'L');
    const QByteArray copied = blocks.Copy(longText);
    const QByteArray after = blocks.Copy("def");
    EXPECT_EQ(copied, longText);
    EXPECT_EQ(small, QByteArray("abc"));
    EXPECT_EQ(after, QByteArray("def"));
    EXPECT_EQ(copied.constData()[copied.size()], '\0');
}

TEST(TextBlocks, TextsMayBeFreedOnAnotherThread) {
    auto blocks = std::make_unique<TTextBlocks>(32);
    QList<QByteArray> texts;
    for (int i = 0; i < 1000; ++i)
        texts << blocks->Copy(QByteArray::number(i));
    blocks.reset();
    std::unique_ptr<QThread> thread(QThread::create([texts = std::move(texts)]() mutable {
        EXPECT_EQ(texts.at(999), QByteArray("999"));
        texts.clear();
    }));
    thread->start();
    thread->wait();
}
