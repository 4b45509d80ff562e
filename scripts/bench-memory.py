#!/usr/bin/env python3
"""Resident memory of the game in a window with SDL's software renderer over a long autoplay ride
on a virtual display: samples VmRSS from /proc/<pid>/status every few seconds and prints the value
after the first minute, the peak, the value at the end and the drift, in MiB. Goal: at most
100 MiB, drift at most 1 MiB.

Resident memory follows the pictures on screen: each scene, and each ride's drawn segments, hold
their own, so it moves between about 58 and 64 MiB as the rides go round, and end minus the first
minute depends on where the run happens to stop. The drift is therefore the trend: the
least-squares line through every sample after the first minute, over the whole run. The low and
high water marks of each five minutes show the same without a fit.
  scripts/bench-memory.py [binary] [seconds, default 1800] [scene, default TrainS2]
TK_MEMORY_SAMPLES=FILE also writes every sample (seconds, KiB) to FILE."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SAMPLE_EVERY = 2.0  # seconds
WINDOW = 300.0  # seconds, for the water marks


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def trend_kib(samples):
    """The least-squares line's rise from the first sample's time to the last one's."""
    n = len(samples)
    mean_at = sum(at for at, _ in samples) / n
    mean_kib = sum(kib for _, kib in samples) / n
    spread = sum((at - mean_at) ** 2 for at, _ in samples)
    if spread == 0:
        return 0.0
    slope = sum((at - mean_at) * (kib - mean_kib) for at, kib in samples) / spread
    return slope * (samples[-1][0] - samples[0][0])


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
    samples = []  # (seconds since start, KiB)
    try:
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=display, TK_MUTE="1", SDL_RENDER_DRIVER="software")
        with tempfile.TemporaryDirectory() as data:
            game = subprocess.Popen([binary, "--scene", scene, "--autoplay", "--offline",
                                     "--seconds", str(seconds), "--seed", "1", "--data-dir", data],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            start = time.monotonic()
            while game.poll() is None:
                kib = rss_kib(game.pid)
                if kib is not None:
                    samples.append((time.monotonic() - start, kib))
                time.sleep(SAMPLE_EVERY)
            if game.returncode != 0:
                raise SystemExit(f"bench-memory: the game exited with {game.returncode}")
    finally:
        server.terminate()
        server.wait()
    if os.environ.get("TK_MEMORY_SAMPLES"):
        with open(os.environ["TK_MEMORY_SAMPLES"], "w") as out:
            out.writelines(f"{at:.1f} {kib}\n" for at, kib in samples)
    after_minute = [kib for at, kib in samples if at >= 60.0]
    if len(after_minute) < 2:
        raise SystemExit("bench-memory: too few samples after the first minute")
    mib = lambda kib: kib / 1024.0
    first, last, peak = after_minute[0], after_minute[-1], max(kib for _, kib in samples)
    # The picture cache fills up to its budget over the first rides; the second half shows
    # whether anything keeps growing after that.
    half = next(kib for at, kib in samples if at >= samples[-1][0] / 2)
    print(f"resident memory over {seconds:.0f} s of {scene} ({len(samples)} samples): "
          f"after 1 min {mib(first):.1f} MiB, peak {mib(peak):.1f} MiB, "
          f"end {mib(last):.1f} MiB, end minus first minute {mib(last - first):+.2f} MiB "
          f"(second half {mib(last - half):+.2f} MiB)")
    fitted = [(at, kib) for at, kib in samples if at >= 60.0]
    print(f"drift (trend of the samples after the first minute, over the run): "
          f"{mib(trend_kib(fitted)):+.2f} MiB")
    marks_by_window = []
    for begin in range(60, int(samples[-1][0]), int(WINDOW)):
        window = [kib for at, kib in samples if begin <= at < begin + WINDOW]
        if window:
            marks_by_window.append(f"{begin // 60}-{(begin + int(WINDOW)) // 60} min "
                                   f"{mib(min(window)):.1f}..{mib(max(window)):.1f}")
    print("low..high water marks: " + ", ".join(marks_by_window) + " MiB")
    # The curve: the first sample at or after each mark.
    marks = [m for m in (1, 2, 5, 10, 15, 20, 30, 45, 60) if m * 60.0 <= samples[-1][0]]
    curve = []
    for m in marks:
        kib = next(k for at, k in samples if at >= m * 60.0)
        curve.append(f"{m} min {mib(kib):.1f}")
    print("resident memory at " + ", ".join(curve) + " MiB")


if __name__ == "__main__":
    main()
