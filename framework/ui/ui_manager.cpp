/*
 * Checks dialog requests and passes them on, either to the native bridge or to panels placed from
 * templates. A panel is instantiated first and then given its texts and handler in the same call,
 * before its parts start. Leaving the app is a chain: the rate-us dialog's handler starts
 * gateThenOpen on the owner, that sequence places a parental gate, and the gate's handler opens
 * the URL or runs the decline callback.
 */
#include "framework/ui/ui_manager.h"

#include <utility>

#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_manager.h"
#include "framework/plugin_manager.h"
#include "framework/ui/parental_gate.h"
#include "framework/ui/parental_question.h"
#include "framework/ui/rate_us_dialog.h"
#include "framework/ui/store_link.h"
#include "framework/utilities.h"

namespace NorrikPlugin::UI {

namespace {

engine::GameObject* placePanel(engine::Engine& e, const char* templateName) {
    const engine::content::ContentLibrary* content = e.content();
    const engine::content::Template* tmpl =
        content != nullptr ? content->findTemplate(templateName) : nullptr;
    if (tmpl == nullptr) {
        engine::Log::error(std::string("no \"") + templateName + "\" template: panel not shown");
        return nullptr;
    }
    return &e.instantiate(*tmpl, engine::Vec3(0.f));
}

engine::Text* labelNamed(engine::GameObject& o, std::string_view name) {
    // A matching object without a Text ends the search of its own branch with null; the caller
    // then goes on with the next sibling.
    if (o.name() == name) return o.getComponent<engine::Text>();
    for (engine::GameObject* child : o.children()) {
        if (engine::Text* t = labelNamed(*child, name)) return t;
    }
    return nullptr;
}

std::string text(const Localization::CSV::LocalizationManager* texts, const char* id,
                 const char* def) {
    return texts != nullptr ? texts->GetText(id, def) : std::string(def);
}

}  // namespace

UIManager::UIManager(PluginManager& owner) : ui(*owner.engine().platform().bridge), owner_(owner) {}

void UIManager::showDialog(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, StringHandler handler) {
    if (buttons.empty()) {
        engine::Log::error("Alert requires at least 1 button");
        return;
    }
    std::vector<std::string> strings;
    // Room for the title and message, which take the first two places; the button captions follow
    // from index 2 in the order given.
    strings.reserve(buttons.size() + 2);
    strings.push_back(title);
    strings.push_back(message);
    strings.insert(strings.end(), buttons.begin(), buttons.end());
    ui.showDialog(strings, std::move(handler));
}

RateUs::RateUsDialog* UIManager::ShowRateUsDialog(BoolHandler handler, bool /*requestNative*/) {
    engine::GameObject* panel = placePanel(owner_.engine(), kRateUsTemplate);
    auto* dialog = panel != nullptr ? panel->getComponent<RateUs::RateUsDialog>() : nullptr;
    if (dialog == nullptr) {
        if (panel != nullptr) {
            engine::Log::error("the \"RateUs\" template has no RateUsDialog");
            // The panel is already in the scene, so it is removed here; otherwise a dialog without
            // working buttons would stay on screen.
            owner_.engine().destroy(*panel);
        }
        return nullptr;
    }
    const auto* texts = owner_.localization();
    // The button labels have to be the panel's first two active texts, since they are found by
    // order. Title and Subtitle are found by name afterwards, and a template without them is
    // accepted.
    dialog->SetButtonText(text(texts, "ok", "Ok"), text(texts, "later", "Later"));
    dialog->handler = std::move(handler);
    if (engine::Text* title = labelNamed(*panel, "Title")) {
        title->text = text(texts, "rate_title", "Do you like Tiddlekin Train?");
    }
    if (engine::Text* subtitle = labelNamed(*panel, "Subtitle")) {
        subtitle->text = text(texts, "rate_subtitle", "Tell other families!");
    }
    return dialog;
}

Parentalgate::ParentalGate* UIManager::showParentalDialog(int num1, int num2, BoolHandler handler) {
    engine::GameObject* panel = placePanel(owner_.engine(), kParentalGateTemplate);
    auto* gate = panel != nullptr ? panel->getComponent<Parentalgate::ParentalGate>() : nullptr;
    if (gate == nullptr) {
        if (panel != nullptr) {
            engine::Log::error("the \"ParentalGate\" template has no ParentalGate");
            // Removes the placed panel again, as nothing on it could take an answer. The caller
            // gets null and the handler is not called.
            owner_.engine().destroy(*panel);
        }
        return nullptr;
    }
    const auto* texts = owner_.localization();
    const Parentalgate::ParentalQuestion q = Parentalgate::makeParentalQuestion(num1, num2, texts);
    // Before the panel's parts start: they read these when they do.
    gate->question = q.question;
    // The gate compares the typed text with this string, so its leading zero counts: for 4 times
    // 2, "08" passes while "8" is still one digit short.
    gate->answer = q.answer;
    gate->handler = std::move(handler);
    // Can be written right away because the message label is set in the template, unlike the
    // question and answer labels, which the gate receives when they start.
    gate->SetMessageText(text(texts, "pg_hint", "Type the answer with two digits"));
    if (engine::Text* title = labelNamed(*panel, "Title")) {
        title->text = text(texts, "pg_title", "For grown-ups");
    }
    return gate;
}

void UIManager::showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                                  StringHandler handler) {
    // The service address is tested first, so when both are empty just its error is logged. An
    // early return drops the handler without calling it.
    if (serviceUrl.empty()) {
        engine::Log::error("Consent alert requires a service url string!");
        return;
    }
    if (privacyUrl.empty()) {
        engine::Log::error("Consent alert requires a privacy url string!");
        return;
    }
    ui.showConsentDialog(serviceUrl, privacyUrl, std::move(handler));
}

