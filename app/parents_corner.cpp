/*
 * Places the grown-ups' panel from its template and keeps its widgets in step with the stored
 * settings. A button's method changes a setting through parent_settings, then refresh reads all
 * the settings back and rewrites the value texts, bars and button pictures. The privacy note is a
 * second page in the same panel, shown by switching two child objects on and off. Widgets are
 * looked up by name each time, and one that is missing is skipped. The text tables at the top
 * serve both the display and the list that texts() returns.
 */
#include "app/parents_corner.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/parent_settings.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_manager.h"
#include "framework/plugin_manager.h"

namespace {

constexpr const char* kButtonSprite = "corner_button";
constexpr const char* kButtonOnSprite = "corner_button_on";
// Must match the width of the track in the template, since setFill scales the bar from it.
constexpr float kBarWidth = 440.f;  // the volume bars' track, canvas units

// The corner's fixed labels: object name, table key, English text (no commas: a table cell
// holds none).
struct Label {
    // Name of the object in the panel whose Text component receives the label.
    const char* part;
    const char* key;
    // Shown when there is no localization manager, and handed to it along with the key.
    const char* fallback;
};
// The Limit texts belong to the values in kPlayLimitChoices; a changed choice needs its label
// changed here as well.
constexpr std::array<Label, 14> kLabels = {{
    {"Title", "pc_title", "Parents' corner"},
    {"MusicLabel", "pc_music", "Music"},
    {"EffectsLabel", "pc_effects", "Sound effects"},
    {"StatisticsLabel", "pc_statistics", "Anonymous play statistics"},
    {"MoreAppsLabel", "pc_more_apps", "Show our other apps"},
    {"PlayTimeLabel", "pc_play_time", "Play time"},
    {"Limit0Text", "pc_limit_off", "No limit"},
    {"Limit10Text", "pc_limit_10", "10 min"},
    {"Limit20Text", "pc_limit_20", "20 min"},
    {"Limit30Text", "pc_limit_30", "30 min"},
    {"PrivacyButtonText", "pc_privacy", "Privacy note"},
    {"DoneButtonText", "pc_done", "Done"},
    {"PrivacyTitle", "pc_privacy_title", "Our privacy note"},
    {"PrivacyBackText", "pc_back", "Back to settings"},
}};

// Our own note, in plain words and without commas (table cells hold none); the table gives
// each line in the device's language (keys pc_privacy_1 ...).
constexpr std::array<const char*, 12> kPrivacyNote = {{
    "Tiddlekin Train is made for small children and their grown-ups.",
    "The game asks for no name and no e-mail address.",
    "It takes no photos and never asks where you are.",
    "There is no advertising in the game and nothing to buy.",
    "With play statistics on the game counts taps in a ride.",
    "Counts leave only in rough ranges such as 21 to 40 taps.",
    "They carry no name and no device or hardware number.",
    "Turn play statistics off here and nothing more is sent.",
    "What was waiting to be sent is then deleted.",
    "Your choices here stay on this device.",
    "Every link out of the game asks a grown-up question first.",
    "When play time is up the train goes to sleep in the station.",
}};

// Searches depth first, starting with the object itself, and returns the first match, so a name
// used twice in the panel reaches only the earlier object. The search does not test whether an
// object is active.
engine::GameObject* findNamed(engine::GameObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (engine::GameObject* child : o.children()) {
        if (engine::GameObject* found = findNamed(*child, name)) return found;
    }
    return nullptr;
}

std::string percentText(int percent) {
    return std::to_string(percent) + " %";
}

}  // namespace

