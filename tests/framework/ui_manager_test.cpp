// The dialog facade: argument checks and their messages, the string arrays and callback
// objects the native side receives, and the unavailable bridge of a headless run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/platform/native_bridge.h"
#include "framework/ui/parental_gate.h"
#include "framework/webview/web_view_manager.h"
#include "tests/support/recording_bridge.h"

namespace {

using tk_test::RecordingBridge;

class UIManagerTest : public tk_test::DialogTest {
  protected:
    // Only the bridge is replaced; the other members of the platform description keep their
    // defaults.
    void startWithBridge() { start(engine::Platform{.bridge = &bridge_}); }
    // The handler writes into the fixture, so all requests made in one test share a single list of
    // answers in the order they arrive.
    NorrikPlugin::UI::UIManager::StringHandler record() {
        return [this](const std::string& s) { answers_.push_back(s); };
    }
    // Stands in for the native side. It notes lookups, calls and callback objects, and nothing
    // answers until a test calls tap.
    RecordingBridge bridge_;
    std::vector<std::string> answers_;
};

TEST_F(UIManagerTest, BadArgumentsLogTheirMessageAndShowNothing) {
    struct Row {
        const char* name;
        std::function<void(NorrikPlugin::UI::UIManager&,
                           NorrikPlugin::UI::UIManager::StringHandler)>
            request;
        const char* message;
    };
    // The rows with both arguments empty fix the order of the checks: the service address is
    // reported before the privacy address, and the update address before the status. The rows with
    // only the second argument missing reach the second check.
    const std::vector<Row> rows = {
        {"alert without buttons",
         [](auto& ui, auto h) { ui.showDialog("Title", "Message", {}, h); },
         "Alert requires at least 1 button"},
        {"consent with both empty", [](auto& ui, auto h) { ui.showConsentDialog("", "", h); },
         "Consent alert requires a service url string!"},
        {"consent without privacy url",
         [](auto& ui, auto h) { ui.showConsentDialog("https://s.example", "", h); },
         "Consent alert requires a privacy url string!"},
        {"update with both empty", [](auto& ui, auto h) { ui.showConsentUpdateDialog("", "", h); },
         "Consent alert requires a url string!"},
        {"update without status",
         [](auto& ui, auto h) { ui.showConsentUpdateDialog("https://u.example", "", h); },
         "Consent alert requires a status string!"},
    };
    startWithBridge();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Created anew for each row, so the count below covers that one request.
        engine::LogCapture log;
        r.request(ui(), record());
        ASSERT_EQ(log.lines().size(), 1u) << "the first failing check only";
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, r.message);
    }
    EXPECT_TRUE(bridge_.calls.empty());
    // Not even the plug-in class was looked up, so the arguments are checked before the bridge is
    // touched.
    EXPECT_TRUE(bridge_.classLookups.empty());
    EXPECT_TRUE(answers_.empty());
}

TEST_F(UIManagerTest, RequestsReachThePluginWithTheirArgumentsAndACallback) {
    startWithBridge();
    ui().showDialog("Title", "Message", {"Yes", "No"}, record());
    ui().showConsentDialog("https://s.example", "https://p.example", record());
    ui().showConsentUpdateDialog("https://u.example", "granted", record());
    using Strings = std::vector<std::string>;
    struct Row {
        const char* method;
        std::vector<engine::NativeValue> leading;  // before the callback object
    };
    // The alert packs title, message and buttons into one string array, here four entries with the
    // buttons from the third on. The consent requests pass their two texts as separate arguments.
    const std::vector<Row> rows = {
        {"showDialog", {Strings{"Title", "Message", "Yes", "No"}}},
        {"showConsentDialog", {std::string("https://s.example"), std::string("https://p.example")}},
        {"showConsentUpdateDialog", {std::string("https://u.example"), std::string("granted")}},
    };
    ASSERT_EQ(bridge_.calls.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].method);
        const auto& c = bridge_.calls[i];
        EXPECT_EQ(c.method, rows[i].method);
        // The extra argument is the callback object, which comes last in all three calls.
        ASSERT_EQ(c.arguments.size(), rows[i].leading.size() + 1);
        for (std::size_t a = 0; a < rows[i].leading.size(); ++a) {
            const engine::NativeValue& got = c.arguments[a];
            const engine::NativeValue& want = rows[i].leading[a];
            // Checks which kind of value the argument holds before reading it. std::get throws on
            // the wrong kind, which would end the test without saying which argument was at fault.
            ASSERT_EQ(got.index(), want.index()) << "argument " << a << " has the wrong type";
            if (const auto* text = std::get_if<std::string>(&want)) {
                EXPECT_EQ(std::get<std::string>(got), *text);
            } else {
                EXPECT_EQ(std::get<Strings>(got), std::get<Strings>(want));
            }
        }
        // The callback is wrapped with the Java type it is declared as. The same name must also be
        // found on the object registered under its id, since the two are recorded separately.
        const auto* cb = std::get_if<engine::NativeObjectArg>(&c.arguments.back());
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->declaredType, "com.norrik.nubrix.AlertViewCallback");
        EXPECT_EQ(bridge_.callbacks.at(cb->object.id).interfaceName,
                  "com.norrik.nubrix.AlertViewCallback");
    }
    // The plug-in is looked up, handed the activity and asked for its object once.
    EXPECT_EQ(std::count(bridge_.classLookups.begin(), bridge_.classLookups.end(),
                         "com.norrik.nubrix.NorrikPlugin"),
              1);
    EXPECT_EQ(bridge_.fieldsSet, std::vector<std::string>{"mainActivity"});
    EXPECT_EQ(bridge_.staticCalls, std::vector<std::string>{"getInstance"});
    EXPECT_TRUE(answers_.empty()) << "nothing answers before a tap";

    engine::LogCapture log;
    // Answers the first request only. The handler receives the button's text, and the tap is
    // logged as well.
    bridge_.tap(bridge_.calls[0], "Yes");
    EXPECT_EQ(answers_, std::vector<std::string>{"Yes"});
    EXPECT_TRUE(log.contains("Button tapped: Yes"));
}

