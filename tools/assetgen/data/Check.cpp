// The final check: every manifest entry was written into its folder, every
// written file is listed, and every file another file names exists.
#include "Generator.h"

namespace ag {

std::vector<std::string> checkPack(const Manifest& manifest, const PackWriter& pack, const std::string&) {
    std::vector<std::string> problems;
    for (const auto& a : manifest.json.at("assets")) {
        std::string name = a.at("name").get<std::string>();
        if (!pack.has(name)) problems.push_back(name + " is listed but was not written");
        else if (pack.folderOf(name) != a.at("folder").get<std::string>())
            problems.push_back(name + " was written to " + pack.folderOf(name) + ", the manifest says " + a["folder"].get<std::string>());
    }
    for (const auto& [name, folder] : pack.written())
        if (!manifest.find(name)) problems.push_back(name + " was written but is not listed in manifest.json");
    for (const auto& [from, name] : pack.references())
        if (!pack.has(name)) problems.push_back(from + " names " + name + ", which was not written");
    return problems;
}

}  // namespace ag
