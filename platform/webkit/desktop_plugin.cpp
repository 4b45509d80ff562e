#include "platform/webkit/desktop_plugin.h"

#include <thread>
#include <utility>

#include "engine/log.h"
#include "platform/sdl_loader/sdl_desktop_module.h"

namespace platform_webkit {

DesktopPlugin::DesktopPlugin(bool hasDisplay, double loadTimeoutSeconds,
                             std::vector<std::filesystem::path> webViewModule)
    : hasDisplay_(hasDisplay),
      view_(std::make_unique<WebKitView>(loadTimeoutSeconds, std::move(webViewModule))),
      openDialogs_(std::make_shared<std::atomic<int>>(0)) {}

DesktopPlugin::~DesktopPlugin() {
    // A message box nobody answered blocks its thread; the game leaves without waiting for it.
    if (openDialogs_->load() > 0) {
        engine::Log::debug("plug-in: leaving with a dialog open");
    }
}

bool DesktopPlugin::offersWebView() const {
    // Asking starts nothing (a run that never shows a page never starts WebKit); a web view
    // that could not start is not offered again.
    return hasDisplay_ && !view_->failed();
}

void DesktopPlugin::showDialog(platform_plugin::DialogRequest request,
                               platform_plugin::DialogAnswer answer) {
    openDialogs_->fetch_add(1);
    // Detached: the answer reaches the game through the bridge's callbacks, which outlive the
    // bridge, and the thread needs nothing else.
    std::thread([request = std::move(request), answer = std::move(answer), open = openDialogs_] {
        std::string error = "the SDL desktop module cannot be used";
        platform_sdl::SdlDesktop* desktop = platform_sdl::desktopModule().desktop();
        const std::optional<std::size_t> pressed =
            desktop == nullptr
                ? std::nullopt
                : desktop->showMessageBox(request.title, request.message, request.buttons, error);
        open->fetch_sub(1);
        if (!pressed) {
            engine::Log::error("plug-in: dialog \"" + request.title + "\" not shown: " + error);
            return;
        }
        if (answer) answer(request.buttons[*pressed]);
    }).detach();
}

void DesktopPlugin::loadPage(const std::string& url, bool show,
                             platform_plugin::Navigate navigate) {
    if (area_.width > 0) view_->placeOver(area_);
    view_->load(url, show, std::move(navigate));
}

void DesktopPlugin::displayPage() {
    if (area_.width > 0) view_->placeOver(area_);
    view_->show();
}

void DesktopPlugin::closePage(platform_plugin::ViewClosed closed) {
    if (!closed) {
        view_->hide();
        return;
    }
    view_->hide([closed = std::move(closed)] { closed(0); });
}

void DesktopPlugin::placeOver(ScreenArea window) {
    const int margin = static_cast<int>(window.height * kMarginFraction);
    const ScreenArea area{window.x + margin, window.y + margin, window.width - 2 * margin,
                          window.height - 2 * margin};
    if (area == area_) return;
    area_ = area;
    view_->placeOver(area);  // nothing until the first page started the web view
}

}  // namespace platform_webkit
