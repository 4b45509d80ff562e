// The plug-in's callbacks arrive on threads of their own. Eight threads call the dialog and
// web-view callbacks a million times in all while the game loop takes the relayed notices once
// per frame and raises them to subscribers that come and go, and the callbacks' owners are
// destroyed and made anew: every notice is delivered exactly once, no subscriber hears anything
// after its unsubscribe returned, and no handler runs once its owner is destroyed. Run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "engine/platform/native_bridge.h"
#include "framework/multicast_event.h"
#include "framework/notice_relay.h"
#include "framework/ui/android_ui.h"
#include "framework/webview/android_wv.h"
#include "framework/webview/callback_lifeline.h"

namespace {

using engine::NativeKind;
using engine::NativeObjectArg;
using engine::NativeRef;
using engine::NativeResult;
using engine::NativeValue;

// A plug-in side that accepts every call and keeps every callback's handler, so that the
// callback threads can go on calling a handler after the game side released it (the worst a
// plug-in may do).
class KeepingBridge final : public engine::NativeBridge {
  public:
    bool available() const override { return true; }
    NativeRef findClass(std::string_view) override { return next(); }
    NativeResult getStaticField(NativeRef, std::string_view, NativeKind,
                                std::string_view type) override {
        return {NativeObjectArg{next(), std::string(type)}, {}};
    }
    NativeResult setStaticField(NativeRef, std::string_view, const NativeValue&) override {
        return {};
    }
    NativeResult callStatic(NativeRef, std::string_view, NativeKind, std::span<const NativeValue>,
                            std::string_view type) override {
        return {NativeObjectArg{next(), std::string(type)}, {}};
    }
    NativeResult call(NativeRef, std::string_view, NativeKind, std::span<const NativeValue>,
                      std::string_view) override {
        return {};
    }
    NativeRef createCallback(std::string_view, Handler handler) override {
        made.push_back(std::move(handler));
        return next();
    }
    void release(NativeRef) override {}

    std::vector<Handler> made;  // game loop only

  private:
    NativeRef next() { return NativeRef{++last_}; }
    std::uint64_t last_ = 0;
};

// Whoever passed the handlers: they count their calls and post a notice each.
struct Owner {
    std::atomic<bool> destroyed{false};
    std::atomic<std::uint64_t> handled{0};
    std::atomic<std::uint64_t> afterDestroyed{0};
    NorrikPlugin::NoticeRelay* relay = nullptr;

