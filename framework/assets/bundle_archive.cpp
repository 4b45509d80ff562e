/*
 * Turns the bytes of a zip archive into a parsed manifest plus the text of the files it names,
 * using libzip. readBundleArchive first walks the archive's directory and maps each file name to
 * its index and stated size. Only then does it read the manifest, pass it to parseBundleManifest
 * and fetch the named files through one lambda that keeps a running byte total. The first failure
 * ends the work with nullopt and a message in `error`; the result is built in locals, so a caller
 * gets a whole bundle or none.
 */
#include "framework/assets/bundle_archive.h"

#include <zip.h>

#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "framework/assets/bundle_name.h"

namespace NorrikPlugin::Assets {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr clamps its length, so an `s` shorter than the prefix compares unequal and does not
    // throw.
    return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test must come first: for a shorter `s` the subtraction would wrap around and
    // substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// "<folder>/<one plain name>.json"
bool isFileIn(std::string_view path, std::string_view folder) {
    if (!isSafeArchivePath(path) || !startsWith(path, folder) || !endsWith(path, ".json")) {
        return false;
    }
    const std::string_view rest = path.substr(folder.size());
    // ".json" is five characters, so "templates/.json" is refused for its empty name while
    // "templates/a.json" leaves "a.json", six characters, and passes. A further "/" would mean a
    // subfolder.
    return rest.size() > 5 && rest.find('/') == std::string_view::npos;
}

bool isAssetFile(std::string_view path) {
    return path == "assets.json" || isFileIn(path, "templates/");
}

struct ZipCloser {
    // zip_discard closes without writing anything back and also releases the source that the
    // archive took over.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Allocates the stated size up front, so the caller must have checked it against the limits. On
// failure `out` may hold partial data and must not be used.
bool readEntry(zip_t* archive, zip_uint64_t index, std::uint64_t size, std::string& out,
               std::string& error, const std::string& where) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (file == nullptr) {
        error = where + ": cannot be read (" + zip_strerror(archive) + ")";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    zip_uint64_t got = 0;
    while (got < size) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + got, size - got);
        // zip_fread may deliver less than was asked for, hence the loop. Zero (end of data) and -1
        // (error) both stop it, and the comparison of `got` with `size` below turns either into a
        // failure.
        if (n <= 0) break;
        got += static_cast<zip_uint64_t>(n);
    }
    // One more byte would mean the entry is longer than its header says.
    char extra = 0;
    // A return of -1 is refused here too, so a read error at the very end does not pass as a
    // complete entry.
    if (got != size || zip_fread(file.get(), &extra, 1) != 0) {
        error = where + ": the data does not match its stated size";
        return false;
    }
    return true;
}

}  // namespace

std::optional<BundleManifest> parseBundleManifest(std::string_view json, std::string& error) {
    const std::string file(kManifestName);
    // ordered_json keeps the keys in the order of the text, which is what gives `assets` its
    // manifest order; the plain json type would sort them. With exceptions off, bad input yields a
    // discarded value.
    const nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return std::nullopt;
    }
    // Exactly three members with all three names present leaves no room for an unknown key. The
    // test must precede the lookups below, because operator[] on a const object requires the key
    // to exist.
    if (!j.is_object() || j.size() != 3 || !j.contains("bundle") || !j.contains("assets") ||
        !j.contains("scenes")) {
        error = file + ": expected {\"bundle\": 1, \"assets\": {...}, \"scenes\": [...]}";
        return std::nullopt;
    }
    // A value written as 1.0 is a float in this parser and is refused.
    if (!j["bundle"].is_number_integer() || j["bundle"].get<std::int64_t>() != 1) {
        error = file + ": \"bundle\" must be 1 (the format's version)";
        return std::nullopt;
    }
    if (!j["assets"].is_object() || !j["scenes"].is_array()) {
        error = file + ": \"assets\" must map names to files and \"scenes\" list scene files";
        return std::nullopt;
    }
    BundleManifest manifest;
    for (const auto& [name, path] : j["assets"].items()) {
        if (name.empty() || !path.is_string() || !isAssetFile(path.get<std::string>())) {
            // The name comes from the bundle and JSON escapes can put a line break in it, so it
            // goes through printable before it reaches a message.
            error = file + ": asset \"" + printable(name) +
                    "\" must name \"assets.json\" or \"templates/<name>.json\"";
            return std::nullopt;
        }
        manifest.assets.emplace_back(name, path.get<std::string>());
    }
    // Scenes must be distinct, whereas several asset names may point at the same file.
    std::set<std::string, std::less<>> seen;
    for (const auto& path : j["scenes"]) {
        if (!path.is_string() || !isFileIn(path.get<std::string>(), "scenes/")) {
            // The element may be of another type here, so dump() supplies its JSON text whatever
            // it is.
            error =
                file + ": a scene must be \"scenes/<Name>.json\", got " + printable(path.dump());
            return std::nullopt;
        }
        if (!seen.insert(path.get<std::string>()).second) {
            error = file + ": scene \"" + path.get<std::string>() + "\" is listed twice";
            return std::nullopt;
        }
        manifest.scenes.push_back(path.get<std::string>());
    }
    return manifest;
}

