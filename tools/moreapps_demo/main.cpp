// The cross-promotion demo server: serves on 127.0.0.1 a feed, its version file, corner
// pictures, bottom icons, promotion pages, a video feed and a video, all made here, so that the
// whole loop (version check, cache, corner thumbnail, bottom strip, video tile) can be seen on
// the desktop. See docs/moreapps-demo.md and scripts/moreapps-demo.sh.
//
//   moreapps_demo [--port N] [--version TEXT]
//
// Prints "serving http://127.0.0.1:N" when it is ready and runs until it is stopped.
#include <httplib.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/png_writer/png_writer.h"
#include "tools/video_writer/video_writer.h"

namespace {

struct Served {
    // Raw bytes as well as text: the pictures and the video are kept here too.
    std::string body;
    std::string type;
};

std::string bytes(const std::vector<std::uint8_t>& b) {
    // Copying by iterators keeps zero bytes, which a C string would end at.
    return {b.begin(), b.end()};
}

// A few seconds of a ball bouncing over a meadow, in the feed's video tile.
std::string makeVideo() {
    // The process id in the name keeps two servers started together from writing the same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("moreapps-demo-" + std::to_string(::getpid()) + ".mp4");
    std::string error;
    constexpr int w = 320, h = 180, frames = 90;
    auto writer = videowriter::VideoWriter::open(file, {w, h, 30, 4}, error);
    // Without a video the server still starts, and the video's address answers with an empty body.
    if (writer == nullptr) {
        std::cerr << "moreapps_demo: no video: " << error << "\n";
        return {};
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int f = 0; f < frames; ++f) {
        const float t = static_cast<float>(f) / frames;
        const float bx = 40.f + 240.f * t;
        // The absolute sine over 3 pi gives three bounces. The height is measured up from the
        // bottom edge and runs from 60 to 130; with a radius of 20, the ball at its lowest just
        // touches the meadow, which is 40 high.
        const float by = 60.f + 70.f * std::abs(std::sin(t * 3.14159f * 3.f));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                const bool ground = y > h - 40;
                // Rows count down from the top, so h - y turns the row into a height that can be
                // compared with by.
                const float dx = x - bx, dy = (h - y) - by;
                const bool ball = dx * dx + dy * dy < 20.f * 20.f;
                // The ball is tested first so that it is drawn in front of both the meadow and the
                // sky.
                p[0] = ball ? 240 : ground ? 110 : 150;
                p[1] = ball ? 90 : ground ? 190 : 210;
                p[2] = ball ? 60 : ground ? 90 : 245;
                p[3] = 255;
            }
        }
        writer->writeFrame(rgba.data(), w * 4);
    }
    // The writer has to finish before the file is read back, or the end of the video could be
    // missing from the copy.
    writer->finish();
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The input stream is still open here; on POSIX systems an open file can be removed, and its
    // data is already in s.
    std::filesystem::remove(file);
    return s.str();
}

// Builds every answer up front, keyed by request path without host or query. The base goes into
// the links inside the feeds and pages, so it must carry the same host and port the server will
// listen on.
std::map<std::string, Served> makeContent(const std::string& base, const std::string& version) {
    std::map<std::string, Served> out;
    out["/versionInfo/Tiddlekin_Plimtrot_Android.txt"] = {version, "text/plain"};
    const char* apps[] = {"tractor", "boats", "rockets", "bus"};
    // Paired with apps by index: the corner pictures use the first two entries and the bottom
    // icons all four, so both arrays must keep the same length and order.
    const std::uint32_t colours[] = {0xE4572E, 0x2E86AB, 0xF3A712, 0x6A994E};
    std::ostringstream feed;
    feed << "<LOAD>\n";
    const char* corners[] = {"topright", "topright"};
    for (int i = 0; i < 2; ++i) {
        const std::string picture = "/thumbs/corner_" + std::string(apps[i]) + ".png";
        // The same string serves as the map key and, after the base, as the link in the feed, so
        // the two cannot drift apart.
        out[picture] = {bytes(pngwriter::badgePng(256, 256, colours[i])), "image/png"};
        const std::string page = "/pages/" + std::string(apps[i]) + ".html";
        out[page] = {"<html><body><h1>" + std::string(apps[i]) + "</h1><a href=\"" + base +
                         "/store/details?id=com.tiddlekin." + apps[i] +
                         "\">get it</a> "
                         "<a href=\"" +
                         base + "/back\">back</a></body></html>",
                     "text/html"};
        // The first picture gets priority 3 and the second 1, while both ask for the same corner.
        feed << "  <Img priority=\"" << (i == 0 ? 3 : 1) << "\" scale=\"0.18\" Align=\""
             << corners[i] << "\" Imagelink=\"" << base << picture << "\" ImageClicklink=\"" << base
             << page << "\"/>\n";
    }
    feed << "  <Icon>\n";
    for (int i = 0; i < 4; ++i) {
        const std::string icon = "/icons/icon_" + std::string(apps[i]) + ".png";
        out[icon] = {bytes(pngwriter::badgePng(96, 96, colours[i])), "image/png"};
        feed << "    <Bottom Imagelink=\"" << base << icon << "\" ImageClicklink=\"" << base
             << "/store/details?id=com.tiddlekin." << apps[i] << "\"/>\n";
    }
    feed << "  </Icon>\n</LOAD>\n";
    // Stored only now, once the closing tags are in, because str() takes a copy of the text.
    out["/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml"] = {feed.str(), "application/xml"};
    out["/VideoMoreapps/xmlForVideos/plimtrot_Android.xml"] = {
        "<LOAD>\n  <Link AppName=\"Bouncy Meadow\" VideoLink=\"" + base +
            "/videos/meadow.mp4\" AppLink=\"" + base +
            "/store/details?id=com.tiddlekin.meadow\"/>\n</LOAD>\n",
        "application/xml"};
    out["/videos/meadow.mp4"] = {makeVideo(), "video/mp4"};
    // One entry answers for all the apps: the id comes after the question mark, and the lookup
    // uses the path alone.
    out["/store/details"] = {"<html><body><h1>The store page of a sibling app</h1></body></html>",
                             "text/html"};
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8123;
    std::string version = "1";
    // Arguments are read in pairs of name and value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--port") {
            port = std::atoi(argv[i + 1]);
        } else if (a == "--version") {
            version = argv[i + 1];
        } else {
            std::cerr << "usage: moreapps_demo [--port N] [--version TEXT]\n";
            return 2;
        }
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // The video is made in here, so this takes a moment and is done before the port is opened.
    const std::map<std::string, Served> content = makeContent(base, version);
    httplib::Server server;
    // The pattern takes any path and the map decides what exists. Requests may run on several
    // threads at once; they share the map without a lock because it is const and outlives the
    // server.
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        const auto it = content.find(req.path);
        // The log goes to stderr, which leaves stdout to the ready line.
        std::cerr << "moreapps_demo: GET " << req.path << (it == content.end() ? " 404" : " 200")
                  << "\n";
        if (it == content.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second.body, it->second.type);
    });
    // Binding comes before the ready line is printed, so whoever waits for that line can connect
    // at once. If the port is taken, the line never appears.
    if (!server.bind_to_port("127.0.0.1", port)) {
        std::cerr << "moreapps_demo: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // std::endl flushes, so a script reading through a pipe gets the line right away.
    std::cout << "serving " << base << " (version \"" << version << "\")" << std::endl;
    // Blocks while requests are served; nothing here stops the server, so the process normally
    // ends by a signal.
    server.listen_after_bind();
    return 0;
}
