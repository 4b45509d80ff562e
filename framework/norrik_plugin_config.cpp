/*
 * Builds one process-wide set of settings in layers and hands it out through static accessors.
 * load() starts from defaults(), passes the values through applyFile() and then
 * applyEnvironment(), and stores the result only at the end. The value accessors go through
 * current(), which runs load() itself if nothing has been stored yet. An analytics key left empty
 * by the file step is the signal that tells the environment step to leave the key alone, so the
 * two steps cannot change places.
 */
#include "framework/norrik_plugin_config.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/log.h"

namespace NorrikPlugin {
namespace {

constexpr const char* kDefaultAnalyticsKey = "QT4WB8ZLRP2HDK6NVY3C";
// Placeholders of the studio's deployment; a deployment sets its own through the file or the
// environment.
constexpr const char* kDefaultServerUrl = "https://server.norrik.example";
constexpr const char* kDefaultContentHost = "https://content.norrik.example";
constexpr const char* kDefaultVideoHost = "https://video-eu.content.norrik.example";
constexpr const char* kDefaultWebSite = "https://www.norrik.example";
constexpr const char* kDefaultStoreAppDetails = "https://play.google.com/store/apps/details?id=";
constexpr const char* kDefaultBucketLabel = "content";  // the default content host's first label

constexpr const char* kFileName = "norrik-config.json";

// The single stored result. `loaded` is kept apart from the values because they hold usable
// defaults from the start and so cannot show whether load() has run.
struct State {
    NorrikPluginConfig::Values values = NorrikPluginConfig::defaults();
    bool loaded = false;
};

State& state() {
    // A function-local static is built on first use, so code that runs during static
    // initialisation can ask for settings too.
    static State s;
    return s;
}

std::string join(const std::string& base, std::string_view path) {
    std::string out = base;
    while (!out.empty() && out.back() == '/') out.pop_back();
    out += path;
    return out;
}

// Keeps "not set" (nullopt) apart from "set but empty", which matters for the analytics key. The
// text is copied because a later change of the environment may invalidate the pointer getenv
// returns.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

// Ties one text setting to its JSON key, its environment variable and its member in Values, so
// that applyFile() and applyEnvironment() can both run over the same table.
struct Field {
    const char* fileKey;
    const char* envName;
    std::string NorrikPluginConfig::Values::*member;
    bool emptyAllowed;  // only the key: empty means "no analytics"
};

// A new plain text setting needs a row here and, if it has a built-in value, a line in defaults().
// Lists, numbers and the collector address have rules of their own and are handled outside the
// table.
const Field kFields[] = {
    {"analyticsKey", "NORRIK_ANALYTICS_KEY", &NorrikPluginConfig::Values::analyticsKey, true},
    {"serverUrl", "NORRIK_SERVER_URL", &NorrikPluginConfig::Values::serverUrl, false},
    {"contentHost", "NORRIK_CONTENT_HOST", &NorrikPluginConfig::Values::contentHost, false},
    {"videoHost", "NORRIK_VIDEO_HOST", &NorrikPluginConfig::Values::videoHost, false},
    {"webSite", "NORRIK_WEB_SITE", &NorrikPluginConfig::Values::webSite, false},
    {"storeAppDetails", "NORRIK_STORE_APP_DETAILS", &NorrikPluginConfig::Values::storeAppDetails,
     false},
    {"bucketLabel", "NORRIK_BUCKET_LABEL", &NorrikPluginConfig::Values::bucketLabel, false},
};

// A list of exactly `count` non-empty texts.
bool textsFrom(const nlohmann::json& j, std::size_t count, std::vector<std::string>& out) {
    // The texts are gathered in a local list and moved to `out` only once all have passed, so a
    // refused list leaves the earlier value whole.
    if (!j.is_array() || j.size() != count) return false;
    std::vector<std::string> sites;
    for (const auto& site : j) {
        if (!site.is_string() || site.get<std::string>().empty()) return false;
        sites.push_back(site.get<std::string>());
    }
    out = std::move(sites);
    return true;
}

// Unlike textsFrom(), takes a list of any length but zero; here too `out` changes only on success.
bool storeHostsFrom(const nlohmann::json& j, std::vector<std::string>& out) {
    if (!j.is_array() || j.empty()) return false;
    std::vector<std::string> hosts;
    for (const auto& host : j) {
        if (!host.is_string() || host.get<std::string>().empty()) return false;
        hosts.push_back(host.get<std::string>());
    }
    out = std::move(hosts);
    return true;
}

// Reads the "network" object: every key optional; numbers must be positive.
bool networkFrom(const nlohmann::json& j, NorrikPluginConfig::Values::Network& out,
                 std::string& why) {
    if (!j.is_object()) {
        why = "\"network\" is not an object";
        return false;
    }
    // Work goes on in a copy of the current values: keys that are absent keep what they had, and
    // one bad key discards the whole object, good keys included, because `out` is assigned only at
    // the end.
    NorrikPluginConfig::Values::Network next = out;
    // Returns true for an absent key as well, since that is no error. The generic `member`
    // parameter lets one lambda serve the floating-point and integer limits, each read in its own
    // type.
    auto number = [&](const char* key, auto& member) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number() || it->template get<double>() <= 0.0) {
            why = std::string("\"network.") + key + "\" is not a positive number";
            return false;
        }
        member = it->template get<std::remove_reference_t<decltype(member)>>();
        return true;
    };
    // The chain stops at the first bad number, so `why` names that key.
    if (!number("connectTimeoutSeconds", next.connectTimeoutSeconds) ||
        !number("lowSpeedBytesPerSecond", next.lowSpeedBytesPerSecond) ||
        !number("lowSpeedSeconds", next.lowSpeedSeconds) ||
        !number("timeoutSeconds", next.timeoutSeconds) ||
        !number("maxResponseBytes", next.maxResponseBytes) ||
        !number("maxRedirects", next.maxRedirects) ||
        !number("maxPictureWidth", next.maxPictureWidth) ||
        !number("maxPictureHeight", next.maxPictureHeight)) {
        return false;
    }
    if (const auto it = j.find("caBundle"); it != j.end()) {
        if (!it->is_string()) {
            why = "\"network.caBundle\" is not a text";
            return false;
        }
        // An empty text is accepted here and selects the system's certificate store.
        next.caBundle = it->get<std::string>();
    }
    out = std::move(next);
    return true;
}

