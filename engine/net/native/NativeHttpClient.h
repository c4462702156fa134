// NativeHttpClient: the desktop's HttpClient, on cpp-httplib. Requests run
// one at a time on a worker thread of its own (a bounded queue; connect,
// read and write timeouts of a few seconds), and their answers wait for the
// main thread's poll(). http:// always; https:// when the library was built
// with OpenSSL (Debian's is).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"

namespace vm::net {

// A service's base address split into what a connection needs.
struct ServiceAddress {
    std::string origin;  // "http://127.0.0.1:8080"
    std::string prefix;  // "" or "/velmora" (no trailing slash)
    bool secure = false;
};
// False with a one-line reason for anything but http(s)://HOST[:PORT][/PATH].
bool parseServiceAddress(const std::string& url, ServiceAddress& address, std::string& error);

struct HttpTimeouts {
    int connectSeconds = 3;
    int readSeconds = 5;
    int writeSeconds = 5;
};

class NativeHttpClient : public HttpClient {
public:
    static constexpr size_t kQueueMax = 64;
    using Timeouts = HttpTimeouts;
    // Null with a one-line reason for an address it cannot serve.
    static std::unique_ptr<NativeHttpClient> make(const std::string& url, std::string& error,
                                                  Timeouts timeouts = {});
    ~NativeHttpClient() override;

    void send(const HttpRequest& request, Done done) override;
    void poll() override;

private:
    NativeHttpClient(ServiceAddress address, Timeouts timeouts);
    void work();

    struct Job {
        HttpRequest request;
        Done done;
    };
    struct Answer {
        Done done;
        HttpResponse response;
    };
    const ServiceAddress address_;
    const Timeouts timeouts_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Answer> answers_;
    bool stopping_ = false;
    std::atomic<bool> workerDone_{false};
    struct Connection;
    std::unique_ptr<Connection> connection_;  // the worker's own
    std::thread worker_;
};

}  // namespace vm::net
