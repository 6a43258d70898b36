#!/usr/bin/env python3
"""Fails when the sources include one another in a circle.

A header and its source file count as one unit (Field.h and Field.cpp); a unit that includes another
which, through any chain of includes, includes the first, is a circle. Quoted includes are looked up
beside the including file, then under each library's source root, as the compiler finds them.

Run as: check-include-circles.py SRC_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def main(src):
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.normpath(os.path.join(folder, name))
                with open(path, encoding="utf-8", errors="replace") as f:
                    files[path] = f.read()
    roots = [src] + [os.path.join(src, d) for d in sorted(os.listdir(src))
                     if os.path.isdir(os.path.join(src, d))]

    def resolve(including, name):
        for base in [os.path.dirname(including)] + roots:
            candidate = os.path.normpath(os.path.join(base, name))
            if candidate in files:
                return candidate
        return None

    def unit(path):
        return os.path.splitext(path)[0]

    uses = {}
    for path, text in files.items():
        for name in INCLUDE.findall(text):
            target = resolve(path, name)
            if target and unit(target) != unit(path):
                uses.setdefault(unit(path), set()).add(unit(target))

    # Tarjan's strongly connected components, iteratively: every component of more than one unit is a circle.
    index, low, on_stack, stack, circles = {}, {}, set(), [], []
    counter = 0
    for start in sorted(uses):
        if start in index:
            continue
        work = [(start, iter(sorted(uses.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(uses.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    circles.append(sorted(os.path.relpath(m, src) for m in component))

    for circle in circles:
        print("These files include one another in a circle: " + ", ".join(circle))
    return 1 if circles else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check-include-circles.py SRC_DIR")
    sys.exit(main(sys.argv[1]))
