#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <exception>

namespace korvanta {

// The base of the exceptions that reach a caller (the original platform's Exception):
// a message text and nothing else. Libraries that report instead of raising catch it at their
// boundary and hand Message() to the report channel.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of any exception, for reports: our own message, else what() of a standard one.
inline QString ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

// A text that does not convert to the number or date asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
    // With the run time's message for Index.
    static EListError OutOfBounds(int Index) {
        return EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    }
};

// A file that cannot be created or opened for a stream.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A failed system call, with the system's code and text.
class EOSError : public Exception {
public:
    explicit EOSError(int code)
        : Exception(QStringLiteral("System Error. Code: %1.\n%2")
                        .arg(code)
                        .arg(QString::fromLocal8Bit(std::strerror(code)))),
          m_code(code) {}
    int ErrorCode() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace korvanta