// Reads the "analytics" object: every key optional; numbers must be positive.
bool analyticsFrom(const nlohmann::json& j, NorrikPluginConfig::Values::Analytics& out,
                   std::string& why) {
    if (!j.is_object()) {
        why = "\"analytics\" is not an object";
        return false;
    }
    // Same all-or-nothing scheme as in networkFrom(): a copy is edited and replaces `out` only
    // when every key has passed.
    NorrikPluginConfig::Values::Analytics next = out;
    auto number = [&](const char* key, auto& member) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        // Besides zero and negative numbers this refuses anything above 1e12, with the same
        // message; 1e12 itself passes.
        if (!it->is_number() || it->template get<double>() <= 0.0 ||
            it->template get<double>() > 1e12) {
            why = std::string("\"analytics.") + key + "\" is not a positive number";
            return false;
        }
        member = it->template get<std::remove_reference_t<decltype(member)>>();
        return true;
    };
    if (!number("batchEvents", next.batchEvents) || !number("batchSeconds", next.batchSeconds) ||
        !number("maxQueuedEvents", next.maxQueuedEvents) ||
        !number("maxQueueBytes", next.maxQueueBytes) ||
        !number("retryBaseSeconds", next.retryBaseSeconds) ||
        !number("retryCapSeconds", next.retryCapSeconds) ||
        !number("uploadTimeoutSeconds", next.uploadTimeoutSeconds)) {
        return false;
    }
    if (const auto it = j.find("collectorUrl"); it != j.end()) {
        // An empty address is let through before the address check, which would refuse it, so the
        // file can state outright that nothing is to be sent.
        if (!it->is_string() ||
            (!it->get<std::string>().empty() &&
             !NorrikPluginConfig::collectorUrlAllowed(it->get<std::string>()))) {
            why = "\"analytics.collectorUrl\" is not an https address";
            return false;
        }
        next.collectorUrl = it->get<std::string>();
    }
    out = std::move(next);
    return true;
}

