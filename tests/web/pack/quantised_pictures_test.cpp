// The page's asset pack (host/web/web_pack.py) quantises pictures to a
// palette: each one must look like the original. The colour difference is
// CIE76 (Lab distance) of every pixel over black and over white (so a
// changed alpha counts), averaged over the picture's visible pixels, and
// its 99th percentile (a few pixels far off show as a flaw).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Below 2.3 two flat colours side by side are hard to tell apart.
constexpr double kMaxMeanDifference = 2.0;
// The tail limit is four times the mean limit, so isolated dithered pixels may differ clearly
// while a whole area that is off still fails on the mean.
constexpr double kMaxP99Difference = 8.0;

// Four bytes per pixel in the order R, G, B, A, rows packed without padding, alpha not
// premultiplied into the colours.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool readPng(const fs::path& path, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two libpng calls: the first fills in the file's own format, and this asks
    // the second to expand palette pictures to RGBA too, so an original and its quantised copy
    // compare byte for byte. PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Takes sRGB values from 0 to 1, undoes the gamma, goes to XYZ scaled by the D65 white, then to
// Lab. Black gives L 0 and white about L 100 with a and b near 0.
std::array<double, 3> lab(double r, double g, double b) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    r = linear(r), g = linear(g), b = linear(b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The pixel as it shows over a background of grey level `bg` (0 or 1).
std::array<double, 3> shown(const unsigned char* p, double bg) {
    // Alpha 51 gives a = 0.2: a white pixel then shows as 0.2 over black and as 1 over white.
    const double a = p[3] / 255.0;
    return lab(p[0] / 255.0 * a + bg * (1 - a), p[1] / 255.0 * a + bg * (1 - a), p[2] / 255.0 * a + bg * (1 - a));
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

struct Difference {
    double mean = 0, p99 = 0;
};

// Walks `b` by the offsets of `a`, so both pictures must have the same size; the test asserts that
// before calling.
Difference difference(const Picture& a, const Picture& b) {
    std::vector<double> d;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const unsigned char* p = &a.rgba[i];
        const unsigned char* q = &b.rgba[i];
        // Pixels clear in both pictures would pull the mean towards 0 and hide faults in the drawn
        // part. A pixel clear in only one of them still counts.
        if (p[3] == 0 && q[3] == 0) continue;
        // The worse background decides: a white pixel that lost alpha looks unchanged over white
        // and differs only over black.
        d.push_back(std::max(distance(shown(p, 0), shown(q, 0)), distance(shown(p, 1), shown(q, 1))));
    }
    Difference out;
    // A fully clear pair has no values: it returns zeros here, before the division and before
    // `size() - 1` could wrap around.
    if (d.empty()) return out;
    for (double v : d) out.mean += v;
    out.mean /= double(d.size());
    std::sort(d.begin(), d.end());
    // With 250 sorted values the index is 247, so two larger ones lie above it.
    out.p99 = d[std::min(d.size() - 1, size_t(double(d.size()) * 0.99))];
    return out;
}

TEST(QuantisedPictures, LookLikeTheOriginals) {
    const fs::path source = VELMORA_SOURCE;
    // The process id keeps test processes running side by side out of each other's output folder.
    const fs::path out = fs::temp_directory_path() / ("velmora-web-pack-" + std::to_string(::getpid()));
    const std::string command = "python3 '" + (source / "host/web/web_pack.py").string() + "' '" +
                                (source / "assets/pack").string() + "' '" + out.string() + "' --pictures-only";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (pngquant and lame come from tools/install-deps.sh)";
    size_t pictures = 0, quantised = 0;
    double worstMean = 0, worstP99 = 0;
    std::string worst;
    // Walks the source pictures, not the output, so a picture the script left out fails at the
    // second readPng.
    for (const auto& entry : fs::recursive_directory_iterator(source / "assets/pack")) {
        if (entry.path().extension() != ".png") continue;
        const fs::path rel = fs::relative(entry.path(), source / "assets/pack");
        Picture original, copy;
        ASSERT_TRUE(readPng(entry.path(), original)) << rel;
        ASSERT_TRUE(readPng(out / rel, copy)) << rel;
        ASSERT_EQ(copy.width, original.width) << rel;
        ASSERT_EQ(copy.height, original.height) << rel;
        ++pictures;
        if (fs::file_size(out / rel) < fs::file_size(entry.path())) ++quantised;
        const Difference d = difference(original, copy);
        EXPECT_LE(d.mean, kMaxMeanDifference) << rel;
        EXPECT_LE(d.p99, kMaxP99Difference) << rel;
        if (d.mean > worstMean) worstMean = d.mean, worst = rel.string();
        worstP99 = std::max(worstP99, d.p99);
    }
    fs::remove_all(out);
    EXPECT_GT(pictures, 0u);
    std::printf("web pack: %zu of %zu pictures quantised; worst mean colour difference %.2f (%s), worst 99th "
                "percentile %.2f\n",
                quantised, pictures, worstMean, worst.c_str(), worstP99);
}

}  // namespace
