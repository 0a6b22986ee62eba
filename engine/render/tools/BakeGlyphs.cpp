// Build step: bakes the printable ASCII glyphs of the standard fonts into distance fields and writes them
// as a C++ source, so that the game's first frame finds them ready instead of baking them on the spot.
//   bake_glyphs OUT.cpp REGULAR.ttf BOLD.ttf
// A font missing at build time gives an empty table; the game then bakes those glyphs when first drawn.
#include "engine/render/GlyphBake.hpp"

#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine::render_detail;

void writeTable(std::ostream& out, const std::string& name, const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    stbtt_fontinfo info{};
    const int fontOffset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (fontOffset < 0 || stbtt_InitFont(&info, data.data(), fontOffset) == 0) {
        std::fprintf(stderr, "bake_glyphs: %s is missing or unreadable; its glyphs will be baked at run time\n", path);
        out << "constexpr std::uint64_t k" << name << "Fingerprint = 0;\n"
            << "constexpr BakedGlyph k" << name << "Glyphs[1] = {};\n"
            << "constexpr unsigned char k" << name << "Pixels[1] = {};\n"
            << "constexpr std::size_t k" << name << "Count = 0;\n";
        return;
    }
    std::ostringstream glyphs;
    std::ostringstream pixels;
    std::uint32_t offset = 0;
    int column = 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeEm);
    for (char32_t code = kFirstBakedCode; code <= kLastBakedCode; ++code) {
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, stbtt_FindGlyphIndex(&info, int(code)), kSdfPadding,
                                               kOnEdge, kPixelDistanceScale, &width, &height, &offsetX, &offsetY);
        if (sdf == nullptr) width = height = offsetX = offsetY = 0;
        glyphs << "    {" << unsigned(code) << ", " << width << ", " << height << ", " << offsetX << ", " << offsetY
               << ", " << offset << "},\n";
        for (int i = 0; i < width * height; ++i) {
            pixels << unsigned(sdf[i]) << ',';
            if (++column == 40) {
                pixels << '\n';
                column = 0;
            }
        }
        offset += std::uint32_t(width * height);
        if (sdf != nullptr) stbtt_FreeSDF(sdf, nullptr);
    }
    out << "constexpr std::uint64_t k" << name << "Fingerprint = " << fontFingerprint(data) << "ull;\n"
        << "constexpr BakedGlyph k" << name << "Glyphs[] = {\n" << glyphs.str() << "};\n"
        << "constexpr unsigned char k" << name << "Pixels[] = {\n" << pixels.str() << "0};\n"
        << "constexpr std::size_t k" << name << "Count = std::size(k" << name << "Glyphs);\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bake_glyphs OUT.cpp REGULAR.ttf BOLD.ttf\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Made by the build (engine/render/tools/BakeGlyphs.cpp); do not edit.\n"
        << "#include \"engine/render/GlyphBake.hpp\"\n\n#include <iterator>\n\n"
        << "namespace engine::render_detail {\n\nnamespace {\n\n";
    writeTable(out, "Regular", argv[2]);
    writeTable(out, "Bold", argv[3]);
    out << "\n}  // namespace\n\n"
        << "BakedGlyphTable bakedGlyphs(bool bold) {\n"
        << "    if (bold) return {kBoldFingerprint, std::span(kBoldGlyphs, kBoldCount), kBoldPixels};\n"
        << "    return {kRegularFingerprint, std::span(kRegularGlyphs, kRegularCount), kRegularPixels};\n"
        << "}\n\n}  // namespace engine::render_detail\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "bake_glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
