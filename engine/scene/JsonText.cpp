#include "engine/scene/JsonText.hpp"

#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the tree as the library's own parser would, but knows at every moment where it is, so an
// error can name the path, and refuses to open a container past the depth limit. With a streamed list,
// the root object's list of that name is never built: each element goes to the callback once read.
class TrackedTree {
public:
    TrackedTree() = default;
    TrackedTree(std::string streamedKey, const JsonElementReader* onElement)
        : streamedKey_(std::move(streamedKey)), onElement_(onElement) {}

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) { return put(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)) != nullptr; }
    bool string(string_t& v) { return put(Json(std::move(v))) != nullptr; }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    // Only remembered here; put() uses it when the value arrives.
    bool key(string_t& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string& token, const Json::exception& e) {
        if (e.id == 406) error_ = "the number " + token + " is out of range";
        else error_ = std::string("not valid JSON: ") + e.what();
        return false;
    }

    Json& root() { return root_; }
    const std::string& error() const { return error_; }

    // Where the next value goes: "objects[3].components[0].Speed".
    std::string path() const {
        std::string p;
        for (size_t i = 0; i < open_.size(); ++i) {
            const Frame& f = open_[i];
            // An outer list's current element is its last one; the innermost list's is the next one.
            const size_t index = f.count - (i + 1 < open_.size() ? 1 : 0);
            if (f.value->is_object()) p += (p.empty() ? "" : ".") + f.key;
            else p += "[" + std::to_string(index) + "]";
        }
        return p;
    }

private:
    struct Frame {
        Json* value;
        std::string key;
        size_t count = 0;       // a list's elements so far
        bool streamed = false;  // the list whose elements go to the callback
    };

    Json* put(Json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = open_.back();
        if (f.value->is_object()) return &((*f.value)[f.key] = std::move(v));
        ++f.count;
        if (f.streamed && !v.is_structured()) {
            (*onElement_)(v, f.count - 1);
            return &scratch_;
        }
        f.value->push_back(std::move(v));
        return &f.value->back();
    }
    bool open(Json container) {
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of lists and objects";
            return false;
        }
        const bool streamed = onElement_ && container.is_array() && open_.size() == 1 && open_[0].value->is_object() &&
                              open_[0].key == streamedKey_;
        Json* placed = put(std::move(container));
        open_.push_back({placed, {}, 0, streamed});
        return true;
    }
    bool close() {
        open_.pop_back();
        if (!open_.empty() && open_.back().streamed) {
            // An element of the streamed list is whole: handed over, then dropped.
            Frame& list = open_.back();
            (*onElement_)(list.value->back(), list.count - 1);
            list.value->clear();
        }
        return true;
    }

    Json root_;
    Json scratch_;
    std::vector<Frame> open_;
    std::string error_;
    std::string streamedKey_;
    const JsonElementReader* onElement_ = nullptr;
};

// Runs the parse; throws LoadError naming the file and the path where it stopped.
Json parseTracked(TrackedTree& tree, const std::string& text, const std::string& file) {
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &tree);
    } catch (const Json::exception& e) {
        throw LoadError(file + ": not valid JSON: " + e.what());
    }
    if (!ok) {
        const std::string path = tree.path();
        throw LoadError(file + ": " + (path.empty() ? "" : path + ": ") + tree.error());
    }
    return std::move(tree.root());
}

}  // namespace

Json parseJsonText(const std::string& text, const std::string& file) {
    TrackedTree tree;
    return parseTracked(tree, text, file);
}

Json parseJsonTextStreaming(const std::string& text, const std::string& file, const std::string& listKey,
                            const JsonElementReader& onElement) {
    TrackedTree tree(listKey, &onElement);
    return parseTracked(tree, text, file);
}

}  // namespace engine
