/*
 * Walks text one UTF-8 sequence at a time and replaces what cannot stand with visible ASCII
 * escapes. One decoder decides what is well formed, and the checker, both repairers and the JSON
 * walk rest on it. A byte that starts no sequence is escaped alone and the scan resumes at the
 * next one. Backslashes already in the text are left as they are, so escaping cannot be undone
 * reliably.
 */
#include "engine/platform/TextSafety.hpp"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (RFC 3629), or 0 when there is none.
std::size_t sequenceLength(std::string_view text) {
    // Reads without a bounds check, so text must not be empty; the callers' loops ensure that.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Range for the second byte only; some leads narrow it. E0 80 80 fails because 80 is below A0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and this must precede the
    // reads below.
    if (text.size() < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

void appendEscaped(std::string& out, const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text.substr(i));
        if (n == 0) {
            appendEscaped(out, "\\x%02X", static_cast<unsigned char>(text[i]));
            // Skips one byte, not the length the lead promised: E2 41 becomes \xE2 followed by A.
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

void makeValidUtf8(nlohmann::json& value) {
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (!isValidUtf8(text)) text = validUtf8(text);
    } else if (value.is_array()) {
        for (auto& item : value) makeValidUtf8(item);
    } else if (value.is_object()) {
        bool keysValid = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            keysValid = keysValid && isValidUtf8(it.key());
            makeValidUtf8(it.value());
        }
        if (keysValid) return;
        // Keys cannot be changed in place: the object is rebuilt with the repaired ones.
        nlohmann::json repaired = nlohmann::json::object();
        // Values were already repaired above, so they are moved. If two keys become equal once
        // repaired, the later one wins.
        for (auto it = value.begin(); it != value.end(); ++it) repaired[validUtf8(it.key())] = std::move(it.value());
        value = std::move(repaired);
    }
}

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t n = sequenceLength(text.substr(i));
        // Newline and tab are escaped too, so the result stays on one line.
        if (n == 0 || byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, "\\x%02X", byte);
            ++i;
        } else if (n == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, among them a one-character escape sequence introducer.
            appendEscaped(out, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
