// The web build's files: which paths reach a file (never one outside the folder), the types and
// caching headers, the precompressed forms by Accept-Encoding, and revalidation by entity tag.
#include "WebRoot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testkit/Subprocess.h"

namespace svc {
namespace {

// Checks the path, type, caching and encoding rules first as plain functions on strings, then
// together through WebRoot on a temporary folder. In the folder tests get() takes the path, the
// Accept-Encoding value and the entity tags the client holds, and the WebAnswer is checked by
// status, body and headers. header() compares names exactly and gives "" for a missing one, which
// is also how the tests expect an absent Content-Encoding.
std::string header(const WebAnswer& answer, const std::string& name) {
    for (const auto& [n, v] : answer.headers)
        if (n == name) return v;
    return "";
}

// A path must begin with a slash, and one ending in a slash names that folder's index.html.
// Percent signs are refused rather than decoded, so "%2e%2e" cannot turn into "..".
TEST(WebRootPaths, OnlyPlainSegmentsNameAFile) {
    const struct {
        const char* path;
        const char* file;  // nullptr: refused
    } cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/glim.0123456789ab.wasm", "glim.0123456789ab.wasm"},
        {"/demo/", "demo/index.html"},
        {"/a/b_c-d.js", "a/b_c-d.js"},
        {"", nullptr},
        {"index.html", nullptr},
        {"/../settings.json", nullptr},
        {"/a/../../etc/passwd", nullptr},
        {"/./index.html", nullptr},
        {"/.hidden", nullptr},
        {"//etc/passwd", nullptr},
        {"/a//b", nullptr},
        {"/a\\..\\b", nullptr},
        {"/%2e%2e/x", nullptr},
        {"/a b", nullptr},
        {"/a\nb", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = webRelativePath(c.path);
        if (c.file) {
            ASSERT_TRUE(got.has_value()) << c.path;
            EXPECT_EQ(*got, c.file) << c.path;
        } else {
            EXPECT_FALSE(got.has_value()) << c.path;
        }
    }
    EXPECT_FALSE(webRelativePath("/" + std::string(600, 'a')).has_value());
    // The length 6 is given because a plain C string would end at the NUL and test "/nul" instead.
    EXPECT_FALSE(webRelativePath(std::string("/nul\0x", 6)).has_value());
}

// The type follows the last extension in either letter case; an unknown or missing one gives the
// general binary type.
TEST(WebRootHeaders, TypesAndCaching) {
    EXPECT_EQ(webContentType("glim.0123456789ab.wasm"), "application/wasm");
    EXPECT_EQ(webContentType("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(webContentType("glim.0123456789ab.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(webContentType("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(webContentType("icon.SVG"), "image/svg+xml");
    EXPECT_EQ(webContentType("glim.data"), "application/octet-stream");
    EXPECT_EQ(webContentType("README"), "application/octet-stream");

    // A name gets the one-year lifetime (365 x 86,400 = 31,536,000 seconds) only with 12
    // lower-case hex digits right before its last extension. Eleven digits or capitals give
    // no-cache, so a file that may change under its name is asked for again.
    EXPECT_EQ(webCacheControl("glim.0123456789ab.wasm"), "public, max-age=31536000, immutable");
    EXPECT_EQ(webCacheControl("glim.0123456789ab.worker.js"), "no-cache");  // hash not before the last dot
    EXPECT_EQ(webCacheControl("glim.f02e7dd7eea2.worker.js"), "no-cache");
    EXPECT_EQ(webCacheControl("glim-page.d8e23d80ea89.js"), "public, max-age=31536000, immutable");
    EXPECT_EQ(webCacheControl("index.html"), "no-cache");
    EXPECT_EQ(webCacheControl("sw.js"), "no-cache");
    EXPECT_EQ(webCacheControl("glim.0123456789AB.wasm"), "no-cache");
    EXPECT_EQ(webCacheControl("x.0123456789a.wasm"), "no-cache");

    // Codings match as whole words in either letter case: "brotli" does not offer "br". A "*"
    // offers any, and q=0 takes a coding back.
    EXPECT_TRUE(acceptsEncoding("gzip, deflate, br", "br"));
    EXPECT_TRUE(acceptsEncoding("GZIP", "gzip"));
    EXPECT_TRUE(acceptsEncoding("*", "br"));
    EXPECT_FALSE(acceptsEncoding("gzip, br;q=0", "br"));
    EXPECT_TRUE(acceptsEncoding("br;q=0.5", "br"));
    EXPECT_FALSE(acceptsEncoding("", "gzip"));
    EXPECT_FALSE(acceptsEncoding("brotli", "br"));
}

// The served folder lies one level below m_dir, so secret.txt is a real, readable file just
// outside it.
class WebRootFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = svc::testkit::makeTempDir("glim-webroot");
        m_site = m_dir + "/site";
        std::filesystem::create_directories(m_site);
        write(m_site + "/index.html", "<!doctype html>page");
        write(m_site + "/glim.0123456789ab.wasm", "plain wasm");
        write(m_dir + "/secret.txt", "outside");
        // The link's name is plain and passes the path rules, so only the handling of the file
        // itself can refuse it.
        std::filesystem::create_symlink(m_dir + "/secret.txt", m_site + "/link.txt");
        std::filesystem::create_directories(m_site + "/folder.js");
    }
    void TearDown() override { svc::testkit::removeTree(m_dir); }
    static void write(const std::string& path, const std::string& text) {
        // A failed ASSERT here leaves only this helper; the test is marked failed but runs on.
        ASSERT_TRUE(svc::testkit::writeFile(path, text));
    }
    std::string m_dir, m_site;
};

TEST_F(WebRootFiles, ServesFilesInsideTheFolderOnly) {
    WebRoot root(m_site);
    WebAnswer page = root.get("/", "", "");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>page");
    EXPECT_EQ(header(page, "Cache-Control"), "no-cache");
    // Browsers need both headers before they treat a page as cross-origin isolated, which shared
    // memory for threads depends on.
    EXPECT_EQ(header(page, "Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(header(page, "Cross-Origin-Embedder-Policy"), "require-corp");
    // A link, a folder, a missing file, a climbing path and a file outside all give the same 404.
    for (const char* path : {"/link.txt", "/folder.js", "/missing.js", "/../secret.txt", "/secret.txt"}) {
        WebAnswer refused = root.get(path, "", "");
        EXPECT_EQ(refused.status, 404) << path;
        EXPECT_EQ(refused.body.find("outside"), std::string::npos) << path;
    }
}

TEST_F(WebRootFiles, PrecompressedFormsFollowAcceptEncoding) {
    const std::string wasm = m_site + "/glim.0123456789ab.wasm";
    // The compressed forms lie beside the file under its full name plus an ending. Their texts
    // differ, so the body shows which one was chosen.
    write(wasm + ".gz", "gzip form");
    write(wasm + ".br", "brotli form");
    WebRoot root(m_site);
    // Brotli wins over gzip even when named last; with neither accepted the plain file goes out.
    const struct {
        const char* accept;
        const char* body;
        const char* coding;
    } cases[] = {
        {"gzip, deflate, br", "brotli form", "br"},
        {"gzip", "gzip form", "gzip"},
        {"br;q=0, gzip", "gzip form", "gzip"},
        {"", "plain wasm", ""},
        {"identity", "plain wasm", ""},
    };
    for (const auto& c : cases) {
        WebAnswer answer = root.get("/glim.0123456789ab.wasm", c.accept, "");
        EXPECT_EQ(answer.status, 200) << c.accept;
        EXPECT_EQ(answer.body, c.body) << c.accept;
        EXPECT_EQ(header(answer, "Content-Encoding"), c.coding) << c.accept;
        // Type and caching follow the name asked for, not the .br or .gz file that was read.
        EXPECT_EQ(header(answer, "Content-Type"), "application/wasm") << c.accept;
        EXPECT_EQ(header(answer, "Cache-Control"), "public, max-age=31536000, immutable");
        // Expected on the plain answers too, so that a shared cache keeps the forms apart.
        EXPECT_EQ(header(answer, "Vary"), "Accept-Encoding");
    }
    // A compressed form older than its file is stale (a build that rewrote the file alone).
    struct timespec old[2] = {{1, 0}, {1, 0}};
    // Sets the file's time to one second after the start of 1970, older than the wasm file.
    ASSERT_EQ(utimensat(AT_FDCWD, (wasm + ".br").c_str(), old, 0), 0);
    // The same root now passes over brotli though it is accepted and listed first, so file times
    // are not fixed when the root is made.
    EXPECT_EQ(root.get("/glim.0123456789ab.wasm", "br, gzip", "").body, "gzip form");
}

TEST_F(WebRootFiles, AnUnchangedFileIsRevalidatedByItsTag) {
    WebRoot root(m_site);
    WebAnswer first = root.get("/index.html", "", "");
    const std::string tag = header(first, "ETag");
    ASSERT_FALSE(tag.empty());
    // The client may send several tags, and one match is enough. The tag already includes its
    // quotes, so it joins the list as it is.
    WebAnswer again = root.get("/index.html", "", "\"other\", " + tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    write(m_site + "/index.html", "<!doctype html>a new page");
    // The old tag no longer matches the rewritten file, so the full new body comes with a 200,
    // from the same root object.
    WebAnswer changed = root.get("/index.html", "", tag);
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "<!doctype html>a new page");
}

}  // namespace
}  // namespace svc
