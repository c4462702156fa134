/*
 * Turns a request path into a file below the root and streams it, or its precompressed copy, as
 * the response. serve has safeRelativePath check the path first, then looks for the plain file,
 * and only after that for a .br or .gz sibling that acceptsEncoding allows. The content type comes
 * from the plain file's name even when a copy is sent. The body is read by a callback that httplib
 * runs after serve has returned, so that callback shares ownership of the open stream.
 */
#include "server/service/StaticSite.h"

#include <httplib.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace velmora::scores {
namespace {

std::string lower(std::string s) {
    // The cast is needed because std::tolower is undefined for the negative values a plain char
    // can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The path below the root, or empty when it is not a plain relative path.
std::string safeRelativePath(const std::string& urlPath) {
    if (urlPath.empty() || urlPath[0] != '/') return {};
    std::string rel = urlPath.substr(1);
    // "/" becomes "index.html" and "/docs/" becomes "docs/index.html". "/docs" is left as it is,
    // so a folder named that way ends as a 404 in serve.
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    std::stringstream parts(rel);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // The test for an empty part also stops "//etc/x": what is left of it, "/etc/x", is
        // absolute, and joining that to root_ would replace the root.
        if (part.empty() || part == "." || part == ".." || part[0] == '.') return {};
    }
    for (char c : rel) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return {};
    }
    return rel;
}

}  // namespace

std::string mimeTypeFor(const std::string& fileName) {
    const std::string ext = lower(std::filesystem::path(fileName).extension().string());
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    for (const auto& [e, type] : kTypes) {
        if (ext == e) return type;
    }
    return "application/octet-stream";
}

// An entry naming the coding decides at once, wherever it stands; "*" counts only when the loop
// finds none. With "gzip;q=0, *", gzip is refused and br is allowed. An empty header allows
// nothing. The coding must be passed in lower case, as only the header's side is lowered.
bool acceptsEncoding(const std::string& acceptEncoding, const std::string& coding) {
    std::stringstream items(acceptEncoding);
    std::string item;
    bool star = false, starAllowed = false;
    while (std::getline(items, item, ',')) {
        const size_t semi = item.find(';');
        const std::string name = lower(trim(item.substr(0, semi)));
        double q = 1.0;
        if (semi != std::string::npos) {
            const std::string param = lower(trim(item.substr(semi + 1)));
            if (param.rfind("q=", 0) == 0) {
                try {
                    q = std::stod(param.substr(2));
                } catch (...) {
                    q = 0;
                }
            }
        }
        if (name == coding) return q > 0;
        if (name == "*") star = true, starAllowed = q > 0;
    }
    return star && starAllowed;
}

StaticSite::StaticSite(std::filesystem::path root) : root_(std::filesystem::weakly_canonical(root)) {}

void StaticSite::serve(const httplib::Request& req, httplib::Response& res) const {
    const std::string rel = safeRelativePath(req.path);
    if (rel.empty()) {
        res.status = 400;
        res.set_content("bad path\n", "text/plain; charset=utf-8");
        return;
    }
    const std::filesystem::path plain = root_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plain, ec)) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    // The precompressed copy is sent only when it is not older than the file.
    std::filesystem::path chosen = plain;
    std::string coding;
    const std::string accept = req.get_header_value("Accept-Encoding");
    // The order is the preference: br wins whenever it is allowed and usable, since q values
    // permit or refuse a coding but do not rank it.
    for (const auto& [suffix, name] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}}) {
        const std::filesystem::path copy = plain.string() + suffix;
        if (acceptsEncoding(accept, name) && std::filesystem::is_regular_file(copy, ec) &&
            std::filesystem::last_write_time(copy, ec) >= std::filesystem::last_write_time(plain, ec)) {
            chosen = copy;
            coding = name;
            break;
        }
    }
    auto file = std::make_shared<std::ifstream>(chosen, std::ios::binary);
    // On success file_size clears ec, so an error left by the lookups of the copies does not turn
    // into a 404 below.
    const auto size = std::filesystem::file_size(chosen, ec);
    if (!*file || ec) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("Cache-Control", "no-cache");
    if (!coding.empty()) res.set_header("Content-Encoding", coding);
    // A content provider with a known length: the library sends the bytes
    // as they are and never compresses them a second time.
    res.set_content_provider(
        static_cast<size_t>(size), mimeTypeFor(plain.filename().string()),
        [file](size_t offset, size_t length, httplib::DataSink& sink) {
            // Each call sends at most 64 KiB and the library asks again from the next offset:
            // 150000 bytes go out as 65536, 65536 and 18928.
            char buffer[64 * 1024];
            file->seekg(static_cast<std::streamoff>(offset));
            const size_t want = std::min(length, sizeof buffer);
            file->read(buffer, static_cast<std::streamsize>(want));
            const auto got = file->gcount();
            if (got <= 0) return false;
            sink.write(buffer, static_cast<size_t>(got));
            return true;
        });
}

}  // namespace velmora::scores
