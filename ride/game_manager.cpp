/*
 * Builds the track one pattern column per setBackground() call and dresses ground and water copies
 * with elements. start() resets the counters and lays the first column; update() asks for another
 * once the camera has passed 40% of the built length and the budget has room, until placeEnd()
 * closes the track. Placement shares addDis, the x where the next segment starts: elements are
 * offset from it and it grows by width() after a segment, so the order of these calls decides
 * where things land. LoadScene() ends the ride and clears the static segment count.
 */
#include "ride/game_manager.h"
#include "ride/shuffle_in_place.h"

#include <string>
#include <utility>

#include "app/flow_events.h"
#include "app/play_statistics.h"
#include "app/ride_gate.h"
#include "elements/disappear_on_tap.h"
#include "elements/element_checks.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/scene_manager.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"
#include "ride/content_checks.h"
#include "train/plat_form.h"

// clang-format off
const GameManager::Pattern GameManager::kPattern = {{
    {0, 0, 1, 8, 2, 3, 4, 0, 5, 6, 7, 1, 0, 8, 0, 0},
    {0, 0, 1, 2, 3, 4, 0, 8, 0, 5, 6, 7, 0, 1, 8, 0},
    {0, 0, 5, 6, 7, 1, 8, 0, 1, 2, 3, 4, 0, 8, 1, 0},
    {0, 0, 8, 0, 1, 5, 6, 7, 0, 2, 3, 4, 8, 0, 1, 0},
    {0, 8, 1, 5, 6, 7, 0, 8, 0, 2, 3, 4, 1, 0, 8, 0},
    {0, 1, 8, 0, 2, 3, 4, 1, 0, 8, 0, 1, 5, 6, 7, 0},
    {9, 10, 9, 10, 9, 10, 9, 10, 9, 10, 0, 10, 9, 0, 9, 10},
}};
// clang-format on

void GameManager::reflect(engine::content::Fields<GameManager>& f) {
    f.field("bg_part", &GameManager::bg_part);
    f.field("EndplatForm", &GameManager::EndplatForm);
    f.field("allBg_PartCountLimit", &GameManager::allBg_PartCountLimit);
    f.field("sky_fall", &GameManager::sky_fall);
    f.field("bird1", &GameManager::bird1);
    f.field("bird2", &GameManager::bird2);
    f.field("treeWithBird", &GameManager::treeWithBird);
    f.field("balloon", &GameManager::balloon);
    f.field("upperTurnnel", &GameManager::upperTurnnel);
    f.field("fruits", &GameManager::fruits);
    f.field("redFish", &GameManager::redFish);
    f.field("turtle", &GameManager::turtle);
    f.field("treasureChest", &GameManager::treasureChest);
    f.field("rabbit", &GameManager::rabbit);
    f.operation("LoadScene", &GameManager::LoadScene,
                engine::content::sceneNameArgument({"reply", "back", "Home"}));
    f.operation("HomeAnalytics", &GameManager::HomeAnalytics);
}

std::string GameManager::validateContent() const {
    if (!enabled()) return {};
    // The walked row uses templates 0, 9 and 10; 0 also trails the end platform.
    for (int index : {0, 9, 10}) {
        const std::string field = "bg_part[" + std::to_string(index) + "]";
        // The size is tested before bg_part[index] is read, so a short list gives an error text
        // instead of an out-of-range access.
        if (index >= static_cast<int>(bg_part.size())) {
            return "field \"bg_part\": needs at least 11 entries (the ride uses " + field + ")";
        }
        if (std::string error = ride_checks::needSegment(bg_part[index], field); !error.empty()) {
            return error;
        }
    }
    if (std::string error = ride_checks::needSegment(EndplatForm, "EndplatForm"); !error.empty()) {
        return error;
    }
    if (!fruits.empty()) {
        if (fruits.size() < 3) {
            return "field \"fruits\": a fruit row hangs three different fruits, needs at least 3 "
                   "templates";
        }
        for (std::size_t k = 0; k < fruits.size(); ++k) {
            const std::string field = "fruits[" + std::to_string(k) + "]";
            if (std::string error = ride_checks::needTemplate(fruits[k], field); !error.empty()) {
                return error;
            }
        }
    }
    return {};
}

