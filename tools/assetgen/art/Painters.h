// Painters: the named drawing recipes that images.json refers to. Each
// takes the image's entry (its parameters) and the shared context and
// returns the finished picture.
// Depends on: art/ArtContext, art/Canvas.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "art/ArtContext.h"
#include "art/Canvas.h"

namespace ag {

using Painter = std::function<Canvas(const Json& recipe, const ArtContext& ctx)>;
using PainterMap = std::map<std::string, Painter>;

// Every painter, by name. Each art file contributes its own.
const PainterMap& painters();

void addBlockPainters(PainterMap& map);
void addBoardPainters(PainterMap& map);
void addTextPainters(PainterMap& map);
void addButtonPainters(PainterMap& map);
void addScenePainters(PainterMap& map);
void addCreaturePainters(PainterMap& map);
void addEffectPainters(PainterMap& map);

// Helpers for reading parameters with defaults.
float numberOr(const Json& recipe, const char* key, float fallback);
int intOr(const Json& recipe, const char* key, int fallback);
std::string stringOr(const Json& recipe, const char* key, const std::string& fallback);
// "size": [w, h]; throws when absent.
void sizeOf(const Json& recipe, int& w, int& h);

}  // namespace ag
