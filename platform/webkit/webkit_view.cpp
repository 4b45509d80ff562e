#include "platform/webkit/webkit_view.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/module_loader/run_time_module.h"
#include "platform/plugin/navigation_guard.h"

namespace platform_webkit {
namespace {

// The module's factory from the first of `files` that has one; null with the reason in `why`.
// The module is never unloaded: GTK's thread and WebKit's state live in it until the process
// ends (a second dlopen of it hands back the same copy).
TkWebKitMakePageView loadFactory(const std::vector<std::filesystem::path>& files,
                                 std::string& why) {
    TkWebKitMakePageView factory = nullptr;
    const auto use = [&factory](void* entry) {
        factory = reinterpret_cast<TkWebKitMakePageView>(entry);
        return true;
    };
    std::string reason;
    if (platform_modules::openModule(files, TK_WEBKIT_MODULE_ENTRY, use, reason)) return factory;
    why = std::string("the web view module ") + TK_WEBKIT_MODULE_FILE + " cannot be used (" +
          reason + ")";
    return nullptr;
}

}  // namespace

std::vector<std::filesystem::path> WebKitView::defaultModuleFiles() {
    return platform_modules::moduleFiles(TK_WEBKIT_MODULE_FILE);
}

WebKitView::WebKitView(double loadTimeoutSeconds, std::vector<std::filesystem::path> moduleFiles)
    : loadTimeout_(loadTimeoutSeconds), moduleFiles_(std::move(moduleFiles)) {}

WebKitView::~WebKitView() = default;

PageView* WebKitView::module() {
    if (!moduleTried_) {
        moduleTried_ = true;
        if (TkWebKitMakePageView make = loadFactory(moduleFiles_, moduleFailure_)) {
            view_.reset(make(&engine::Log::write, loadTimeout_));
        }
    }
    return view_.get();
}

bool WebKitView::start(std::string* why) {
    const bool firstTry = !moduleTried_;
    if (PageView* view = module()) return view->start(why);
    // Said once, as a web view that cannot start says it.
    if (firstTry) engine::Log::warning("web view unavailable: " + moduleFailure_);
    if (why != nullptr) *why = moduleFailure_;
    return false;
}

bool WebKitView::failed() const {
    if (moduleTried_ && view_ == nullptr) return true;
    return view_ != nullptr && view_->failed();
}

void WebKitView::load(const std::string& url, bool show, platform_plugin::Navigate navigate) {
    if (!start()) return;
    // A new chain of navigations for every page the game loads; the guard is used only on the
    // web view's thread.
    auto guard = std::make_shared<platform_plugin::NavigationGuard>();
    view_->load(url, show,
                [guard, navigate = std::move(navigate)](const std::string& to, bool byUser) {
                    return guard->decide(to, byUser, navigate);
                });
}

void WebKitView::show() {
    if (view_ != nullptr) view_->show();
}

void WebKitView::hide(std::function<void()> hidden) {
    if (view_ == nullptr) {
        // Nothing is shown before the first page: closed already.
        if (hidden) hidden();
        return;
    }
    view_->hide(std::move(hidden));
}

void WebKitView::placeOver(ScreenArea area) {
    if (view_ != nullptr) view_->placeOver(area);
}

void WebKitView::runScript(const std::string& script) {
    if (view_ != nullptr) view_->runScript(script);
}

void WebKitView::terminateWebProcess() {
    if (view_ != nullptr) view_->terminateWebProcess();
}

bool WebKitView::capture(ScreenArea area, const std::filesystem::path& file, std::string& error) {
    PageView* view = module();
    if (view == nullptr) {
        error = moduleFailure_;
        return false;
    }
    return view->capture(area, file, error);
}

WebKitView::State WebKitView::state() const {
    return view_ != nullptr ? view_->state() : State{};
}

}  // namespace platform_webkit
