#include "screens/MosaroMainMenuLayer.h"

MosaroMainMenuLayer* MosaroMainMenuLayer::create() { return vm::makeObject<MosaroMainMenuLayer>(); }
MosaroMainMenuLayer::MosaroMainMenuLayer() = default;
MosaroMainMenuLayer::~MosaroMainMenuLayer() = default;
bool MosaroMainMenuLayer::init() { return vm::ColorLayer::init(); }
void MosaroMainMenuLayer::update(float) {}
void MosaroMainMenuLayer::showChangeConsentButton() {}
void MosaroMainMenuLayer::onBtnClassic(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnTime(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnBomb(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnHex(vm::Ref*, int) {}
void MosaroMainMenuLayer::enterBtnPlayGame(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnGuide(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnSound(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnMusic(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnLeaderBoard(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnChengjiu(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnHide(vm::Ref*, int) {}
void MosaroMainMenuLayer::onBtnChangeConsent(vm::Ref*, int) {}
bool MosaroMainMenuLayer::onTouchBegan(vm::Touch*) { return true; }
void MosaroMainMenuLayer::onTouchEnded(vm::Touch*) {}
float MosaroMainMenuLayer::getRotationToTarget(const vm::Vec2&, const vm::Vec2&) { return 0; }
