#pragma once
// A multicast event whose subscriber list is an immutable vector replaced by compare-and-swap:
// subscribing and unsubscribing never block, and raising works on a snapshot, so handlers may
// subscribe or unsubscribe (from any thread) while the event is being raised. A handler removed
// while a raise is in flight on another thread may still receive that one call.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace NorrikPlugin {

template <class... Args>
class MulticastEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;  // never 0

    MulticastEvent() = default;
    MulticastEvent(const MulticastEvent&) = delete;
    MulticastEvent& operator=(const MulticastEvent&) = delete;

    // An empty handler is not added; its token (0) unsubscribes nothing.
    Token subscribe(Handler handler) {
        if (!handler) return 0;
        const Token token = next_.fetch_add(1, std::memory_order_relaxed);
        update([&](List& list) {
            list.push_back(Entry{token, handler});
            return true;
        });
        return token;
    }

    // False when the token is not (or no longer) subscribed.
    bool unsubscribe(Token token) {
        return update([&](List& list) {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->token == token) {
                    list.erase(it);
                    return true;
                }
            }
            return false;
        });
    }

    void raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = load();
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.handler(args...);
    }

    bool hasSubscribers() const {
        const std::shared_ptr<const List> snapshot = load();
        return snapshot && !snapshot->empty();
    }

  private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;

// libc++ has no std::atomic<std::shared_ptr>, so the free atomic_* functions on shared_ptr are the
// portable choice; newer standard libraries deprecate them in C++20 in favour of that missing
// replacement, hence the local silencing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::shared_ptr<const List> load() const {
        return std::atomic_load(&list_);
    }

    // Copies the current list, lets `edit` change the copy and swaps it in unless another thread
    // swapped first, in which case it starts over from that thread's list.
    template <class Edit>
    bool update(Edit edit) {
        std::shared_ptr<const List> current = std::atomic_load(&list_);
        while (true) {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            if (!edit(*copy)) return false;
            std::shared_ptr<const List> replacement = std::move(copy);
            if (std::atomic_compare_exchange_weak(&list_, &current, replacement)) return true;
        }
    }
#pragma GCC diagnostic pop

    std::shared_ptr<const List> list_;  // only through atomic_load / compare_exchange
    std::atomic<Token> next_{1};
};

}  // namespace NorrikPlugin
