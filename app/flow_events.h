#pragma once
// The application flow's analytics events, sent through the plug-in manager of the engine.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace flow_events {

// An event without parameters, or with `parameters` given as key, value, key, value... With
// no analytics (never in a running game) an error line names the event that was not sent.
void send(engine::Engine& engine, const std::string& name,
          const std::vector<std::string>& parameters = {});

}  // namespace flow_events
