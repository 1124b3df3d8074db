#!/usr/bin/env python3
"""Counts where the game's global records are written, to see which fields
are changed from outside the folder that owns them.

    tools/record_writes.py [--detail] [RECORD ...]

A write is an assignment (=, +=, ...), an increment or decrement of
RECORD.field..., or RECORD.field passed to one of the calls below that change
their argument. Only the game's own folders are read (not tests, benchmarks,
fuzz targets or tools). For every record it prints the write sites, the files
and folders they are in, and the fields written from more than one folder;
--detail lists those fields' sites.

It reads the text, not the program: a write through a reference or a pointer
taken elsewhere is not seen, so the figures are a floor.
"""
import argparse
import collections
import pathlib
import re
import sys

GAME_FOLDERS = ["actors", "game", "records", "gameplay", "hud", "level", "map", "shell", "support"]

# The global instance, its type and the folder that owns it.
RECORDS = {
    "game": ("GameStatus", "game"),
    "player": ("Player", "actors"),
    "camera": ("Camera", "actors"),
    "level": ("Level", "level"),
    "current_map": ("Map", "level"),
    "world": ("World", "level"),
    "trigger_set": ("TriggerSet", "gameplay"),
    "campaign": ("CampaignTotals", "game"),
    "latches": ("InputLatches", "shell"),
}

# Calls that change the argument at this position (0-based).
CHANGING_CALLS = {"fresh_press": 1, "fresh_key_press": 1, "count_down": 0, "std::swap": 0}

ASSIGN = r"(?:<<=|>>=|\+=|-=|\*=|/=|%=|&=|\|=|\^=|=(?!=)|\+\+|--)"


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def call_arguments(text, open_at):
    """The top-level arguments of the call whose '(' is at open_at."""
    depth, start, args = 0, open_at + 1, []
    for i in range(open_at, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i].strip())
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
    return args


def writes_in(text, name):
    """(line, field) of every write to name.field in the text."""
    found = []
    member = rf"(?<![\w.>]){name}\.(\w+)(?:\[[^\]]*\]|\.\w+)*"
    for m in re.finditer(member + rf"\s*{ASSIGN}", text):
        found.append((text.count("\n", 0, m.start()) + 1, m.group(1)))
    for m in re.finditer(rf"(?:\+\+|--)\s*" + member, text):
        found.append((text.count("\n", 0, m.start()) + 1, m.group(1)))
    for call, position in CHANGING_CALLS.items():
        for m in re.finditer(rf"(?<![\w:]){re.escape(call)}\s*\(", text):
            args = call_arguments(text, m.end() - 1)
            if position < len(args):
                arg = re.fullmatch(member, args[position])
                if arg:
                    found.append((text.count("\n", 0, m.start()) + 1, arg.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", nargs="*", default=list(RECORDS))
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    parser.add_argument("--detail", action="store_true")
    options = parser.parse_args()
    root = pathlib.Path(options.root)

    sources = {}
    for folder in GAME_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                sources[path.relative_to(root).as_posix()] = strip_comments(path.read_text(errors="replace"))

    print(f"{'record':<24}{'sites':>6}{'files':>6}{'folders':>8}  fields written from several folders")
    for name in options.records:
        if name not in RECORDS:
            sys.exit(f"record_writes: unknown record {name}; known: {', '.join(RECORDS)}")
        type_name, owner = RECORDS[name]
        sites = [(path, line, field) for path, text in sources.items() for line, field in writes_in(text, name)]
        folders_of = collections.defaultdict(set)
        for path, _, field in sites:
            folders_of[field].add(path.split("/")[0])
        shared = sorted(f for f, folders in folders_of.items() if len(folders) > 1)
        files = {path for path, _, _ in sites}
        folders = {path.split("/")[0] for path in files}
        label = f"{name} ({type_name})"
        print(f"{label:<24}{len(sites):>6}{len(files):>6}{len(folders):>8}  {len(shared)}: {' '.join(shared)}")
        if options.detail:
            outside = sorted(f"{path}:{line} {field}" for path, line, field in sites if path.split("/")[0] != owner)
            for field in shared:
                where = sorted(f"{p}:{l}" for p, l, f in sites if f == field)
                print(f"    {field}: {' '.join(where)}")
            if outside:
                print(f"    written outside {owner}/: {len(outside)}")


if __name__ == "__main__":
    main()
