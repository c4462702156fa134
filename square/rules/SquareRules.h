// SquareRules: the node-free square rules in one include.
#pragma once
#include "square/rules/BoardMask.h"
#include "square/rules/SquareBoard.h"
#include "square/rules/SquareFit.h"
#include "square/rules/SquareLines.h"
#include "square/rules/SquareMove.h"
#include "square/rules/SquareScore.h"
#include "square/rules/SquareShape.h"
