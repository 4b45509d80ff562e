/*
 * Converts text between UTF-8 and Java's UTF-16 by way of code points, and turns a pending Java
 * exception into text. toJava decodes bytes and writes UTF-16 units, fromJava joins units and
 * encodes bytes, and takeException runs fromJava on the result of the exception's toString().
 * JNI's own UTF functions are no substitute: they use modified UTF-8, which writes the zero
 * character and those above U+FFFF differently.
 */
#include "platform/jni/jni_text.h"

#include <vector>

namespace platform_jni {
namespace {

// Decodes one UTF-8 sequence at `i`; malformed bytes become U+FFFD.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is at i + extra, so this must come before the continuation bytes are
    // read. A three-byte lead at index 5 of a 7-byte text needs index 7, and the text ends with
    // one U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed and is decoded next: E2 41 42 gives
            // U+FFFD, then A and B.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC here.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

jstring toJava(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    // Enough for all input: no sequence gives more units than it has bytes, and four bytes give
    // two.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = decode(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves v = 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits
            // 0x200 give 0xDE00.
            const char32_t v = cp - 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (v >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::optional<std::string> fromJava(JNIEnv* env, jstring text) {
    if (text == nullptr) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // Skips the low half, which was joined to the high one above.
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // Half of a pair on its own has no valid UTF-8 form.
            cp = 0xFFFD;
        }
        encode(cp, out);
    }
    return out;
}

std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Most JNI calls are not allowed while an exception is pending, so it is cleared before the
    // lookups below.
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (jclass object = env->FindClass("java/lang/Object")) {
        jmethodID toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
        if (toString != nullptr) {
            auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (auto value = fromJava(env, described)) {
                text = *value;
            }
            if (described != nullptr) env->DeleteLocalRef(described);
        }
        env->DeleteLocalRef(object);
    }
    // A failed FindClass or GetMethodID leaves an exception of its own; it is dropped and the
    // default text stands.
    env->ExceptionClear();
    env->DeleteLocalRef(thrown);
    return text;
}

std::string slashed(std::string_view qualifiedName) {
    std::string out(qualifiedName);
    for (char& c : out) {
        if (c == '.') c = '/';
    }
    return out;
}

std::string typeSignature(std::string_view qualifiedName) {
    return "L" + slashed(qualifiedName) + ";";
}

}  // namespace platform_jni
