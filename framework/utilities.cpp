/*
 * Fetches data through web requests, stores it under the persistent data folder and passes URLs to
 * the system. The starter methods hand a sequence to the PluginManager, which runs it across
 * frames; inside it, fetch() sends a request and suspends until the callback marks the shared
 * state done. Storage paths are checked by PathInPersistantStorage before use, and files are
 * replaced whole by replaceFileAtomically. Results reach the caller through an action, which may
 * be empty and runs at the end of the sequence, so whatever it refers to must live until then.
 */
#include "framework/utilities.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/url_opener.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin {
namespace {

// Shared by the request's callback and the waiting sequence, so it stays valid for whichever of
// the two ends last.
struct RequestState {
    bool done = false;
    engine::WebResponse response;
};

// Cancels the request when the waiting sequence ends before it finished (its host went).
struct CancelUnfinished {
    engine::WebRequests* web;
    engine::WebRequestId id;
    std::shared_ptr<RequestState> state;
    ~CancelUnfinished() {
        // After a normal finish `done` is true and nothing is cancelled; this matters when the
        // sequence is destroyed while still waiting.
        if (!state->done) web->cancel(id);
    }
};

// Sends the request and waits for it across frames.
engine::Sequence fetch(engine::Engine& engine, engine::WebRequest request,
                       std::shared_ptr<RequestState> state) {
    engine::WebRequests& web = *engine.platform().web;
    const engine::WebRequestId id =
        web.send(std::move(request), [state](const engine::WebResponse& response) {
            // The response is stored before `done` is set, because the waiting sequence reads it
            // as soon as it sees the flag.
            state->response = response;
            state->done = true;
        });
    // Lives in the sequence's frame, so destroying a suspended fetch runs its destructor. It can
    // be made only after send(), which supplies the id.
    const CancelUnfinished guard{&web, id, state};
    // A condition without owning captures: GCC 12 destroys a co_await operand's captured
    // shared_ptr twice. `state` lives in this frame for as long as the wait.
    const RequestState* waiting = state.get();
    co_await engine::WaitUntil{[waiting] { return waiting->done; }};
}

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
        // be negative and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> data,
                           std::string& error) {
    // The temporary file goes into the target's own folder, because rename() cannot move a file to
    // another file system. That folder must already exist.
    std::string pattern =
        (file.parent_path() / ("." + file.filename().string() + ".part-XXXXXX")).string();
    // mkstemp() creates and opens the file and writes the chosen name over the X's, so `pattern`
    // then holds the real name for the rename and the clean-up.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error =
            "cannot create a file in " + file.parent_path().string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    std::size_t written = 0;
    // write() may take fewer bytes than asked, so the loop goes on from `written`. With empty data
    // it does not run, and the result is an empty file.
    while (ok && written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename; otherwise a power loss could leave the final name on
    // incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // The message is taken before close(), which may change errno.
    if (!ok) error = std::string("cannot write: ") + std::strerror(errno);
    ::close(fd);
    // rename() replaces an existing target in one step, so a reader finds the old contents or the
    // new, not a mixture.
    if (ok && std::rename(pattern.c_str(), file.c_str()) != 0) {
        error = "cannot move into place: " + std::string(std::strerror(errno));
        ok = false;
    }
    // On failure the old target is untouched and the partial file is removed. After a successful
    // rename the temporary name no longer exists.
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

std::optional<std::filesystem::path> Utilities::PathInPersistantStorage(engine::Engine& engine,
                                                                        std::string_view relative,
                                                                        std::string_view what) {
    const std::filesystem::path p{std::string(relative)};
    std::string why;
    if (relative.empty()) {
        why = "it is empty";
    } else if (hasControlCharacter(relative)) {
        why = "it holds a control character";
    } else if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        why = "it is rooted";
    } else {
        // Whole path parts are compared: "a/../b" is refused although it would stay inside the
        // folder, while "a..b" is an ordinary name.
        for (const auto& part : p) {
            if (part == "..") why = "it climbs out of the persistent data folder";
        }
    }
    if (!why.empty()) {
        engine::Log::error(
            std::string(what) + ": refusing the path \"" +
            (hasControlCharacter(relative) ? std::string("(unprintable)") : std::string(relative)) +
            "\": " + why);
        return std::nullopt;
    }
    // Joining a rooted path with / would discard the folder on the left, which is why rooted paths
    // are refused above.
    return engine.persistentDataPath() / p;
}

std::string Utilities::FileUrl(const std::filesystem::path& absolute) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : absolute.generic_string()) {
        // Unsigned, so that the shift below gives a table index of 0 to 15 for bytes above 0x7f
        // too.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url += ch;
        } else {
            // Each other byte becomes a percent sign and two hex digits: a space, 0x20, gives
            // "%20", and a two-byte UTF-8 letter gives two such groups.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xf];
        }
    }
    return url;
}

