#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

namespace korvanta {

class TLocalBindings;

// One local address and port on which a TCP server listens. Stored after the visible item's
// properties: IP ("127.0.0.1"), Port (8091), Active (True), IsPublic (False). Every setter stores a
// changed value and raises Change.
class TLocalBinding : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString IP READ IP WRITE SetIP)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool IsPublic READ IsPublic WRITE SetIsPublic)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    TLocalBindings* Parent() const;

    AnsiString IP() const { return FIP; }
    void SetIP(const AnsiString& Value) { SetField(FIP, Value); }
    int Port() const { return FPort; }
    void SetPort(int Value) { SetField(FPort, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    // At most one binding of a list is public: setting it clears the flag on all bindings first.
    bool IsPublic() const { return FIsPublic; }
    void SetIsPublic(bool Value);

    // Set by the options dialog when the address text failed validation; not stored.
    bool IPIsFalse = false;

private:
    friend class TLocalBindings;

    AnsiString FIP = AnsiString("127.0.0.1");
    int FPort = 8091;
    bool FActive = true;
    bool FIsPublic = false;
};

// The list of local bindings of a TCP server (the service's, and each participant's of the
// network directory).
class TLocalBindings : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TLocalBindings(QObject* AOwner = nullptr);

    // A new binding with the defaults.
    TLocalBinding* Add() override;
    TLocalBinding* Items(int Index) const;

    // Only on an empty list: one binding per local address (TWSAManager::GetLocalIps) with Port;
    // "127.0.0.1" inactive and not public, every other address active and public, so that the
    // last of them stays public.
    void AddLocalIPs(int Port);
    // Adds "127.0.0.1" with port 8091, active.
    void FirstInitialisize();

    // Address and port of the first active binding; empty and 0 when there is none.
    AnsiString GetFirstIP() const;
    int GetFirstPort() const;
    // The same for the first binding that is active and public.
    AnsiString GetFirstPublicIP() const;
    int GetFirstPublicPort() const;
    // Index of the first binding whose address equals IP exactly; -1 when none.
    int IndexOfIP(const AnsiString& IP) const;
    int IndexOfPort(int Port) const;
    // The binding whose ID equals aID without regard to case, or null.
    TLocalBinding* LocalBindingOfID(const AnsiString& aID) const;
    int ActiveCount() const;
    // Clears the public flag of every binding, without change notification.
    void ClearPublicItems();
    // "address:port" of every active binding with a port above 0, joined by ",".
    QString DisplayActivePorts() const;
    // "address:port" of every active binding, joined by Delimiter.
    QString DisplayString(const QString& Delimiter) const;

private:
    const TLocalBinding* firstActive(bool mustBePublic) const;
};

} // namespace korvanta
