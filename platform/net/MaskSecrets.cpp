#include "net/MaskSecrets.h"

#include "runtime/Logger.h"

#include <QRegularExpression>

namespace korvanta {

namespace {

const QString kMask = QStringLiteral("****");

struct TMaskRule {
    QRegularExpression Pattern;
    // The captures kept before the mask; the rest of the match becomes "****".
    QString Replacement;
};

const std::vector<TMaskRule>& maskRules() {
    static const std::vector<TMaskRule> rules = [] {
        const auto options = QRegularExpression::CaseInsensitiveOption;
        return std::vector<TMaskRule>{
            // FTP and POP3 send the password as the argument of PASS.
            {QRegularExpression(QStringLiteral("\\b(PASS)[ \\t]+[^\\r\\n]+"), options),
             QStringLiteral("\\1 ")},
            // APOP keeps the name; the digest is made from the password.
            {QRegularExpression(QStringLiteral("\\b(APOP[ \\t]+\\S+)[ \\t]+[^\\r\\n]+"), options),
             QStringLiteral("\\1 ")},
            // A SASL mechanism's initial response; a bare "AUTH TLS" has none and stays, and so does
            // a server's list of mechanisms ("250-AUTH LOGIN PLAIN").
            {QRegularExpression(
                 QStringLiteral("(?<![0-9][ -])\\b(AUTH[ \\t]+[A-Za-z0-9_-]+)[ \\t]+[^\\r\\n]+"), options),
             QStringLiteral("\\1 ")},
            {QRegularExpression(QStringLiteral("\\b((?:Proxy-)?Authorization)[ \\t]*:[ \\t]*[^\\r\\n]+"),
                                options),
             QStringLiteral("\\1: ")},
            // User info of a URL: "scheme://user:password@".
            {QRegularExpression(QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\s]*(?=@)")),
             QStringLiteral("\\1")},
        };
    }();
    return rules;
}

// A cookie header's whole value: the session it holds is as good as a password.
const QRegularExpression& cookieRule() {
    static const QRegularExpression pattern(QStringLiteral("\\b((?:Set-)?Cookie2?)[ \\t]*:[ \\t]*[^\\r\\n]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isSaslStart(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*AUTH[ \\t]+(\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    // FTP's AUTH TLS and AUTH SSL start TLS, not a login.
    const QString mechanism = match.captured(1).toUpper();
    return mechanism != QLatin1String("TLS") && mechanism != QLatin1String("SSL") &&
           mechanism != QLatin1String("TLS-C") && mechanism != QLatin1String("TLS-P");
}

// SMTP prompts with "334 ...", POP3 with "+ ..." (or a bare "+").
bool isSaslPrompt(const QString& line) {
    return line.startsWith(QLatin1String("334")) || line == QLatin1String("+") ||
           line.startsWith(QLatin1String("+ "));
}

} // namespace

QString MaskSecrets(const QString& text) {
    QString masked = text;
    for (const TMaskRule& rule : maskRules()) {
        // Replace with the kept captures, then the mask.
        masked.replace(rule.Pattern, rule.Replacement + kMask);
    }
    return masked;
}

QString MaskTraceLine(const QString& text) {
    QString masked = MaskSecrets(text);
    masked.replace(cookieRule(), QStringLiteral("\\1: ") + kMask);
    return masked;
}

void TraceTransfer(const QString& maskedText) {
    if (Logger().Active())
        Logger().Write(MaskTraceLine(maskedText));
}

void TSecretMasker::SetPassword(const QString& password) {
    // Shorter passwords would mask common letters all over the trace; the rules still mask the
    // places where a password is sent.
    if (password.size() >= 4) {
        m_password = password;
        m_passwordBase64 = QString::fromLatin1(password.toUtf8().toBase64());
    } else {
        m_password.clear();
        m_passwordBase64.clear();
    }
}

QString TSecretMasker::Sent(const QString& line) {
    if (m_inSasl)
        return kMask;
    m_inSasl = isSaslStart(line);
    return Mask(line);
}

QString TSecretMasker::Received(const QString& line) {
    if (m_inSasl && !isSaslPrompt(line))
        m_inSasl = false;
    return Mask(line);
}

QString TSecretMasker::Mask(const QString& text) const {
    QString masked = MaskSecrets(text);
    if (!m_password.isEmpty()) {
        masked.replace(m_password, kMask);
        masked.replace(m_passwordBase64, kMask);
    }
    return masked;
}

} // namespace korvanta
