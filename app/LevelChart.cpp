#include "app/LevelChart.hpp"

#include "app/DifficultyCurve.hpp"
#include "engine/render/Font.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Quorvik::app {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kInk{40, 44, 52, 255};
constexpr Rgba kGrid{225, 228, 234, 255};
constexpr Rgba kLine{30, 30, 30, 255};
constexpr Rgba kBreak{200, 40, 40, 255};

// Distance-field texels per pixel of the glyph bake (see engine/render/Font.cpp: 32 per texel at the edge).
constexpr float kSdfValuePerTexel = 32.f;
constexpr float kBakeEm = 32.f;

// A tiny rasteriser over a PixelImage (origin bottom-left, y up): covered pixels blend over what is there.
class Canvas {
public:
    explicit Canvas(engine::PixelImage& image) : image_(image) {}

    void blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || coverage <= 0.f) return;
        const float a = std::clamp(coverage, 0.f, 1.f) * (static_cast<float>(c[3]) / 255.f);
        Rgba p = image_.at(x, y);
        for (int i = 0; i < 3; ++i)
            p[static_cast<size_t>(i)] = static_cast<std::uint8_t>(std::lround(p[static_cast<size_t>(i)] * (1.f - a) + c[static_cast<size_t>(i)] * a));
        p[3] = 255;
        image_.set(x, y, p);
    }

    void fillRect(float x0, float y0, float x1, float y1, Rgba c) {
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
            for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
                // Coverage of the pixel square by the rectangle, so edges at fractions come out soft.
                const float cx = std::min(x1, x + 1.f) - std::max(x0, static_cast<float>(x));
                const float cy = std::min(y1, y + 1.f) - std::max(y0, static_cast<float>(y));
                blend(x, y, c, std::max(0.f, cx) * std::max(0.f, cy));
            }
    }

    // A line `width` pixels wide with round ends.
    void line(engine::Vector2 a, engine::Vector2 b, float width, Rgba c) {
        const float r = width / 2.f;
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
        const engine::Vector2 ab = b - a;
        const float length2 = std::max(1e-6f, ab.x * ab.x + ab.y * ab.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const engine::Vector2 p{x + 0.5f, y + 0.5f};
                const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.f, 1.f);
                const engine::Vector2 d = p - (a + ab * t);
                blend(x, y, c, r + 0.5f - std::sqrt(d.x * d.x + d.y * d.y));
            }
    }

    void disc(engine::Vector2 centre, float radius, Rgba c) { line(centre, centre, radius * 2.f, c); }

    // Text from the game's font: `origin` is the pen start of the first baseline, `angle` turns the text
    // counter-clockwise (degrees) about it. Glyphs are sampled from the font's distance-field atlas.
    void text(const std::string& s, engine::Vector2 origin, float size, Rgba c, engine::HorizontalAlign align = engine::HorizontalAlign::Left,
              float angle = 0.f) {
        engine::Font& font = engine::Font::standard(engine::FontWeight::Regular);
        std::vector<engine::Font::GlyphQuad> quads;
        font.layout(s, size, align, quads);
        const std::vector<std::uint8_t>& atlas = font.atlasPixels();
        const int atlasSize = font.atlasSize();
        const float pixelsPerTexel = size / kBakeEm;
        const float cs = std::cos(angle * 3.14159265f / 180.f), sn = std::sin(angle * 3.14159265f / 180.f);
        auto sample = [&](float u, float v) {
            const float fx = u * atlasSize - 0.5f, fy = v * atlasSize - 0.5f;
            const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
            const float tx = fx - ix, ty = fy - iy;
            auto at = [&](int x, int y) {
                x = std::clamp(x, 0, atlasSize - 1);
                y = std::clamp(y, 0, atlasSize - 1);
                if (y >= font.atlasRows()) return 0.f;  // rows the glyphs do not reach are empty
                return static_cast<float>(atlas[static_cast<size_t>(y) * static_cast<size_t>(atlasSize) + static_cast<size_t>(x)]);
            };
            return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) + (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
        };
        for (const engine::Font::GlyphQuad& q : quads) {
            // The glyph box's corners on the image, for the pixels to visit.
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (const engine::Vector2 corner : {engine::Vector2{q.x0, q.y0}, {q.x1, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}}) {
                const engine::Vector2 p = origin + engine::Vector2{corner.x * cs - corner.y * sn, corner.x * sn + corner.y * cs};
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y)
                for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
                    // Back from the image to the text's own axes.
                    const engine::Vector2 d{x + 0.5f - origin.x, y + 0.5f - origin.y};
                    const engine::Vector2 t{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
                    if (t.x < q.x0 || t.x > q.x1 || t.y < q.y0 || t.y > q.y1) continue;
                    const float u = q.u0 + (t.x - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0);
                    const float v = q.v0 + (t.y - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0);
                    const float inside = (sample(u, v) - 128.f) / kSdfValuePerTexel * pixelsPerTexel;
                    blend(x, y, c, inside + 0.5f);
                }
        }
    }

    float textWidth(const std::string& s, float size) { return engine::Font::standard(engine::FontWeight::Regular).measure(s, size).x; }

