#pragma once
// The parents' corner: a panel for grown-ups, opened only behind the parental gate (see
// GrownUpButton). It sets music and effects volume, anonymous play statistics, the "more apps"
// opt-out and the play-time limit (parent_settings, stored and applied at once), shows our
// privacy note page by page, and closes with "Done" or its cross. Placed from the shared
// template "ParentsCorner", a canvas of its own over the scene with a shade that takes every
// stray tap; its parts are found by name (docs/content-format.md, "Framework panels").
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {
class Engine;
class GameObject;
class Text;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

class ParentsCorner : public engine::Component {
  public:
    static constexpr const char* kTemplate = "ParentsCorner";
    static constexpr int kPrivacyLinesPerPage = 6;

    // Places the corner unless one is open; returns it (nullptr without its template).
    static ParentsCorner* open(engine::Engine& e);

    static void reflect(engine::content::Fields<ParentsCorner>& f);

    void start() override;

    void MusicQuieter();
    void MusicLouder();
    void EffectsQuieter();
    void EffectsLouder();
    void ToggleStatistics();
    void ToggleMoreApps();
    void SetPlayLimit(std::int64_t minutes);
    void ShowPrivacy();
    void PrivacyNext();
    void PrivacyPrevious();
    void ShowSettings();
    void Close();

    bool showingPrivacy() const { return privacyShown_; }
    int privacyPage() const { return privacyPage_; }
    int privacyPageCount() const;
    // Our privacy note, one line each, in the device's language.
    static std::vector<std::string> privacyLines(engine::Engine& e);
    // Every text the corner shows: table key and English text.
    static std::vector<std::pair<std::string, std::string>> texts();

  private:
    void refresh();
    void showPrivacyPage();
    engine::GameObject* part(std::string_view name) const;
    void setText(std::string_view part, const std::string& text);
    void setOn(std::string_view part, bool on);
    void setFill(std::string_view part, int percent);
    std::string text(const char* key, const char* fallback) const;

    std::vector<std::string> privacy_;
    bool privacyShown_ = false;
    int privacyPage_ = 0;
};
