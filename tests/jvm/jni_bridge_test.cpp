// The native bridge on a real JVM with stand-ins for the plug-in: every operation reaches it with
// the Java types of the contract, handles are looked up once per side, the stand-in's callbacks
// from its own thread reach their handlers, and a plug-in that does not fit the contract is
// reported and its requests dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "engine/log.h"
#include "framework/ui/android_ui.h"
#include "framework/webview/android_wv.h"
#include "jvm_fixture.h"
#include "platform/jni/jni_bridge.h"

namespace {

using NorrikPlugin::UI::AndroidUI;
using NorrikPlugin::WebView::AndroidWV;

const std::string kDialog =
    "com.norrik.nubrix.AlertViewCallback com.tiddlekin.bridge.AlertViewCallbackProxy";
const std::string kWebView =
    "com.norrik.nubrix.WebViewCallback com.tiddlekin.bridge.WebViewCallbackProxy";

// What the handlers were given, and on which thread.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> answers;
    std::vector<std::thread::id> threads;

    void add(std::string answer) {
        const std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can sort or compare it after the lock is released.
    std::vector<std::string> all() {
        const std::lock_guard lock(mutex);
        return answers;
    }
    // Also true when nothing was heard, so it proves something only beside a check of all().
    bool onlyOffThread(std::thread::id main) {
        const std::lock_guard lock(mutex);
        return std::none_of(threads.begin(), threads.end(),
                            [&](std::thread::id id) { return id == main; });
    }
};

// The stand-in's records of the game's requests (its callback answers are left out).
std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (std::string& call : jvmtest::recordedCalls()) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        // answers() uses the same prefix to keep exactly the records dropped here.
        if (call.rfind("redirectURL answered", 0) != 0) out.push_back(std::move(call));
    }
    return out;
}

std::vector<std::string> answers() {
    std::vector<std::string> out;
    for (std::string& call : jvmtest::recordedCalls()) {
        if (call.rfind("redirectURL answered", 0) == 0) out.push_back(std::move(call));
    }
    return out;
}

class JniBridgeTest : public ::testing::Test {
  protected:
    // Has to run before anything else in a test, as bridge_, ui_ and wv_ are null until then. The
    // bridge comes before the two sides that are built on it. The plug-in is not asked for its
    // instance here but at the first request, which is why tests still find getInstance among the
    // records after the clearing.
    void use(std::string_view variant) {
        loader_ = jvmtest::pluginLoader(variant);
        bridge_ = std::make_unique<platform_jni::JniBridge>(jvmtest::vm(), loader_);
        ui_ = std::make_unique<AndroidUI>(*bridge_);
        wv_ = std::make_unique<AndroidWV>(*bridge_);
        jvmtest::clearRecords();
    }
    // The order matters. Draining first lets queued callbacks finish while their owners still
    // exist, then the two sides go before the bridge they were given, and the loader's global
    // reference is released last. The final check fails a test that left a Java exception pending.
    void TearDown() override {
        jvmtest::drainPluginThread();
        wv_.reset();
        ui_.reset();
        bridge_.reset();
        if (loader_ != nullptr) jvmtest::env()->DeleteGlobalRef(loader_);
        EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
    }

    // The handler keeps a reference to h, so h must outlive any callback still queued; the tests
    // pass heard_ for that reason.
    AndroidUI::Handler listener(Heard& h) {
        return [&h](const std::string& button) { h.add(button); };
    }
    // Returning the URL unchanged lets the navigation go on; an empty optional would reach Java as
    // null.
    AndroidWV::Redirect allow(Heard& h) {
        return [&h](const std::string& url) -> std::optional<std::string> {
            h.add(url);
            return url;
        };
    }

    // Outlives TearDown's drain: the stand-in's thread may still be answering into it.
    Heard heard_;
    jobject loader_ = nullptr;
    std::unique_ptr<platform_jni::JniBridge> bridge_;
    std::unique_ptr<AndroidUI> ui_;
    std::unique_ptr<AndroidWV> wv_;
    const std::thread::id main_ = std::this_thread::get_id();
};

struct Operation {
    const char* name;
    std::function<void(AndroidUI&, AndroidWV&, Heard&)> run;
    std::string record;  // what the stand-in records, "" for nothing
};

