// Ref: reference counting; see Ref.h.
#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"

namespace vm {

namespace {
std::atomic<int64_t> gLiveRefs{0};
}

Ref::Ref() { ++gLiveRefs; }
Ref::~Ref() { --gLiveRefs; }

void Ref::release() {
    if (refCount_ == 0) return;  // defensive: never delete twice
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

int64_t Ref::liveObjectCount() { return gLiveRefs.load(); }

}  // namespace vm
