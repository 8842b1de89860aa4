/*
 * Checks that a script's file access depends on the forms it runs under. Each test puts forms on
 * the run stack with TFormRunScope, lets a small script write a file and expects error 0 when it
 * ran or 103 when it was refused. The policy reads the forms' dynamic properties at each request,
 * so a test changes the outcome by setting "Trusted" and needs no new policy.
 */
#include "interpreter/FormTrustGate.h"

#include "ReportRecorder.h"
#include "ScriptTestSupport.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

namespace korvanta::test {

namespace {

// Forms named by their "Name"; trusted while their property "Trusted" is set.
class FormTrustGateTest : public TScriptTest {
protected:
    // The first function decides whether a form counts as trusted, the second names its sender for
    // the warning. The second form never gets a "Trusted" property; a missing one reads as false.
    void SetUp() override {
        FormTrustGate().SetPolicy([](const QObject* Form) { return Form->property("Trusted").toBool(); },
                                  [](const QObject* Form) { return Form->property("Sender").toString(); });
        own.setProperty("Name", QStringLiteral("Eigen"));
        own.setProperty("Trusted", true);
        received.setProperty("Name", QStringLiteral("Fremd"));
        received.setProperty("Sender", QStringLiteral("Praxis Berg"));
    }

    int writeFile() const { return WriteFileError(file); }

    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it.
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QObject own;
    QObject received;
};

} // namespace

TEST_F(FormTrustGateTest, AnUntrustedFormAnywhereOnTheRunStackIsRefused) {
    TReportRecorder reports;
    // One form without the mark is enough for a refusal, whether it is at the bottom or the top of
    // the stack. With an empty stack the script runs outside a form and may write.
    const struct {
        std::vector<QObject*> Stack;
        int Error;
    } cases[] = {
        {{}, 0},
        {{&own}, 0},
        {{&received}, 103},
        {{&received, &own}, 103}, // a trusted script called from an untrusted one
        {{&own, &received}, 103},
    };
    for (const auto& c : cases) {
        // Held in the loop body, so the stack is empty again before the next row.
        std::vector<std::unique_ptr<TFormRunScope>> scopes;
        for (QObject* form : c.Stack)
            scopes.push_back(std::make_unique<TFormRunScope>(form));
        // A file left by an earlier row would make the check for its existence meaningless.
        QFile::remove(file);
        EXPECT_EQ(writeFile(), c.Error) << c.Stack.size();
        EXPECT_EQ(QFile::exists(file), c.Error == 0) << c.Stack.size();
    }
    EXPECT_TRUE(reports.Contains(
        ptWarning, QStringLiteral("Formular \"Fremd\" von Praxis Berg: Zugriff verweigert (FileWrite ") +
                       file + QStringLiteral("). Der Absender ist nicht als vertrauenswürdig markiert.")));

    // Marked trusted, the same form writes; the stack is empty again afterwards.
    received.setProperty("Trusted", true);
    {
        TFormRunScope scope(&received);
        EXPECT_EQ(writeFile(), 0);
    }
    EXPECT_EQ(FormTrustGate().UntrustedForm(), nullptr);
}

TEST_F(FormTrustGateTest, TheGateBeforeItIsStillAsked) {
    TScopedRecordingGate previous(true);
    // Set after the recording gate was installed, which puts the form gate in front of it. Since
    // this policy accepts every form, the 103 below can only come from the recording gate, and its
    // record shows it was asked once.
    FormTrustGate().SetPolicy([](const QObject*) { return true; }, {});
    EXPECT_EQ(&ScriptHost().Gate(), &FormTrustGate());
    TFormRunScope scope(&own);
    EXPECT_EQ(writeFile(), 103);
    EXPECT_EQ(previous->Asked, QStringList({QStringLiteral("FileWrite ") + file}));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FormTrustGateTest, AHostInstalledLaterKeepsThePolicy) {
    // Replaces the host after the policy was set in SetUp. No second SetPolicy call follows, so
    // the refusal shows that the new host is bound to the same policy.
    SetScriptHost(nullptr);
    TFormRunScope scope(&received);
    EXPECT_EQ(writeFile(), 103);
    received.setProperty("Trusted", true);
    EXPECT_EQ(writeFile(), 0);
}

TEST_F(FormTrustGateTest, WithoutAPolicyNoFormIsTrusted) {
    // The form still has its "Trusted" property, but nothing reads it now, so the answer falls
    // back to refusal.
    FormTrustGate().SetPolicy({}, {});
    TFormRunScope scope(&own);
    EXPECT_EQ(writeFile(), 103);
    EXPECT_EQ(ScriptAccessName(TScriptAccess::DataWrite), QStringLiteral("DataWrite"));
}

} // namespace korvanta::test
