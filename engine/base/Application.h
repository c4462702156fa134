// Application: the one object a game gives the engine. The platform layer
// (the desktop loop, or a host over JNI) calls it at three moments: once when
// the window and drawing context exist, each time the program loses the
// foreground, and each time it comes back; and when the window is resized.
// All of them run on the main thread.
#pragma once

namespace vm {

class Application {
public:
    Application() { current_ = this; }
    virtual ~Application() {
        if (current_ == this) current_ = nullptr;
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window's size changed (the Director already knows the new size).
    virtual void applicationDidChangeFrameSize() {}

    // The application created last (null before the game's start function ran).
    static Application* getInstance() { return current_; }

private:
    static inline Application* current_ = nullptr;
};

}  // namespace vm
