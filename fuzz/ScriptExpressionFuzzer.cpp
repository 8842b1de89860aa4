// Script expressions over arbitrary input: every evaluator reads the input from its start and may
// fail only with the interpreter's own error, leaving the reading position inside the text. Where
// the number evaluator read a whole line of literals, variables, parentheses and + - * /, its
// result must be the double of the language's arithmetic on text, bit for bit, under German and
// English settings.
#include "ExpressionReference.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Keywords.h"
#include "text/FormatSettings.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

void expressionFuzzerCheckPosition(const korvanta::TInterPr& I) {
    if (I.Z < 0 || I.Z > I.T.size() || I.S < 1)
        std::abort();
}

void expressionFuzzerAddVariables(korvanta::TInterPr& I, std::map<QString, double>& Values) {
    using namespace korvanta;
    const double numbers[] = {0.1, -2.5, 1.0 / 3, 2.0000000005, 1e300};
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("V") + QString::number(i);
        TVariable* v = InterPrNewVariable(I, I.VariablenListe, name, name);
        v->Typ = vtZahl;
        v->Zahl = numbers[i];
        Values[name] = numbers[i];
    }
    TVariable* text = InterPrNewVariable(I, I.VariablenListe, QStringLiteral("T"), QStringLiteral("t"));
    text->Typ = vtText;
    text->Text = QStringLiteral("abc");
    text->HasList = true;
    text->List = {TAchtBytes{0, false, QStringLiteral("x")}, TAchtBytes{0, false, QStringLiteral("yz")}};
    TVariable* flag = InterPrNewVariable(I, I.VariablenListe, QStringLiteral("B"), QStringLiteral("b"));
    flag->Typ = vtBool;
    flag->Bool = true;
}

// A line the reference reads: nothing but these characters.
bool expressionFuzzerReferenceReads(const QString& Source) {
    for (QChar c : Source) {
        if (!QStringView(u"0123456789.+-*/() vV").contains(c))
            return false;
    }
    return !Source.isEmpty();
}

template <typename Evaluate> void expressionFuzzerRun(korvanta::TInterPr& I, Evaluate evaluate) {
    I.Z = 0;
    I.S = 1;
    try {
        evaluate();
    } catch (const korvanta::EInterRun&) {
    }
    expressionFuzzerCheckPosition(I);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    if (KeywordValue(TKeyword::kw_count).isEmpty()) {
        for (int i = 0; i < KeywordCount; ++i)
            SetKeywordValue(TKeyword(i), QString(KeywordName(TKeyword(i))).toUpper());
    }
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto I = InterPrCreate(source, nullptr);
    std::map<QString, double> values;
    expressionFuzzerAddVariables(*I, values);
    I->FOnProgrammerInterface = [](const QString& Word, QString& Result, QObject*) {
        Result = Word.left(8);
        return Word.startsWith(u'H');
    };
    QString text;
    expressionFuzzerRun(*I, [&] { InterPrEvalInteger(*I, false); });
    expressionFuzzerRun(*I, [&] { InterPrEvalString(*I, true, false, text); });
    expressionFuzzerRun(*I, [&] { InterPrEvalString(*I, false, true, text); });
    expressionFuzzerRun(*I, [&] { InterPrEvalBool(*I, false); });
    expressionFuzzerRun(*I, [&] { InterPrEvalChar(*I, false); });
    expressionFuzzerRun(*I, [&] { InterPrEvalComparison(*I); });
    expressionFuzzerRun(*I, [&] { InterPrStringArgOpen(*I); });

    for (const bool german : {true, false}) {
        const ScopedFormatSettings settings(german ? TFormatSettings::German() : TFormatSettings::English());
        I->Z = 0;
        I->S = 1;
        double actual = 0;
        try {
            actual = InterPrEvalNumber(*I, false);
        } catch (const EInterRun&) {
            expressionFuzzerCheckPosition(*I);
            continue;
        }
        expressionFuzzerCheckPosition(*I);
        // Only a single line read to its end is the reference's to read.
        if (I->T.size() != 1 || I->Z != 0 || I->S != I->T.front().size() + 1 ||
            !expressionFuzzerReferenceReads(I->T.front()))
            continue;
        const double expected = test::TReferenceReader(I->T.front().toUpper(), values).Number();
        if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected))
            std::abort();
    }
    return 0;
}
