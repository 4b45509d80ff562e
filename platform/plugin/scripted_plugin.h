#pragma once
// A headless stand-in for the native plug-in, driven by a script of game times: it keeps the
// dialogs it was asked to show and the one page of its web view, and at each line's time taps
// a dialog button or makes the page navigate. Lines are carried out on the plug-in's own
// thread, as the native plug-in calls back, but advance() waits for them, so a run with the
// same script is the same run. Nothing is drawn.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugin/navigation_guard.h"
#include "platform/plugin/plugin_backend.h"
#include "platform/plugin/plugin_thread.h"

namespace platform_plugin {

struct PluginScriptLine {
    enum class Kind {
        Answer,      // tap the button `text` of the oldest open dialog
        Navigation,  // the page navigates to `text`: a tapped link, or by itself when !byUser
        Back,        // the user leaves the web view with the system's back gesture
    };
    double t = 0.0;
    Kind kind = Kind::Answer;
    std::string text;
    bool byUser = true;
};

class ScriptedPlugin final : public PluginBackend {
  public:
    // `script` in time order; `withWebView` false plays a device without a web view.
    explicit ScriptedPlugin(std::vector<PluginScriptLine> script, bool withWebView = true);
    ~ScriptedPlugin() override;

    // Carries out the lines due by game time `now` and returns when they are done.
    void advance(double now);

    bool offersDialogs() const override { return true; }
    bool offersWebView() const override { return withWebView_; }
    void showDialog(DialogRequest request, DialogAnswer answer) override;
    void loadPage(const std::string& url, bool show, Navigate navigate) override;
    void displayPage() override;
    void closePage(ViewClosed closed) override;

    // What a player would see now.
    struct View {
        std::vector<DialogRequest> dialogs;  // open, oldest first
        std::string page;                    // the address loaded; empty without a page
        bool pageShown = false;
    };
    View view() const;

  private:
    struct OpenDialog {
        DialogRequest request;
        DialogAnswer answer;
    };
    void onPluginThread(const std::function<void()>& task);
    void carryOut(const PluginScriptLine& line);
    void answer(const std::string& button);
    void navigate(const std::string& url, bool byUser);

    std::vector<PluginScriptLine> script_;
    std::size_t next_ = 0;
    const bool withWebView_;

    mutable std::mutex mutex_;
    std::deque<OpenDialog> dialogs_;
    std::string page_;
    bool pageShown_ = false;
    Navigate navigate_;
    std::vector<ViewClosed> closedAnswers_;  // closed views to report at the next advance()
    NavigationGuard guard_;                  // used on the plug-in's thread only

    PluginThread thread_;  // last: joined first
};

}  // namespace platform_plugin
