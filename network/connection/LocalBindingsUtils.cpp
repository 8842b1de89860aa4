/*
 * Keeps the addresses and ports of a TCP server as an ordered list in which at most one entry is
 * public. AddLocalIPs or FirstInitialisize fills it; the GetFirst and Display methods read it and
 * pass over inactive entries. The public flag is the one state that spans entries: a binding
 * reaches its list through Parent() to clear the other flags before it sets its own.
 */
#include "connection/LocalBindingsUtils.h"

#include "connection/WSAManagerUtils.h"

#include <QStringList>

namespace korvanta {

static QString localBindingDisplay(const TLocalBinding& binding) {
    return binding.IP().toQString() + QLatin1Char(':') + QString::number(binding.Port());
}

// Null when the binding sits in no TLocalBindings, so callers test the result.
TLocalBindings* TLocalBinding::Parent() const {
    return qobject_cast<TLocalBindings*>(Collection());
}

void TLocalBinding::SetIsPublic(bool Value) {
    // The clearing includes this binding, so SetField sees false turn into true and reports a
    // change even when the binding was public before.
    if (Value && Parent())
        Parent()->ClearPublicItems();
    SetField(FIsPublic, Value);
}

TLocalBindings::TLocalBindings(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<TLocalBinding>(), AOwner) {}

TLocalBinding* TLocalBindings::Add() {
    return static_cast<TLocalBinding*>(TVisibleCollection::Add());
}

TLocalBinding* TLocalBindings::Items(int Index) const {
    return static_cast<TLocalBinding*>(TVisibleCollection::Items(Index));
}

void TLocalBindings::AddLocalIPs(int Port) {
    // A filled list is left alone, so bindings already stored or edited survive a later call.
    if (Count() > 0)
        return;
    const QStringList ips = WSAManager().GetLocalIps().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& ip : ips) {
        TLocalBinding* binding = Add();
        binding->SetIP(AnsiString(ip));
        binding->SetPort(Port);
        const bool loopback = ip == QLatin1String("127.0.0.1");
        binding->SetActive(!loopback);
        // With addresses A, B and C, none of them loopback, each turn takes the flag from the one
        // before: C alone ends up public while all three stay active.
        binding->SetIsPublic(!loopback);
    }
}

void TLocalBindings::FirstInitialisize() {
    TLocalBinding* binding = Add();
    binding->SetIP(AnsiString("127.0.0.1"));
    binding->SetPort(8091);
    binding->SetActive(true);
}

// List order decides. The address and port getters share this search, so their values belong to
// one binding as long as the list is unchanged between the calls.
const TLocalBinding* TLocalBindings::firstActive(bool mustBePublic) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Active() && (!mustBePublic || Items(i)->IsPublic()))
            return Items(i);
    }
    return nullptr;
}

AnsiString TLocalBindings::GetFirstIP() const {
    const TLocalBinding* binding = firstActive(false);
    return binding ? binding->IP() : AnsiString();
}

int TLocalBindings::GetFirstPort() const {
    const TLocalBinding* binding = firstActive(false);
    return binding ? binding->Port() : 0;
}

AnsiString TLocalBindings::GetFirstPublicIP() const {
    const TLocalBinding* binding = firstActive(true);
    return binding ? binding->IP() : AnsiString();
}

int TLocalBindings::GetFirstPublicPort() const {
    const TLocalBinding* binding = firstActive(true);
    return binding ? binding->Port() : 0;
}

int TLocalBindings::IndexOfIP(const AnsiString& IP) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->IP() == IP)
            return i;
    }
    return -1;
}

int TLocalBindings::IndexOfPort(int Port) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Port() == Port)
            return i;
    }
    return -1;
}

TLocalBinding* TLocalBindings::LocalBindingOfID(const AnsiString& aID) const {
    const int index = IndexOfID(aID);
    return index >= 0 ? Items(index) : nullptr;
}

int TLocalBindings::ActiveCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Active() ? 1 : 0;
    return count;
}

void TLocalBindings::ClearPublicItems() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->FIsPublic = false;
}

QString TLocalBindings::DisplayActivePorts() const {
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Active() && Items(i)->Port() > 0)
            parts.append(localBindingDisplay(*Items(i)));
    }
    return parts.join(QLatin1Char(','));
}

QString TLocalBindings::DisplayString(const QString& Delimiter) const {
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Active())
            parts.append(localBindingDisplay(*Items(i)));
    }
    return parts.join(Delimiter);
}

} // namespace korvanta
