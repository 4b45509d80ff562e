// The game binary. See the README for the headless runner's command line.
#include <iostream>
#include <string>
#include <vector>

#include "platform/heap/heap_trim.h"
#include "runner/headless_runner.h"

int main(int argc, char** argv) {
    platform_heap::useOneHeap();  // before any thread starts
    std::vector<std::string> args(argv + 1, argv + argc);
    return runMain(args, std::cout, std::cerr);
}
