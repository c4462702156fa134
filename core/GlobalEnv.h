// GlobalEnv: the record of live objects (`gEnvObj`, reached through `gEnv`).
//
// The shape managers live for the whole process. Each layer slot points to
// the live game screen of that kind, or is empty: a layer fills its slot in
// its constructor and clears it in its destructor (only if it still holds
// that layer). A slot keeps the concrete pointer for code that knows the
// layer's class, and answers small interfaces (`as<IGameLayerHooks>()`,
// a board interface of square/ or hex/) for code on lower floors.
#pragma once
#include <cstddef>

#include "engine/scene/Node.h"

class PendingTileManager;
class MosaroPendingTileManager_Hex;
class MosaroGameLayer_Bomb;
class MosaroGameLayer_Hex;
class MosaroComboLayer;
class MosaroRotateLayer;

template <class T>
class LayerSlot {
public:
    // Called by the layer itself, where its full type is known.
    template <class U>
    void set(U* layer) {
        layer_ = layer;
        node_ = layer;
    }
    // A node that answers the slot's interfaces without being the slot's
    // class (a stand-in screen in tests); get() stays null.
    void setStandIn(vm::Node* node) {
        layer_ = nullptr;
        node_ = node;
    }
    // Clears the slot only if it still holds `layer`.
    void clearIf(const void* layer) {
        const void* held = layer_ ? static_cast<const void*>(layer_) : static_cast<const void*>(node_);
        if (held == layer) {
            layer_ = nullptr;
            node_ = nullptr;
        }
    }
    T* get() const { return layer_; }
    T* operator->() const { return layer_; }
    explicit operator bool() const { return layer_ != nullptr; }
    bool operator==(std::nullptr_t) const { return layer_ == nullptr; }
    // The live layer seen through an interface it implements (null if none).
    template <class I>
    I* as() const { return node_ ? dynamic_cast<I*>(node_) : nullptr; }
    vm::Node* node() const { return node_; }

private:
    T* layer_ = nullptr;
    vm::Node* node_ = nullptr;
};

struct GlobalEnv {
    PendingTileManager* squareTileManager = nullptr;
    MosaroPendingTileManager_Hex* hexTileManager = nullptr;
    LayerSlot<MosaroGameLayer_Bomb> bombLayer;
    LayerSlot<MosaroGameLayer_Hex> hexLayer;
    LayerSlot<MosaroComboLayer> comboLayer;
    LayerSlot<MosaroRotateLayer> rotateLayer;
};

extern GlobalEnv gEnvObj;
extern GlobalEnv* gEnv;
