// Reference counting and the per-frame autorelease pool.
// The pool is drained by the Director at the end of every frame.
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"

namespace gx {

Ref::~Ref() = default;

void Ref::releaseLast() {
    assert(m_refCount > 0);
    if (m_refCount == 0) {
        gx::log("Ref: release of an object that has no references left");
        return;
    }
    m_refCount = 0;
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool* pool = new AutoreleasePool;  // never destroyed: safe at exit
    return *pool;
}

void AutoreleasePool::clear(bool untilEmpty) {
    do {
        std::vector<Ref*> objects;
        objects.swap(m_objects);
        for (Ref* o : objects) o->release();
    } while (untilEmpty && !m_objects.empty());
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace gx
