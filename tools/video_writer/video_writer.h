#pragma once
// Encodes RGBA frames into a video file (MPEG-4 part 2 in the container the file name's
// extension picks). Used at build time for the splash video and by tests that need a real file.
// Output is bit-exact for the same frames.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace videowriter {

struct VideoWriterOptions {
    int width = 320;
    int height = 180;
    int framesPerSecond = 30;
    int quality = 4;  // encoder quantiser: 2 (best) .. 31
};

class VideoWriter {
  public:
    // Null with `error` set when the file or the encoder cannot be opened.
    static std::unique_ptr<VideoWriter> open(const std::filesystem::path& file,
                                             const VideoWriterOptions& options, std::string& error);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // One frame of width x height RGBA pixels, rows `stride` bytes apart.
    bool writeFrame(const std::uint8_t* rgba, int stride);
    // Flushes the encoder and closes the file; false when anything failed on the way.
    bool finish();
    const std::string& error() const { return error_; }

  private:
    struct Impl;
    explicit VideoWriter(std::unique_ptr<Impl> impl);
    bool drain(bool flushing);

    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace videowriter