std::string GameManager::validateOnObject(const engine::content::ObjectContent& object) const {
    if (!enabled()) return {};
    // Each template is paired with its field name for the check below. A new element field needs
    // an entry here too, or its need for burst effects goes unchecked.
    std::vector<std::pair<std::string, TemplateRef>> placed = {{"sky_fall", sky_fall},
                                                               {"bird1", bird1},
                                                               {"bird2", bird2},
                                                               {"treeWithBird", treeWithBird},
                                                               {"balloon", balloon},
                                                               {"upperTurnnel", upperTurnnel},
                                                               {"redFish", redFish},
                                                               {"turtle", turtle},
                                                               {"treasureChest", treasureChest},
                                                               {"rabbit", rabbit}};
    for (std::size_t k = 0; k < fruits.size(); ++k) {
        placed.emplace_back("fruits[" + std::to_string(k) + "]", fruits[k]);
    }
    // Segments count too: scenery on them may release tap-to-burst items.
    for (std::size_t k = 0; k < bg_part.size(); ++k) {
        placed.emplace_back("bg_part[" + std::to_string(k) + "]", bg_part[k]);
    }
    return element_checks::needBurstEffects(placed, object);
}

// Without a main camera the reference stays empty, and update() then returns early: the track
// stops at the column laid by start().
void GameManager::awake() {
    if (engine::Camera* cam = engine().mainCamera())
        camera = cam->gameObject().getComponentRef<engine::Camera>();
}

void GameManager::start() {
    DisappearOnTap::tap_count = 0;
    isEnd = false;
    PlatForm::trainArrived = false;
    allBg_PartCount = 0;
    addDis = 0.f;
    // Needs allBg_PartCount already at zero: this call counts the first pass and leaves it at 1.
    resetPatterIndex();
    // setBackground() divides by colCount, so it is set first: 7 * 16 / 7 gives a row length of
    // 16.
    colCount = kPatternRows;
    setBackground();
}

void GameManager::update() {
    engine::Camera* cam = camera.get();
    if (cam == nullptr) return;
    const float cameraX = cam->transform().position().x;
    // With 100 units built, the camera must be beyond x = 40. At most one column is added per
    // frame, and the last condition stops building once the end platform stands.
    if (cameraX > addDis * 0.4f && bg_clone_count < cloneLimit && !isEndPlatFormShow) {
        setBackground();
    }
}

void GameManager::resetPatterIndex() {
    i = 0;
    // Every pass walks this row, the last of the table; the line below counts the pass.
    patternIndex = 6;
    ++allBg_PartCount;
    engine::Log::debug("Pattern no=" + std::to_string(patternIndex));
}

void GameManager::setBackground() {
    const int rowLength =
        (kPatternRows * kPatternColumns) / (colCount > 0 ? colCount : kPatternRows);
    if (i >= rowLength) {
        // allBg_PartCount grows with each pass and also with each copy from repeatePart(). At the
        // default limit of 1, a first pass with one repeated copy reaches 2 and the track ends
        // after 16 columns; without repeated copies a second pass comes first.
        if (allBg_PartCount > allBg_PartCountLimit) {
            placeEnd();
            return;
        }
        resetPatterIndex();
    }
    // Tested after the end-of-row branch, so a finished row can still be closed. Within a row
    // nothing is placed and i keeps its column while the flag is set.
    if (isEnd) return;

    const int index = bgPattern[patternIndex][i];
    TemplateRef segment =
        index >= 0 && index < static_cast<int>(bg_part.size()) ? bg_part[index] : nullptr;
    if (segment == nullptr) {
        engine::Log::error("GameManager: no segment template at bg_part[" + std::to_string(index) +
                           "]");
        // The column is skipped even though nothing was placed; otherwise every later call would
        // stop at this same entry.
        ++i;
        return;
    }
    const std::string& name = segment->name();
    // These are template names, without the "(Clone)" ending that BackGround compares on the
    // placed objects. Segments matched here go through repeatePart(), which adds elements and
    // raises allBg_PartCount; the rest are placed bare.
    if (name == "baw2" || name == "buw2") {
        repeatePart(1, segment);
    } else if (isGroundName(name)) {
        repeatePart(2, segment);
    } else {
        place(segment, addDis, 0.f);
        ++bg_clone_count;
        addDis += width(segment);
    }
    ++i;
}

void GameManager::repeatePart(int repeat, TemplateRef segment) {
    for (int k = 0; k < repeat; ++k) {
        place(segment, addDis, 0.f);
        ++bg_clone_count;
        // Raised before showAllElements(), whose sky-fall test reads this count.
        ++allBg_PartCount;
        showAllElements(segment);
        addDis += width(segment);
        if (segment->name() == "baw2") showFruits();
    }
}

