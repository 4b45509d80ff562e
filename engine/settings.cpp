/*
 * Keeps int and text values in a map that the constructor fills from a JSON file. Setters and
 * deleteKey() change the map alone; nothing reaches the disk until save(). When load() rejects the
 * whole file it sets corrupt_, and that flag makes the next save() move the file aside before
 * writing. save() builds a fresh document from the map, writes it to a temporary file beside the
 * target and renames it into place.
 */
#include "engine/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/log.h"

namespace engine {
namespace {

// Shared by all Settings objects in the process, and used for both renames in save().
Settings::RenameFn g_rename = nullptr;  // test seam; nullptr means ::rename

int renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return g_rename != nullptr ? g_rename(from.c_str(), to.c_str())
                               : ::rename(from.c_str(), to.c_str());
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// Makes a completed rename durable: the new directory entry reaches the disk too.
void syncFolder(const std::filesystem::path& folder) {
    // Best effort: if the folder cannot be opened, save() still returns true, as the rename has
    // already happened.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// An integer that fits an int; anything else (floats, bools, objects, huge numbers) is not one.
std::optional<int> asInt(const nlohmann::json& v) {
    // Unsigned is tested first because is_number_integer() is true for unsigned values too, and
    // reading a huge one as int64 could turn it negative. 3000000000 is above INT_MAX
    // (2147483647), so it ends at nullopt; -5 takes the signed branch.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

void Settings::setRenameForTests(RenameFn fn) {
    g_rename = fn;
}

void Settings::load() {
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    // Tested before ec, because a missing file may set ec as well and must not be marked corrupt.
    if (status.type() == std::filesystem::file_type::not_found) return;  // first run

    // Leaves an empty map, so the getters return their defaults.
    auto fail = [&](const std::string& why) {
        values_.clear();
        corrupt_ = true;
        Log::error("Settings: cannot read " + file_.string() + " (" + why +
                   "); using defaults, the file is kept until the next save");
    };
    if (ec) return fail(ec.message());
    if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");

    std::ifstream in(file_, std::ios::binary);
    if (!in) return fail(errnoText(errno));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("read error");

    if (jsonNestingDepth(text.str()) > kMaxJsonDepth) return fail("nested too deeply");
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");

    int skipped = 0;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values_.emplace(key, value.get<std::string>());
        } else if (const auto i = asInt(value)) {
            values_.emplace(key, *i);
        } else {
            // A value of another type does not reject the file: the remaining keys load and
            // corrupt_ stays false.
            ++skipped;
        }
    }
    if (skipped > 0) {
        Log::warning("Settings: ignored " + std::to_string(skipped) + " value(s) in " +
                     file_.string() + " that are neither an int nor a text");
    }
}

// A stored text is not converted: after setString("volume", "7"), getInt("volume", 3) returns 3,
// although hasKey("volume") is true.
int Settings::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string(defaultValue);
}

// Replaces the type along with the value, so a key that held a text becomes an int.
void Settings::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

void Settings::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::deleteKey(std::string_view key) {
    // The lookup takes a string_view without building a string, thanks to the map's std::less<>
    // comparator; erasing then goes by iterator.
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

bool Settings::save() {
    // A bare file name has an empty parent path, which can be neither created nor opened, so "."
    // stands in for it.
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::error("Settings: cannot create " + folder.string() + " (" + ec.message() + ")");
        return false;
    }

    // An unreadable file found at start-up is set aside, never silently replaced.
    if (corrupt_) {
        const auto kept = withSuffix(file_, ".corrupt");
        if (std::filesystem::exists(file_, ec) && renameFile(file_, kept) != 0) {
            Log::error("Settings: cannot keep the unreadable " + file_.string() + " as " +
                       kept.string() + " (" + errnoText(errno) + "); not saved");
            // corrupt_ stays true here, so the next save() tries to set the file aside again.
            return false;
        }
        corrupt_ = false;
    }

    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[key] = *i;
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Text that is not valid UTF-8 is stored with replacement characters rather than failing.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // A leftover temporary file from an interrupted save is simply overwritten.
    const auto temp = withSuffix(file_, ".tmp");
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) {
        Log::error("Settings: cannot write " + temp.string() + " (" + errnoText(errno) + ")");
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Each call stands to the left of "&& ok", so it runs even after an earlier failure and the
    // stream still gets closed.
    ok = std::fflush(out) == 0 && ok;
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete contents.
    ok = ::fsync(::fileno(out)) == 0 && ok;
    // Taken before fclose() and remove(), which may change errno.
    const int writeErr = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        Log::error("Settings: cannot write " + temp.string() + " (" + errnoText(writeErr) + ")");
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (renameFile(temp, file_) != 0) {
        Log::error("Settings: cannot replace " + file_.string() + " (" + errnoText(errno) + ")");
        // The target has not been touched at this point, so removing the temporary file leaves the
        // previous settings in place.
        std::filesystem::remove(temp, ec);
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace engine
