#pragma once
// The game's end of the plug-in's "com.norrik.nubrix.AlertViewCallback": the plug-in reports the
// tapped dialog button on a thread of its own, and the handler runs there.
#include <functional>
#include <string>

namespace NorrikPlugin::UI {

class DialogCallback {
  public:
    static constexpr const char* javaInterface = "com.norrik.nubrix.AlertViewCallback";
    using AlertHandler = std::function<void(const std::string& button)>;

    explicit DialogCallback(AlertHandler alertHandlerIn)
        : alertHandler(std::move(alertHandlerIn)) {}

    // Writes "Button tapped: <btn>", then calls alertHandler when set.
    void onButtonTapped(const std::string& btn) const;

    AlertHandler alertHandler;  // may be empty
};

}  // namespace NorrikPlugin::UI
