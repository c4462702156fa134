/*
 * Writes each asset to disk and only then records it, so a write that throws leaves the record and
 * the byte total unchanged. Names are unique across the whole pack, not per folder, because the
 * record is keyed by the bare name.
 */
#include "PackWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ag {

void PackWriter::write(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        throw std::runtime_error("asset names are bare file names: '" + name + "'");
    if (folderOf_.count(name)) throw std::runtime_error(name + " is written twice (" + folderOf_[name] + " and " + folder + ")");
    std::filesystem::path dir = std::filesystem::path(root_) / folder;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in an error state, so this one test covers both opening
    // and writing.
    if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    folderOf_[name] = folder;
    totalBytes_ += bytes.size();
}

void PackWriter::writeText(const std::string& folder, const std::string& name, const std::string& text) {
    write(folder, name, std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace ag
