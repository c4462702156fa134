// FakeHttpClient: an HttpClient whose requests wait until the test answers
// them; an answer's `done` runs at the next poll(), as a real client's does.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"

namespace testsupport {

class FakeHttpClient : public HttpClient {
public:
    struct Sent {
        HttpRequest request;
        Done done;
        bool answered = false;
    };
    void send(const HttpRequest& request, Done done) override { sent.push_back({request, std::move(done)}); }
    void poll() override {
        auto now = std::move(ready);
        ready.clear();
        for (auto& [done, response] : now) done(response);
    }
    // Answers the request `i`.
    void answer(size_t i, int status, const std::string& body = {}, int retryAfter = -1) {
        ASSERT_LT(i, sent.size());
        ASSERT_FALSE(sent[i].answered);
        sent[i].answered = true;
        HttpResponse r;
        r.status = status;
        r.body = body;
        r.retryAfterSeconds = retryAfter;
        ready.emplace_back(sent[i].done, r);
    }
    // Answers the first unanswered request whose path starts with `prefix`;
    // false when there is none.
    bool answerFirst(const std::string& prefix, int status, const std::string& body = {}) {
        for (size_t i = 0; i < sent.size(); ++i) {
            if (sent[i].answered || sent[i].request.path.rfind(prefix, 0) != 0) continue;
            answer(i, status, body);
            return true;
        }
        return false;
    }
    // The unanswered requests to `path`.
    std::vector<size_t> open(const std::string& path) const {
        std::vector<size_t> out;
        for (size_t i = 0; i < sent.size(); ++i)
            if (!sent[i].answered && sent[i].request.path == path) out.push_back(i);
        return out;
    }
    std::vector<Sent> sent;
    std::vector<std::pair<Done, HttpResponse>> ready;
};

}  // namespace testsupport
