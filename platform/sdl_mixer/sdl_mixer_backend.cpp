/*
 * Plays sounds on SDL_mixer channels and music on its single music stream, with the whole mix
 * passed through a peak limiter. openDevice() must succeed before anything plays; until then play
 * calls return an empty voice or do nothing. Clips are loaded at first use and kept by resolved
 * file until the destructor. A voice is a channel plus a serial, so that a handle to an earlier
 * sound cannot touch a later one on the same channel. Volumes are kept as asked for and muting is
 * applied only on the way to the mixer, so unmuting restores them.
 */
#include "platform/sdl_mixer/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/assets.h"

namespace engine::audio {
namespace {

constexpr int kMaxChannels = 256;
// The mix stays below -3 dBFS (0.708 of full scale), with a little room for rounding.
constexpr float kCeiling = 0.7f;

// Why a clip file could not be loaded, in words a person can act on.
std::string loadError(const AudioClip& clip, const std::string& file) {
    // The two plain causes come first: an empty name never reaches the mixer's loader, so
    // Mix_GetError() would have nothing to say about it.
    if (clip.file.empty()) return "the clip names no file";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "no such file";
    return Mix_GetError();
}

}  // namespace

SdlMixerBackend::SdlMixerBackend(SoundLogWrite log, ClipFileResolver files, SdlAudioOptions options)
    : log_(log), files_(std::move(files)), options_(options), muted_(options.muted) {
    // Returns with tried_ still false, which is what lets the first setMuted(false) open the
    // device.
    if (muted_) {
        log_(LogLevel::Debug, "Sound muted: no audio device opened");
        return;
    }
    openDevice();
}

void SdlMixerBackend::openDevice() {
    tried_ = true;
    const SdlAudioOptions& options = options_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_(LogLevel::Warning,
             std::string("Sound is off: no audio device (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_(LogLevel::Warning,
             std::string("Sound is off: the audio device did not open (") + Mix_GetError() + ")");
        // Undoes the init above, since the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    int frequency = 0;
    Uint16 format = 0;
    int outputs = 0;
    // The limiter reads the stream as native 16-bit stereo, so it is hooked in only when the
    // device was really opened that way.
    if (Mix_QuerySpec(&frequency, &format, &outputs) != 0 && format == AUDIO_S16SYS &&
        outputs == 2) {
        // Built with the device's actual rate, and before the hook is set, because from then on
        // the mixer's thread uses it. The hook keeps the address of limiter_, so this object must
        // stay where it is.
        limiter_ = PeakLimiter(kCeiling, frequency);
        Mix_SetPostMix(
            [](void* limiter, Uint8* stream, int bytes) {
                static_cast<PeakLimiter*>(limiter)->process(
                    reinterpret_cast<std::int16_t*>(stream),
                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t), 2);
            },
            &limiter_);
    }
    // The tables are sized by the count the mixer reports, not the one asked for, so each channel
    // index it returns fits them.
    const int channels = Mix_AllocateChannels(std::max(1, options.channels));
    serials_.assign(static_cast<std::size_t>(channels), 0);
    volumes_.assign(static_cast<std::size_t>(channels), 1.f);
    log_(LogLevel::Debug, muted_ ? "Sound on (muted)" : "Sound on");
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    // Order matters: the hook goes first as it points into this object, then playback stops, and
    // only then are the clips freed that channels or music might still be reading. Null entries
    // from failed loads are accepted by both free calls.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [file, music] : musics_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerBackend::fileOf(const AudioClip& clip) const {
    return files_(clip.file).string();
}

Mix_Chunk* SdlMixerBackend::chunkFor(const AudioClip& clip) {
    const std::string file = fileOf(clip);
    // Clips with different names but the same resolved file share one chunk. A remembered null is
    // returned here as well, without another read.
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = clip.file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) {
        log_(LogLevel::Warning, "Sound clip \"" + clip.name + "\" could not be loaded from " +
                                    file + ": " + loadError(clip, file));
    }
    chunks_[file] = chunk;  // a failure is remembered too: one log line per file
    return chunk;
}

