// Notification centre: delivery in order, observers that remove themselves or others mid-post.
// Uses the notification names the game posts.
#include <gtest/gtest.h>

#include "engine/event/NotificationCenter.h"

namespace gx::test {
namespace {

// Observers are registered under a target address and a name, and posting a name calls the
// matching ones in turn. The centre is a singleton that outlives a test, so both tests clear it at
// the start and at the end. Callbacks append to a local list, whose order shows the delivery
// order.
TEST(NotificationCenter, DeliversToObserversOfTheNameInOrderWithTheObject) {
    NotificationCenter& nc = NotificationCenter::getInstance();
    nc.clear();
    int a = 0, b = 0, payload = 42;
    std::vector<std::string> calls;
    nc.addObserver(
        &a, [&](void* o) { calls.push_back(std::string("a").append(std::to_string(*static_cast<int*>(o)))); },
        "onUserDataDownload");
    nc.addObserver(
        &b, [&](void*) { calls.push_back("b"); }, "onUserDataDownload");
    nc.addObserver(
        &b, [&](void*) { calls.push_back("b-again"); }, "onUserDataDownload");  // duplicate: ignored
    nc.addObserver(
        &a, [&](void*) { calls.push_back("other"); }, "buyMovesScucess");
    nc.postNotification("onUserDataDownload", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a42", "b"}));
    // Both registrations of a count, although they use different names.
    EXPECT_EQ(nc.removeAllObservers(&a), 2);
    nc.clear();
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesAndOthersWhileBeingCalled) {
    NotificationCenter& nc = NotificationCenter::getInstance();
    nc.clear();
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
    nc.addObserver(
        &a,
        [&](void*) {
            calls.push_back("a");
            nc.removeObserver(&a, "n");  // destroys the stored callback while it runs
            nc.removeObserver(&b, "n");
            // An observer added during a post waits for the next one, so c is missing from the
            // first result.
            nc.addObserver(
                &c, [&](void*) { calls.push_back("c"); }, "n");
            // Reached only if the centre keeps the running callback alive after its removal.
            calls.push_back("a-after");
        },
        "n");
    nc.addObserver(
        &b, [&](void*) { calls.push_back("b"); }, "n");
    nc.postNotification("n");
    // b was still waiting for its turn when a removed it, so it is not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a-after"}));
    nc.postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a-after", "c"}));
    EXPECT_FALSE(nc.hasObserver(&a, "n"));
    nc.clear();
}

}  // namespace
}  // namespace gx::test
