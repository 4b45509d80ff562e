#pragma once
// Track builder of the pattern-table ride: places segment copies ahead of the camera from a
// fixed pattern, within the live-segment budget, and closes the track with the end platform.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/content/registry.h"
#include "engine/object_ref.h"

namespace engine::content {
class Template;
struct ObjectContent;
}  // namespace engine::content

class GameManager : public engine::Component {
  public:
    using TemplateRef = const engine::content::Template*;

    // Ride-wide state shared by the builders, the drives, the signals and the elements.
    static inline bool isEnd = false;
    static inline bool tapOnEngine = false;
    static inline bool tapOnPipe = false;
    static inline std::int32_t bg_clone_count = 0;
    static inline std::int32_t cloneLimit = 5;
    static inline std::int32_t colCount = 0;

    static constexpr int kPatternRows = 7;
    static constexpr int kPatternColumns = 16;
    using Pattern = std::array<std::array<std::int32_t, kPatternColumns>, kPatternRows>;
    static const Pattern kPattern;

    // Editor-set.
    std::vector<TemplateRef> bg_part;
    TemplateRef EndplatForm = nullptr;
    std::int32_t allBg_PartCountLimit = 1;

    // Editor-set element templates placed on ground and water copies.
    TemplateRef sky_fall = nullptr;
    TemplateRef bird1 = nullptr;
    TemplateRef bird2 = nullptr;
    TemplateRef treeWithBird = nullptr;
    TemplateRef balloon = nullptr;
    TemplateRef upperTurnnel = nullptr;
    std::vector<TemplateRef> fruits;
    TemplateRef redFish = nullptr;
    TemplateRef turtle = nullptr;
    TemplateRef treasureChest = nullptr;
    TemplateRef rabbit = nullptr;

    static void reflect(engine::content::Fields<GameManager>& f);

    void awake() override;
    void start() override;
    void update() override;

    // Templates 0, 9 and 10 and the end platform, each with its length collider; fruits >= 3.
    // A disabled GameManager builds nothing and is not checked: a ride of the other builder
    // carries one only for LoadScene.
    std::string validateContent() const override;
    // Element templates that burst when tapped need the scene's burst effects.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    // The end-of-ride buttons' operation: resets the segment budget, reports the button and
    // loads the next scene at the end of the frame. "reply" replays "TrainS2", "back" and
    // "Home" load "Home" (with different events), anything else is a scene name.
    void LoadScene(const std::string& scenename);
    // The ride's tap statistics: "No of Objects Clicked" with the bucket of
    // DisappearOnTap::tap_count (bound to the ride's home button).
    void HomeAnalytics();

    void setBackground();
    void resetPatterIndex();
    void repeatePart(int repeat, TemplateRef segment);

    // Element placement for a segment copy whose start is the current addDis.
    void showAllElements(TemplateRef segment);
    void showFruits();
    // Places a copy of g at (addDis + x_, y_); nullptr (and an error line) without a template.
    engine::GameObject* createElement(TemplateRef g, float x_, float y_);
    // In-place shuffle: entry i swaps with one drawn from i ... length - 1.
    std::vector<TemplateRef>& shuffleArray(std::vector<TemplateRef>& texts);
    void showRedFish();
    void showRedFish2();
    void showTurtle();
    void showTreasureChest();
    void showRabbit();

    // The x size of the template's own box collider: the segment's length.
    static float width(TemplateRef segment);
    static bool isGroundName(std::string_view name);

    // Read by tests and the runner's state trace.
    float builtLength() const { return addDis; }
    bool endPlatformShown() const { return isEndPlatFormShow; }
    std::int32_t passCount() const { return allBg_PartCount; }
    std::int32_t column() const { return i; }
    std::int32_t groundChoice() const { return ranGroundNum; }
    std::int32_t underwaterChoice() const { return ranUnderwaterNum; }

  private:
    void placeEnd();
    engine::GameObject& place(TemplateRef segment, float x, float y);

    engine::ComponentRef<engine::Camera> camera;
    Pattern bgPattern = kPattern;
    std::int32_t i = 0;
    std::int32_t patternIndex = -1;
    std::int32_t allBg_PartCount = 0;
    float addDis = 0.f;
    bool isEndPlatFormShow = false;
    std::int32_t ranGroundNum = 0;
    std::int32_t lastGroundNum = 0;
    std::int32_t ranUnderwaterNum = 0;
    std::int32_t lastUnderwaterNum = 0;
};
