/*
 * Checks that the names and files used by a game's content can be found. missingContent() sends
 * one Walker through the asset table, then the scenes, then the shared templates. The Walker goes
 * through the JSON recursively, looks names up in the engine's loaded content library and tests
 * the files on disk. What it cannot find becomes a line in its problems list, so lines come out in
 * visiting order, and a name missing in two places is reported twice.
 */
#include "tests/support/content_references.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/asset_files.h"
#include "engine/content/library.h"
#include "engine/engine.h"

namespace tk_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // With ec, a folder that does not exist gives an empty list rather than an exception.
    // Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".json") out.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting keeps the order of the reported problems the same
    // from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// A reference value: {"<kind>": "<name>"} and nothing else.
const std::string* referenceTo(const json& v, const char* kind) {
    // The size test tells a reference from an ordinary object: {"clip": "jump"} is one, {"clip":
    // "jump", "volume": 1} is not. contains() must come before v[kind], because reading an absent
    // key of a const json is undefined.
    if (!v.is_object() || v.size() != 1 || !v.contains(kind) || !v[kind].is_string()) {
        return nullptr;
    }
    // Points into v, so it is valid only as long as the document is.
    return v[kind].get_ptr<const std::string*>();
}

class Walker {
  public:
    // Dereferences content(), so the engine must have a content library; missingContent() checks
    // that first.
    explicit Walker(engine::Engine& e) : e_(e), content_(*e.content()) {}

    void scene(const fs::path& file) {
        const json doc = read(file);
        // The scene's own template names are gathered before the walk, so a reference is accepted
        // wherever it stands in the file.
        std::set<std::string> local;
        for (const json& t : doc.value("templates", json::array())) {
            if (t.is_object() && t.contains("name") && t["name"].is_string())
                local.insert(t["name"]);
        }
        walk(doc, label(file), local);
    }
    // The empty set means that a shared template can refer only to templates the library knows,
    // not to those of some scene.
    void sharedTemplate(const fs::path& file) { walk(read(file), label(file), {}); }
    // The asset table's own entries, also those that only code names (the ride music).
    void assets(const fs::path& file) {
        const json doc = read(file);
        for (const char* kind : {"clips", "sprites"}) {
            if (!doc.is_object() || !doc.contains(kind) || !doc[kind].is_object()) continue;
            for (const auto& [name, entry] : doc[kind].items()) {
                if (std::string_view(kind) == "clips") {
                    clip(label(file), name);
                } else {
                    sprite(label(file), name);
                }
            }
        }
    }

    std::vector<std::string> problems;

  private:
    json read(const fs::path& file) {
        std::ifstream in(file);
        // Parsing without exceptions: bad JSON, or a file that cannot be opened, gives a discarded
        // value and one problem line. Such a value is neither object nor array, so walk() and
        // walkAnimation() visit nothing in it.
        json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded()) problems.push_back(label(file) + ": not valid JSON");
        return doc;
    }
    std::string label(const fs::path& file) const {
        return file.lexically_relative(e_.config().contentDir).string();
    }
    void needFile(const std::string& where, const std::string& what, const std::string& name,
                  const std::string& file) {
        // Tests the path that resolveContentFile() gives, while the message shows the file as the
        // content names it.
        if (!isFile(engine::resolveContentFile(e_, file))) {
            problems.push_back(where + ": " + what + " \"" + name + "\": no file " + file);
        }
    }
    void clip(const std::string& where, const std::string& name) {
        // A name is looked up first and its file tested second, so each use gives at most one
        // problem line.
        if (const auto* c = content_.findClip(name)) return needFile(where, "clip", name, c->file);
        problems.push_back(where + ": clip \"" + name + "\" is not in the asset table");
    }
    void sprite(const std::string& where, const std::string& name) {
        if (const auto* s = content_.findSprite(name)) {
            return needFile(where, "sprite", name, s->file);
        }
        problems.push_back(where + ": sprite \"" + name + "\" is not in the asset table");
    }
    void animation(const std::string& where, const std::string& controller) {
        // Controller "door" becomes "animations/door.json", which is both the path below the
        // content folder and the label for problems found inside that file.
        const std::string file = "animations/" + controller + ".json";
        const fs::path path = e_.config().contentDir / file;
        if (!isFile(path)) {
            problems.push_back(where + ": animator controller \"" + controller + "\": no file " +
                               file);
            return;
        }
        walkAnimation(read(path), file);
    }
    void walkAnimation(const json& v, const std::string& where) {
        if (v.is_object()) {
            for (const auto& [key, value] : v.items()) {
                // Here a "sprite" key counts at any depth and beside other keys, unlike in walk(),
                // where the reference must be the object's only member.
                if (key == "sprite" && value.is_string()) sprite(where, value.get<std::string>());
                walkAnimation(value, where);
            }
        } else if (v.is_array()) {
            for (const json& item : v) walkAnimation(item, where);
        }
    }
    void video(const std::string& where, std::string url) {
        if (url.empty()) return;
        if (url.rfind("file://", 0) == 0) url.erase(0, 7);
        if (url.find("://") != std::string::npos) return;  // streamed, not a packaged file
        needFile(where, "video", url, url);
    }
    void walk(const json& v, const std::string& where, const std::set<std::string>& local) {
        if (v.is_array()) {
            for (const json& item : v) walk(item, where, local);
            return;
        }
        // Strings, numbers and other plain values end the recursion here.
        if (!v.is_object()) return;
        if (const std::string* name = referenceTo(v, "template")) {
            // The scene's own templates are tried before the library's. The template's content is
            // not followed from here.
            if (!local.count(*name) && content_.findTemplate(*name) == nullptr) {
                problems.push_back(where + ": template \"" + *name + "\" does not exist");
            }
            return;
        }
        if (const std::string* name = referenceTo(v, "clip")) return clip(where, *name);
        if (const std::string* name = referenceTo(v, "sprite")) return sprite(where, *name);
        const std::string type = v.contains("type") && v["type"].is_string() ? v["type"] : "";
        if (type == "Animator" && v.contains("controller") && v["controller"].is_string()) {
            animation(where, v["controller"]);
        }
        if (type == "VideoPlayer" && v.contains("url") && v["url"].is_string()) {
            video(where, v["url"]);
        }
        // Components reach this loop too, so references nested inside an Animator or VideoPlayer
        // are also checked.
        for (const auto& [key, value] : v.items()) walk(value, where, local);
    }

    const engine::Engine& e_;
    const engine::content::ContentLibrary& content_;
};

}  // namespace

std::vector<std::string> missingContent(engine::Engine& engine) {
    // Must come before the Walker is made, since its constructor dereferences the content library.
    if (engine.content() == nullptr) return {"no content folder"};
    Walker walker(engine);
    const fs::path dir = engine.config().contentDir;
    walker.assets(dir / "assets.json");
    for (const fs::path& file : jsonFiles(dir / "scenes")) walker.scene(file);
    for (const fs::path& file : jsonFiles(dir / "templates")) walker.sharedTemplate(file);
    return walker.problems;
}

}  // namespace tk_test