void GameManager::placeEnd() {
    if (EndplatForm != nullptr) {
        place(EndplatForm, addDis, 0.f);
        addDis += width(EndplatForm);
    } else {
        engine::Log::error("GameManager: no end platform template");
    }
    // The table's first entry is 0, so a copy of bg_part[0] continues the track behind the end
    // platform. It is left out of both addDis and bg_clone_count, as nothing is built after it.
    const int trailing = bgPattern[0][0];
    if (trailing < static_cast<int>(bg_part.size()) && bg_part[trailing] != nullptr) {
        place(bg_part[trailing], addDis, 0.f);
    }
    // Set before the analytics check, which may return early. Without the flag update() could call
    // setBackground() again with i still past the row, and that would place another end platform.
    isEndPlatFormShow = true;

    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    if (plugin == nullptr || plugin->analytics() == nullptr) {
        engine::Log::error("GameManager: no analytics; end-of-ride events not sent");
        return;
    }
    plugin->analytics()->LogEvent(tapOnEngine ? "Engine Tap Yes" : "Engine Tap No");
    plugin->analytics()->LogEvent(tapOnPipe ? "Pipe Tap Yes" : "Pipe Tap No");
}

void GameManager::LoadScene(const std::string& scenename) {
    // Once the play time is up, a replay or another ride waits for a grown-up.
    const std::string target = scenename == "reply"  ? "TrainS2"
                               : scenename == "back" ? "Home"
                                                     : scenename;
    // The callback may run after this object is gone, so it holds a component reference and tests
    // it instead of capturing this. It passes on the original scenename, not target, so the
    // button's events are still chosen correctly.
    engine::ComponentRef<GameManager> self = gameObject().getComponentRef<GameManager>();
    if (ride_gate::holdForGrownUp(engine(), target, [self, scenename] {
            if (GameManager* gm = self.get()) gm->LoadScene(scenename);
        })) {
        // Nothing has been reset or reported at this point, so a held request leaves the ride's
        // state as it was.
        return;
    }
    // The count is static and start() does not reset it; left as is, segments of this ride would
    // use up the budget of the next.
    bg_clone_count = 0;
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    NorrikPlugin::Analytics::AnalyticsManager* analytics =
        plugin != nullptr ? plugin->analytics() : nullptr;
    auto event = [&](const char* name) {
        // Missing analytics costs only the event: it is logged and the scene still loads.
        if (analytics != nullptr) {
            analytics->LogEvent(name);
        } else {
            engine::Log::error(std::string("GameManager: no analytics; \"") + name + "\" not sent");
        }
    };
    std::string scene = scenename;
    if (scenename == "reply") {
        event("Reply Button Pressed");
        scene = "TrainS2";
    } else if (scenename == "back") {
        event("Home Button Pressed");
        scene = "Home";
    } else if (scenename == "Home") {
        event(tapOnEngine ? "Engine Tap Yes" : "Engine Tap No");
        event(tapOnPipe ? "Pipe Tap Yes" : "Pipe Tap No");
    } else {
        engine::Log::debug("sceneName to load......... " + scenename);
    }
    // A scene that is not there is logged by the scene manager; this one then stays.
    engine().scenes().loadScene(scene);
}

// Reports a bucket rather than the raw number. start() zeroes tap_count, so this has to run before
// the next ride starts.
void GameManager::HomeAnalytics() {
    engine::Log::debug("DisappearOnTap.tap_count=" + std::to_string(DisappearOnTap::tap_count));
    flow_events::send(engine(), "No of Objects Clicked",
                      {"Action", play_statistics::tapCountBucket(DisappearOnTap::tap_count)});
}

