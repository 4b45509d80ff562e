#pragma once
// The platform back-ends an engine works through, handed to it at construction. Pointers are
// not owned and must outlive the engine; the engine fills in its own null back-end for each
// one left empty (draws nothing, plays nothing, decodes nothing, is offline, opens no URL,
// reports EngineConfig's facts, has no native bridge), so a default Platform is headless.
namespace engine {

class RenderBackend;
class VideoBackend;
class WebRequests;
class UrlOpener;
class DeviceFacts;
class NativeBridge;
namespace audio {
class AudioBackend;
}

struct Platform {
    RenderBackend* drawing = nullptr;  // the scene is drawn through it at step 8 of each frame
    audio::AudioBackend* sound = nullptr;
    VideoBackend* video = nullptr;
    WebRequests* web = nullptr;  // polled at step 1 of each frame
    UrlOpener* urls = nullptr;
    DeviceFacts* device = nullptr;
    NativeBridge* bridge = nullptr;
};

}  // namespace engine