ParentsCorner* ParentsCorner::open(engine::Engine& e) {
    // A second tap on the opening button gets the panel that is already there, not another one on
    // top.
    if (auto* already = e.findComponent<ParentsCorner>()) return already;
    const engine::content::ContentLibrary* content = e.content();
    const engine::content::Template* tmpl =
        content != nullptr ? content->findTemplate(kTemplate) : nullptr;
    if (tmpl == nullptr) {
        engine::Log::error("no \"ParentsCorner\" template: the parents' corner is not shown");
        return nullptr;
    }
    engine::GameObject& panel = e.instantiate(*tmpl, engine::Vec3(0.f));
    auto* corner = panel.getComponent<ParentsCorner>();
    if (corner == nullptr) {
        engine::Log::error("the \"ParentsCorner\" template has no ParentsCorner");
        // Without its component the panel could not be closed by its own buttons, so the copy is
        // removed; the caller gets nullptr, as it does when the template is missing.
        e.destroy(panel);
    }
    return corner;
}

// Registers the tap handlers by name; SetPlayLimit is the one that takes a value, the minutes.
void ParentsCorner::reflect(engine::content::Fields<ParentsCorner>& f) {
    f.operation("MusicQuieter", &ParentsCorner::MusicQuieter);
    f.operation("MusicLouder", &ParentsCorner::MusicLouder);
    f.operation("EffectsQuieter", &ParentsCorner::EffectsQuieter);
    f.operation("EffectsLouder", &ParentsCorner::EffectsLouder);
    f.operation("ToggleStatistics", &ParentsCorner::ToggleStatistics);
    f.operation("ToggleMoreApps", &ParentsCorner::ToggleMoreApps);
    f.operation("SetPlayLimit", &ParentsCorner::SetPlayLimit);
    f.operation("ShowPrivacy", &ParentsCorner::ShowPrivacy);
    f.operation("PrivacyNext", &ParentsCorner::PrivacyNext);
    f.operation("PrivacyPrevious", &ParentsCorner::PrivacyPrevious);
    f.operation("ShowSettings", &ParentsCorner::ShowSettings);
    f.operation("Close", &ParentsCorner::Close);
}

void ParentsCorner::start() {
    // The fixed labels are written once here; the changing values are left to refresh.
    for (const Label& label : kLabels) setText(label.part, text(label.key, label.fallback));
    // The note is loaded before any page can be shown, because the page count is worked out from
    // it.
    privacy_ = privacyLines(engine());
    // Sets a definite first page, whichever pages the template has active, and fills in the
    // values.
    ShowSettings();
}

std::vector<std::string> ParentsCorner::privacyLines(engine::Engine& e) {
    auto* plugin = NorrikPlugin::PluginManager::Instance(e);
    const auto* texts = plugin != nullptr ? plugin->localization() : nullptr;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < kPrivacyNote.size(); ++k) {
        // Keys count from 1 while the array counts from 0: the first line is pc_privacy_1, the
        // twelfth pc_privacy_12. A line inserted in the middle shifts the keys of those after it.
        const std::string key = "pc_privacy_" + std::to_string(k + 1);
        lines.push_back(texts != nullptr ? texts->GetText(key, kPrivacyNote[k]) : kPrivacyNote[k]);
    }
    return lines;
}

// Builds the list from the same tables as the display, so a new label or note line appears here by
// itself. The On and Off texts are in no table and are added by hand; they must match the ones in
// refresh.
std::vector<std::pair<std::string, std::string>> ParentsCorner::texts() {
    std::vector<std::pair<std::string, std::string>> all;
    for (const Label& label : kLabels) all.emplace_back(label.key, label.fallback);
    all.emplace_back("pc_on", "On");
    all.emplace_back("pc_off", "Off");
    for (std::size_t k = 0; k < kPrivacyNote.size(); ++k) {
        all.emplace_back("pc_privacy_" + std::to_string(k + 1), kPrivacyNote[k]);
    }
    return all;
}

int ParentsCorner::privacyPageCount() const {
    const int n = static_cast<int>(privacy_.size());
    // Rounds up, so a part-filled last page counts: 12 lines at 6 per page give 17 / 6 = 2 pages,
    // 13 would give 3. An empty note still has one page, which keeps the page number at "1 / 1".
    return std::max(1, (n + kPrivacyLinesPerPage - 1) / kPrivacyLinesPerPage);
}

