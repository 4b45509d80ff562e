// The desktop/headless plug-in bridge answers from threads of its own. Eight threads call the
// answers the plug-in holds (dialog buttons, navigations, closed views) while the game loop
// makes new dialog and web-view sides on the same bridge and destroys old ones, which releases
// their callback objects: no answer reaches a handler once its side is destroyed, a released
// callback answers a navigation with null, and every call is either handled or refused. Run
// under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "framework/ui/android_ui.h"
#include "framework/webview/android_wv.h"
#include "platform/plugin/plugin_backend.h"
#include "platform/plugin/plugin_host_bridge.h"

namespace {

using namespace platform_plugin;

// Keeps every answer the bridge hands it, for the callback threads to call at will.
class KeepingBackend final : public PluginBackend {
  public:
    bool offersDialogs() const override { return true; }
    bool offersWebView() const override { return true; }
    void showDialog(DialogRequest, DialogAnswer answer) override {
        std::lock_guard lock(mutex);
        dialogs.push_back(std::move(answer));
    }
    void loadPage(const std::string&, bool, Navigate navigate) override {
        std::lock_guard lock(mutex);
        pages.push_back(std::move(navigate));
    }
    void displayPage() override {}
    void closePage(ViewClosed closed) override {
        if (!closed) return;
        std::lock_guard lock(mutex);
        closes.push_back(std::move(closed));
    }

    std::mutex mutex;
    std::vector<DialogAnswer> dialogs;
    std::vector<Navigate> pages;
    std::vector<ViewClosed> closes;
};

struct Side {
    std::atomic<bool> destroyed{false};
    std::atomic<std::uint64_t> afterDestroyed{0};
    std::atomic<std::uint64_t> handled{0};
    void heard() {
        if (destroyed.load(std::memory_order_acquire)) afterDestroyed.fetch_add(1);
        handled.fetch_add(1, std::memory_order_relaxed);
    }
    std::unique_ptr<NorrikPlugin::UI::AndroidUI> ui;
    std::unique_ptr<NorrikPlugin::WebView::AndroidWV> wv;
};

TEST(PluginHostThreads, AnswersFromEightThreadsNeverReachADestroyedSide) {
    constexpr int kThreads = 8;
    constexpr std::uint64_t kCalls = 400'000;
    constexpr int kGenerations = 60;

    KeepingBackend backend;
    PluginHostBridge bridge(backend);
    std::vector<std::unique_ptr<Side>> sides;  // kept to the end, destroyed or not

    const auto makeSide = [&] {
        auto side = std::make_unique<Side>();
        Side* s = side.get();
        s->ui = std::make_unique<NorrikPlugin::UI::AndroidUI>(bridge);
        s->wv = std::make_unique<NorrikPlugin::WebView::AndroidWV>(bridge);
        s->ui->showDialog({"Title", "Message", "Ok"}, [s](const std::string&) { s->heard(); });
        s->wv->loadWebView(
            "http://127.0.0.1/page", 0,
            [s](const std::string& url) -> std::optional<std::string> {
                s->heard();
                return url;
            },
            [](const std::string&) {});
        s->wv->closeWebView([s](std::int32_t) { s->heard(); });
        sides.push_back(std::move(side));
    };
    makeSide();

    std::atomic<std::uint64_t> calls{0};
    std::atomic<std::uint64_t> nullAnswers{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        threads.emplace_back([&, k] {
            std::mt19937 random(static_cast<unsigned>(k));
            while (calls.fetch_add(1) < kCalls) {
                DialogAnswer dialog;
                Navigate page;
                ViewClosed closed;
                {
                    std::lock_guard lock(backend.mutex);
                    const std::size_t kind = random() % 3;
                    if (kind == 0) dialog = backend.dialogs[random() % backend.dialogs.size()];
                    if (kind == 1) page = backend.pages[random() % backend.pages.size()];
                    if (kind == 2) closed = backend.closes[random() % backend.closes.size()];
                }
                if (dialog) dialog("Ok");
                if (page && !page("http://127.0.0.1/next")) nullAnswers.fetch_add(1);
                if (closed) closed(0);
            }
        });
    }
    // The game loop: new sides come, old ones go (their callbacks are released).
    for (int g = 1; g < kGenerations; ++g) {
        makeSide();
        Side& old = *sides[sides.size() - 2];
        old.ui.reset();
        old.wv.reset();
        old.destroyed.store(true, std::memory_order_release);
        std::this_thread::yield();
    }
    for (auto& t : threads) t.join();

    std::uint64_t handled = 0;
    for (const auto& s : sides) {
        EXPECT_EQ(s->afterDestroyed.load(), 0u) << "a handler ran after its side was destroyed";
        handled += s->handled.load();
    }
    EXPECT_GT(handled, 0u);
    // Destroyed sides' callbacks are released: only the live side's remain.
    EXPECT_EQ(bridge.liveCallbacks(), 3u);
    EXPECT_GT(nullAnswers.load(), 0u) << "released navigations answer null";
}

}  // namespace