TEST_F(UIManagerTest, ACallbackWithoutHandlerOnlyLogs) {
    startWithBridge();
    // The handler is left out, so a tap must cope with having nothing to call and still write its
    // log line.
    ui().showDialog("Title", "Message", {"Ok"});
    ASSERT_EQ(bridge_.calls.size(), 1u);
    engine::LogCapture log;
    bridge_.tap(bridge_.calls[0], "Ok");
    EXPECT_TRUE(log.contains("Button tapped: Ok"));
}

TEST_F(UIManagerTest, HeadlessTheBridgeIsUnavailableAndNoHandlerIsCalled) {
    start();  // the engine's null bridge
    engine::LogCapture log;
    ui().showDialog("Title", "Message", {"Ok"}, record());
    ui().showConsentDialog("https://s.example", "https://p.example", record());
    ui().showConsentUpdateDialog("https://u.example", "granted", record());
    // Half a second of frames gives a delayed answer the chance to appear. The handlers must stay
    // silent, and each of the three requests logs that the bridge is unavailable.
    runFor(0.5f);
    EXPECT_EQ(log.count("the native bridge is unavailable"), 3);
    EXPECT_TRUE(answers_.empty());
}

TEST_F(UIManagerTest, ParentalDialogNeverAnswersBeforeTheGateHasSpoken) {
    start();
    std::vector<bool> results;
    auto* gate = ui().showParentalDialog(2, 4, [&](bool ok) { results.push_back(ok); });
    ASSERT_NE(gate, nullptr);
    // The product 2 * 4 = 8 is padded to two digits, so the user has to type the leading zero too.
    EXPECT_EQ(gate->answer, "08");
    // Thirty seconds without input must not count as an answer, so the gate has no time limit
    // within that span.
    runFor(30.f);
    EXPECT_TRUE(results.empty());
    // Leaving the gate counts as a refusal. The result is checked after one more frame and must be
    // a single false.
    gate->Exit();
    engine().step();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(UIManagerTest, MissingPanelTemplatesAreLoggedAndDropped) {
    // Both files are removed before the engine starts, so neither panel can be created from
    // content that was read earlier.
    std::filesystem::remove(content_ / "templates" / "ParentalGate.json");
    std::filesystem::remove(content_ / "templates" / "RateUs.json");
    start();
    engine::LogCapture log;
    bool called = false;
    EXPECT_EQ(ui().showParentalDialog(1, 2, [&](bool) { called = true; }), nullptr);
    EXPECT_EQ(ui().ShowRateUsDialog([&](bool) { called = true; }), nullptr);
    runFor(1.f);
    // A panel that cannot be shown drops its callback and does not answer false. Callers have to
    // look at the null pointer that was returned.
    EXPECT_FALSE(called);
    // One message for each of the two panels.
    EXPECT_EQ(log.count("template: panel not shown"), 2);
}

}  // namespace

// The web view facade forwards to the plug-in: a load always with a pixel shift of 0 and the
// redirect callback, then show and close without a callback.
TEST_F(UIManagerTest, TheWebViewFacadeForwardsEachOperationToThePlugin) {
    startWithBridge();
    NorrikPlugin::WebView::WebViewManager& wv = *plugin_->webView();
    // Two handlers are passed in, but the plug-in receives a single callback object. Neither
    // handler is expected to run here, because the recording bridge does not answer by itself.
    wv.loadWebView(
        "https://127.0.0.1/promo", [](const std::string& url) { return std::optional(url); },
        [](const std::string&) {});
    wv.displayWebView();
    wv.closeWebView();
    ASSERT_EQ(bridge_.calls.size(), 3u);
    EXPECT_EQ(bridge_.calls[0].method, "loadWebView");
    // The arguments are the address, the pixel shift and the callback object, in that order.
    ASSERT_EQ(bridge_.calls[0].arguments.size(), 3u);
    EXPECT_EQ(std::get<std::string>(bridge_.calls[0].arguments[0]), "https://127.0.0.1/promo");
    // The shift must travel as a 32-bit integer. std::get throws if the value was stored as any
    // other kind, even if it is also zero.
    EXPECT_EQ(std::get<std::int32_t>(bridge_.calls[0].arguments[1]), 0);
    const auto& cb = std::get<engine::NativeObjectArg>(bridge_.calls[0].arguments[2]);
    EXPECT_EQ(bridge_.callbacks.at(cb.object.id).interfaceName,
              "com.norrik.nubrix.WebViewCallback");
    EXPECT_EQ(bridge_.calls[1].method, "displayWebView");
    EXPECT_EQ(bridge_.calls[2].method, "closeWebView");
    // Closing passes no arguments, so it hands over no callback.
    EXPECT_TRUE(bridge_.calls[2].arguments.empty());
}