// Applies the settings file field by field: a bad field is ignored alone, with one error line.
// A file that is there but cannot be read may hold a parent's opt-out, so it turns analytics
// off rather than fall back to the built-in key; so does an analytics key that is not a text.
void applyFile(const std::filesystem::path& file, NorrikPluginConfig::Values& values) {
    // The error_code overloads report failures instead of throwing. "Does not exist" without an
    // error means there is no file; with an error, for example a folder that may not be searched,
    // the file might be there, so that case goes to `unreadable`.
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (!exists && !ec) return;  // no file: compiled-in defaults
    // Clearing the key is what carries the opt-out onwards: load() sees the empty key and tells
    // applyEnvironment() not to set it again. Every use below returns at once, before any field is
    // applied, so the other settings are still the defaults.
    auto unreadable = [&](const std::string& why) {
        engine::Log::error("NorrikPluginConfig: cannot use " + file.string() + " (" + why +
                           "); analytics off, other settings at their defaults");
        values.analyticsKey.clear();
    };
    if (ec) return unreadable(ec.message());
    // Refuses a folder or a device under the configured name before a stream is opened on it.
    if (!std::filesystem::is_regular_file(file, ec)) return unreadable("not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return unreadable("read error");
    // The depth is measured on the raw text, before the parser builds a tree from it.
    if (engine::jsonNestingDepth(text.str()) > engine::kMaxJsonDepth)
        return unreadable("nested too deeply");
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception; the next line tests for it.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return unreadable("not a JSON object");

    for (const Field& f : kFields) {
        const auto it = doc.find(f.fileKey);
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            // Comparing member pointers picks out the analytics key's row, the one setting for
            // which a wrong type means "off" rather than "keep the default".
            const bool key = f.member == &NorrikPluginConfig::Values::analyticsKey;
            engine::Log::error("NorrikPluginConfig: " + file.string() + ": ignoring \"" +
                               f.fileKey + "\" (not a text)" + (key ? "; analytics off" : ""));
            if (key) values.analyticsKey.clear();
            continue;
        }
        std::string v = it->get<std::string>();
        // An empty address is skipped without an error line and the default stays; an empty
        // analytics key passes on and overwrites the built-in one.
        if (v.empty() && !f.emptyAllowed) continue;
        values.*f.member = std::move(v);
    }
    auto ignored = [&](const std::string& why) {
        engine::Log::error("NorrikPluginConfig: " + file.string() + ": ignoring " + why);
    };
    if (const auto it = doc.find("probeSites"); it != doc.end()) {
        // The count is part of the rule: two or four sites are refused as a whole and the built-in
        // three stay.
        if (!textsFrom(*it, 3, values.probeSites)) {
            ignored("\"probeSites\" (not a list of three texts)");
        }
    }
    if (const auto it = doc.find("siblingApps"); it != doc.end()) {
        if (!textsFrom(*it, 4, values.siblingApps)) {
            ignored("\"siblingApps\" (not a list of four texts)");
        }
    }
    if (const auto it = doc.find("storeHosts"); it != doc.end()) {
        if (!storeHostsFrom(*it, values.storeHosts)) {
            ignored("\"storeHosts\" (not a list of texts)");
        }
    }
    if (const auto it = doc.find("network"); it != doc.end()) {
        std::string why;
        // `why` is filled by networkFrom() only when it returns false, which is the only case in
        // which it is read.
        if (!networkFrom(*it, values.network, why)) ignored("\"network\" (" + why + ")");
    }
    if (const auto it = doc.find("analytics"); it != doc.end()) {
        std::string why;
        if (!analyticsFrom(*it, values.analytics, why)) ignored("\"analytics\" (" + why + ")");
    }
}

// After the file: an analytics key the file turned off stays off.
void applyEnvironment(NorrikPluginConfig::Values& values, bool analyticsOff) {
    for (const Field& f : kFields) {
        auto v = env(f.envName);
        // An unset variable never changes anything. An empty one counts only for the analytics
        // key, where it switches analytics off for this run.
        if (!v || (v->empty() && !f.emptyAllowed)) continue;
        if (analyticsOff && f.member == &NorrikPluginConfig::Values::analyticsKey) continue;
        values.*f.member = std::move(*v);
    }
    // An empty variable is ignored here, so it cannot clear a collector address given in the file;
    // only another permitted address replaces that one.
    if (auto v = env("NORRIK_ANALYTICS_COLLECTOR"); v && !v->empty()) {
        if (NorrikPluginConfig::collectorUrlAllowed(*v)) {
            values.analytics.collectorUrl = std::move(*v);
        } else {
            engine::Log::error(
                "NorrikPluginConfig: NORRIK_ANALYTICS_COLLECTOR is not an https "
                "address; ignored");
        }
    }
    if (auto v = env("NORRIK_PROBE_SITES"); v && !v->empty()) {
        std::vector<std::string> sites;
        std::stringstream list(*v);
        for (std::string site; std::getline(list, site, ',');) {
            // Empty pieces are dropped before counting, so "a,,b,c" still names three sites.
            if (!site.empty()) sites.push_back(site);
        }
        if (sites.size() == 3) {
            values.probeSites = std::move(sites);
        } else {
            engine::Log::error("NorrikPluginConfig: NORRIK_PROBE_SITES does not name three sites");
        }
    }
    if (auto v = env("NORRIK_STORE_HOSTS"); v && !v->empty()) {
        std::vector<std::string> hosts;
        std::stringstream list(*v);
        for (std::string host; std::getline(list, host, ',');) {
            if (!host.empty()) hosts.push_back(host);
        }
        // A value made only of commas yields no host and leaves the earlier list in place.
        if (!hosts.empty()) values.storeHosts = std::move(hosts);
    }
}

// Loads on first use, after which `loaded` is set and the stored values are returned directly.
// load() has to keep working on state() rather than on the accessors, because calling one of them
// before `loaded` is set would recurse.
const NorrikPluginConfig::Values& current() {
    // Without load() only the environment's file and values apply.
    if (!state().loaded) NorrikPluginConfig::load({});
    return state().values;
}

}  // namespace

