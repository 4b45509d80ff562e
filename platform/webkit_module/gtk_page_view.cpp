// The WebKitGTK page view of the web view module (libtk_webkit_view.so): a page in a borderless
// window laid over the game's window. GTK runs on a thread of its own, started on first use and
// kept for the process (GTK and WebKit keep the thread that starts them), so the page's
// navigation decisions (and with them the game's redirect function) run off the game loop, as
// the native plug-in's do on Android. Every call returns at once; nothing here waits on the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/webkit/web_view_module.h"

namespace platform_webkit {
namespace {

constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kCaptureWait = std::chrono::seconds(5);

// Runs a task on the GTK thread (g_idle_add is safe from any thread).
gboolean runTask(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}
void deleteTask(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

void post(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runTask, new std::function<void()>(std::move(task)),
                    deleteTask);
}

// GTK and WebKit take the first thread that starts them as their main thread for the rest of
// the process, so there is one such thread, started on first use and left running until exit.
class GtkThread {
  public:
    // The reason GTK cannot run (empty when it runs); the first call starts it.
    static std::string start() {
        static const std::string failure = launch();
        return failure;
    }

  private:
    static std::string launch() {
        auto ready = std::make_shared<std::promise<std::string>>();
        std::future<std::string> answer = ready->get_future();
        std::thread([ready] {
            gdk_set_allowed_backends("x11");
            if (gtk_init_check(nullptr, nullptr) == FALSE) {
                ready->set_value("no display for a web view");
                return;
            }
            ready->set_value({});
            gtk_main();
        }).detach();
        // A GTK that hangs while starting must not hang the game.
        if (answer.wait_for(kStartWait) != std::future_status::ready) {
            return "the web view did not start";
        }
        return answer.get();
    }
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

struct Gtk {
    // Game loop only.
    bool started = false;
    bool usable = false;
    std::string failure;

    LogWrite log = nullptr;
    double loadTimeout = 0.0;

    // Web view thread only.
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    DecideNavigation decideNavigation;  // the game's rules, for the page loaded last
    std::string expected;  // an address the redirect function chose, loaded without asking again
    guint loadTimer = 0;
    bool wantShown = false;

    mutable std::mutex mutex;
    PageState state;

    void setShown(bool shown) {
        wantShown = shown;
        if (shown) {
            gtk_widget_show_all(window);
        } else {
            gtk_widget_hide(window);
        }
        std::lock_guard lock(mutex);
        state.shown = shown;
    }

    void stopTimer() {
        if (loadTimer != 0) g_source_remove(loadTimer);
        loadTimer = 0;
    }

    // The page could not be had: off the screen, so the child is never left before a blank page.
    void abandon(const std::string& why) {
        log(engine::LogLevel::Warning, "web view: " + why + "; the view is closed");
        stopTimer();
        setShown(false);
        std::lock_guard lock(mutex);
        ++state.loadsAbandoned;
    }

    void decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const gchar* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string uri = raw != nullptr ? raw : "";
        if (!expected.empty() && uri == expected) {
            expected.clear();
            if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
                webkit_policy_decision_use(decision);
                return;
            }
        }
        const bool byUser = webkit_navigation_action_is_user_gesture(action) != FALSE;
        const std::optional<std::string> target =
            decideNavigation ? decideNavigation(uri, byUser) : std::nullopt;
        // New windows are never opened: a followed one loads in this view.
        if (target && *target == uri && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            webkit_policy_decision_use(decision);
            return;
        }
        webkit_policy_decision_ignore(decision);
        if (target) {
            expected = *target;
            webkit_web_view_load_uri(view, target->c_str());
        }
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        static_cast<Gtk*>(self)->decide(decision, type);
        return TRUE;
    }

    static gboolean onLoadTimeout(gpointer data) {
        auto* self = static_cast<Gtk*>(data);
        self->loadTimer = 0;
        const gchar* uri = webkit_web_view_get_uri(self->view);
        webkit_web_view_stop_loading(self->view);
        self->abandon(std::string(uri != nullptr ? uri : "the page") + " did not load in " +
                      seconds(self->loadTimeout) + " s");
        return G_SOURCE_REMOVE;
    }

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Gtk*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->stopTimer();
            self->loadTimer =
                g_timeout_add(static_cast<guint>(self->loadTimeout * 1000.0), onLoadTimeout, self);
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            const gchar* uri = webkit_web_view_get_uri(view);
            std::lock_guard lock(self->mutex);
            self->state.page = uri != nullptr ? uri : "";
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->stopTimer();
            const gchar* uri = webkit_web_view_get_uri(view);
            self->log(engine::LogLevel::Debug,
                      std::string("web view: ") + (uri != nullptr ? uri : "") + " loaded");
            std::lock_guard lock(self->mutex);
            ++self->state.loadsFinished;
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data) {
        // A load we replaced or declined is no failure.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
            return FALSE;
        }
        static_cast<Gtk*>(data)->abandon(std::string(uri != nullptr ? uri : "the page") +
                                         " failed to load: " + error->message);
        return TRUE;
    }

    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    gpointer data) {
        static_cast<Gtk*>(data)->abandon(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                             ? "the page's web process ran out of memory"
                                             : "the page's web process crashed");
    }

    // On the GTK thread: the window and the view.
    void create() {
        window = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
        // A context of our own, made and released on this thread: WebKit's default one would be
        // released at exit on the main thread, which WebKit does not allow.
        context = webkit_web_context_new_ephemeral();
        view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
        g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_realize(window);
    }
    // On the GTK thread; later tasks find no view and do nothing.
    void destroy() {
        if (view == nullptr) return;
        stopTimer();
        gtk_widget_destroy(window);
        g_object_unref(context);
        window = nullptr;
        view = nullptr;
        context = nullptr;
        decideNavigation = {};
    }
};

