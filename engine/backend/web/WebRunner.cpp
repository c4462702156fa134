// WebRunner: see WebRunner.h.
#include "engine/backend/web/WebRunner.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudio.h"
#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/DesktopSession.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlMixerAudio.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/webcore/FirstFinger.h"
#include "engine/backend/webcore/FixedStepClock.h"
#include "engine/backend/webcore/LateMusic.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

// The page fetches a late file into the pack folder and reports it by index.
// clang-format off
EM_JS(void, velmora_fetch_late, (const char* file, int index), {
    var path = UTF8ToString(file);
    fetch('late/' + path).then(function(r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.arrayBuffer();
    }).then(function(bytes) {
        FS.writeFile('/pack/' + path, new Uint8Array(bytes));
        Module['_velmora_web_late_arrived'](index);
        // The offline copy keeps it too (the worker may not have had the page yet).
        if (navigator.serviceWorker) navigator.serviceWorker.ready.then(function(reg) {
            if (reg.active) reg.active.postMessage({ keep: 'late/' + path });
        });
    }).catch(function(e) { console.warn('velmora: no music this time (' + path + ': ' + e + ')'); });
});
// clang-format on

namespace vm::web {

namespace {

// Enough to keep up on a 30 Hz display; more would only make a slow
// machine slower (each step draws).
constexpr int kMaxStepsPerCallback = 3;

struct WebRun {
    WebRun(Application& app, const desktop::RunOptions& o) : options(o), session(app, options) {}
    desktop::RunOptions options;
    std::unique_ptr<desktop::SdlWindow> window;
    std::unique_ptr<Gles2Renderer> renderer;
    desktop::DesktopSession session;
    std::unique_ptr<desktop::SdlInput> input;
    FirstFinger firstFinger;
    FixedStepClock clock{1.0 / 60.0, kMaxStepsPerCallback};
    bool ended = false;
};

WebRun* gRun = nullptr;  // lives as long as the page
int gSpeed = 1;
std::function<void(bool)> gPageListener;

struct Late {
    std::vector<std::string> files;  // pack paths
    std::function<bool()> due;
    LateMusic* audio = nullptr;      // owned by the audio engine
    bool asked = false;
};
Late gLate;

std::string bareName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void fetchLateMusic() {
    gLate.asked = true;
    for (size_t i = 0; i < gLate.files.size(); ++i) velmora_fetch_late(gLate.files[i].c_str(), int(i));
}

// The desktop input code already turns a minimised / restored window into
// the lifecycle calls (cancelling a held touch first); the page's
// visibility is handed to it the same way.
void sendWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    gRun->input->handle(e);
}

void end() {
    if (gRun->ended) return;
    gRun->ended = true;
    emscripten_cancel_main_loop();
    gRun->session.finish();
}

// SDL resizes the canvas with the page only when the page's CSS size was
// not the canvas's own size at start (as on a high-density screen); on a
// plain one the window is told the page's size here. SDL then reports the
// change like any resize, and the desktop input code relays it.
void followPageSize(SDL_Window* window) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size("#canvas", &canvasW, &canvasH);
    const int wantW = int(cssW * ratio + 0.5), wantH = int(cssH * ratio + 0.5);
    if (wantW <= 0 || wantH <= 0 || (wantW == canvasW && wantH == canvasH)) return;
    SDL_SetWindowSize(window, int(cssW + 0.5), int(cssH + 0.5));
}

void tick(void*) {
    WebRun& run = *gRun;
    if (run.ended) return;
    followPageSize(run.window->handle());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The canvas follows the page; focus changes are not a hidden page.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
            continue;
        if (run.firstFinger.pass(e)) run.input->handle(e);
    }
    // A muted page (or one without sound) has no use for the music.
    if (!gLate.asked && gLate.audio && gLate.due && gLate.due()) fetchLateMusic();
    int steps = run.clock.stepsAt(emscripten_get_now() / 1000.0) * gSpeed;
    Director* director = Director::getInstance();
    for (int i = 0; i < steps; ++i) {
        // The page shows one picture per callback: the steps before the
        // last one advance the game without drawing.
        director->setRenderer(i + 1 < steps ? nullptr : run.renderer.get());
        if (!run.session.frame()) {
            director->setRenderer(run.renderer.get());
            end();
            return;
        }
    }
    director->setRenderer(run.renderer.get());
}

