/*
 * Builds the stream or line list behind a script object from the values the script filled in, and
 * moves it into the TObjVariable as its last step. Where a file is involved, the path is resolved
 * first and the gate is asked about the resolved path before the disk is touched. A binary file
 * that cannot be opened raises an error, while an unreadable text file does not.
 */
#include "ObjTypes_p.h"

#include "EInterRun.h"
#include "InterPrBuiltins.h"
#include "Keywords.h"
#include "ObjVariable.h"
#include "ScriptHost.h"
#include "core/StringList.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QFile>

// The run-time objects of the binary-file, memory and text-file types.
namespace korvanta {

void ObjCreateBinaryFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    const QString mode = Fill.Values.value(QStringLiteral("mode"));
    const bool open = IsKeyword(mode, TKeyword::kw_openfile);
    if (!open && !IsKeyword(mode, TKeyword::kw_createfile))
        throw EInterRun::Followed(29, {},
                                  QStringLiteral(" (") + KeywordValue(TKeyword::kw_openfile) +
                                      QStringLiteral(" oder ") + KeywordValue(TKeyword::kw_createfile) +
                                      u')');
    const QString name = InterPrScriptPath(Fill.Values.value(QStringLiteral("filename")));
    // openfile opens for reading and writing, so it has to pass both checks; createfile starts
    // from an empty file and needs only the write check.
    if (open)
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
    CheckScriptAccess(I, TScriptAccess::FileWrite, name);
    // Reads and writes go through Qt's buffer, never a system call per value.
    auto file = std::make_unique<QFile>(name);
    if (open) {
        // ReadWrite alone would create a missing file, hence the question for its existence first.
        if (!file->exists() || !file->open(QIODevice::ReadWrite))
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
    } else if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name));
    }
    Obj.BinFile = std::move(file);
}

void ObjCreateMemory(TInterPr&, TObjVariable& Obj, TObjFill&) {
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    Obj.MemoryStream = std::move(stream);
}

void ObjCreateTextFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    auto lines = std::make_unique<TStringList>();
    const QString fileName = Fill.Values.value(QStringLiteral("filename"));
    if (!fileName.isEmpty()) {
        const QString name = InterPrScriptPath(fileName);
        // Stays outside the try block, so that a refusal reaches the script instead of ending as
        // an empty list.
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
        try {
            lines->LoadFromFile(name);
        } catch (const Exception&) {
            // A file that cannot be read gives an empty list, as a new one would be.
        }
    }
    Obj.StringList = std::move(lines);
}

} // namespace korvanta