class GtkPageView final : public PageView {
  public:
    GtkPageView(LogWrite log, double loadTimeoutSeconds) : gtk_(std::make_shared<Gtk>()) {
        gtk_->log = log;
        gtk_->loadTimeout = loadTimeoutSeconds;
    }
    ~GtkPageView() override {
        if (gtk_->usable) post([g = gtk_] { g->destroy(); });
    }
    GtkPageView(const GtkPageView&) = delete;
    GtkPageView& operator=(const GtkPageView&) = delete;

    bool start(std::string* why) override;
    bool failed() const override { return gtk_->started && !gtk_->usable; }
    void load(const std::string& url, bool show, DecideNavigation decide) override;
    void show() override;
    void hide(std::function<void()> hidden) override;
    void placeOver(ScreenArea area) override;
    void runScript(const std::string& script) override;
    void terminateWebProcess() override;
    bool capture(ScreenArea area, const std::filesystem::path& file, std::string& error) override;
    PageState state() const override {
        std::lock_guard lock(gtk_->mutex);
        return gtk_->state;
    }

  private:
    // Shared with the tasks queued on the GTK thread, which may run after this object is gone.
    std::shared_ptr<Gtk> gtk_;
};

bool GtkPageView::start(std::string* why) {
    Gtk& g = *gtk_;
    if (!g.started) {
        g.started = true;
        g.failure = GtkThread::start();
        if (g.failure.empty()) {
            auto made = std::make_shared<std::promise<void>>();
            std::future<void> done = made->get_future();
            post([g = gtk_, made] {
                g->create();
                made->set_value();
            });
            if (done.wait_for(kStartWait) != std::future_status::ready) {
                g.failure = "the web view was not made in time";
            }
        }
        g.usable = g.failure.empty();
        if (!g.usable) g.log(engine::LogLevel::Warning, "web view unavailable: " + g.failure);
    }
    if (why != nullptr) *why = g.failure;
    return g.usable;
}

void GtkPageView::load(const std::string& url, bool show, DecideNavigation decide) {
    if (!start(nullptr)) return;
    post([g = gtk_, url, show, decide = std::move(decide)]() mutable {
        if (g->view == nullptr) return;
        g->expected.clear();
        g->decideNavigation = std::move(decide);
        webkit_web_view_load_uri(g->view, url.c_str());
        if (show) g->setShown(true);
    });
}

void GtkPageView::show() {
    if (!gtk_->usable) return;  // nothing to act on before the first page
    post([g = gtk_] {
        if (g->view != nullptr) g->setShown(true);
    });
}

void GtkPageView::hide(std::function<void()> hidden) {
    if (!gtk_->usable) {
        // Nothing is shown before the first page: closed already.
        if (hidden) hidden();
        return;
    }
    post([g = gtk_, hidden = std::move(hidden)] {
        if (g->view != nullptr) g->setShown(false);
        if (hidden) hidden();
    });
}

void GtkPageView::placeOver(ScreenArea area) {
    if (!gtk_->usable || area.width <= 0 || area.height <= 0) return;
    post([g = gtk_, area] {
        if (g->view == nullptr) return;
        gtk_window_move(GTK_WINDOW(g->window), area.x, area.y);
        gtk_window_resize(GTK_WINDOW(g->window), area.width, area.height);
    });
}

void GtkPageView::runScript(const std::string& script) {
    if (!gtk_->usable) return;  // nothing to act on before the first page
    post([g = gtk_, script] {
        if (g->view == nullptr) return;
        webkit_web_view_evaluate_javascript(g->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    });
}

void GtkPageView::terminateWebProcess() {
    if (!gtk_->usable) return;  // nothing to act on before the first page
    post([g = gtk_] {
        if (g->view != nullptr) webkit_web_view_terminate_web_process(g->view);
    });
}

bool GtkPageView::capture(ScreenArea area, const std::filesystem::path& file, std::string& error) {
    // GTK alone, without a web view, reads the display.
    error = GtkThread::start();
    if (!error.empty()) return false;
    auto done = std::make_shared<std::promise<std::string>>();
    std::future<std::string> result = done->get_future();
    post([area, file, done] {
        GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x,
                                                       area.y, area.width, area.height);
        if (pixels == nullptr) {
            done->set_value("the display could not be read");
            return;
        }
        GError* failure = nullptr;
        const bool saved = gdk_pixbuf_save(pixels, file.c_str(), "png", &failure, nullptr) != FALSE;
        g_object_unref(pixels);
        std::string message;
        if (!saved) message = failure != nullptr ? failure->message : "not written";
        if (failure != nullptr) g_error_free(failure);
        done->set_value(message);
    });
    if (result.wait_for(kCaptureWait) != std::future_status::ready) {
        error = "the web view's thread did not answer";
        return false;
    }
    error = result.get();
    return error.empty();
}

}  // namespace
}  // namespace platform_webkit

extern "C" platform_webkit::PageView* tk_webkit_make_page_view(platform_webkit::LogWrite log,
                                                               double loadTimeoutSeconds) {
    return new platform_webkit::GtkPageView(log, loadTimeoutSeconds);
}
