// Shader programs kept between runs: a renderer links them from the files a former one wrote, draws the
// same picture with them, and compiles from the sources whenever a file cannot be trusted.
#include "RenderTestSupport.hpp"

#include "engine/render/GlProgram.hpp"
#include "engine/render/ProgramCache.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/Log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using render_detail::GlProgram;
using render_detail::ProgramCache;
using test::GpuContext;

constexpr int kWidth = 96;
constexpr int kHeight = 160;

// Owns a fresh directory and deletes it with everything inside on scope exit. Declare it before
// the caches and renderers that write into it, so that it is destroyed after them.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/quorvik-programs-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() {
        // With the error_code overload a failed removal does not throw, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The bytes need not be a real program: the tests using this helper only store and load them, and
// never hand them to a driver.
ProgramCache::Binary binaryOf(std::string bytes, GLenum format = 0x875F) {
    ProgramCache::Binary binary;
    binary.format = format;
    binary.bytes.assign(bytes.begin(), bytes.end());
    return binary;
}

// The file layout the cache writes: magic (8 bytes), key (8), format (4), size (4), payload hash (8),
// interface fingerprint (8), payload.
constexpr std::size_t kFormatOffset = 16;
constexpr std::size_t kSizeOffset = 20;
constexpr std::size_t kHashOffset = 24;
constexpr std::size_t kPayloadOffset = 40;

// The payload hash the cache writes (64-bit FNV-1a), to forge a header that checks out.
std::uint64_t payloadHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The stored binaries alone, without a context.

TEST(ProgramCacheFile, WhatIsStoredLoadsBackForTheSameSourcesAndDriverOnly) {
    TempFolder folder;
    const ProgramCache cache(folder.path / "shaders", "Some GPU\n4.5\nMaker");
    // The sv suffix keeps the embedded zero and what follows it. As a plain C string both this
    // text and the edited one below would end at "vertex" and look like the same sources.
    ASSERT_TRUE(cache.store("lit", "vertex\0fragment"sv, binaryOf("0123456789abcdef", 0x1234)));

    const auto loaded = cache.load("lit", "vertex\0fragment"sv);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->format, GLenum(0x1234));
    EXPECT_EQ(std::string(loaded->bytes.begin(), loaded->bytes.end()), "0123456789abcdef");

    EXPECT_FALSE(cache.load("lit", "vertex\0fragment, edited"sv)) << "other sources";
    EXPECT_FALSE(cache.load("sky", "vertex\0fragment"sv)) << "another program's file";
    // Same folder, same program and same sources; only the driver string differs, so a refusal can
    // come from nothing else.
    const ProgramCache updated(folder.path / "shaders", "Some GPU\n4.6\nMaker");
    EXPECT_FALSE(updated.load("lit", "vertex\0fragment"sv)) << "the driver was updated";
    // Storing again replaces the file whole, and leaves nothing else beside it.
    ASSERT_TRUE(cache.store("lit", "vertex\0fragment"sv, binaryOf("second")));
    const auto again = cache.load("lit", "vertex\0fragment"sv);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(std::string(again->bytes.begin(), again->bytes.end()), "second");
    // Counts every entry in the folder: a temporary file left by a store, or a second file for the
    // same program, would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path / "shaders"), fs::directory_iterator()), 1);
}

// One way to spoil a stored file. The label is printed on failure and also becomes the test's
// name, so labels must stay distinct after their punctuation and spaces are replaced.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

class ProgramCacheDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(ProgramCacheDamagedFile, IsNotLoaded) {
    TempFolder folder;
    const ProgramCache cache(folder.path, "driver");
    // The payload is 303 bytes, so by the layout above the file is 335. That leaves room for the
    // damages below: the changed payload byte is at 132, and cutting 10 bytes off still leaves the
    // whole header.
    ASSERT_TRUE(cache.store("lit", "sources", binaryOf(std::string(300, 'x') + "end")));
    std::string bytes = readAll(cache.fileFor("lit"));
    GetParam().apply(bytes);
    writeAll(cache.fileFor("lit"), bytes);
    EXPECT_FALSE(cache.load("lit", "sources").has_value()) << GetParam().what;
}