int canvasCssSize(int& width, int& height) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return 0;
    double ratio = emscripten_get_device_pixel_ratio();
    width = int(w * ratio + 0.5);
    height = int(h * ratio + 0.5);
    return width > 0 && height > 0;
}

void installSound(bool mute) {
    if (NullAudio* quiet = activeNullAudio()) quiet->setRecording(false);
    if (mute) return;
    std::string reason;
    std::unique_ptr<SdlMixerAudio> audio = SdlMixerAudio::open(reason);
    if (!audio) {
        logInfo("no sound (" + reason + ")");
        return;
    }
    if (gLate.files.empty()) {
        AudioEngine::install(std::move(audio));
        return;
    }
    std::set<std::string> names;
    for (const std::string& f : gLate.files) names.insert(bareName(f));
    auto late = std::make_unique<LateMusic>(std::move(audio), std::move(names));
    gLate.audio = late.get();
    AudioEngine::install(std::move(late));
}

}  // namespace

// Called by the page when the late music file `index` is in the pack folder.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_late_arrived(int index) {
    if (index < 0 || size_t(index) >= gLate.files.size()) return;
    // Muted pages have no late audio, and a game that was told to end keeps quiet.
    if (gLate.audio && gRun && !gRun->ended) gLate.audio->arrived(bareName(gLate.files[size_t(index)]));
}

// Called by the page (see the listeners below): 0 shown, 1 hidden, 2 closing.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_page_state(int state) {
    if (!gRun || gRun->ended) return;
    if (state == 0) {
        gRun->clock.restart();
        sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
        if (gPageListener) gPageListener(false);
        return;
    }
    gRun->firstFinger.reset();
    sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    if (gPageListener) gPageListener(true);
    // Whatever the background handler staged is committed now (a commit
    // starts its copy to IndexedDB through the store's listener). A hidden
    // page may be killed without another word, as a closing one may be gone
    // before the copy ends: what IndexedDB has not got yet is also kept in
    // localStorage, which writes at once.
    KeyValueStore::instance().flush();
    EM_ASM({
        if (Module["velmoraStorage"]) Module["velmoraStorage"].keepUnsynced();
    });
}

bool start(Application& app, const desktop::RunOptions& options) {
    gRun = new WebRun(app, options);
    WebRun& run = *gRun;
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        if (!canvasCssSize(width, height)) width = 720, height = 1280;
    }
    std::string error;
    run.window = desktop::SdlWindow::open(width, height, options.title, error);
    if (!run.window) {
        logError("cannot use the page's canvas: " + error);
        return false;
    }
    run.renderer = Gles2Renderer::create(error);
    if (!run.renderer) {
        logError("cannot draw with WebGL: " + error);
        return false;
    }
    Director* director = Director::getInstance();
    int w = 0, h = 0;
    run.window->drawableSize(w, h);
    director->setFrameSize(w, h);
    director->setRenderer(run.renderer.get());
    installSound(options.mute);
    run.input = std::make_unique<desktop::SdlInput>(run.session.lifecycle(), run.window->handle());
    KeyValueStore::instance().setCommitListener([] { syncStorage(); });

    // clang-format off
    EM_ASM({
        // A tab whose game moved to another tab (shell.html) does nothing more.
        var tell = function(state) {
            if (!(window.velmoraPage && window.velmoraPage.retired)) Module['_velmora_web_page_state'](state);
        };
        document.addEventListener('visibilitychange', function() {
            tell(document.visibilityState === 'hidden' ? 1 : 0);
        });
        // pagehide is the last moment a closing or navigated-away page runs code.
        window.addEventListener('pagehide', function() { tell(2); });
        window.addEventListener('beforeunload', function() { tell(2); });
    });
    // clang-format on
    run.session.launch();
    emscripten_set_main_loop_arg(tick, nullptr, 0, 0);
    return true;
}

void setLateMusic(std::vector<std::string> files, std::function<bool()> due) {
    gLate.files = std::move(files);
    gLate.due = std::move(due);
}

void setSpeed(int times) { gSpeed = times < 1 ? 1 : times > kMaxSpeed ? kMaxSpeed : times; }

void setPageListener(std::function<void(bool)> listener) { gPageListener = std::move(listener); }

void syncStorage() {
    EM_ASM({
        if (Module["velmoraStorage"]) Module["velmoraStorage"].sync();
    });
}

}  // namespace vm::web
