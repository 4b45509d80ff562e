/*
 * Builds the JSON body of an upload and reads the collector's answer. Stored event lines are
 * pasted in as text, not parsed again, so each must already be one complete JSON value.
 */
#include "framework/analytics/batch_format.h"

#include <nlohmann/json.hpp>

namespace NorrikPlugin::Analytics {

std::string batchBody(const std::string& batchId, const std::string& installId,
                      const BatchEnvelope& envelope, const std::deque<EventQueue::Entry>& entries,
                      std::size_t count) {
    nlohmann::ordered_json head;
    head["batch"] = batchId;
    head["install"] = installId;
    head["app_version"] = envelope.appVersion;
    head["platform"] = envelope.platform;
    // Invalid UTF-8 in a value is replaced; the default handler would throw.
    std::string body = head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    body.pop_back();  // the closing brace: the events follow as they are stored
    body += ",\"events\":[";
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        if (i > 0) body += ',';
        body += entries[i].line;
    }
    body += "]}";
    return body;
}

std::optional<Ack> parseAck(std::string_view body) {
    if (body.size() > kMaxAckBytes) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    // Malformed text gives a discarded value instead of an exception. Exactly two members are
    // accepted, and the count must be an unsigned integer: -1 and 3.0 are refused.
    if (j.is_discarded() || !j.is_object() || j.size() != 2) return std::nullopt;
    const auto ack = j.find("ack");
    const auto events = j.find("events");
    if (ack == j.end() || events == j.end() || !ack->is_string() || !events->is_number_unsigned())
        return std::nullopt;
    return Ack{ack->get<std::string>(), events->get<std::uint64_t>()};
}

}  // namespace NorrikPlugin::Analytics