// Steps from the stored value and leaves the limits to the setter: from 5 percent a step down asks
// for -5 and stores 0.
void ParentsCorner::MusicQuieter() {
    parent_settings::setMusicVolume(
        engine(), parent_settings::musicVolume(engine()) - parent_settings::kVolumeStep);
    refresh();
}

// At 95 percent a step up asks for 105 and stores 100.
void ParentsCorner::MusicLouder() {
    parent_settings::setMusicVolume(
        engine(), parent_settings::musicVolume(engine()) + parent_settings::kVolumeStep);
    refresh();
}

void ParentsCorner::EffectsQuieter() {
    parent_settings::setEffectsVolume(
        engine(), parent_settings::effectsVolume(engine()) - parent_settings::kVolumeStep);
    refresh();
}

void ParentsCorner::EffectsLouder() {
    parent_settings::setEffectsVolume(
        engine(), parent_settings::effectsVolume(engine()) + parent_settings::kVolumeStep);
    refresh();
}

void ParentsCorner::ToggleStatistics() {
    parent_settings::setStatisticsOn(engine(), !parent_settings::statisticsOn(engine()));
    // Reads the state back instead of assuming the switch worked; without an analytics manager the
    // button stays off.
    refresh();
}

void ParentsCorner::ToggleMoreApps() {
    parent_settings::setMoreAppsShown(engine(), !parent_settings::moreAppsShown(engine()));
    refresh();
}

void ParentsCorner::SetPlayLimit(std::int64_t minutes) {
    const auto& choices = parent_settings::kPlayLimitChoices;
    // The minutes come from the content, so a value that is not among the choices is refused with
    // a warning and the old limit stays. This also makes the narrowing to int below lossless.
    if (std::find(choices.begin(), choices.end(), minutes) == choices.end()) {
        engine::Log::warning("ParentsCorner: no play-time choice of " + std::to_string(minutes) +
                             " minutes");
        return;
    }
    // Tapping the choice that is already lit is not a no-op: it starts the play time over.
    parent_settings::setPlayLimitMinutes(engine(), static_cast<int>(minutes));
    refresh();
}

void ParentsCorner::ShowPrivacy() {
    privacyShown_ = true;
    // The note opens at its first page, even if it was left on a later one.
    privacyPage_ = 0;
    showPrivacyPage();
}

void ParentsCorner::PrivacyNext() {
    // Ignored on the settings page and on the last page, so privacyPage_ stays below the page
    // count. With 2 pages, index 1 is the last: 1 + 1 >= 2 returns here.
    if (!privacyShown_ || privacyPage_ + 1 >= privacyPageCount()) return;
    ++privacyPage_;
    showPrivacyPage();
}

void ParentsCorner::PrivacyPrevious() {
    // The same guard at the lower end keeps the index from going negative.
    if (!privacyShown_ || privacyPage_ == 0) return;
    --privacyPage_;
    showPrivacyPage();
}

void ParentsCorner::ShowSettings() {
    privacyShown_ = false;
    if (engine::GameObject* page = part("PrivacyPage")) page->setActive(false);
    if (engine::GameObject* page = part("MainPage")) page->setActive(true);
    // Also the first fill of the values, as start ends with this call.
    refresh();
}

void ParentsCorner::Close() {
    // Nothing needs saving here, since each change was stored when its button was tapped.
    engine().destroy(gameObject());
}

