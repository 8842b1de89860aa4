#pragma once

#include <QString>

namespace korvanta::test {

// Certificates for TLS tests, made once per test program by the openssl command in a temporary
// folder (no key pair is part of the project): a CA, a server certificate it signed for
// "localhost" and 127.0.0.1, and one it signed for another name only ("other.invalid"). EC keys
// (P-256), valid for two days.
class TTestCertificates {
public:
    static const TTestCertificates& Get();

    bool Ok() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    QString CaFile;
    QString LocalhostCertificate;
    QString LocalhostKey;
    QString OtherNameCertificate;
    QString OtherNameKey;

private:
    TTestCertificates();
    QString m_error;
};

} // namespace korvanta::test

// Skips the test when the certificates could not be made, or fails it under CI.
#define KORVANTA_REQUIRE_CERTIFICATES()                                                                      \
    do {                                                                                                     \
        if (!::korvanta::test::TTestCertificates::Get().Ok()) {                                              \
            if (::korvanta::test::StandInsMandatory())                                                       \
                FAIL() << ::korvanta::test::TTestCertificates::Get().Error().toStdString();                  \
            else                                                                                             \
                GTEST_SKIP() << ::korvanta::test::TTestCertificates::Get().Error().toStdString();            \
        }                                                                                                    \
    } while (false)