engine::SequenceRef Utilities::StartSequence(engine::Engine& engine, engine::Sequence sequence) {
    PluginManager* manager = PluginManager::Instance(engine);
    // The sequence is dropped here, so the caller should not count on its action; the empty
    // reference is the sign of that.
    if (manager == nullptr) {
        engine::Log::error("Utilities: no PluginManager while a scene is being built; dropped");
        return {};
    }
    return manager->startSequence(std::move(sequence));
}

engine::SequenceRef Utilities::GetDataFromCacheOrInternetOrAssets(engine::Engine& engine,
                                                                  std::string server,
                                                                  std::string path,
                                                                  FoundAction action) {
    return StartSequence(
        engine, GetDataFromCacheOrInternetOrAssetsSequence(engine, std::move(server),
                                                           std::move(path), std::move(action)));
}

engine::Sequence Utilities::GetDataFromCacheOrInternetOrAssetsSequence(engine::Engine& engine,
                                                                       std::string server,
                                                                       std::string path,
                                                                       FoundAction action) {
    // Checked once for the whole sequence: the same relative path later names the stored copy and
    // the packaged one.
    const auto cached = PathInPersistantStorage(engine, path, "GetDataFromCacheOrInternetOrAssets");
    if (!cached) {
        // A null result means that nothing was found, here because the path was refused before any
        // request.
        if (action) action(nullptr);
        co_return;
    }
    // 1-2. The persistent copy.
    std::string location = FileUrl(*cached);
    auto state = std::make_shared<RequestState>();
    // The stored file is read as a web request on a file URL, so the action gets the same kind of
    // result from all three sources.
    co_await fetch(engine, engine::WebRequest::get(location), state);
    if (state->response.succeeded()) {
        // `found` is a local of this sequence, so the action must copy what it wants to keep
        // beyond its call.
        const FinishedRequest found{location, std::move(state->response)};
        if (action) action(&found);
        co_return;
    }
    PluginManager::Log("File not found at " + location);

    // 3-5. The internet, when the device says it is reachable.
    if (engine.platform().device->reachability() != engine::NetworkReachability::NotReachable) {
        // The slash is added here, so `server` should come without one at its end.
        location = server + "/" + path;
        PluginManager::Log("Downloading from " + location);
        // A fresh state is needed, since `done` is already true in the old one and the next wait
        // would end at once.
        state = std::make_shared<RequestState>();
        co_await fetch(engine, engine::WebRequest::get(location), state);
        if (state->response.succeeded()) {
            const FinishedRequest found{location, std::move(state->response)};
            // A copy that cannot be stored (a folder missing) still reaches the caller.
            if (!SaveDataInPersistantStorage(engine, path, found.bytes())) {
                engine::Log::warning("GetDataFromCacheOrInternetOrAssets: " + location +
                                     " not kept in the cache");
            }
            if (action) action(&found);
            co_return;
        }
    }

    // 6-7. The packaged copy, or nothing.
    const std::filesystem::path packaged =
        engine.platform().device->streamingAssetsPath() / std::filesystem::path(path);
    location = FileUrl(packaged);
    state = std::make_shared<RequestState>();
    co_await fetch(engine, engine::WebRequest::get(location), state);
    if (state->response.succeeded()) {
        const FinishedRequest found{location, std::move(state->response)};
        if (action) action(&found);
    } else if (action) {
        // Reached when the stored, downloaded and packaged copies have all failed.
        action(nullptr);
    }
}

