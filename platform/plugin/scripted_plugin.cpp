/*
 * Plays a plug-in from a script: requests only change stored state, and advance() makes the
 * answers happen. Dialogs, the page and pending close callbacks sit behind mutex_, as the plug-in
 * thread and the caller's both reach them. advance() first reports closed views, then carries out
 * the due lines one by one, waiting for each. Callbacks are called with mutex_ released, because
 * they may call back into this class and the mutex is not recursive.
 */
#include "platform/plugin/scripted_plugin.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace platform_plugin {
namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

}  // namespace

ScriptedPlugin::ScriptedPlugin(std::vector<PluginScriptLine> script, bool withWebView)
    : script_(std::move(script)), withWebView_(withWebView) {}

ScriptedPlugin::~ScriptedPlugin() = default;

void ScriptedPlugin::advance(double now) {
    std::vector<ViewClosed> answers;
    {
        std::lock_guard lock(mutex_);
        // Swapped out first, so a callback that calls closePage() queues its answer for the next
        // advance() instead of growing the list being walked.
        answers.swap(closedAnswers_);
    }
    if (!answers.empty()) {
        onPluginThread([&answers] {
            for (const ViewClosed& closed : answers) closed(0);
        });
    }
    // The slack keeps a line from slipping a step through rounding: ten steps of 0.1 add up to
    // just under 1.0, yet a line at 1.0 is still due. The loop stops at the first line not yet
    // due, so a line out of time order would hold back those behind it.
    while (next_ < script_.size() && script_[next_].t <= now + 1e-9) {
        const PluginScriptLine& line = script_[next_++];
        onPluginThread([this, &line] { carryOut(line); });
    }
}

void ScriptedPlugin::onPluginThread(const std::function<void()>& task) {
    // A redirect function runs there already and may ask for more.
    if (thread_.onThisThread()) {
        // Waiting here would never end: the worker would wait for a task that only it can run.
        task();
    } else {
        thread_.runAndWait(task);
    }
}

void ScriptedPlugin::carryOut(const PluginScriptLine& line) {
    switch (line.kind) {
        case PluginScriptLine::Kind::Answer:
            answer(line.text);
            break;
        case PluginScriptLine::Kind::Navigation:
            navigate(line.text, line.byUser);
            break;
        case PluginScriptLine::Kind::Back: {
            std::lock_guard lock(mutex_);
            if (pageShown_) engine::Log::debug("plug-in: web view left with back");
            // Only the shown flag drops. page_ stays, so displayPage() can bring the page back and
            // script lines can still navigate it.
            pageShown_ = false;
            break;
        }
    }
}

// Taps a button of the dialog at the front of the queue. A name it lacks, such as "Later" on a
// dialog with "Yes" and "No", is logged and leaves the dialog open for a later line.
void ScriptedPlugin::answer(const std::string& button) {
    DialogAnswer reply;
    {
        std::lock_guard lock(mutex_);
        if (dialogs_.empty()) {
            engine::Log::warning("plug-in: no dialog open to tap " + button + " on");
            return;
        }
        const std::vector<std::string>& buttons = dialogs_.front().request.buttons;
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
            engine::Log::warning("plug-in: the dialog has no button " + button + " (it has " +
                                 joined(buttons) + ")");
            return;
        }
        // Moved out before the pop destroys the entry, and called after the lock is gone, so the
        // reply may open the next dialog.
        reply = std::move(dialogs_.front().answer);
        dialogs_.pop_front();
    }
    if (reply) reply(button);
}

void ScriptedPlugin::navigate(const std::string& url, bool byUser) {
    Navigate ask;
    {
        std::lock_guard lock(mutex_);
        if (page_.empty()) {
            engine::Log::warning("plug-in: no page to navigate to " + url + " from");
            return;
        }
        // A copy, because the callback may call loadPage(), which replaces navigate_ while the
        // copy is still running.
        ask = navigate_;
    }
    // The game is asked without the lock held: its answer may close the view.
    const std::optional<std::string> target = guard_.decide(url, byUser, ask);
    if (!target) return;
    std::lock_guard lock(mutex_);
    if (page_.empty()) return;  // closed and forgotten meanwhile
    page_ = *target;
    engine::Log::debug("plug-in: page " + page_ + " loaded");
}

void ScriptedPlugin::showDialog(DialogRequest request, DialogAnswer answer) {
    engine::Log::debug("plug-in: dialog \"" + request.title + "\" with " + joined(request.buttons));
    std::lock_guard lock(mutex_);
    dialogs_.push_back({std::move(request), std::move(answer)});
}

// The first address goes through the guard like a navigation not made by the user. If it is
// refused, page_ ends up empty and nothing is shown. The caller is blocked while `navigate` runs
// on the plug-in thread, so it must not hold a lock that `navigate` needs.
void ScriptedPlugin::loadPage(const std::string& url, bool show, Navigate navigate) {
    onPluginThread([&] {
        guard_.reset();
        const std::optional<std::string> target = guard_.decide(url, false, navigate);
        std::lock_guard lock(mutex_);
        // Moved only now, since the guard needed the callback above.
        navigate_ = std::move(navigate);
        page_ = target.value_or(std::string());
        pageShown_ = show && target.has_value();
        if (target) {
            engine::Log::debug("plug-in: page " + page_ + (show ? " shown" : " loaded hidden"));
        }
    });
}

void ScriptedPlugin::displayPage() {
    std::lock_guard lock(mutex_);
    if (page_.empty()) {
        engine::Log::warning("plug-in: no page loaded to show");
        return;
    }
    if (!pageShown_) engine::Log::debug("plug-in: page " + page_ + " shown");
    pageShown_ = true;
}

void ScriptedPlugin::closePage(ViewClosed closed) {
    {
        std::lock_guard lock(mutex_);
        if (pageShown_) engine::Log::debug("plug-in: page " + page_ + " taken off the screen");
        pageShown_ = false;
    }
    // Answered at the next advance(), on the plug-in's thread, so runs stay repeatable.
    if (closed) {
        std::lock_guard lock(mutex_);
        closedAnswers_.push_back(std::move(closed));
    }
}

// Copies the state under one lock, so dialogs and page belong to the same moment.
ScriptedPlugin::View ScriptedPlugin::view() const {
    std::lock_guard lock(mutex_);
    View v;
    for (const OpenDialog& d : dialogs_) v.dialogs.push_back(d.request);
    v.page = page_;
    v.pageShown = pageShown_;
    return v;
}

}  // namespace platform_plugin