    void heard() {
        if (destroyed.load(std::memory_order_acquire)) {
            afterDestroyed.fetch_add(1, std::memory_order_relaxed);
        }
        handled.fetch_add(1, std::memory_order_relaxed);
        relay->post();
    }
};

// One owner's operation sets and the callbacks the plug-in got from them.
struct Generation {
    Owner* owner = nullptr;
    std::unique_ptr<KeepingBridge> bridge;
    std::unique_ptr<NorrikPlugin::UI::AndroidUI> ui;
    std::unique_ptr<NorrikPlugin::WebView::AndroidWV> wv;
    std::vector<engine::NativeBridge::Handler> callbacks;  // read by the callback threads
};

std::shared_ptr<Generation> makeGeneration(Owner& owner) {
    auto g = std::make_shared<Generation>();
    g->owner = &owner;
    g->bridge = std::make_unique<KeepingBridge>();
    g->ui = std::make_unique<NorrikPlugin::UI::AndroidUI>(*g->bridge);
    g->wv = std::make_unique<NorrikPlugin::WebView::AndroidWV>(*g->bridge);
    Owner* o = &owner;
    g->ui->showDialog({"Title", "Message", "Ok"}, [o](const std::string&) { o->heard(); });
    g->ui->showConsentDialog("https://127.0.0.1/terms", "https://127.0.0.1/privacy",
                             [o](const std::string&) { o->heard(); });
    g->wv->loadWebView(
        "https://127.0.0.1/page", 0,
        [o](const std::string& url) -> std::optional<std::string> {
            o->heard();
            if (url.find("store") != std::string::npos) return std::nullopt;
            return url;
        },
        [](const std::string&) {});
    g->wv->closeWebView([o](std::int32_t) { o->heard(); });
    g->callbacks = g->bridge->made;
    return g;
}

TEST(CallbackRelay, AMillionCallsFromEightThreadsAreRelayedOnceEachAndNeverAfterTheirOwner) {
    constexpr int kThreads = 8;
    constexpr std::uint64_t kCalls = 1'000'000;
    constexpr int kFramesPerGeneration = 200;

    NorrikPlugin::NoticeRelay relay;
    NorrikPlugin::MulticastEvent<std::uint64_t> relayed;

    std::vector<std::unique_ptr<Owner>> owners;  // kept to the end, destroyed or not
    std::mutex currentMutex;                     // stands for the plug-in's own hand-over
    std::shared_ptr<Generation> current;
    const auto nextGeneration = [&] {
        owners.push_back(std::make_unique<Owner>());
        owners.back()->relay = &relay;
        auto made = makeGeneration(*owners.back());
        const std::lock_guard lock(currentMutex);
        current = std::move(made);
    };
    nextGeneration();

    std::atomic<std::uint64_t> started{0};
    std::atomic<std::uint64_t> refusedRedirects{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<std::uint32_t>(t));
            std::shared_ptr<Generation> g;
            for (std::uint64_t n = 0; started.fetch_add(1) < kCalls; ++n) {
                // The plug-in keeps its callback objects a while: threads go on calling the
                // ones they hold after their owner is gone.
                if (n % 16 == 0) {
                    const std::lock_guard lock(currentMutex);
                    g = current;
                }
                // In the order they were made: two dialogs, a page, a close.
                const std::size_t which = random() % g->callbacks.size();
                const auto& handler = g->callbacks[which];
                if (which < 2) {
                    const NativeValue args[] = {std::string("Ok")};
                    handler("onButtonTapped", args);
                } else if (which == 2) {
                    const NativeValue args[] = {std::string("https://127.0.0.1/next")};
                    if (std::holds_alternative<std::monostate>(handler("redirectURL", args))) {
                        refusedRedirects.fetch_add(1, std::memory_order_relaxed);
                    }
                } else {
                    const NativeValue args[] = {std::int32_t{1}};
                    handler("closeBrowserView", args);
                }
            }
        });
    }

    // The game loop.
    struct Subscriber {
        NorrikPlugin::MulticastEvent<std::uint64_t>::Token token = 0;
        std::shared_ptr<std::atomic<bool>> unsubscribed = std::make_shared<std::atomic<bool>>();
        std::shared_ptr<std::atomic<std::uint64_t>> heard =
            std::make_shared<std::atomic<std::uint64_t>>(0);
        std::uint64_t expected = 0;
    };
    std::atomic<std::uint64_t> heardAfterUnsubscribe{0};
    std::vector<Subscriber> live;
    std::vector<Subscriber> gone;
    std::mt19937 random(99);
    std::uint64_t taken = 0;
    int frames = 0;
    std::map<const Owner*, std::uint64_t> handledAtDestruction;
    const auto frame = [&] {
        ++frames;
        if (random() % 2 == 0) {
            Subscriber s;
            s.token = relayed.subscribe([unsubscribed = s.unsubscribed, heard = s.heard,
                                         &heardAfterUnsubscribe](std::uint64_t n) {
                if (unsubscribed->load()) heardAfterUnsubscribe.fetch_add(1);
                heard->fetch_add(n);
            });
            live.push_back(std::move(s));
        }
        if (!live.empty() && random() % 2 == 0) {
            const std::size_t at = random() % live.size();
            EXPECT_TRUE(relayed.unsubscribe(live[at].token));
            live[at].unsubscribed->store(true);
            gone.push_back(std::move(live[at]));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // As the plug-in manager's per-frame step: one raise for the notices of this frame.
        if (const std::uint64_t n = relay.take(); n > 0) {
            taken += n;
            for (Subscriber& s : live) s.expected += n;
            relayed.raise(n);
        }
        if (frames % kFramesPerGeneration == 0) {
            std::shared_ptr<Generation> old;
            {
                const std::lock_guard lock(currentMutex);
                old = current;
            }
            Owner* owner = old->owner;
            old->wv.reset();  // returns once no handler of theirs runs on another thread
            old->ui.reset();
            owner->destroyed.store(true, std::memory_order_release);
            handledAtDestruction[owner] = owner->handled.load();
            nextGeneration();
        }
    };
    while (started.load() < kCalls) frame();
    for (std::thread& t : threads) t.join();
    frame();  // takes what the last calls posted

    std::uint64_t handled = 0;
    std::uint64_t afterDestroyed = 0;
    for (const auto& owner : owners) {
        handled += owner->handled.load();
        afterDestroyed += owner->afterDestroyed.load();
        if (const auto it = handledAtDestruction.find(owner.get());
            it != handledAtDestruction.end()) {
            EXPECT_EQ(owner->handled.load(), it->second) << "a handler ran after its owner went";
        }
    }
    EXPECT_EQ(afterDestroyed, 0u);
    EXPECT_EQ(relay.take(), 0u);
    EXPECT_EQ(taken, handled) << "every notice taken exactly once";
    EXPECT_EQ(heardAfterUnsubscribe.load(), 0u);
    for (const auto* group : {&live, &gone}) {
        for (const Subscriber& s : *group) EXPECT_EQ(s.heard->load(), s.expected);
    }
    // The run really did cross owners: some calls reached a destroyed owner's callbacks, which
    // answered "not followed" without calling it.
    EXPECT_GT(owners.size(), 2u);
    EXPECT_GT(refusedRedirects.load(), 0u);
    EXPECT_GT(handled, 0u);
    std::printf(
        "callbacks: %llu calls, %llu handled, %llu refused redirects, %d frames, "
        "%zu owners, %zu subscribers\n",
        static_cast<unsigned long long>(kCalls), static_cast<unsigned long long>(handled),
        static_cast<unsigned long long>(refusedRedirects.load()), frames, owners.size(),
        live.size() + gone.size());
}

// A handler may close its own lifeline (the owner goes away from inside a callback) without
// waiting for itself; calls after the close are refused.
TEST(CallbackLifeline, AHandlerClosingItsOwnLifelineDoesNotWaitForItself) {
    NorrikPlugin::CallbackLifeline lifeline;
    int ran = 0;
    {
        const NorrikPlugin::CallbackLifeline::Call call(lifeline);
        ASSERT_TRUE(call);
        ++ran;
        lifeline.close();
    }
    const NorrikPlugin::CallbackLifeline::Call later(lifeline);
    EXPECT_FALSE(later);
    EXPECT_EQ(ran, 1);
}

}  // namespace
