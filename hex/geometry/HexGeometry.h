// HexGeometry: the node-free hex rules in one include.
#pragma once
#include "hex/geometry/HexBoard.h"
#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexFit.h"
#include "hex/geometry/HexLines.h"
#include "hex/geometry/HexMask.h"
#include "hex/geometry/HexMove.h"
#include "hex/geometry/HexShape.h"
#include "hex/geometry/HexTileMatrix.h"
