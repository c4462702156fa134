// AssetRoots: where the launcher finds the asset pack: the folder given by
// --assets, else the one in the environment variable VELMORA_ASSETS, else
// relative to its own executable: the installed prefix
// (bin/../share/velmora) or, from a build tree, the nearest enclosing folder
// holding assets/pack (a build tree outside the sources links its assets
// folder there).
#pragma once
#include <string>
#include <vector>

// Candidate roots for an executable in `exeDir`, best first, that exist.
std::vector<std::string> assetRootsFor(const std::string& exeDir);

// Whether `dir` holds an asset pack (its search folders).
bool isAssetPack(const std::string& dir);

// The one pack root to use: `option` (from --assets) when given, else `env`
// (VELMORA_ASSETS, may be null) when set and not empty, else the best of
// assetRootsFor(exeDir) (empty `roots` when none is found). A folder named
// by the option or the variable must hold a pack: false with a one-line
// reason otherwise.
bool chooseAssetRoot(const std::string& option, const char* env, const std::string& exeDir,
                     std::vector<std::string>& roots, std::string& error);

// The folder of the running executable (empty when unknown).
std::string executableDir();
