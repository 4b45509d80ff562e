#pragma once
// The framework's network and storage helpers, for framework services and host code.
//
// Every network operation is a timed sequence hosted by the engine's PluginManager (so it
// survives scene loads): it waits across frames for its web request and then calls the
// caller's callback exactly once, on the main thread.
//
// Files are only ever written inside the persistent data folder: a path that is rooted or
// climbs out of it is refused with a log line. Every write goes to a temporary file in the
// same folder that is then renamed into place, so a failed download or a crash never leaves
// a partial file at the final path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/web_requests.h"
#include "engine/sequence.h"

namespace engine {
class Engine;
}

namespace NorrikPlugin {

// A finished web request as the helpers hand it to their callbacks.
struct FinishedRequest {
    std::string url;
    engine::WebResponse response;

    // Empty when the request succeeded (an HTTP error status is an error too).
    const std::string& error() const { return response.error; }
    bool failed() const { return !response.succeeded(); }
    const std::vector<std::uint8_t>& bytes() const { return response.bytes; }
    std::string text() const { return response.text(); }
};

class Utilities {
  public:
    using RequestAction = std::function<void(const FinishedRequest&)>;
    // nullptr when every source failed.
    using FoundAction = std::function<void(const FinishedRequest*)>;
    using ConnectionAction = std::function<void(bool reachable)>;

    // Starts `sequence` on the engine's PluginManager (created if needed).
    static engine::SequenceRef StartSequence(engine::Engine& engine, engine::Sequence sequence);

    // The persistent copy of `path` if there is one; else, when the device is reachable,
    // `server` + "/" + path from the internet (stored so the next call finds it); else the
    // packaged copy; else nothing. A cached copy always wins over the internet.
    static engine::SequenceRef GetDataFromCacheOrInternetOrAssets(engine::Engine& engine,
                                                                  std::string server,
                                                                  std::string path,
                                                                  FoundAction action);

    // A sequence (not started) that fetches `url` and then calls `action`, failed or not.
    static engine::Sequence GET(engine::Engine& engine, std::string url, RequestAction action);
    static engine::SequenceRef SendGetRequest(engine::Engine& engine, std::string url,
                                              RequestAction action);

    // Writes into persistent data folder / pathInStorage, replacing any file there. Folders
    // are not created. False (with a log line) when the path is refused or the write failed.
    static bool SaveDataInPersistantStorage(engine::Engine& engine, std::string_view pathInStorage,
                                            std::span<const std::uint8_t> data);
    static bool SaveTextInPersistantStorage(engine::Engine& engine, std::string_view pathInStorage,
                                            std::string_view content);

    // Downloads `url` and, only when that succeeded, stores its bytes at pathInStorage
    // (creating its folders); on any failure the file there stays as it was. The callback
    // hears the request either way; a failed store turns it into an error.
    static engine::SequenceRef DownloadIntoPersistantStorage(engine::Engine& engine,
                                                             std::string url,
                                                             std::string pathInStorage,
                                                             RequestAction action);

    // Tries the three probe sites of the framework's settings one after another; true as
    // soon as one answers, false after all three failed.
    static engine::SequenceRef CheckInternetConnection(engine::Engine& engine,
                                                       ConnectionAction action);

    // The only way the framework opens a URL outside the app (a store or web page). True when
    // the system took it.
    static bool OpenURL(engine::Engine& engine, std::string_view url);

    // persistent data folder / relative, or nullopt (with a log line naming `what`) when the
    // path is empty, rooted, climbs out of the folder or holds a control character.
    static std::optional<std::filesystem::path> PathInPersistantStorage(engine::Engine& engine,
                                                                        std::string_view relative,
                                                                        std::string_view what);

    // "file://" URL of an absolute path, with the characters a URL cannot hold escaped.
    static std::string FileUrl(const std::filesystem::path& absolute);

  private:
    static engine::Sequence GetDataFromCacheOrInternetOrAssetsSequence(engine::Engine& engine,
                                                                       std::string server,
                                                                       std::string path,
                                                                       FoundAction action);
    static engine::Sequence DownloadSequence(engine::Engine& engine, std::string url,
                                             std::string pathInStorage, RequestAction action);
    static engine::Sequence checkInternetConnection(engine::Engine& engine,
                                                    ConnectionAction action);
};

// Writes `data` to a temporary file beside `file` and renames it into place; the folder
// must exist. False with `error` set otherwise; nothing is left behind on failure.
bool replaceFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> data,
                           std::string& error);

}  // namespace NorrikPlugin
