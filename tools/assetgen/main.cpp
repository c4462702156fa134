// velmora_assetgen --src assets/src --out assets/pack [--fonts DIR] [--no-sounds]
// Writes the whole asset pack. Exit code 0 on success; 1 with a message on
// any fault (a missing font, a bad source file, a manifest mismatch).
#include <cstring>
#include <iostream>
#include <string>

#include "Generator.h"

int main(int argc, char** argv) {
    ag::GeneratorOptions opt;
    opt.fontDir = "/usr/share/fonts/truetype";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--src") next(opt.srcDir);
        else if (a == "--out") next(opt.outDir);
        else if (a == "--fonts") next(opt.fontDir);
        else if (a == "--no-sounds") opt.withSounds = false;
        else {
            std::cerr << "usage: velmora_assetgen --src assets/src --out assets/pack [--fonts DIR] [--no-sounds]\n";
            return 2;
        }
    }
    if (opt.srcDir.empty() || opt.outDir.empty()) {
        std::cerr << "usage: velmora_assetgen --src assets/src --out assets/pack [--fonts DIR] [--no-sounds]\n";
        return 2;
    }
    return ag::runGenerator(opt);
}
