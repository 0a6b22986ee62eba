// Where the UI template puts its widgets on a screen of a given size, worked out from the template's file
// alone (anchors, pivots, sizes and the canvas's reference resolution), so that the end-to-end tests can
// look at and click the real game's buttons without asking the game where they are.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace e2e {

// Screen pixels, origin at the bottom-left, y up.
struct PixelBox {
    double x = 0, y = 0, width = 0, height = 0;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// "#rrggbb" or "#rrggbbaa" (the alpha is dropped). Throws std::runtime_error on anything else.
Rgb parseHexColour(const std::string& text);

class UiLayout {
public:
    // Reads a prefab file whose root object holds the Canvas. Throws std::runtime_error naming the file.
    UiLayout(const std::filesystem::path& prefab, int screenWidth, int screenHeight);

    // The object at a slash-separated path below the root ("MenuScreen/StartButton/Face").
    PixelBox rectOf(const std::string& path) const;
    // That object's first component of a type; throws when it has none.
    const nlohmann::json& component(const std::string& path, const std::string& type) const;
    // Reference pixels to screen pixels.
    double scale() const { return scale_; }

private:
    const nlohmann::json& object(const std::string& path) const;

    std::filesystem::path file_;
    nlohmann::json root_;
    double screenWidth_ = 0, screenHeight_ = 0, scale_ = 1;
};

}  // namespace e2e
