/*
 * Works out where the objects of a UI template land on a screen of a given size, without running
 * the game. The constructor loads the JSON tree and derives one scale from the root's Canvas;
 * after that the layout is only read. Lookups walk the tree by slash-separated child names, and
 * rectOf places each rect inside its parent's in canvas units, turning to pixels at the end.
 * Missing files, objects or components raise a runtime_error that names the template.
 */
#include "UiLayout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

using Pair = std::array<double, 2>;

Pair pairOr(const nlohmann::json& rect, const char* key, Pair fallback) {
    if (!rect.contains(key)) return fallback;
    const nlohmann::json& v = rect[key];
    return {v.at(0).get<double>(), v.at(1).get<double>()};
}

// Returns the first component of the type, pointing into the caller's JSON, or null when there is
// none. The pointer is valid while that JSON lives unchanged.
const nlohmann::json* findComponent(const nlohmann::json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const nlohmann::json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// A rect in canvas units: its bottom-left corner and its size.
struct Box {
    Pair min, size;
};

// The engine's rule: the pivot sits at the anchors' reference point plus the anchored position, and the
// size is the anchors' span plus the size delta.
Box placeInParent(const nlohmann::json& uiRect, const Box& parent) {
    const Pair lo = pairOr(uiRect, "anchorMin", {0.5, 0.5});
    const Pair hi = pairOr(uiRect, "anchorMax", {0.5, 0.5});
    const Pair pivot = pairOr(uiRect, "pivot", {0.5, 0.5});
    const Pair position = pairOr(uiRect, "anchoredPosition", {0, 0});
    const Pair delta = pairOr(uiRect, "sizeDelta", {100, 100});
    Box box;
    for (int i = 0; i < 2; ++i) {
        // Per axis, with a parent from 0 to 800, both anchors and pivot at 0.5, position 10 and
        // delta 100: reference 400, size 100, min 400 + 10 - 50 = 360. With anchors 0 and 1,
        // position 0 and delta -20, the size is 780 and min is 10.
        const double reference = parent.min[i] + parent.size[i] * (lo[i] + (hi[i] - lo[i]) * pivot[i]);
        box.size[i] = parent.size[i] * (hi[i] - lo[i]) + delta[i];
        box.min[i] = reference + position[i] - pivot[i] * box.size[i];
    }
    return box;
}

// Empty parts are dropped, so "/a//b/" equals "a/b" and an empty path yields no names, which means
// the root.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

// The digits are checked up front, so stoi cannot fail. Alpha is accepted but dropped: "#ff800040"
// gives 255, 128, 0.
Rgb parseHexColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
    auto channel = [&](int i) { return std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16); };
    return {channel(0), channel(1), channel(2)};
}

UiLayout::UiLayout(const std::filesystem::path& prefab, int screenWidth, int screenHeight)
    : file_(prefab), screenWidth_(screenWidth), screenHeight_(screenHeight) {
    std::ifstream in(prefab);
    if (!in) throw std::runtime_error(prefab.string() + ": cannot read the UI template");
    try {
        root_ = nlohmann::json::parse(in).at("object");
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(prefab.string() + ": " + e.what());
    }
    const nlohmann::json* canvas = findComponent(root_, "Canvas");
    if (!canvas) throw std::runtime_error(prefab.string() + ": the root object has no Canvas");
    // The canvas scaler: a blend, in log space, of the width and height ratios to the reference.
    const Pair reference = pairOr(*canvas, "referenceResolution", {800, 600});
    const double match = std::clamp(canvas->value("matchWidthOrHeight", 0.0), 0.0, 1.0);
    const double logWidth = std::log2(screenWidth_ / reference[0]);
    const double logHeight = std::log2(screenHeight_ / reference[1]);
    // Match 0 follows the width and 1 the height. For a 1600x300 screen, reference 800x600 and
    // match 0.5, the logs are 1 and -1, so the scale is 1; averaging the ratios 2 and 0.5 would
    // give 1.25.
    scale_ = std::exp2(logWidth + (logHeight - logWidth) * match);
}

const nlohmann::json& UiLayout::object(const std::string& path) const {
    const nlohmann::json* at = &root_;
    for (const std::string& name : splitPath(path)) {
        // The search does not stop at a match, so among children of the same name the last one
        // wins.
        const nlohmann::json* next = nullptr;
        if (at->contains("children"))
            for (const nlohmann::json& child : (*at)["children"])
                if (child.value("name", "") == name) next = &child;
        if (!next) throw std::runtime_error(file_.string() + ": no object at \"" + path + "\" (missing \"" + name + "\")");
        at = next;
    }
    return *at;
}

const nlohmann::json& UiLayout::component(const std::string& path, const std::string& type) const {
    const nlohmann::json* c = findComponent(object(path), type);
    if (!c) throw std::runtime_error(file_.string() + ": \"" + path + "\" has no " + type + " component");
    return *c;
}

PixelBox UiLayout::rectOf(const std::string& path) const {
    // Starts from the whole screen in canvas units. The root's own UiRect is not applied, and an
    // empty path returns the full screen.
    Box box{{0, 0}, {screenWidth_ / scale_, screenHeight_ / scale_}};
    const nlohmann::json* at = &root_;
    std::string walked;
    for (const std::string& name : splitPath(path)) {
        walked += (walked.empty() ? "" : "/") + name;
        // Looks up each prefix in turn, "a" then "a/b", because a rect can be placed only once its
        // parent's box is known.
        at = &object(walked);
        const nlohmann::json* rect = findComponent(*at, "UiRect");
        if (!rect) throw std::runtime_error(file_.string() + ": \"" + walked + "\" has no UiRect");
        box = placeInParent(*rect, box);
    }
    return {box.min[0] * scale_, box.min[1] * scale_, box.size[0] * scale_, box.size[1] * scale_};
}

}  // namespace e2e
