#!/usr/bin/python3
"""Starts the built standalone application and ends it the ways a desktop ends it. Every run gets
a fresh HOME, and no audio device is reachable (but in --display-goes-away, below): the application
is pointed at a JACK server that does not exist and at an empty ALSA configuration.

Without options, on the current (virtual) display: four starts, each ended a different way: a
window manager's close request (WM_DELETE_WINDOW), Ctrl-C (SIGINT), SIGTERM and SIGHUP. Before
each start the amp's stored state ("filterState") gets a new gain and a mark that the application
never writes. After each ending the application must have exited with status 0 and written the
state again: the mark gone, the gain it was started with, its window position and its feedback
protection beside it. Its window must open at the same size and in the same place every time.

--window-manager: the same with a window manager (openbox) on the display, which frames the window
and places it: the place must not creep by the frame from start to start. Run that on a display of
its own (xvfb-run -a): the manager would frame every window on a shared one.

--places: under a window manager, on a display of its own, the window is started at several saved
places, twice each: where the frame fits the screen (also touching its right and bottom edges) it
must open exactly there, and where it does not fit, it must open moved onto the screen, at the
nearest place where it fits. The place saved at the end must be the one it opened at.

--no-display: started with DISPLAY unset and with a DISPLAY that no server answers, the
application must say so in one line on stderr, naming the display, exit with status 1 and write
nothing at all into its HOME (no settings file, no folder).

--display-goes-away: on an X server of its own that is stopped while the application runs, after
its window has been moved: the application must exit with status 1 and have saved what its close
button saves: the amp state, the devices and the feedback protection, and the window's last place.
Its devices are those of a JACK server of this check's own (dummy driver), the one place it can
open devices here: the saved setup must be the device manager's record of them.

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
# The devices of a JACK server: its own ports ("system"). The buffer size is the server's, so the
# device manager's record of the opened devices leaves out the one asked for here.
AUDIO_SETUP = ('<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"'
               ' audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>')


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


def property_xml(properties, name):
    """A value that holds an XML element: written as the value's child, or as text in its "val"."""
    for value in properties.findall("VALUE"):
        if value.get("name") == name:
            children = list(value)
            if children:
                return children[0]
            return ET.fromstring(value.get("val")) if value.get("val") else None
    return None


def gain_of(state):
    for param in state.iter("PARAM"):
        if param.get("id") == GAIN_ID:
            return float(param.get("value"))
    return None


def store_state(path, gain, values=None, ui_width=None):
    """Gives the stored state the gain and the mark (a first start gets a state of just these),
    the editor the width when one is given, and sets the other values given."""
    properties = read_properties(path)
    entries = {v.get("name"): v for v in properties.findall("VALUE")}

    def entry(name):
        if name not in entries:
            entries[name] = ET.SubElement(properties, "VALUE", name=name)
        return entries[name]

    text = entries["filterState"].get("val") if "filterState" in entries else None
    state = state_from_text(text) if text else None
    if state is None:
        state = ET.Element("TorvaneState", versionNumber="1.0.246")
        ET.SubElement(ET.SubElement(state, "PARAMETERS"), "PARAM", id=GAIN_ID, value="0")
    for param in state.iter("PARAM"):
        if param.get("id") == GAIN_ID:
            param.set("value", repr(gain))
    state.set(MARK, "1")
    if ui_width is not None:
        state.set("uiWidth", str(ui_width))
    entry("filterState").set("val", state_to_text(state))
    for name, value in (values or {}).items():
        entry(name).set("val", str(value))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    ET.ElementTree(properties).write(path, encoding="UTF-8", xml_declaration=True)


def check_state_saved(properties, gain, what):
    """The amp state was written again at the end, with the gain the application was started with."""
    text = property_value(properties, "filterState")
    state = state_from_text(text) if text else None
    if state is None:
        fail("%s: no amp state saved" % what)
    if state.get(MARK) is not None or state.get("uiWidth") is None:
        fail("%s: the amp state was not written again at the end" % what)
    if gain_of(state) is None or abs(gain_of(state) - gain) > 1e-3:
        fail("%s: the saved gain is %s, not the %s it was started with" % (what, gain_of(state), gain))
    return state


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


