// AssetRoots: where the launcher finds the asset pack, relative to its own
// executable: the installed prefix (bin/../share/velmora) or, from a build
// tree, the nearest enclosing folder holding assets/pack.
#pragma once
#include <string>
#include <vector>

// Candidate roots for an executable in `exeDir`, best first, that exist.
std::vector<std::string> assetRootsFor(const std::string& exeDir);

// The folder of the running executable (empty when unknown).
std::string executableDir();
