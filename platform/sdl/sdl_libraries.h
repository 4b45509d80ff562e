#pragma once
// Keeps SDL2_image and SDL2_ttf initialised while alive. Neither needs a display, so offscreen
// drawing can use them on a server.
namespace frontend {

class SdlLibraries {
  public:
    SdlLibraries();
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    bool fontsReady() const { return fonts_; }

  private:
    bool fonts_ = false;
    bool images_ = false;
};

}  // namespace frontend
