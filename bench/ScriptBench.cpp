// Script expressions of 10, 50 and 200 operands (mixed operators, parentheses, variables), each
// evaluated 10^5 times from its source, beside awk and python3 (when installed) computing the same
// expressions over the same variables 10^5 times in one process. Time per operand is the figure to
// compare across lengths. Loops: a for of 10^5 and 10^6 iterations with arithmetic and an if, a
// while of 10^5 joining texts, a for of 10^5 and 10^6 appending one character to a text, beside
// the same loops in awk and python3 (the appends in awk 10^5 only); the for and a while with an
// if, 10^6 each, beside mawk in the same iterations, its process start taken off; the prepare pass over
// programs of 10 000 and 20 000 lines. Calls: 10^5 calls of a procedure with two by-reference
// parameters and the recursive fib(20) (21 891 calls), beside the same functions in awk (whose
// functions take arrays by reference, so the two values travel in one). Streams: 10^6 writeinteger
// then 10^6 readinteger on a binary file beside the same on a memory object, in the same run.
// Bitmaps: a floodfill of a white 4000 x 4000 bitmap object and 10^4 lineto from a script loop,
// beside a scanline fill of a QImage and the same lines through QPainter in C++, in the same run.
#include "BesidePeer.h"
#include "ScriptGuiObjTypes.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrRunEvent.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/ObjDescription.h"
#include "objects/ObjVariable.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace korvanta;

// The repeats run inside one benchmark iteration. The awk and python3 programs get the same number
// as their loop bound, so their process start is spread over as many evaluations.
constexpr int ScriptBenchRepeats = 100000;

