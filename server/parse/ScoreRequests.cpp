/*
 * Turns request bodies into checked structs. Each parser reads the body as a JSON object, refuses
 * unknown fields, then tests the known ones in turn; the first failure returns with error set and
 * value empty. Since value is assigned only at the end, its presence marks success. A score
 * request's name goes through checkPlayerName, while its record is checked only for size here.
 */
#include "server/parse/ScoreRequests.h"

#include <nlohmann/json.hpp>

#include "server/parse/PlayerName.h"
#include "server/parse/RecordHeader.h"

namespace velmora::scores {
namespace {

using nlohmann::json;

std::optional<json> parseObject(std::string_view body, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value;
    // nullptr means no parser callback.
    json doc = json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "body is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "body is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// At most `max` bytes of `text`, never ending inside a UTF-8 sequence: the
// text goes back in a JSON answer, which must stay valid UTF-8.
std::string headOf(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte left out; while it is a continuation byte, the cut moves back.
    // With max 32 and a three-byte character at bytes 31 to 33, end goes from 32 to 31.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Makes a misspelled optional field an error: {"mode":0,"dayly":true} is refused rather than read
// as a request that is not daily.
bool onlyKeys(const json& doc, std::initializer_list<const char*> keys, std::string& error) {
    for (const auto& item : doc.items()) {
        bool known = false;
        for (const char* k : keys) known = known || item.key() == k;
        if (!known) {
            error = "unknown field \"" + headOf(item.key(), 32) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

Parsed<TicketRequest> parseTicketRequest(std::string_view body) {
    Parsed<TicketRequest> out;
    auto doc = parseObject(body, out.error);
    if (!doc || !onlyKeys(*doc, {"mode", "daily"}, out.error)) return out;
    const auto mode = doc->find("mode");
    if (mode == doc->end() || !mode->is_number_integer() || !isPlayableMode(mode->get<int>())) {
        out.error = "mode must be 0, 1, 3 or 4";
        return out;
    }
    TicketRequest request;
    request.mode = mode->get<int>();
    const auto daily = doc->find("daily");
    // A missing daily leaves the struct's default of false, but null or 0 is refused.
    if (daily != doc->end()) {
        if (!daily->is_boolean()) {
            out.error = "daily must be true or false";
            return out;
        }
        request.daily = daily->get<bool>();
    }
    out.value = request;
    return out;
}

Parsed<ScoreRequest> parseScoreRequest(std::string_view body) {
    Parsed<ScoreRequest> out;
    auto doc = parseObject(body, out.error);
    if (!doc || !onlyKeys(*doc, {"ticket", "name", "record"}, out.error)) return out;
    ScoreRequest request;
    // Each pair ties a key to the member it fills. All three are required, and the first one
    // missing or of another type, in this order, names the error.
    for (auto [key, field] : {std::pair{"ticket", &request.ticket}, std::pair{"name", &request.name},
                              std::pair{"record", &request.record}}) {
        const auto it = doc->find(key);
        if (it == doc->end() || !it->is_string()) {
            out.error = std::string(key) + " must be a string";
            return out;
        }
        *field = it->get<std::string>();
    }
    if (request.ticket.empty() || request.ticket.size() > 512) {
        out.error = "ticket is malformed";
        return out;
    }
    if (std::string why = checkPlayerName(request.name); !why.empty()) {
        out.error = why;
        return out;
    }
    if (request.record.size() > kMaxRecordBytes) {
        out.error = "record is larger than 256 KiB";
        return out;
    }
    out.value = std::move(request);
    return out;
}

}  // namespace velmora::scores
