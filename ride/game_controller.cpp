/*
 * Turns shuffled template pools into one ordered list in start, then places that list piece by
 * piece as the camera moves along. addDis is both the x where the next piece goes and the measure
 * of how far building has got. GameManager::bg_clone_count limits how many pieces are live:
 * placing one here raises it, and BackGround lowers it on removal, which lets update build again.
 * When the list runs out, the end pieces are placed and building stops. GameManager::isEnd later
 * triggers the menu sequence.
 */
#include "ride/game_controller.h"
#include "ride/shuffle_in_place.h"

#include <utility>

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "ride/content_checks.h"
#include "ride/game_manager.h"
#include "ride/game_manager_space.h"
#include "ride/gm_elements_generator.h"
#include "ride/show_bg_elements.h"
#include "train/plat_form.h"

void GameController::reflect(engine::content::Fields<GameController>& f) {
    f.field("common_bg", &GameController::common_bg);
    f.field("oneTime_bg", &GameController::oneTime_bg);
    f.field("pair_bg", &GameController::pair_bg);
    f.field("lastBg", &GameController::lastBg);
    f.field("bgCOunt", &GameController::bgCOunt);
    f.field("EndplatForm", &GameController::EndplatForm);
    f.field("replayBtn", &GameController::replayBtn);
    f.field("backBtn", &GameController::backBtn);
    f.field("homeBtn", &GameController::homeBtn);
    f.field("panel", &GameController::panel);
    f.field("sounds", &GameController::sounds);
    f.field("disappearEffects", &GameController::disappearEffects);
    f.field("bgMusic", &GameController::bgMusic);
    f.field("CloneLimit", &GameController::CloneLimit);
}

std::string GameController::validateContent() const {
    using namespace ride_checks;
    // A disabled one builds nothing: a pattern-table ride carries one for its burst effects.
    if (!enabled()) return {};
    // The pools are checked in a fixed order and the first error is returned, so a scene with
    // several gaps reports them one at a time.
    for (const auto& [list, field] :
         {std::pair{&common_bg, "common_bg"}, std::pair{&oneTime_bg, "oneTime_bg"}}) {
        if (std::string error = needSegments(*list, field); !error.empty()) return error;
    }
    if (pair_bg.empty()) return "field \"pair_bg\": needs at least one pair";
    for (std::size_t k = 0; k < pair_bg.size(); ++k) {
        const std::string field = "pair_bg[" + std::to_string(k) + "]";
        if (std::string error = needSegment(pair_bg[k].one, field + ".one"); !error.empty()) {
            return error;
        }
        if (std::string error = needSegment(pair_bg[k].two, field + ".two"); !error.empty()) {
            return error;
        }
    }
    if (std::string error = needSegment(lastBg, "lastBg"); !error.empty()) return error;
    return needSegment(EndplatForm, "EndplatForm");
}

std::string GameController::validateOnObject(const engine::content::ObjectContent& object) const {
    if (!enabled()) return {};
    // Each template is paired with the field path it came from, so that an error can point to the
    // exact entry, such as "pair_bg[1].two".
    std::vector<std::pair<std::string, TemplateRef>> segments;
    auto add = [&segments](const std::vector<TemplateRef>& list, const std::string& field) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            segments.emplace_back(field + "[" + std::to_string(k) + "]", list[k]);
        }
    };
    add(common_bg, "common_bg");
    add(oneTime_bg, "oneTime_bg");
    for (std::size_t k = 0; k < pair_bg.size(); ++k) {
        const std::string field = "pair_bg[" + std::to_string(k) + "]";
        segments.emplace_back(field + ".one", pair_bg[k].one);
        segments.emplace_back(field + ".two", pair_bg[k].two);
    }
    segments.emplace_back("lastBg", lastBg);
    for (const auto& [field, segment] : segments) {
        const auto* dress =
            segment != nullptr ? segment->rootComponent<Show_Bg_Elements>() : nullptr;
        // A missing template is passed over here as well, since validateContent is the check that
        // reports it.
        if (dress == nullptr) continue;
        const std::string head = "field \"" + field + "\": segment \"" + segment->name() + "\" ";
        if (dress->isShow &&
            !element_checks::has(object, std::type_index(typeid(GM_Elements_Generator)))) {
            return head +
                   "shows a featured element (Show_Bg_Elements.isShow), so its object needs a "
                   "GM_Elements_Generator";
        }
        if (dress->showSpaceBgElement &&
            !element_checks::has(object, std::type_index(typeid(GameManager_Space)))) {
            return head +
                   "shows a planet (Show_Bg_Elements.showSpaceBgElement), so its object needs a "
                   "GameManager_Space";
        }
    }
    // Runs only when no segment lacks a generator or planet pool, and gets the whole list because
    // it covers every collected segment at once.
    return element_checks::needBurstEffects(segments, object);
}

