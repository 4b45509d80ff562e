/*
 * Holds one factory for the whole program and makes decoders through it; until
 * setVideoDecoderFactory() has installed one, makeVideoDecoder() returns nullptr.
 */
#include "engine/video/video_decoder.h"

#include <utility>

namespace engine {
namespace {

VideoDecoderFactory& factorySlot() {
    static VideoDecoderFactory factory;
    return factory;
}

}  // namespace

void setVideoDecoderFactory(VideoDecoderFactory factory) {
    factorySlot() = std::move(factory);
}

bool hasVideoDecoder() {
    return static_cast<bool>(factorySlot());
}

std::unique_ptr<VideoDecoder> makeVideoDecoder() {
    const auto& factory = factorySlot();
    return factory ? factory() : nullptr;
}

}  // namespace engine