def frame_of(d, window):
    """The window manager's frame round the window: its ancestor just below the root (the window
    itself when it has no frame)."""
    root = d.screen().root
    while True:
        parent = window.query_tree().parent
        if parent.id == root.id:
            return window
        window = parent


def settled(read):
    """What read() gives once it has stayed the same for a moment: a window manager may still be
    placing a new window."""
    value = None
    for _ in range(20):
        now = read()
        if now == value:
            break
        value = now
        time.sleep(0.2)
    return value


def fresh_home_environment(home):
    """The application's environment with home as its HOME: its settings in there, no JACK server
    started by the application itself, and no ALSA devices."""
    empty_alsa_config = os.path.join(home, "alsa.conf")
    open(empty_alsa_config, "w").close()
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                JACK_DEFAULT_SERVER="torvane-no-server-%d" % os.getpid(), JACK_NO_START_SERVER="1",
                ALSA_CONFIG_PATH=empty_alsa_config)


class Session:
    """A fresh HOME with the application's settings in it, and its connection to the display."""

    def __init__(self, app, display_name=None):
        self.app = app
        self.home = tempfile.mkdtemp(prefix="torvane-app-")
        self.properties_path = os.path.join(self.home, ".config", "Tarvik Audio", TITLE, TITLE + ".settings")
        self.environment = fresh_home_environment(self.home)
        if display_name is not None:
            self.environment["DISPLAY"] = display_name
        self.manager = None
        self.d = display.Display(display_name)
        # The framework only announces the close request (and takes the focus when asked) when
        # these atoms exist when the window is made, which a bare X server without a window manager
        # does not guarantee. This connection stays open, so the server keeps them.
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete_window = self.d.intern_atom("WM_DELETE_WINDOW")
        self.wm_take_focus = self.d.intern_atom("WM_TAKE_FOCUS")
        # A property of our own, changed on the window while a request waits to be read (below).
        self.nudge_atom = self.d.intern_atom("_TORVANE_TEST_NUDGE")
        # What the application's window carries its process id in.
        self.net_wm_pid = self.d.intern_atom("_NET_WM_PID")
        self.d.sync()

    def start_window_manager(self):
        if shutil.which("openbox") is None:
            print("openbox is not installed: nothing to check under a window manager")
            sys.exit(77)
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.environment, HOME=self.home),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The manager owns the screen's selection once it has taken over.
        selection = self.d.intern_atom("WM_S%d" % self.d.get_default_screen())
        deadline = time.monotonic() + 30
        while self.d.get_selection_owner(selection) == X.NONE and time.monotonic() < deadline:
            if self.manager.poll() is not None:
                fail("the window manager ended at once")
            time.sleep(0.1)
        if self.d.get_selection_owner(selection) == X.NONE:
            fail("the window manager did not take over the display within 30 s")

    def start(self, what, log):
        """Starts the application and returns it with its window once that is shown."""
        with open(log, "w") as out:
            process = subprocess.Popen([self.app], env=self.environment, stdout=out, stderr=subprocess.STDOUT)
        window = None
        deadline = time.monotonic() + 60
        while window is None and time.monotonic() < deadline:
            if process.poll() is not None:
                fail("%s: the application ended before showing its window (one instance may run on a machine)"
                     % what, log)
            time.sleep(0.5)
            window = find_window(self.d, process.pid, self.net_wm_pid)
        if window is None:
            process.kill()
            fail("%s: no window within 60 s" % what, log)
        return process, window

    def nudge(self, window):
        """The framework reads its X events when its connection becomes readable: one that an
        earlier call already took into its queue waits for the next to arrive. On a desktop the
        next comes at once (pointer, window manager); on a bare virtual display it may never come,
        so a harmless property change on the window brings one."""
        try:
            window.change_property(self.nudge_atom, Xatom.CARDINAL, 32, [0])
            self.d.sync()
        except error.XError:
            pass  # the window went while we looked

    def end(self, process, window, ending, what, log):
        """Ends the application the given way and returns its exit status."""
        if ending == "window close":
            event = protocol.event.ClientMessage(window=window, client_type=self.wm_protocols,
                                                 data=(32, [self.wm_delete_window, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            self.d.sync()
        else:
            process.send_signal(getattr(signal, ending))
        status = None
        deadline = time.monotonic() + 30
        while status is None and time.monotonic() < deadline:
            try:
                status = process.wait(timeout=2)
            except subprocess.TimeoutExpired:
                self.nudge(window)
        if status is None:
            process.kill()
            fail("%s: the application did not quit within 30 s" % what, log)
        return status

    def has_focus(self, window):
        focus = self.d.get_input_focus().focus
        while isinstance(focus, type(window)) and focus.id != self.d.screen().root.id:
            if focus.id == window.id:
                return True
            focus = focus.query_tree().parent
        return False

    def wait_until_read(self, window, log):
        """Returns once the application has read every event its window had before this call: it
        is asked to take the focus (WM_TAKE_FOCUS), which it does on reading the request. Done
        twice, since it also takes the focus once of its own accord soon after it starts."""
        for _ in range(2):
            self.d.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
            event = protocol.event.ClientMessage(window=window, client_type=self.wm_protocols,
                                                 data=(32, [self.wm_take_focus, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            self.d.sync()
            deadline = time.monotonic() + 30
            polls = 0
            while not self.has_focus(window):
                if time.monotonic() > deadline:
                    fail("the application did not take the focus within 30 s", log)
                time.sleep(0.1)
                polls += 1
                if polls % 10 == 0:
                    self.nudge(window)

    def disconnect(self):
        if self.d is not None:
            self.d.close()
            self.d = None

    def close(self):
        if self.manager is not None:
            self.manager.terminate()
            self.manager.wait()
        self.disconnect()
        shutil.rmtree(self.home, ignore_errors=True)


def check_endings(app, with_window_manager):
    session = Session(app)
    sizes = []
    places = []
    try:
        if with_window_manager:
            session.start_window_manager()
        for number, (ending, gain) in enumerate(ENDINGS, 1):
            what = "start %d (%s)" % (number, ending)
            log = os.path.join(session.home, "app-%d.log" % number)
            store_state(session.properties_path, gain)
            process, window = session.start(what, log)

            geometry = window.get_geometry()
            sizes.append((geometry.width, geometry.height))
            # Where the window's inside is on the screen, framed or not.
            root = session.d.screen().root

            def inside():
                origin = window.translate_coords(root, 0, 0)
                return (-origin.x, -origin.y)
            place = settled(inside)
            places.append(place)

            status = session.end(process, window, ending, what, log)
            if status != 0:
                fail("%s: the application quit with status %d" % (what, status), log)

            properties = read_properties(session.properties_path)
            state = check_state_saved(properties, gain, what)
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
        session.close()
    print("started, showed its window and saved its state on every ending")


def check_places(app):
    session = Session(app)
    try:
        session.start_window_manager()
        screen = session.d.screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        # A window as wide as in the field report; its frame's size is known after the first start.
        ui_width = 1200
        frame_size = None
        gain = 3.5

        def cases():
            yield "in the middle", (700, 275), None
            w, h = frame_size
            yield "at the right edge", (width - w, 150), None
            yield "at the bottom edge", (200, height - h), None
            yield "past the bottom right corner", (width - w + 300, height - h + 150), (width - w, height - h)
            yield "past the top left corner", (-250, -40), (0, 0)

        wrong = []
        number = 0
        for name, saved, expected in cases():
            expected = expected or saved
            for _ in range(2):
                number += 1
                what = "start %d (%s, saved %d,%d)" % (number, name, saved[0], saved[1])
                log = os.path.join(session.home, "app-%d.log" % number)
                store_state(session.properties_path, gain, {"windowX": saved[0], "windowY": saved[1]}, ui_width)
                process, window = session.start(what, log)

                def frame():
                    g = frame_of(session.d, window).get_geometry()
                    return (g.x, g.y, g.width, g.height)
                x, y, w, h = settled(frame)
                if frame_size is None:
                    frame_size = (w, h)
                    if w > width or h > height:
                        fail("the window's frame (%dx%d) is larger than the screen (%dx%d)" % (w, h, width, height))
                status = session.end(process, window, "window close", what, log)
                if status != 0:
                    fail("%s: the application quit with status %d" % (what, status), log)
                properties = read_properties(session.properties_path)
                kept = (int(property_value(properties, "windowX")), int(property_value(properties, "windowY")))
                print("%s: frame %dx%d at %d,%d, place saved at the end %d,%d"
                      % (what, w, h, x, y, kept[0], kept[1]))
                if (x, y) != expected or kept != expected:
                    wrong.append("%s: opened at %d,%d and saved %d,%d, not at %d,%d"
                                 % (what, x, y, kept[0], kept[1], expected[0], expected[1]))
        if wrong:
            fail("the window did not open where it belongs:\n  " + "\n  ".join(wrong))
    finally:
        session.close()
    print("opened at every saved place that fits the screen, and moved onto it the same way when one did not")


def unused_display_number():
    for number in range(150, 1000):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    fail("no free display number")


def check_no_display(app):
    cases = [("DISPLAY unset", None)]
    number = unused_display_number()
    cases.append(("DISPLAY naming no server", ":%d" % number))
    for what, display_name in cases:
        if display_name is None:
            # Without DISPLAY the framework tries ":0.0", which on a desktop is the user's display.
            try:
                display.Display(":0").close()
                print("%s: skipped, an X server answers on :0" % what)
                continue
            except Exception:
                pass
        home = tempfile.mkdtemp(prefix="torvane-app-")
        try:
            environment = fresh_home_environment(home)
            environment.pop("DISPLAY", None)
            environment.pop("XAUTHORITY", None)
            if display_name is not None:
                environment["DISPLAY"] = display_name
            try:
                result = subprocess.run([app], env=environment, capture_output=True, text=True, timeout=60)
            except subprocess.TimeoutExpired:
                fail("%s: the application did not end within 60 s" % what)
            tried = 'DISPLAY is not set, tried ":0.0"' if display_name is None else 'DISPLAY="%s"' % display_name
            expected = "%s: no X display could be opened (%s)" % (TITLE, tried)
            lines = [line for line in result.stderr.splitlines() if line.strip()]
            if result.returncode != 1:
                fail("%s: exit status %d, not 1\nstderr:\n%s" % (what, result.returncode, result.stderr))
            if lines != [expected]:
                fail("%s: stderr is not the one line %r:\n%s" % (what, expected, result.stderr))
            written = [os.path.relpath(os.path.join(folder, name), home)
                       for folder, folders, files in os.walk(home) for name in folders + files]
            if written != ["alsa.conf"]:
                fail("%s: the application wrote into its HOME: %s" % (what, sorted(set(written) - {"alsa.conf"})))
            print("%s: said %r, exit status 1, nothing written" % (what, lines[0]))
        finally:
            shutil.rmtree(home, ignore_errors=True)
    print("without a display the application says so and ends without touching its settings")


def start_jack_server(name, work):
    """A JACK server of the check's own, dummy driver, no real-time priority."""
    if shutil.which("jackd") is None or shutil.which("jack_wait") is None:
        fail("jackd is missing: scripts/setup-debian.sh installs it (jackd2)")
    environment = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1")
    log = os.path.join(work, "jackd.log")
    with open(log, "w") as out:
        server = subprocess.Popen(["jackd", "--no-realtime", "-n", name, "-d", "dummy"], env=environment,
                                  stdout=out, stderr=subprocess.STDOUT)
    if subprocess.run(["jack_wait", "-w", "-t", "20"], env=environment, capture_output=True).returncode != 0:
        server.kill()
        server.wait()
        fail("the JACK server did not start", log)
    return server


def start_x_server():
    """An X server of the check's own, and its display's name."""
    if shutil.which("Xvfb") is None:
        fail("Xvfb is missing (package xvfb)")
    number_out, number_in = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(number_in), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(number_in,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(number_in)
    with os.fdopen(number_out) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        server.wait()
        fail("the X server did not start")
    return server, ":" + number


def stop(process):
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()


def check_display_goes_away(app):
    x_server, display_name = start_x_server()
    session = None
    jack_server = None
    process = None
    try:
        session = Session(app, display_name)
        jack_name = "torvane-check-%d" % os.getpid()
        jack_server = start_jack_server(jack_name, session.home)
        session.environment["JACK_DEFAULT_SERVER"] = jack_name
        log = os.path.join(session.home, "app.log")
        gain = 8.0
        opened_at, moved_to = (300, 200), (640, 330)
        store_state(session.properties_path, gain,
                    {"windowX": opened_at[0], "windowY": opened_at[1], "audioSetup": AUDIO_SETUP})
        process, window = session.start("start", log)
        root = session.d.screen().root
        origin = window.translate_coords(root, 0, 0)
        if (-origin.x, -origin.y) != opened_at:
            fail("the window opened at %d,%d, not at its saved place %d,%d"
                 % (-origin.x, -origin.y, opened_at[0], opened_at[1]), log)

        # Moved as a user or a window manager would move it; the application learns of it.
        window.configure(x=moved_to[0], y=moved_to[1])
        session.d.sync()
        session.wait_until_read(window, log)

        session.disconnect()
        x_server.terminate()
        x_server.wait()
        try:
            status = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the application did not end within 30 s of its display", log)
        if status != 1:
            fail("the application ended with status %d, not 1" % status, log)
        with open(log, errors="replace") as f:
            if "the connection to the X display was lost" not in f.read():
                fail("the application did not say that its display was lost", log)

        properties = read_properties(session.properties_path)
        check_state_saved(properties, gain, "after the display went away")
        kept = (property_value(properties, "windowX"), property_value(properties, "windowY"))
        if kept != tuple(str(v) for v in moved_to):
            fail("the saved place is %s,%s, not %d,%d where the window last was" % (kept + moved_to))
        if property_value(properties, "shouldMuteInput") != "1":
            fail("the feedback protection was not saved")
        setup = property_xml(properties, "audioSetup")
        opened = {"deviceType": "JACK", "audioOutputDeviceName": "system", "audioInputDeviceName": "system"}
        if setup is None or any(setup.get(k) != v for k, v in opened.items()) or "audioDeviceBufferSize" in setup.attrib:
            fail("the device setup saved is not the device manager's record of the JACK devices it opened: %s"
                 % (None if setup is None else ET.tostring(setup, encoding="unicode")), log)
        print("the display went away: the application ended with status 1, with the amp state, its JACK"
              " devices, the feedback protection and its last place %d,%d saved" % moved_to)
    finally:
        stop(process)
        stop(x_server)
        if session is not None:
            session.close()
        if jack_server is not None:
            jack_server.terminate()
            jack_server.wait()


def main():
    arguments = sys.argv[1:]
    options = [a for a in arguments if a.startswith("--")]
    app = [a for a in arguments if not a.startswith("--")][0]
    if options == ["--no-display"]:
        check_no_display(app)
    elif options == ["--display-goes-away"]:
        check_display_goes_away(app)
    elif options == ["--places"]:
        check_places(app)
    elif options in ([], ["--window-manager"]):
        check_endings(app, options == ["--window-manager"])
    else:
        fail("unknown options: %s" % " ".join(options))


if __name__ == "__main__":
    main()