void GameController::awake() {
    // tapSounds is static, so code without a reference to this component can read the scene's
    // sounds.
    tapSounds = sounds;
    GameManager::cloneLimit = CloneLimit;
}

void GameController::start() {
    isShowMenu = false;
    PlatForm::trainArrived = false;
    menuStarted_ = false;
    // Without a main camera the reference stays empty, and update then places nothing beyond the
    // first piece.
    if (engine::Camera* cam = engine().mainCamera()) {
        camera = cam->gameObject().getComponentRef<engine::Camera>();
    }
    addDis = 0.f;
    // The list has to exist and the live count has to be zero before setBackground runs. With an
    // empty list it would go straight to the end platform, and with a full count left over from an
    // earlier ride it would step past the first entry without placing it.
    GenerateBAckGround_index();
    // The budget of a list-based ride is always five, whatever the scene's CloneLimit.
    GameManager::bg_clone_count = 0;
    GameManager::cloneLimit = 5;
    setBackground();
    GameManager::isEnd = false;
    playRideMusic();
}

void GameController::update() {
    if (engine::Camera* cam = camera.get()) {
        const float cameraX = cam->transform().position().x;
        // With 100 units built, the next piece waits until the camera passes x = 40. At most one
        // piece is added per frame. The budget test must stay in front of the call, because
        // setBackground moves its cursor on even when repeatePart places nothing.
        if (cameraX > addDis * 0.4f && GameManager::bg_clone_count < GameManager::cloneLimit &&
            !isEndPlatFormShow) {
            setBackground();
        }
    }
    // A signal hold raises isShowMenu before isEnd, so only the end platform opens the menu;
    // a hold already running at the arrival does not keep it shut.
    if (GameManager::isEnd && !menuStarted_ && (!isShowMenu || PlatForm::trainArrived)) {
        isShowMenu = true;
        // isEnd can stay true for many frames, so this flag is what keeps a new sequence from
        // starting on each of them.
        menuStarted_ = true;
        startSequence(Example());
    }
}

void GameController::GenerateBAckGround_index() {
    // Shuffles the pools themselves, not copies, so the editor's order is gone afterwards.
    shuffleArray(common_bg);
    shuffleArray(oneTime_bg);
    bgs.clear();
    // The rounds below index all three pools at their cursors, so an empty one would be read out
    // of bounds. bgs stays empty in that case.
    if (common_bg.empty() || oneTime_bg.empty() || pair_bg.empty()) {
        engine::Log::error("GameController: the segment pools need entries; no list built");
        return;
    }
    std::size_t c = 0, o = 0, p = 0;
    auto advance = [](std::size_t& cursor, std::size_t length) {
        if (++cursor == length) cursor = 0;
    };
    // bgCOunt is not the number of entries: each round counts as 3 but adds 5. The default of 21
    // gives 7 rounds, so 35 entries plus the closing one make 36. Zero or less leaves just the
    // closing one.
    for (std::int32_t n = 0; n < bgCOunt; n += 3) {
        bgs.push_back(common_bg[c]);
        // Common segments advance twice per round and the other pools once, so a pool of four
        // commons repeats after two rounds. Both halves of a pair come from the same entry and
        // stay next to each other.
        advance(c, common_bg.size());
        bgs.push_back(oneTime_bg[o]);
        bgs.push_back(common_bg[c]);
        advance(c, common_bg.size());
        bgs.push_back(pair_bg[p].one);
        bgs.push_back(pair_bg[p].two);
        advance(o, oneTime_bg.size());
        advance(p, pair_bg.size());
    }
    bgs.push_back(common_bg[0]);
}

