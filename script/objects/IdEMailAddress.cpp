/*
 * Converts between header text and stored name and address pairs, leaving the parsing and the
 * joining with a name to the IdMessage functions. An item stores only the name and the whole
 * address; user and domain are cut from the address on each read, so setting one rebuilds the
 * address from the other. The list checks every index in one place before it touches an item.
 */
#include "objects/IdEMailAddress.h"

#include "objects/IdMessageMime_p.h"
#include "runtime/Exception.h"

namespace korvanta {

QString TIdEMailAddressItem::Text() const {
    if (FName.isEmpty())
        return FAddress;
    return IdMessageAddressText(FName, FAddress);
}

void TIdEMailAddressItem::SetText(const QString& Value) {
    const auto parsed = IdMessageParseAddresses(Value);
    if (parsed.empty()) {
        FName.clear();
        FAddress.clear();
        return;
    }
    FName = parsed.front().first;
    FAddress = parsed.front().second;
}

QString TIdEMailAddressItem::Domain() const {
    // The last "@" counts because a quoted user part may hold one itself.
    const qsizetype at = FAddress.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QString() : FAddress.mid(at + 1);
}

void TIdEMailAddressItem::SetDomain(const QString& Value) {
    FAddress = User() + QLatin1Char('@') + Value.trimmed();
}

QString TIdEMailAddressItem::User() const {
    const qsizetype at = FAddress.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? FAddress : FAddress.left(at);
}

void TIdEMailAddressItem::SetUser(const QString& Value) {
    const QString domain = Domain();
    // A bare "info" is replaced whole, while "info@" keeps its "@" although its domain is empty.
    FAddress = domain.isEmpty() && !FAddress.contains(QLatin1Char('@'))
                   ? Value.trimmed()
                   : Value.trimmed() + QLatin1Char('@') + domain;
}

void TIdEMailAddressList::checkIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
}

TIdEMailAddressItem& TIdEMailAddressList::Items(int Index) {
    checkIndex(Index);
    return *FItems[size_t(Index)];
}

const TIdEMailAddressItem& TIdEMailAddressList::Items(int Index) const {
    checkIndex(Index);
    return *FItems[size_t(Index)];
}

TIdEMailAddressItem& TIdEMailAddressList::Add() {
    FItems.push_back(std::make_unique<TIdEMailAddressItem>());
    return *FItems.back();
}

// Later items move down one index; references to the deleted item dangle.
void TIdEMailAddressList::Delete(int Index) {
    checkIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

// Names are left out, so assigning this text back to the list loses them.
QString TIdEMailAddressList::EMailAddresses() const {
    QStringList addresses;
    for (const auto& item : FItems)
        addresses.append(item->Address());
    return addresses.join(QStringLiteral(", "));
}

void TIdEMailAddressList::SetEMailAddresses(const QString& Value) {
    Clear();
    for (const auto& [name, address] : IdMessageParseAddresses(Value)) {
        TIdEMailAddressItem& item = Add();
        item.SetName(name);
        item.SetAddress(address);
    }
}

} // namespace korvanta
