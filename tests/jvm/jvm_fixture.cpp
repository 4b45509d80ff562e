/*
 * Runs one JVM inside the test process and drives Java code in it through JNI. vm() creates the
 * machine on first use and env() goes through it, so whichever helper is called first starts the
 * JVM and becomes its main thread. The helpers share that machine and the static state behind the
 * Java Recorder class, which they read, clear or drain. pluginLoader() makes the class loader that
 * navigate() must be given to reach the plug-in class inside it.
 */
#include "jvm_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log.h"
#include "platform/jni/jni_text.h"

namespace jvmtest {
namespace {

// Turns a pending Java exception into a non-fatal test failure and clears it. JNI permits very few
// calls while an exception is pending, so this has to come before further work; the caller then
// carries on, possibly with a null result.
void check(JNIEnv* e, const char* what) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "JVM: " << what;
    }
}

JavaVM* start() {
    // The options keep a bare pointer into this string, so it must stay alive and unchanged until
    // JNI_CreateJavaVM has returned.
    std::string classPath = std::string("-Djava.class.path=") + TK_JVM_CLASS_PATH;
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},  // leaves the process's signals alone
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the JVM does not know makes creation fail instead of being skipped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    JNIEnv* e = nullptr;
    if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
        std::fprintf(stderr, "the JVM did not start\n");
        // Ends the whole process, so callers of vm() never have to deal with a null machine.
        std::abort();
    }
    return made;
}

// Returns a local reference that the caller deletes. With no Java method on the stack, FindClass
// searches the system class loader, so the class has to be on TK_JVM_CLASS_PATH.
jclass recorder(JNIEnv* e) {
    jclass cls = e->FindClass("com/tiddlekin/standin/Recorder");
    check(e, "no Recorder");
    return cls;
}

}  // namespace

JavaVM* vm() {
    // The static runs start() once, even if threads race here. The JVM is never destroyed and
    // lives until the process ends.
    static JavaVM* const made = start();
    return made;
}

JNIEnv* env() {
    void* e = nullptr;
    // GetEnv does not attach threads: on a thread the JVM does not know, the result is null. The
    // thread that created the JVM is attached already.
    vm()->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

// Goes through File, URI and URL to a URLClassLoader whose parent is the system loader; variant
// "a" means TK_JVM_PLUGINS/a.jar. Each call makes a new loader, so a class defined by two of them
// has separate statics, while classes the parent finds are shared. The caller owns the returned
// reference.
jobject pluginLoader(std::string_view variant) {
    JNIEnv* e = env();
    const std::string path = std::string(TK_JVM_PLUGINS) + "/" + std::string(variant) + ".jar";
    jclass fileClass = e->FindClass("java/io/File");
    jobject file =
        e->NewObject(fileClass, e->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                     e->NewStringUTF(path.c_str()));
    check(e, "File");
    jobject uri = e->CallObjectMethod(file, e->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    check(e, "File.toURI");
    jclass uriClass = e->FindClass("java/net/URI");
    jobject url = e->CallObjectMethod(uri, e->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    check(e, "URI.toURL");
    jclass urlClass = e->FindClass("java/net/URL");
    jobjectArray urls = e->NewObjectArray(1, urlClass, url);
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jobject system = e->CallStaticObjectMethod(
        loaderClass,
        e->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;"));
    check(e, "getSystemClassLoader");
    jclass urlLoaderClass = e->FindClass("java/net/URLClassLoader");
    jobject loader = e->NewObject(
        urlLoaderClass,
        e->GetMethodID(urlLoaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V"), urls,
        system);
    check(e, "class loader not made");
    // Taken before the local references go, since it is what keeps the loader alive after them.
    // Nothing here returns to Java, which would release the locals, so they are deleted by hand.
    jobject global = e->NewGlobalRef(loader);
    for (jobject local : {static_cast<jobject>(fileClass), file, uri,
                          static_cast<jobject>(uriClass), url, static_cast<jobject>(urlClass),
                          static_cast<jobject>(urls), static_cast<jobject>(loaderClass), system,
                          static_cast<jobject>(urlLoaderClass), loader}) {
        e->DeleteLocalRef(local);
    }
    return global;
}

std::vector<std::string> recordedCalls() {
    JNIEnv* e = env();
    jclass cls = recorder(e);
    auto calls = static_cast<jobjectArray>(e->CallStaticObjectMethod(
        cls, e->GetStaticMethodID(cls, "calls", "()[Ljava/lang/String;")));
    check(e, "Recorder.calls");
    std::vector<std::string> out;
    // A failed call leaves a null array, which yields an empty list after the failure is reported.
    const jsize n = calls != nullptr ? e->GetArrayLength(calls) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto text = static_cast<jstring>(e->GetObjectArrayElement(calls, i));
        // An element without text is kept as "null", so positions still match the order of the
        // Java array.
        out.push_back(platform_jni::fromJava(e, text).value_or("null"));
        e->DeleteLocalRef(text);
    }
    e->DeleteLocalRef(calls);
    e->DeleteLocalRef(cls);
    return out;
}

void clearRecords() {
    JNIEnv* e = env();
    jclass cls = recorder(e);
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "clear", "()V"));
    check(e, "Recorder.clear");
    e->DeleteLocalRef(cls);
}

void drainPluginThread() {
    JNIEnv* e = env();
    jclass cls = recorder(e);
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "drain", "()V"));
    check(e, "Recorder.drain");
    e->DeleteLocalRef(cls);
    // What the plug-in's thread logged reaches the sinks on this thread, as at the next frame.
    engine::Log::deliverQueued();
}

void navigate(jobject loader, std::string_view url) {
    JNIEnv* e = env();
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jstring name = e->NewStringUTF("com.norrik.nubrix.NorrikPlugin");
    // Asks the given loader rather than FindClass, which would search the system loader. The
    // static navigate below thus reaches the plug-in copy that belongs to this loader. loadClass
    // takes the name with dots, not slashes.
    auto plugin = static_cast<jclass>(e->CallObjectMethod(
        loader, e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"),
        name));
    check(e, "no stand-in plug-in");
    // A string_view need not end in a zero byte, so it is copied into a string for NewStringUTF.
    jstring target = e->NewStringUTF(std::string(url).c_str());
    e->CallStaticVoidMethod(
        plugin, e->GetStaticMethodID(plugin, "navigate", "(Ljava/lang/String;)V"), target);
    check(e, "NorrikPlugin.navigate");
    for (jobject local : {static_cast<jobject>(loaderClass), static_cast<jobject>(name),
                          static_cast<jobject>(plugin), static_cast<jobject>(target)}) {
        e->DeleteLocalRef(local);
    }
}

}  // namespace jvmtest
