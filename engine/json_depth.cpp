/*
 * Measures bracket depth in one pass over the characters, without checking that the text is
 * well-formed JSON.
 */
#include "engine/json_depth.h"

#include <algorithm>

namespace engine {

std::size_t jsonNestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash cannot close the string, so in "a\"[" the bracket is
            // still text.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closers are ignored, as the unsigned depth would wrap below zero.
            --depth;
        }
    }
    return deepest;
}

}  // namespace engine
