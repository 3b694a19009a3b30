#!/usr/bin/python3
"""Times the volmar window as a person feels it: keys and pointer moves go in through XTest, as a
hand's would, and the screen is read back until the change shows on it.

usage: desktop_feel.py PID LOG value-edits ROUNDS | canvas-frames | engine-floor
       desktop_feel.py 0 FOLDER grid-project
  PID   the volmar process (its CPU time and its WebKit and preview processes' are summed)
  LOG   its VOLMAR_TRACE output, read for the page's bridge calls and console lines
  value-edits    opens the Checkerboard example in slate 2 and, ROUNDS times, types a new value
                 into its Float2's X: Return -> value box closed, Return -> new preview pixels,
                 Return -> preview request sent (from the trace), Ctrl+Z -> canvas
  canvas-frames  opens the saved project "Grid" in slate 2 and its GPU task of 1,000 nodes: pan
                 steps (middle button) and pointer moves dragging a node, 3 px right and 2 down
                 a move and back, at zoom 1 and 0.25, and the wheel steps between them
  engine-floor   the same pan and moves in the bare window's canvas page (PID is its process)
  grid-project   writes the project "Grid" into FOLDER/Graphes
Points are for a fresh profile and the window at 1440x900. A value edit's figure is the time from
the input reaching the X server to the first screen read showing the picture the region settles
on; a canvas frame's, to the first read showing any change (each move is sent once the last one
shows). Beside each, the CPU time volmar and its processes spent in between. Prints medians and
runs.
"""
import json
import os
import re
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

from x11_window import click, find_window

TICKS = os.sysconf("SC_CLK_TCK")


