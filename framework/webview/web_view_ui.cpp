/*
 * Builds a panel over the scene's canvas in steps that depend on each other: awake makes the
 * panel, the strip needs the panel, and the close button needs the strip. A step whose parent is
 * absent does nothing. Closing runs through shared state: CloseWebView records the frame and
 * raises a flag, and update later hides the panel and tells the subscribers.
 */
#include "framework/webview/web_view_ui.h"

#include <thread>

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace NorrikPlugin::WebView {

void WebViewUI::reflect(engine::content::Fields<WebViewUI>& f) {
    f.field("stripHeight", &WebViewUI::stripHeight);
    f.operation("OpenWebView", &WebViewUI::OpenWebView);
    f.operation("CloseWebView", &WebViewUI::CloseWebView);
    f.operation("CreateButtonStrip", &WebViewUI::CreateButtonStrip);
    f.operation("CreateCloseButton", &WebViewUI::CreateCloseButton);
}

void WebViewUI::awake() {
    gameThread_ = std::this_thread::get_id();
    CreatePanel();
}

engine::GameObject& WebViewUI::createElement(const char* name, engine::GameObject& parent) {
    engine::GameObject& element = engine().createObject(name);
    // Callers dereference this component without a check, so it has to be added here for every
    // element.
    element.addComponent<engine::RectTransform>();
    element.setParent(&parent, false);
    return element;
}

void WebViewUI::CreatePanel() {
    engine::GameObject* canvasObject = engine().find("Canvas");
    canvas = canvasObject != nullptr ? canvasObject->getComponent<engine::Canvas>() : nullptr;
    if (canvas == nullptr) {
        engine::Log::error("WebViewUI: no scene object named \"Canvas\" with a canvas; no panel");
        return;
    }
    webPanel = &createElement("WebPanel", *canvasObject);
    webPanel->addComponent<engine::Image>().color = {0.f, 1.f, 1.f, 1.f};
    auto& rect = *webPanel->getComponent<engine::RectTransform>();
    rect.anchorMax = {1.f, 1.f};
    rect.anchorMin = {0.f, 0.f};
    rect.anchoredPosition = {0.f, 0.f};
    rect.sizeDelta = {static_cast<float>(engine().screenWidth()),
                      static_cast<float>(engine().screenHeight())};
    // The offsets last: they stretch the panel exactly over the canvas.
    rect.setOffsetMin({0.f, 0.f});
    rect.setOffsetMax({0.f, 0.f});
    webPanel->setActive(false);
}

void WebViewUI::CreateButtonStrip() {
    if (webPanel == nullptr) return;
    buttonStrip = &createElement("ButtonStrip", *webPanel);
    buttonStrip->addComponent<engine::Image>().color = {0.f, 0.f, 0.f, 1.f};
    auto& rect = *buttonStrip->getComponent<engine::RectTransform>();
    rect.anchorMax = {1.f, 1.f};
    rect.anchorMin = {0.f, 1.f};
    rect.anchoredPosition = {0.f, 0.f};
    rect.pivot = {0.5f, 1.f};
    // With both anchors on the panel's top edge, a lower offset of -50 and an upper one of 0 give
    // a band 50 units tall, hanging down from that edge.
    rect.setOffsetMin({0.f, -kStripHeight});
    rect.setOffsetMax({0.f, 0.f});
    // Adding a strip to a panel already on show hides it, so OpenWebView has to come after this
    // call.
    webPanel->setActive(false);
}

void WebViewUI::CreateCloseButton() {
    if (buttonStrip == nullptr) return;
    closeButton = &createElement("CloseButton", *buttonStrip);
    closeButton->addComponent<engine::Image>();
    // The listener keeps a bare pointer to this component, which must therefore still exist
    // whenever the button fires.
    closeButton->addComponent<engine::Button>().addListener([this] { CloseWebView(); });
    auto& rect = *closeButton->getComponent<engine::RectTransform>();
    rect.anchorMax = {0.f, 1.f};
    rect.anchorMin = {0.f, 1.f};
    rect.anchoredPosition = {0.f, 0.f};
    rect.pivot = {0.f, 1.f};
}

void WebViewUI::OpenWebView() {
    if (webPanel != nullptr) webPanel->setActive(true);
}

void WebViewUI::CloseWebView() {
    // On the game loop a request made during a frame (a click comes before every update) waits
    // for the next one; another thread cannot know the frame, and its request is simply seen by
    // the next update.
    if (std::this_thread::get_id() == gameThread_) requestFrame_ = engine().time().frameCount;
    webViewClose = true;
}

void WebViewUI::update() {
    if (!webViewClose.load()) return;
    // A click in frame 100 stores 100, so the update of frame 100 leaves here and that of frame
    // 101 closes the panel. A request from another thread leaves -1 in place and passes at once.
    if (requestFrame_ == engine().time().frameCount) return;
    requestFrame_ = -1;
    if (webPanel != nullptr) webPanel->setActive(false);
    // Lowered before the event is raised, so a subscriber that calls CloseWebView starts a new
    // request for the next frame instead of having it wiped.
    webViewClose = false;
    if (webViewClosed.hasSubscribers()) webViewClosed.raise(true);
}

}  // namespace NorrikPlugin::WebView
