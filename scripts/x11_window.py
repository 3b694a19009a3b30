#!/usr/bin/python3
"""Looks at the top-level window of one X client, found by its WM_CLASS instance name.

usage: x11_window.py CLASS title|size|min-size|close
       x11_window.py CLASS click X Y [BUTTON [COUNT]] | keys KEY... | resize WIDTH HEIGHT
  title     prints the window's title (_NET_WM_NAME), or nothing while there is no window
  size      prints the window's size, as WIDTHxHEIGHT
  min-size  prints the minimum size the window asks for, as WIDTHxHEIGHT
  close     asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW)
  dialog    prints the title of the client's dialog (a window transient for another), if any
  cancel    presses Escape in that dialog, as a user cancelling it does
  enter     presses Return in that dialog, which chooses its default button
  click     clicks a button (the first unless BUTTON is given; 3 is the right one) COUNT times
            (once unless given) at X, Y inside the window, as a user's hand would (XTest)
  keys      types keys by their X names (Tab, Escape, Return, a, b...), one after the other
  resize    sets the window's size, as a user dragging its corner does
"""
import sys

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


def find_window(screen, wanted_class, transient=False):
    pending = [screen.root]
    while pending:
        window = pending.pop()
        try:
            wm_class = window.get_wm_class()
            if (
                wm_class
                and wm_class[0] == wanted_class
                and window.get_attributes().map_state == X.IsViewable
                and (window.get_wm_transient_for() is not None) == transient
            ):
                return window
            pending.extend(window.query_tree().children)
        except Exception:  # the window went away while we looked
            continue
    return None


def click(dpy, window, x, y, button=1, count=1):
    """The pointer moves there, then the button goes down and up COUNT times in one batch: the
    server stamps the presses alike however loaded the machine is, so two make a double click."""
    origin = window.translate_coords(dpy.screen().root, 0, 0)
    xtest.fake_input(dpy, X.MotionNotify, x=x - origin.x, y=y - origin.y)
    dpy.sync()
    for _ in range(count):
        xtest.fake_input(dpy, X.ButtonPress, button)
        xtest.fake_input(dpy, X.ButtonRelease, button)
    dpy.sync()


def keys(dpy, names):
    codes = [dpy.keysym_to_keycode(XK.string_to_keysym(name)) for name in names]
    if 0 in codes:
        raise SystemExit(f"no key named {names[codes.index(0)]}")
    # Keys reach the window in the order they are sent.
    for code in codes:
        xtest.fake_input(dpy, X.KeyPress, code)
        xtest.fake_input(dpy, X.KeyRelease, code)
    dpy.sync()


def main(wanted_class, command, *args):
    # Every command ends with a round trip (sync), not a flush: an event only flushed before the
    # script ended was lost now and then on a loaded machine (a Return in about 1 of 20 tries).
    dpy = display.Display()
    window = find_window(dpy.screen(), wanted_class, transient=command in ("dialog", "cancel", "enter"))
    if window is None:
        return 0 if command in ("title", "dialog") else 1
    if command in ("title", "dialog"):
        name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), dpy.intern_atom("UTF8_STRING"))
        if name is not None:
            value = name.value
            print(value.decode("utf-8") if isinstance(value, bytes) else value)
    elif command == "size":
        geometry = window.get_geometry()
        print(f"{geometry.width}x{geometry.height}")
    elif command == "min-size":
        hints = window.get_wm_normal_hints()
        print(f"{hints.min_width}x{hints.min_height}")
    elif command == "close":
        protocols = dpy.intern_atom("WM_PROTOCOLS")
        delete = dpy.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        dpy.sync()
    elif command in ("cancel", "enter"):
        key = dpy.keysym_to_keycode(XK.string_to_keysym("Escape" if command == "cancel" else "Return"))
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
            event = kind(time=X.CurrentTime, root=dpy.screen().root, window=window, same_screen=1,
                         child=X.NONE, root_x=0, root_y=0, event_x=0, event_y=0, state=0, detail=key)
            window.send_event(event, propagate=True)
        dpy.sync()
    elif command == "click" and 2 <= len(args) <= 4:
        click(dpy, window, *map(int, args))
    elif command == "keys" and args:
        keys(dpy, args)
    elif command == "resize" and len(args) == 2:
        window.configure(width=int(args[0]), height=int(args[1]))
        dpy.sync()
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], *sys.argv[3:]))