// The shared table of requests. The tests run its entries in turn, compare with record, use its
// size for the expected number of calls, or pick one entry by name.
std::vector<Operation> everyOperation() {
    // These two locals end with the function, so the entries that use them capture by copy with
    // [=]; a capture by reference would dangle once the table is returned.
    const auto ignore = [](const std::string&) {};
    const auto answer = [](Heard& h) {
        return [&h](const std::string& url) -> std::optional<std::string> {
            h.add(url);
            return url;
        };
    };
    return {
        {"showDialog",
         [](AndroidUI& ui, AndroidWV&, Heard& h) {
             ui.showDialog({"Title", "Message", "Ok", "Later"},
                           [&h](const std::string& b) { h.add(b); });
         },
         "showDialog(String[4] {Title|Message|Ok|Later}, " + kDialog + ")"},
        {"showParentalDialog",
         [](AndroidUI& ui, AndroidWV&, Heard& h) {
             ui.showParentalDialog({"Ask a grown-up", "3 x 4"},
                                   [&h](const std::string& b) { h.add(b); });
         },
         "showParentalDialog(String[2] {Ask a grown-up|3 x 4}, " + kDialog + ")"},
        {"showConsentDialog",
         [](AndroidUI& ui, AndroidWV&, Heard& h) {
             ui.showConsentDialog("https://127.0.0.1/terms", "https://127.0.0.1/privacy",
                                  [&h](const std::string& b) { h.add(b); });
         },
         "showConsentDialog(String \"https://127.0.0.1/terms\", String "
         "\"https://127.0.0.1/privacy\", " +
             kDialog + ")"},
        {"showConsentUpdateDialog",
         [](AndroidUI& ui, AndroidWV&, Heard& h) {
             ui.showConsentUpdateDialog("https://127.0.0.1/terms", "accepted",
                                        [&h](const std::string& b) { h.add(b); });
         },
         "showConsentUpdateDialog(String \"https://127.0.0.1/terms\", String \"accepted\", " +
             kDialog + ")"},
        {"openWebView",
         [=](AndroidUI&, AndroidWV& wv, Heard& h) {
             // The name on the Java side differs here: openWebView arrives as showBrowserView,
             // while loadWebView keeps its name.
             wv.openWebView("https://127.0.0.1/shown", 3, answer(h), ignore);
         },
         "showBrowserView(String \"https://127.0.0.1/shown\", int 3, " + kWebView + ")"},
        {"loadWebView",
         [=](AndroidUI&, AndroidWV& wv, Heard& h) {
             wv.loadWebView("https://127.0.0.1/loaded", 0, answer(h), ignore);
         },
         "loadWebView(String \"https://127.0.0.1/loaded\", int 0, " + kWebView + ")"},
        {"closeWebView(handler)",
         [](AndroidUI&, AndroidWV& wv, Heard& h) {
             // Closing with a handler calls closeBrowserView, which reports an integer result,
             // while closing without one calls closeWebView and reports nothing. The result is
             // turned into text so that it fits the same list as the buttons and URLs.
             wv.closeWebView([&h](std::int32_t result) { h.add(std::to_string(result)); });
         },
         "closeBrowserView(" + kWebView + ")"},
        {"closeWebView()", [](AndroidUI&, AndroidWV& wv, Heard&) { wv.closeWebView(); },
         "closeWebView()"},
        {"displayWebView", [](AndroidUI&, AndroidWV& wv, Heard&) { wv.displayWebView(); },
         "displayWebView()"},
    };
}

TEST_F(JniBridgeTest, EveryOperationReachesThePluginWithTheJavaTypesOfTheContract) {
    use("complete");
    Heard& heard = heard_;
    for (const Operation& op : everyOperation()) {
        SCOPED_TRACE(op.name);
        // Cleared for each operation, so that whatever is recorded next belongs to this one alone.
        jvmtest::clearRecords();
        op.run(*ui_, *wv_, heard);
        std::vector<std::string> got = requests();
        // The first request of each side also fetches the plug-in instance. Those records are left
        // out here and counted in the next test.
        std::erase_if(got, [](const std::string& c) { return c.rfind("getInstance", 0) == 0; });
        EXPECT_EQ(got, std::vector<std::string>{op.record});
    }
    // The answers arrive on another thread, so the list is complete only after this drain.
    jvmtest::drainPluginThread();
    // Each answer came back on the stand-in's thread: buttons, both pages' first navigation and
    // the close's result code.
    std::vector<std::string> got = heard.all();
    // Sorting makes the comparison independent of the order of arrival. Nine operations give seven
    // answers: four dialogs, two pages and one close result; closeWebView() and displayWebView
    // take no callback.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"7", "Ok", "accept", "https://127.0.0.1/loaded",
                                             "https://127.0.0.1/shown", "parent", "update"}));
    EXPECT_TRUE(heard.onlyOffThread(main_));
}

