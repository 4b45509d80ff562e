#pragma once
// --web-page URL: the framework's in-app web view shows URL over the first scene, with the
// rules of a cross-promotion page: a navigation to an address whose path ends in "/back"
// closes the view; a store address is caught, the view closes and the link goes to the
// parental gate, the only way it could leave the app; every other http(s) navigation is
// followed. The redirect function runs on the plug-in's thread and only sets flags; the game
// loop acts on them in the next frame.
#include <string>

namespace engine {
class Engine;
}

void openWebPagePreview(engine::Engine& engine, const std::string& url);

// The rules above, for one navigation.
enum class PreviewNavigation { Follow, Back, Store };
PreviewNavigation classifyPreviewNavigation(const std::string& url);
