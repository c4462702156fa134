#include "screens/MosaroPauseLayer.h"

MosaroPauseLayer* MosaroPauseLayer::create() { return vm::makeObject<MosaroPauseLayer>(); }
bool MosaroPauseLayer::init() { return vm::Layer::init(); }
MosaroPauseLayer::~MosaroPauseLayer() = default;
void MosaroPauseLayer::onEnter() { vm::Layer::onEnter(); }
void MosaroPauseLayer::onExit() { vm::Layer::onExit(); }
void MosaroPauseLayer::setOwner(IDialogOwner* owner, int kind) {
    owner_ = owner;
    ownerKind_ = kind;
}
void MosaroPauseLayer::InitMenu() {}
void MosaroPauseLayer::LoadLayout() {}
void MosaroPauseLayer::onBtnClose(vm::Ref*, int) {}
void MosaroPauseLayer::onBtnRestart(vm::Ref*, int) {}
void MosaroPauseLayer::onBtnLeaveGame(vm::Ref*, int) {}
void MosaroPauseLayer::onBtnLeaderboard(vm::Ref*, int) {}
void MosaroPauseLayer::onBtnMusic(vm::Ref*, int) {}
void MosaroPauseLayer::onBtnSound(vm::Ref*, int) {}
void MosaroPauseLayer::resume() {}
void MosaroPauseLayer::updateSwitchImages() {}
