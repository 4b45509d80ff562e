#!/usr/bin/env python3
"""Start to first frame of the game binary, headless and in a window on a virtual display: the
time from starting the process to the end of its first frame, which the game stamps on stderr
(TK_FIRST_FRAME_STAMP). Prints the median and the maximum of each, in milliseconds."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 20


def timed(cmd, env):
    times = []
    env = dict(env, TK_FIRST_FRAME_STAMP="1")
    for _ in range(RUNS):
        start = time.time_ns()
        run = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             check=True, text=True)
        stamps = [line.split()[1] for line in run.stderr.splitlines()
                  if line.startswith("tk-first-frame-ns ")]
        if not stamps:
            raise SystemExit("no first-frame stamp from " + " ".join(cmd))
        times.append((int(stamps[0]) - start) / 1e6)
    return statistics.median(times), max(times)


def report(name, result):
    median, worst = result
    print(f"{name:<28} median {median:7.1f} ms   max {worst:7.1f} ms   ({RUNS} runs)")


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/tiddlekin-train"
    env = dict(os.environ, TK_MUTE="1")
    with tempfile.TemporaryDirectory() as data:
        args = [binary, "--frames", "1", "--data-dir", data]
        report("headless first frame", timed(args + ["--headless"], env))
        xvfb = shutil.which("Xvfb")
        if xvfb is None:
            print("window first frame: skipped (no Xvfb)")
            return
        display = ":97"
        server = subprocess.Popen([xvfb, display, "-screen", "0", "1920x1080x24", "-nolisten",
                                   "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(0.5)
            report("window first frame (Xvfb)", timed(args, dict(env, DISPLAY=display)))
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
