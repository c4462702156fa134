// ScoresAnswers: see ScoresAnswers.h.
#include "core/scores/ScoresAnswers.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace scoresanswers {

namespace {

// Turns the service's JSON bodies into typed values, or returns false with one line in `error`.
// Each body reader starts with parseObject(), which catches the parser's exceptions, then checks a
// field's presence and type before taking its value, since get() on a wrong type would throw.
// Nothing is shared between calls. Outputs are filled along the way, so after false they may hold
// part of an answer and must not be used.
bool parseObject(const std::string& body, json& j, std::string& error) {
    try {
        j = json::parse(body);
    } catch (const json::exception&) {
        error = "the answer is not JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    return true;
}

bool stringField(const json& j, const char* name, std::string& out, std::string& error) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) {
        error = std::string("the answer has no text \"") + name + "\"";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Takes only the plain form of an unsigned 64-bit number: "0" and "42" pass, while "", "007",
// "-1", "12x" and "18446744073709551616" (one past the largest) fail. from_chars stops at the
// first other character, hence the check that it reached the end.
bool decimal(const std::string& text, uint64_t& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The form has 20 characters and seven parts, the last the letter Z. tm counts years from 1900 and
// months from 0, so "2027-01-03T19:00:00Z" becomes year 127, month 0, and timegm(), which reads tm
// as UTC whatever the local zone, gives 1799002800.
bool readIsoTime(const std::string& text, double& seconds) {
    std::tm tm{};
    char z = 0;
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &z) != 7 ||
        z != 'Z')
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    seconds = static_cast<double>(timegm(&tm));
    return true;
}

bool readTicket(const std::string& body, Ticket& t, std::string& error) {
    json j;
    if (!parseObject(body, j, error)) return false;
    std::string seed, expires;
    if (!stringField(j, "ticket", t.token, error) || !stringField(j, "seed", seed, error) ||
        !stringField(j, "expires", expires, error))
        return false;
    if (t.token.empty()) {
        error = "the ticket is empty";
        return false;
    }
    if (!decimal(seed, t.seed)) {
        error = "the ticket's seed is not a number";
        return false;
    }
    if (!readIsoTime(expires, t.expires)) {
        error = "the ticket's expiry is not a UTC time";
        return false;
    }
    auto mode = j.find("mode");
    if (mode == j.end() || !mode->is_number_integer() || !gamerecord::validMode(mode->get<int>())) {
        error = "the ticket's mode is not a game mode";
        return false;
    }
    t.mode = mode->get<int>();
    // A missing or null date means an ordinary ticket; the reset keeps a reused Ticket from
    // carrying an old date.
    t.daily.reset();
    if (auto d = j.find("daily"); d != j.end() && !d->is_null()) {
        gamerecord::Date date;
        if (!d->is_string() || !gamerecord::parseDate(d->get<std::string>(), date)) {
            error = "the ticket's daily date is not a date";
            return false;
        }
        t.daily = date;
    }
    return true;
}

bool readSubmitted(const std::string& body, std::string& id, std::string& status, std::string& error) {
    json j;
    return parseObject(body, j, error) && stringField(j, "id", id, error) && stringField(j, "status", status, error);
}

bool readVerdict(const std::string& body, Verdict& v, std::string& error) {
    json j;
    if (!parseObject(body, j, error) || !stringField(j, "status", v.status, error)) return false;
    if (v.status != "pending" && v.status != "accepted" && v.status != "refused") {
        error = "the verdict is \"" + v.status.substr(0, 20) + "\"";
        return false;
    }
    // The reason is optional: absent or not text, it stays empty and the verdict still counts.
    v.reason.clear();
    if (auto r = j.find("reason"); r != j.end() && r->is_string()) v.reason = r->get<std::string>();
    return true;
}

bool readBoard(const std::string& body, std::vector<ScoresClient::BoardEntry>& entries, std::string& error) {
    json j;
    if (!parseObject(body, j, error)) return false;
    auto list = j.find("entries");
    if (list == j.end() || !list->is_array()) {
        error = "the board has no entries";
        return false;
    }
    entries.clear();
    // One bad entry refuses the whole board; rows before it stay in `entries`.
    for (const json& e : *list) {
        ScoresClient::BoardEntry row;
        if (!e.is_object() || !stringField(e, "id", row.id, error) || !stringField(e, "name", row.name, error) ||
            !stringField(e, "date", row.date, error))
            return false;
        auto score = e.find("score");
        if (score == e.end() || !score->is_number_unsigned()) {
            error = "a board entry has no score";
            return false;
        }
        // A larger score is held at the 32-bit limit: 5000000000 becomes 4294967295 rather than
        // wrapping to 705032704.
        row.score = static_cast<uint32_t>(std::min<uint64_t>(score->get<uint64_t>(), UINT32_MAX));
        entries.push_back(std::move(row));
    }
    return true;
}

}  // namespace scoresanswers
