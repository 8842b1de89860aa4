#include "os/ERegistry.h"

#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace korvanta {

namespace {

enum class ValueType { String, Integer, Binary };

struct Value {
    QString name;
    ValueType type = ValueType::String;
    QString text;
    qint32 integer = 0;
    QByteArray binary;
};

struct Key {
    QString path;
    QList<Value> values;
};

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Store lines are "[key path]" and "name=type:data". Names, paths and texts escape "%", control
// characters and, where the line syntax needs it, "=", "[", "]" and ";" as %HH.
QString escape(const QString& text, bool isName) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'%' || (isName && (u == u'=' || u == u'[' || u == u']' || u == u';')))
            out += QStringLiteral("%%1").arg(int(u), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        if (text[i] == u'%' && i + 2 < text.size()) {
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(value));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A key path without empty parts ("\A\\B\" is "A\B").
QString normalizePath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

class Store {
public:
    explicit Store(const QString& fileName) : m_fileName(fileName) {}

    void load() {
        m_keys.clear();
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        Key* current = nullptr;
        for (QString line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                current = &findOrAddKey(normalizePath(unescape(QStringView(line).mid(1, line.size() - 2))));
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            const qsizetype colon = line.indexOf(u':', eq + 1);
            if (!current || eq < 0 || colon < 0)
                continue; // a damaged line is passed over, the rest of the store stays readable
            Value value;
            value.name = unescape(QStringView(line).left(eq));
            const QStringView type = QStringView(line).mid(eq + 1, colon - eq - 1);
            const QStringView data = QStringView(line).mid(colon + 1);
            bool ok = true;
            if (type == u"sz") {
                value.type = ValueType::String;
                value.text = unescape(data);
            } else if (type == u"dword") {
                value.type = ValueType::Integer;
                value.integer = data.toInt(&ok);
            } else if (type == u"binary") {
                value.type = ValueType::Binary;
                value.binary = QByteArray::fromHex(data.toLatin1());
            } else {
                ok = false;
            }
            if (ok)
                setValue(*current, value);
        }
    }

    bool save() const {
        QString text = QStringLiteral("; Korvanta registry store\n");
        for (const Key& key : m_keys) {
            text += u'[' + escape(key.path, true) + QStringLiteral("]\n");
            for (const Value& v : key.values) {
                text += escape(v.name, true) + u'=';
                switch (v.type) {
                case ValueType::String:
                    text += QStringLiteral("sz:") + escape(v.text, false);
                    break;
                case ValueType::Integer:
                    text += QStringLiteral("dword:") + QString::number(v.integer);
                    break;
                case ValueType::Binary:
                    text += QStringLiteral("binary:") + QString::fromLatin1(v.binary.toHex());
                    break;
                }
                text += u'\n';
            }
        }
        return WriteFileAtomic(m_fileName, text.toUtf8(), true);
    }

    bool keyExists(const QString& path) const {
        if (path.isEmpty())
            return true;
        for (const Key& key : m_keys) {
            if (sameName(key.path, path) || key.path.startsWith(path + u'\\', Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    Key* findKey(const QString& path) {
        for (Key& key : m_keys) {
            if (sameName(key.path, path))
                return &key;
        }
        return nullptr;
    }

    Key& findOrAddKey(const QString& path) {
        if (Key* key = findKey(path))
            return *key;
        m_keys.append(Key{path, {}});
        return m_keys.back();
    }

    const Value* findValue(const QString& path, const QString& name) {
        Key* key = findKey(path);
        if (!key)
            return nullptr;
        for (const Value& v : key->values) {
            if (sameName(v.name, name))
                return &v;
        }
        return nullptr;
    }

    static void setValue(Key& key, const Value& value) {
        for (Value& v : key.values) {
            if (sameName(v.name, value.name)) {
                const QString keptName = v.name;
                v = value;
                v.name = keptName;
                return;
            }
        }
        key.values.append(value);
    }

private:
    QString m_fileName;
    QList<Key> m_keys;
};

// Runs a change of the store under its lock file, on the latest content.
template <typename Change> bool changeStore(const QString& fileName, Change change) {
    if (!CreateFolder(QFileInfo(fileName).absolutePath(), true))
        return false;
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        return false;
    Store store(fileName);
    store.load();
    if (!change(store))
        return false;
    return store.save();
}

std::optional<Value> readValue(const QString& fileName, bool keyOpen, const QString& path,
                               const QString& name) {
    if (!keyOpen)
        return std::nullopt;
    Store store(fileName);
    store.load();
    const Value* value = store.findValue(path, name);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

std::optional<QByteArray> eightBytes(const std::optional<Value>& value) {
    if (!value || value->type != ValueType::Binary || value->binary.size() != 8)
        return std::nullopt;
    return value->binary;
}

Value binaryValue(const QString& name, const void* eightBytes) {
    Value v;
    v.name = name;
    v.type = ValueType::Binary;
    v.binary = QByteArray(static_cast<const char*>(eightBytes), 8);
    return v;
}

} // namespace

TERegistry::TERegistry() : TERegistry(RegistryFolder + QStringLiteral("/CurrentUser.ini")) {}

TERegistry::TERegistry(const QString& storeFile) : m_storeFile(storeFile) {}

bool TERegistry::OpenKey(const QString& Key, bool CanCreate) {
    const bool relative = !Key.startsWith(u'\\');
    const QString path =
        normalizePath(relative && m_keyOpen && !m_currentPath.isEmpty() ? m_currentPath + u'\\' + Key : Key);
    Store store(m_storeFile);
    store.load();
    if (!store.keyExists(path)) {
        if (!CanCreate || !changeStore(m_storeFile, [&](Store& s) {
                s.findOrAddKey(path);
                return true;
            }))
            return false;
    }
    m_currentPath = path;
    m_keyOpen = true;
    return true;
}

void TERegistry::CloseKey() {
    m_currentPath.clear();
    m_keyOpen = false;
}

bool TERegistry::ValueExists(const QString& Name) const {
    return readValue(m_storeFile, m_keyOpen, m_currentPath, Name).has_value();
}

QString TERegistry::ReadString(const QString& sName, const QString& sDefault) const {
    const auto value = readValue(m_storeFile, m_keyOpen, m_currentPath, sName);
    return value && value->type == ValueType::String ? value->text : sDefault;
}

qint32 TERegistry::ReadInteger(const QString& sName, qint32 iDefault) const {
    const auto value = readValue(m_storeFile, m_keyOpen, m_currentPath, sName);
    return value && value->type == ValueType::Integer ? value->integer : iDefault;
}

bool TERegistry::ReadBool(const QString& sName, bool bDefault) const {
    const auto value = readValue(m_storeFile, m_keyOpen, m_currentPath, sName);
    return value && value->type == ValueType::Integer ? value->integer != 0 : bDefault;
}

double TERegistry::ReadFloat(const QString& sName, double dblDefault) const {
    const auto bytes = eightBytes(readValue(m_storeFile, m_keyOpen, m_currentPath, sName));
    return bytes ? qFromLittleEndian<double>(bytes->constData()) : dblDefault;
}

double TERegistry::ReadCurrency(const QString& sName, double crDefault) const {
    const auto bytes = eightBytes(readValue(m_storeFile, m_keyOpen, m_currentPath, sName));
    return bytes ? double(qFromLittleEndian<qint64>(bytes->constData())) / 10000.0 : crDefault;
}

double TERegistry::ReadDateTime(const QString& sName, double dtDefault) const {
    return ReadFloat(sName, dtDefault);
}

namespace {
bool writeValue(const QString& fileName, bool keyOpen, const QString& path, const Value& value) {
    if (!keyOpen)
        return false;
    return changeStore(fileName, [&](Store& s) {
        Store::setValue(s.findOrAddKey(path), value);
        return true;
    });
}
} // namespace

bool TERegistry::WriteString(const QString& Name, const QString& Value) {
    korvanta::Value v;
    v.name = Name;
    v.text = Value;
    return writeValue(m_storeFile, m_keyOpen, m_currentPath, v);
}

bool TERegistry::WriteInteger(const QString& Name, qint32 Value) {
    korvanta::Value v;
    v.name = Name;
    v.type = ValueType::Integer;
    v.integer = Value;
    return writeValue(m_storeFile, m_keyOpen, m_currentPath, v);
}

bool TERegistry::WriteBool(const QString& Name, bool Value) {
    return WriteInteger(Name, Value ? 1 : 0);
}

bool TERegistry::WriteFloat(const QString& Name, double Value) {
    char bytes[8];
    qToLittleEndian(Value, bytes);
    return writeValue(m_storeFile, m_keyOpen, m_currentPath, binaryValue(Name, bytes));
}

bool TERegistry::WriteCurrency(const QString& Name, double Value) {
    // The 64-bit currency range, in ten-thousandths.
    if (!std::isfinite(Value) || std::fabs(Value) >= 922337203685477.0)
        return false;
    char bytes[8];
    qToLittleEndian(qint64(std::llround(Value * 10000.0)), bytes);
    return writeValue(m_storeFile, m_keyOpen, m_currentPath, binaryValue(Name, bytes));
}

bool TERegistry::WriteDateTime(const QString& Name, double Value) {
    return WriteFloat(Name, Value);
}

} // namespace korvanta
