#!/usr/bin/env python3
"""Refuses include circles inside a folder of the program's sources.

A file's component is its name without the extension (X.h with X.cpp); one
component uses another when any of its files includes the other's header
by the quoted bare name. Within one folder those uses must not go round in
a circle (A uses B uses ... uses A): a component can then be read, built
and tested over those below it only. Prints each circle with the includes
that make it, and fails.

  tools/check-include-circles.py [folder...]   default: every source folder

KNOWN_CIRCLES lists, unit by unit, the circles that are there yet: each is
let be as long as it stays within its units. A new circle, a known one
grown by a unit, or a known one that shrank or went (drop it from the list,
so it cannot come back unseen) fails, in every folder.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOPS = ("app", "libs", "platform", "controls")
# The circles still there, each by its units (folder/component): to break,
# never to grow.
KNOWN_CIRCLES = [
    {"app/data/CommonRecord", "app/data/DataFiles", "app/data/NomiRecord", "app/data/RanghiBlocchi"},
    {"app/invoicing/EditFatturaDiVendita", "app/invoicing/FattureVendita"},
    {"app/names/EditAnaSaldi", "app/names/NamesLayout"},
    {"app/output/XmlDocument", "app/output/XmlTransform"},
    {"controls/input/ZEFInputCtrl", "controls/input/ZEFInputPropPage"},
    {"libs/print/PrnView", "libs/print/ZEFPrnPreViewDlg"},
    {"platform/btrieve/BtrKeys", "platform/btrieve/BtrPg", "platform/btrieve/BtrStore", "platform/btrieve/Btrieve"},
    {"platform/dataroot/DataRoot", "platform/dataroot/PgServer"},
]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = (".h", ".cpp")


def uses(folder):
    """Component -> {used component: [including file, ...]} inside folder."""
    files = [f for f in os.listdir(folder) if f.endswith(SOURCES) and os.path.isfile(os.path.join(folder, f))]
    headers = {os.path.splitext(f)[0] for f in files if f.endswith(".h")}
    graph = {os.path.splitext(f)[0]: {} for f in files}
    for f in sorted(files):
        own = os.path.splitext(f)[0]
        with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as text:
            for name in INCLUDE.findall(text.read()):
                if "/" in name or not name.endswith(".h"):
                    continue
                used = name[:-2]
                if used != own and used in headers:
                    graph[own].setdefault(used, []).append(f)
    return graph


def circles(graph):
    """The strongly connected groups of more than one component (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(start):
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        group.append(member)
                        if member == node:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def folders():
    for top in TOPS:
        for path, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs.sort()
            rel = os.path.relpath(path, ROOT)
            if any(f.endswith(SOURCES) for f in files):
                yield rel


def main(argv):
    os.chdir(ROOT)
    failed = False
    named = [os.path.normpath(f) for f in argv] or list(folders())
    known = [frozenset(k) for k in KNOWN_CIRCLES]
    seen = set()
    for folder in named:
        graph = uses(folder)
        for group in circles(graph):
            units = frozenset(f"{folder}/{c}" for c in group)
            if units in known:
                seen.add(units)
                continue
            failed = True
            if any(k < units for k in known):
                what = "a known circle grown"
                seen.update(k for k in known if k < units)
            elif any(units < k for k in known):
                what = "a known circle shrunk: list its units as they are now"
                seen.update(k for k in known if units < k)
            else:
                what = "new"
            members = set(group)
            print(f"{folder}: include circle of {len(group)} ({what}): {', '.join(group)}", file=sys.stderr)
            for a in group:
                for b, by in sorted(graph[a].items()):
                    if b in members:
                        print(f"  {a} -> {b}.h  ({', '.join(by)})", file=sys.stderr)
    for k in known:
        folder = os.path.dirname(min(k))
        if k not in seen and folder in named:
            failed = True
            print(f"{folder}: the known circle {', '.join(sorted(k))} is gone: drop it from KNOWN_CIRCLES",
                  file=sys.stderr)
    if failed:
        print("Break the circles above: a forward declaration, or the shared part in a header of its own.",
              file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