void GameManager::showAllElements(TemplateRef segment) {
    const std::string& name = segment->name();
    engine::Random& random = engine().random();
    if (isGroundName(name)) {
        // Drawn before the sky-fall test, so a sky-fall copy consumes a draw as well.
        int n = 0;
        // Redraws until the choice differs from the previous ground copy's, so the same group
        // never comes twice running.
        do {
            n = random.range(10, 14);
            ranGroundNum = n;
        } while (n == lastGroundNum);
        // The count is 1 after the first resetPatterIndex(), so the third repeated copy of a ride
        // brings it to 4 and gets the sky fall if it is a ground segment. The return leaves out
        // the tunnel and fruits.
        if (allBg_PartCount % 4 == 0) {
            ranGroundNum = 9;
            // 9 lies outside the drawn range of 10 to 13, so the next ground copy accepts its
            // first draw.
            lastGroundNum = 9;
            createElement(sky_fall, 12.56f, 9.2f);
            return;
        }
        lastGroundNum = n;
        switch (n) {
            case 10:
                createElement(bird1, 18.9f, 2.2f);
                createElement(upperTurnnel, 3.9f, 6.8f);
                showFruits();
                break;
            case 11:
                createElement(bird2, 20.8f, 1.7f);
                createElement(upperTurnnel, 3.9f, 6.8f);
                showFruits();
                break;
            case 12:
                createElement(treeWithBird, 17.16f, -1.13f);
                createElement(upperTurnnel, 3.9f, 6.8f);
                break;
            // Only 13 arrives here, since range() leaves out its upper bound.
            default:
                createElement(balloon, 12.62f, -8.0f);
                createElement(upperTurnnel, 3.9f, 6.8f);
                showFruits();
                break;
        }
    } else if (name == "buw2") {
        // Two values that never repeat: the groups alternate, fish and turtle first.
        int n = 0;
        // lastUnderwaterNum starts at 0, so the first draw to leave the loop is 1. The loop needs
        // at least two possible values to end.
        do {
            n = random.range(0, 2);
            ranUnderwaterNum = n;
        } while (n == lastUnderwaterNum);
        lastUnderwaterNum = n;
        if (n == 1) {
            showRedFish();
            showRedFish2();
            showTurtle();
        } else {
            showTreasureChest();
            showRabbit();
        }
    }
}

void GameManager::showFruits() {
    shuffleArray(fruits);  // the field keeps the new order for later rows
    // The upper bound is excluded, so count is 3. Taking the first entries of the shuffled list
    // keeps the fruits of a row to different entries.
    const int count = engine().random().range(3, 4);
    if (static_cast<int>(fruits.size()) < count) {
        engine::Log::error("GameManager: \"fruits\" needs at least 3 templates for a fruit row");
        return;
    }
    // With addDis at 100 the fruits hang at x = 109.5, 114.5 and 119.5.
    for (int k = 0; k < count; ++k) {
        createElement(fruits[k], 9.5f + 5.f * static_cast<float>(k), 7.71f);
    }
}

void GameManager::showRedFish() {
    createElement(redFish, 16.49f, 1.09f);
}
void GameManager::showRedFish2() {
    createElement(redFish, 25.95f, -5.94f);
}
void GameManager::showTurtle() {
    createElement(turtle, 8.28f, -5.67f);
}
void GameManager::showTreasureChest() {
    createElement(treasureChest, 20.62f, -4.5f);
}
void GameManager::showRabbit() {
    createElement(rabbit, 7.0f, 2.07f);
}

// Reads addDis without moving it, so callers can place several elements against one segment start.
engine::GameObject* GameManager::createElement(TemplateRef g, float x_, float y_) {
    if (g == nullptr) {
        engine::Log::error("GameManager: an element template is not set; nothing placed at x_ " +
                           std::to_string(x_));
        return nullptr;
    }
    return &place(g, addDis + x_, y_);
}

std::vector<GameManager::TemplateRef>& GameManager::shuffleArray(std::vector<TemplateRef>& texts) {
    return shuffleInPlace(texts, engine().random());
}

engine::GameObject& GameManager::place(TemplateRef segment, float x, float y) {
    return engine().instantiate(*segment, {x, y, 0.f});
}

float GameManager::width(TemplateRef segment) {
    if (segment == nullptr) return 0.f;
    // Read from the template, so the length is known without a placed copy. A result of 0 leaves
    // addDis unchanged, and the next segment then starts at the same x.
    const auto* box = segment->rootComponent<engine::BoxCollider2D>();
    if (box == nullptr) {
        engine::Log::error("GameManager: template \"" + segment->name() +
                           "\" has no BoxCollider2D");
        return 0.f;
    }
    return box->size().x;
}

// setBackground() and showAllElements() both rely on this: a name added here gets two copies per
// column as well as ground elements.
bool GameManager::isGroundName(std::string_view name) {
    return name == "ground" || name == "Upper_Ground" || name == "Lowerer_ground";
}
