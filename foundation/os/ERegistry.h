#pragma once

#include <QString>

// The program's registry: keys and typed values of the current user, kept in an ini file of our
// own, and reads that fall back to a default.
//
//   TERegistry reg;
//   if (reg.OpenKey(QStringLiteral("Software\\Korvanta\\Skripte"), true))
//       reg.WriteString(QStringLiteral("Letzter"), name);
//   const int count = reg.ReadInteger(QStringLiteral("Count"), 5);   // 5 when absent or not a number
//
// Key paths use "\" between their parts; a path that starts with "\" is absolute, any other is
// relative to the open key. Key and value names compare without regard to case. Every value keeps
// its type, as in the registry: a text value does not read as an integer. Floats, currency and
// dates are 8 raw bytes. Writes take a lock file and replace the store file through a temporary
// file, so the client and the service can share it.
namespace korvanta {

class TERegistry {
public:
    // The store of the current user: RegistryFolder + "/CurrentUser.ini".
    TERegistry();
    explicit TERegistry(const QString& storeFile);

    // Opens a key, creating it (and its parents) when CanCreate is set; false when it does not
    // exist or cannot be created.
    bool OpenKey(const QString& Key, bool CanCreate);
    void CloseKey();
    const QString& CurrentPath() const { return m_currentPath; }
    bool ValueExists(const QString& Name) const;

    QString ReadString(const QString& sName, const QString& sDefault) const;
    qint32 ReadInteger(const QString& sName, qint32 iDefault) const;
    // An integer value; anything other than 0 is true.
    bool ReadBool(const QString& sName, bool bDefault) const;
    double ReadFloat(const QString& sName, double dblDefault) const;
    // Currency: a 64-bit integer of ten-thousandths.
    double ReadCurrency(const QString& sName, double crDefault) const;
    // The date-time double (DateUtils.h).
    double ReadDateTime(const QString& sName, double dtDefault) const;
    double ReadDate(const QString& sName, double dtDefault) const { return ReadDateTime(sName, dtDefault); }
    double ReadTime(const QString& sName, double dtDefault) const { return ReadDateTime(sName, dtDefault); }

    // False when no key is open or the store cannot be written.
    bool WriteString(const QString& Name, const QString& Value);
    bool WriteInteger(const QString& Name, qint32 Value);
    bool WriteBool(const QString& Name, bool Value);
    bool WriteFloat(const QString& Name, double Value);
    bool WriteCurrency(const QString& Name, double Value);
    bool WriteDateTime(const QString& Name, double Value);

private:
    QString m_storeFile;
    QString m_currentPath;
    bool m_keyOpen = false;
};

} // namespace korvanta
