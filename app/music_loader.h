#pragma once
// Creates the one music object of the whole run: a copy of musicTemplate (tagged "LevelMusic",
// with an AudioSource) that survives scene loads. A screen entered again finds it and makes no
// second one. Rides and the selection screen switch its clip.
#include "engine/component.h"
#include "engine/sequence.h"

namespace engine::content {
class Template;
template <class T>
class Fields;
}  // namespace engine::content

class MusicLoader : public engine::Component {
  public:
    static constexpr const char* kMusicTag = "LevelMusic";

    // Editor-set.
    const engine::content::Template* musicTemplate = nullptr;

    static void reflect(engine::content::Fields<MusicLoader>& f);
    std::string validateContent() const override;

    void start() override;

  private:
    engine::Sequence createMusicOnce();
};
