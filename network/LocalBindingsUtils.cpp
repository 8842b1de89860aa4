/*
 * Keeps the list of local addresses and ports and answers which of them is in use. Each binding
 * reports a changed value to its list, which sets its Changed flag and calls OnChange. At most one
 * binding is public when the flag is set through the bindings' setter. The lookups go through the
 * list in order, so the position decides which active binding counts as first.
 */
#include "LocalBindingsUtils.h"

#include "WMisc.h"
#include "WSAManagerUtils.h"

#include <QStringList>

namespace korvanta {

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

QString newID() { return CreateGUIDHex().toQString(); }

QString display(const TLocalBinding& binding) {
    return binding.IP() + QLatin1Char(':') + QString::number(binding.Port());
}

} // namespace

TLocalBinding::TLocalBinding(TLocalBindings* Parent) : FParent(Parent), FID(newID()) {}

void TLocalBinding::Change() {
    if (FParent)
        FParent->Change();
}

// An equal value returns early, so setting it again does not mark the list as changed.
void TLocalBinding::SetIP(const QString& Value) {
    if (FIP == Value)
        return;
    FIP = Value;
    Change();
}

void TLocalBinding::SetPort(int Value) {
    if (FPort == Value)
        return;
    FPort = Value;
    Change();
}

void TLocalBinding::SetActive(bool Value) {
    if (FActive == Value)
        return;
    FActive = Value;
    Change();
}

void TLocalBinding::SetIsPublic(bool Value) {
    // Clearing comes before the comparison and also resets this binding's own flag. Setting true
    // on the binding that is already public therefore passes the comparison and reports a change
    // again.
    if (Value && FParent)
        FParent->ClearPublicItems();
    if (FIsPublic == Value)
        return;
    FIsPublic = Value;
    Change();
}

// The bindings are held by pointer, so the returned reference stays valid when the list grows;
// Clear ends it. OnChange already runs here, while address and port are still unset.
TLocalBinding& TLocalBindings::Add() {
    FItems.push_back(std::make_unique<TLocalBinding>(this));
    Change();
    return *FItems.back();
}

void TLocalBindings::Clear() {
    FItems.clear();
    Change();
}

void TLocalBindings::Change() {
    Changed = true;
    if (OnChange)
        OnChange(*this);
}

// Fills only an empty list, so existing settings stay. Each public flag takes away the one before:
// with loopback, A and B in that order, A and B become active but only B stays public.
void TLocalBindings::AddLocalIPs(int Port) {
    if (!FItems.empty())
        return;
    const QStringList ips = WSAManager().GetLocalIps().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& ip : ips) {
        TLocalBinding& binding = Add();
        binding.SetIP(ip);
        binding.SetPort(Port);
        const bool loopback = ip == kLoopback;
        binding.SetActive(!loopback);
        binding.SetIsPublic(!loopback);
    }
}

// Adds its entry without looking whether the list is empty. The entry is active but not public, so
// the public getters still give an empty address and port 0.
void TLocalBindings::FirstInitialisize() {
    TLocalBinding& binding = Add();
    binding.SetIP(kLoopback);
    binding.SetPort(8091);
    binding.SetActive(true);
}

const TLocalBinding* TLocalBindings::firstActive(bool mustBePublic) const {
    for (const auto& item : FItems) {
        if (item->Active() && (!mustBePublic || item->IsPublic()))
            return item.get();
    }
    return nullptr;
}

QString TLocalBindings::GetFirstIP() const {
    const TLocalBinding* binding = firstActive(false);
    return binding ? binding->IP() : QString();
}

int TLocalBindings::GetFirstPort() const {
    const TLocalBinding* binding = firstActive(false);
    return binding ? binding->Port() : 0;
}

QString TLocalBindings::GetFirstPublicIP() const {
    const TLocalBinding* binding = firstActive(true);
    return binding ? binding->IP() : QString();
}

int TLocalBindings::GetFirstPublicPort() const {
    const TLocalBinding* binding = firstActive(true);
    return binding ? binding->Port() : 0;
}

int TLocalBindings::IndexOfIP(const QString& IP) const {
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)]->IP() == IP)
            return i;
    }
    return -1;
}

int TLocalBindings::IndexOfPort(int Port) const {
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)]->Port() == Port)
            return i;
    }
    return -1;
}

TLocalBinding* TLocalBindings::LocalBindingOfID(const QString& ID) const {
    for (const auto& item : FItems) {
        if (item->ID().compare(ID, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

int TLocalBindings::ActiveCount() const {
    int count = 0;
    for (const auto& item : FItems)
        count += item->Active() ? 1 : 0;
    return count;
}

// Writes the field directly instead of using the setter, so no change is reported for each
// binding; the caller reports once.
void TLocalBindings::ClearPublicItems() {
    for (const auto& item : FItems)
        item->FIsPublic = false;
}

QString TLocalBindings::DisplayActivePorts() const {
    QStringList parts;
    for (const auto& item : FItems) {
        // An active binding without a port is left out here, whereas DisplayString lists it with
        // port 0.
        if (item->Active() && item->Port() > 0)
            parts.append(display(*item));
    }
    return parts.join(QLatin1Char(','));
}

QString TLocalBindings::DisplayString(const QString& Delimiter) const {
    QStringList parts;
    for (const auto& item : FItems) {
        if (item->Active())
            parts.append(display(*item));
    }
    return parts.join(Delimiter);
}

} // namespace korvanta
