#include "framework/moreapps/fetch.h"

#include <utility>

#include "engine/engine.h"

namespace NorrikPlugin::MoreApps {
namespace {

struct CancelUnfinished {
    engine::WebRequests* web;
    engine::WebRequestId id;
    std::shared_ptr<Fetched> result;
    ~CancelUnfinished() {
        if (!result->done) web->cancel(id);
    }
};

}  // namespace

engine::Sequence Fetch(engine::Engine& engine, engine::WebRequest request,
                       std::shared_ptr<Fetched> result) {
    engine::WebRequests& web = *engine.platform().web;
    const engine::WebRequestId id =
        web.send(std::move(request), [result](const engine::WebResponse& response) {
            result->response = response;
            result->done = true;
        });
    const CancelUnfinished guard{&web, id, result};
    // No owning capture in the awaited condition (GCC 12 destroys a co_await operand's captured
    // shared_ptr twice); `result` lives in this frame for as long as the wait.
    const Fetched* waiting = result.get();
    co_await engine::WaitUntil{[waiting] { return waiting->done; }};
}

}  // namespace NorrikPlugin::MoreApps
