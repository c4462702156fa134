#include "screens/MosaroOverLayer.h"

MosaroOverLayer* MosaroOverLayer::create() { return vm::makeObject<MosaroOverLayer>(); }
bool MosaroOverLayer::init() { return vm::Layer::init(); }
MosaroOverLayer::~MosaroOverLayer() = default;
void MosaroOverLayer::onEnter() { vm::Layer::onEnter(); }
void MosaroOverLayer::onExit() { vm::Layer::onExit(); }
void MosaroOverLayer::update(float) {}
void MosaroOverLayer::setOwner(IDialogOwner* owner, int kind) {
    owner_ = owner;
    ownerKind_ = kind;
}
void MosaroOverLayer::InitMenu() {}
void MosaroOverLayer::LoadLayout() {}
void MosaroOverLayer::onBtnClose(vm::Ref*, int) {}
void MosaroOverLayer::onBtnRestart(vm::Ref*, int) {}
void MosaroOverLayer::onBtnShare(vm::Ref*, int) {}
void MosaroOverLayer::onBtnRate(vm::Ref*, int) {}
void MosaroOverLayer::onBtnLeaderboard(vm::Ref*, int) {}
void MosaroOverLayer::onBtnHome(vm::Ref*, int) {}
void MosaroOverLayer::onBtnCross(vm::Ref*, int) {}
void MosaroOverLayer::onRateYes(vm::Ref*, int) {}
void MosaroOverLayer::onRateNo(vm::Ref*, int) {}