private:
    engine::PixelImage& image_;
};

// The top of the share axis: the smallest of a few round values that holds every share.
double axisTop(double highest) {
    for (double top : {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 0.75, 1.0})
        if (highest <= top + 1e-9) return top;
    return 1.0;
}

std::string percent(double share, int decimals) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f%%", decimals, share * 100.0);
    return text;
}

}  // namespace

engine::PixelImage drawShareChart(const std::vector<LevelReport>& reports) {
    const int n = std::max<int>(1, static_cast<int>(reports.size()));
    // The top holds the title, the subtitle and the legend, clear of the labels over a full bar.
    const float left = 100.f, right = 100.f, top = 190.f;
    const int width = std::max(1000, static_cast<int>(left + right) + 72 * n);
    const float nameSize = 16.f;
    const float slot = (static_cast<float>(width) - left - right) / static_cast<float>(n);
    // Room under the plot for the names: one line when every name fits across its slot, else turned.
    engine::PixelImage measureOnly(1, 1);
    Canvas measure(measureOnly);
    bool across = true;
    for (const LevelReport& r : reports) across = across && measure.textWidth(r.level, nameSize) <= slot - 6.f;
    const float bottom = across ? 80.f : 190.f;
    const int height = static_cast<int>(bottom + top) + 420;
    engine::PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, kChartBackground);
    Canvas canvas(image);

    const float plotX0 = left, plotX1 = static_cast<float>(width) - right;
    const float plotY0 = bottom, plotY1 = static_cast<float>(height) - top;
    // With the aim model measured, the bars are the model's win rate (the difficulty curve) with its
    // interval, and the line is `share`; without it, the bars are `share` and the line the reached share.
    const bool modelled = std::any_of(reports.begin(), reports.end(), [](const LevelReport& r) { return r.aimMeasured(); });
    // Stored plans measured as they are sample no share: no line then.
    const bool sampled = std::any_of(reports.begin(), reports.end(), [](const LevelReport& r) { return !r.stored; });
    auto barValue = [&](const LevelReport& r) { return modelled ? (r.aimMeasured() ? r.aimRate().rate : 0.0) : r.screenShare(); };
    auto lineValue = [&](const LevelReport& r) { return modelled ? r.screenShare() : r.share(); };
    double highestBar = 0.0, highestLine = 0.0;
    for (const LevelReport& r : reports) {
        highestBar = std::max(highestBar, barValue(r));
        highestLine = std::max(highestLine, lineValue(r));
    }
    const double screenAxis = modelled ? 1.0 : axisTop(highestBar), reachAxis = axisTop(highestLine);
    auto yOf = [&](double share, double axis) { return plotY0 + static_cast<float>(share / axis) * (plotY1 - plotY0); };
    const float middle = static_cast<float>(width) / 2.f;

    if (modelled) {
        canvas.text("Quorvik levels: how often a player's aim wins", {middle, static_cast<float>(height) - 52.f}, 30.f, kInk,
                    engine::HorizontalAlign::Centre);
        canvas.text(sampled ? "bars: win rate of the most forgiving plan with a noisy hand, with its 95% interval (the difficulty curve, left axis);  "
                              "line: share of random throws that score (right axis)"
                            : "bars: win rate of the stored plan with a noisy hand, with its 95% interval (the difficulty curve)",
                    {middle, static_cast<float>(height) - 86.f}, 16.f, {110, 116, 128, 255}, engine::HorizontalAlign::Centre);
    } else {
        canvas.text("Quorvik levels: share of random single throws that score", {middle, static_cast<float>(height) - 52.f}, 30.f, kInk,
                    engine::HorizontalAlign::Centre);
        canvas.text("bars: of every throw over the screen and the power slider (the difficulty curve, left axis);  line: of the throws that reach the level (right axis)",
                    {middle, static_cast<float>(height) - 86.f}, 16.f, {110, 116, 128, 255}, engine::HorizontalAlign::Centre);
    }

    // The axes: five grid lines, the bars' shares on the left, the line's on the right.
    for (int i = 0; i <= 5; ++i) {
        const float y = yOf(screenAxis * i / 5.0, screenAxis);
        canvas.fillRect(plotX0, y - 0.5f, plotX1, y + 0.5f, i == 0 ? kInk : kGrid);
        canvas.text(percent(screenAxis * i / 5.0, screenAxis < 0.1 ? 1 : 0), {plotX0 - 12.f, y - 6.f}, 16.f, kInk, engine::HorizontalAlign::Right);
        if (sampled) canvas.text(percent(reachAxis * i / 5.0, reachAxis < 0.1 ? 1 : 0), {plotX1 + 12.f, y - 6.f}, 16.f, kLine);
    }

    // The legend, above the plot and the labels over its bars, ending at its right edge.
    const char* lineName = modelled ? "share of random throws that score" : "of the throws that reach the level";
    float legendWidth = sampled ? 40.f + canvas.textWidth(lineName, 16.f) : 0.f;
    for (const char* name : {"loop", "hoop", "not won"}) legendWidth += 26.f + canvas.textWidth(name, 16.f) + 28.f;
    float lx = plotX1 - legendWidth;
    const float ly = plotY1 + 64.f;
    for (const auto& [name, colour] : {std::pair{"loop", kChartLoopColour}, std::pair{"hoop", kChartHoopColour}, std::pair{"not won", kChartNotWonColour}}) {
        canvas.fillRect(lx, ly, lx + 18.f, ly + 18.f, colour);
        canvas.text(name, {lx + 26.f, ly + 3.f}, 16.f, kInk);
        lx += 26.f + canvas.textWidth(name, 16.f) + 28.f;
    }
    if (sampled) {
        canvas.line({lx, ly + 9.f}, {lx + 30.f, ly + 9.f}, 2.5f, kLine);
        canvas.disc({lx + 15.f, ly + 9.f}, 4.f, kLine);
        canvas.text(lineName, {lx + 40.f, ly + 3.f}, 16.f, kInk);
    }

    const CurveReport curve = modelled ? assessAimCurve(reports) : assessCurve(reports);
    const float barWidth = std::min(56.f, slot * 0.62f);
    std::vector<engine::Vector2> points;
    for (size_t i = 0; i < reports.size(); ++i) {
        const LevelReport& r = reports[i];
        const float cx = plotX0 + slot * (static_cast<float>(i) + 0.5f);
        const float y = yOf(barValue(r), screenAxis);
        const Rgba colour = !r.winnable ? kChartNotWonColour : r.kind == LevelKind::Hoop ? kChartHoopColour : kChartLoopColour;
        canvas.fillRect(cx - barWidth / 2.f, plotY0, cx + barWidth / 2.f, std::max(y, plotY0 + 2.f), colour);
        points.push_back({cx, yOf(lineValue(r), reachAxis)});
        float labelY = std::max(y, plotY0 + 2.f);
        if (modelled && r.aimMeasured()) {
            // The interval as a whisker through the bar's top.
            const RateInterval rate = r.aimRate();
            const float lo = yOf(rate.low, screenAxis), hi = yOf(rate.high, screenAxis);
            canvas.line({cx, lo}, {cx, hi}, 2.f, kInk);
            canvas.line({cx - 8.f, lo}, {cx + 8.f, lo}, 2.f, kInk);
            canvas.line({cx - 8.f, hi}, {cx + 8.f, hi}, 2.f, kInk);
            labelY = std::max(labelY, hi);
        }
        const std::string label = !r.winnable ? "not won" : modelled ? (r.aimMeasured() ? percent(barValue(r), barValue(r) > 0.0 && barValue(r) < 0.1 ? 1 : 0) : "-") : percent(barValue(r), 2);
        canvas.text(label, {cx, labelY + 8.f}, 13.f, kInk, engine::HorizontalAlign::Centre);
        // Where the curve breaks, said over the bar.
        if (const CurveMark mark = curve.marks[i];
            mark == CurveMark::Rise || mark == CurveMark::Cliff || mark == CurveMark::Flat || mark == CurveMark::Low)
            canvas.text(toString(mark), {cx, labelY + 26.f}, 14.f, kBreak, engine::HorizontalAlign::Centre);

        // The name under its bar, across when it fits, else turned to read upwards.
        const float size = nameSize;
        std::string name = r.level;
        if (across) {
            canvas.text(name, {cx, plotY0 - 26.f}, size, kInk, engine::HorizontalAlign::Centre);
        } else {
            while (name.size() > 3 && canvas.textWidth(name + "...", size) > bottom - 24.f) name.pop_back();
            if (name != r.level) name += "...";
            canvas.text(name, {cx + size * 0.35f, plotY0 - 12.f}, size, kInk, engine::HorizontalAlign::Right, 90.f);
        }
    }
    // The other share as a curve over the bars.
    if (!sampled) points.clear();
    for (size_t i = 1; i < points.size(); ++i) canvas.line(points[i - 1], points[i], 2.5f, kLine);
    for (const engine::Vector2& p : points) canvas.disc(p, 4.5f, kLine);
    return image;
}

bool writeShareChart(const std::vector<LevelReport>& reports, const std::filesystem::path& file, std::string& error) {
    try {
        const engine::PixelImage image = drawShareChart(reports);
        if (!image.writePng(file.string(), &error)) return false;
    } catch (const engine::FontError& e) {
        error = std::string("the chart needs the game's font: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace Quorvik::app