TEST_F(JniBridgeTest, HandlesAreLookedUpOncePerSideAndTheActivityHandedOverFirst) {
    use("complete");
    Heard& heard = heard_;
    // Repeating the operations shows that handles are kept: every count below would grow with the
    // rounds if they were looked up again.
    for (int round = 0; round < 3; ++round) {
        for (const Operation& op : everyOperation()) op.run(*ui_, *wv_, heard);
    }
    std::vector<std::string> got = requests();
    // One instance is fetched for the dialogs and one for the web view. With nine operations in
    // three rounds that makes 2 + 27 = 29 requests.
    EXPECT_EQ(std::count(got.begin(), got.end(), "getInstance(mainActivity Activity game)"), 2);
    EXPECT_EQ(got.front(), "getInstance(mainActivity Activity game)");
    EXPECT_EQ(got.size(), 2u + 3u * everyOperation().size());

    // A count of 2 marks what both sides look up for themselves: the classes, the activity fields
    // and getInstance. A count of 1 marks what only one side needs, such as its own operations and
    // its callback proxy.
    const std::map<std::string, int> once = {
        {"class com.norrik.nubrix.NorrikPlugin", 2},
        {"class com.tiddlekin.engine.Player", 2},
        {"field com.tiddlekin.engine.Player.currentActivity:Landroid/app/Activity;", 2},
        {"field com.norrik.nubrix.NorrikPlugin.mainActivity:Landroid/app/Activity;", 2},
        {"method com.norrik.nubrix.NorrikPlugin.getInstance()Lcom/norrik/nubrix/NorrikPlugin;", 2},
        {"method com.norrik.nubrix.NorrikPlugin.showDialog([Ljava/lang/String;"
         "Lcom/norrik/nubrix/AlertViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.showParentalDialog([Ljava/lang/String;"
         "Lcom/norrik/nubrix/AlertViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.showConsentDialog(Ljava/lang/String;"
         "Ljava/lang/String;Lcom/norrik/nubrix/AlertViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.showConsentUpdateDialog(Ljava/lang/String;"
         "Ljava/lang/String;Lcom/norrik/nubrix/AlertViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.showBrowserView(Ljava/lang/String;I"
         "Lcom/norrik/nubrix/WebViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.loadWebView(Ljava/lang/String;I"
         "Lcom/norrik/nubrix/WebViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.closeBrowserView("
         "Lcom/norrik/nubrix/WebViewCallback;)V",
         1},
        {"method com.norrik.nubrix.NorrikPlugin.closeWebView()V", 1},
        {"method com.norrik.nubrix.NorrikPlugin.displayWebView()V", 1},
        {"class com.tiddlekin.bridge.AlertViewCallbackProxy", 1},
        {"method com.tiddlekin.bridge.AlertViewCallbackProxy.<init>(J)V", 1},
        {"class com.tiddlekin.bridge.WebViewCallbackProxy", 1},
        {"method com.tiddlekin.bridge.WebViewCallbackProxy.<init>(J)V", 1},
    };
    // Compares the whole map, so an extra lookup fails the test just as a missing or repeated one
    // does.
    EXPECT_EQ(bridge_->lookups(), once);
}

TEST_F(JniBridgeTest, NavigationsAskTheRedirectOnThePluginThreadAndNullIsNotFollowed) {
    use("complete");
    Heard& heard = heard_;
    bool refuse = false;
    wv_->loadWebView(
        "https://127.0.0.1/page", 0,
        [&](const std::string& url) -> std::optional<std::string> {
            heard.add(url);
            if (refuse) return std::nullopt;
            return url;
        },
        [](const std::string&) {});
    jvmtest::drainPluginThread();
    refuse = true;
    jvmtest::navigate(loader_, "market://details?id=1");
    jvmtest::drainPluginThread();
    EXPECT_EQ(heard.all(),
              (std::vector<std::string>{"https://127.0.0.1/page", "market://details?id=1"}));
    EXPECT_TRUE(heard.onlyOffThread(main_));
    // Each record pairs the URL asked about with the answer given: the first page gets its own URL
    // back, the refused one gets Java null.
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "redirectURL answered(String \"https://127.0.0.1/page\", String "
                             "\"https://127.0.0.1/page\", standin-plugin)",
                             "redirectURL answered(String \"market://details?id=1\", String null, "
                             "standin-plugin)"}));
}

