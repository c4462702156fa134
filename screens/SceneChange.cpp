/*
 * Wraps a content node in a new scene and gives that to the director, directly or inside a fade.
 * Any failure returns false before the director is called, so the running scene stays.
 */
#include "screens/SceneChange.h"

#include "core/GameEvents.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "screens/MosaroMainMenuLayer.h"

namespace screens {

namespace {
vm::Scene* sceneHolding(vm::Node* content, int tag) {
    if (!content) return nullptr;
    // Runs before the content joins its new scene and before the director switches.
    gameevents::sceneShown(*content);
    vm::Scene* scene = vm::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(content, 0, tag);
    return scene;
}
}  // namespace

bool replaceWithFade(vm::Node* content) {
    vm::Scene* scene = sceneHolding(content, -1);
    if (!scene) return false;
    vm::TransitionFade* fade = vm::TransitionFade::create(kFadeSeconds, scene);
    if (!fade) return false;
    vm::Director::getInstance()->replaceScene(fade);
    return true;
}

bool replaceAtOnce(vm::Node* content, int tag) {
    vm::Scene* scene = sceneHolding(content, tag);
    if (!scene) return false;
    vm::Director::getInstance()->replaceScene(scene);
    return true;
}

// A menu that could not be created arrives as null and ends in false.
bool goToMainMenu() { return replaceWithFade(MosaroMainMenuLayer::create()); }

}  // namespace screens
