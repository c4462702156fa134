// SceneChange: the two ways a screen hands over to the next one. Every
// screen change fades over 0.36 s, except the loading screen's switch to the
// menu (and the hex screen's back button), which replace the scene at once.
#pragma once

namespace vm {
class Node;
}

namespace screens {

inline constexpr float kFadeSeconds = 0.36f;
// The tag the main menu layer carries inside its scene.
inline constexpr int kMainMenuTag = 50;

// Puts `content` in a new scene and fades over to it; null content (a
// screen that could not be built) changes nothing and returns false.
bool replaceWithFade(vm::Node* content);
// The same without the fade.
bool replaceAtOnce(vm::Node* content, int tag = -1);
// A new main menu in a new scene, through the fade.
bool goToMainMenu();

}  // namespace screens
