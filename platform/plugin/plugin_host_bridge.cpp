/*
 * Answers the game's bridge calls from a small pretend Java world and turns the plug-in's
 * operations into PluginBackend calls. The game finds the classes, sets mainActivity, gets the
 * plug-in object from getInstance and then uses call, which hands over to dialog or webView. Those
 * two check the arguments first and the backend's abilities second, and only then ask it to draw.
 * Handlers stay in the Callbacks table, which is shared with the functions given to the backend;
 * these hold a callback's reference and look the handler up when an answer arrives.
 */
#include "platform/plugin/plugin_host_bridge.h"

#include <utility>
#include <vector>

#include "engine/log.h"

namespace platform_plugin {
namespace {

constexpr std::string_view kPluginClass = "com.norrik.nubrix.NorrikPlugin";
constexpr std::string_view kPlayerClass = "com.tiddlekin.engine.Player";
constexpr std::string_view kAlertInterface = "com.norrik.nubrix.AlertViewCallback";
constexpr std::string_view kWebViewInterface = "com.norrik.nubrix.WebViewCallback";

// The fixed objects of the pretend Java world; callbacks are numbered after them.
constexpr engine::NativeRef kPluginClassRef{1};
constexpr engine::NativeRef kPlayerClassRef{2};
constexpr engine::NativeRef kActivityRef{3};
constexpr engine::NativeRef kPluginRef{4};
// Must stay above the fixed references: release tells callbacks from the fixed objects by this
// bound.
constexpr std::uint64_t kFirstCallback = 16;

// The value comes first and the error text second; a successful call leaves the text empty.
engine::NativeResult failure(std::string text) {
    return {{}, std::move(text)};
}

// A missing argument and one of another type both give nullptr, so callers need one check and no
// bounds test of their own.
const std::string* stringAt(std::span<const engine::NativeValue> args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

const engine::NativeObjectArg* objectAt(std::span<const engine::NativeValue> args, std::size_t i) {
    return i < args.size() ? std::get_if<engine::NativeObjectArg>(&args[i]) : nullptr;
}

engine::NativeResult signatureError(std::string_view method) {
    return failure("no method " + std::string(method) + " with these arguments on " +
                   std::string(kPluginClass));
}

}  // namespace

// Callback objects by id. Answers from the backend's thread look their handler up here and
// call it outside the lock, so a handler may release callbacks.
class PluginHostBridge::Callbacks {
  public:
    engine::NativeRef add(std::string interfaceName, Handler handler) {
        std::lock_guard lock(mutex_);
        // Numbers only go up, so a late answer for a released callback cannot reach a newer one.
        const engine::NativeRef ref{next_++};
        entries_[ref.id] = {std::move(interfaceName),
                            std::make_shared<const Handler>(std::move(handler))};
        return ref;
    }
    void remove(engine::NativeRef ref) {
        std::lock_guard lock(mutex_);
        // An id that is not in the table is ignored. A call already running keeps its own copy of
        // the handler and finishes.
        entries_.erase(ref.id);
    }
    // The interface a live callback implements, or empty.
    std::string interfaceOf(engine::NativeRef ref) const {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(ref.id);
        // Returned as a copy, because another thread may erase the entry once the lock is gone.
        return it != entries_.end() ? it->second.interfaceName : std::string();
    }
    // Null (monostate) from a released callback.
    engine::NativeValue invoke(engine::NativeRef ref, std::string_view method,
                               std::vector<engine::NativeValue> arguments) const {
        // Declared outside the block so that it outlives the lock: the handler is then called with
        // the mutex free, and stays alive even if it releases its own callback.
        std::shared_ptr<const Handler> handler;
        {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(ref.id);
            if (it == entries_.end()) return {};
            handler = it->second.handler;
        }
        return (*handler)(method, arguments);
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

  private:
    struct Entry {
        std::string interfaceName;
        std::shared_ptr<const Handler> handler;
    };
    mutable std::mutex mutex_;
    // Guarded by mutex_, as is next_: the game and the backend's thread both come here.
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t next_ = kFirstCallback;
};

// The backend is used by reference and must outlive the calls made through the bridge. The table
// is a shared pointer because functions held by the backend may run after the bridge is gone.
PluginHostBridge::PluginHostBridge(PluginBackend& backend)
    : backend_(backend), callbacks_(std::make_shared<Callbacks>()) {}

PluginHostBridge::~PluginHostBridge() = default;

bool PluginHostBridge::offers(std::string_view part) const {
    if (part == kWebView) return backend_.offersWebView();
    if (part == kDialogs) return backend_.offersDialogs();
    // A part not named above counts as offered.
    return true;
}

engine::NativeRef PluginHostBridge::findClass(std::string_view qualifiedName) {
    if (qualifiedName == kPluginClass) return kPluginClassRef;
    if (qualifiedName == kPlayerClass) return kPlayerClassRef;
    return {};
}

engine::NativeResult PluginHostBridge::getStaticField(engine::NativeRef cls, std::string_view field,
                                                      engine::NativeKind kind,
                                                      std::string_view declaredType) {
    if (cls == kPlayerClassRef && field == "currentActivity" &&
        kind == engine::NativeKind::Object) {
        // The object carries the type the caller declared; it is not checked against anything
        // here.
        return {engine::NativeObjectArg{kActivityRef, std::string(declaredType)}, {}};
    }
    return failure("no static field " + std::string(field));
}

engine::NativeResult PluginHostBridge::setStaticField(engine::NativeRef cls, std::string_view field,
                                                      const engine::NativeValue& value) {
    if (cls == kPluginClassRef && field == "mainActivity" &&
        std::holds_alternative<engine::NativeObjectArg>(value)) {
        // Only the fact that an object was handed over is kept, not which one. getInstance fails
        // until this is set.
        activityHandedOver_ = true;
        return {};
    }
    return failure("no static field " + std::string(field));
}

engine::NativeResult PluginHostBridge::callStatic(engine::NativeRef cls, std::string_view method,
                                                  engine::NativeKind returns,
                                                  std::span<const engine::NativeValue> arguments,
                                                  std::string_view) {
    if (cls == kPluginClassRef && method == "getInstance" && arguments.empty() &&
        returns == engine::NativeKind::Object) {
        // As the real plug-in, it needs the activity before it can make itself.
        if (!activityHandedOver_) return failure("getInstance: no mainActivity");
        return {engine::NativeObjectArg{kPluginRef, std::string(kPluginClass)}, {}};
    }
    return failure("no static method " + std::string(method));
}

engine::NativeResult PluginHostBridge::call(engine::NativeRef object, std::string_view method,
                                            engine::NativeKind returns,
                                            std::span<const engine::NativeValue> arguments,
                                            std::string_view) {
    if (object != kPluginRef) return failure("not the plug-in object");
    // Every operation of the plug-in object returns nothing, so asking for a value is treated as a
    // signature that does not exist.
    if (returns != engine::NativeKind::Void) return signatureError(method);
    if (method == "showDialog" || method == "showParentalDialog" || method == "showConsentDialog" ||
        method == "showConsentUpdateDialog") {
        return dialog(method, arguments);
    }
    // Names that are no operation at all also go this way; webView reports them.
    return webView(method, arguments);
}

engine::NativeResult PluginHostBridge::dialog(std::string_view method,
                                              std::span<const engine::NativeValue> args) {
    DialogRequest request;
    request.operation = std::string(method);
    // Index of the callback, which must be the last argument. It depends on how many arguments the
    // operation puts before it.
    std::size_t callbackAt = 0;
    if (method == "showDialog" || method == "showParentalDialog") {
        const auto* strings =
            args.empty() ? nullptr : std::get_if<std::vector<std::string>>(&args[0]);
        if (strings == nullptr) return signatureError(method);
        // Title, message, then the buttons.
        if (!strings->empty()) request.title = (*strings)[0];
        if (strings->size() > 1) request.message = (*strings)[1];
        // {"Quit?", "Progress is lost", "Yes", "No"} gives the title, the message and two buttons.
        // Shorter lists are accepted, with the missing texts left empty.
        for (std::size_t k = 2; k < strings->size(); ++k) request.buttons.push_back((*strings)[k]);
        // A DialogRequest promises at least one button, so a list with only a title and message
        // gets this one.
        if (request.buttons.empty()) request.buttons.push_back("OK");
        callbackAt = 1;
    } else {
        const std::string* first = stringAt(args, 0);
        const std::string* second = stringAt(args, 1);
        if (first == nullptr || second == nullptr) return signatureError(method);
        if (method == "showConsentDialog") {
            request.title = "Terms and privacy";
            request.message = "Terms of service: " + *first + "\nPrivacy policy: " + *second;
        } else {
            request.title = "Privacy update";
            // The order is turned round: the second argument is shown first.
            request.message = *second + "\n" + *first;
        }
        request.buttons = {"Accept", "Decline"};
        callbackAt = 2;
    }
    const engine::NativeObjectArg* callback = objectAt(args, callbackAt);
    // The declared type and the table must both name the alert interface. A released callback has
    // an empty name in the table and so is refused here too.
    if (callback == nullptr || args.size() != callbackAt + 1 ||
        callback->declaredType != kAlertInterface ||
        callbacks_->interfaceOf(callback->object) != kAlertInterface) {
        return signatureError(method);
    }
    // Comes after the argument checks, so a wrong call gets the signature error whether or not the
    // backend has dialogs.
    if (!backend_.offersDialogs()) return failure(kNoDialogs);
    // The function captures the table and the reference, not the handler. If the callback is
    // released before the button is tapped, the answer is dropped.
    backend_.showDialog(std::move(request),
                        [callbacks = callbacks_, ref = callback->object](const std::string& btn) {
                            callbacks->invoke(ref, "onButtonTapped", {btn});
                        });
    return {};
}

engine::NativeResult PluginHostBridge::webView(std::string_view method,
                                               std::span<const engine::NativeValue> args) {
    const bool load = method == "loadWebView" || method == "showBrowserView";
    const bool close = method == "closeBrowserView";
    if (!load && !close && method != "displayWebView" && method != "closeWebView") {
        return failure("no method " + std::string(method) + " on " + std::string(kPluginClass));
    }
    // A load takes an address, a number and the callback, so the callback is at index 2;
    // closeBrowserView takes the callback alone.
    const std::size_t callbackAt = load ? 2 : 0;
    const engine::NativeObjectArg* callback = nullptr;
    if (load || close) {
        callback = objectAt(args, callbackAt);
        // The order matters: args.size() is tested before args[1] is read. The number must be
        // present and an int32, but its value is not passed on.
        if ((load && (stringAt(args, 0) == nullptr || args.size() < 2 ||
                      !std::holds_alternative<std::int32_t>(args[1]))) ||
            callback == nullptr || args.size() != callbackAt + 1 ||
            callback->declaredType != kWebViewInterface ||
            callbacks_->interfaceOf(callback->object) != kWebViewInterface) {
            return signatureError(method);
        }
    } else if (!args.empty()) {
        // displayWebView and closeWebView take no arguments.
        return signatureError(method);
    }
    if (!backend_.offersWebView()) return failure(kNoWebView);

    if (load) {
        // showBrowserView puts the page on screen at once, while loadWebView leaves that to a
        // later displayWebView.
        backend_.loadPage(*stringAt(args, 0), method == "showBrowserView",
                          [callbacks = callbacks_, ref = callback->object](
                              const std::string& url) -> std::optional<std::string> {
                              const engine::NativeValue answer =
                                  callbacks->invoke(ref, "redirectURL", {url});
                              if (const auto* s = std::get_if<std::string>(&answer)) return *s;
                              // An answer that is not a string, including the empty one from a
                              // released callback, means the navigation is not followed.
                              return std::nullopt;
                          });
    } else if (close) {
        // The backend calls this once the view is off the screen, and the handler gets the result
        // as its only argument.
        backend_.closePage([callbacks = callbacks_, ref = callback->object](std::int32_t result) {
            callbacks->invoke(ref, "closeBrowserView", {result});
        });
    } else if (method == "displayWebView") {
        backend_.displayPage();
    } else {
        // Only closeWebView gets here. It has no callback to tell, so the backend receives an
        // empty function.
        backend_.closePage({});
    }
    return {};
}

engine::NativeRef PluginHostBridge::createCallback(std::string_view interfaceName,
                                                   Handler handler) {
    // Checked when the callback is made, so the table holds only these two interfaces and dialog
    // and webView can compare names exactly.
    if (interfaceName != kAlertInterface && interfaceName != kWebViewInterface) {
        engine::Log::error("plug-in: no interface " + std::string(interfaceName));
        return {};
    }
    // An empty function must not enter the table, since invoke calls the handler without testing
    // it.
    if (!handler) return {};
    return callbacks_->add(std::string(interfaceName), std::move(handler));
}

void PluginHostBridge::release(engine::NativeRef ref) {
    // Releasing a class, the activity or the plug-in object does nothing; they are constants and
    // stay usable.
    if (ref.id >= kFirstCallback) callbacks_->remove(ref);
}

// Counts the callbacks created and not yet released, whether or not the backend still refers to
// them.
std::size_t PluginHostBridge::liveCallbacks() const {
    return callbacks_->size();
}

}  // namespace platform_plugin