std::optional<BundleArchive> readBundleArchive(std::span<const std::uint8_t> bytes,
                                               std::string_view label, std::string& error) {
    const std::string where(label);
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 leaves the buffer with the caller: libzip reads from `bytes` in place, so they must
    // stay alive until the archive is closed, which happens before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (source == nullptr) {
        error = where + ": cannot be read";
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &zerr));
    if (archive == nullptr) {
        // Only a successful open takes ownership of the source; after a failed one it must be
        // freed here.
        zip_source_free(source);
        // The message text belongs to `zerr`, so it is copied into `error` before zip_error_fini.
        error = where + ": not a zip archive (" + zip_error_strerror(&zerr) + ")";
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
        error = where + ": too many files (at most " + std::to_string(kMaxEntries) + ")";
        return std::nullopt;
    }
    // Every entry is checked, not only the named ones: a bundle with a file that climbs out of
    // the archive is refused whole.
    std::map<std::string, std::pair<zip_uint64_t, std::uint64_t>, std::less<>> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip flags which fields it filled in; name and size are used below only when both are
        // marked valid.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            (st.valid & ZIP_STAT_NAME) == 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
            error = where + ": entry " + std::to_string(i) + " cannot be read";
            return std::nullopt;
        }
        const std::string name = st.name;
        if (!name.empty() && name.back() == '/') {
            // The trailing slash is cut off because isSafeArchivePath refuses an empty last part:
            // "scenes/" is checked as "scenes", and a lone "/" becomes empty and is refused.
            if (!isSafeArchivePath(std::string_view(name).substr(0, name.size() - 1))) {
                error = where + ": folder \"" + printable(name) + "\" climbs out of the archive";
                return std::nullopt;
            }
            continue;  // a folder entry
        }
        if (!isSafeArchivePath(name)) {
            error = where + ": file \"" + printable(name) + "\" climbs out of the archive";
            return std::nullopt;
        }
        if (!entries.emplace(name, std::pair{static_cast<zip_uint64_t>(i), st.size}).second) {
            error = where + ": file \"" + printable(name) + "\" is in the archive twice";
            return std::nullopt;
        }
    }

    std::uint64_t total = 0;
    // Looks the path up without testing the result, so callers must first make sure it is in
    // `entries`.
    auto read = [&](std::string_view path, std::string& out) {
        auto it = entries.find(path);
        const auto [index, size] = it->second;
        // The first test bounds `size` before it is added, so the sum cannot overflow. The total
        // includes the manifest: with 30 MiB already read, a 3 MiB file is refused although it is
        // within the limit for one file.
        if (size > kMaxEntryBytes || total + size > kMaxTotalBytes) {
            error = where + ": file \"" + std::string(path) + "\" is too large";
            return false;
        }
        total += size;
        return readEntry(archive.get(), index, size, out, error,
                         where + ": file \"" + std::string(path) + "\"");
    };

    if (!entries.contains(kManifestName)) {
        error = where + ": not a bundle (no " + std::string(kManifestName) + ")";
        return std::nullopt;
    }
    std::string manifestText;
    if (!read(kManifestName, manifestText)) return std::nullopt;
    std::string manifestError;
    std::optional<BundleManifest> manifest = parseBundleManifest(manifestText, manifestError);
    if (!manifest) {
        error = where + ": " + manifestError;
        return std::nullopt;
    }

    BundleArchive out;
    std::vector<std::string> named;
    for (const auto& [asset, path] : manifest->assets) named.push_back(path);
    for (const auto& path : manifest->scenes) named.push_back(path);
    for (const std::string& path : named) {
        // A file named by several assets is read once and counts once towards the total.
        if (out.files.contains(path)) continue;
        if (!entries.contains(path)) {
            error = where + ": the manifest names \"" + path + "\", which is not in the archive";
            return std::nullopt;
        }
        std::string text;
        if (!read(path, text)) return std::nullopt;
        out.files.emplace(path, std::move(text));
    }
    out.manifest = std::move(*manifest);
    return out;
}

}  // namespace NorrikPlugin::Assets
