// The analytics collector for local use: takes batches on 127.0.0.1 and appends them to a file.
//
//   analytics_collector [--port N] [--log FILE] [--behaviour NAME]
//
// NAME: acknowledge (default), error, garbage, wrong-ack, huge, stall, cut, redirect. Point the
// game at it with NORRIK_ANALYTICS_COLLECTOR=http://127.0.0.1:N/batch. Stops on Ctrl-C.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "tests/support/analytics_collector.h"

namespace {
volatile sig_atomic_t stopping = 0;
void onSignal(int) {
    stopping = 1;
}
}  // namespace

int main(int argc, char** argv) {
    using Behaviour = tk_test::AnalyticsCollector::Behaviour;
    const std::map<std::string, Behaviour> behaviours = {
        {"acknowledge", Behaviour::Acknowledge}, {"error", Behaviour::ErrorStatus},
        {"garbage", Behaviour::Garbage},         {"wrong-ack", Behaviour::WrongAck},
        {"huge", Behaviour::HugeBody},           {"stall", Behaviour::Stall},
        {"cut", Behaviour::CutConnection},       {"redirect", Behaviour::Redirect},
    };
    int port = 8765;
    std::string log = "analytics-batches.jsonl";
    Behaviour behaviour = Behaviour::Acknowledge;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--port") {
            port = std::atoi(v.c_str());
        } else if (a == "--log") {
            log = v;
        } else if (a == "--behaviour" && behaviours.count(v)) {
            behaviour = behaviours.at(v);
        } else {
            std::cerr << "usage: analytics_collector [--port N] [--log FILE] [--behaviour NAME]\n";
            return 2;
        }
    }
    tk_test::AnalyticsCollector collector(log, port);
    if (!collector.running()) {
        std::cerr << "analytics_collector: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    collector.setBehaviour(behaviour);
    ::signal(SIGINT, onSignal);
    ::signal(SIGTERM, onSignal);
    std::cout << "collecting at " << collector.url() << ", batches go to " << log << std::endl;
    while (!stopping) ::usleep(200 * 1000);
    std::cout << collector.acceptedBatches() << " batches, " << collector.uniqueEvents().size()
              << " events (" << collector.duplicateEvents() << " sent again)\n";
    return 0;
}
