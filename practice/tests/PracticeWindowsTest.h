#pragma once

// What the tests of the billing windows share: the shipped German words, settings and data folders
// of the test's own, German format settings, and the answer to the next modal window.

#include "WhenModal.h"
#include "WordLists.h"
#include "runtime/ApplicationUtils.h"
#include "text/FormatSettings.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// Texts in failure messages as text (gtest finds this beside QString).
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

namespace korvanta::test {

// The Application and Library words as shipped, in the program-wide lists (which each test meets
// new); the files are copied once.
inline void LoadShippedWords() {
    static QTemporaryDir folder;
    static const bool copied = [] {
        QDir(folder.path()).mkpath(QStringLiteral("German"));
        for (const char* list : {"Application", "Library"})
            QFile::copy(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German/%1.txt")
                            .arg(QLatin1String(list)),
                        folder.filePath(QStringLiteral("German/%1.txt").arg(QLatin1String(list))));
        return true;
    }();
    (void)copied;
    WordLists().Application = LoadLanguage(nullptr, folder.path(), QStringLiteral("Application"));
    WordLists().Library = LoadLanguage(nullptr, folder.path(), QStringLiteral("Library"));
}

// Settings and the data tree's System folder in a folder of the test's own.
class PracticeWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        LoadShippedWords();
        savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
        savedSystem = std::exchange(MyAppSystemFolder, folder.filePath(QStringLiteral("System")));
    }
    void TearDown() override {
        RegistryFolder = savedRegistry;
        MyAppSystemFolder = savedSystem;
    }
    QString path(const QString& Name) const { return folder.filePath(Name); }

    ScopedFormatSettings german{TFormatSettings::German()};
    QTemporaryDir folder;
    QString savedRegistry;
    QString savedSystem;
};

// An xDT file from lines "id content" (Latin-1 text).
inline QByteArray Xdt(std::initializer_list<const char*> Lines) {
    QByteArray out;
    for (const char* line : Lines) {
        const QByteArray content(line + 5);
        out += QByteArray::number(9 + content.size()).rightJustified(3, '0') + QByteArray(line, 4) + content +
               "\r\n";
    }
    return out;
}

// The rows of a tree as "text|text|..." of its columns, children indented by two blanks, in full
// order (collapsed children included).
inline QStringList TreeRows(TVirtualStringTree& Tv) {
    QStringList rows;
    const int columns = Tv.Header()->Columns()->Count();
    for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node)) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << Tv.Text(node, c);
        rows << QString(2 * Tv.GetNodeLevel(node), u' ') + cells.join(u'|');
    }
    return rows;
}

} // namespace korvanta::test
