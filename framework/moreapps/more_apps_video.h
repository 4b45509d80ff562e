#pragma once
// The video tile: a UI element promoting one of the studio's apps with a short video. When it
// starts it fetches the video feed (in the background; the tile shows nothing until it is
// ready), picks one entry at random, shows the app's name, downloads the video into the cache
// (MoreApps/Videos) and plays it through the engine's video player into the tile's picture. A
// tap opens the app's store link, with the referrer suffix, only through the parental gate.
// Without network, with the feed failing or after a parent's opt-out, the content is hidden.
//
// Authored layout: the tile (this component and a Button) with descendants named "GameText"
// (Text), "ImageObj" (RawImage) and "Screen" (VideoPlayer, renderMode "RenderTexture").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"
#include "framework/moreapps/video_feed.h"

namespace engine {
class Text;
class RawImage;
class VideoPlayer;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

namespace NorrikPlugin::MoreApps {

class MoreAppsVideo : public engine::Component {
  public:
    static constexpr const char* kReferrerSuffix =
        "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Dmoreapps%26utm_campaign%3Dsmallvideo";
    static constexpr const char* kVideoFolder = "Videos";
    static constexpr const char* kVideoFile = "tile.mp4";

    static void reflect(engine::content::Fields<MoreAppsVideo>& f);

    void start() override;
    void update() override;

    // The tap: the chosen app's store link, through the parental gate. Nothing before a video
    // is chosen.
    void OnTapped();

    // -1 until an entry is chosen.
    std::int32_t CurrentPlaying() const { return CurrentPlaying_; }
    const std::vector<URL>& URLs() const { return URLs_; }
    bool InternetON() const { return InternetON_; }
    bool videoReady() const { return videoReady_; }

  private:
    engine::Sequence DownloadXML();
    engine::Sequence DownloadVideo(std::string link);
    void hideContent();

    std::vector<URL> URLs_;
    std::int32_t CurrentPlaying_ = -1;
    bool InternetON_ = false;
    bool videoReady_ = false;
    engine::ComponentRef<engine::Text> GameText_;
    engine::ComponentRef<engine::RawImage> ImageObj_;
    engine::ComponentRef<engine::VideoPlayer> Screen_;
};

}  // namespace NorrikPlugin::MoreApps
