#!/usr/bin/env python3
"""Runs bench/scale's variants interleaved over a grid of loads and prints a Markdown table of
the medians, with the two ratios that matter: the engine's overhead on the same work
(box2d-bullets / bare) and what projectiles give (engine / bare). Beside them, the overhead
against the bare loop that remakes a dead ball before destroying it (bare-new-first), the
order in which the engine's bodies reach Box2D.

    bench/scale_table.py BUILD_DIR [--runs R] [--frames N] [--loads 1,4,16,64]
"""
import argparse
import statistics
import subprocess
import sys

VARIANTS = ["bare", "bare-new-first", "box2d-bullets", "engine"]


def run(scale, variant, fire, balls, frames):
    out = subprocess.run([scale, "--variant", variant, "--fire", str(fire), "--balls",
                          str(balls), "--frames", str(frames)],
                         check=True, capture_output=True, text=True).stdout
    return dict(kv.split("=", 1) for kv in out.split())


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--frames", type=int, default=600)
    p.add_argument("--loads", default="1,4,16,64")
    a = p.parse_args()
    scale = a.build + "/bench/scale"
    loads = [int(x) for x in a.loads.split(",")]
    print("| fire | balls | bare us | bare-new-first us | box2d-bullets us | engine us "
          "| box2d-bullets/bare | box2d-bullets/bare-new-first | engine/bare "
          "| hits bare/b2b/engine | live_mean bare/engine |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---|")
    for fire in loads:
        for balls in loads:
            times = {v: [] for v in VARIANTS}
            last = {}
            for _ in range(a.runs):
                for v in VARIANTS:
                    r = run(scale, v, fire, balls, a.frames)
                    times[v].append(float(r["us_per_frame"]))
                    last[v] = r
            med = {v: statistics.median(times[v]) for v in VARIANTS}
            b2b = med['box2d-bullets']
            print(f"| {fire} | {balls} | {med['bare']:.0f} | {med['bare-new-first']:.0f} | "
                  f"{b2b:.0f} | {med['engine']:.0f} | {b2b / med['bare']:.3f} | "
                  f"{b2b / med['bare-new-first']:.3f} | {med['engine'] / med['bare']:.3f} | {last['bare']['hits']}/"
                  f"{last['box2d-bullets']['hits']}/{last['engine']['hits']} | "
                  f"{last['bare']['live_mean']}/{last['engine']['live_mean']} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
