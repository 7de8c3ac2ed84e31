// Intrusive reference counting for engine objects, and the autorelease pool the Director drains
// once per frame. `create()` factories hand out autoreleased objects; parents retain children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gx {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_refCount; }
    // Drops one reference; the object is deleted when none are left.
    void release() {
        if (m_refCount <= 1) releaseLast();
        else --m_refCount;
    }
    // Schedules one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    void releaseLast();
    unsigned m_refCount = 1;
};

// Objects waiting for their deferred release. One pool serves the main thread.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object) { m_objects.push_back(object); }
    // Releases everything added so far (objects released here may autorelease others; those wait
    // for the next drain unless `untilEmpty`).
    void clear(bool untilEmpty = false);
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

// Queues a freshly made object's deferred release and hands it back with its own type, for
// `create()` factories.
template <typename T>
inline T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Typed helpers for the usual "retain new, release old" assignment.
template <typename T>
inline void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}
template <typename T>
inline void releaseAndNull(T*& slot) {
    if (slot) slot->release();
    slot = nullptr;
}

}  // namespace gx
