#!/usr/bin/env python3
# The include graph against the layer order the README writes down (its "## Source tree"
# section, the block fenced as "layers"): one line a layer, the top first, the folders of one
# layer on one line. A folder may include its own headers and those of the layers below it;
# an include into a layer above it, into another folder of its own layer, or into a folder of
# the tree that the order does not name is named here, and the check fails.
#
# Usage: check-layers.py [ROOT]  (the repository root; by default the one this script is in)
# Status: 0 when every include runs down, 1 when one does not, 2 when the order cannot be read
# or names a folder the tree does not hold.
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inl", ".rc", ".rc.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def fail_reading(message):
    print("check-layers: " + message, file=sys.stderr)
    sys.exit(2)


def read_order(readme):
    """The layers of the README's order, the top first, each a list of folders."""
    try:
        with open(readme, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        fail_reading("cannot read %s: %s" % (readme, e.strerror))
    in_section = in_block = False
    layers = []
    for line in lines:
        if line.startswith("## "):
            if in_section:
                break
            in_section = line.strip() == "## Source tree"
            continue
        if not in_section:
            continue
        if not in_block:
            in_block = line.strip() == "```layers"
            continue
        if line.strip().startswith("```"):
            return layers
        folders = [word.strip("/") for word in line.split()]
        if folders:
            layers.append(folders)
    fail_reading("%s: no block fenced as ```layers (closed) in its \"## Source tree\" section" % readme)


def layer_of(path, rank):
    """The folder of the order that holds the path (the longest that does), or None."""
    best = None
    for folder in rank:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    layers = read_order(os.path.join(root, "README.md"))
    rank = {}
    for row, folders in enumerate(layers):
        for folder in folders:
            if folder in rank:
                fail_reading("the layer order names %s/ twice" % folder)
            if not os.path.isdir(os.path.join(root, folder)):
                fail_reading("the layer order names %s/, which the tree does not hold" % folder)
            rank[folder] = row
    if not rank:
        fail_reading("the layer order names no folder")

    back_edges = []
    checked = 0
    for folder in sorted(rank):
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                source = layer_of(path, rank)
                if source != folder:
                    continue  # a folder of the order inside this one: walked as its own
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue  # the folder's own header, or the platform's
                        target = match.group(1)
                        into = layer_of(target, rank)
                        if into is None:
                            # Only a folder of the tree counts: <sys/stat.h> is the platform's.
                            top = target.split("/", 1)[0]
                            if os.path.isdir(os.path.join(root, top)):
                                back_edges.append("%s:%d: includes \"%s\": %s/ is not in the layer order"
                                                  % (path, number, target, top))
                            continue
                        checked += 1
                        if into == source or rank[into] > rank[source]:
                            continue
                        where = "above" if rank[into] < rank[source] else "beside"
                        back_edges.append("%s:%d: includes \"%s\": %s/ is %s %s/ in the layer order"
                                          % (path, number, target, into, where, source))
    for edge in back_edges:
        print(edge)
    if back_edges:
        print("check-layers: %d include(s) against the layer order in README.md" % len(back_edges))
        return 1
    print("check-layers: %d includes of the tree's folders, none against the layer order (%d layers)" % (checked, len(layers)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
