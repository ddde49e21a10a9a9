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

# What a reader hears at each stop tells it from the others in its panel: no two buttons, and no
# two boxes, share a name there. A node named as its parent is part of that field (a grid's
# views, the text a combo box is typed into); a label's button may share its box's name.
def kind(o):
    return "button" if o.getRole() == pyatspi.ROLE_PUSH_BUTTON else "box"


stops = {}
unpressable = []
for o in walk(main):
    states = o.getState()
    parent = o.parent
    if not (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)) or \
            o.getRole() in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM,
                            pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB) or \
            parent is None or (o.name == parent.name and parent.getRole() != pyatspi.ROLE_FILLER) or \
            parent.getRole() == pyatspi.ROLE_COMBO_BOX:
        continue
    stops.setdefault((hash(parent), kind(o), o.name), []).append(o)
    # A button (a label that takes Enter among them) is pressed by a reader.
    if o.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        action = o.queryAction()
        if "Press" not in [action.getName(i) for i in range(action.nActions)]:
            unpressable.append(o.name)
shared = ["%s %r (%d in %r)" % (k, name, len(found), found[0].parent.name)
          for (_, k, name), found in stops.items() if len(found) > 1 and name.strip()]
if shared:
    failures.append("one name for several stops of a panel: " + ", ".join(shared[:20]))
if unpressable:
    failures.append("buttons without a press action: " + ", ".join(unpressable[:20]))

# A pick list: named by its caption, never by its value; its first child the list it opens,
# named after it; its value the text of its entry child (what Qt's bridge gives a reader as the
# value); it says whether its list is open; the arrow keys step to the list's next item, and the
# name stays.
def value_of(combo):
    entry = next((c for c in combo if c is not None and c.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)), None)
    return None if entry is None else entry.queryText().getText(0, -1)


combos = [o for o in walk(main) if o.getRole() == pyatspi.ROLE_COMBO_BOX and o.getState().contains(pyatspi.STATE_SHOWING)]
if len(combos) < 20:
    failures.append("pick lists on the bus: %d" % len(combos))
for combo in combos:
    value = value_of(combo)
    first = combo.getChildAtIndex(0) if combo.childCount else None
    if not combo.name.strip() or value is None:
        failures.append("pick list %r: value %r" % (combo.name, value))
    if first is None or first.getRole() != pyatspi.ROLE_LIST or first.name != combo.name + "の一覧":
        failures.append("pick list %r: first child %r" % (combo.name, first and (first.getRoleName(), first.name)))
combo = next((c for c in combos if c.childCount and c[0].childCount >= 2), None)
if combo is None:
    failures.append("no pick list with two items")
else:
    name = combo.name
    action = combo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not combo.getState().contains(pyatspi.STATE_COLLAPSED) or "ShowMenu" not in names:
        failures.append("pick list %r: states %s, actions %s" % (name, combo.getState().getStates(), names))
    else:
        # Opened (its list is filled as it opens), then closed again.
        focus_window("VelmoraMaker$")
        action.doAction(names.index("ShowMenu"))
        pump(1)
        if not combo.getState().contains(pyatspi.STATE_EXPANDED):
            failures.append("pick list %r: not expanded when open" % name)
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        pump(0.5)
        if not combo.getState().contains(pyatspi.STATE_COLLAPSED):
            failures.append("pick list %r: not collapsed when closed" % name)
    items = [combo[0].getChildAtIndex(i).name for i in range(combo[0].childCount)]
    value = value_of(combo)
    at = items.index(value) if value in items else -1
    step, expected = ("Up", items[at - 1]) if at == len(items) - 1 else ("Down", items[at + 1])
    combo.queryComponent().grabFocus()
    pump(0.5)
    key(step, "VelmoraMaker$")
    pump(1)
    if value_of(combo) != expected or combo.name != name:
        failures.append("pick list %r: %s from %r gave %r named %r, the item there is %r (items %s)"
                        % (name, step, value, value_of(combo), combo.name, expected, items))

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

# The Viewer: every control Tab reaches in it is named, its scroll area too.
viewer_button = next((o for o in walk(main) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "Viewer"), None)
if viewer_button is None:
    failures.append("no button Viewer")
else:
    viewer_button.queryAction().doAction(0)
    pump(2)
    viewer = next((w for w in app if w is not None and w.name == "Viewer"), None)
    if viewer is None:
        failures.append("the Viewer is not on the accessibility bus")
    else:
        focusable = [o for o in walk(viewer) if o.getState().contains(pyatspi.STATE_FOCUSABLE)]
        unnamed = ["%s in %r" % (o.getRoleName(), o.parent.name if o.parent else "") for o in focusable if not o.name.strip()]
        if unnamed or len(focusable) < 5:
            failures.append("Viewer: %d stops, unnamed: %s" % (len(focusable), ", ".join(unnamed)))

for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (4 - min(4, len(failures)), len(failures)))
sys.exit(1 if failures else 0)
