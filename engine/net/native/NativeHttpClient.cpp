// NativeHttpClient: see NativeHttpClient.h.
#include "engine/net/native/NativeHttpClient.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <charconv>

namespace vm::net {

bool parseServiceAddress(const std::string& url, ServiceAddress& a, std::string& error) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) {
        a.secure = false;
        rest = url.substr(7);
    } else if (url.rfind("https://", 0) == 0) {
        a.secure = true;
        rest = url.substr(8);
    } else {
        error = "the address must begin with http:// or https://";
        return false;
    }
    const size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (host.empty()) {
        error = "the address names no host";
        return false;
    }
    // Checks the whole address, path included: a query or fragment in the prefix would swallow the
    // request path appended to it later. The cast keeps bytes above 0x7f from turning negative and
    // matching the control characters.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '?' || c == '#' || c == '@') {
            error = "the address holds a space, control character, query, fragment or user part";
            return false;
        }
    }
    // HOST, HOST:PORT, [V6], [V6]:PORT
    std::string port;
    // An IPv6 host holds colons of its own, so its port is looked for after the bracket. In
    // "[::1]:8080" the bracket closes at 4 and the port starts at 6.
    if (host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos || close == 1 || (close + 1 < host.size() && host[close + 1] != ':')) {
            error = "the address's host is not a bracketed IPv6 address";
            return false;
        }
        if (close + 1 < host.size()) port = host.substr(close + 2);
        // A colon with no digits after it becomes a lone dash, which the number check below
        // refuses; an empty port would pass as "none given".
        if (close + 1 < host.size() && port.empty()) port = "-";
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        port = host.substr(colon + 1);
        if (port.empty() || colon == 0) port = "-";
    }
    if (!port.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text must be a number, so "80a" fails because parsing stops before its end.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            error = "the address's port is not 1 to 65535";
            return false;
        }
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    if (a.secure) {
        error = "this build has no TLS (https://); use http:// or a build with OpenSSL";
        return false;
    }
#endif
    a.origin = (a.secure ? "https://" : "http://") + host;
    a.prefix = path;
    return true;
}

struct NativeHttpClient::Connection {
    // The origin string carries scheme, host and port together, and the scheme decides whether the
    // client uses TLS. The second argument of each timeout is the microseconds.
    explicit Connection(const ServiceAddress& a, const Timeouts& t) : client(a.origin) {
        client.set_connection_timeout(t.connectSeconds, 0);
        client.set_read_timeout(t.readSeconds, 0);
        client.set_write_timeout(t.writeSeconds, 0);
        // A connection per request: the requests are few, and an idle
        // kept-alive connection would hold one of the service's threads.
        client.set_keep_alive(false);
    }
    httplib::Client client;
};

std::unique_ptr<NativeHttpClient> NativeHttpClient::make(const std::string& url, std::string& error, Timeouts timeouts) {
    ServiceAddress address;
    if (!parseServiceAddress(url, address, error)) return nullptr;
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return std::unique_ptr<NativeHttpClient>(new NativeHttpClient(std::move(address), timeouts));
}

// Members initialise in the order the header declares them, so `connection_` can read `address_`
// and `timeouts_`; the `address` parameter is already moved from. The thread starts last, once
// what work() uses exists.
NativeHttpClient::NativeHttpClient(ServiceAddress address, Timeouts timeouts)
    : address_(std::move(address)), timeouts_(timeouts), connection_(std::make_unique<Connection>(address_, timeouts_)) {
    worker_ = std::thread([this] { work(); });
}

NativeHttpClient::~NativeHttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot check its wait condition, miss the change and
        // then sleep through the wake-up.
        stopping_ = true;
        jobs_.clear();  // never answered: their game is over
    }
    wake_.notify_all();
    // A request under way ends now. A stop lands only on an open socket: one
    // that the worker is still opening would run on to its read timeout, so
    // the stop is repeated until the worker has gone.
    while (!workerDone_) {
        connection_->client.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still needed after workerDone_ is seen: destroying a joinable std::thread ends the program.
    worker_.join();
}

// Does not wait for the network. A full queue is answered through `answers_` too, so `done` runs
// from poll() and not inside send(). The request under way has left the queue: with one running
// and 64 waiting, the next is refused.
void NativeHttpClient::send(const HttpRequest& request, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.size() >= kQueueMax) {
        HttpResponse full;
        full.error = "too many requests waiting";
        answers_.push_back({std::move(done), std::move(full)});
        return;
    }
    jobs_.push_back({request, std::move(done)});
    wake_.notify_one();
}

void NativeHttpClient::poll() {
    std::vector<Answer> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out under the lock and run without it, so a `done` may call send(), which takes
        // the same mutex. Answers that arrive meanwhile wait for the next poll().
        ready.swap(answers_);
    }
    for (Answer& a : ready)
        if (a.done) a.done(a.response);
}

namespace {

// Needs a result that holds a response. "120" gives 120; a negative number or trailing text gives
// -1.
int retryAfter(const httplib::Result& r) {
    if (!r->has_header("Retry-After")) return -1;
    const std::string v = r->get_header_value("Retry-After");
    int seconds = -1;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
    // The date form is not used by our service: taken as absent.
    return ec == std::errc() && end == v.data() + v.size() && seconds >= 0 ? seconds : -1;
}

}  // namespace

// Takes one job at a time: waits, moves the job out under the lock, does the request without it so
// send() and poll() are not held up, then locks again to file the answer.
void NativeHttpClient::work() {
    struct Done {
        std::atomic<bool>& flag;
        // Runs on whichever return leaves work(), so the destructor's stop loop sees the end.
        ~Done() { flag = true; }
    } done{workerDone_};
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The prefix has no trailing slash and the request path begins with one: "/velmora" and
        // "/api/tickets" join cleanly.
        const std::string path = address_.prefix + job.request.path;
        httplib::Result r = job.request.method == "POST"
                                ? connection_->client.Post(path, job.request.body, "application/json")
                                : connection_->client.Get(path);
        HttpResponse answer;
        // A response with an error status such as 404 is still an answer; status stays 0 when the
        // exchange itself failed.
        if (r) {
            answer.status = r->status;
            answer.body = r->body;
            answer.retryAfterSeconds = retryAfter(r);
        } else {
            answer.error = httplib::to_string(r.error());
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the lock: a request cut short by the destructor files no answer.
        if (stopping_) return;
        answers_.push_back({std::move(job.done), std::move(answer)});
    }
}

}  // namespace vm::net
