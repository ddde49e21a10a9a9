"""The editor over AT-SPI: every focusable control has a name, a grid move raises focus and
selection events, the diagram's stations are reached with the keys. Prints what failed; exit 1."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def pump(seconds):
    end = time.time() + seconds
    ctx = GLib.MainContext.default()
    while time.time() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


def find_app():
    for _ in range(150):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name in ("velmora-maker", "VelmoraMaker"):
                return app
        time.sleep(0.2)
    return None


def walk(obj, depth=0):
    if obj is None or depth > 40:
        return
    yield obj
    try:
        count = obj.childCount
    except Exception:
        return
    # A table's cells are many: they are reached through its own interface, not walked.
    if obj.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST):
        return
    for i in range(count):
        try:
            yield from walk(obj.getChildAtIndex(i), depth + 1)
        except Exception:
            pass


def focus_window(title):
    # The X input focus to the window (there is no window manager): the window becomes active.
    subprocess.run(["xdotool", "search", "--name", title, "windowfocus", "--sync"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pump(0.5)


def key(name, window):
    focus_window(window)
    subprocess.run(["xdotool", "key", name], check=False)


app = find_app()
if app is None:
    print("the editor did not appear on the accessibility bus")
    sys.exit(1)
pump(3)
main = next((w for w in app if w is not None and w.name.startswith("VelmoraMaker")), None) or app[0]

# Every focusable, showing control of the main window has a name.
unnamed = []
tables = {}
all_tables = []
for o in walk(main):
    states = o.getState()
    if o.getRole() in (pyatspi.ROLE_TABLE,):
        tables[o.name] = o
        all_tables.append(o)
    if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING) and \
            o.getRole() not in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM,
                                pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB):
        if not o.name.strip():
            parent = o.parent
            unnamed.append("%s in %s %r" % (o.getRoleName(), parent.getRoleName() if parent else "-",
                                            parent.name if parent else ""))
if unnamed:
    failures.append("focusable controls without a name: " + ", ".join(unnamed[:20]))
grids = [n for n in tables if n.endswith("の表")]
if len(grids) < 14:
    failures.append("grids with cells: %d of 14 (%s)" % (len(grids), ", ".join(sorted(grids))))

# A reader meets each cell once, from the part of the grid that draws it: no table of a grid holds
# a cell drawn nowhere (a hidden copy of a column the other part shows), and the two parts of a
# grid hold its columns between them, none in both.
drawn_nowhere = []
columns = {}
for t in all_tables:
    if not t.name.endswith("の表"):
        continue
    table = t.queryTable()
    captions = [table.getColumnDescription(c) for c in range(table.nColumns)]
    columns.setdefault(t.name, []).append(captions)
    if table.nRows == 0:
        continue
    for c in range(table.nColumns):
        cell = table.getAccessibleAt(0, c)
        w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2:] if cell is not None else (0, 0)
        if w <= 0 or h <= 0:
            drawn_nowhere.append("%s %r" % (t.name, captions[c]))
if drawn_nowhere:
    failures.append("cells drawn nowhere: %d (%s)" % (len(drawn_nowhere), ", ".join(drawn_nowhere[:5])))
both = ["%s %s" % (name, sorted(set(parts[0]) & set(parts[1]))[:3]) for name, parts in columns.items()
        if len(parts) == 2 and set(parts[0]) & set(parts[1])]
if both:
    failures.append("columns in both parts of a grid: " + ", ".join(both[:5]))

# A grid move is heard: each move focuses the new cell, which the grid also reports as selected.
# (Qt's bridge tells a move as the focused cell; the selection is read from the table.)
heard = []
pyatspi.Registry.registerEventListener(lambda e: heard.append((str(e.type), e.source)), "object:state-changed:focused",
                                       "focus:")
pump(1)
grid = tables.get("路線データの表")
if grid is None:
    failures.append("no table named 路線データの表")
else:
    # The route section's shortcut, then a click in a cell gives the grid the keys.
    focus_window("VelmoraMaker$")
    shortcut = next((o for o in walk(main) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "路線"), None)
    if shortcut is not None:
        shortcut.queryAction().doAction(0)
        pump(1)
    cell = grid.queryTable().getAccessibleAt(2, 3)
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=False)
    pump(1)
    heard.clear()
    key("Down", "VelmoraMaker$")
    pump(1)
    key("Right", "VelmoraMaker$")
    pump(1)
    cells = [src for t, src in heard if "focused" in t and src is not None and src.getRole() == pyatspi.ROLE_TABLE_CELL]
    if len({(c.getIndexInParent()) for c in cells}) < 2:
        failures.append("two grid moves were not heard as two focused cells: %s" % [(t, s.getRoleName() if s else None, s.name if s else None) for t, s in heard])
    else:
        table = grid.queryTable()
        index = cells[-1].getIndexInParent()
        row, col = table.getRowAtIndex(index), table.getColumnAtIndex(index)
        if not table.isSelected(row, col):
            failures.append("the focused cell %d,%d is not the selected one" % (row, col))

# The diagram: opened from its menu item, it takes the focus and reads a station at each key.
item = next((o for o in walk(main) if o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == "路線図"), None)
if item is None:
    failures.append("no menu item 路線図")
else:
    item.queryAction().doAction(0)
    pump(2)
    diagram = None
    for w in app:
        for o in walk(w):
            if o.name == "路線図" and o.getRole() != pyatspi.ROLE_MENU_ITEM and \
                    o.getState().contains(pyatspi.STATE_FOCUSABLE):
                diagram = o
    if diagram is None:
        failures.append("the diagram is not on the accessibility bus with a name")
    else:
        focus_window("^路線図$")
        diagram.queryComponent().grabFocus()
        pump(0.5)
        first = diagram.description
        key("Right", "^路線図$")
        pump(0.5)
        second = diagram.description
        if not first.startswith("駅 ") or first == second and "駅 1/1" not in first:
            failures.append("the diagram's stations are not read: %r then %r" % (first, second))

for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (4 - min(4, len(failures)), len(failures)))
sys.exit(1 if failures else 0)
