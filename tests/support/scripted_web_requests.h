/*
 * Plays back prepared answers instead of using a network. send() pairs the request with a copy of
 * its scripted answer, and nothing is reported until poll() is called; each poll moves the running
 * requests one step, giving progress or the completion. Time is therefore counted in polls, and a
 * test decides exactly when an answer arrives.
 */
#pragma once
// A scripted web back-end for tests: each URL answers as it is told, after a number of polls,
// with progress on every poll before that. Unknown URLs answer 404. Records what was sent and
// cancelled.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/web_requests.h"

namespace tk_test {

struct ScriptedAnswer {
    ScriptedAnswer(long status_ = 200, std::vector<std::uint8_t> bytes_ = {},
                   std::string error_ = {}, int polls_ = 3)
        : status(status_), bytes(std::move(bytes_)), error(std::move(error_)), polls(polls_) {}

    long status;
    std::vector<std::uint8_t> bytes;
    std::string error;  // a transport error (then `bytes` is what arrived before it)
    int polls;          // the completion comes in this poll after the request
};

class ScriptedWebRequests final : public engine::WebRequests {
  public:
    std::map<std::string, ScriptedAnswer> answers;
    std::vector<std::string> sent;
    std::vector<engine::WebRequestId> cancelled;

    engine::WebRequestId send(engine::WebRequest request, Completion done,
                              ProgressHandler progress) override {
        sent.push_back(request.url);
        const engine::WebRequestId id = next_++;
        auto it = answers.find(request.url);
        // The answer is copied, so changing `answers` later does not affect a request already
        // running. An unknown URL completes in the first poll.
        ScriptedAnswer answer = it != answers.end() ? it->second : ScriptedAnswer{404, {}, {}, 1};
        running_.push_back({id, std::move(answer), std::move(done), std::move(progress), 0});
        return id;
    }
    void cancel(engine::WebRequestId id) override {
        // An id that is unknown or already completed is ignored and not recorded. The removed
        // request's completion is not called.
        for (auto it = running_.begin(); it != running_.end(); ++it) {
            if (it->id == id) {
                cancelled.push_back(id);
                running_.erase(it);
                return;
            }
        }
    }
    std::size_t pending() const override { return running_.size(); }
    void poll() override {
        // Finished requests are moved out first and completed after the loop. A completion may
        // send another request, which would invalidate the iterators if it ran inside the loop.
        std::vector<Running> due;
        for (auto it = running_.begin(); it != running_.end();) {
            ++it->polls;
            // An answer with polls of 0 or 1 completes in the first poll, without progress.
            if (it->polls >= it->answer.polls) {
                due.push_back(std::move(*it));
                it = running_.erase(it);
                continue;
            }
            if (it->progress) {
                const std::uint64_t size = it->answer.bytes.size();
                engine::WebProgress p;
                p.expected = size;
                // Grows evenly, rounded down: 100 bytes over 3 polls report 33, then 66, and the
                // third poll completes. The divisor is at least 2 here, since smaller values were
                // completed above.
                p.received = size * static_cast<std::uint64_t>(it->polls) /
                             static_cast<std::uint64_t>(it->answer.polls);
                it->progress(p);
            }
            ++it;
        }
        for (Running& r : due) {
            engine::WebResponse response;
            // A transport error reports status 0, whatever status the script gave; the bytes are
            // still passed on.
            response.status = r.answer.error.empty() ? r.answer.status : 0;
            response.bytes = r.answer.bytes;
            response.error = r.answer.error;
            r.done(response);
        }
    }

  private:
    struct Running {
        engine::WebRequestId id;
        ScriptedAnswer answer;
        Completion done;
        ProgressHandler progress;
        // Polls seen so far; answer.polls is the number to reach.
        int polls;
    };
    std::vector<Running> running_;
    engine::WebRequestId next_ = 1;
};

}  // namespace tk_test
