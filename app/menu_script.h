#pragma once
// The button handler of the screens and of the list-based rides: opens scenes, reports the
// buttons and, when a ride is left, its tap statistics; switches the music to the selection
// screen's clip when a ride returns there.
#include <string>

#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class MenuScript : public engine::Component {
  public:
    static constexpr const char* kSelectionMusic = "Audio/drop";

    static void reflect(engine::content::Fields<MenuScript>& f);

    // "Home": reports "Home" with the current scene and loads "Home". Any other name reports
    // itself with the current scene, except on the selection screen, where nothing happens.
    void ButtonName(const std::string& name);
    // Loads `scenename` at the end of the frame. From the selection screen it reports "Game
    // Opened"; from anywhere else the tap statistics, "Engine Tap" and "Pipe Tap" of the scene
    // being left (and back on the selection screen its music). Once the play time is up a ride
    // opens only after a passed parental gate (ride_gate).
    void LoadScene(const std::string& scenename);
    // The selection screen plays its animated promotion when it next opens.
    void OnBackButtonClick();
    // "No of Objects Clicked" with the bucket of TrainBody::tapObjectCount.
    void TapObjectCountAnalytics();

  private:
    void playSelectionMusic();
};
