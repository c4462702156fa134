// FetchHttpClient: the page's HttpClient, on the browser's fetch(). The
// service's root is the folder the page was loaded from (its own origin,
// so no CORS is ever needed): "/api/tickets" on a page at
// https://host/velmora/index.html asks https://host/velmora/api/tickets.
// The browser answers in its own time; answers wait in a queue until
// poll() hands them out on the main thread. A request that gets no answer
// within the time limit is aborted and answered with status 0.
#pragma once
#include <deque>
#include <map>

#include "engine/net/HttpClient.h"

namespace vm::web {

class FetchHttpClient : public HttpClient {
public:
    static constexpr int kTimeoutMs = 20000;

    FetchHttpClient();
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void send(const HttpRequest& request, Done done) override;
    void poll() override;

    // Called by the page's script when the browser has answered request `id`.
    void answered(int id, HttpResponse response);

private:
    struct Answer {
        Done done;
        HttpResponse response;
    };
    std::map<int, Done> waiting_;  // by request id
    std::deque<Answer> answered_;
};

}  // namespace vm::web
