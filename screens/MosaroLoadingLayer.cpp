#include "screens/MosaroLoadingLayer.h"

std::vector<std::string> SoundArray;
std::vector<std::string> PlistFileArray;

bool MosaroLoadingLayer::bSoundFinish = false;
bool MosaroLoadingLayer::bImageFinish = false;
bool MosaroLoadingLayer::bAnimationFinish = false;
bool MosaroLoadingLayer::bChangeLayer = false;

MosaroLoadingLayer* MosaroLoadingLayer::create() { return vm::makeObject<MosaroLoadingLayer>(); }
MosaroLoadingLayer::MosaroLoadingLayer() = default;
bool MosaroLoadingLayer::init() { return vm::Layer::init(); }
void MosaroLoadingLayer::update(float) {}
void MosaroLoadingLayer::loadingResource() {}
void MosaroLoadingLayer::jsonAsyncCallback(float) {}
void MosaroLoadingLayer::toMainMenuLayer() {}
void MosaroLoadingLayer::resetProgressFlags() {
    bSoundFinish = bImageFinish = bAnimationFinish = bChangeLayer = false;
}