engine::Sequence Utilities::GET(engine::Engine& engine, std::string url, RequestAction action) {
    PluginManager::Log("Sending GET request to " + url);
    auto state = std::make_shared<RequestState>();
    co_await fetch(engine, engine::WebRequest::get(url), state);
    // The address can be moved only now, as the request above needed it. A failed request also
    // reaches the action, which has to look at the response.
    const FinishedRequest finished{std::move(url), std::move(state->response)};
    if (action) action(finished);
}

engine::SequenceRef Utilities::SendGetRequest(engine::Engine& engine, std::string url,
                                              RequestAction action) {
    return StartSequence(engine, GET(engine, std::move(url), std::move(action)));
}

bool Utilities::SaveDataInPersistantStorage(engine::Engine& engine, std::string_view pathInStorage,
                                            std::span<const std::uint8_t> data) {
    const auto file = PathInPersistantStorage(engine, pathInStorage, "SaveDataInPersistantStorage");
    if (!file) return false;
    std::string error;
    if (!replaceFileAtomically(*file, data, error)) {
        engine::Log::error("SaveDataInPersistantStorage: " + file->string() + ": " + error);
        return false;
    }
    PluginManager::Log("Saved " + file->string());
    return true;
}

bool Utilities::SaveTextInPersistantStorage(engine::Engine& engine, std::string_view pathInStorage,
                                            std::string_view content) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    // The length comes from the view, so zero bytes inside the text are kept and no terminator is
    // written.
    return SaveDataInPersistantStorage(engine, pathInStorage, {bytes, content.size()});
}

engine::SequenceRef Utilities::DownloadIntoPersistantStorage(engine::Engine& engine,
                                                             std::string url,
                                                             std::string pathInStorage,
                                                             RequestAction action) {
    return StartSequence(engine, DownloadSequence(engine, std::move(url), std::move(pathInStorage),
                                                  std::move(action)));
}

engine::Sequence Utilities::DownloadSequence(engine::Engine& engine, std::string url,
                                             std::string pathInStorage, RequestAction action) {
    const auto file =
        PathInPersistantStorage(engine, pathInStorage, "DownloadIntoPersistantStorage");
    if (!file) {
        // A refused path reaches the action as a finished request with an error set, and nothing
        // is downloaded.
        FinishedRequest refused{url, {}};
        refused.response.error = "refused: not a path inside the persistent data folder";
        if (action) action(refused);
        co_return;
    }
    auto state = std::make_shared<RequestState>();
    co_await fetch(engine, engine::WebRequest::get(url), state);
    FinishedRequest finished{std::move(url), std::move(state->response)};
    if (!finished.failed()) {
        std::error_code ec;
        // The error code is not examined: if the folder is still missing, creating the temporary
        // file fails next and supplies the message.
        std::filesystem::create_directories(file->parent_path(), ec);
        std::string error;
        if (!replaceFileAtomically(*file, finished.bytes(), error)) {
            engine::Log::error("DownloadIntoPersistantStorage: " + file->string() + ": " + error);
            // The transfer itself went well, so the storage error is written into the response for
            // the action to see.
            finished.response.error = "not stored: " + error;
        }
    }
    if (action) action(finished);
}

engine::SequenceRef Utilities::CheckInternetConnection(engine::Engine& engine,
                                                       ConnectionAction action) {
    return StartSequence(engine, checkInternetConnection(engine, std::move(action)));
}

engine::Sequence Utilities::checkInternetConnection(engine::Engine& engine,
                                                    ConnectionAction action) {
    // A copy, because the loop suspends between sites and must not depend on the configuration
    // staying unchanged meanwhile.
    const std::vector<std::string> sites = NorrikPluginConfig::values().probeSites;
    for (const std::string& site : sites) {
        auto state = std::make_shared<RequestState>();
        co_await fetch(engine, engine::WebRequest::get(site), state);
        // Sites are tried one after another and the first success ends the search. With an empty
        // list the answer is false.
        if (state->response.succeeded()) {
            if (action) action(true);
            co_return;
        }
    }
    if (action) action(false);
}

bool Utilities::OpenURL(engine::Engine& engine, std::string_view url) {
    // The URL is left out of the message, since it may hold characters unfit for a log line.
    // Otherwise the result is the opener's own.
    if (url.empty() || hasControlCharacter(url)) {
        engine::Log::error("OpenURL: refusing an empty or unprintable URL");
        return false;
    }
    return engine.platform().urls->openUrl(url);
}

}  // namespace NorrikPlugin
