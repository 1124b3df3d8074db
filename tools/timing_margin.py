#!/usr/bin/env python3
"""The campaign's level table: what each level of the world brings and how
much timing slack its solution has.

For every level listed in data/levels/world1.gw2 it reads the built level
(title, bears, hazards), the level source (look, and its "# introduces: ..."
line) and plays the solution headless with the built game: once as written for
the solution time, then with every key change moved by up to +-N ticks
(--script-shift N) for N = 1, 2, ... in each of five seeds. The timing margin
is the largest N at which the solution still finishes in every seed with no
life lost (and every N below it too).

  tools/timing_margin.py              print the table
  tools/timing_margin.py --write      put it into data/levels/README.md
  tools/timing_margin.py --check      exit 1 when data/levels/README.md disagrees with the levels

The full measurement plays a level up to 36 times; --check (the test
level_table) is quicker: it takes each level's margin from the table and
replays the solution once as written and at that margin in the five seeds,
so a level or solution changed without a new table fails it.
  options: --build DIR (default build), --jobs N (default 2),
           --only FILE... (just these levels; with --write the rows of the others stay as they are)
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEVELS = os.path.join(SOURCE, "data", "levels")
SOLUTIONS = os.path.join(LEVELS, "solutions")
README = os.path.join(LEVELS, "README.md")

MARGIN_SEEDS = (1, 2, 3, 4, 5)
# Margins are measured up to this many ticks; a level that survives it shows "+".
MARGIN_CAP = 6
TICKS_PER_SECOND = 100
SECRET_DOOR_OPEN = 7

TABLE_START = "<!-- level table: made by tools/timing_margin.py --write; do not edit by hand -->"
TABLE_END = "<!-- end of level table -->"

BOUNDARY_DEADLY = 18
BOUNDARY_EMPTY = 0


def fail(message):
    sys.stderr.write("timing_margin: " + message + "\n")
    sys.exit(2)


def world_levels():
    """The level files of the campaign, in order."""
    path = os.path.join(LEVELS, "world1.gw2")
    files = []
    in_list = False
    with open(path, encoding="utf-8") as world:
        for line in world:
            line = line.rstrip("\n")
            if line.startswith("[levels]"):
                in_list = True
                continue
            if in_list and " " in line:
                files.append(line.split(" ", 1)[1].strip())
    if not files:
        fail(path + ": no levels listed")
    return files


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        fail("%s: cannot be read (%s)" % (path, e.strerror))


def source_facts(level):
    """Look and "introduces" line of the level's source (none for a plain .lv2)."""
    source = os.path.join(LEVELS, level + ".lvl")
    if not os.path.exists(source):
        return "-", "-"
    text = read_text(source)
    look = re.search(r"^include\s+\S*/looks/(\w+)\.look", text, re.M)
    introduces = re.search(r"^#\s*introduces:\s*(.+)$", text, re.M)
    if not introduces:
        fail(source + ': no "# introduces: ..." line says what the level brings')
    return (look.group(1) if look else "-"), introduces.group(1).strip()


def sections(text):
    """The built level as (section name, lines) pairs in file order."""
    out = []
    for line in text.split("\n"):
        m = re.match(r"^\[(.+)\]\s*$", line)
        if m:
            out.append((m.group(1), []))
        elif out:
            out[-1][1].append(line.strip())
    return out


def grid(lines, width):
    numbers = [int(n) for line in lines for n in line.split()]
    return [numbers[i:i + width] for i in range(0, len(numbers), width)]


def runs(cells):
    """How many runs of consecutive true cells a row holds."""
    count, inside = 0, False
    for c in cells:
        if c and not inside:
            count += 1
        inside = c
    return count


def patches(marked):
    """How many patches of touching marked cells (side by side or one above the other) a grid holds."""
    seen = set()
    count = 0
    for y, row in enumerate(marked):
        for x, m in enumerate(row):
            if not m or (x, y) in seen:
                continue
            count += 1
            todo = [(x, y)]
            seen.add((x, y))
            while todo:
                cx, cy = todo.pop()
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= ny < len(marked) and 0 <= nx < len(marked[ny]) and marked[ny][nx] and \
                            (nx, ny) not in seen:
                        seen.add((nx, ny))
                        todo.append((nx, ny))
    return count


