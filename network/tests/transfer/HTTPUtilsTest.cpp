// The HTTP manager against the HTTP stand-in: downloads into memory, relocations, failures, trust,
// the memory limit and the progress display.

#include "transfer/HTTPUtils.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"
#include "runtime/ProgressManager.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korvanta {
namespace {

// The largest range and position the progress window was given.
class HttpProgressBar : public IProgressBar {
public:
    void SetVisible(bool) override {}
    void SetRange(int, int max) override { Maximum = std::max(Maximum, max); }
    int Minimum() const override { return 0; }
    void SetPosition(int position) override { Position = std::max(Position, position); }
    void SetHint(const QString&) override {}
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}
    int Maximum = 0;
    int Position = 0;
};

// Byte i of the stand-in's /bytes/N is i mod 251.
QByteArray HttpStandInBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

class HTTPManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTransferSettings();
        ProgressManager().FrmProgressBar = &m_bar;
        manager.OnHTTPInfoMessage = [this](THTTPManager*, THTTPInfoType type, const QString& info) {
            reports << info;
            if (type == HTTPInfoTypeException)
                exceptions << info;
        };
    }
    void TearDown() override {
        ProgressManager().FrmProgressBar = nullptr;
        ResetTransferSettings();
    }
    void StartServer(const QStringList& extra = {}) {
        m_http = std::make_unique<test::TStandInProcess>();
        m_http->StartPython(QStringLiteral("http_standin.py"),
                            QStringList{QStringLiteral("--root"), m_served.path(), QStringLiteral("--user"),
                                        QStringLiteral("korvanta"), QStringLiteral("--password"),
                                        QStringLiteral("Geheim-Wort-7")} +
                                extra);
    }
    QString Url(const char* scheme, const char* path) const {
        return QStringLiteral("%1://localhost:%2%3")
            .arg(QLatin1String(scheme))
            .arg(m_http->Port())
            .arg(QLatin1String(path));
    }
    bool Reported(const QString& part) const {
        return std::any_of(reports.begin(), reports.end(),
                           [&](const QString& r) { return r.contains(part); });
    }

    THTTPManager manager{nullptr, true, QString()};
    QStringList reports;
    QStringList exceptions;
    HttpProgressBar m_bar;
    std::unique_ptr<test::TStandInProcess> m_http;
    QTemporaryDir m_served;
};

TEST_F(HTTPManagerTest, DownloadsIntoMemoryFollowingRelocations) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    QBuffer received;
    ASSERT_TRUE(manager.GetFile(Url("http", "/bytes/300000"), &received))
        << manager.LastErrorText().toStdString();
    EXPECT_TRUE(received.data() == HttpStandInBytes(300000));
    EXPECT_EQ(manager.ActFileSize, 300000);
    EXPECT_EQ(m_bar.Maximum, 300000);
    EXPECT_EQ(m_bar.Position, 300000);
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.GetFile... Donwload http://localhost:")));
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.OnHeadersAvailable... HTTP/1.1 200")));
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.Quit...")));
    // The manager asks in HTTP/1.0.
    EXPECT_TRUE(m_http->Texts("RECV").contains("GET /bytes/300000 HTTP/1.0"));

    reports.clear();
    ASSERT_TRUE(manager.GetFile(Url("http", "/redirect/1"), &received))
        << manager.LastErrorText().toStdString();
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.OnRedirect... ")));
    EXPECT_TRUE(Reported(QStringLiteral("/redirect/0")));
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.OnHeadersAvailable... HTTP/1.1 200")));
    EXPECT_FALSE(received.data().isEmpty());
}

TEST_F(HTTPManagerTest, FailuresGiveFalseAndKeepNothing) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    QBuffer received;
    ASSERT_TRUE(manager.GetFile(Url("http", "/bytes/10"), &received));
    ASSERT_EQ(received.size(), 10);

    EXPECT_FALSE(manager.GetFile(Url("http", "/status/404"), &received));
    EXPECT_TRUE(received.data().isEmpty());
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].startsWith(QStringLiteral("THTTPManager.GetFile... HTTP 404 ")));
    EXPECT_FALSE(manager.LastErrorText().isEmpty());

    // Beyond the memory limit: false, and nothing of the body stays.
    TransferSettings().SetMaxInMemoryBytes(4096);
    EXPECT_FALSE(manager.GetFile(Url("http", "/bytes/100000"), &received));
    EXPECT_TRUE(received.data().isEmpty());

    // User information in the URL never reaches a report.
    reports.clear();
    (void)manager.GetFile(
        QStringLiteral("http://korvanta:Geheim-Wort-7@localhost:%1/bytes/1").arg(m_http->Port()), &received);
    for (const QString& report : reports)
        EXPECT_FALSE(report.contains(QStringLiteral("Geheim-Wort-7"))) << report.toStdString();

    // A second call while one waits is refused; the first goes on.
    bool inner = true;
    QBuffer other;
    manager.OnHTTPInfoMessage = [&](THTTPManager*, THTTPInfoType, const QString& info) {
        reports << info;
        if (info.startsWith(QStringLiteral("THTTPManager.OnWorkBegin...")))
            inner = manager.GetFile(Url("http", "/bytes/5"), &other);
    };
    TransferSettings().SetMaxInMemoryBytes(TTransferSettings::DefaultMaxInMemoryBytes);
    EXPECT_TRUE(manager.GetFile(Url("http", "/bytes/1000"), &received));
    EXPECT_FALSE(inner);
    EXPECT_EQ(received.size(), 1000);
    EXPECT_TRUE(Reported(ETransferBusy().Message()));

    EXPECT_FALSE(manager.PutFile(Url("http", "/echo"), &received));
    EXPECT_TRUE(Reported(QStringLiteral("THTTPManager.PutFile ist uncomplete!")));
}

TEST_F(HTTPManagerTest, HttpsTrustsOnlyKnownCertificates) {
    KORVANTA_REQUIRE_CERTIFICATES();
    const test::TTestCertificates& certificates = test::TTestCertificates::Get();
    StartServer({QStringLiteral("--cert"), certificates.LocalhostCertificate, QStringLiteral("--key"),
                 certificates.LocalhostKey});
    KORVANTA_REQUIRE_STANDIN(*m_http);
    QBuffer received;
    EXPECT_FALSE(manager.GetFile(Url("https", "/bytes/1000"), &received));
    EXPECT_TRUE(received.data().isEmpty());
    EXPECT_EQ(exceptions.size(), 1);

    TransferSettings().SetTrustedCertificatesFile(certificates.CaFile);
    ASSERT_TRUE(manager.GetFile(Url("https", "/bytes/1000"), &received))
        << manager.LastErrorText().toStdString();
    EXPECT_TRUE(received.data() == HttpStandInBytes(1000));
}

} // namespace
} // namespace korvanta
