#pragma once

#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// Definitions shared by the client, the service and the local store: how a start with a running
// instance behaves, how a start parameter for the automatic import is read, the supported practice
// management systems with their display names, and the four data folders.
// The ordinals are stored in the options file and must never change.
namespace korvanta {
namespace Defines {
Q_NAMESPACE

enum TRunMode : int {
    RunModeLaufendeInstanzVerwendenOderNeuStarten = 0,
    RunModeNeueInstanzStartenUndWiederBeenden = 1,
    RunModeNeueInstanzStartenUndNichtBeenden = 2,
};
Q_ENUM_NS(TRunMode)

enum TAutoImportParamMode : int {
    aipmNichtAuswerten = 0,
    aipmBDTDatei = 1,
    aipmGDTDatei = 2,
};
Q_ENUM_NS(TAutoImportParamMode)

enum TPVSSystem : int {
    psNone = 0,
    psAlbis = 1,
    psTurbumed_ = 2,
    psMediStar = 3,
    psIndaMed = 4,
    psIsynet = 5,
    psDocConcept = 6,
    psDocComfort = 7,
    psNephro7 = 8,
    psQuincy = 9,
    psDuria = 10,
    psKiwi = 11,
    psM1 = 12,
    psProfimed = 13,
};
Q_ENUM_NS(TPVSSystem)

} // namespace Defines

using namespace Defines;

// The display name of a practice system; "unbekannt" for psNone and for any value outside the
// enumeration (a newer options file).
AnsiString PVSSystemToString(TPVSSystem Value);

// The fourteen display names in enumeration order, each followed by Separator; then one trailing
// CR LF is removed when Separator is CR LF, otherwise the last character when it equals
// Separator's first character (so ", " keeps its trailing ", ").
AnsiString PVSSystemNames(const AnsiString& Separator);

// The data folders. They start relative to the data root; the folder layout (CheckFolder) makes
// them absolute before any file in them is opened.
inline QString DatabaseFolder = QStringLiteral("/Database");
inline QString ArchiveFolder = QStringLiteral("/Archive");
inline QString AttachmentsFolder = QStringLiteral("/Attachments");
inline QString UserFormsFolder = QStringLiteral("/Database/UserForms");

} // namespace korvanta
