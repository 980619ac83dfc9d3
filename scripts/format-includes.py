#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Sorts the #include blocks of C and C++ files by the rules of .clang-format
and changes nothing else: of clang-format's replacements only those that lie
wholly inside a run of #include lines (and the blank lines between them) are
applied. With --check it only says which files would change (exit 1).
A folder given instead of a file stands for its C and C++ sources, outside
build trees (build*, obj-*, debian/) and hidden folders."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def include_ranges(text):
    """Byte ranges of runs of #include lines, blank lines between them included."""
    ranges, start, end, pos = [], None, None, 0
    for line in text.splitlines(keepends=True):
        stripped = line.strip()
        if stripped.startswith('#include'):
            if start is None:
                start = pos
            end = pos + len(line)
        elif stripped and start is not None:
            ranges.append((start, end))
            start = None
        pos += len(line)
    if start is not None:
        ranges.append((start, end))
    return ranges


def sorted_includes(path):
    data = open(path, 'rb').read()
    text = data.decode('utf-8')
    if text.encode('utf-8') != data:
        return data
    xml = subprocess.run(['clang-format', '--sort-includes', '--output-replacements-xml', path],
                         check=True, capture_output=True).stdout
    ranges = include_ranges(text)
    edits = []
    for r in ET.fromstring(xml).findall('replacement'):
        offset, length = int(r.get('offset')), int(r.get('length'))
        if any(a <= offset and offset + length <= b for a, b in ranges):
            edits.append((offset, length, r.text or ''))
    out = data
    for offset, length, new in sorted(edits, reverse=True):
        out = out[:offset] + new.encode('utf-8') + out[offset + length:]
    return out


def sources_under(folder):
    for root, dirs, names in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build', 'obj-')) and d != 'debian')
        for name in sorted(names):
            if name.endswith(('.c', '.cpp', '.h')):
                yield os.path.join(root, name)


def main(argv):
    check = '--check' in argv
    files = []
    for arg in (a for a in argv if a != '--check'):
        files.extend(sources_under(arg) if os.path.isdir(arg) else [arg])
    changed = []
    for path in files:
        before = open(path, 'rb').read()
        after = sorted_includes(path)
        if after != before:
            changed.append(path)
            if not check:
                open(path, 'wb').write(after)
    for path in changed:
        print(('unsorted includes: ' if check else 'sorted: ') + path)
    return 1 if check and changed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
