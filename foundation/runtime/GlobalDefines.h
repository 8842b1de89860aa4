#pragma once

#include "os/ShellManager.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

// Enumerations and small types shared by the user-form, designer, chart and booking subsystems.
// The ordinals are stored in files and must never change.
namespace korvanta {
namespace GlobalDefines {
Q_NAMESPACE

// Where a picture or text is placed in a rectangle.
enum TDrawPosition : int {
    dpLeftTop = 0,
    dpCenterTop = 1,
    dpRightTop = 2,
    dpRightCenter = 3,
    dpRightBottom = 4,
    dpCenterBottom = 5,
    dpLeftBottom = 6,
    dpLeftCenter = 7,
    dpCenter = 8,
};
Q_ENUM_NS(TDrawPosition)

// Alignment and same-size commands for selected controls.
enum TObjAusrichten : int {
    oaLeft = 0,
    oaTop = 1,
    oaRight = 2,
    oaBottom = 3,
    oaHorizontal = 4,
    oaVertikal = 5,
    oaBreiteVomKleinsten = 6,
    oaBreiteVomGroessten = 7,
    oaHoeheVomKleinsten = 8,
    oaHoeheVomGroessten = 9,
};
Q_ENUM_NS(TObjAusrichten)

// A state of a user-form control that can be read or set as text.
enum TStateTyp : int {
    stSelect = 0,
    stVisible = 1,
    stDelete = 2,
    stInterval = 3,
    stEnable = 4,
    stForeColor = 5,
    stColor = 6,
    stSaveValues = 7,
    stUseDatabase = 8,
    stChanged = 9,
    stClear = 10,
    stClearImage = 11,
    stNumber = 12,
    stDatabaseAvailable = 13,
    stBeschreibung = 14,
    stFrameSelect = 15,
    stLookUp = 16,
    stClassName = 17,
    stLastRow = 18,
    stDC = 19,
    stEditMode = 20,
    stLegende = 21,
    staTabOrder = 22,
    stIsHelpComponent = 23,
    stDragMode = 24,
    stReadOnly = 25,
};
Q_ENUM_NS(TStateTyp)

// The editor kind of a property row.
enum TUntertyp : int {
    utNone = 0,
    utBoolean = 1,
    utAlignment = 2,
    utBorderStyle = 3,
    utBevelCut = 4,
    utAlign = 5,
    utParent = 6,
    utColor = 7,
    utFont = 8,
    utCursor = 9,
    utScrollBars = 10,
    utPicture = 11,
    utImageIndex = 12,
    utState = 13,
    utListBoxItems = 14,
    utComboBoxItems = 15,
    utComboboxStyle = 16,
    utButtonKind = 17,
    utRadioItems = 18,
    utStatusbarPanels = 19,
    utTabStyle = 20,
    utTabPosition = 21,
    utEdgeStyle = 22,
    utToolButtonStyle = 23,
    utGaugeKind = 24,
    utTextEditor = 25,
    utTVEigenschaften = 26,
    utChartEigenschaften = 27,
    utFocusControl = 28,
    utLayout = 29,
    utDrawingStyle = 30,
    utImageType = 31,
    utBilderliste = 32,
    utImageListName = 33,
    utBandMaximize = 34,
    utPopupAlignment = 35,
    utMenuItemAutoFlag = 36,
    utMenuItems = 37,
    utPopupMenuName = 38,
    utActions = 39,
    utActionName = 40,
    utCatalog = 41,
    utCatalogObjectID = 42,
    utCatalogObjectName = 43,
    utScrollBarVisibility = 44,
};
Q_ENUM_NS(TUntertyp)

// Events that make open user forms refresh; unnamed members keep the ordinals fixed.
enum TMessageTrigger : int {
    mtChangeKontoName = 0,
    mtChangeKontoStartValue = 1,
    mtChangeKontoNummer = 2,
    mtNewKonto = 3,
    mt4 = 4,
    mt5 = 5,
    mt6 = 6,
    mt7 = 7,
    mtDeleteKonto = 8,
    mtChangeBuchungValue = 9,
    mtChangeBuchungID = 10,
    mtChangeBuchungDate = 11,
    mtChangeBuchungCategory = 12,
    mtChangeBuchungSelected = 13,
    mtDeleteBuchung = 14,
    mtBeforeDeleteBuchung = 15,
    mtDeletedBookings = 16,
    mtRefreshBuchungslisten = 17,
    mt18 = 18,
    mtExecuteDefaultBooking = 19,
    mt20 = 20,
    mt21 = 21,
    mtChangeCategory = 22,
    mtChangeCategoryName = 23,
    mt24 = 24,
    mt25 = 25,
    mtChangeUserFieldValue = 26,
    mt27 = 27,
    mtChangeFilterProperties = 28,
    mt29 = 29,
    mtRefreshMwStItems = 30,
    mt31 = 31,
    mt32 = 32,
    mt33 = 33,
    mt34 = 34,
    mt35 = 35,
    mt36 = 36,
    mt37 = 37,
    mt38 = 38,
    mt39 = 39,
    mtChangeAdressIndex = 40,
    mt41 = 41,
    mt42 = 42,
    mt43 = 43,
    mt44 = 44,
    mt45 = 45,
    mt46 = 46,
    mt47 = 47,
    mt48 = 48,
    mt49 = 49,
    mt50 = 50,
    mt51 = 51,
    mt52 = 52,
    mt53 = 53,
    mt54 = 54,
    mt55 = 55,
    mt56 = 56,
    mt57 = 57,
    mt58 = 58,
    mtChangeRechnerValue = 59,
    mtChangeUser = 60,
    mt61 = 61,
    mt62 = 62,
    mt63 = 63,
};
Q_ENUM_NS(TMessageTrigger)

} // namespace GlobalDefines

using namespace GlobalDefines;

// Set of TMessageTrigger, bit n = member n.
using TMessageTriggers = std::uint64_t;

constexpr TMessageTriggers MessageTriggerBit(TMessageTrigger t) { return TMessageTriggers(1) << t; }

// Font attributes for text drawn on a device context. Format holds the text-drawing flags.
struct TFontAttrs {
    qint32 Color = 0;
    qint32 BColor = 0;
    qint32 Size = 0;
    qint32 Weight = 0;
    qint32 Escapement = 0;
    quint8 Italic = 0;
    quint8 UnderLine = 0;
    QString FontName;
    qint32 Format = 0;
    bool Transparent = false;
    qint32 ExtendedInteger = 0;
};

// A point of the linear-regression routine.
struct TRegressionValueRec {
    double X = 0;
    double Y = 0;
    double ResultY = 0;
};
using TRegressionValueArray = std::vector<TRegressionValueRec>;

// Names of the program's shared image lists (16, 32, 48, 64 and 128 pixels) and of the user
// forms' context menu.
inline constexpr char16_t FrmPrefix[] = u"Frm";
inline constexpr char16_t Programmbilderliste[] = u"Programmbilderliste";
inline constexpr char16_t Programmbilderliste32x32[] = u"Programmbilderliste32x32";
inline constexpr char16_t Programmbilderliste48x48[] = u"Programmbilderliste48x48";
inline constexpr char16_t Programmbilderliste64x64[] = u"Programmbilderliste64x64";
inline constexpr char16_t Programmbilderliste128x128[] = u"Programmbilderliste128x128";
inline constexpr char16_t Formularkontextmenue[] = u"Formularkontextmenü";

// The client's single-instance guard while it runs (see TShellManager); empty when none.
inline TMutexHandle MutexHandle;

} // namespace korvanta