def built_facts(level, build):
    """Title, bears by colour and hazards of the built level."""
    path = os.path.join(build, "game", "levels and maps", level)
    parts = sections(read_text(path))
    title = "-"
    bears = {}
    floor_spikes = ceiling_spikes = pits = 0
    width = 0
    tiles = {}
    layer1 = None
    for name, lines in parts:
        if name == "params":
            for line in lines:
                if line.startswith("title:") and title == "-":
                    title = line.split(":", 1)[1].strip()
                if line.startswith("width:"):
                    width = int(line.split(":", 1)[1])
        elif name == "enemies":
            for line in lines:
                m = re.match(r"^\d+\s+(\w+) bear\b", line)
                if m:
                    bears[m.group(1)] = bears.get(m.group(1), 0) + 1
        elif name == "tile_index":
            tiles = {}
            for line in lines:
                m = re.match(r'^(\d+)\s+"(.+)"', line)
                if m:
                    tiles[int(m.group(1))] = m.group(2)
        elif name == "layer1":
            layer1 = grid(lines, width)
        elif name == "boundrys":
            cells = grid(lines, width)
            ceiling = [[code == BOUNDARY_DEADLY and "ceiling" in tiles.get(layer1[y][x], "")
                        for x, code in enumerate(row)] for y, row in enumerate(cells)]
            floor = [[code == BOUNDARY_DEADLY and not ceiling[y][x] for x, code in enumerate(row)]
                     for y, row in enumerate(cells)]
            ceiling_spikes += patches(ceiling)
            floor_spikes += patches(floor)
            if cells:
                pits += runs([code == BOUNDARY_EMPTY for code in cells[-1]])
    bear_words = ", ".join("%d %s" % (bears[c], c) for c in ("yellow", "red", "blue") if c in bears) or "none"
    hazards = []
    if floor_spikes:
        hazards.append("spikes %d" % floor_spikes)
    if ceiling_spikes:
        hazards.append("ceiling spikes %d" % ceiling_spikes)
    if pits:
        hazards.append("pits %d" % pits)
    return title, bear_words, ", ".join(hazards) or "none"


def solution(level):
    path = os.path.join(SOLUTIONS, level[:level.rfind(".lv2")] + ".keys")
    text = read_text(path)
    ticks = re.search(r"^# finished by tick: (\d+)", text, re.M)
    if not ticks:
        fail(path + ': no "# finished by tick: T" line')
    doors = re.search(r"^# opens secret doors: (.+)$", text, re.M)
    return path, int(ticks.group(1)), (doors.group(1).split() if doors else [])


