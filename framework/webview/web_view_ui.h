#pragma once
// An in-engine full-screen panel that can stand behind a web view, with an optional black strip
// along its top and a close button in the strip's corner. It does not talk to the web view
// itself. The panel is built hidden when the component wakes; a close request (from a button or
// from any thread) only sets a flag, and the panel is hidden on the game loop in the next frame,
// which then raises webViewClosed(true) once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/component.h"
#include "framework/multicast_event.h"

namespace engine {
class Canvas;
class GameObject;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

namespace NorrikPlugin::WebView {

class WebViewUI : public engine::Component {
  public:
    using WebViewClosed = std::function<void(bool status)>;
    using WebViewClosedEvent = MulticastEvent<bool>;

    static constexpr float kStripHeight = 50.f;

    std::int32_t stripHeight = 0;  // authored; the strip is always kStripHeight tall
    engine::Canvas* canvas = nullptr;
    engine::GameObject* webPanel = nullptr;
    engine::GameObject* buttonStrip = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* closeButtonText = nullptr;
    // A close request, carried out in the next frame; may be set from any thread.
    std::atomic<bool> webViewClose{false};
    WebViewClosedEvent webViewClosed;

    static void reflect(engine::content::Fields<WebViewUI>& f);

    // Builds the hidden panel over the scene object named "Canvas"; without one it logs an
    // error and builds nothing (the other operations then do nothing to the panel).
    void CreatePanel();
    void CreateButtonStrip();
    void CreateCloseButton();
    void OpenWebView();
    void CloseWebView();

    void awake() override;
    void update() override;

  private:
    engine::GameObject& createElement(const char* name, engine::GameObject& parent);

    std::thread::id gameThread_;
    long long requestFrame_ = -1;  // the game-loop frame of the latest request
};

}  // namespace NorrikPlugin::WebView
