// AutoreleasePool: the references handed over by `Ref::autorelease`, dropped
// once per frame by the director (and by tests between steps).
#pragma once
#include <cstddef>
#include <vector>

namespace vm {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* obj) { objects_.push_back(obj); }
    // Releases everything queued so far; objects queued while draining are
    // kept for the next drain.
    void drain();
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace vm
