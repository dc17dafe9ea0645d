#pragma once

// Thin glue between the Firebird OO API and the access layer: the master interface, a status
// wrapper that disposes itself, error conversion, and owning handles for reference-counted
// interfaces. Only the access layer includes this header.

#include <firebird/Interface.h>
#include <QPointer>
#include <QString>
#include <utility>

namespace fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status that throws `Firebird::FbException` on error and frees itself.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : Firebird::ThrowStatusWrapper(Master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

// Firebird's own text of an error, as formatStatus renders it.
QString ErrorText(const Firebird::FbException& e);

// Raises the layer's `EIBInterBaseError` for a Firebird error, with its SQLCODE and error code.
[[noreturn]] void Raise(const Firebird::FbException& e);

// Runs `f`, turning a Firebird error into `EIBInterBaseError`.
template <class F>
auto Call(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        Raise(e);
    }
}

// Deleter of the interfaces that end with dispose() (parameter builders).
struct Disposer {
    template <class T>
    void operator()(T* p) const
    {
        p->dispose();
    }
};

// Owns one reference of a reference-counted interface (statements, result sets, metadata).
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : FPtr(p) {}
    Ref(Ref&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            FPtr = std::exchange(o.FPtr, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    T* release() { return std::exchange(FPtr, nullptr); }
    void reset(T* p = nullptr)
    {
        if (FPtr)
            FPtr->release();
        FPtr = p;
    }

private:
    T* FPtr = nullptr;
};

// Moves the registration of `client` from the object `slot` holds to `next`, so that the object
// it depends on (a connection, a transaction) can tell it when it goes away.
template <class Owner, class Client>
void Rebind(QPointer<Owner>& slot, Owner* next, Client* client)
{
    if (slot)
        slot->RemoveClient(client);
    slot = next;
    if (slot)
        slot->AddClient(client);
}

} // namespace fb
