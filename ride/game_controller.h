#pragma once
// Track builder of the list-based ride: lays out a list built from shuffled pools of segments
// (common, one-time, pairs), closes it with the end platform and a closing segment, and opens
// the end menu five seconds after the train has reached the end platform.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"
#include "ride/scene_records.h"

namespace engine {
struct AudioClip;
class GameObject;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class GameController : public engine::Component {
  public:
    using TemplateRef = const engine::content::Template*;

    // Ride-wide state of list-based rides.
    static inline bool isShowMenu = false;
    static inline std::vector<const engine::AudioClip*> tapSounds;
    // Rotating cursors of the elements (mountains, hanging objects, pipes, burst effects).
    static inline std::int32_t mObject = 0;
    static inline std::int32_t hObject = 0;
    static inline std::int32_t pObject = 0;
    static inline std::int32_t mEffects = 0;

    static constexpr float kMenuDelay = 5.f;

    // Editor-set.
    std::vector<TemplateRef> common_bg;
    std::vector<TemplateRef> oneTime_bg;
    std::vector<Pair> pair_bg;
    TemplateRef lastBg = nullptr;
    std::int32_t bgCOunt = 21;
    TemplateRef EndplatForm = nullptr;
    engine::ObjectRef replayBtn;
    engine::ObjectRef backBtn;
    engine::ObjectRef homeBtn;
    engine::ObjectRef panel;
    std::vector<const engine::AudioClip*> sounds;
    std::vector<TemplateRef> disappearEffects;
    const engine::AudioClip* bgMusic = nullptr;
    std::int32_t CloneLimit = 5;

    static void reflect(engine::content::Fields<GameController>& f);
    // Non-empty pools of segments with their length colliders, lastBg and the end platform.
    std::string validateContent() const override;
    // Segments that dress themselves need, on this object, the element sequence (a featured
    // element) and the planet pool (a planet); segments whose scenery releases tap-to-burst
    // items need the scene's burst effects.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void awake() override;
    void start() override;
    void update() override;

    void GenerateBAckGround_index();
    void setBackground();
    void repeatePart(int repeat, TemplateRef bg);
    std::vector<TemplateRef>& shuffleArray(std::vector<TemplateRef>& texts);
    engine::Sequence Example();

    // Read by tests and the runner's state trace.
    const std::vector<TemplateRef>& list() const { return bgs; }
    float builtLength() const { return addDis; }
    bool endPlatformShown() const { return isEndPlatFormShow; }
    std::int32_t cursor() const { return i; }

  private:
    void playRideMusic();
    engine::GameObject& place(TemplateRef segment, float x);
    static void setActive(const engine::ObjectRef& object, bool active);

    std::vector<TemplateRef> bgs;
    engine::ComponentRef<engine::Camera> camera;
    std::int32_t i = 0;
    float addDis = 0.f;
    bool isEndPlatFormShow = false;
    bool menuStarted_ = false;  // the end-menu sequence runs at most once per ride
};
