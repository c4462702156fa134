// The browser build served beside the API: types, precompressed copies and
// paths that try to leave the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "ScoresHarness.h"
#include "server/service/StaticSite.h"

using namespace velmora::scores;
using namespace velmora::scores::testing;

// Checks how the static site chooses what to send, first through its two plain functions and then
// over HTTP. The fixture fills a temporary folder with small files whose contents differ between
// the plain, .br and .gz copies, so a response body tells which copy was sent. It then starts a
// service with that folder as siteDir, and get() asks for a path with a chosen Accept-Encoding and
// leaves the body undecoded.
TEST(StaticSite, AcceptEncodingHonoursQualities) {
    const struct {
        const char* header;
        bool br, gzip;
    } cases[] = {
        {"", false, false},
        {"gzip, deflate, br", true, true},
        {"gzip", false, true},
        {"br;q=0, gzip;q=0.5", false, true},
        {"*", true, true},
        {"*;q=0, gzip", false, true},
        {"BR", true, false},
        {"br;q=0.0", false, false},
    };
    // A coding named in the header outranks the wildcard: "*;q=0, gzip" refuses br but allows
    // gzip. A quality of zero means refusal, also when written 0.0, and names match in any case.
    for (const auto& c : cases) {
        EXPECT_EQ(acceptsEncoding(c.header, "br"), c.br) << c.header;
        EXPECT_EQ(acceptsEncoding(c.header, "gzip"), c.gzip) << c.header;
    }
}

TEST(StaticSite, TypesTheBrowserNeeds) {
    EXPECT_EQ(mimeTypeFor("velmora.wasm"), "application/wasm");
    EXPECT_EQ(mimeTypeFor("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(mimeTypeFor("velmora.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(mimeTypeFor("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(mimeTypeFor("velmora.data"), "application/octet-stream");
}

namespace {

class SiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(site.path / "sub");
        write("index.html", "<p>plain</p>");
        write("index.html.br", "BROTLI");
        write("index.html.gz", "GZIP");
        // The length is given because the text starts with a NUL byte; without it the string would
        // be empty.
        write("velmora.wasm", std::string("\0asm", 4));
        write("velmora.wasm.gz", "WASMGZ");
        write("sub/a.js", "let a;");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the service starts.
        std::ofstream(data.path / "outside.txt") << "secret";
        ServiceConfig config;
        config.siteDir = site.path.string();
        store = openSqliteStore(data.path.string(), 2);
        service = std::make_unique<RunningService>(*store, data.path, config);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(site.path / name, std::ios::binary) << text;
    }
    httplib::Result get(const std::string& path, const std::string& accept) {
        auto c = service->client();
        c.set_decompress(false);  // the test files are stand-ins, not real compressed data
        httplib::Headers h;
        if (!accept.empty()) h.emplace("Accept-Encoding", accept);
        return c.Get(path.c_str(), h);
    }

    // The service is declared last and so destroyed first, before its store and the folders both
    // use.
    TempDir site, data;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<RunningService> service;
};

}  // namespace

TEST_F(SiteTest, SendsThePrecompressedCopyTheRequestAllows) {
    const struct {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
        const char* type;
    } cases[] = {
        {"/", "gzip, br", "BROTLI", "br", "text/html; charset=utf-8"},
        {"/index.html", "gzip", "GZIP", "gzip", "text/html; charset=utf-8"},
        {"/index.html", "", "<p>plain</p>", "", "text/html; charset=utf-8"},
        {"/index.html", "br;q=0, gzip;q=0", "<p>plain</p>", "", "text/html; charset=utf-8"},
        {"/velmora.wasm", "br, gzip", "WASMGZ", "gzip", "application/wasm"},
        {"/sub/a.js", "br, gzip", "let a;", "", "text/javascript; charset=utf-8"},
    };
    // The wasm file has only a .gz copy and a.js has none, so the choice falls back to what
    // exists. An absent header reads as an empty string, which is what an empty encoding expects.
    // Vary is wanted on plain answers too, so that caches keep the variants apart.
    for (const auto& c : cases) {
        const auto r = get(c.path, c.accept);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path << " " << c.accept;
        EXPECT_EQ(r->body, c.body) << c.path << " " << c.accept;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), c.encoding) << c.path << " " << c.accept;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding") << c.path;
    }
}

TEST_F(SiteTest, PathsStayInsideTheSiteAndTheApiStillAnswers) {
    for (const char* path : {"/../outside.txt", "/sub/../../outside.txt", "/%2e%2e/outside.txt", "/.hidden"}) {
        const auto r = get(path, "");
        ASSERT_TRUE(r) << path;
        EXPECT_NE(r->status, 200) << path;
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << path;
    }
    EXPECT_EQ(get("/missing.html", "")->status, 404);
    // The site is served from the root path, and must not hide the API routes below it.
    EXPECT_EQ(get("/api/leaderboard/0", "")->status, 200);
}
