/*
 * Finds the plug-in's Java class, writes the game's current activity into it and fetches its one
 * object, all through the bridge. PluginInstance goes through PluginClass, so look-up and
 * hand-over are tried before getInstance is called. Both handles are cached, and a failing step
 * logs a line and returns an empty handle.
 */
#include "framework/webview/native_plugin_manager.h"

#include <string>

#include "engine/log.h"

namespace NorrikPlugin {
namespace {

void report(std::string_view what) {
    engine::Log::error("NativePluginManager: " + std::string(what));
}

}  // namespace

engine::NativeRef NativePluginHandles::PluginClass() {
    if (_pluginClass) return _pluginClass;
    _pluginClass = bridge_.findClass(pluginName);
    if (!_pluginClass) {
        report("no plug-in class " + std::string(pluginName));
        return {};
    }

    const engine::NativeRef player = bridge_.findClass(playerClassName);
    if (!player) {
        report("no player class " + std::string(playerClassName));
        return {};
    }
    const engine::NativeResult activity = bridge_.getStaticField(
        player, playerActivityField, engine::NativeKind::Object, activityType);
    bridge_.release(player);
    if (!activity.ok()) {
        report("current activity not read: " + activity.error);
        return {};
    }
    const auto* object = std::get_if<engine::NativeObjectArg>(&activity.value);
    // An activity read as null is not an error here: the field is then written with an empty
    // handle that still carries its type.
    const engine::NativeValue handOver = engine::NativeObjectArg{
        object != nullptr ? object->object : engine::NativeRef{}, std::string(activityType)};
    const engine::NativeResult stored =
        bridge_.setStaticField(_pluginClass, activityField, handOver);
    // Comes after setStaticField, which still needs the reference, and before the check, so that a
    // failed write releases it too.
    if (object != nullptr && object->object) bridge_.release(object->object);
    if (!stored.ok()) {
        report("activity not handed over: " + stored.error);
        return {};
    }
    return _pluginClass;
}

engine::NativeRef NativePluginHandles::PluginInstance() {
    if (_pluginInstance) return _pluginInstance;
    const engine::NativeRef cls = PluginClass();
    if (!cls) return {};
    const engine::NativeResult made =
        bridge_.callStatic(cls, "getInstance", engine::NativeKind::Object, {}, pluginName);
    if (!made.ok()) {
        report("getInstance failed: " + made.error);
        return {};
    }
    const auto* object = std::get_if<engine::NativeObjectArg>(&made.value);
    // A call can succeed and still yield null; nothing is cached then, so the next request calls
    // getInstance again.
    if (object == nullptr || !object->object) {
        report("getInstance returned null");
        return {};
    }
    _pluginInstance = object->object;
    return _pluginInstance;
}

}  // namespace NorrikPlugin