Mix_Music* SdlMixerBackend::musicFor(const AudioClip& clip) {
    const std::string file = fileOf(clip);
    if (auto it = musics_.find(file); it != musics_.end()) return it->second;
    Mix_Music* music = clip.file.empty() ? nullptr : Mix_LoadMUS(file.c_str());
    if (music == nullptr) {
        log_(LogLevel::Warning, "Music clip \"" + clip.name + "\" could not be loaded from " +
                                    file + ": " + loadError(clip, file));
    }
    musics_[file] = music;
    return music;
}

int SdlMixerBackend::mixerVolume(float volume) const {
    if (muted_) return 0;
    // Maps 0..1 to the mixer's 0..128, with values outside clamped: 0.5 gives 64, 0.3 gives 38.
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Say a sound got channel 3 with serial 7, and the channel was later reused with serial 12: the
// old voice {3, 7} no longer matches, so stopping it leaves the new sound alone. A finished sound
// still matches until its channel is reused, which is why isSounding() also asks the mixer.
bool SdlMixerBackend::owns(Voice voice) const {
    return open_ && voice.valid() && static_cast<std::size_t>(voice.channel) < serials_.size() &&
           serials_[static_cast<std::size_t>(voice.channel)] == voice.serial;
}

Voice SdlMixerBackend::play(const AudioClip& clip, bool loop, float volume) {
    if (!open_) return {};
    Mix_Chunk* chunk = chunkFor(clip);
    if (chunk == nullptr) return {};
    // The loop argument counts repeats after the first pass: 0 plays once, -1 forever.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && serials_.size() < kMaxChannels) {
        // Every channel is busy: add more rather than drop the sound.
        const int more = Mix_AllocateChannels(
            static_cast<int>(std::min<std::size_t>(serials_.size() * 2, kMaxChannels)));
        // New channels get serial 0, while nextSerial_ starts at 1. The channel count doubles each
        // time, such as 16 to 32, up to 256; with all of those busy the sound is dropped and an
        // empty voice returned.
        serials_.resize(static_cast<std::size_t>(more), 0);
        volumes_.resize(static_cast<std::size_t>(more), 1.f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return {};
    const auto c = static_cast<std::size_t>(channel);
    serials_[c] = nextSerial_++;
    volumes_[c] = volume;
    // Set for each sound, as the channel still has the volume of the one before it.
    Mix_Volume(channel, mixerVolume(volume));
    return {channel, serials_[c]};
}

void SdlMixerBackend::stop(Voice voice) {
    if (owns(voice)) Mix_HaltChannel(voice.channel);
}

void SdlMixerBackend::setVolume(Voice voice, float volume) {
    if (!owns(voice)) return;
    volumes_[static_cast<std::size_t>(voice.channel)] = volume;
    Mix_Volume(voice.channel, mixerVolume(volume));
}

bool SdlMixerBackend::isSounding(Voice voice) const {
    return owns(voice) && Mix_Playing(voice.channel) != 0;
}

void SdlMixerBackend::playMusic(const AudioClip& clip, bool loop, float volume) {
    if (!open_) return;
    Mix_Music* music = musicFor(clip);
    // The old music stops even when the new clip could not be loaded, so a bad file leaves silence
    // rather than the wrong tune.
    Mix_HaltMusic();
    if (music == nullptr) return;
    musicVolume_ = volume;
    Mix_VolumeMusic(mixerVolume(volume));
    // Unlike for channels, the count here is of whole plays: 1 is once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log_(LogLevel::Warning,
             "Music clip \"" + clip.name + "\" did not start: " + Mix_GetError());
    }
}

void SdlMixerBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixerBackend::setMusicVolume(float volume) {
    // Kept without a device too, so that it applies when unmuting opens one.
    musicVolume_ = volume;
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerBackend::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0;
}

void SdlMixerBackend::setMuted(bool muted) {
    muted_ = muted;
    // muted_ is already updated here, as mixerVolume() below depends on it. tried_ keeps a device
    // that failed to open from being asked for at each unmute.
    if (!muted_ && !tried_) openDevice();
    if (!open_) return;
    // Muted sounds run on at volume 0, so after unmuting they are heard at the point they have
    // reached, not from where they were muted.
    for (std::size_t c = 0; c < volumes_.size(); ++c) {
        Mix_Volume(static_cast<int>(c), mixerVolume(volumes_[c]));
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

}  // namespace engine::audio
