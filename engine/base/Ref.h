// Ref: intrusive reference counting and the two-phase create/init convention.
//
// An object starts with one reference owned by its creator. `autorelease()`
// hands that reference to the release pool, which drops it at the end of the
// frame; whoever wants to keep the object calls `retain()` (adding a node to a
// parent does). `makeObject` is the two-phase constructor: allocate without
// throwing, run `init(args...)`, delete on failure and return null.
#pragma once
#include <cstdint>
#include <new>
#include <utility>

namespace vm {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();             // deletes the object when the count reaches 0
    Ref* autorelease();         // queue one release for the end of the frame
    uint32_t getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive in the process (leak and soak checks).
    static int64_t liveObjectCount();

protected:
    Ref();

private:
    uint32_t refCount_ = 1;
};

// Two-phase construction: T must have an accessible default constructor and a
// bool init(...) member. The returned object is autoreleased.
template <class T, class... Args>
T* makeObject(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Retaining smart pointer for members that own a Ref without being a parent.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }
private:
    T* p_ = nullptr;
};

}  // namespace vm

// Declares `static T* create()` following the two-phase convention.
#define VM_CREATE_FUNC(T) \
    static T* create() { return ::vm::makeObject<T>(); }
