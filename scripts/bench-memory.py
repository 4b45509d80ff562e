#!/usr/bin/env python3
"""Resident memory of the game in a window with SDL's software renderer over a long autoplay ride
on a virtual display: samples VmRSS from /proc/<pid>/status every few seconds and prints the value
after the first minute, the peak, the value at the end and the drift (end minus first minute), in
MiB. Goal: at most 100 MiB, drift at most 1 MiB.

Resident memory follows the scene on screen (each scene holds its own pictures), so end minus the
first minute mixes growth with which scene happens to be showing at the end. The game's trace
names each scene as it loads; the drift that answers "does anything grow" compares like with like:
the median of the last visit minus that of the first visit after the first minute, for each scene
entered from the same scene (the picture cache still holds some of the scene before, so the
selection screen after one ride is not the selection screen after another).
  scripts/bench-memory.py [binary] [seconds, default 1800] [scene, default TrainS2]
TK_MEMORY_SAMPLES=FILE also writes every sample (seconds, KiB, scene, visit) to FILE."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SAMPLE_EVERY = 2.0  # seconds
# A visit this short says little: its pictures may still be loading or already going.
MIN_VISIT_SAMPLES = 3


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


class SceneFollower:
    """Reads the game's trace as it is written and knows the scene on screen."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.pending = ""
        self.scene = None
        self.visit = -1

    def poll(self):
        try:
            with open(self.path) as trace:
                trace.seek(self.offset)
                chunk = trace.read()
                self.offset = trace.tell()
        except OSError:
            return
        lines = (self.pending + chunk).split("\n")
        self.pending = lines.pop()  # a line the game has not finished writing
        for line in lines:
            if '"ev":"scene"' not in line:
                continue
            try:
                self.scene = json.loads(line)["name"]
                self.visit += 1
            except (ValueError, KeyError):
                pass


def drift_by_scene(samples):
    """{"before > scene": (visits, first visit median KiB, last visit median KiB)} over visits
    that start after the first minute."""
    visits = {}  # visit number -> (scene, [KiB], first sample's time)
    for at, kib, scene, visit in samples:
        if scene is not None:
            visits.setdefault(visit, (scene, [], at))[1].append(kib)
    by_scene = {}
    before = None
    for _, (scene, kibs, began) in sorted(visits.items()):
        if began >= 60.0 and len(kibs) >= MIN_VISIT_SAMPLES:
            by_scene.setdefault(f"{before} > {scene}", []).append(statistics.median(kibs))
        before = scene
    return {key: (len(m), m[0], m[-1]) for key, m in by_scene.items() if len(m) >= 2}


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/tiddlekin-train"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1800.0
    scene = sys.argv[3] if len(sys.argv) > 3 else "TrainS2"
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        raise SystemExit("bench-memory: needs Xvfb")
    display = f":{100 + os.getpid() % 100}"  # runs side by side get displays of their own
    server = subprocess.Popen([xvfb, display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = []  # (seconds since start, KiB, scene, visit number)
    try:
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=display, TK_MUTE="1", SDL_RENDER_DRIVER="software")
        with tempfile.TemporaryDirectory() as data:
            trace = os.path.join(data, "trace.jsonl")
            follower = SceneFollower(trace)
            game = subprocess.Popen([binary, "--scene", scene, "--autoplay", "--offline",
                                     "--seconds", str(seconds), "--seed", "1", "--data-dir", data,
                                     "--trace", trace],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            start = time.monotonic()
            while game.poll() is None:
                kib = rss_kib(game.pid)
                follower.poll()
                if kib is not None:
                    samples.append((time.monotonic() - start, kib, follower.scene,
                                    follower.visit))
                time.sleep(SAMPLE_EVERY)
            if game.returncode != 0:
                raise SystemExit(f"bench-memory: the game exited with {game.returncode}")
    finally:
        server.terminate()
        server.wait()
    if os.environ.get("TK_MEMORY_SAMPLES"):
        with open(os.environ["TK_MEMORY_SAMPLES"], "w") as out:
            for at, kib, name, visit in samples:
                out.write(f"{at:.1f} {kib} {name} {visit}\n")
    after_minute = [kib for at, kib, *_ in samples if at >= 60.0]
    if len(after_minute) < 2:
        raise SystemExit("bench-memory: too few samples after the first minute")
    mib = lambda kib: kib / 1024.0
    first, last, peak = after_minute[0], after_minute[-1], max(kib for _, kib, *_ in samples)
    # The picture cache fills up to its budget over the first rides; the second half shows
    # whether anything keeps growing after that.
    half = next(kib for at, kib, *_ in samples if at >= samples[-1][0] / 2)
    print(f"resident memory over {seconds:.0f} s of {scene} ({len(samples)} samples): "
          f"after 1 min {mib(first):.1f} MiB, peak {mib(peak):.1f} MiB, "
          f"end {mib(last):.1f} MiB, end minus first minute {mib(last - first):+.2f} MiB "
          f"(second half {mib(last - half):+.2f} MiB)")
    scenes = drift_by_scene(samples)
    if scenes:
        worst = max(scenes.items(), key=lambda item: abs(item[1][2] - item[1][1]))
        print(f"drift by scene (last visit minus first, medians): "
              f"{mib(worst[1][2] - worst[1][1]):+.2f} MiB at most ({worst[0]}); " +
              ", ".join(f"{name} {mib(first_kib):.1f} -> {mib(last_kib):.1f} over {n} visits"
                        for name, (n, first_kib, last_kib) in sorted(scenes.items())))
    else:
        print("drift by scene: no scene was visited twice after the first minute")
    # The curve: the first sample at or after each mark.
    marks = [m for m in (1, 2, 5, 10, 15, 20, 30, 45, 60) if m * 60.0 <= samples[-1][0]]
    curve = []
    for m in marks:
        kib = next(k for at, k, *_ in samples if at >= m * 60.0)
        curve.append(f"{m} min {mib(kib):.1f}")
    print("resident memory at " + ", ".join(curve) + " MiB")


if __name__ == "__main__":
    main()