// Entry v goes with entry v of ScriptBenchValues. The loops over both arrays use the literal 8,
// which has to change with them. The letters stay clear of i and s, which the awk and python3
// programs use for their counter and sum.
const char* const ScriptBenchNames[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
// All values are positive, the literals run from 1 to 9.5, and a parenthesised group has the form
// x + y * z. So no divisor in a generated expression is zero.
const double ScriptBenchValues[] = {1.5, 2.25, 3, 0.75, 4, 1.125, 7, 2.5};

// The same expression for every run of one length: operands are variables and short literals,
// about one in six a parenthesised group of two or three.
QString scriptBenchExpression(int Operands) {
    // Seeding with the length makes the text repeatable: the interpreter, awk and python3 each ask
    // for it separately and get the same expression.
    std::mt19937 random{unsigned(Operands)};
    QString text;
    int written = 0;
    // Counts itself in written, so the loop below knows how many operands are still to come. One
    // draw in three is a literal such as 7 or 7.5, the rest are variables.
    auto operand = [&] {
        ++written;
        if (random() % 3 == 0)
            return QString::number(1 + random() % 9) + (random() % 2 ? QStringLiteral(".5") : QString());
        return QString::fromLatin1(ScriptBenchNames[random() % 8]);
    };
    const char ops[] = {'+', '-', '*', '/'};
    while (written < Operands) {
        if (written > 0)
            text += QStringLiteral(" %1 ").arg(QChar::fromLatin1(ops[random() % 4]));
        // A group takes three operands, so it is allowed only while three are left. With 10 asked
        // for and 8 written, the last two come singly and the count ends at exactly 10.
        if (Operands - written >= 3 && random() % 6 == 0) {
            text += u'(' + operand() + QStringLiteral(" + ") + operand() + QStringLiteral(" * ") + operand() +
                    u')';
        } else {
            text += operand();
        }
    }
    return text;
}

// The variables are created once, before the loop, under their upper-case name with the written
// spelling beside it. Evaluation starts from the source text on each of the 10^5 repeats.
void BM_ScriptEvalNumber(benchmark::State& state) {
    const int operands = int(state.range(0));
    auto I = InterPrCreate(scriptBenchExpression(operands), nullptr);
    for (int v = 0; v < 8; ++v) {
        const QString name = QString::fromLatin1(ScriptBenchNames[v]);
        TVariable* variable = InterPrNewVariable(*I, I->VariablenListe, name.toUpper(), name);
        variable->Typ = vtZahl;
        variable->Zahl = ScriptBenchValues[v];
    }
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < ScriptBenchRepeats; ++i) {
            // Both are set again before each evaluation, so every repeat starts from the same
            // state as the first.
            I->Z = 0;
            I->S = 1;
            sum += InterPrEvalNumber(*I, false);
        }
    }
    // Keeps the sum in use, so the compiler cannot drop the evaluations.
    benchmark::DoNotOptimize(sum);
    // The two flags make the counter time per unit: units times iterations over the elapsed time,
    // then inverted. With 10 operands an iteration has 10^6 units, so 50 ms an iteration shows as
    // 50 ns.
    state.counters["ns_per_unit"] =
        benchmark::Counter(double(operands) * ScriptBenchRepeats,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Writes "a = 1.5", "b = 2.25" and so on. awk gets them joined by "; ", python3 by line breaks,
// where a leading space would be an indentation error.
QString scriptBenchAssignments(const QString& Separator) {
    QStringList assignments;
    for (int v = 0; v < 8; ++v)
        assignments << QStringLiteral("%1 = %2")
                           .arg(QString::fromLatin1(ScriptBenchNames[v]))
                           .arg(ScriptBenchValues[v]);
    return assignments.join(Separator);
}

// Runs Command once per iteration; Units (operands times repeats, or loop iterations) give the
// counter "ns_per_unit".
void scriptBenchCommand(benchmark::State& state, const QString& Command, double Units) {
    // The command goes through the shell, and its callers put the program between single quotes.
    // The program text must therefore hold no single quote itself.
    const QByteArray command = Command.toLocal8Bit();
    for (auto _ : state) {
        // std::system waits for the command, so the time includes the start of the shell and of
        // the program. Any non-zero status ends the benchmark without a counter.
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("command failed");
            return;
        }
    }
    state.counters["ns_per_unit"] = benchmark::Counter(Units, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The sum s starts unset, which awk takes as 0, and it is printed so that the result is used. The
// expressions hold no percent sign, so the chained arg calls cannot mistake part of an inserted
// text for a place marker.
void BM_ScriptAwk(benchmark::State& state) {
    const QString program = QStringLiteral("BEGIN { %1; for (i = 0; i < %2; i++) s += %3; print s }")
                                .arg(scriptBenchAssignments(QStringLiteral("; ")))
                                .arg(ScriptBenchRepeats)
                                .arg(scriptBenchExpression(int(state.range(0))));
    scriptBenchCommand(state, QStringLiteral("awk '%1' > /dev/null").arg(program),
                       double(state.range(0)) * ScriptBenchRepeats);
}

void BM_ScriptPython(benchmark::State& state) {
    // Looked up first, so a machine without python3 reports a skipped benchmark instead of a
    // failing shell command.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    const QString program = QStringLiteral("%1\ns = 0\nfor i in range(%2):\n    s += %3\nprint(s)")
                                .arg(scriptBenchAssignments(QStringLiteral("\n")))
                                .arg(ScriptBenchRepeats)
                                .arg(scriptBenchExpression(int(state.range(0))));
    scriptBenchCommand(state, QStringLiteral("python3 -c '%1' > /dev/null").arg(program),
                       double(state.range(0)) * ScriptBenchRepeats);
}

// The loops' programs in the script language, awk and python3; %1 is the number of iterations.
const char* const ScriptBenchForLoop =
    "for i = 1 to %1\n  x = x + i * 2 - 1\n  if x > 1000\n    x = x - 1000\n"
    "  endif\nnext\n";
// x is not set beforehand; awk reads an unset variable as 0, which matches the zero the script's X
// starts from.
const char* const ScriptBenchAwkForLoop =
    "BEGIN { for (i = 1; i <= %1; i++) { x = x + i * 2 - 1; if (x > 1000) x = x - 1000 } print x }";
// range excludes its end, hence the + 1: the loop runs from 1 to n inclusive like the other two.
const char* const ScriptBenchPythonForLoop = "x = 0\nfor i in range(1, %1 + 1):\n    x = x + i * 2 - 1\n    "
                                             "if x > 1000:\n        x = x - 1000\nprint(x)";
const char* const ScriptBenchAppendLoop = "for i = 1 to %1\n  s = s + 'x'\nnext\n";
const char* const ScriptBenchAwkAppendLoop =
    "BEGIN { for (i = 1; i <= %1; i++) s = s \"x\"; print length(s) }";
// In a function: CPython appends in place only to a local variable; at module level it copies the
// text on every pass (10^6 appends took over 350 s).
const char* const ScriptBenchPythonAppendLoop = "def build(n):\n    s = \"\"\n    for i in range(n):\n"
                                                "        s = s + \"x\"\n    return s\nprint(len(build(%1)))";
const char* const ScriptBenchWhileLoop = "while i < %1\n  i = i + 1\n  s = s + 'ab'\nwend\n";
const char* const ScriptBenchAwkWhileLoop =
    "BEGIN { while (i < %1) { i = i + 1; s = s \"ab\" } print length(s) }";
const char* const ScriptBenchPythonWhileLoop =
    "i = 0\ns = \"\"\nwhile i < %1:\n    i = i + 1\n    s = s + \"ab\"\nprint(len(s))";

// The global numbers I and X of the loops, and the language's words spelt as the shipped keyword
// file spells them.
void scriptBenchLoopGlobals() {
    // The list takes ownership of the variables. The benchmarks that call this empty the list
    // after their loop, so the next one starts with fresh globals.
    for (const char* name : {"I", "X"}) {
        auto variable = std::make_unique<TVariable>();
        variable->Typ = vtZahl;
        ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(name), std::move(variable));
    }
    // The keyword table belongs to the process, not to one program. The callers run this before
    // they create their programs.
    for (int k = 0; k < KeywordCount; ++k)
        SetKeywordValue(TKeyword(k), QString(KeywordName(TKeyword(k))).toUpper());
}

void scriptBenchLoop(benchmark::State& state, const char* Program) {
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    auto text = std::make_unique<TVariable>();
    text->Typ = vtText;
    // The list owns the variable from here on; s is a borrowed pointer, good until the list is
    // cleared after the loop.
    TVariable* s = runtime.GlobalVariableList.Add(QStringLiteral("S"), std::move(text));
    auto I = InterPrCreate(QString::fromLatin1(Program).arg(state.range(0)), nullptr);
    for (auto _ : state) {
        runtime.GlobalVariableList.Find(QStringLiteral("I"))->Zahl = 0;
        s->Text.clear();
        runtime.ResetRunState();
        InterPrRun(*I);
    }
    runtime.GlobalVariableList.Clear();
    state.counters["ns_per_unit"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 10^5 reads and assignments of a user object's integer property beside the same on a number
// variable, both timed in the same iterations.
const char* const ScriptBenchObjectLoop = "for i = 1 to %1\n  o.zahl = o.zahl + 1\nnext\n";
// The same loop with a plain number in place of the property, so the ratio of the two shows what
// the access through the object costs.
const char* const ScriptBenchPlainLoop = "for i = 1 to %1\n  x = x + 1\nnext\n";

void BM_ScriptObjectProperty(benchmark::State& state) {
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    auto object = std::make_unique<TVariable>();
    object->Typ = vtObject;
    object->Obj.Reset(NewUserObject(QStringLiteral("O"), QStringLiteral("o")));
    // The description is loaded before the object loop runs, as that loop reads and writes o.zahl.
    LoadObjDescription(*object->Obj, QStringLiteral("40$User\n4$ZAHL$0\n41$User"));
    runtime.GlobalVariableList.Add(QStringLiteral("O"), std::move(object));
    auto objectLoop = InterPrCreate(QString::fromLatin1(ScriptBenchObjectLoop).arg(state.range(0)), nullptr);
    auto plainLoop = InterPrCreate(QString::fromLatin1(ScriptBenchPlainLoop).arg(state.range(0)), nullptr);
    double objectMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        runtime.ResetRunState();
        // Both programs run in one iteration, so the time the framework reports is their sum. The
        // separate clocks give each its share.
        const auto start = std::chrono::steady_clock::now();
        InterPrRun(*objectLoop);
        const auto middle = std::chrono::steady_clock::now();
        InterPrRun(*plainLoop);
        const auto end = std::chrono::steady_clock::now();
        objectMs += std::chrono::duration<double, std::milli>(middle - start).count();
        plainMs += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    runtime.GlobalVariableList.Clear();
    const double iterations = double(state.iterations());
    state.counters["object_ms"] = objectMs / iterations;
    state.counters["plain_ms"] = plainMs / iterations;
    state.counters["ratio"] = plainMs > 0 ? objectMs / plainMs : 0;
}

// 10^4 events calling a trivial procedure beside 10^4 direct calls of it from a script loop, both
// timed in the same iterations.
const char* const ScriptBenchEventProcedure = "procedure Tick(timer : integer)\n  x = x + 1\nendprocedure\n";
// Appended to the text of the procedure, because this program calls Tick itself and so has to
// contain it.
const char* const ScriptBenchCallLoop = "for i = 1 to %1\n  Tick(i)\nnext\n";

// Gives the benchmark a public way to raise one event. Fire names the procedure Tick and passes
// the number as its single argument; the constructors are the base class's.
class TScriptBenchEventHelper : public TScriptEventHelper {
public:
    using TScriptEventHelper::TScriptEventHelper;
    void Fire(qint64 Number) { RaiseScriptEvent(0, QStringLiteral("Tick"), {Number}); }
};

void BM_ScriptEvents(benchmark::State& state) {
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    auto creator = InterPrCreate(QString::fromLatin1(ScriptBenchEventProcedure), nullptr);
    // The program holding the procedure is run once before the first event is raised. The helper
    // keeps working from this interpreter, which is declared before it and therefore outlives it.
    InterPrRun(*creator);
    TScriptBenchEventHelper helper(creator.get());
    auto callLoop = InterPrCreate(QString::fromLatin1(ScriptBenchEventProcedure) +
                                      QString::fromLatin1(ScriptBenchCallLoop).arg(state.range(0)),
                                  nullptr);
    // Looked up once. The pointer stays good through the loop, as the list is not cleared until
    // afterwards.
    TVariable* x = runtime.GlobalVariableList.Find(QStringLiteral("X"));
    double eventMs = 0;
    double callMs = 0;
    for (auto _ : state) {
        runtime.ResetRunState();
        x->Zahl = 0;
        const auto start = std::chrono::steady_clock::now();
        // The events come from C++ one by one, while the calls beside them come from a loop within
        // one script run.
        for (qint64 i = 0; i < state.range(0); ++i)
            helper.Fire(i);
        const auto middle = std::chrono::steady_clock::now();
        InterPrRun(*callLoop);
        const auto end = std::chrono::steady_clock::now();
        // Each event and each call adds 1 to X, which was set to 0 at the start of the iteration.
        // With 10 000 of each it must stand at 20 000; another value means that some did not run,
        // and the times would not be comparable.
        if (x->Zahl != 2.0 * double(state.range(0)))
            state.SkipWithError("an event or a call did not run");
        eventMs += std::chrono::duration<double, std::milli>(middle - start).count();
        callMs += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    runtime.GlobalVariableList.Clear();
    const double iterations = double(state.iterations());
    state.counters["event_ms"] = eventMs / iterations;
    state.counters["call_ms"] = callMs / iterations;
    state.counters["ratio"] = callMs > 0 ? eventMs / callMs : 0;
}

// The stream object o written and read back value by value; %1 is the count.
const char* const ScriptBenchStreamLoop = "for i = 1 to %1\n  o.writeinteger(i)\nnext\no.position = 0\n"
                                          "for i = 1 to %1\n  x = o.readinteger\nnext\no.size = 0\n";

void BM_ScriptStreamValues(benchmark::State& state) {
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    // Member lists name members in the keyword file's spelling.
    InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
    QTemporaryDir dir;
    auto object = std::make_unique<TVariable>();
    object->Typ = vtObject;
    object->Obj.Reset(NewUserObject(QStringLiteral("O"), QStringLiteral("o")));
    TVariable* o = runtime.GlobalVariableList.Add(QStringLiteral("O"), std::move(object));
    const QString loop = QString::fromLatin1(ScriptBenchStreamLoop).arg(state.range(0));
    // The path is filled in before the loop's text is joined on, so arg touches the first line
    // alone. Both programs begin by filling the same object o, first as a file, then as a memory
    // object, and run an identical loop on it.
    auto fileLoop = InterPrCreate(QStringLiteral("o.fillobject('ibinaryfile', '%1', 'createfile')\n")
                                          .arg(dir.filePath(QStringLiteral("b.dat"))) +
                                      loop,
                                  nullptr);
    auto memoryLoop = InterPrCreate(QStringLiteral("o.fillobject('imemory')\n") + loop, nullptr);
    double fileMs = 0;
    double memoryMs = 0;
    for (auto _ : state) {
        runtime.ResetRunState();
        const auto start = std::chrono::steady_clock::now();
        InterPrRun(*fileLoop);
        const auto middle = std::chrono::steady_clock::now();
        InterPrRun(*memoryLoop);
        const auto end = std::chrono::steady_clock::now();
        fileMs += std::chrono::duration<double, std::milli>(middle - start).count();
        memoryMs += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    // The object is released while the temporary directory still exists, so the stream is gone
    // before the directory that holds its file is removed at the end of the function.
    o->Obj.Reset();
    runtime.GlobalVariableList.Clear();
    // The counterpart of LoadTextFile above: the command list is process-wide, and later
    // benchmarks should not depend on what was loaded here.
    ResetInterCommands();
    const double iterations = double(state.iterations());
    state.counters["file_ms"] = fileMs / iterations;
    state.counters["memory_ms"] = memoryMs / iterations;
    state.counters["ratio"] = memoryMs > 0 ? fileMs / memoryMs : 0;
}

// Bitmaps draw with the display's fonts at hand: an offscreen application when none runs.
void scriptBenchGuiApplication() {
    // An application that already runs is used as it is, since Qt allows one instance per process.
    if (QCoreApplication::instance())
        return;
    // A platform chosen in the environment wins; offscreen is just the default, so that no display
    // is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so these must live as long as the
    // application does. All of them are static and last until the process ends.
    static int argc = 1;
    static char name[] = "ScriptBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// The C++ peer of floodfill fsSurface: scanline spans, the colour at (X, Y) replaced by Fill.
void scriptBenchFloodFill(QImage& Image, int X, int Y, QRgb Fill) {
    // The point must lie inside the image, and the image must have 32 bits a pixel, since its rows
    // are read as QRgb. In Format_RGB32, which the caller uses, a stored pixel has full alpha like
    // the value of qRgb, so whole words can be compared.
    const QRgb old = Image.pixel(X, Y);
    // Without this return the loop would not end: painted pixels would still match the old colour
    // and be pushed again and again.
    if (old == Fill)
        return;
    std::vector<QPoint> stack{QPoint(X, Y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        auto* row = reinterpret_cast<QRgb*>(Image.scanLine(p.y()));
        // A point can be pushed from more than one neighbouring span and be painted before its
        // turn comes. It is then dropped here.
        if (row[p.x()] != old)
            continue;
        // The span is widened to both sides and painted in one go, so the stack holds one entry
        // for a run of pixels, not one for each pixel.
        int left = p.x();
        while (left > 0 && row[left - 1] == old)
            --left;
        int right = p.x();
        while (right + 1 < Image.width() && row[right + 1] == old)
            ++right;
        for (int x = left; x <= right; ++x)
            row[x] = Fill;
        // The rows above and below are searched just under the painted span. Runs that reach
        // beyond it are widened when their own entry is taken from the stack.
        for (const int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= Image.height())
                continue;
            const auto* next = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
            for (int x = left; x <= right; ++x) {
                // Pushes the first pixel of each run. If the row holds old, old, other, old below
                // a span of four, the pushes are for the first and the fourth.
                if (next[x] == old && (x == left || next[x - 1] != old))
                    stack.push_back(QPoint(x, y));
            }
        }
    }
}

// Bitmap object b: range(0) 0 fills 4000 x 4000, 1 draws 10^4 lines on 400 x 400; the same in C++.
void BM_ScriptBitmap(benchmark::State& state) {
    // The application has to exist before anything draws, and the bitmap type has to be registered
    // before a script fills an object with it.
    scriptBenchGuiApplication();
    RegisterScriptGuiObjTypes();
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
    auto object = std::make_unique<TVariable>();
    object->Typ = vtObject;
    object->Obj.Reset(NewUserObject(QStringLiteral("B"), QStringLiteral("b")));
    TVariable* b = runtime.GlobalVariableList.Add(QStringLiteral("B"), std::move(object));
    const bool fill = state.range(0) == 0;
    const int size = fill ? 4000 : 400;
    // Run before each iteration's clock starts. It paints the bitmap over, so the flood fill finds
    // an unfilled area again, and puts the pen at (0, 0), where the C++ lines start as well.
    auto prepare =
        InterPrCreate(QStringLiteral("b.fillobject('ibitmap')\nb.width = %1\nb.height = %1\n"
                                     "b.canvas.brush.color = 16777215\nb.canvas.fillrect(0, 0, %1, %1)\n"
                                     "b.canvas.brush.color = 255\nb.canvas.moveto(0, 0)")
                          .arg(size),
                      nullptr);
    // The line program makes 5 000 passes of two lineto calls, 10^4 lines in all. The getpixel at
    // the end belongs to the timed work; the C++ side reads its pixel after its clock has stopped.
    auto work = InterPrCreate(
        fill ? QStringLiteral("b.canvas.floodfill(1, 1, 16777215, 0)\nx = b.canvas.getpixel(5, 5)")
             : QStringLiteral("for i = 1 to 5000\n  b.canvas.lineto(399, i / 20)\n"
                              "  b.canvas.lineto(i / 20, 399)\nnext\nx = b.canvas.getpixel(5, 5)"),
        nullptr);
    double scriptMs = 0;
    double qtMs = 0;
    for (auto _ : state) {
        runtime.ResetRunState();
        InterPrRun(*prepare);
        auto start = std::chrono::steady_clock::now();
        InterPrRun(*work);
        auto end = std::chrono::steady_clock::now();
        scriptMs += std::chrono::duration<double, std::milli>(end - start).count();

        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The image is made and painted white before this point, as the script's bitmap is
        // prepared outside its time.
        start = std::chrono::steady_clock::now();
        if (fill) {
            scriptBenchFloodFill(image, 1, 1, qRgb(255, 0, 0));
        } else {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
            // Plays the part of the canvas's pen position: each line starts where the last one
            // ended. The first pass draws (0, 0) to (399, 0) and then on to (0, 399); the integer
            // division moves the end points by one pixel every 20 passes.
            QPoint pen(0, 0);
            for (int i = 1; i <= 5000; ++i) {
                const QPoint a(399, i / 20);
                const QPoint c(i / 20, 399);
                painter.drawLine(pen, a);
                painter.drawLine(a, c);
                pen = c;
            }
        }
        end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(image.pixel(5, 5));
        qtMs += std::chrono::duration<double, std::milli>(end - start).count();
    }
    // The bitmap object is let go first, then the variables, then the command list loaded for this
    // benchmark.
    b->Obj.Reset();
    runtime.GlobalVariableList.Clear();
    ResetInterCommands();
    const double iterations = double(state.iterations());
    state.counters["script_ms"] = scriptMs / iterations;
    state.counters["qt_ms"] = qtMs / iterations;
    state.counters["ratio"] = qtMs > 0 ? scriptMs / qtMs : 0;
}

void BM_ScriptForLoop(benchmark::State& state) {
    scriptBenchLoop(state, ScriptBenchForLoop);
}
void BM_ScriptWhileLoop(benchmark::State& state) {
    scriptBenchLoop(state, ScriptBenchWhileLoop);
}
void BM_ScriptAppendLoop(benchmark::State& state) {
    scriptBenchLoop(state, ScriptBenchAppendLoop);
}
// The count is put into the awk program first and the finished program into the shell command
// after that. The other loop peers are built the same way, and their unit is one loop iteration,
// as on the script's side.
void BM_ScriptAwkAppendLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("awk '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchAwkAppendLoop).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptPythonAppendLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("python3 -c '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchPythonAppendLoop).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptAwkForLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("awk '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchAwkForLoop).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptAwkWhileLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("awk '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchAwkWhileLoop).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptPythonForLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("python3 -c '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchPythonForLoop).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptPythonWhileLoop(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("python3 -c '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchPythonWhileLoop).arg(state.range(0))),
                       double(state.range(0)));
}

// The for loop and a while loop with an if, each beside the same loop in mawk in the same
// iterations. mawk's process start (the same program run for no iteration) is taken off its time,
// so both sides count the loop alone; wall and CPU times each give a ratio, mawk's over ours.
const char* const ScriptBenchWhileIfLoop =
    "while i < %1\n  i = i + 1\n  x = x + 3\n  if x > 1000\n    x = x - 1000\n  endif\nwend\n";
// i and x start unset and count as 0, so this side begins where the script does after its two
// globals are set to 0.
const char* const ScriptBenchAwkWhileIfLoop =
    "BEGIN { while (i < %1) { i = i + 1; x = x + 3; if (x > 1000) x = x - 1000 } print x }";

// User and system time together, in milliseconds: 1 s and 500 000 us give 1500. For
// RUSAGE_CHILDREN the system counts children that have ended and been waited for, which
// std::system has done by the time it returns.
double scriptBenchCpuMs(int Who) {
    rusage usage{};
    getrusage(Who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void BM_ScriptLoopBesideMawk(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("mawk")).isEmpty()) {
        state.SkipWithError("mawk is not installed");
        return;
    }
    // The first argument picks the loop, 0 the for and 1 the while with the if; the second is the
    // number of iterations.
    const bool whileIf = state.range(0) == 1;
    const long long count = state.range(1);
    const QString awk = QString::fromLatin1(whileIf ? ScriptBenchAwkWhileIfLoop : ScriptBenchAwkForLoop);
    const QByteArray loopCommand = QStringLiteral("mawk '%1' > /dev/null").arg(awk.arg(count)).toLocal8Bit();
    // With a count of 0 neither loop enters its body, so this command costs the shell, mawk's
    // start and the one print.
    const QByteArray startCommand = QStringLiteral("mawk '%1' > /dev/null").arg(awk.arg(0)).toLocal8Bit();
    TScriptRuntime& runtime = ScriptRuntime();
    scriptBenchLoopGlobals();
    auto I = InterPrCreate(
        QString::fromLatin1(whileIf ? ScriptBenchWhileIfLoop : ScriptBenchForLoop).arg(count), nullptr);
    double oursMs = 0, oursCpuMs = 0, mawkMs = 0, mawkCpuMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        runtime.GlobalVariableList.Find(QStringLiteral("I"))->Zahl = 0;
        // X is reset along with I, since its value decides how often the if is taken. Each
        // iteration thus repeats the same work.
        runtime.GlobalVariableList.Find(QStringLiteral("X"))->Zahl = 0;
        runtime.ResetRunState();
        double cpu = scriptBenchCpuMs(RUSAGE_SELF);
        auto start = Clock::now();
        InterPrRun(*I);
        oursMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        oursCpuMs += scriptBenchCpuMs(RUSAGE_SELF) - cpu;
        for (const bool loop : {true, false}) {
            cpu = scriptBenchCpuMs(RUSAGE_CHILDREN);
            start = Clock::now();
            if (std::system(loop ? loopCommand.constData() : startCommand.constData()) != 0) {
                state.SkipWithError("mawk failed");
                return;
            }
            // The full run is added and the empty one subtracted. If the loop command takes 120 ms
            // and the empty one 5 ms, 115 ms are added to the sum, for wall and CPU time alike.
            const double sign = loop ? 1 : -1;
            mawkMs += sign * std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            mawkCpuMs += sign * (scriptBenchCpuMs(RUSAGE_CHILDREN) - cpu);
        }
    }
    runtime.GlobalVariableList.Clear();
    // The sums are passed in nanoseconds and over all iterations, not divided by their number; the
    // CPU counters below are averaged here.
    korvanta::bench::ReportBesidePeer(state, oursMs * 1e6, mawkMs * 1e6, "mawk");
    const double n = double(state.iterations());
    state.counters["ours_cpu_ms"] = oursCpuMs / n;
    state.counters["mawk_cpu_ms"] = mawkCpuMs / n;
    // The other way round from the ratios of the benchmarks above: a value over 1 means that the
    // interpreter needs less CPU time than mawk.
    state.counters["cpu_ratio"] = oursCpuMs > 0 ? mawkCpuMs / oursCpuMs : 0;
}

// The calls' programs; %1 is the number of calls, or fib's argument.
const char* const ScriptBenchCalls = "var a : integer\nvar b : integer\nvar k : integer\n"
                                     "procedure Swap(var x, y : integer)\n  var t : integer = x\n  x = y\n"
                                     "  y = t + 1\nendprocedure\nfor k = 1 to %1\n  Swap(a, b)\nnext\n";
// The second parameter t is not passed by the caller; an extra parameter is awk's way to get a
// local variable. Starting from 0 and 0 the pair goes (0, 1), (1, 1), (1, 2), (2, 2), so v[1] is
// half the number of calls, rounded down.
const char* const ScriptBenchAwkCalls = "function swap(v,  t) { t = v[1]; v[1] = v[2]; v[2] = t + 1 }\n"
                                        "BEGIN { for (k = 1; k <= %1; k++) swap(v); print v[1] }";
const char* const ScriptBenchFib =
    "function fib(n : integer) : integer\n  if n < 2\n    result = n\n  endif\n"
    "  else\n    result = fib(n - 1) + fib(n - 2)\n  endelse\nendfunction\n"
    "var r : integer = fib(%1)\n";
// The conditional expression takes the place of the script's if and else. The recursion is the
// same, so both make the same number of calls.
const char* const ScriptBenchAwkFib =
    "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }\nBEGIN { print fib(%1) }";

// Calls that fib(n) makes, itself included.
double scriptBenchFibCalls(int n) {
    // fib(0) and fib(1) are one call each, and the loop is then skipped. Above that a call counts
    // itself and the calls of its two branches: 3 for n = 2, 5 for 3, 9 for 4, and 21 891 for 20.
    double previous = 1;
    double calls = 1;
    for (int i = 2; i <= n; ++i) {
        const double next = calls + previous + 1;
        previous = calls;
        calls = next;
    }
    return calls;
}

void scriptBenchCalls(benchmark::State& state, const char* Program, double Calls) {
    for (int k = 0; k < KeywordCount; ++k)
        SetKeywordValue(TKeyword(k), QString(KeywordName(TKeyword(k))).toUpper());
    auto I = InterPrCreate(QString::fromLatin1(Program).arg(state.range(0)), nullptr);
    for (auto _ : state) {
        ScriptRuntime().ResetRunState();
        InterPrRun(*I);
    }
    state.counters["ns_per_unit"] = benchmark::Counter(Calls, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void BM_ScriptCalls(benchmark::State& state) {
    scriptBenchCalls(state, ScriptBenchCalls, double(state.range(0)));
}
void BM_ScriptFib(benchmark::State& state) {
    // The argument is fib's n, not a count, so the calls have to be worked out from it. The awk
    // peer divides by the same number.
    scriptBenchCalls(state, ScriptBenchFib, scriptBenchFibCalls(int(state.range(0))));
}
void BM_ScriptAwkCalls(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("awk '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchAwkCalls).arg(state.range(0))),
                       double(state.range(0)));
}
void BM_ScriptAwkFib(benchmark::State& state) {
    scriptBenchCommand(state,
                       QStringLiteral("awk '%1' > /dev/null")
                           .arg(QString::fromLatin1(ScriptBenchAwkFib).arg(state.range(0))),
                       scriptBenchFibCalls(int(state.range(0))));
}

// Procedures of ten nested blocks each (if, while, try, selectcase in turn), as many as make the
// lines asked for.
QString scriptBenchNestedProgram(int Lines) {
    QStringList lines;
    int procedure = 0;
    // Whole procedures are added until the count is reached, so the result can run over. A
    // procedure takes 27 lines: its head, 12 that open blocks, the body, 12 that close them and
    // its end. For 10 000 lines this gives 371 procedures and 10 017 lines.
    while (lines.size() < Lines) {
        lines << QStringLiteral("procedure P%1").arg(procedure++);
        // Collects the closing words while the blocks are opened. Each is put in front of those
        // before it, so the innermost block is closed first.
        QStringList closing;
        for (int depth = 0; depth < 10; ++depth) {
            switch (depth % 4) {
            case 0:
                lines << QStringLiteral("if a = %1").arg(depth);
                closing.prepend(QStringLiteral("endif"));
                break;
            case 1:
                lines << QStringLiteral("while a < %1").arg(depth);
                closing.prepend(QStringLiteral("wend"));
                break;
            case 2:
                lines << QStringLiteral("try");
                closing.prepend(QStringLiteral("except\nendtry"));
                break;
            default:
                lines << QStringLiteral("selectcase a\ncase 1");
                closing.prepend(QStringLiteral("endcase"));
                break;
            }
        }
        lines << QStringLiteral("a = a + 1") << closing << QStringLiteral("endprocedure");
        // Some entries hold two lines, such as "except" with "endtry". Joining and splitting again
        // makes each line an entry of its own; without this the loop condition would count too
        // few.
        lines = lines.join(u'\n').split(u'\n');
    }
    return lines.join(u'\n');
}

void BM_ScriptPrepare(benchmark::State& state) {
    // The text is built and handed to the interpreter once, outside the timed loop. Each iteration
    // then runs the prepare pass over the same program again.
    auto I = InterPrCreate(scriptBenchNestedProgram(int(state.range(0))), nullptr);
    for (auto _ : state)
        InterPrPrepare(*I);
    state.counters["lines"] = double(I->T.size());
    state.counters["procedures"] = double(I->SubMethodeListe.size());
}

} // namespace

// Wall time is needed for the awk and python3 runs: their work is done in child processes, whose
// CPU time is not part of this process's own. The interpreter's benchmarks use it too, so that the
// figures compare.
BENCHMARK(BM_ScriptAwk)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScriptPython)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScriptEvalNumber)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK(BM_ScriptAwkForLoop)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ScriptPythonForLoop)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ScriptForLoop)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// The named arguments appear in the benchmark's name, so a result line tells which loop it belongs
// to.
BENCHMARK(BM_ScriptLoopBesideMawk)
    ->ArgNames({"while_if", "n"})
    ->Args({0, 1000000})
    ->Args({1, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScriptObjectProperty)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScriptEvents)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScriptStreamValues)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptAwkWhileLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptPythonWhileLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptWhileLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// mawk copies the text on every append: 10^6 took 409 s, so it runs 10^5 only.
BENCHMARK(BM_ScriptAwkAppendLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptPythonAppendLoop)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// Two lengths a factor of ten apart: if an append costs the same however long the text is, the
// time per unit stays level between them.
BENCHMARK(BM_ScriptAppendLoop)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ScriptPrepare)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK(BM_ScriptAwkCalls)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScriptCalls)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// 20 is the argument n; the program makes far more calls than that, which the "ns_per_unit"
// counter takes into account.
BENCHMARK(BM_ScriptAwkFib)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScriptFib)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 0 runs the flood fill, 1 the lines.
BENCHMARK(BM_ScriptBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The main function made here creates no Qt application, which is why the bitmap benchmark sets
// one up itself.
BENCHMARK_MAIN();
