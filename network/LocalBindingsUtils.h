#pragma once

#include "SpeicherManager.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta {

class TLocalBindings;

// One local address and port on which a TCP server listens. Every setter stores a changed value
// and marks the owning list changed.
class TLocalBinding : private TCountedObject {
public:
    explicit TLocalBinding(TLocalBindings* Parent);

    QString IP() const { return FIP; }
    void SetIP(const QString& Value);
    int Port() const { return FPort; }
    void SetPort(int Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // At most one binding of a list is public: setting it clears the flag on all bindings first.
    bool IsPublic() const { return FIsPublic; }
    void SetIsPublic(bool Value);

    // Identifier within the list: 32 upper-case hexadecimal digits, new for every binding.
    QString ID() const { return FID; }
    TLocalBindings* Parent() const { return FParent; }
    // Set by the options dialog when the address text failed validation; not stored.
    bool IPIsFalse = false;

private:
    friend class TLocalBindings;
    void Change();

    TLocalBindings* FParent;
    QString FID;
    QString FIP = QStringLiteral("127.0.0.1");
    int FPort = 8091;
    bool FActive = true;
    bool FIsPublic = false;
};

// The list of local bindings of a TCP server (the service's, and each participant's of the
// network directory).
class TLocalBindings : private TCountedObject {
public:
    TLocalBindings() = default;
    TLocalBindings(const TLocalBindings&) = delete;
    TLocalBindings& operator=(const TLocalBindings&) = delete;

    // A new binding with the defaults ("127.0.0.1", 8091, active, not public).
    TLocalBinding& Add();
    int Count() const { return int(FItems.size()); }
    TLocalBinding& operator[](int Index) const { return *FItems.at(size_t(Index)); }
    void Clear();

    // Only on an empty list: one binding per local address (TWSAManager::GetLocalIps) with Port;
    // "127.0.0.1" inactive and not public, every other address active and public, so that the
    // last of them stays public.
    void AddLocalIPs(int Port);
    // Adds "127.0.0.1" with port 8091, active.
    void FirstInitialisize();

    // Address and port of the first active binding; empty and 0 when there is none.
    QString GetFirstIP() const;
    int GetFirstPort() const;
    // The same for the first binding that is active and public.
    QString GetFirstPublicIP() const;
    int GetFirstPublicPort() const;
    // Index of the first binding whose address equals IP exactly; -1 when none.
    int IndexOfIP(const QString& IP) const;
    int IndexOfPort(int Port) const;
    TLocalBinding* LocalBindingOfID(const QString& ID) const;
    int ActiveCount() const;
    // Clears the public flag of every binding, without change notification.
    void ClearPublicItems();
    // "address:port" of every active binding with a port above 0, joined by ",".
    QString DisplayActivePorts() const;
    // "address:port" of every active binding, joined by Delimiter.
    QString DisplayString(const QString& Delimiter) const;

    bool Changed = false;
    std::function<void(TLocalBindings& Sender)> OnChange;

private:
    friend class TLocalBinding;
    void Change();
    const TLocalBinding* firstActive(bool mustBePublic) const;

    std::vector<std::unique_ptr<TLocalBinding>> FItems;
};

} // namespace korvanta
