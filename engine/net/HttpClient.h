// HttpClient: requests to one web service (its base address fixed when the
// client is made), answered later on the main thread. The desktop sends
// them from a worker thread, the browser through fetch; the game never
// blocks on the network and never sees which one it has.
#pragma once
#include <functional>
#include <string>

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string path;            // from the service's root: "/api/tickets"
    std::string body;            // sent as application/json when not empty
};

struct HttpResponse {
    int status = 0;               // 0: no answer (offline, refused, timed out)
    std::string body;
    int retryAfterSeconds = -1;   // from a Retry-After header; -1 when absent
    std::string error;            // why there was no answer, for one log line
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    // Queues a request; `done` runs once, from poll(), on the main thread.
    virtual void send(const HttpRequest& request, Done done) = 0;
    // Runs the `done` of every request answered since the last call; the
    // main loop calls it once a frame.
    virtual void poll() = 0;
};
