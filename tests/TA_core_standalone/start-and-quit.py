#!/usr/bin/python3
"""Starts the built standalone application four times with one fresh HOME on the current
(virtual) display and ends it a different way each time: a window manager's close request
(WM_DELETE_WINDOW), Ctrl-C (SIGINT), SIGTERM and SIGHUP.

Before each start the amp's stored state ("filterState") gets a new gain and a mark that the
application never writes. After each ending the application must have exited with status 0 and
written the state again: the mark gone, the gain it was started with, its window position and
its feedback protection beside it. Its window must open at the same size and in the same place
every time.

With --window-manager, a window manager (openbox) runs on the display first, which frames the
window and places it: the place must not creep by the frame from start to start. Run that on a
display of its own (xvfb-run -a): the manager would frame every window on a shared one.

No audio device is reachable from the application: it is pointed at a JACK server that does not
exist and at an empty ALSA configuration.

Debian's own interpreter (python3-xlib is a Debian package): run it directly, not through a
python3 found first on PATH."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from Xlib import X, Xatom, display, error, protocol

TITLE = "Torvane - KRV 450"
# JUCE's binary XML block (AudioProcessor::copyXmlToBinary) and its memory-block text form.
BINARY_XML_MAGIC = 0x21324356
BASE64_ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
GAIN_ID = "Amp-Gain"
MARK = "startAndQuitMark"
# One ending per start, each with a gain of its own (the default is 6.3).
ENDINGS = [("window close", 2.5), ("SIGINT", 7.5), ("SIGTERM", 4.0), ("SIGHUP", 9.0)]


def fail(message, log=None):
    print("FAILED: " + message)
    if log is not None and os.path.exists(log):
        with open(log, errors="replace") as f:
            print(f.read()[-4000:])
    sys.exit(1)


def encode_block(data):
    n = int.from_bytes(data, "little")
    chars = ((len(data) * 8) + 5) // 6
    return str(len(data)) + "." + "".join(BASE64_ALPHABET[(n >> (6 * i)) & 63] for i in range(chars))


def decode_block(text):
    size, _, chars = text.partition(".")
    n = 0
    for i, c in enumerate(chars):
        n |= BASE64_ALPHABET.index(c) << (6 * i)
    return (n & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def state_to_text(root):
    xml = ET.tostring(root, encoding="utf-8")
    return encode_block(BINARY_XML_MAGIC.to_bytes(4, "little") + len(xml).to_bytes(4, "little") + xml + b"\0")


def state_from_text(text):
    block = decode_block(text)
    if len(block) <= 8 or int.from_bytes(block[:4], "little") != BINARY_XML_MAGIC:
        return None
    length = int.from_bytes(block[4:8], "little")
    return ET.fromstring(block[8:8 + length].rstrip(b"\0"))


def read_properties(path):
    if not os.path.exists(path):
        return ET.Element("PROPERTIES")
    return ET.parse(path).getroot()


def property_value(properties, name):
    for value in properties.findall("VALUE"):
        if value.get("name") == name:
            return value.get("val")
    return None


def gain_of(state):
    for param in state.iter("PARAM"):
        if param.get("id") == GAIN_ID:
            return float(param.get("value"))
    return None


def store_state(path, gain):
    """Gives the stored state the gain and the mark; a first start gets a state of just these."""
    properties = read_properties(path)
    entry = next((v for v in properties.findall("VALUE") if v.get("name") == "filterState"), None)
    if entry is None:
        entry = ET.SubElement(properties, "VALUE", name="filterState")
        state = ET.Element("TorvaneState", versionNumber="1.0.246")
        ET.SubElement(ET.SubElement(state, "PARAMETERS"), "PARAM", id=GAIN_ID, value="0")
    else:
        state = state_from_text(entry.get("val"))
    for param in state.iter("PARAM"):
        if param.get("id") == GAIN_ID:
            param.set("value", repr(gain))
    state.set(MARK, "1")
    entry.set("val", state_to_text(state))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    ET.ElementTree(properties).write(path, encoding="UTF-8", xml_declaration=True)


def find_window(d, pid, pid_atom, parent=None):
    """The viewable top-level window of the process, also when a window manager has framed it
    (pid_atom: the atom of _NET_WM_PID)."""
    parent = parent or d.screen().root
    try:
        children = parent.query_tree().children
    except error.XError:
        return None
    for child in children:
        try:
            owner = child.get_full_property(pid_atom, X.AnyPropertyType)
            viewable = child.get_attributes().map_state == X.IsViewable
        except error.XError:
            continue  # gone while we looked
        if owner is not None and owner.value[0] == pid and viewable:
            return child
        found = find_window(d, pid, pid_atom, child)
        if found is not None:
            return found
    return None


def main():
    arguments = sys.argv[1:]
    with_window_manager = "--window-manager" in arguments
    app = [a for a in arguments if a != "--window-manager"][0]
    home = tempfile.mkdtemp(prefix="torvane-app-")
    config = os.path.join(home, ".config")
    properties_path = os.path.join(config, "Tarvik Audio", TITLE, TITLE + ".settings")
    empty_alsa_config = os.path.join(home, "alsa.conf")
    open(empty_alsa_config, "w").close()
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
                       JACK_DEFAULT_SERVER="torvane-no-server-%d" % os.getpid(), JACK_NO_START_SERVER="1",
                       ALSA_CONFIG_PATH=empty_alsa_config)

    d = display.Display()
    # The framework only announces the close request when these atoms exist when the window is
    # made, which a bare X server without a window manager does not guarantee. This connection
    # stays open, so the server keeps them.
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    wm_delete_window = d.intern_atom("WM_DELETE_WINDOW")
    # A property of our own, changed on the window while a close request waits to be read (below).
    nudge = d.intern_atom("_TORVANE_TEST_NUDGE")
    # What the application's window carries its process id in.
    net_wm_pid = d.intern_atom("_NET_WM_PID")
    d.sync()

    manager = None
    if with_window_manager:
        if shutil.which("openbox") is None:
            print("openbox is not installed: nothing to check under a window manager")
            sys.exit(77)
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, HOME=home),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The manager owns the screen's selection once it has taken over.
        selection = d.intern_atom("WM_S%d" % d.get_default_screen())
        deadline = time.monotonic() + 30
        while d.get_selection_owner(selection) == X.NONE and time.monotonic() < deadline:
            if manager.poll() is not None:
                fail("the window manager ended at once")
            time.sleep(0.1)
        if d.get_selection_owner(selection) == X.NONE:
            fail("the window manager did not take over the display within 30 s")

    sizes = []
    places = []
    try:
        for number, (ending, gain) in enumerate(ENDINGS, 1):
            what = "start %d (%s)" % (number, ending)
            log = os.path.join(home, "app-%d.log" % number)
            store_state(properties_path, gain)

            with open(log, "w") as out:
                process = subprocess.Popen([app], env=environment, stdout=out, stderr=subprocess.STDOUT)
            window = None
            deadline = time.monotonic() + 60
            while window is None and time.monotonic() < deadline:
                if process.poll() is not None:
                    fail("%s: the application ended before showing its window (one instance may run on a machine)" % what, log)
                time.sleep(0.5)
                window = find_window(d, process.pid, net_wm_pid)
            if window is None:
                process.kill()
                fail("%s: no window within 60 s" % what, log)

            geometry = window.get_geometry()
            sizes.append((geometry.width, geometry.height))
            # Where the window's inside is on the screen, framed or not. A manager may still be
            # placing a new window: the place is read once it has stayed put for a moment.
            place = None
            for _ in range(20):
                origin = window.translate_coords(d.screen().root, 0, 0)
                now = (-origin.x, -origin.y)
                if now == place:
                    break
                place = now
                time.sleep(0.2)
            places.append(place)

            if ending == "window close":
                event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                                     data=(32, [wm_delete_window, X.CurrentTime, 0, 0, 0]))
                window.send_event(event, event_mask=X.NoEventMask)
                d.sync()
            else:
                process.send_signal(getattr(signal, ending))

            # The framework reads its X events when its connection becomes readable: one that an
            # earlier call already took into its queue waits for the next to arrive. On a desktop
            # the next comes at once (pointer, window manager); on a bare virtual display it may
            # never come, so a harmless property change on the window brings one now and then.
            status = None
            deadline = time.monotonic() + 30
            while status is None and time.monotonic() < deadline:
                try:
                    status = process.wait(timeout=2)
                except subprocess.TimeoutExpired:
                    try:
                        window.change_property(nudge, Xatom.CARDINAL, 32, [0])
                        d.sync()
                    except error.XError:
                        pass  # the window went while we looked
            if status is None:
                process.kill()
                fail("%s: the application did not quit within 30 s" % what, log)
            if status != 0:
                fail("%s: the application quit with status %d" % (what, status), log)

            properties = read_properties(properties_path)
            text = property_value(properties, "filterState")
            state = state_from_text(text) if text else None
            if state is None:
                fail("%s: no amp state saved" % what)
            if state.get(MARK) is not None or state.get("uiWidth") is None:
                fail("%s: the amp state was not written again at the end" % what)
            if gain_of(state) is None or abs(gain_of(state) - gain) > 1e-3:
                fail("%s: the saved gain is %s, not the %s it was started with" % (what, gain_of(state), gain))
            for name in ("windowX", "windowY"):
                if property_value(properties, name) is None:
                    fail("%s: no %s saved" % (what, name))
            if property_value(properties, "shouldMuteInput") != "1":
                fail("%s: the feedback protection was not saved as on" % what)
            if int(state.get("uiWidth")) != geometry.width:
                fail("%s: the window was %d wide, the saved editor width is %s"
                     % (what, geometry.width, state.get("uiWidth")))
            print("%s: window %dx%d at %d,%d, quit with status 0, amp state saved"
                  % (what, geometry.width, geometry.height, place[0], place[1]))

        if len(set(sizes)) != 1:
            fail("the window's size changed from start to start: %s" % sizes)
        if len(set(places)) != 1:
            fail("the window's place changed from start to start: %s" % places)
    finally:
        if manager is not None:
            manager.terminate()
            manager.wait()
        d.close()
        shutil.rmtree(home, ignore_errors=True)

    print("started, showed its window and saved its state on every ending")


if __name__ == "__main__":
    main()
