// Serves a folder of static files (the browser build) beside the API, with
// the types the page needs (application/wasm among them) and the site's
// precompressed .br/.gz copies when the request's Accept-Encoding allows.
#pragma once

#include <filesystem>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace velmora::scores {

// The MIME type for a file name, by its extension.
std::string mimeTypeFor(const std::string& fileName);

// Whether an Accept-Encoding header allows the coding ("br", "gzip"),
// honouring q=0 and "*".
bool acceptsEncoding(const std::string& acceptEncoding, const std::string& coding);

class StaticSite {
public:
    explicit StaticSite(std::filesystem::path root);

    // Answers a GET or HEAD: the file, 404, or 400 for a path that tries to
    // leave the folder.
    void serve(const httplib::Request& req, httplib::Response& res) const;

private:
    std::filesystem::path root_;
};

}  // namespace velmora::scores
