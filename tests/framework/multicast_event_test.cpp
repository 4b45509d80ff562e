/*
 * Pins down how an event hands out tokens, calls its handlers and copes with changes made during a
 * raise. The single-threaded tests record calls as strings, so that order and argument are checked
 * together. The last test uses atomic counters, since its handlers come, go and run on several
 * threads at once.
 */
#include "framework/multicast_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using NorrikPlugin::MulticastEvent;

namespace {

TEST(MulticastEvent, RaisesEverySubscriberInOrderUntilUnsubscribed) {
    MulticastEvent<bool> event;
    EXPECT_FALSE(event.hasSubscribers());
    event.raise(true);  // nobody listening: nothing happens

    std::vector<std::string> calls;
    const auto a =
        event.subscribe([&](bool s) { calls.push_back(std::string("a") + (s ? "1" : "0")); });
    const auto b =
        event.subscribe([&](bool s) { calls.push_back(std::string("b") + (s ? "1" : "0")); });
    // Zero is kept for "not subscribed", so a real token must never be 0.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(event.hasSubscribers());

    event.raise(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));

    EXPECT_TRUE(event.unsubscribe(a));
    EXPECT_FALSE(event.unsubscribe(a)) << "already gone";
    EXPECT_FALSE(event.unsubscribe(12345)) << "never subscribed";
    calls.clear();
    event.raise(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"b0"}));

    EXPECT_TRUE(event.unsubscribe(b));
    EXPECT_FALSE(event.hasSubscribers());
}

// An empty handler yields token 0, and unsubscribing 0 is a harmless miss, so a caller need not
// check before giving the token back.
TEST(MulticastEvent, EmptyHandlerIsNotAdded) {
    MulticastEvent<bool> event;
    EXPECT_EQ(event.subscribe(nullptr), 0u);
    EXPECT_FALSE(event.hasSubscribers());
    EXPECT_FALSE(event.unsubscribe(0));
}

TEST(MulticastEvent, ChangesDuringARaiseApplyFromTheNextRaise) {
    MulticastEvent<int> event;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the token is known only after subscribe()
    // returns, while the handler reads it later, during the raise.
    MulticastEvent<int>::Token self = 0;
    self = event.subscribe([&](int n) {
        calls.push_back("once" + std::to_string(n));
        // The handler goes on using its captures after removing itself, so raise() must keep the
        // callable alive until it returns.
        event.unsubscribe(self);
        event.subscribe([&](int m) { calls.push_back("late" + std::to_string(m)); });
    });
    event.subscribe([&](int n) { calls.push_back("stay" + std::to_string(n)); });

    // The first raise still reaches "stay" after "once" has removed itself, but not the new
    // "late". The second calls "stay" before "late", which was added behind it.
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"once1", "stay1"}));
    calls.clear();
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"stay2", "late2"}));
}

// Subscribers come and go on several threads while another thread raises; run under
// ThreadSanitizer too (the tsan preset).
TEST(MulticastEvent, SubscribeAndUnsubscribeFromSeveralThreadsWhileRaising) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    constexpr int kRaises = 500;

    MulticastEvent<bool> event;
    std::atomic<int> permanentCalls{0};
    // Subscribed before any thread starts, so each of the 500 raises must reach it exactly once.
    event.subscribe([&](bool) { permanentCalls.fetch_add(1, std::memory_order_relaxed); });

    std::atomic<int> transientCalls{0};
    std::atomic<bool> tokensUnique{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                const auto token = event.subscribe(
                    [&](bool) { transientCalls.fetch_add(1, std::memory_order_relaxed); });
                // The result is checked because a token shared by two threads would let one remove
                // the other's handler, and the second removal would then fail.
                if (!event.unsubscribe(token)) tokensUnique = false;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRaises; ++i) event.raise(true);
    });
    // Joining makes all the counts visible here, so relaxed increments are enough.
    for (auto& th : threads) th.join();

    EXPECT_TRUE(tokensUnique) << "every subscription was found again by its own token";
    EXPECT_EQ(permanentCalls.load(), kRaises) << "no raise missed the steady subscriber";
    event.raise(true);
    EXPECT_EQ(permanentCalls.load(), kRaises + 1);
    // How often transient handlers ran depends on timing, so only the lack of further calls is
    // checked, not a total.
    const int transientBefore = transientCalls.load();
    event.raise(true);
    EXPECT_EQ(transientCalls.load(), transientBefore) << "only the steady subscriber remains";
}

}  // namespace
