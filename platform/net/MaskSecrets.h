#pragma once

#include <QString>

namespace korvanta {

// Every text that leaves the transfer layer (trace lines, events, error texts) goes through
// MaskSecrets, so no password reaches a log, a report or a script:
//   "PASS geheim"                        -> "PASS ****"              (FTP, POP3)
//   "AUTH PLAIN AGtvcnZhbnRhAGdlaGVpbQ=="  -> "AUTH PLAIN ****"         (SMTP, POP3; "AUTH TLS" stays)
//   "APOP korvanta 1a2b..."               -> "APOP korvanta ****"
//   "Authorization: Basic a29y..."         -> "Authorization: ****"   (and Proxy-Authorization)
//   "ftp://user:geheim@host/"              -> "ftp://****@host/"
// Each rule masks up to the end of its line; the words are found wherever they stand and in any
// case, so a command quoted inside a longer text ("OnCommand... pass x") is masked too.
QString MaskSecrets(const QString& text);

// A trace line hides what its events may still carry: the values of HTTP cookies ("Cookie: ****",
// "Set-Cookie: ****"), which a script reads from its events but which log in whoever holds them.
// MaskSecrets is applied as well.
QString MaskTraceLine(const QString& text);

// Writes a line of a transfer to the trace log when tracing is on; text must be masked already
// (its cookies are masked here).
void TraceTransfer(const QString& maskedText);

// The masking of one connection's exchange, which knows more than a single line shows: the
// answers of a SASL exchange (AUTH LOGIN sends name and password as lines of their own after the
// server's "334" or "+" prompts) and the password itself, wherever a server might echo it.
class TSecretMasker {
public:
    // The password in use (4 characters and more are also masked verbatim and in Base64).
    void SetPassword(const QString& password);
    // A line the client sends, masked; follows the SASL exchange.
    QString Sent(const QString& line);
    // A line the server sends, masked; ends the SASL exchange unless it is a prompt.
    QString Received(const QString& line);
    // Any other text of the connection (error texts).
    QString Mask(const QString& text) const;

private:
    QString m_password;
    QString m_passwordBase64;
    bool m_inSasl = false;
};

} // namespace korvanta