class Window:
    def __init__(self, pid, log, wanted_class):
        self.dpy = display.Display()
        self.pid = pid
        self.log = log
        self.window = None
        for _ in range(300):
            self.window = find_window(self.dpy.screen(), wanted_class)
            if self.window is not None:
                break
            time.sleep(0.1)
        if self.window is None:
            raise SystemExit(f"desktop feel: no {wanted_class} window")
        self.window.configure(width=1440, height=900)
        self.dpy.sync()

    def origin(self):
        return self.window.translate_coords(self.dpy.screen().root, 0, 0)

    def grab(self, region):
        x, y, width, height = region
        origin = self.origin()
        root = self.dpy.screen().root
        return root.get_image(x - origin.x, y - origin.y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def click(self, x, y, count=1):
        click(self.dpy, self.window, x, y, 1, count)

    def keys(self, *names):
        """Presses the keys together and lets them go in reverse order; returns once sent."""
        codes = [self.dpy.keysym_to_keycode(XK.string_to_keysym(name)) for name in names]
        for code in codes:
            xtest.fake_input(self.dpy, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.sync()

    def cpu_ms(self):
        """CPU milliseconds of volmar and every process it started."""
        total = 0
        pending = [self.pid]
        while pending:
            pid = pending.pop()
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                total += int(fields[11]) + int(fields[12])
                with open(f"/proc/{pid}/task/{pid}/children") as children:
                    pending.extend(int(child) for child in children.read().split())
            except OSError:
                continue  # the process ended while we looked
        return total * 1000 / TICKS

    def log_lines(self):
        with open(self.log, errors="replace") as log:
            return log.read().splitlines()

    def count_log(self, pattern):
        wanted = re.compile(pattern)
        return sum(1 for line in self.log_lines() if wanted.search(line))

    def wait_for_log(self, pattern, count=1, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.count_log(pattern) >= count:
                return
            time.sleep(0.05)
        raise SystemExit(f"desktop feel: no '{pattern}' in volmar's output within {timeout} s")

    def still(self, region, seconds):
        """Whether the region shows the same picture for the given time, once it has settled."""
        time.sleep(0.5)
        first = self.grab(region)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.grab(region) != first:
                return False
            time.sleep(0.05)
        return True

    def watch(self, send, regions, settle=0.6, timeout=20):
        """Sends the input and reads the regions until each has changed and none has for `settle`
        seconds. Returns, per region, (ms to the first read showing its final picture, CPU ms
        spent until then), or None where the region ended as it began."""
        before = [self.grab(region) for region in regions]
        cpu_start = self.cpu_ms()
        send()
        start = time.monotonic()
        last = list(before)
        # Per region, when its current picture first showed and the CPU time by then.
        shown_at = [None] * len(regions)
        quiet_since = start
        while True:
            now = time.monotonic()
            for index, region in enumerate(regions):
                picture = self.grab(region)
                if picture != last[index]:
                    last[index] = picture
                    shown_at[index] = (now - start, self.cpu_ms() - cpu_start)
                    quiet_since = now
            changed = all(shown_at)
            if (changed and now - quiet_since >= settle) or now - start > timeout:
                break
        return [
            None if last[index] == before[index] or shown_at[index] is None
            else (shown_at[index][0] * 1000, shown_at[index][1])
            for index in range(len(regions))
        ]


def figure_line(name, figures, goal):
    """Median wall milliseconds of (wall, CPU) pairs and the mean CPU milliseconds (the CPU clock
    ticks in 10 ms), with the runs and the goal."""
    if not figures:
        return f"  {name}: no change seen"
    wall = [round(f[0]) for f in figures]
    cpu = sum(f[1] for f in figures) / len(figures)
    return (
        f"  {name}: median {statistics.median(wall):.0f} ms, CPU {cpu:.0f} ms on average "
        f"(goal <= {goal} ms; runs: {' '.join(map(str, wall))} ms)"
    )


def bridge_times(lines, command):
    """Epoch milliseconds of each bridge call of the command in the trace."""
    found = []
    for line in lines:
        match = re.match(rf"^volmar: bridge {command} at (\d+)$", line)
        if match:
            found.append(int(match.group(1)))
    return found


# Points in the window at 1440x900: the Checkerboard example's task opened, the value box of
# its Float2's X, and the live preview panel in the canvas's bottom-right corner.
VALUE_BOX = (560, 526)
BOX_REGION = (520, 511, 90, 30)
PREVIEW_REGION = (1130, 580, 200, 150)


def open_checkerboard(win):
    win.click(327, 134)  # slate 2's indicator
    time.sleep(1)
    win.click(112, 316)  # EXAMPLES
    time.sleep(0.5)
    win.click(233, 492)  # Checkerboard
    win.wait_for_log(r"^volmar: title .*Checkerboard — Volmar$")
    time.sleep(0.5)
    win.click(1200, 300)
    win.keys("Home")  # the task graph at 100 %, the task at (420, 380) of the world
    time.sleep(0.5)
    win.click(942, 582, 2)
    win.wait_for_log(r"^volmar: bridge preview_shader ")
    # The first picture has arrived once the panel stays still.
    deadline = time.monotonic() + 60
    while not win.still(PREVIEW_REGION, 1.5):
        if time.monotonic() > deadline:
            raise SystemExit("desktop feel: the preview never settled")
    win.keys("Home")
    time.sleep(1)


def value_edits(win, rounds):
    open_checkerboard(win)
    closed, pixels, sent, undone = [], [], [], []
    for round_index in range(rounds):
        win.click(*VALUE_BOX)
        time.sleep(0.5)
        win.keys(str(2 + round_index % 8))
        time.sleep(0.3)
        calls = len(bridge_times(win.log_lines(), "preview_shader"))
        entered = time.time() * 1000
        box, preview = win.watch(lambda: win.keys("Return"), [BOX_REGION, PREVIEW_REGION])
        later = bridge_times(win.log_lines(), "preview_shader")[calls:]
        if box:
            closed.append(box)
        if preview:
            pixels.append(preview)
        if later:
            sent.append(later[0] - entered)
        box, _ = win.watch(lambda: win.keys("Control_L", "z"), [BOX_REGION, PREVIEW_REGION])
        if box:
            undone.append(box)

    print(f"the window as a person feels it (XTest keys, screen read back; {rounds} rounds):")
    print(figure_line("Return in a value box -> box closed", closed, 50))
    print(figure_line("Return -> new preview pixels on screen", pixels, 150))
    if sent:
        print(f"  Return -> preview request sent: median {statistics.median(sent):.0f} ms "
              f"(runs: {' '.join(str(round(s)) for s in sent)} ms)")
    print(figure_line("Ctrl+Z -> canvas", undone, 50))


def first_change(win, send, region, timeout=10):
    """Sends the input and reads the region until it changes: (ms, CPU ms) to the first read that
    shows a change, or None."""
    before = win.grab(region)
    cpu_start = win.cpu_ms()
    send()
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        if win.grab(region) != before:
            return ((time.monotonic() - start) * 1000, win.cpu_ms() - cpu_start)
    return None


def settle(win, region, quiet=0.4, timeout=10):
    """Waits until the region has not changed for `quiet` seconds."""
    last = win.grab(region)
    since = start = time.monotonic()
    while time.monotonic() - since < quiet and time.monotonic() - start < timeout:
        picture = win.grab(region)
        if picture != last:
            last, since = picture, time.monotonic()


def motion(win, x, y):
    origin = win.origin()
    xtest.fake_input(win.dpy, X.MotionNotify, x=x - origin.x, y=y - origin.y)
    win.dpy.sync()


def button(win, number, press):
    xtest.fake_input(win.dpy, X.ButtonPress if press else X.ButtonRelease, number)
    win.dpy.sync()


# What the window prints in trace mode once the page has drawn the frame after a mouse release.
HANDLED_MOUSEUP = r"CONSOLE \w+ Handled mouseup$"

# The canvas of the task's graph in the window at 1440x900, the region of it read back, and the
# world point under its middle once the grid is shown at zoom 1 (Home).
CANVAS_MIDDLE = (880, 480)
WATCHED = (CANVAS_MIDDLE[0] - 200, CANVAS_MIDDLE[1] - 150, 400, 300)
MIDDLE_WORLD = (448, 336)
# Between the second and third columns and rows, and on the title of the node at column 2, row 2.
GAP_WORLD = (480, 458)
TITLE_WORLD = (580, 332)
STEPS = 30
WHEEL_STEPS = 14  # from zoom 1 to 0.25, 0.9 a step


def on_screen(world, zoom):
    return (
        round(CANVAS_MIDDLE[0] + (world[0] - MIDDLE_WORLD[0]) * zoom),
        round(CANVAS_MIDDLE[1] + (world[1] - MIDDLE_WORLD[1]) * zoom),
    )


def gesture_frames(win, press_at, button_number):
    """Presses the button at the point, moves 3 px right and 2 down a move, STEPS times, and as
    many back, each move sent once the last one shows; releases where it pressed. Returns the
    figures of the moves that showed."""
    motion(win, *press_at)
    button(win, button_number, True)
    settle(win, WATCHED, quiet=0.2)
    figures = []
    for index in list(range(1, STEPS + 1)) + list(range(STEPS - 1, -1, -1)):
        point = (press_at[0] + 3 * index, press_at[1] + 2 * index)
        shown = first_change(win, lambda: motion(win, *point), WATCHED)
        if shown:
            figures.append(shown)
    button(win, button_number, False)
    settle(win, WATCHED)
    return figures


def wheel_frames(win, button_number):
    """Wheel steps at the canvas's middle (button 4 in, 5 out): the first frame after each, then the
    wheel rests until the sharp frame has come."""
    motion(win, *CANVAS_MIDDLE)
    figures = []
    for _ in range(WHEEL_STEPS):
        def notch():
            button(win, button_number, True)
            button(win, button_number, False)
        shown = first_change(win, notch, WATCHED)
        if shown:
            figures.append(shown)
        settle(win, WATCHED)
    return figures


def open_grid(win):
    win.click(327, 134)  # slate 2's indicator
    time.sleep(1)
    win.click(112, 351)  # GRAPHS
    time.sleep(1)
    win.click(180, 392)  # Grid, its first entry
    win.wait_for_log(r"^volmar: title .*Grid — Volmar$")
    time.sleep(0.5)
    win.click(1200, 300)
    win.keys("Home")
    time.sleep(0.5)
    handled = win.count_log(HANDLED_MOUSEUP)
    win.click(942, 582, 2)
    # Opening a thousand nodes takes a while: the page says when it has drawn the frame after.
    win.wait_for_log(HANDLED_MOUSEUP, count=handled + 2)
    motion(win, *CANVAS_MIDDLE)
    win.keys("Home")  # zoom 1
    settle(win, WATCHED, quiet=1)


def canvas_frames(win):
    open_grid(win)
    rows = []
    for zoom, goal in ((1, 16), (0.25, 33)):
        if zoom != 1:
            rows.append(("first frame after a wheel step, 1 -> 0.25", wheel_frames(win, 5), 16))
        rows.append((f"pan step, zoom {zoom}", gesture_frames(win, on_screen(GAP_WORLD, zoom), 2), goal))
        rows.append((f"pointer move dragging a node, zoom {zoom}", gesture_frames(win, on_screen(TITLE_WORLD, zoom), 1), goal))
    rows.append(("first frame after a wheel step, 0.25 -> 1", wheel_frames(win, 4), 16))
    print("canvas frames in the window (1,000 nodes, 1,998 wires; XTest pointer, screen read back):")
    for name, figures, goal in rows:
        print(figure_line(name, figures, goal))


def engine_floor(win):
    """The bare window's canvas page: what a pan step and the smallest change cost in the engine."""
    time.sleep(1)
    rows = [
        ("pan step (the canvas copied onto itself, strips filled)", gesture_frames(win, CANVAS_MIDDLE, 2), 16),
        ("pointer move drawing a 40 px square", gesture_frames(win, CANVAS_MIDDLE, 1), 16),
    ]
    print("the engine's floor, a bare WebKitGTK window with one canvas over it (the same measurement):")
    for name, figures, goal in rows:
        print(figure_line(name, figures, goal))


GRID_COLUMNS = 40
GRID_PITCH = (260, 160)


def write_grid_project(folder):
    """Writes the project "Grid": the Checkerboard example whose GPU task holds instead 1,000 Add
    nodes on a 260 x 160 grid, 40 columns, with 1,998 wires."""
    with open(os.path.join(os.path.dirname(__file__), "..", "assets", "examples", "checkerboard.json")) as file:
        project = json.load(file)
    tasks = json.loads(project["nodes"])
    task = next(task for task in tasks if task["type"] == "gpu")
    ends = [node for node in task["nodeGraph"]["nodes"] if node["type"].startswith("gpu_task_")]
    for index, node in enumerate(ends):  # out of the way, above the grid
        node["x"], node["y"] = index * 300, -400
    add = next(node for node in task["nodeGraph"]["nodes"] if node["type"] == "add")
    count = 1000
    nodes = [
        dict(add, id=f"n{i}", x=(i % GRID_COLUMNS) * GRID_PITCH[0], y=(i // GRID_COLUMNS) * GRID_PITCH[1])
        for i in range(count)
    ]
    # Each input takes one wire from a node before it, so the graph has no loop: A from the node
    # before, B from the node a row and a column before, or for the first row the node before.
    wires = [(i - 1, i, "a") for i in range(1, count)]
    wires += [(i - (GRID_COLUMNS + 1 if i > GRID_COLUMNS else 1), i, "b") for i in range(1, count)]
    connections = [
        {"id": f"w{k}", "fromNodeId": f"n{a}", "fromPortId": "result", "toNodeId": f"n{b}", "toPortId": pin}
        for k, (a, b, pin) in enumerate(wires)
    ]
    task["name"] = "Grid"
    task["nodeGraph"] = {"nodes": ends + nodes, "connections": connections}
    project["name"] = "Grid"
    project["nodes"] = json.dumps(tasks)
    os.makedirs(os.path.join(folder, "Graphes", "Grid"), exist_ok=True)
    with open(os.path.join(folder, "Graphes", "Grid", "project.json"), "w") as file:
        json.dump(project, file)


def main(pid, log, command, *args):
    if command == "grid-project" and not args:
        write_grid_project(log)  # the second argument is the folder here
        return 0
    measures = {
        ("value-edits", 1): lambda win: value_edits(win, int(args[0])),
        ("canvas-frames", 0): canvas_frames,
        ("engine-floor", 0): engine_floor,
    }
    measure = measures.get((command, len(args)))
    if measure is None:
        print(__doc__, file=sys.stderr)
        return 2
    measure(Window(int(pid), log, "baseline" if command == "engine-floor" else "volmar"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
