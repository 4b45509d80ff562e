#pragma once
// Runs the real game without a window: scripted or no input, a fixed frame time, a trace and
// a summary. The contract is documented in the README.
#include <iosfwd>
#include <string>
#include <vector>

#include "runner/options.h"

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitBadContent = 3;
// A trace or a screenshot could not be written (a full disk, a folder that cannot be made).
inline constexpr int kExitOutputLost = 4;
// A window run without the SDL desktop module (it cannot play without one).
inline constexpr int kExitNoWindow = 5;

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

// The whole program: parses arguments and runs.
int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
