// The dialog facade: argument checks and their messages, the string arrays and callback
// objects the native side receives, and the unavailable bridge of a headless run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/platform/native_bridge.h"
#include "framework/ui/parental_gate.h"

namespace {

// A native side that is there: it hands out classes and objects, records every call and
// keeps the callback handlers so that a test can tap a button.
class RecordingBridge final : public engine::NativeBridge {
  public:
    struct Call {
        std::string method;
        std::vector<engine::NativeValue> arguments;
    };

    bool available() const override { return true; }
    engine::NativeRef findClass(std::string_view name) override {
        classLookups.emplace_back(name);
        return next();
    }
    engine::NativeResult getStaticField(engine::NativeRef, std::string_view, engine::NativeKind,
                                        std::string_view declared) override {
        return {engine::NativeObjectArg{next(), std::string(declared)}, {}};
    }
    engine::NativeResult setStaticField(engine::NativeRef, std::string_view field,
                                        const engine::NativeValue&) override {
        fieldsSet.emplace_back(field);
        return {};
    }
    engine::NativeResult callStatic(engine::NativeRef, std::string_view method, engine::NativeKind,
                                    std::span<const engine::NativeValue>,
                                    std::string_view) override {
        staticCalls.emplace_back(method);
        return {engine::NativeObjectArg{next(), "com.norrik.nubrix.NorrikPlugin"}, {}};
    }
    engine::NativeResult call(engine::NativeRef, std::string_view method, engine::NativeKind,
                              std::span<const engine::NativeValue> arguments,
                              std::string_view) override {
        calls.push_back({std::string(method), {arguments.begin(), arguments.end()}});
        return {};
    }
    engine::NativeRef createCallback(std::string_view interfaceName, Handler handler) override {
        const engine::NativeRef ref = next();
        callbacks[ref.id] = {std::string(interfaceName), std::move(handler)};
        return ref;
    }
    void release(engine::NativeRef) override {}

    // What the plug-in does when its dialog's button `btn` is tapped.
    void tap(const Call& c, const std::string& btn) {
        const auto& cb = std::get<engine::NativeObjectArg>(c.arguments.back());
        const engine::NativeValue arg = btn;
        callbacks.at(cb.object.id).handler("onButtonTapped", std::span(&arg, 1));
    }

    std::vector<std::string> classLookups, fieldsSet, staticCalls;
    std::vector<Call> calls;
    struct Callback {
        std::string interfaceName;
        Handler handler;
    };
    std::map<std::uint64_t, Callback> callbacks;

  private:
    engine::NativeRef next() { return {++last_}; }
    std::uint64_t last_ = 0;
};

class UIManagerTest : public tk_test::DialogTest {
  protected:
    void startWithBridge() { start(engine::Platform{.bridge = &bridge_}); }
    NorrikPlugin::UI::UIManager::StringHandler record() {
        return [this](const std::string& s) { answers_.push_back(s); };
    }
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
        engine::LogCapture log;
        r.request(ui(), record());
        ASSERT_EQ(log.lines().size(), 1u) << "the first failing check only";
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, r.message);
    }
    EXPECT_TRUE(bridge_.calls.empty());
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
        ASSERT_EQ(c.arguments.size(), rows[i].leading.size() + 1);
        for (std::size_t a = 0; a < rows[i].leading.size(); ++a) {
            const engine::NativeValue& got = c.arguments[a];
            const engine::NativeValue& want = rows[i].leading[a];
            ASSERT_EQ(got.index(), want.index()) << "argument " << a << " has the wrong type";
            if (const auto* text = std::get_if<std::string>(&want)) {
                EXPECT_EQ(std::get<std::string>(got), *text);
            } else {
                EXPECT_EQ(std::get<Strings>(got), std::get<Strings>(want));
            }
        }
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
    bridge_.tap(bridge_.calls[0], "Yes");
    EXPECT_EQ(answers_, std::vector<std::string>{"Yes"});
    EXPECT_TRUE(log.contains("Button tapped: Yes"));
}

TEST_F(UIManagerTest, ACallbackWithoutHandlerOnlyLogs) {
    startWithBridge();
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
    runFor(0.5f);
    EXPECT_EQ(log.count("the native bridge is unavailable"), 3);
    EXPECT_TRUE(answers_.empty());
}

TEST_F(UIManagerTest, ParentalDialogNeverAnswersBeforeTheGateHasSpoken) {
    start();
    std::vector<bool> results;
    auto* gate = ui().showParentalDialog(2, 4, [&](bool ok) { results.push_back(ok); });
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->answer, "08");
    runFor(30.f);
    EXPECT_TRUE(results.empty());
    gate->Exit();
    engine().step();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(UIManagerTest, MissingPanelTemplatesAreLoggedAndDropped) {
    std::filesystem::remove(content_ / "templates" / "ParentalGate.json");
    std::filesystem::remove(content_ / "templates" / "RateUs.json");
    start();
    engine::LogCapture log;
    bool called = false;
    EXPECT_EQ(ui().showParentalDialog(1, 2, [&](bool) { called = true; }), nullptr);
    EXPECT_EQ(ui().ShowRateUsDialog([&](bool) { called = true; }), nullptr);
    runFor(1.f);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.count("template: panel not shown"), 2);
}

}  // namespace
