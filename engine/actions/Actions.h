// Every action kind, for game code that uses several.
#pragma once
#include "engine/actions/Action.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
