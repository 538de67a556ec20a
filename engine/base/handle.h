// Reference counting for the objects that travel between threads and stores. Counts are atomic, and
// only handles touch them; one handle is not to be changed by two threads at once.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace tamsor {

class ReferenceInterface {
public:
    virtual ~ReferenceInterface() = default;

    int GetRefCount() const { return refCount_.load(std::memory_order_relaxed); }

protected:
    ReferenceInterface() = default;
    // A copy is a new object that nobody holds yet.
    ReferenceInterface(const ReferenceInterface&) {}
    ReferenceInterface& operator=(const ReferenceInterface&) { return *this; }

    void IncrRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
    void DecrRef() const {
        if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            OnCountZero();
        }
    }
    virtual void OnCountZero() const { delete this; }

private:
    friend class HandleBase;

    mutable std::atomic<int> refCount_ = 0;
};

// Holds one reference to a counted object, or nothing.
class HandleBase {
public:
    bool IsValid() const { return object_ != nullptr; }
    explicit operator bool() const { return IsValid(); }
    void Clear() { Set(nullptr); }

protected:
    HandleBase() = default;
    explicit HandleBase(const ReferenceInterface* object) { Set(object); }
    HandleBase(const HandleBase& other) { Set(other.object_); }
    HandleBase(HandleBase&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // Takes no reference: see Handle::Lent.
    HandleBase(std::in_place_t, const ReferenceInterface* lent) : object_(lent) {}
    HandleBase& operator=(const HandleBase& other) {
        Set(other.object_);
        return *this;
    }
    HandleBase& operator=(HandleBase&& other) noexcept {
        Replace(std::exchange(other.object_, nullptr));
        return *this;
    }
    ~HandleBase() { Clear(); }

    // The new reference is taken first, so setting the object already held is safe.
    void Set(const ReferenceInterface* object) {
        if (object) {
            object->IncrRef();
        }
        Replace(object);
    }
    const ReferenceInterface* Object() const { return object_; }
    void Forget() { object_ = nullptr; }

private:
    void Replace(const ReferenceInterface* counted) {
        if (const ReferenceInterface* previous = std::exchange(object_, counted)) {
            previous->DecrRef();
        }
    }

    const ReferenceInterface* object_ = nullptr;
};

// The count lives in the object, so a handle can be made from any pointer to a counted heap object.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(T* object) : HandleBase(object) {}

    template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Handle(Handle<U> other)
        : HandleBase(std::move(other)) {}

    // For a holder that keeps the object alive by other means, as a store that holds back the freeing of
    // the frames it lends: the handle points at the object without a reference of its own, so that going
    // through many objects writes to none. It is given up by Unlend, never released, changed or destroyed
    // while it is lent; a copy of it is an ordinary handle.
    static Handle Lent(T* object) { return Handle(std::in_place, object); }
    void Unlend() { Forget(); }

    T* Get() const { return static_cast<T*>(const_cast<ReferenceInterface*>(Object())); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Object() == b.Object(); }

private:
    template <class To, class From>
    friend Handle<To> StaticHandleCast(Handle<From> handle);

    Handle(std::in_place_t, HandleBase&& other) : HandleBase(std::move(other)) {}
    Handle(std::in_place_t, T* lent) : HandleBase(std::in_place, lent) {}
};

template <class T, class... Args>
Handle<T> MakeHandle(Args&&... args) {
    return Handle<T>(new T(std::forward<Args>(args)...));
}

// For an object known to be a To.
template <class To, class From>
Handle<To> StaticHandleCast(Handle<From> handle) {
    static_assert(std::is_const_v<To> || !std::is_const_v<From>);
    return Handle<To>(std::in_place, std::move(handle));
}

// Empty when the object is not a T.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
    return Handle<T>(dynamic_cast<T*>(handle.Get()));
}

}  // namespace tamsor
