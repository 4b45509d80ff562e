#include "framework/webview/callback_lifeline.h"

#include <algorithm>
#include <vector>

namespace NorrikPlugin {
namespace {

// The lifelines this thread is inside of, innermost last.
thread_local std::vector<const CallbackLifeline*> tl_inside;

}  // namespace

CallbackLifeline::Call::Call(CallbackLifeline& lifeline)
    : lifeline_(lifeline), entered_(lifeline.enter()) {}

CallbackLifeline::Call::~Call() {
    if (!entered_) return;
    tl_inside.pop_back();
    lifeline_.leave();
}

bool CallbackLifeline::enter() {
    // Refused without touching the count, so that a closing owner does not wait on calls that
    // are only passing by.
    if ((state_.load(std::memory_order_acquire) & kClosed) != 0) return false;
    const std::uint32_t before = state_.fetch_add(1, std::memory_order_acq_rel);
    if ((before & kClosed) != 0) {
        leave();
        return false;
    }
    tl_inside.push_back(this);
    return true;
}

void CallbackLifeline::leave() {
    const std::uint32_t before = state_.fetch_sub(1, std::memory_order_acq_rel);
    if ((before & kClosed) != 0) state_.notify_all();
}

void CallbackLifeline::close() {
    std::uint32_t state = state_.fetch_or(kClosed, std::memory_order_acq_rel) | kClosed;
    const auto own =
        static_cast<std::uint32_t>(std::count(tl_inside.begin(), tl_inside.end(), this));
    while ((state & kCalls) > own) {
        state_.wait(state, std::memory_order_acquire);
        state = state_.load(std::memory_order_acquire);
    }
}

}  // namespace NorrikPlugin
