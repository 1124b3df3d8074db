#!/usr/bin/env python3
"""The game's include graph: modules, edges, the largest cycle and the edges
that run back up the layers.

A module is a file pair (shell/waits.h + shell/waits.cpp is "shell/waits").
Only the game's own folders are read, and only includes of the form
#include "folder/file.h". The layers, bottom first:

    support < shell (ground) < records < level < map < actors < gameplay < hud < game < shell (top)

The shell's top is the program itself (the main loop, start-up, options and
main); every other shell module is the ground the whole game stands on.
Modules of one folder do not rank among themselves.

    tools/include_graph.py [SOURCE_DIR] [--edges] [--cycle]
"""

import os
import re
import sys

FOLDERS = ["shell", "records", "game", "level", "map", "actors", "gameplay", "hud", "support"]
SHELL_TOP = {"shell/main", "shell/main_loop", "shell/startup", "shell/options"}
RANK = {"support": 0, "shell": 1, "records": 2, "level": 3, "map": 4, "actors": 5, "gameplay": 6, "hud": 7, "game": 8}
SHELL_TOP_RANK = 9

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+/[A-Za-z_0-9]+)\.h"', re.M)


def rank(module):
    if module in SHELL_TOP:
        return SHELL_TOP_RANK
    return RANK[module.split("/")[0]]


def read_graph(root):
    modules = set()
    edges = set()
    for folder in FOLDERS:
        path = os.path.join(root, folder)
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            module = folder + "/" + stem
            modules.add(module)
            with open(os.path.join(path, name), encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if target.split("/")[0] in FOLDERS and target != module:
                    edges.add((module, target))
    # An include of a header outside the game's folders is not an edge.
    edges = {(a, b) for a, b in edges if b in modules}
    return modules, edges


def strongly_connected(modules, edges):
    """Tarjan's components, iteratively."""
    out = {m: [] for m in modules}
    for a, b in sorted(edges):
        out[a].append(b)
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for start in sorted(modules):
        if start in index:
            continue
        work = [(start, 0)]
        while work:
            node, i = work.pop()
            if i == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            recurse = False
            for j in range(i, len(out[node])):
                nxt = out[node][j]
                if nxt not in index:
                    work.append((node, j + 1))
                    work.append((nxt, 0))
                    recurse = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if recurse:
                continue
            if low[node] == index[node]:
                component = []
                while True:
                    m = stack.pop()
                    on_stack.discard(m)
                    component.append(m)
                    if m == node:
                        break
                components.append(sorted(component))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    return components


def back_edges(edges):
    return sorted((a, b) for a, b in edges if rank(b) > rank(a))


def main(argv):
    root = "."
    show_edges = "--edges" in argv
    show_cycle = "--cycle" in argv
    rest = [a for a in argv if not a.startswith("--")]
    if rest:
        root = rest[0]
    modules, edges = read_graph(root)
    components = strongly_connected(modules, edges)
    largest = max(components, key=len)
    back = back_edges(edges)
    print(f"modules: {len(modules)}")
    print(f"edges: {len(edges)}")
    print(f"largest cycle: {len(largest) if len(largest) > 1 else 0} modules")
    if show_cycle:
        for m in largest:
            print(f"  {m}")
    print(f"edges back up the layers: {len(back)}")
    for a, b in back:
        print(f"  {a} -> {b}")
    if show_edges:
        print("all edges:")
        for a, b in sorted(edges):
            print(f"  {a} -> {b}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
