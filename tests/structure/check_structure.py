#!/usr/bin/env python3
"""The house rules that a compiler does not check.

usage: check_structure.py <source folder> <Qt's QtWidgets header folder>

- Rooms: each folder of src/ includes only from the folders below it (core at the
  bottom), and src/core includes no widget header.
- Names: no control, window or action in src/ or tests/ is named by a numbered form
  name (Text6, Combo4, Command8, ...). Texts the program shows in a form (a .ui <string>,
  such as a prompt kept as a placeholder, and the same text quoted in code) are texts,
  not names.
"""
import os
import re
import sys

# Each room and the rooms it may include from (besides itself).
BELOW = {
    "core": set(),
    "widgets": {"core"},
    "export": {"core", "widgets"},
    "gateways": {"core", "widgets"},
    "webengine": {"widgets"},
    "shell": {"core", "widgets", "gateways"},
    "screens": {"core", "widgets", "export", "gateways", "shell"},
    "app": {"core", "widgets", "export", "gateways", "shell", "screens"},
}
NUMBERED = re.compile(r"\b(Text|Combo|Command|Label|Form|Check|Option|Frame|Picture|List|MSHFlexGrid|MDIForm)[0-9]+\b")
INCLUDE = re.compile(r'#\s*include\s*([<"])([^>"]+)[>"]')
UI_TEXT = re.compile(r"<string[^>]*>.*?</string>", re.S)


def sources(folder, endings):
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d not in ("node_modules",)]
        for name in sorted(files):
            if name.endswith(endings):
                yield os.path.join(root, name)


def main():
    top, widget_headers = sys.argv[1], sys.argv[2]
    widgets = {name for name in os.listdir(widget_headers) if not name.endswith(".h")}
    faults = []
    src = os.path.join(top, "src")
    for room in sorted(os.listdir(src)):
        if room not in BELOW:
            continue
        for path in sources(os.path.join(src, room), (".h", ".cpp")):
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.search(line)
                    if not m:
                        continue
                    where = f"{os.path.relpath(path, top)}:{number}"
                    header = m.group(2)
                    if m.group(1) == '"' and "/" in header:
                        other = header.split("/")[0]
                        if other in BELOW and other != room and other not in BELOW[room]:
                            faults.append(f"{where}: {room} includes {header} from a room above it")
                    if room == "core" and m.group(1) == "<" and header.split("/")[-1] in widgets:
                        faults.append(f"{where}: core includes the widget header {header}")
    # Numbered names that a form shows as a text (a designer's prompt kept as the greyed
    # placeholder of a box): code and tests that compare with such a text are not naming
    # a control, and no control bears the name any more (the forms are checked).
    shown = set()
    for path in sources(src, (".ui",)):
        with open(path, encoding="utf-8") as f:
            for m in UI_TEXT.finditer(f.read()):
                shown.update(n.group(0) for n in NUMBERED.finditer(m.group(0)))
    for folder in ("src", "tests"):
        for path in sources(os.path.join(top, folder), (".h", ".cpp", ".ui", ".py", ".js")):
            if os.path.dirname(os.path.abspath(path)) == os.path.dirname(os.path.abspath(__file__)):
                continue  # this check, which spells the names it looks for
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if path.endswith(".ui"):
                text = UI_TEXT.sub(lambda m: re.sub(r"\S", " ", m.group(0)), text)
            for number, line in enumerate(text.splitlines(), 1):
                for m in NUMBERED.finditer(line):
                    if not path.endswith(".ui") and m.group(0) in shown and f'"{m.group(0)}"' in line:
                        continue
                    faults.append(f"{os.path.relpath(path, top)}:{number}: numbered form name {m.group(0)}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
