#pragma once
// One web request awaited inside a timed sequence: sent through the engine's web back-end,
// never waited on in a frame, cancelled when the waiting sequence ends first.
#include <memory>

#include "engine/platform/web_requests.h"
#include "engine/sequence.h"

namespace engine {
class Engine;
}

namespace NorrikPlugin::MoreApps {

struct Fetched {
    bool done = false;
    engine::WebResponse response;
};

// co_await Fetch(engine, request, result): `result` holds the response once it ends.
engine::Sequence Fetch(engine::Engine& engine, engine::WebRequest request,
                       std::shared_ptr<Fetched> result);

}  // namespace NorrikPlugin::MoreApps
