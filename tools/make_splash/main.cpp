// Makes the splash video: make_splash OUTPUT_FILE [--ppm SECONDS FILE] writes the title card
// animation as a video (and, for a look at one moment, that frame as a PPM image).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tools/make_splash/title_card.h"
#include "tools/video_writer/video_writer.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kFps = 30;

// The stream state is tested once at the end: if the file did not open or a write failed, the
// later writes do nothing and the result is false.
bool writePpm(const std::filesystem::path& file, const splash::Canvas& c) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "P6\n" << c.width() << " " << c.height() << "\n255\n";
    for (int i = 0; i < c.width() * c.height(); ++i) {
        // PPM has no alpha, so only the first three of each pixel's four bytes are written.
        out.write(reinterpret_cast<const char*>(c.data() + i * 4), 3);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: make_splash OUTPUT_FILE [--ppm SECONDS FILE]\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    // The still comes before the video, so if it cannot be written the run ends without opening
    // the video.
    if (argc == 5) {
        splash::Canvas still(kWidth, kHeight);
        splash::drawTitleCard(still, std::atof(argv[3]));
        if (!writePpm(argv[4], still)) return 1;
    }
    std::error_code ec;
    // The error code is not looked at, because a bare file name has an empty parent path and there
    // is then no folder to make.
    std::filesystem::create_directories(output.parent_path(), ec);
    std::string error;
    auto writer = videowriter::VideoWriter::open(output, {kWidth, kHeight, kFps, 3}, error);
    if (!writer) {
        std::fprintf(stderr, "make_splash: %s\n", error.c_str());
        return 1;
    }
    // 3.0 seconds at 30 frames a second gives 90 frames, showing times 0 to 89/30, about 2.97 s.
    const int frames = static_cast<int>(splash::kSplashSeconds * kFps);
    for (int i = 0; i < frames; ++i) {
        splash::Canvas canvas(kWidth, kHeight);
        splash::drawTitleCard(canvas, static_cast<double>(i) / kFps);
        // The stride is in bytes: rows are packed, so 960 pixels take 3840.
        if (!writer->writeFrame(canvas.data(), kWidth * 4)) {
            std::fprintf(stderr, "make_splash: %s\n", writer->error().c_str());
            return 1;
        }
    }
    if (!writer->finish()) {
        std::fprintf(stderr, "make_splash: %s\n", writer->error().c_str());
        return 1;
    }
    return 0;
}
