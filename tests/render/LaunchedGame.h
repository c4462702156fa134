// Runs the launcher as a child process and reads back what it left: its
// output, exit code and the pictures it saved.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace rendertest {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const std::string& path);

// Runs the launcher with `args`, its output captured in `dir`.
Outcome launch(const std::vector<std::string>& args, const std::string& dir);

// An empty image when the file is missing or not a picture.
vm::DecodedImage loadPicture(const std::string& path);

}  // namespace rendertest
