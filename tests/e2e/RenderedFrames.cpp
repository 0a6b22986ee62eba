// Renders the test scene offscreen through the real executable and looks at the screenshots: the size
// asked for, a real picture (many colours, not just sky), the menu's start button where the UI template
// lays it out and in its colour; then presses that button from a script and checks that the menu is gone
// from there and the game went into play.
//   e2e_render <quorvik> <assets dir>
#include "ProcessSupport.hpp"

#include "UiLayout.hpp"

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
using e2e::failures;
using e2e::check;
using e2e::readFile;
using e2e::run;
using e2e::shellQuoted;

// A screenshot as 8-bit RGB rows, top row first, read through screen coordinates (bottom-left origin).
class Picture {
public:
    // Asks stb for three channels whatever the file holds, so a pixel is 3 bytes. A file that
    // cannot be read leaves pixels_ empty, so loaded() has to be asked before a pixel is read.
    explicit Picture(const fs::path& png) {
        unsigned char* data = stbi_load(png.string().c_str(), &width_, &height_, nullptr, 3);
        if (data) pixels_.reset(data);
    }
    bool loaded() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The rows are stored from the top down while y counts from the bottom, so the row is flipped:
    // in a picture 1920 high, y 0 reads stored row 1919. There is no range check here; matching()
    // drops points outside the picture before it calls this.
    e2e::Rgb at(int x, int y) const {
        const unsigned char* p = pixels_.get() + (std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    // Takes pixels in stored order from the top left, without the flip of at(), which is enough
    // for counting over the whole picture. The index must stay below count().
    e2e::Rgb atRow(std::size_t index) const {
        const unsigned char* p = pixels_.get() + index * 3;
        return {p[0], p[1], p[2]};
    }
    std::size_t count() const { return std::size_t(width_) * std::size_t(height_); }

private:
    // stb owns the way its memory is given back, so the pointer needs this deleter instead of
    // delete[].
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    int width_ = 0, height_ = 0;
    std::unique_ptr<unsigned char, Free> pixels_;
};

// The largest difference of the three channels, so one channel that is far off is enough to tell
// two colours apart: (10,20,30) and (12,15,30) are 5 apart.
int channelDistance(e2e::Rgb a, e2e::Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string describe(e2e::Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// How far a colour lies from the straight blend between two others, in RGB units.
double distanceToBlend(e2e::Rgb c, e2e::Rgb from, e2e::Rgb to) {
    // d runs from one end of the blend to the other, v from the same start to the colour.
    const double d[3] = {double(to.r - from.r), double(to.g - from.g), double(to.b - from.b)};
    const double v[3] = {double(c.r - from.r), double(c.g - from.g), double(c.b - from.b)};
    const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // The place on the blend nearest to the colour, held between its two ends. Equal end colours
    // would divide by zero, so t is 0 then and the result is the plain distance to that colour.
    // From (0,0,0) to (100,0,0), the colour (50,12,0) gives t 0.5 and a distance of 12.
    const double t = length2 > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / length2, 0.0, 1.0) : 0.0;
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (v[i] - t * d[i]) * (v[i] - t * d[i]);
    return std::sqrt(sum);
}

struct Sky {
    e2e::Rgb top, horizon, bottom;
};

// Takes the first Sky component found in the order of the objects. A scene without one, or without
// its colours, throws; main turns that into a failed check of the current case.
Sky readSky(const fs::path& scene) {
    const json file = json::parse(readFile(scene));
    for (const json& object : file.at("objects"))
        for (const json& c : object.value("components", json::array()))
            if (c.value("type", "") == "Sky")
                return {e2e::parseHexColour(c.at("top")), e2e::parseHexColour(c.at("horizon")),
                        e2e::parseHexColour(c.at("bottom"))};
    throw std::runtime_error(scene.string() + ": no Sky component");
}

// A point in whole pixels counted from the bottom left, as Picture::at expects.
struct Sample {
    int x, y;
};

// Points well inside the start button's face: clear of its rounded ends and of the caption's line,
// which is at most one font size tall and centred on the face.
std::vector<Sample> faceSamples(const e2e::UiLayout& ui) {
    const e2e::PixelBox face = ui.rectOf("MenuScreen/StartButton/Face");
    const double radius = ui.component("MenuScreen/StartButton/Face", "Image").value("cornerRadius", 0.0) * ui.scale();
    const double text = ui.component("MenuScreen/StartButton/Face/Caption", "Text").at("fontSize").get<double>() * ui.scale();
    const double margin = 10 * ui.scale();
    // Four heights from the bottom up, two under the caption and two over it. With a scale of 1, a
    // face 200 high starting at 0 and text of 60, they are 10, 60, 140 and 190.
    const double bands[4] = {face.y + margin, face.centreY() - text / 2 - margin, face.centreY() + text / 2 + margin,
                             face.y + face.height - margin};
    std::vector<Sample> samples;
    // Bands that cross would put points on the caption or off the face. The empty list returned
    // here also fails the face check in checkScreen.
    if (!check(bands[0] < bands[1] && bands[2] < bands[3], "the start button's face has room above and below its caption"))
        return samples;
    constexpr int kColumns = 9;
    for (int i = 0; i < kColumns; ++i) {
        // Dividing by one less than the columns puts points on both ends of the straight part. A
        // face 400 wide with a radius of 40 is sampled at 40, 80 and so on up to 360 from its left
        // edge.
        const double x = face.x + radius + (face.width - 2 * radius) * i / (kColumns - 1);
        for (double y : bands) samples.push_back({int(std::lround(x)), int(std::lround(y))});
    }
    return samples;
}

// The darker lip below the face: the button's own image showing under the raised face.
std::vector<Sample> lipSamples(const e2e::UiLayout& ui) {
    const e2e::PixelBox base = ui.rectOf("MenuScreen/StartButton");
    const e2e::PixelBox face = ui.rectOf("MenuScreen/StartButton/Face");
    const double radius = ui.component("MenuScreen/StartButton", "Image").value("cornerRadius", 0.0) * ui.scale();
    // Halfway between the bottom edge of the button and that of its face, where only the lip
    // shows.
    const double y = (base.y + face.y) / 2;
    std::vector<Sample> samples;
    // With at least 6 pixels of lip the middle line keeps about 3 pixels from either edge, clear
    // of blended edge pixels.
    if (!check(face.y - base.y >= 6, "the start button has a lip below its face")) return samples;
    // Five points at the inner sixths of the straight part, leaving out its ends where the
    // rounding begins.
    for (int i = 1; i < 6; ++i)
        samples.push_back({int(std::lround(base.x + radius + (base.width - 2 * radius) * i / 6)), int(std::lround(y))});
    return samples;
}

// Samples within a channel tolerance of a colour; the first miss is described for the log. Samples are in
// the play area's pixels, which start at `origin` in the picture.
std::size_t matching(const Picture& p, const std::vector<Sample>& inArea, e2e::Rgb colour, std::string* firstMiss,
                     Sample origin = {0, 0}) {
    constexpr int kTolerance = 24;
    std::size_t hits = 0;
    for (Sample s : inArea) {
        // s is a copy, so the caller's list stays in play area pixels and can be used again for
        // the second screenshot.
        s.x += origin.x;
        s.y += origin.y;
        // A point outside the picture is not a hit, so a caller that compares the result with the
        // list's size still sees it as missing.
        if (s.x < 0 || s.y < 0 || s.x >= p.width() || s.y >= p.height()) continue;
        const e2e::Rgb c = p.at(s.x, s.y);
        if (channelDistance(c, colour) <= kTolerance) ++hits;
        else if (firstMiss && firstMiss->empty())
            *firstMiss = describe(c) + " at (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
    }
    return hits;
}

// One window size to test. In the 1920x1080 case the play area is 608 wide and starts at 656,
// which leaves 656 pixels on the other side too.
struct ScreenCase {
    std::string sizeArgument;  // empty: the default size
    int width, height;
    // Where the game's upright play area lies in a window of another shape (between bars); a zero
    // width: the whole window.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    int playWidth() const { return areaWidth > 0 ? areaWidth : width; }
    // Tests the width, not the height, so that both sizes switch between area and window together.
    int playHeight() const { return areaWidth > 0 ? areaHeight : height; }
};

// Runs the game twice for one window size, first untouched and then with the start button pressed,
// and looks for the same button points in both screenshots. It returns early when a screenshot is
// missing or has the wrong size, because the pixel reads that follow rely on the expected size.
void checkScreen(const ScreenCase& screen, const fs::path& quorvik, const fs::path& assets, const fs::path& dir) {
    const std::string label = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": ";
    // The layout is worked out for the play area alone; origin then moves its points to their
    // place in the window.
    const e2e::UiLayout ui(assets / "prefabs/UI.json", screen.playWidth(), screen.playHeight());
    const Sample origin{screen.areaX, screen.areaY};
    const e2e::Rgb faceColour = e2e::parseHexColour(ui.component("MenuScreen/StartButton/Face", "Image").at("color"));
    const e2e::Rgb lipColour = e2e::parseHexColour(ui.component("MenuScreen/StartButton", "Image").at("color"));
    const Sky sky = readSky(assets / "scenes/Test.json");
    const std::vector<Sample> face = faceSamples(ui);
    const std::vector<Sample> lip = lipSamples(ui);

    // Both runs share scene, frame count, seed and size, so the scripted press is what sets the
    // second apart.
    const std::string base = shellQuoted(quorvik) + " --headless --scene Test --frames 30 --seed 7" +
                             (screen.sizeArgument.empty() ? "" : " --size " + screen.sizeArgument);

    // The menu as the level opens.
    const fs::path menuPng = dir / "menu.png";
    // Each run gets its own data folder, so nothing the first one saves there reaches the second.
    const fs::path menuData = dir / "menu-data";
    check(run(base + " --screenshot " + shellQuoted(menuPng) + " --data-dir " + shellQuoted(menuData) + " 2>" +
              shellQuoted(dir / "menu.err")) == 0,
          label + "the menu run exits with 0: " + readFile(dir / "menu.err"));
    const Picture menu(menuPng);
    if (!menu.loaded()) {
        // stb may have no reason to give, and a null pointer must not be added to a string.
        const char* reason = stbi_failure_reason();
        check(false, label + "the menu screenshot is a readable PNG: " + (reason ? reason : "no reason given"));
        return;
    }
    check(menu.width() == screen.width && menu.height() == screen.height,
          label + "the screenshot is " + std::to_string(menu.width()) + "x" + std::to_string(menu.height()));
    // The sample points and the bars are placed by the expected size and would fall in the wrong
    // place, or outside the pixels, in a picture of another size.
    if (menu.width() != screen.width || menu.height() != screen.height) return;

    std::unordered_set<int> colours;
    std::size_t skyPixels = 0;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const e2e::Rgb c = menu.atRow(i);
        // Packs the channels into one number per colour, so (1,2,3) becomes 66051 and different
        // colours never share a key.
        colours.insert((c.r << 16) | (c.g << 8) | c.b);
        // The sky is taken as two blends, top to horizon and horizon to bottom; a pixel near
        // either one counts as sky.
        if (std::min(distanceToBlend(c, sky.top, sky.horizon), distanceToBlend(c, sky.horizon, sky.bottom)) < 12) ++skyPixels;
    }
    check(colours.size() >= 1000, label + "the frame has " + std::to_string(colours.size()) + " distinct colours, not >= 1000");
    const double skyShare = double(skyPixels) / double(menu.count());
    check(skyShare < 0.6, label + std::to_string(int(skyShare * 100)) + "% of the frame is sky-coloured");

    std::string miss;
    // An empty list would match 0 of 0 and pass, so it is ruled out first.
    check(!face.empty() && matching(menu, face, faceColour, &miss, origin) == face.size(),
          label + "the start button's face is " + describe(faceColour) + " where the UI puts it; saw " + miss);
    miss.clear();
    check(!lip.empty() && matching(menu, lip, lipColour, &miss, origin) == lip.size(),
          label + "the start button's lip is " + describe(lipColour) + "; saw " + miss);
    if (screen.areaWidth > 0) {
        // The bars: one dark colour on both sides of the play area, down their whole height.
        const bool beside = screen.areaX > 0;
        std::vector<e2e::Rgb> bar;
        for (int i = 0; i < 5; ++i) {
            // Five places along the bar at 1, 3, 5, 7 and 9 tenths of its length: 108, 324, 540,
            // 756 and 972 for a height of 1080. Each is read in the middle of both bars, at x 328
            // and 1591 in the 1920x1080 case.
            const int along = (beside ? screen.height : screen.width) * (2 * i + 1) / 10;
            bar.push_back(beside ? menu.at(screen.areaX / 2, along) : menu.at(along, screen.areaY / 2));
            bar.push_back(beside ? menu.at(screen.width - 1 - screen.areaX / 2, along) : menu.at(along, screen.height - 1 - screen.areaY / 2));
        }
        for (const e2e::Rgb& c : bar)
            check(channelDistance(c, bar.front()) <= 2 && std::max({c.r, c.g, c.b}) < 96,
                  label + "the bars beside the play area are one dark colour; saw " + describe(c));
    }

    // Press and release on the button's centre, as a finger would.
    const e2e::PixelBox button = ui.rectOf("MenuScreen/StartButton");
    // The script's pointer is in window pixels, so the area's origin is added: a centre at 304 in
    // the 608 wide area is pressed at 960.
    const int x = int(std::lround(button.centreX())) + origin.x, y = int(std::lround(button.centreY())) + origin.y;
    json script;
    // Lists of pairs that start with a string become JSON objects, so this is an array of two
    // events.
    script["events"] = {{{"frame", 5}, {"pointer", "down"}, {"x", x}, {"y", y}},
                        {{"frame", 7}, {"pointer", "up"}, {"x", x}, {"y", y}}};
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the game starts.
    std::ofstream(dir / "press.json") << script.dump();
    const fs::path playPng = dir / "play.png";
    const fs::path trace = dir / "play.jsonl";
    check(run(base + " --script " + shellQuoted(dir / "press.json") + " --trace " + shellQuoted(trace) + " --screenshot " +
              shellQuoted(playPng) + " --data-dir " + shellQuoted(dir / "play-data") + " 2>" + shellQuoted(dir / "play.err")) == 0,
          label + "the pressing run exits with 0: " + readFile(dir / "play.err"));

    std::vector<std::string> states;
    json end;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        const json l = json::parse(line, nullptr, false);
        if (!check(!l.is_discarded(), label + "trace line is JSON: " + line)) continue;
        if (l.value("type", "") == "state") states.push_back(l.value("state", ""));
        // Overwritten by each line that parses, so the last one is left after the loop.
        end = l;
    }
    // Play may come anywhere in the trace, but the first state must be BeforePlay, which shows
    // that the press was needed to get there.
    const auto play = std::find(states.begin(), states.end(), "Play");
    check(!states.empty() && states.front() == "BeforePlay" && play != states.end(),
          label + "pressing the start button takes the state from BeforePlay to Play");
    // A missing runtime reads as null here, and is_object() stops the check before value() would
    // throw on it.
    check(end.value("type", "") == "end" && end["runtime"].is_object() && end["runtime"].value("GameState", "") == "Play",
          label + "the end line's runtime is in Play");

    const Picture played(playPng);
    if (!check(played.loaded() && played.width() == screen.width && played.height() == screen.height,
               label + "the screenshot after the press is a PNG of the screen's size"))
        return;
    // Misses are what is hoped for this time, so none is described.
    const std::size_t still = matching(played, face, faceColour, nullptr, origin);
    std::cout << label << colours.size() << " colours, " << int(skyShare * 100) << "% sky, button at (" << x << "," << y
              << "), " << still << "/" << face.size() << " button points left after the press\n";
    // Up to a tenth may still match, as the scene behind the menu can have a similar colour by
    // chance: 3 of the 36 points.
    check(still * 10 <= face.size(), label + std::to_string(still) + " of " + std::to_string(face.size()) +
                                         " points still show the start button after it was pressed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: e2e_render <quorvik> <assets dir>\n";
        return 2;
    }
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name afterwards.
    std::string pattern = (fs::temp_directory_path() / "quorvik-e2e-render-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot make a temp folder\n";
        return 1;
    }
    const fs::path dir = pattern;
    // Upright windows fill with the game; wide ones show it between bars, with the same layout.
    const ScreenCase cases[] = {{"", 1080, 1920},
                                {"540x960", 540, 960},
                                {"1920x1080", 1920, 1080, 656, 0, 608, 1080},
                                {"1280x960", 1280, 960, 370, 0, 540, 960}};
    for (const ScreenCase& screen : cases) {
        // Every case writes the same file names, so each needs a folder of its own.
        const fs::path caseDir = dir / (std::to_string(screen.width) + "x" + std::to_string(screen.height));
        fs::create_directories(caseDir);
        // An exception ends only its own case; it is counted as a failure and the next size still
        // runs.
        try {
            checkScreen(screen, argv[1], argv[2], caseDir);
        } catch (const std::exception& e) {
            check(false, std::string("the layout or the trace could not be read: ") + e.what());
        }
    }
    if (failures == 0) {
        // With an error code, a folder that cannot be removed does not throw and the passed run
        // stays passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
        std::cout << "rendered frames: all checks passed\n";
    } else {
        std::cerr << "the screenshots are kept in " << dir << "\n";
    }
    return failures == 0 ? 0 : 1;
}