TEST_F(JniBridgeTest, ADialogCallbackWithoutHandlerOnlyLogsTheButton) {
    use("complete");
    engine::LogCapture log;
    engine::Log::setConsoleLevel(engine::LogLevel::Debug, false);
    // A null handler is allowed: the callback is still made and the tapped button goes to the log,
    // without an error.
    ui_->showDialog({"Title", "Message", "Ok"}, nullptr);
    jvmtest::drainPluginThread();
    EXPECT_EQ(log.count("Button tapped: Ok"), 1);
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Error));
}

TEST_F(JniBridgeTest, ACallbackOfAnOwnerThatIsGoneIsNotHandled) {
    use("complete");
    Heard& heard = heard_;
    wv_->loadWebView("https://127.0.0.1/page", 0, allow(heard), [](const std::string&) {});
    jvmtest::drainPluginThread();
    wv_.reset();
    engine::LogCapture log;
    jvmtest::navigate(loader_, "https://127.0.0.1/later");
    jvmtest::drainPluginThread();
    EXPECT_EQ(heard.all(), std::vector<std::string>{"https://127.0.0.1/page"});
    EXPECT_EQ(answers().back(),
              "redirectURL answered(String \"https://127.0.0.1/later\", String null, "
              "standin-plugin)");
    EXPECT_TRUE(log.contains("redirectURL on a released callback; ignored"));
}

// The strings mix characters of two, three and four UTF-8 bytes. The four-byte ones are the hard
// case: U+1F682 is the surrogate pair D83D DE82 in a Java string, and JNI's modified UTF-8 encodes
// it differently from standard UTF-8. The third string also comes back as the tapped button, so
// both directions are covered.
TEST_F(JniBridgeTest, TextCrossesAsUnicode) {
    use("complete");
    Heard& heard = heard_;
    ui_->showDialog({"Größe", "ツ 🚂", "Ja 👍"}, listener(heard));
    jvmtest::drainPluginThread();
    EXPECT_EQ(requests().back(), "showDialog(String[3] {Größe|ツ 🚂|Ja 👍}, " + kDialog + ")");
    EXPECT_EQ(heard.all(), std::vector<std::string>{"Ja 👍"});
}

TEST_F(JniBridgeTest, AnInterfaceWithoutProxyMakesNoCallback) {
    use("complete");
    engine::LogCapture log;
    // With no proxy class for the interface, the result is an empty reference that the caller can
    // test, and the reason is in the log.
    const engine::NativeRef ref = bridge_->createCallback(
        "com.example.Unknown", [](auto, auto) { return engine::NativeValue{}; });
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.contains("JNI: no callback proxy implements com.example.Unknown"));
}

// A plug-in that does not fit the contract: the request is reported and dropped, the game goes
// on, and no handler is ever called.
struct Misfit {
    const char* variant;
    const char* operation;  // a name from everyOperation()
    const char* logged;
};

// GoogleTest finds this overload through the namespace of Misfit and uses it to print the
// parameter, which would otherwise appear as raw bytes.
void PrintTo(const Misfit& m, std::ostream* os) {
    *os << m.variant << " " << m.operation;
}

class JniMisfitTest : public JniBridgeTest, public ::testing::WithParamInterface<Misfit> {};

