#pragma once
// For the start-up benchmark (scripts/bench-startup.py): with TK_FIRST_FRAME_STAMP set, the
// moment the first frame is done goes to stderr once, as "tk-first-frame-ns <ns>" of the system
// clock, which the benchmark compares with the moment it started the process.
void stampFirstFrame();
