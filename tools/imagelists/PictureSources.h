#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// The reviewed table of where each picture of the application lists comes from
// (client/images/PictureSources.md), and the letter tile drawn where no icon fits. The list
// writer and the test that no picture is a tile unless the table says so read both from here.
namespace korvanta::imagelists {

struct TPictureSource {
    // In order: "frame", "breeze:actions/document-save", "tango:actions/edit-copy", "mark",
    // "mark:yellow", "tile".
    QStringList Sources;
    bool Grey = false;
    QString WhyTile;
};

// The table's rows by picture name; an empty map and Error for a table that does not read or
// names a source of another kind.
QMap<QString, TPictureSource> ReadPictureSources(const QString& FileName, QString* Error);

// A rounded tile in a colour taken from the name, with the name's first letters.
QImage LetterTile(const QString& FileName, int Size);

// The program's own mark, in its colour or (Yellow) in yellow.
QImage ProgramMark(int Size, bool Yellow);

} // namespace korvanta::imagelists