// Takes its values from the stored settings, not from the button that was tapped, so the display
// shows what was really kept after clamping. Call it after any change to a setting.
void ParentsCorner::refresh() {
    engine::Engine& e = engine();
    const int music = parent_settings::musicVolume(e);
    const int effects = parent_settings::effectsVolume(e);
    setText("MusicValue", percentText(music));
    setFill("MusicFill", music);
    setText("EffectsValue", percentText(effects));
    setFill("EffectsFill", effects);
    const bool statistics = parent_settings::statisticsOn(e);
    setText("StatisticsValue", statistics ? text("pc_on", "On") : text("pc_off", "Off"));
    setOn("StatisticsToggle", statistics);
    const bool moreApps = parent_settings::moreAppsShown(e);
    setText("MoreAppsValue", moreApps ? text("pc_on", "On") : text("pc_off", "Off"));
    setOn("MoreAppsToggle", moreApps);
    const int limit = parent_settings::playLimitMinutes(e);
    for (int choice : parent_settings::kPlayLimitChoices) {
        // Builds the object name from the choice, such as "Limit20". A stored limit between the
        // choices, say 5, lights none of them; one out of range reads as 0 and lights "Limit0".
        setOn("Limit" + std::to_string(choice), choice == limit);
    }
}

void ParentsCorner::showPrivacyPage() {
    if (engine::GameObject* page = part("MainPage")) page->setActive(false);
    if (engine::GameObject* page = part("PrivacyPage")) page->setActive(true);
    const std::size_t first = static_cast<std::size_t>(privacyPage_ * kPrivacyLinesPerPage);
    for (int k = 0; k < kPrivacyLinesPerPage; ++k) {
        const std::size_t line = first + static_cast<std::size_t>(k);
        // Places beyond the end of the note are emptied; otherwise text from the page shown before
        // would stay there.
        setText("PrivacyLine" + std::to_string(k), line < privacy_.size() ? privacy_[line] : "");
    }
    // The index counts from 0, the number shown from 1.
    setText("PrivacyPageNumber",
            std::to_string(privacyPage_ + 1) + " / " + std::to_string(privacyPageCount()));
    // Each arrow is hidden where its handler would do nothing.
    if (engine::GameObject* b = part("PrivacyPrevious")) b->setActive(privacyPage_ > 0);
    if (engine::GameObject* b = part("PrivacyNext")) {
        b->setActive(privacyPage_ + 1 < privacyPageCount());
    }
}

engine::GameObject* ParentsCorner::part(std::string_view name) const {
    return findNamed(gameObject(), name);
}

void ParentsCorner::setText(std::string_view name, const std::string& value) {
    engine::GameObject* o = part(name);
    // A missing object or one without a Text is passed over silently, so a misspelt name shows up
    // only as an unchanged label.
    if (auto* label = o != nullptr ? o->getComponent<engine::Text>() : nullptr) label->text = value;
}

void ParentsCorner::setOn(std::string_view name, bool on) {
    engine::GameObject* o = part(name);
    auto* image = o != nullptr ? o->getComponent<engine::Image>() : nullptr;
    const engine::content::ContentLibrary* content = engine().content();
    if (image == nullptr || content == nullptr) return;
    // If the sprite is not in the library, the button keeps its present picture.
    if (const engine::Sprite* sprite = content->findSprite(on ? kButtonOnSprite : kButtonSprite)) {
        image->sprite = sprite;
    }
}

void ParentsCorner::setFill(std::string_view name, int percent) {
    engine::GameObject* o = part(name);
    if (auto* rect = o != nullptr ? o->getComponent<engine::RectTransform>() : nullptr) {
        // 70 percent gives 440 * 70 / 100 = 308 units.
        rect->sizeDelta.x = kBarWidth * static_cast<float>(percent) / 100.f;
    }
}

// Looks a text up by key, with the English text standing in when there is no plugin manager or
// localization manager.
std::string ParentsCorner::text(const char* key, const char* fallback) const {
    auto* plugin = NorrikPlugin::PluginManager::Instance(engine());
    const auto* texts = plugin != nullptr ? plugin->localization() : nullptr;
    return texts != nullptr ? texts->GetText(key, fallback) : std::string(fallback);
}
