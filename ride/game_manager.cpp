#include "ride/game_manager.h"

#include <string>

#include "elements/disappear_on_tap.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"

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
}

void GameManager::awake() {
    if (engine::Camera* cam = engine().mainCamera()) camera = cam->gameObject().getComponentRef<engine::Camera>();
}

void GameManager::start() {
    DisappearOnTap::tap_count = 0;
    isEnd = false;
    allBg_PartCount = 0;
    addDis = 0.f;
    resetPatterIndex();
    colCount = kPatternRows;
    setBackground();
}

void GameManager::update() {
    engine::Camera* cam = camera.get();
    if (cam == nullptr) return;
    const float cameraX = cam->transform().position().x;
    if (cameraX > addDis * 0.4f && bg_clone_count < cloneLimit && !isEndPlatFormShow) {
        setBackground();
    }
}

void GameManager::resetPatterIndex() {
    i = 0;
    patternIndex = 6;
    ++allBg_PartCount;
    engine::Log::debug("Pattern no=" + std::to_string(patternIndex));
}

void GameManager::setBackground() {
    const int rowLength = (kPatternRows * kPatternColumns) / (colCount > 0 ? colCount : kPatternRows);
    if (i >= rowLength) {
        if (allBg_PartCount > allBg_PartCountLimit) {
            placeEnd();
            return;
        }
        resetPatterIndex();
    }
    if (isEnd) return;

    const int index = bgPattern[patternIndex][i];
    TemplateRef segment =
        index >= 0 && index < static_cast<int>(bg_part.size()) ? bg_part[index] : nullptr;
    if (segment == nullptr) {
        engine::Log::error("GameManager: no segment template at bg_part[" + std::to_string(index) +
                           "]");
        ++i;
        return;
    }
    const std::string& name = segment->name();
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
    const int trailing = bgPattern[0][0];
    if (trailing < static_cast<int>(bg_part.size()) && bg_part[trailing] != nullptr) {
        place(bg_part[trailing], addDis, 0.f);
    }
    isEndPlatFormShow = true;

    auto* analytics = NorrikPlugin::PluginManager::Instance()->analytics();
    analytics->LogEvent(tapOnEngine ? "Engine Tap Yes" : "Engine Tap No");
    analytics->LogEvent(tapOnPipe ? "Pipe Tap Yes" : "Pipe Tap No");
}

void GameManager::showAllElements(TemplateRef) {
    // Elements on ground and water segments are placed here (birds, tunnels, fish...).
}

void GameManager::showFruits() {}

engine::GameObject& GameManager::place(TemplateRef segment, float x, float y) {
    return engine().instantiate(*segment, {x, y, 0.f});
}

float GameManager::width(TemplateRef segment) {
    if (segment == nullptr) return 0.f;
    const auto* box = segment->rootComponent<engine::BoxCollider2D>();
    if (box == nullptr) {
        engine::Log::error("GameManager: template \"" + segment->name() + "\" has no BoxCollider2D");
        return 0.f;
    }
    return box->size.x;
}

bool GameManager::isGroundName(std::string_view name) {
    return name == "ground" || name == "Upper_Ground" || name == "Lowerer_ground";
}