// Fills in only the text settings. The lists, the limits and the analytics numbers get their
// defaults from the member initialisers in Values.
NorrikPluginConfig::Values NorrikPluginConfig::defaults() {
    Values v;
    v.analyticsKey = kDefaultAnalyticsKey;
    v.serverUrl = kDefaultServerUrl;
    v.contentHost = kDefaultContentHost;
    v.videoHost = kDefaultVideoHost;
    v.webSite = kDefaultWebSite;
    v.storeAppDetails = kDefaultStoreAppDetails;
    v.bucketLabel = kDefaultBucketLabel;
    return v;
}

bool NorrikPluginConfig::collectorUrlAllowed(std::string_view url) {
    if (url.starts_with("https://")) return url.size() > 8;
    for (std::string_view local : {"http://127.0.0.1", "http://[::1]", "http://localhost"}) {
        if (url.starts_with(local)) {
            const std::string_view rest = url.substr(local.size());
            if (rest.empty() || rest.front() == ':' || rest.front() == '/') return true;
        }
    }
    return false;
}

void NorrikPluginConfig::load(const std::filesystem::path& dataDir) {
    // The new set grows in a local variable and replaces the stored one in a single move, so
    // nothing of an earlier load() survives and no half-applied set is stored.
    Values values = defaults();
    std::filesystem::path file;
    // The variable takes precedence over the data folder, and an empty one counts as unset. With
    // neither of them `file` stays empty and the file step is skipped.
    if (auto fromEnv = env("NORRIK_CONFIG_FILE"); fromEnv && !fromEnv->empty()) {
        file = *fromEnv;
    } else if (!dataDir.empty()) {
        file = dataDir / kFileName;
    }
    if (!file.empty()) applyFile(file, values);
    // The built-in key is not empty, so an empty key at this point can only come from the file
    // step. This has to be worked out before the environment is applied, since an empty key set
    // there is no opt-out by the file.
    applyEnvironment(values, !file.empty() && values.analyticsKey.empty());
    state().values = std::move(values);
    state().loaded = true;
    // The key itself is a secret: only whether there is one.
    engine::Log::debug(std::string("NorrikPluginConfig: analytics key: ") +
                       (state().values.analyticsKey.empty() ? "not set" : "set"));
}

bool NorrikPluginConfig::loaded() {
    return state().loaded;
}

void NorrikPluginConfig::overrideForTests(Values values) {
    state().values = std::move(values);
    // Marks the values as loaded so that the next accessor does not call load() and overwrite
    // them.
    state().loaded = true;
}

// The reference points into the shared State: it stays valid, but what it shows changes with the
// next load() or overrideForTests(). The accessors below return copies instead.
const NorrikPluginConfig::Values& NorrikPluginConfig::values() {
    return current();
}

std::string NorrikPluginConfig::ANALYTICS_ANDROID() {
    return current().analyticsKey;
}
// Gives the same key as ANALYTICS_ANDROID(); the settings hold just one for both platforms.
std::string NorrikPluginConfig::ANALYTICS_IOS() {
    return current().analyticsKey;
}
// Handed out exactly as configured: unlike the addresses built with join(), a trailing slash
// stays.
std::string NorrikPluginConfig::SERVER_URL() {
    return current().serverUrl;
}
std::string NorrikPluginConfig::XML_URL() {
    return join(current().contentHost, "/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml");
}
std::string NorrikPluginConfig::VERSION_URL() {
    return join(current().contentHost, "/versionInfo/Tiddlekin_Plimtrot_Android.txt");
}
std::string NorrikPluginConfig::PRIVACY_POLICY_URL() {
    return join(current().webSite, "/privacypolicy.php");
}
std::string NorrikPluginConfig::TERMS_OF_SERVICE_URL() {
    return join(current().webSite, "/terms_of_service.php");
}
// Built on the video host, so changing contentHost alone does not move this feed.
std::string NorrikPluginConfig::VIDEO_XML_URL() {
    return join(current().videoHost, "/VideoMoreapps/xmlForVideos/plimtrot_Android.xml");
}

// This and the two methods below forward to NorrikPluginConfig, so they follow the same layers and
// the same loading on first use.
std::string Configuration::ANALYTICS_ANDROID_KEY() {
    return NorrikPluginConfig::ANALYTICS_ANDROID();
}
std::string Configuration::ANALYTICS_OTHER_KEY() {
    return NorrikPluginConfig::ANALYTICS_IOS();
}
std::string Configuration::DEV_SERVER_URL() {
    return NorrikPluginConfig::SERVER_URL();
}

}  // namespace NorrikPlugin
