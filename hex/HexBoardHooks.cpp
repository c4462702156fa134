// HexBoardHooks: finding the live hex board through gEnv.
#include "hex/HexBoardHooks.h"

#include "core/GlobalEnv.h"

IHexBoard* liveHexBoard() { return gEnv ? gEnv->hexLayer.as<IHexBoard>() : nullptr; }
