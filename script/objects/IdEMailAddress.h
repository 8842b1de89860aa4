#pragma once

#include <QString>

#include <memory>
#include <vector>

// The addresses of a mail message: one address with its display name, and an ordered list of them.
//
//   TIdEMailAddressItem a;
//   a.SetText("Dr. Maria Müller <m.mueller@praxis.de>");   // Name, Address
//   a.Domain();                                            // "praxis.de"
//   a.SetUser("praxis");                                   // "praxis@praxis.de"
//
//   list.SetEMailAddresses("a@x.de, Bea <b@y.de>");        // two items
//   list.EMailAddresses();                                 // "a@x.de, b@y.de"
//
// Address texts are parsed as RFC 5322 address lists (quoted names and encoded words included).
// An index outside a list raises EListError.
namespace korvanta {

class TIdEMailAddressItem {
public:
    QString Address() const { return FAddress; }
    void SetAddress(const QString& Value) { FAddress = Value.trimmed(); }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // The display name and the address as one header text ("Name <address>", or the address
    // alone); setting parses it, and a text that holds no address leaves both empty.
    QString Text() const;
    void SetText(const QString& Value);
    // The part after the last "@" (empty without one); setting keeps the user part.
    QString Domain() const;
    void SetDomain(const QString& Value);
    // The part before the last "@" (the whole address without one); setting keeps the domain.
    QString User() const;
    void SetUser(const QString& Value);

    bool operator==(const TIdEMailAddressItem& Other) const = default;

private:
    QString FAddress;
    QString FName;
};

class TIdEMailAddressList {
public:
    int Count() const { return int(FItems.size()); }
    TIdEMailAddressItem& Items(int Index);
    const TIdEMailAddressItem& Items(int Index) const;
    // An empty address at the end.
    TIdEMailAddressItem& Add();
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    // The addresses alone, separated by ", ".
    QString EMailAddresses() const;
    // Replaces the list by the addresses parsed from Value.
    void SetEMailAddresses(const QString& Value);

private:
    void checkIndex(int Index) const;

    // Held apart so that an item handed out stays where it is while the list grows.
    std::vector<std::unique_ptr<TIdEMailAddressItem>> FItems;
};

} // namespace korvanta
