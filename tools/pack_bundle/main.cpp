// Packs a content bundle from a folder: its "bundle.json" manifest and every file the manifest
// names, into one zip archive, then reads the archive back with the game's own reader.
//
//   pack_bundle <folder> <output file>
//
// Entries carry a fixed time stamp, so the same folder always makes the same bytes.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/assets/bundle_archive.h"

namespace fs = std::filesystem;
using NorrikPlugin::Assets::kManifestName;

namespace {

// False means the file could not be opened; an empty file is read as an empty string and counts as
// success.
bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "pack_bundle: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: pack_bundle <folder> <output file>");
    const fs::path folder = argv[1];
    const fs::path output = argv[2];

    std::string manifestText, error;
    if (!readFile(folder / kManifestName, manifestText)) {
        return fail((folder / kManifestName).string() + ": cannot read the manifest");
    }
    const auto manifest = NorrikPlugin::Assets::parseBundleManifest(manifestText, error);
    if (!manifest) return fail((folder / kManifestName).string() + ": " + error);

    // The set drops duplicates, so a file named by two assets is packed once, and its sorted order
    // fixes the order of entries whatever order the manifest lists them in.
    std::set<std::string> names{std::string(kManifestName)};
    for (const auto& [asset, path] : manifest->assets) names.insert(path);
    for (const auto& path : manifest->scenes) names.insert(path);

    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);
    // The archive is built beside the output and renamed at the end, so an earlier bundle stays in
    // place until the new one has been read back.
    const fs::path tmp = output.string() + ".tmp";
    int zerr = 0;
    zip_t* archive = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (archive == nullptr) return fail(tmp.string() + ": cannot create the archive");
    std::vector<std::string> contents;  // kept until zip_close, which reads them
    // The archive keeps pointers into these strings. Without the reserve, a growing vector would
    // move them, and a short string stores its characters inside the object, so its pointer would
    // dangle.
    contents.reserve(names.size());
    for (const std::string& name : names) {
        contents.emplace_back();
        if (!readFile(folder / name, contents.back())) {
            zip_discard(archive);
            return fail((folder / name).string() +
                        ": the manifest names it, but it cannot be read");
        }
        // The final 0 tells libzip not to free the buffer, which belongs to contents.
        zip_source_t* source =
            zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it
            // must be freed here.
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            return fail(name + ": cannot be added to the archive");
        }
        // 1980 is the first year the zip date field can hold.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0);  // 1980
    }
    // The entries are read and written here. A failed close leaves the archive open, so it still
    // has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail(tmp.string() + ": cannot write the archive");
    }

    std::string packed;
    readFile(tmp, packed);
    const std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    if (!NorrikPlugin::Assets::readBundleArchive(bytes, output.filename().string(), error)) {
        // A bundle the reader refuses is deleted, and the previous output is left as it was.
        fs::remove(tmp, ec);
        return fail(error);
    }
    fs::rename(tmp, output, ec);
    if (ec) return fail(output.string() + ": " + ec.message());
    return 0;
}
