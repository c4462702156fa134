// A stand-in game screen for core tests: it answers IGameLayerHooks, counts
// what the core asked of it and sits in one gEnvObj slot while alive.
#pragma once
#include <thread>
#include <utility>

#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace coretest {

class StandInGameLayer : public vm::Layer, public IGameLayerHooks {
public:
    VM_CREATE_FUNC(StandInGameLayer)

    int currentScore() const override { return score; }
    bool isGameOver() const override { return gameOver; }
    void saveMatrixData() override { ++saves; }
    void showGameOverLayer() override {
        ++gameOverScreens;
        gameOverThread = std::this_thread::get_id();
    }

    bool takeAdvertWait() override { return std::exchange(waitingForAdvert, false); }

    int score = 0;
    bool gameOver = false;
    bool waitingForAdvert = true;
    int saves = 0;
    int gameOverScreens = 0;
    std::thread::id gameOverThread;
};

enum class Slot { Combo, Rotate, Bomb, Hex };

// Puts a new stand-in into a slot and takes it out again on destruction.
class SlottedStandIn {
public:
    explicit SlottedStandIn(Slot slot) : slot_(slot), layer_(StandInGameLayer::create()) {
        slotRef().setStandIn(layer_.get());
    }
    ~SlottedStandIn() { slotRef().clearIf(layer_.get()); }
    SlottedStandIn(const SlottedStandIn&) = delete;
    SlottedStandIn& operator=(const SlottedStandIn&) = delete;
    StandInGameLayer* operator->() const { return layer_.get(); }
    StandInGameLayer& layer() const { return *layer_; }

private:
    template <class F>
    static decltype(auto) pick(Slot s, F&& f) {
        switch (s) {
        case Slot::Combo: return f(gEnvObj.comboLayer);
        case Slot::Rotate: return f(gEnvObj.rotateLayer);
        case Slot::Bomb: return f(gEnvObj.bombLayer);
        case Slot::Hex: break;
        }
        return f(gEnvObj.hexLayer);
    }
    struct SlotAccess {
        Slot slot;
        void setStandIn(vm::Node* n) const { pick(slot, [n](auto& s) { s.setStandIn(n); }); }
        void clearIf(const void* p) const { pick(slot, [p](auto& s) { s.clearIf(p); }); }
    };
    SlotAccess slotRef() const { return SlotAccess{slot_}; }

    Slot slot_;
    vm::RefPtr<StandInGameLayer> layer_;
};

}  // namespace coretest
