/*
 * Turns the command line into a RunOptions, or into one error message. A single pass over the
 * arguments sets fields and checks each value on its own; the rules between options are checked
 * after the pass, so the order of the flags does not matter to them. The first problem found ends
 * the parse, and the options are handed over only when everything has passed.
 */
#include "runner/options.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

// Accepts the text only if the whole of it is one number that fits T: "12x" stops before the end,
// "" has no digits, and a value too large for T comes back as an error code. A leading space or
// plus sign is refused too, as is a minus sign for an unsigned T.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// strtod reports no error for empty text, hence the first test. It also accepts "nan" and "inf",
// so callers must check the range themselves.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}  // namespace

std::string usage() {
    return "usage: tiddlekin-train [--headless] [--scene NAME] [--seconds S | --frames N]\n"
           "                       [--seed N] [--content DIR] [--data-dir DIR] [--screen WxH]\n"
           "                       [--development-build] [--offline] [--input FILE] [--trace "
           "FILE]\n"
           "                       [--trace-state N] [--autoplay | --no-autoplay] [--quiet] "
           "[--fullscreen]\n"
           "                       [--monkey]\n"
           "                       [--screenshot FILE --at SECONDS]... "
           "[--dialog parental-gate|rate-us|more-apps]\n"
           "                       [--plugin-script FILE] [--web-page URL]\n";
}

// Help returns at once, leaving the options empty and later arguments unread; a bad argument
// before it still wins, as the loop stops there first.
ParseResult parseOptions(const std::vector<std::string>& args) {
    RunOptions o;
    ParseResult result;
    // Leaves result.options empty, which is how a caller tells failure from success.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes the next argument as the value and moves k onto it, so the loop does not read it
        // as an option. The value is taken whatever it looks like: "--scene --quiet" names a scene
        // "--quiet". False when the arguments have run out.
        auto value = [&](std::string& out) {
            if (k + 1 >= args.size()) return false;
            out = args[++k];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            result.help = true;
            return result;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--development-build") {
            o.developmentBuild = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dialog") {
            if (!value(o.dialog) ||
                (o.dialog != "parental-gate" && o.dialog != "rate-us" && o.dialog != "more-apps")) {
                return fail("--dialog needs parental-gate, rate-us or more-apps");
            }
        } else if (a == "--plugin-script") {
            if (!value(v) || v.empty()) return fail("--plugin-script needs a file");
            o.pluginScript = v;
        } else if (a == "--web-page") {
            if (!value(o.webPage) || o.webPage.empty()) return fail("--web-page needs an address");
        } else if (a == "--no-autoplay") {
            o.noAutoplay = true;
        } else if (a == "--monkey") {
            o.monkey = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            // A time below 0 marks a picture still waiting for its --at, so only the last entry
            // can be waiting.
            if (!o.screenshots.empty() && o.screenshots.back().at < 0)
                return fail("--screenshot " + o.screenshots.back().file.string() +
                            " needs --at SECONDS after it");
            // The -1 is replaced by the next --at: "--screenshot a.png --at 2 --screenshot b.png
            // --at 5" gives a.png at 2 and b.png at 5.
            o.screenshots.push_back({v, -1.0});
        } else if (a == "--at") {
            double s = 0;
            if (o.screenshots.empty() || o.screenshots.back().at >= 0)
                return fail("--at follows a --screenshot FILE");
            // Written as !(s >= 0) rather than s < 0 so that NaN is refused as well; the upper
            // bound also stops infinity. Zero is allowed here, unlike for --seconds.
            if (!value(v) || !parseDouble(v, s) || !(s >= 0) || s > 1e7)
                return fail("--at needs a game time in seconds, got '" + v + "'");
            o.screenshots.back().at = s;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !parseDouble(v, s) || !(s > 0) || s > 1e7)
                return fail("--seconds needs a positive number, got '" + v + "'");
            o.seconds = s;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !parseNumber(v, n) || n <= 0)
                return fail("--frames needs a positive whole number, got '" + v + "'");
            o.frames = n;
        } else if (a == "--seed") {
            // The seed is unsigned and parsed straight into its field, so "-1" is refused. seedSet
            // tells a given 0 from the default 0.
            if (!value(v) || !parseNumber(v, o.seed))
                return fail("--seed needs a whole number, got '" + v + "'");
            o.seedSet = true;
        } else if (a == "--content") {
            if (!value(v)) return fail("--content needs a folder");
            o.contentDir = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--screen") {
            if (!value(v)) return fail("--screen needs WxH, for example 1920x1080");
            // Splits at the first x: "1920x1080" gives "1920" and "1080". With a second x, as in
            // "1920x1080x2", the height text is "1080x2" and fails as a number.
            const auto x = v.find('x');
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.screenWidth) ||
                !parseNumber(v.substr(x + 1), o.screenHeight) || o.screenWidth <= 0 ||
                o.screenHeight <= 0 || o.screenWidth > 16384 || o.screenHeight > 16384)
                return fail("--screen needs WxH, for example 1920x1080, got '" + v + "'");
            o.screenSet = true;
        } else if (a == "--input") {
            if (!value(v)) return fail("--input needs a file");
            o.inputFile = v;
        } else if (a == "--trace") {
            if (!value(v)) return fail("--trace needs a file");
            o.traceFile = v;
        } else if (a == "--trace-state") {
            if (!value(v) || !parseNumber(v, o.traceStateEvery) || o.traceStateEvery <= 0)
                return fail("--trace-state needs a positive whole number, got '" + v + "'");
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Tests whether each was given, not its value.
    if (o.seconds && o.frames) return fail("give --seconds or --frames, not both");
    if (o.autoplay && o.noAutoplay) return fail("give --autoplay or --no-autoplay, not both");
    // These all decide who touches the screen, so the monkey refuses each of them, even
    // --no-autoplay.
    if (o.monkey && (o.autoplay || o.noAutoplay || !o.inputFile.empty()))
        return fail(
            "--monkey plays by itself: give it without --autoplay, --no-autoplay or --input");
    if (o.monkey && !o.headless) return fail("--monkey needs --headless");
    // Within the loop a waiting picture is noticed only when another --screenshot follows, so the
    // last one is checked here.
    if (!o.screenshots.empty() && o.screenshots.back().at < 0)
        return fail("--screenshot " + o.screenshots.back().file.string() +
                    " needs --at SECONDS after it");
    result.options = o;
    return result;
}
