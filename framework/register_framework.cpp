/*
 * Adds the framework's component types to a content registry under fixed string names. A type goes
 * in only after find() has shown its name, or the first name of its group, to be absent, so a
 * repeated call adds nothing.
 */
#include "framework/register_framework.h"

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/registry.h"
#include "framework/moreapps/more_apps_bottom_strip.h"
#include "framework/moreapps/more_apps_video.h"
#include "framework/plugin_manager.h"
#include "framework/plugin_resources.h"
#include "framework/ui/answer_text.h"
#include "framework/ui/parental_gate.h"
#include "framework/ui/pg_button.h"
#include "framework/ui/question_text.h"
#include "framework/ui/rate_us_dialog.h"
#include "framework/webview/web_view_ui.h"

namespace NorrikPlugin {

void registerFrameworkComponents(engine::content::ComponentRegistry& registry) {
    if (registry.find("PluginManager") == nullptr) registry.add<PluginManager>("PluginManager");
    if (registry.find("PluginResources") == nullptr) {
        registry.add<PluginResources>("PluginResources");
    }
    // One look-up stands for both names, so they must be registered together: where
    // "MoreAppsVideo" is already present, the strip is not added either.
    if (registry.find("MoreAppsVideo") == nullptr) {
        registry.add<MoreApps::MoreAppsVideo>("MoreAppsVideo");
        registry.add<MoreApps::MoreAppsBottomStrip>("MoreAppsBottomStrip");
    }
    // Again the first name answers for the whole group of dialog parts.
    if (registry.find("ParentalGate") == nullptr) {
        registry.add<UI::Parentalgate::ParentalGate>("ParentalGate");
        registry.add<UI::Parentalgate::QuestionText>("QuestionText");
        registry.add<UI::Parentalgate::AnswerText>("AnswerText");
        registry.add<UI::Parentalgate::PGButton>("PGButton");
        registry.add<UI::RateUs::RateUsDialog>("RateUsDialog");
    }
    if (registry.find("WebViewUI") == nullptr) registry.add<WebView::WebViewUI>("WebViewUI");
}

}  // namespace NorrikPlugin
