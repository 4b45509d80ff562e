#pragma once
// Text between the game (UTF-8) and Java (UTF-16 strings), and pending Java exceptions as text.
#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform_jni {

// A new local String; nullptr when the JVM could not make one (an exception is then pending).
jstring toJava(JNIEnv* env, std::string_view utf8);
// nullopt for a null reference.
std::optional<std::string> fromJava(JNIEnv* env, jstring text);

// The pending exception as "java.lang.Foo: message", cleared; empty when none is pending.
std::string takeException(JNIEnv* env);

// "com.example.Plugin" -> "com/example/Plugin"; "L...;" for a field or argument type.
std::string slashed(std::string_view qualifiedName);
std::string typeSignature(std::string_view qualifiedName);

}  // namespace platform_jni
