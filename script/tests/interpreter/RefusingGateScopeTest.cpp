/*
 * Tests a scope object that refuses file access to scripts while it lives: a write gives error 103
 * and creates no file, while an expression that needs no access is still computed. Scopes nest,
 * and the end of the outermost one brings back the gate set before. The form trust gate stays
 * reachable underneath, so a form run inside a scope still records its untrusted form there.
 */
#include "interpreter/RefusingGateScope.h"

#include "ScriptTestSupport.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPrEval.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

namespace korvanta::test {

namespace {

class RefusingGateScopeTest : public TScriptTest {
protected:
    int writeFile() const { return WriteFileError(file); }

    // Must stand before file, whose initialiser calls dir.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
};

} // namespace

TEST_F(RefusingGateScopeTest, InsideNothingReachesOutsideAndTheGateBeforeComesBack) {
    TScopedRecordingGate previous(false);
    {
        TRefusingGateScope scope;
        EXPECT_EQ(writeFile(), 103);
        {
            TRefusingGateScope nested;
            EXPECT_EQ(writeFile(), 103);
        }
        EXPECT_EQ(writeFile(), 103) << "the inner scope's end let the outer one's refusal go";
        QString value;
        InterPrEvalStringText(QStringLiteral("'a' + 'b'"), nullptr, value);
        EXPECT_EQ(value, QStringLiteral("ab"));
        const QString typed = QStringLiteral("savetexttofile('") + file + QStringLiteral("', 'y')");
        InterPrEvalStringText(typed, nullptr, value);
        // The refused call does not raise here; the typed text itself comes back as the value.
        EXPECT_EQ(value, typed);
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(previous->Asked.isEmpty()) << "the refusal comes before the host's gate is asked";
    EXPECT_EQ(writeFile(), 0);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(RefusingGateScopeTest, FormRunsInsideUseTheTrustGateBelow) {
    QObject received;
    received.setProperty("Name", QStringLiteral("Fremd"));
    // This policy trusts no form, so received counts as untrusted during its run.
    FormTrustGate().SetPolicy([](const QObject*) { return false; }, {});
    TFormTrustGate* trust = &FormTrustGate();
    {
        TRefusingGateScope scope;
        TFormRunScope run(&received);
        EXPECT_EQ(&FormTrustGate(), trust);
        EXPECT_EQ(FormTrustGate().UntrustedForm(), &received);
    }
    EXPECT_EQ(&ScriptHost().Gate(), trust);
    EXPECT_EQ(FormTrustGate().UntrustedForm(), nullptr);
}

} // namespace korvanta::test