void UIManager::showConsentUpdateDialog(const std::string& url, const std::string& status,
                                        StringHandler handler) {
    if (url.empty()) {
        engine::Log::error("Consent alert requires a url string!");
        return;
    }
    if (status.empty()) {
        engine::Log::error("Consent alert requires a status string!");
        return;
    }
    ui.showConsentUpdateDialog(url, status, std::move(handler));
}

// The parameters are held by value because the sequence goes on after OpenThroughGate has
// returned.
engine::Sequence UIManager::gateThenOpen(std::string url, std::function<void()> onDeclined) {
    co_await engine::WaitSeconds{kGateDelaySeconds};
    engine::Engine& e = owner_.engine();
    const int num1 = e.random().range(1, 5);  // 1 ... 4
    const int num2 = e.random().range(1, 9);  // 1 ... 8
    // The gate outlives this sequence, so the handler keeps its own copies of `url` and
    // `onDeclined`. The engine is held by reference and must still exist when the gate reports.
    showParentalDialog(num1, num2, [&e, url, onDeclined](bool passed) {
        if (passed) {
            Utilities::OpenURL(e, url);
        } else if (onDeclined) {
            onDeclined();
        }
    });
}

void UIManager::OpenThroughGate(std::string url, std::function<void()> onDeclined) {
    // The owner hosts the sequence, so the wait does not depend on the dialog that asked for it,
    // which may be removed in the same frame.
    owner_.startSequence(gateThenOpen(std::move(url), std::move(onDeclined)));
}

void UIManager::RateThroughGate(std::string storeUrl) {
    engine::Engine& e = owner_.engine();
    if (storeUrl.empty()) storeUrl = ownStorePage(e);
    // The handler uses this manager when the button is pressed, so the manager must outlive the
    // dialog. Choosing later does nothing more.
    ShowRateUsDialog([this, storeUrl](bool rateNow) {
        if (rateNow) OpenThroughGate(storeUrl);
    });
}

}  // namespace NorrikPlugin::UI
