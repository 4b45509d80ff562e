#pragma once
// One JVM for the test process, the stand-in plug-ins (each through a class loader of its own)
// and the recorder that they write what they were asked into.
#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace jvmtest {

JavaVM* vm();
JNIEnv* env();  // the main thread's

// A class loader over the stand-in plug-in `variant` (its jar; a missing jar finds nothing),
// child of the loader of our proxies and the plug-in's interfaces. A global reference.
jobject pluginLoader(std::string_view variant);

std::vector<std::string> recordedCalls();
void clearRecords();
// Returns once everything handed to the stand-in's own thread has run, with its log lines
// delivered to the sinks.
void drainPluginThread();
// A navigation inside the page the stand-in loaded last, made on its own thread.
void navigate(jobject loader, std::string_view url);

}  // namespace jvmtest