// The raw offsets follow the layout above: byte 9 lies in the key (8 to 15) and byte 23 is the
// last of the size field (20 to 23), the highest one in little-endian order, so 0x7f there claims
// over two billion bytes. A cut to 20 bytes ends right after the format.
INSTANTIATE_TEST_SUITE_P(
    Damages, ProgramCacheDamagedFile,
    ::testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                      Damage{"cut off in the header", [](std::string& b) { b.resize(20); }},
                      Damage{"cut off in the payload", [](std::string& b) { b.resize(b.size() - 10); }},
                      Damage{"a payload byte changed", [](std::string& b) { b[kPayloadOffset + 100] ^= 0x20; }},
                      Damage{"the key changed", [](std::string& b) { b[9] ^= 0x01; }},
                      Damage{"another magic", [](std::string& b) { b[0] = 'X'; }},
                      Damage{"a size beyond any program", [](std::string& b) { b[23] = char(0x7f); }},
                      Damage{"something appended", [](std::string& b) { b += "more"; }},
                      Damage{"not a cache file at all", [](std::string& b) { b = "PNG\r\n\x1a\n some picture"; }}),
    [](const ::testing::TestParamInfo<Damage>& param) {
        // GoogleTest takes only letters, digits and underscores in these names, so "cut off in the
        // header" becomes cut_off_in_the_header. The cast is needed because isalnum is undefined
        // for negative char values.
        std::string name;
        for (const char* c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(ProgramCacheFile, AFolderThatCannotBeWrittenStoresNothing) {
    TempFolder folder;
    // A regular file as the parent makes creating the folder fail even for root, which removed
    // write permission would not.
    writeAll(folder.path / "file", "a file where the folder would be");
    const ProgramCache cache(folder.path / "file" / "shaders", "driver");
    EXPECT_FALSE(cache.store("lit", "sources", binaryOf("payload")));
    EXPECT_FALSE(cache.load("lit", "sources").has_value());
}

// Through the driver.

class ProgramCacheRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = GpuContext::open(kWidth, kHeight); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        QUORVIK_REQUIRE_GPU(context_);
        // Skipping inside SetUp also keeps the test body from running, so the tests below can
        // count on binaries being available.
        if (!ProgramCache::supported()) GTEST_SKIP() << "this driver hands out no program binaries";
    }

    // A small scene through every program: lit meshes with a shadow, an outline, the sky and UI.
    static PixelImage drawWith(Renderer& renderer) {
        // The frame is built anew for each renderer because mesh ids are valid only in the
        // renderer that gave them out.
        RenderFrame frame;
        frame.camera.position = {0.f, 3.f, -6.f};
        frame.camera.rotation = lookRotation(Vector3{0.f, 0.5f, 0.f} - frame.camera.position);
        frame.light.direction = {0.3f, -1.f, 0.2f};
        frame.light.shadowStrength = 1.f;
        frame.addMesh(renderer.mesh(BuiltinMesh::Plane), trs(Vector3{0.f}, identityRotation(), {30.f, 1.f, 30.f}),
                      {0.9f, 0.9f, 0.9f, 1.f});
        const Matrix4 box = trs({0.f, 0.5f, 0.f}, identityRotation(), Vector3{1.f});
        frame.addMesh(renderer.mesh(BuiltinMesh::Box), box, {0.9f, 0.1f, 0.1f, 1.f});
        frame.addOutline(renderer.mesh(BuiltinMesh::Box), box, {1.f, 0.92f, 0.02f, 1.f}, 0.1f);
        frame.addMesh(renderer.mesh(BuiltinMesh::Sphere), trs({-1.5f, 2.f, 1.f}, identityRotation(), Vector3{1.f}),
                      {0.2f, 0.3f, 0.9f, 1.f});
        UiDraw rect;
        rect.kind = UiDraw::Kind::Rect;
        rect.rect = {10.f, 10.f, 40.f, 20.f};
        rect.color = {0.1f, 0.8f, 0.2f, 1.f};
        rect.cornerRadius = 6.f;
        frame.ui.push_back(rect);
        renderer.render(frame, kWidth, kHeight);
        return renderer.readPixels();
    }

    static inline std::unique_ptr<GpuContext> context_;
};

TEST_F(ProgramCacheRender, TheNextRendererLinksEveryProgramFromTheFilesAndDrawsTheSamePicture) {
    TempFolder folder;
    RendererOptions options;
    options.programCache = folder.path / "shaders";
    PixelImage compiled;
    {
        Renderer first(options);
        EXPECT_EQ(first.programsFromCache(), 0);
        compiled = drawWith(first);
    }
    // One file per program. The count comes from the suite's own renderer, since the first one is
    // already gone here.
    EXPECT_EQ(std::distance(fs::directory_iterator(options.programCache), fs::directory_iterator()),
              std::ptrdiff_t(context_->renderer->programCount()));
    Renderer second(options);
    EXPECT_EQ(second.programsFromCache(), second.programCount());
    const PixelImage linked = drawWith(second);
    // Compared byte for byte with no tolerance: a linked binary has to give exactly the compiled
    // program's picture.
    EXPECT_EQ(linked.rgba, compiled.rgba);
    // And without any cache, the same again.
    EXPECT_EQ(drawWith(*context_->renderer).rgba, compiled.rgba);
}

