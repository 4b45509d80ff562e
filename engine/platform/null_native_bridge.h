/*
 * Keeps no state and ignores its arguments, so calls may come in any order. Operations returning a
 * NativeResult share fail(); those returning a NativeRef give id 0, which tests false.
 */
#pragma once
// No native side: unavailable, finds no class, every call fails with one error text, never
// calls back.
#include "engine/platform/native_bridge.h"

namespace engine {

class NullNativeBridge final : public NativeBridge {
  public:
    static constexpr const char* kError = "no native bridge on this platform";

    // The inherited offers() returns this, so dialogs and web view are refused too.
    bool available() const override { return false; }
    NativeRef findClass(std::string_view) override { return {}; }
    NativeResult getStaticField(NativeRef, std::string_view, NativeKind,
                                std::string_view) override {
        return fail();
    }
    NativeResult setStaticField(NativeRef, std::string_view, const NativeValue&) override {
        return fail();
    }
    NativeResult callStatic(NativeRef, std::string_view, NativeKind, std::span<const NativeValue>,
                            std::string_view) override {
        return fail();
    }
    NativeResult call(NativeRef, std::string_view, NativeKind, std::span<const NativeValue>,
                      std::string_view) override {
        return fail();
    }
    // The handler is not stored; its captures go when the call ends.
    NativeRef createCallback(std::string_view, Handler) override { return {}; }
    void release(NativeRef) override {}

  private:
    // The value stays monostate; the non-empty error makes ok() false.
    static NativeResult fail() { return {{}, kError}; }
};

}  // namespace engine
