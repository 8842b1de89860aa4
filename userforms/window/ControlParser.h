#pragma once

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"

#include "runtime/Exception.h"
#include "runtime/NotifyEvent.h"

#include <QMetaEnum>
#include <QString>

class QObject;

// The scripts' member access to the controls of a user-form window: Edit1.LEFT, Panel1.FONT.SIZE,
// Image1.IMAGE.PICTURE.BITMAP.CANVAS.LINETO(0, 0). The window's interpreter callbacks ask these
// operations first and handle their own words only when they report nothing.
//
// Member words are the command list's keywords, compared in capitals. A control is found among the
// window's components by its name (capitals); its kind decides the order: the kind's own words,
// the words every control shares and its published properties (PropManagerEx's classification,
// enumerations and sets by name), then the control-font words. A control of a kind without member
// table (a paint box, an image list) raises InterRun 37 in the existence test and is passed over
// when read. An unknown word of a known control raises InterRun 35 on every side; reading a web
// browser's member that the browser does not read raises 115.
//
//   Window callbacks:   TControlParser::PropertyExists(window, exists, ref, interpreter);   // statement
//                       TControlParser::SetProperty(interpreter, form, click, calc, ref);
//                       TControlParser::GetProperty(window, interpreter, click, r, exists, form,
//                                                   "LEFT", "EDIT1");                       // expression
//
// Handles, DCs and object values are ObjectRegistry() numbers. Stateless; main thread only.
namespace korvanta {

class TBitmap;
class TCanvas;
class TCustomImageList;
class TFont;
class TPopupMenu;
class TUserForm;

namespace graphics {
class TChartPen;
}

namespace userforms {

class TControlParser {
public:
    TControlParser() = delete;

    // Ref.Name and Ref.Prop name the control and the member; the interpreter stands behind the
    // member word. Exists is false, and nothing raised, when no component bears the name.
    static void PropertyExists(QObject* Window, bool& Exists, TAppContr& Ref, TInterPr& Interpreter);
    // Word (the member) and Name (the control) in capitals; the value goes to the interpreter's
    // result caches. MenuClick is given to menu items that a read creates.
    static void GetProperty(QObject* Window, TInterPr& Interpreter, const TNotifyEvent& MenuClick,
                            TFuncTyp& ResultType, bool& Exists, TUserForm* Form, const QString& Word,
                            const QString& Name);
    // Applies the value behind the path, or runs the procedure, on Ref.C as PropertyExists filled
    // Ref. CalcCells is given to grids a script fills.
    static bool SetProperty(TInterPr& Interpreter, TUserForm* Form, const TNotifyEvent& MenuClick,
                            const TNotifyEvent& CalcCells, TAppContr& Ref);

    // The grid's own words (ControlParserTv.cpp), tested before the shared route; false for a
    // control that is no grid or a word that is not the grid's.
    static bool TvPropertyExists(TAppContr& Ref, TInterPr& Interpreter);
    static bool GetTvProperty(QObject* C, TInterPr& Interpreter, const QString& Word, TFuncTyp& ResultType);
    static bool SetTvProperty(TInterPr& Interpreter, const TNotifyEvent& CalcCells, TAppContr& Ref);

    // The chart's own words (ControlParserChart.cpp): the chart's (TITLETEXT, ADDY, CLEAR ...) and
    // SERIES(n) with the words of the series, of its value lists (XVALUES, YVALUES) and of its marks
    // (MARKS, with the pen words of FRAME and ARROW and the font words of FONT). Tested before the
    // shared route; false for a control that is no chart with a holder or a word of the shared
    // route. A series, point or value index outside the chart's lists ends the script with the
    // list's text.
    static bool ChartPropertyExists(TAppContr& Ref, TInterPr& Interpreter);
    static bool GetChartProperty(QObject* C, TInterPr& Interpreter, const QString& Word, TFuncTyp& ResultType);
    static bool SetChartProperty(TInterPr& Interpreter, TAppContr& Ref);