TEST_P(JniMisfitTest, IsReportedAndTheRequestDropped) {
    const Misfit& c = GetParam();
    use(c.variant);
    // Capturing starts after use(), so the expected message has to come from the request itself
    // and not from building the bridge.
    engine::LogCapture log;
    Heard& heard = heard_;
    const std::vector<Operation> ops = everyOperation();
    const auto op = std::find_if(ops.begin(), ops.end(), [&](const Operation& o) {
        // Converting one side to std::string compares the text; two plain char pointers would be
        // compared by address.
        return o.name == std::string(c.operation);
    });
    // Stops here if a case names an operation the table lacks, before the end iterator is
    // dereferenced.
    ASSERT_NE(op, ops.end());
    op->run(*ui_, *wv_, heard);
    jvmtest::drainPluginThread();
    // The streamed part is evaluated only when the check fails, so the whole log is put together
    // just for the failure message.
    EXPECT_TRUE(log.contains(c.logged)) << "log has:\n"
                                        << [&] {
                                               std::string all;
                                               for (const engine::LogLine& l : log.lines())
                                                   all += l.text + "\n";
                                               return all;
                                           }();
    EXPECT_TRUE(log.anyAt(engine::LogLevel::Error));
    EXPECT_TRUE(heard.all().empty());
    // Fetching the instance may succeed before the misfit shows, so getInstance is the one record
    // allowed; the operation itself must not appear.
    for (const std::string& call : requests()) EXPECT_EQ(call.rfind("getInstance", 0), 0u) << call;
    // A plug-in method that throws leaves its exception pending in JNI, where most further calls
    // are not permitted, so the bridge has to clear it before returning.
    EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
}

// Used for two variants, because JNI finds a field by name and type together: one declared with
// another type is reported just like one that is absent.
constexpr const char* kNoActivity =
    "no static field com.norrik.nubrix.NorrikPlugin.mainActivity:Landroid/app/Activity;";
// Only the start of the message, for cases where the check stops at the class name and leaves the
// method and its signature open.
constexpr const char* kPlugin = "no method com.norrik.nubrix.NorrikPlugin.";

INSTANTIATE_TEST_SUITE_P(
    Cases, JniMisfitTest,
    ::testing::Values(
        Misfit{"missing", "showDialog", "class com.norrik.nubrix.NorrikPlugin not found"},
        Misfit{"missing", "displayWebView", "class com.norrik.nubrix.NorrikPlugin not found"},
        Misfit{"no_activity_field", "showDialog", kNoActivity},
        Misfit{"activity_field_untyped", "loadWebView", kNoActivity},
        Misfit{"no_get_instance", "showDialog",
               "no static method "
               "com.norrik.nubrix.NorrikPlugin.getInstance()Lcom/norrik/nubrix/NorrikPlugin;"},
        Misfit{"null_instance", "showConsentDialog", "getInstance: no object"},
        Misfit{"no_operations", "showDialog",
               "no method com.norrik.nubrix.NorrikPlugin.showDialog([Ljava/lang/String;"
               "Lcom/norrik/nubrix/AlertViewCallback;)V"},
        Misfit{"no_operations", "displayWebView",
               "no method com.norrik.nubrix.NorrikPlugin.displayWebView()V"},
        Misfit{"mismatched", "showDialog", kPlugin},
        Misfit{"mismatched", "showParentalDialog", kPlugin},
        Misfit{"mismatched", "showConsentDialog", kPlugin},
        Misfit{"mismatched", "showConsentUpdateDialog", kPlugin},
        Misfit{"mismatched", "openWebView",
               "no method com.norrik.nubrix.NorrikPlugin.showBrowserView(Ljava/lang/String;I"
               "Lcom/norrik/nubrix/WebViewCallback;)V"},
        Misfit{"mismatched", "loadWebView",
               "no method com.norrik.nubrix.NorrikPlugin.loadWebView(Ljava/lang/String;I"
               "Lcom/norrik/nubrix/WebViewCallback;)V"},
        Misfit{"mismatched", "closeWebView(handler)", kPlugin},
        Misfit{"mismatched", "closeWebView()",
               "no method com.norrik.nubrix.NorrikPlugin.closeWebView()V"},
        Misfit{"mismatched", "displayWebView",
               "no method com.norrik.nubrix.NorrikPlugin.displayWebView()V"},
        Misfit{"throwing", "showDialog",
               "threw java.lang.IllegalStateException: no window for a dialog"},
        Misfit{"throwing", "loadWebView",
               "threw java.lang.UnsupportedOperationException: no web view on this device"}),
    [](const ::testing::TestParamInfo<Misfit>& p) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names. The
        // operation closeWebView(handler) in case 14 becomes mismatched_closeWebView_handler__14,
        // and the index keeps names apart that would be equal after the replacement.
        std::string name = std::string(p.param.variant) + "_" + p.param.operation;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name + "_" + std::to_string(p.index);
    });

}  // namespace