// A file the checks cannot catch, one whose binary the driver refuses, and one that is not a binary at
// all: each program behind such a file is compiled again, the picture is the same, and the file is
// mended for the run after.
TEST_F(ProgramCacheRender, AFileThatDoesNotServeIsCompiledAgainAndWrittenAfresh) {
    TempFolder folder;
    RendererOptions options;
    options.programCache = folder.path;
    PixelImage expected;
    {
        Renderer first(options);
        expected = drawWith(first);
    }
    // Each name is a file's stem, to which the loop adds .bin. The zeroed file keeps its length,
    // so its size alone does not give it away, while the halved one is too short for the payload
    // it declares.
    const std::vector<std::pair<std::string, std::function<void(std::string&)>>> damages{
        {"lit", [](std::string& b) { b[kFormatOffset] ^= 0x5A; }},  // a binary format the driver does not know
        {"sky", [](std::string& b) { b.resize(b.size() / 2); }},
        {"overlay", [](std::string& b) { b.assign(b.size(), '\0'); }},
    };
    for (const auto& [name, damage] : damages) {
        std::string bytes = readAll(folder.path / (name + ".bin"));
        damage(bytes);
        writeAll(folder.path / (name + ".bin"), bytes);
    }
    {
        Renderer second(options);
        // Just the three damaged programs are compiled; the others must still come from their
        // files.
        EXPECT_EQ(second.programsFromCache(), second.programCount() - int(damages.size()));
        // Asked before anything is drawn, so an error found here stems from setting up the
        // renderer and not from the scene.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a refused binary leaves no error behind";
        EXPECT_EQ(drawWith(second).rgba, expected.rgba);
    }
    // If this renderer finds every program in the files, the second one must have rewritten the
    // three damaged ones.
    Renderer third(options);
    EXPECT_EQ(third.programsFromCache(), third.programCount());
    EXPECT_EQ(drawWith(third).rgba, expected.rgba);
}

// A file whose header is this program's and checks out, but whose binary is another of our programs
// (written by hand, or left by a bug): it links, so only the program's interface tells. It is refused,
// the file removed with a line saying so, and the picture stays right. A kept file that is a named pipe
// does not hang the start: it is one line, and the program is compiled and kept again.
TEST_F(ProgramCacheRender, AFileHoldingAnotherProgramIsRemovedAndAPipeNeverHangs) {
    TempFolder folder;
    RendererOptions options;
    options.programCache = folder.path;
    PixelImage expected;
    {
        Renderer first(options);
        expected = drawWith(first);
    }
    const std::string lit = readAll(folder.path / "lit.bin");
    const std::string shadow = readAll(folder.path / "shadow.bin");
    std::string forged = lit.substr(0, kPayloadOffset) + shadow.substr(kPayloadOffset);
    const std::string payload = shadow.substr(kPayloadOffset);
    const auto size = std::uint32_t(payload.size());
    const std::uint64_t hash = payloadHash(payload);
    std::memcpy(forged.data() + kFormatOffset, shadow.data() + kFormatOffset, 4);
    std::memcpy(forged.data() + kSizeOffset, &size, 4);
    std::memcpy(forged.data() + kHashOffset, &hash, 8);
    writeAll(folder.path / "lit.bin", forged);
    fs::remove(folder.path / "sky.bin");
    ASSERT_EQ(::mkfifo((folder.path / "sky.bin").c_str(), 0644), 0);

    std::vector<std::string> lines;
    const int sink = addLogSink([&](std::string_view line) { lines.emplace_back(line); });
    {
        Renderer second(options);
        EXPECT_EQ(second.programsFromCache(), second.programCount() - 2);
        EXPECT_EQ(drawWith(second).rgba, expected.rgba) << "the other program's binary is not drawn with";
    }
    removeLogSink(sink);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find((folder.path / "lit.bin").string() + ": the kept lit program has "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("removed it and compiled it from its sources"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("sky.bin: is a named pipe, not a file"), std::string::npos) << lines[1];
    EXPECT_TRUE(fs::is_regular_file(folder.path / "sky.bin")) << "kept again as a file";
    Renderer third(options);
    EXPECT_EQ(third.programsFromCache(), third.programCount());
    EXPECT_EQ(drawWith(third).rgba, expected.rgba);
}

TEST_F(ProgramCacheRender, AProgramThatDoesNotCompileStillSaysWhyWithACache) {
    TempFolder folder;
    const ProgramCache cache(folder.path, ProgramCache::currentDriver());
    // The vertex stage is valid on purpose, so the error has to name the fragment stage.
    const char* vertex = "void main() { gl_Position = vec4(0.0); }\n";
    const char* broken = "out vec4 colour;\nvoid main() { colour = vec4(undeclared); }\n";
    try {
        GlProgram program("broken", vertex, broken, context_->renderer->isGles(), {}, &cache);
        FAIL() << "a fragment shader with an undeclared name compiled";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("broken fragment shader does not compile"), std::string::npos) << e.what();
    }
    // A failed program must leave no file, or a later run would find an entry for something that
    // never linked.
    EXPECT_FALSE(fs::exists(cache.fileFor("broken")));
}

}  // namespace
}  // namespace engine