    // The image list of an image-list control, the popup menu of a popup-menu control of that name
    // in Form; null when there is none of that kind.
    static TCustomImageList* FindImageList(const QString& Name, TUserForm* Form);
    static TPopupMenu* FindPopupMenu(const QString& Name, TUserForm* Form);

    // The window words LEFT, TOP, WIDTH, HEIGHT, WINDOWSTATE (numbers) and SETBOUNDS (procedure).
    static bool WindowWordExists(TAppContr& Ref);

    // FONTCOLOR, FONTSIZE (numbers), FONTNAME (text), FONTBOLD, FONTITALIC (Booleans).
    static bool FontWordExists(TAppContr& Ref);
    // Reads the value ("= expression") into Font; false for another word.
    static bool SetFontWord(TFont* Font, TInterPr& Interpreter, const QString& Word);
    static bool GetFontWord(const TFont* Font, const QString& Word, TFuncTyp& ResultType, TInterPr& Interpreter);

    // The words every control shares and the published properties of Ref.C.
    static bool GenericPropertyExists(TAppContr& Ref);
    static bool GetGenericProperty(QObject* C, TInterPr& Interpreter, const QString& Word, TFuncTyp& ResultType,
                                   TUserForm* Form);
    static bool SetGenericProperty(TInterPr& Interpreter, TAppContr& Ref);

    // Font-object words (PIXELSPERINCH, COLOR, HEIGHT, SIZE, STYLE, HANDLE; NAME; BOLD, ITALIC,
    // UNDERLINE, STRIKEOUT).
    static bool FontPropertyExists(TAppContr& Ref, const QString& Word);
    static bool GetFontProperty(const TFont* Font, const QString& Word, TFuncTyp& ResultType,
                                TInterPr& Interpreter);
    static bool SetFontProperty(TFont* Font, const QString& Word, TInterPr& Interpreter);

    // Pen words of the chart's marks frames and arrows: COLOR, MODE, STYLE (ordinals), WIDTH
    // (numbers); SMALLDOTS, VISIBLE (Booleans). A mode or style outside its values changes nothing.
    static bool PenPropertyExists(TAppContr& Ref, const QString& Word);
    static bool GetPenProperty(const graphics::TChartPen* Pen, const QString& Word, TFuncTyp& ResultType,
                               TInterPr& Interpreter);
    static bool SetPenProperty(graphics::TChartPen* Pen, const QString& Word, TInterPr& Interpreter);

    // The drawing words of a canvas with their bracketed arguments; Control is the control whose
    // path DRAW names its bitmap on.
    static void ExecuteCanvasMethod(TCanvas* Canvas, TInterPr& Interpreter, const QString& Word, QObject* Control);
    // CLEAR(color): the whole bitmap in that colour.
    static void ExecuteBitmapMethod(TBitmap* Bitmap, TInterPr& Interpreter, const QString& Word);

    // Runs Op; a list's refusal of an index outside it (EListError) ends the script with the list's
    // text.
    template <class TOp> static auto ListOp(TOp&& Op) -> decltype(Op()) {
        try {
            return Op();
        } catch (const EListError& e) {
            throw EInterRun::Literal(e.Message());
        }
    }

    // Value as an enumerator of T (a script's ordinal); false for a number that names none.
    template <class T> static bool OrdinalOf(int Value, T& Result) {
        if (!QMetaEnum::fromType<T>().valueToKey(Value))
            return false;
        Result = T(Value);
        return true;
    }

    // The read results: the cache, its flag and the result type. Each returns true (found).
    static bool ReturnInteger(TInterPr& Interpreter, qint32 Value, TFuncTyp& ResultType);
    static bool ReturnNumber(TInterPr& Interpreter, double Value, TFuncTyp& ResultType);
    static bool ReturnText(TInterPr& Interpreter, const QString& Value, TFuncTyp& ResultType);
    static bool ReturnBoolean(TInterPr& Interpreter, bool Value, TFuncTyp& ResultType);
};

// An unknown member word: InterRun 35, whichever of the three operations raises it; 115 while a
// member of a web browser is read (GetProperty), which reads its address only.
[[noreturn]] void ControlParserUnknownWord(const QString& Word);

} // namespace userforms
} // namespace korvanta