void GameController::setBackground() {
    // The size is cast to a signed type before the subtraction, so an empty list gives -1 and
    // counts as finished instead of wrapping to a huge number.
    if (i > static_cast<std::int32_t>(bgs.size()) - 1) {
        if (EndplatForm != nullptr) {
            place(EndplatForm, addDis);
            // Moves the closing segment to the far edge of the platform. Neither end piece raises
            // bg_clone_count, and the width of lastBg is not added to addDis.
            addDis += GameManager::width(EndplatForm);
        } else {
            engine::Log::error("GameController: no end platform template");
        }
        if (lastBg != nullptr) {
            place(lastBg, addDis);
        } else {
            engine::Log::error("GameController: no closing segment template (lastBg)");
        }
        // Stops update from calling again. As i returns to 0, another call would lay the whole
        // list a second time.
        isEndPlatFormShow = true;
        i = 0;
        return;
    }
    repeatePart(1, bgs[static_cast<std::size_t>(i)]);
    ++i;
}

void GameController::repeatePart(int repeat, TemplateRef bg) {
    for (int k = 0; k < repeat; ++k) {
        // A full budget skips the piece for good instead of delaying it, so callers should test
        // for room first.
        if (GameManager::bg_clone_count >= GameManager::cloneLimit) continue;
        if (bg == nullptr) {
            engine::Log::error("GameController: an empty segment entry was skipped");
            continue;
        }
        // The piece goes at the old addDis, which then grows by its width: at 30 with a width of
        // 12, the next one goes at 42. A null entry uses up neither length nor budget.
        place(bg, addDis);
        ++GameManager::bg_clone_count;
        addDis += GameManager::width(bg);
    }
}

std::vector<GameController::TemplateRef>& GameController::shuffleArray(
    std::vector<TemplateRef>& texts) {
    // Returns the same vector it was given, reordered, and not a copy.
    return shuffleInPlace(texts, engine().random());
}

engine::Sequence GameController::Example() {
    // Suspends only this sequence, so update keeps running during the wait. The buttons and panel
    // are looked up after it, and one that no longer exists by then is skipped.
    co_await engine::WaitSeconds{kMenuDelay};
    setActive(replayBtn, true);
    setActive(backBtn, true);
    setActive(homeBtn, false);
    setActive(panel, true);
    engine::Log::debug("GameController: end menu shown");
}

void GameController::playRideMusic() {
    engine::GameObject* music = engine().findWithTag("LevelMusic");
    if (music == nullptr) return;  // started straight into the ride: no music object yet
    engine::Log::debug("..............name=" + music->name() +
                       ",sc=" + std::to_string(engine().scenes().activeSceneBuildIndex()));
    auto* source = music->getComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine::Log::error("GameController: the \"LevelMusic\" object \"" + music->name() +
                           "\" has no AudioSource; the ride music is not played");
        return;
    }
    // Reuses the source on the tagged object, replacing its clip with this ride's music.
    source->clip = bgMusic;
    source->play();
}

engine::GameObject& GameController::place(TemplateRef segment, float x) {
    // Only x varies: each piece starts at height and depth 0, so any vertical offset has to come
    // from within the template.
    return engine().instantiate(*segment, {x, 0.f, 0.f});
}

void GameController::setActive(const engine::ObjectRef& object, bool active) {
    // An unset or vanished reference is ignored, so a scene may leave out some of the menu
    // objects.
    if (engine::GameObject* o = object.get()) o->setActive(active);
}
