// DesktopRunner: see DesktopRunner.h.
#include "engine/audio/NullAudio.h"
#include "engine/backend/sdl/DesktopRunner.h"

#include <SDL.h>

#include <csignal>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/DesktopSession.h"
#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlMixerAudio.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/AssetReport.h"
#include "engine/base/Clipboard.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace vm::desktop {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onInterrupt(int) { gInterrupted = 1; }

void installSound(bool mute) {
    // The null backend stays when there is no sound; nobody reads its call log here.
    if (NullAudio* quiet = activeNullAudio()) quiet->setRecording(false);
    if (mute) {
        logInfo("sound is off (--mute)");
        return;
    }
    std::string reason;
    std::unique_ptr<SdlMixerAudio> audio = SdlMixerAudio::open(reason);
    if (!audio) {
        logInfo("no audio device (" + reason + "): sound is off");
        return;
    }
    AudioEngine::install(std::move(audio));
}

int runHeadless(Application& app, const RunOptions& o) {
    if (NullAudio* quiet = activeNullAudio()) quiet->setRecording(false);
    Director* director = Director::getInstance();
    director->setFrameSize(o.width > 0 ? o.width : 720, o.height > 0 ? o.height : 1280);
    // Without a window the only way to stop an unbounded run is a signal;
    // it leaves the same orderly way.
    gInterrupted = 0;
    auto oldInt = std::signal(SIGINT, onInterrupt);
    auto oldTerm = std::signal(SIGTERM, onInterrupt);
    // Headless frames run as fast as they can: with a loader thread, how
    // many of them pass before the loading screen is done would depend on
    // the machine's load. Parsed inline, a run is the same frames each time.
    ArmatureDataManager::getInstance()->setLoaderMode(ArmatureDataManager::LoaderMode::Inline);
    DesktopSession session(app, o);
    session.launch();
    while (!gInterrupted && session.frame()) {
    }
    int code = session.finish();
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    return code;
}

// A missing or broken icon picture is reported and the window keeps SDL's.
void setWindowIcon(SdlWindow& window, const std::string& picture) {
    if (picture.empty()) return;
    const std::string path = FileUtils::instance().fullPathForFilename(picture);
    auto bytes = path.empty() ? std::nullopt : FileUtils::readFileAtPath(path);
    if (!bytes) {
        AssetReport::instance().missing("image", picture);
        return;
    }
    std::string error;
    auto image = decodeImage(bytes->data(), bytes->size(), error);
    if (!image) {
        AssetReport::instance().missing("image", picture, "does not decode: " + error);
        return;
    }
    if (!window.setIcon(image->width, image->height, image->rgba)) logWarning("the window refused its icon: " + picture);
}

int runWindowed(Application& app, const RunOptions& o) {
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(o.width, o.height, o.title, error);
    if (!window) {
        logError("cannot open the game window: " + error);
        return 1;
    }
    setWindowIcon(*window, o.icon);
    clipboard::setWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    std::unique_ptr<Gles2Renderer> renderer = Gles2Renderer::create(error);
    if (!renderer) {
        logError("cannot draw with OpenGL ES 2: " + error);
        return 1;
    }
    Director* director = Director::getInstance();
    int w = 0, h = 0;
    window->drawableSize(w, h);
    director->setFrameSize(w, h);
    director->setRenderer(renderer.get());
    installSound(o.mute);

    DesktopSession session(app, o);
    SdlInput input(session.lifecycle(), window->handle());
    session.launch();
    FramePacer pacer(director->getAnimationInterval());
    for (;;) {
        input.pollAll();
        if (input.quitRequested()) session.requestStop();
        bool drawing = director->isAnimating();
        if (!session.frame()) break;
        // A paused game draws nothing; swapping anyway would flip between
        // the two last frames in a window that is still visible.
        if (drawing) window->swap();
        pacer.wait();
    }
    int code = session.finish();
    director->setRenderer(nullptr);
    renderer.reset();
    AudioEngine::install(nullptr);
    window.reset();
    SDL_Quit();
    return code;
}

}  // namespace

int run(Application& app, const RunOptions& options) {
    return options.headless ? runHeadless(app, options) : runWindowed(app, options);
}

}  // namespace vm::desktop
