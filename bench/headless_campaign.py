#!/usr/bin/env python3
"""How many times faster than real time the whole campaign plays headless.

Every level of data/levels/world1.gw2 is played by its solution script to its
finishing tick, one game at a time, and the processor time (user + system) of
the games is summed. The baseline in the same run is the same campaign with
--every-frame, which draws the frame of every tick as a window does. Each is
repeated (default 3 times) and the median reported.

    bench/headless_campaign.py build/game/pawbrawl [repetitions]

Not a test: the figures depend on the machine; run it on an idle one.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile

TICK_SECONDS = 0.01  # the game runs 100 ticks a second


def campaign(source):
    levels = []
    in_list = False
    with open(os.path.join(source, "data/levels/world1.gw2")) as world:
        for line in world:
            if line.startswith("[levels]"):
                in_list = True
                continue
            parts = line.split()
            if in_list and len(parts) == 2:
                levels.append(parts[1])
    plays = []
    for level in levels:
        keys = os.path.join(source, "data/levels/solutions", level.replace(".lv2", ".keys"))
        ticks = 0
        with open(keys) as script:
            for line in script:
                if line.startswith("# finished by tick:"):
                    ticks = int(line.split(":")[1])
        plays.append((level, keys, ticks))
    return plays


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def play_all(game, plays, more, scratch):
    env = dict(os.environ, XDG_CONFIG_HOME=scratch, XDG_DATA_HOME=scratch)
    before = children_cpu()
    for level, keys, ticks in plays:
        subprocess.run([game, "--headless", "--seed", "1", "--level", level, "--script", keys, "--ticks",
                        str(ticks)] + more, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return children_cpu() - before


def main():
    game = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/game/pawbrawl")
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    source = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    plays = campaign(source)
    ticks = sum(t for _, _, t in plays)
    with tempfile.TemporaryDirectory(prefix="pawbrawl_campaign_") as scratch:
        for name, more in (("every frame drawn (baseline)", ["--every-frame"]), ("headless as shipped", [])):
            times = sorted(play_all(game, plays, more, scratch) for _ in range(repetitions))
            median = statistics.median(times)
            print("%-30s %d levels, %d ticks: CPU %.2f s (%s), %.0f times real time, %.1f us a tick" %
                  (name, len(plays), ticks, median, " ".join("%.2f" % t for t in times),
                   ticks * TICK_SECONDS / median, 1e6 * median / ticks))


if __name__ == "__main__":
    main()