def play(build, level, script, ticks, seed, shift):
    """The dump of one headless run, as a dict of its lines."""
    with tempfile.TemporaryDirectory(prefix="timing_margin") as scratch:
        env = dict(os.environ, XDG_CONFIG_HOME=scratch, XDG_DATA_HOME=scratch)
        result = subprocess.run(
            [os.path.join(build, "game", "pawbrawl"), "--headless", "--seed", str(seed), "--level", level,
             "--script", script, "--script-shift", str(shift), "--ticks", str(ticks), "--dump", "-"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, universal_newlines=True, check=False)
    dump = {}
    for line in result.stdout.split("\n"):
        words = line.split()
        if len(words) >= 2:
            key = words[0] if words[0] not in ("door", "item", "enemy") else words[0] + " " + words[1]
            dump[key] = words[1:] if key != words[0] else words[1]
    return dump


def finished(dump, doors):
    if dump.get("state") != "2" or dump.get("lives_lost") != "0":
        return False
    return all(dump.get("door " + d, ["", ""])[1] == str(SECRET_DOOR_OPEN) for d in doors)


NO_FINISH = "does not finish"


def margin_text(shift):
    return "±%d" % shift + ("+" if shift == MARGIN_CAP else "")


def margin_shift(text):
    """The shift a margin cell stands for; None for a level that does not finish."""
    m = re.match(r"^±(\d+)\+?$", text)
    return int(m.group(1)) if m else None


def survives(build, level, pool, shift):
    script, ticks, doors = solution(level)
    runs_of_shift = [pool.submit(play, build, level, script, ticks, seed, shift) for seed in MARGIN_SEEDS]
    return all(finished(r.result(), doors) for r in runs_of_shift)


def measure(build, level, pool, stated_margin):
    """Solution time and timing margin; with a stated margin, only that one is tried (and kept when it holds)."""
    script, ticks, doors = solution(level)
    plain = play(build, level, script, ticks, MARGIN_SEEDS[0], 0)
    time = "%.2f s" % (int(plain.get("finish_time", "0")) / TICKS_PER_SECOND) if finished(plain, doors) else "-"
    if stated_margin is not None:
        shift = margin_shift(stated_margin)
        if shift is not None and survives(build, level, pool, shift):
            return time, stated_margin
        if shift is None and not survives(build, level, pool, 0):
            return time, stated_margin
        return time, "not " + stated_margin
    margin = NO_FINISH
    for shift in range(0, MARGIN_CAP + 1):
        if not survives(build, level, pool, shift):
            break
        margin = margin_text(shift)
    return time, margin


def stated_rows(text):
    """(solution time, margin) of each level as the README's table states them, by level file."""
    rows = {}
    for line in text.split("\n"):
        m = re.match(r"^\| \d+ \| .*\(`(.+?)`\) \|.*\| ([^|]+) \| ([^|]+) \|$", line)
        if m:
            rows[m.group(1)] = (m.group(2).strip(), m.group(3).strip())
    return rows


def table(build, levels, jobs, stated=None, kept=None):
    """The table's text. `stated`: margins to verify instead of measuring; `kept`: rows whose time and margin
    are taken as they are."""
    rows = ["| # | level | look | introduces | bears | hazards | solution time | timing margin |",
            "|---|---|---|---|---|---|---|---|"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for number, level in enumerate(levels, 1):
            look, introduces = source_facts(level)
            title, bears, hazards = built_facts(level, build)
            if kept and level in kept:
                time, margin = kept[level]
            else:
                time, margin = measure(build, level, pool, (stated or {}).get(level, (None, None))[1])
            rows.append("| %d | %s (`%s`) | %s | %s | %s | %s | %s | %s |" %
                        (number, title, level, look, introduces, bears, hazards, time, margin))
            sys.stderr.write("%s: %s, margin %s\n" % (level, time, margin))
    return "\n".join(rows)


def readme_with(text, new_table):
    start, end = text.find(TABLE_START), text.find(TABLE_END)
    if start < 0 or end < start:
        fail(README + ": the markers around the level table are missing")
    return text[:start + len(TABLE_START)] + "\n" + new_table + "\n" + text[end:]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--only", nargs="+", help="measure just these levels (with --write: the other rows stay)")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.build, "game", "pawbrawl")):
        fail(args.build + ": no built game (game/pawbrawl) there")
    levels = world_levels()
    old = read_text(README) if (args.write or args.check) else ""
    kept = None
    if args.only:
        if args.check:
            fail("--check looks at every level; it takes no --only")
        for level in args.only:
            if level not in levels:
                fail(level + ": not a level of world1.gw2")
        if args.write:
            kept = {level: row for level, row in stated_rows(old).items() if level not in args.only}
        else:
            levels = args.only
    new_table = table(args.build, levels, max(1, args.jobs), stated_rows(old) if args.check else None, kept)
    if not (args.write or args.check):
        print(new_table)
        return 0
    new = readme_with(old, new_table)
    if args.write:
        if new != old:
            scratch = README + ".new"
            with open(scratch, "w", encoding="utf-8") as f:
                f.write(new)
            os.replace(scratch, README)
        return 0
    if new != old:
        sys.stderr.write("timing_margin: %s: the level table does not agree with the levels; it should read:\n%s\n"
                         "(tools/timing_margin.py --write puts it there)\n" % (README, new_table))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
