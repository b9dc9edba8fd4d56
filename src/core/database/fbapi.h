#pragma once

// Internal to the data layer: access to the Firebird client library's object interface.

#include "database/dberror.h"

#include <firebird/Interface.h>

namespace Fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status object for one call sequence; check() turns an error into a DbError.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const;
    // Throws DbError with the server's text when the last call failed; clears the status.
    void check();
    DbError error();
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Releases an interface object when the scope ends (objects whose release needs no status).
template <typename T>
struct Ref
{
    T *p = nullptr;
    Ref() = default;
    explicit Ref(T *ptr) : p(ptr) {}
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref(Ref &&o) noexcept : p(o.p) { o.p = nullptr; }
    void reset(T *n = nullptr)
    {
        if (p)
            p->release();
        p = n;
    }
    T *operator->() const { return p; }
    T *get() const { return p; }
    T *take()
    {
        T *t = p;
        p = nullptr;
        return t;
    }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace Fb
