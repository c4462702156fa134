// PackWriter: writes generated files into <root>/<folder>/<name> and keeps
// the list of what was written, so the run can be checked against the
// manifest (nothing missing, nothing unlisted, no name written twice).
// Depends on: the standard library.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ag {

class PackWriter {
public:
    explicit PackWriter(std::string root) : root_(std::move(root)) {}
    // Throws std::runtime_error when the name was already written or the
    // file cannot be written.
    void write(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes);
    void writeText(const std::string& folder, const std::string& name, const std::string& text);
    bool has(const std::string& name) const { return folderOf_.count(name) != 0; }
    const std::string& folderOf(const std::string& name) const { return folderOf_.at(name); }
    const std::map<std::string, std::string>& written() const { return folderOf_; }
    size_t totalBytes() const { return totalBytes_; }
    // Notes that file `from` names asset `name`; the final check makes sure
    // every named asset was written.
    void reference(const std::string& from, const std::string& name) { references_.push_back({from, name}); }
    const std::vector<std::pair<std::string, std::string>>& references() const { return references_; }

private:
    std::string root_;
    std::map<std::string, std::string> folderOf_;  // bare name -> folder
    size_t totalBytes_ = 0;
    std::vector<std::pair<std::string, std::string>> references_;
};

}  // namespace ag
