/*
 * Loads the game's resources while an animation plays, then opens the main menu. Each update takes
 * one sound and one sprite sheet, while loadingResource, run after a short delay, requests the
 * animation files asynchronously. Once the three finish flags are set, update changes the scene, a
 * single time. The flags are static and outlive the layer, so another loading run needs
 * resetProgressFlags first.
 */
#include "screens/MosaroLoadingLayer.h"

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/SceneChange.h"

std::vector<std::string> SoundArray;
std::vector<std::string> PlistFileArray;

bool MosaroLoadingLayer::bSoundFinish = false;
bool MosaroLoadingLayer::bImageFinish = false;
bool MosaroLoadingLayer::bAnimationFinish = false;
bool MosaroLoadingLayer::bChangeLayer = false;

namespace {

// The first entry must stay the background music: update preloads index 0 as music and the others
// as effects.
const char* const kSounds[MosaroLoadingLayer::kSoundCount] = {
    "beijyinyinxiao.mp3",       "jiesuanjiemiantanchu.mp3",  "fangkuailuodaoqian.mp3",
    "fangkuaianxiasongkai.mp3", "fangkuaidianji.mp3",        "anniu.mp3",
    "gameover.mp3",             "wenzi_perfect.mp3",         "wenzi_incredible.mp3",
    "wenzi_great.mp3",          "wenzi_good.mp3",            "fangkuaibaozha.mp3",
    "fangkuaibaozhayihang.mp3", "fangkuaibaozhaerhang.mp3",  "fangkuaibaozhasanhang.mp3",
    "guochang.mp3",             "zhadan.mp3",                "luoxia.mp3",
    "shuidixialuo.mp3",
};

const char* const kAnimationFiles[] = {
    "wenzi_4ge.ExportJson",   "new_jilu.ExportJson",  "zhadan_2.ExportJson",      "bottomleft.ExportJson",
    "bottomright.ExportJson", "topright.ExportJson",  "topleft.ExportJson",       "lianyi.ExportJson",
    "lianyi_2.ExportJson",    "yu.ExportJson",        "yu2.ExportJson",           "yu3.ExportJson",
    "nengliangp.ExportJson",  "pingzitex.ExportJson", "pingzitexqipan.ExportJson", "xinshou_shou1.ExportJson",
};

constexpr float kResourceDelay = 0.26f;

}  // namespace

MosaroLoadingLayer* MosaroLoadingLayer::create() { return vm::makeObject<MosaroLoadingLayer>(); }

MosaroLoadingLayer::MosaroLoadingLayer() {
    // assign replaces the old contents, so building a second layer does not double these global
    // lists.
    SoundArray.assign(std::begin(kSounds), std::end(kSounds));
    PlistFileArray.assign({"elements.plist"});
}

bool MosaroLoadingLayer::init() {
    if (!vm::Layer::init()) return false;
    vm::Director* director = vm::Director::getInstance();
    const vm::Size size = director->getVisibleSize();

    if (vm::BackdropSprite* ground = vm::BackdropSprite::create("KS_ground.jpg")) addChild(ground);
    vm::ArmatureDataManager::getInstance()->addArmatureFileInfo("loading_1.ExportJson");
    if (vm::Armature* loading = vm::Armature::create("loading_1")) {
        loading->getAnimation()->play("bianhuan");
        loading->setPosition(size.width * 0.5f, size.height * 0.5f - 150);
        addChild(loading, 1);
    }
    runAction(vm::Sequence::create({vm::Delay::create(kResourceDelay),
                                    vm::CallFunction::create([this] { loadingResource(); })}));
    // Updates do not wait for the delay above, so sounds and the sheet start loading before the
    // animation files are requested.
    scheduleUpdate();
    MosaroGlobalPlatform::playAd(false);
    return true;
}

void MosaroLoadingLayer::loadingResource() {
    animationFiles_.assign(std::begin(kAnimationFiles), std::end(kAnimationFiles));
    vm::ArmatureDataManager* manager = vm::ArmatureDataManager::getInstance();
    // Each pending report keeps the layer alive, so a report that arrives
    // after the scene has changed still finds it.
    vm::RefPtr<MosaroLoadingLayer> self(this);
    for (const std::string& file : animationFiles_)
        manager->addArmatureFileInfoAsync(file, [self](float progress) { self->jsonAsyncCallback(progress); });
    // Set once the requests are made, not when they are done; bAnimationFinish stands for their
    // completion.
    bImageFinish = true;
}

// A report of 0.5 changes nothing; 1.0 sets the flag, and later reports cannot clear it.
void MosaroLoadingLayer::jsonAsyncCallback(float progress) {
    if (progress >= 1.0f) bAnimationFinish = true;
}

void MosaroLoadingLayer::update(float) {
    const int lastSound = int(SoundArray.size()) - 1;
    if (soundIndex_ <= lastSound) {
        const std::string& name = SoundArray[size_t(soundIndex_)];
        if (!name.empty()) {
            if (soundIndex_ == 0) vm::AudioEngine::instance().preloadBackgroundMusic(name);
            else vm::AudioEngine::instance().preloadEffect(name);
        }
        // The index moves on past an empty name too, so such an entry cannot stall loading. With
        // 19 sounds the last index is 18, and the 19th update raises the index to 19 and sets the
        // flag.
        ++soundIndex_;
        if (soundIndex_ > lastSound) bSoundFinish = true;
    }
    // Sheets have no finish flag. The single entry loads in the first update, well before the last
    // sound, so the menu does not open without it.
    if (sheetIndex_ < int(PlistFileArray.size())) {
        const std::string& sheet = PlistFileArray[size_t(sheetIndex_)];
        if (!sheet.empty()) vm::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        ++sheetIndex_;
    }
    if (bSoundFinish && bImageFinish && bAnimationFinish && !bChangeLayer) {
        // Set before the change, so an update that still arrives afterwards does not start a
        // second one.
        bChangeLayer = true;
        toMainMenuLayer();
    }
}

// Plays the track that update preloaded as music, which is why this waits for the sounds.
void MosaroLoadingLayer::toMainMenuLayer() {
    MosaroGameManager::playMusic("beijyinyinxiao.mp3", true);
    screens::replaceAtOnce(MosaroMainMenuLayer::create(), screens::kMainMenuTag);
}

// Clears all four flags together; a leftover bChangeLayer alone would keep the next loading screen
// from ever opening the menu.
void MosaroLoadingLayer::resetProgressFlags() {
    bSoundFinish = bImageFinish = bAnimationFinish = bChangeLayer = false;
}
