// StrictParts: the parts of the layouts and animations that the game looks
// up by name (the widgets, timeline actions, movements and frame events the
// asset sources' manifest lists for each file), checked in the files the
// game finds now; each missing part goes to the AssetReport. The manifest is
// a source file (assets/src next to assets/pack): a source tree has it, an
// installed game does not, and then the check does not run.
#pragma once
#include <string>

namespace strictassets {

// The manifest's path, or empty when no resource root has one beside it.
std::string findManifest();
// Checks every layout and animation the manifest at `path` names; false
// with a reason when the manifest cannot be read.
bool checkNamedParts(const std::string& path, std::string& error);

}  // namespace strictassets
