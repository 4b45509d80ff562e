#pragma once
// Pipes along the track that release a shower of items. The ride's "Pipe Tap" statistic reads
// the flag; the train's engine clears it when a ride starts.
#include "engine/component.h"

class Pipe : public engine::Component {
  public:
    // Any press on a pipe in the current ride.
    static inline bool pipeTapStatus = false;
};
