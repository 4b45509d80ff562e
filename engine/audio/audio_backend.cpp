#include "engine/audio/audio_backend.h"

#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

namespace engine::audio {
namespace {

// Engines and their back-ends; touched on the main thread only.
std::map<const Engine*, AudioBackend*>& installed() {
    static std::map<const Engine*, AudioBackend*> map;
    return map;
}

}  // namespace

AudioBackend& backendFor(const Engine& engine) {
    static NullAudioBackend none;
    const auto& map = installed();
    const auto it = map.find(&engine);
    return it != map.end() ? *it->second : none;
}

BackendInstallation::BackendInstallation(const Engine& engine,
                                         std::unique_ptr<AudioBackend> backend)
    : engine_(&engine), backend_(std::move(backend)) {
    if (backend_) installed()[engine_] = backend_.get();
}

BackendInstallation::~BackendInstallation() {
    release();
}

BackendInstallation::BackendInstallation(BackendInstallation&& other) noexcept
    : engine_(std::exchange(other.engine_, nullptr)), backend_(std::move(other.backend_)) {}

BackendInstallation& BackendInstallation::operator=(BackendInstallation&& other) noexcept {
    if (this != &other) {
        release();
        engine_ = std::exchange(other.engine_, nullptr);
        backend_ = std::move(other.backend_);
    }
    return *this;
}

void BackendInstallation::release() {
    if (engine_ != nullptr && backend_) {
        auto& map = installed();
        const auto it = map.find(engine_);
        if (it != map.end() && it->second == backend_.get()) map.erase(it);
    }
    backend_.reset();
    engine_ = nullptr;
}

bool muteRequestedByEnvironment() {
    const char* v = std::getenv("TK_MUTE");
    return v != nullptr && *v != 0 && std::string_view(v) != "0";
}

}  // namespace engine::audio
