/*
 * Stands in for the SDL_mixer back-end while its module loads on a thread, then forwards calls to
 * it, or to a silent back-end if that fails. The loader thread only finds the module's entry;
 * make() calls it on the game thread, from adopt() once loading is done or from waitForBackEnd(),
 * which blocks. inUse_ is null until then and afterwards stays fixed, so the choice is made once.
 */
#include "platform/sdl_mixer_loader/lazy_sound_backend.h"

#include <utility>

#include "engine/asset_files.h"
#include "engine/log.h"
#include "platform/module_loader/run_time_module.h"

namespace platform_sound {

using engine::audio::AudioBackend;
using engine::audio::Voice;

std::vector<std::filesystem::path> LazySoundBackend::defaultModuleFiles() {
    return platform_modules::moduleFiles(TK_SDL_MIXER_MODULE_FILE);
}

LazySoundBackend::LazySoundBackend(std::filesystem::path contentDir,
                                   engine::audio::SdlAudioOptions options,
                                   std::vector<std::filesystem::path> moduleFiles)
    : contentDir_(std::move(contentDir)), options_(options), moduleFiles_(std::move(moduleFiles)) {
    // Read here because the module's entry takes the options as given and does not look at the
    // environment.
    options_.muted = options_.muted || engine::audio::muteRequestedByEnvironment();
}

LazySoundBackend::~LazySoundBackend() {
    // A std::thread destroyed while joinable ends the process, and load() writes to this object's
    // members, so destruction waits for it.
    if (loader_.joinable()) loader_.join();
}

void LazySoundBackend::start() {
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { load(); });
}

void LazySoundBackend::load() {
    std::string why;
    const auto use = [this](void* entry) {
        // Only stores the entry: calling it here would open the sound device on the loader's
        // thread.
        entry_ = reinterpret_cast<TkSdlMixerMakeSound>(entry);
        return true;
    };
    if (!platform_modules::openModule(moduleFiles_, TK_SDL_MIXER_MODULE_ENTRY, use, why)) {
        why_ = std::move(why);
    }
    // Must stay the last write: the release pairs with the acquire in adopt(), so whoever sees
    // true also sees entry_ and why_.
    done_.store(true, std::memory_order_release);
}

void LazySoundBackend::make() {
    // Waits when the load is still running; after adopt() has seen done_ there is next to nothing
    // left to wait for. Past the join, entry_ and why_ can be read freely.
    if (loader_.joinable()) loader_.join();
    if (entry_ != nullptr) {
        // The device opens here, on the game thread, as SDL wants of its subsystems.
        module_.reset(entry_(
            &engine::Log::write,
            [dir = contentDir_](const std::string& name) {
                return engine::resolveContentFile(dir, name);
            },
            options_));
    }
    if (module_ == nullptr) {
        engine::Log::error(std::string("sound: the SDL_mixer module ") + TK_SDL_MIXER_MODULE_FILE +
                           " cannot be used (" + (why_.empty() ? "it made no back-end" : why_) +
                           "); the game is silent");
        // Carries over the mute state, so muted() answers as it did before the back-end was
        // chosen.
        silent_.setMuted(options_.muted);
        inUse_ = &silent_;
        return;
    }
    inUse_ = module_.get();
}

void LazySoundBackend::adopt() {
    if (inUse_ == nullptr && started_ && done_.load(std::memory_order_acquire)) make();
}

AudioBackend& LazySoundBackend::waitForBackEnd() {
    if (inUse_ == nullptr) {
        // Does nothing when already started; otherwise the load begins now and make() waits for
        // all of it.
        start();
        make();
    }
    return *inUse_;
}

bool LazySoundBackend::loaded() {
    // The silent back-end has another address, so equality means that the module's own is in use.
    return &waitForBackEnd() == module_.get();
}

Voice LazySoundBackend::play(const engine::AudioClip& clip, bool loop, float volume) {
    return waitForBackEnd().play(clip, loop, volume);
}

// Before the back-end is made no voice can be its: nothing to stop, change or hear.
void LazySoundBackend::stop(Voice voice) {
    if (inUse_ != nullptr) inUse_->stop(voice);
}

void LazySoundBackend::setVolume(Voice voice, float volume) {
    if (inUse_ != nullptr) inUse_->setVolume(voice, volume);
}

bool LazySoundBackend::isSounding(Voice voice) const {
    return inUse_ != nullptr && inUse_->isSounding(voice);
}

void LazySoundBackend::playMusic(const engine::AudioClip& clip, bool loop, float volume) {
    waitForBackEnd().playMusic(clip, loop, volume);
}

void LazySoundBackend::stopMusic() {
    if (inUse_ != nullptr) inUse_->stopMusic();
}

void LazySoundBackend::setMusicVolume(float volume) {
    // Waits, as there is no field here to hold a music volume until the back-end exists.
    waitForBackEnd().setMusicVolume(volume);
}

// Muting before the back-end is made only changes how it will start: muted, it opens no device.
void LazySoundBackend::setMuted(bool muted) {
    if (inUse_ != nullptr) {
        inUse_->setMuted(muted);
    } else {
        // make() passes this on later. It also replaces a mute that came from the environment.
        options_.muted = muted;
    }
}

bool LazySoundBackend::muted() const {
    return inUse_ != nullptr ? inUse_->muted() : options_.muted;
}

}  // namespace platform_sound
