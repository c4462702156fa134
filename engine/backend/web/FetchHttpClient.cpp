// FetchHttpClient: see FetchHttpClient.h.
#include "engine/backend/web/FetchHttpClient.h"

#include <emscripten.h>

#include <string>
#include <utility>

// Starts request `id`; the answer comes back through
// velmora_web_http_answered. Retry-After is read as seconds or as a date.
// clang-format off
EM_JS(void, velmora_http_fetch, (int id, const char* method, const char* path, const char* body, int bodyBytes,
                                 int timeoutMs), {
    var answer = function(status, text, retryAfter, error) {
        var give = function(s) {
            var n = lengthBytesUTF8(s);
            var p = _malloc(n + 1);
            stringToUTF8(s, p, n + 1);
            return [p, n];
        };
        var b = give(text), e = give(error);
        try {
            Module['_velmora_web_http_answered'](id, status, b[0], b[1], retryAfter, e[0], e[1]);
        } finally {
            _free(b[0]);
            _free(e[0]);
        }
    };
    var url;
    try {
        // From the page's folder, never another origin: "//elsewhere/..." is
        // no path from the service's root.
        var p = UTF8ToString(path);
        if (p.charAt(0) !== '/' || p.charAt(1) === '/' || p.charCodeAt(1) === 92) throw new Error('not a path');
        url = new URL('.' + p, location.href);
        if (url.origin !== location.origin) throw new Error('not a path');
    } catch (err) {
        setTimeout(function() { answer(0, "", -1, "not a path on the page's own address"); }, 0);
        return;
    }
    var init = { method: UTF8ToString(method), credentials: 'same-origin', cache: 'no-store', headers: {} };
    if (bodyBytes > 0) {
        init.body = UTF8ToString(body, bodyBytes);
        init.headers['Content-Type'] = 'application/json';
    }
    var timedOut = false;
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    var timer = setTimeout(function() {
        timedOut = true;
        if (controller) controller.abort();
    }, timeoutMs);
    var status = 0, retryAfter = -1;
    var readRetryAfter = function(value) {
        if (value === null) return -1;
        value = value.trim();
        var digits = value.length > 0 && value.split("").every(function(c) { return c >= '0' && c <= '9'; });
        if (digits) return Math.min(Number(value), 0x7fffffff);
        var at = Date.parse(value);
        return isNaN(at) ? -1 : Math.max(0, Math.min(Math.ceil((at - Date.now()) / 1000), 0x7fffffff));
    };
    var done = false;
    fetch(url.href, init).then(function(r) {
        status = r.status;
        retryAfter = readRetryAfter(r.headers.get('Retry-After'));
        return r.text();
    }).then(function(text) {
        clearTimeout(timer);
        if (!done && !timedOut) { done = true; answer(status, text, retryAfter, ""); }
    }, function(err) {
        clearTimeout(timer);
        if (done) return;
        done = true;
        answer(0, "", -1, timedOut ? 'no answer within ' + timeoutMs / 1000 + ' s'
                                   : String((err && err.message) || err || 'network error'));
    });
    // Without AbortController the late answer is dropped (done) and the timer answers.
    if (!controller) setTimeout(function() {
        if (!done) { done = true; answer(0, "", -1, 'no answer within ' + timeoutMs / 1000 + ' s'); }
    }, timeoutMs);
});
// clang-format on

namespace vm::web {

namespace {

// Every live client, by the ids of its requests (the page's script answers by id).
std::map<int, FetchHttpClient*>& owners() {
    static std::map<int, FetchHttpClient*> byId;
    return byId;
}
int gNextId = 1;

}  // namespace

FetchHttpClient::FetchHttpClient() = default;

FetchHttpClient::~FetchHttpClient() {
    // Answers still on their way find no owner and are dropped.
    for (const auto& [id, done] : waiting_) owners().erase(id);
}

void FetchHttpClient::send(const HttpRequest& request, Done done) {
    const int id = gNextId++;
    waiting_[id] = std::move(done);
    owners()[id] = this;
    velmora_http_fetch(id, request.method.c_str(), request.path.c_str(), request.body.c_str(), int(request.body.size()),
                       kTimeoutMs);
}

void FetchHttpClient::answered(int id, HttpResponse response) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    answered_.push_back({std::move(it->second), std::move(response)});
    waiting_.erase(it);
    owners().erase(id);
}

void FetchHttpClient::poll() {
    // A `done` may send again (a retry): it is answered at a later poll.
    std::deque<Answer> ready;
    ready.swap(answered_);
    for (Answer& a : ready)
        if (a.done) a.done(a.response);
}

}  // namespace vm::web

extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_http_answered(int id, int status, const char* body, int bodyBytes,
                                                               int retryAfter, const char* error, int errorBytes) {
    auto it = vm::web::owners().find(id);
    if (it == vm::web::owners().end()) return;
    HttpResponse r;
    r.status = status;
    r.body.assign(body, size_t(bodyBytes));
    r.retryAfterSeconds = retryAfter;
    r.error.assign(error, size_t(errorBytes));
    it->second->answered(id, std::move(r));
}
