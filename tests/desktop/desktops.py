"""The desktops a case runs on: Xvfb with its RandR monitors under openbox,
fluxbox or i3 (a tiling one), or weston with its Xwayland (and Qt's Wayland
plug-in)."""

import glob
import os
import re
import shutil
import subprocess
import time

from common import UP_S, CaseFailed, wait_for


class Desktops:
    """The desktop side of a Desktop: it provides env, tmp, procs, spawn(),
    x(), require() and, for the plug-in's check, prefix."""

    def start_desktop(self, screen, desktop, monitors=None, plugin=False, resources=None, screen_factor=None):
        """desktop: openbox, fluxbox or i3 on Xvfb (with monitors), or weston;
        resources: X resources as the desktop sets them (Xft.dpi);
        screen_factor: the primary screen's factor in QT_SCREEN_SCALE_FACTORS,
        by its name, as a desktop that states its scale twice exports it."""
        self.wm_places = desktop in ("fluxbox", "weston", "i3")
        # i3 centres a window that asks for 0,0, and a pop-up over its leader.
        self.compositor_places = desktop in ("weston", "i3")
        # i3 ignores a minimise: the hall stand-in, told to minimise, stays.
        self.hall_minimises = desktop != "i3"
        if desktop == "weston":
            self.start_weston(screen, plugin)
        else:
            self.start_x(screen, desktop, monitors)
        if resources:
            self.set_resources(resources)
        if screen_factor:
            self.env["QT_SCREEN_SCALE_FACTORS"] = "%s=%g;" % (self.primary_monitor(), screen_factor)

    def monitors(self):
        """The X server's monitors as (name, primary, x, y, w, h)."""
        out = self.x(["xrandr", "--listmonitors"])
        return [(m.group(2), m.group(1) == "*", int(m.group(5)), int(m.group(6)), int(m.group(3)), int(m.group(4)))
                for m in re.finditer(r"^\s*\d+: \+(\*?)(\S+) (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", out, re.M)]

    def primary_monitor(self):
        """The primary monitor's name (the first's where none is), which Qt
        names its screen by."""
        listed = self.monitors()
        if not listed:
            raise CaseFailed("the X server lists no monitors:\n" + self.x(["xrandr", "--listmonitors"]))
        return next((m[0] for m in listed if m[1]), listed[0][0])

    def remove_monitor(self, name):
        """A monitor taken away, as its cable pulled."""
        r = subprocess.run(["xrandr", "--delmonitor", name], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0 or any(m[0] == name for m in self.monitors()):
            raise CaseFailed("xrandr --delmonitor %s failed: %s" % (name, r.stdout.decode(errors="replace")))

    def start_xvfb(self, screen):
        """An X server on a screen of that size; its display name."""
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "%dx%dx24" % screen,
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(wfd,), stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(self.tmp, "xvfb.err"), "wb"))
        os.close(wfd)
        self.procs.append(xvfb)
        number = b""
        end = time.monotonic() + UP_S
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            number += chunk
        os.close(rfd)
        if not number.strip():
            raise CaseFailed("Xvfb did not start")
        return ":" + number.decode().strip()

    def start_x(self, screen, wm="openbox", monitors=None):
        """Xvfb, its RandR monitors when given ((name, w, h, x, y, primary),
        the first of them on the screen's output), and the window manager."""
        self.env["DISPLAY"] = self.start_xvfb(screen)
        self.screen = screen
        for k, (name, w, h, x, y, primary) in enumerate(monitors or []):
            # Without an output a monitor stands beside the screen's own.
            r = subprocess.run(["xrandr", "--setmonitor", ("*" if primary else "") + name,
                                "%d/%dx%d/%d+%d+%d" % (w, w * 254 // 960, h, h * 254 // 960, x, y),
                                "screen" if k == 0 else "none"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0:
                raise CaseFailed("xrandr --setmonitor %s failed: %s" % (name, r.stdout.decode(errors="replace")))
            if primary:
                self.screen, self.origin = (w, h), (x, y)
        if monitors:
            listed = self.x(["xrandr", "--listmonitors"])
            if ("Monitors: %d" % len(monitors)) not in listed:
                raise CaseFailed("the X server does not list the monitors:\n" + listed)
        self.start_wm(wm)

    def start_wm(self, wm):
        if not shutil.which(wm):
            raise CaseFailed("%s is missing: scripts/install-deps --tests installs it" % wm)
        if wm == "fluxbox":
            # Its own settings folder, made with its defaults.
            env = dict(self.env, HOME=self.tmp)
            argv = ["fluxbox", "-rc", os.path.join(self.tmp, "fluxbox-init")]
        elif wm == "i3":
            # Its own settings: tiling as it comes, no bar.
            config = os.path.join(self.tmp, "i3.config")
            with open(config, "w") as f:
                f.write("# i3 config file (v4)\nfont pango:monospace 8\n")
            env, argv = dict(self.env, HOME=self.tmp), ["i3", "-c", config]
        else:
            env, argv = None, ["openbox", "--sm-disable"]
        self.wm = self.spawn(argv, wm, env=env)
        ok = wait_for(lambda: "window id #" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), UP_S)
        if not ok:
            raise CaseFailed("%s did not take the screen" % wm)

    def start_weston(self, screen, plugin):
        """A Wayland desktop: weston with its Xwayland, whose window manager is
        weston's. Weston draws into a window of an Xvfb of its own (its X11
        back end, no GPU), which gives it a seat: the input goes to that X
        server and reaches the programs through weston, as a person's does,
        and that screen shows what weston composes. (Its headless back end
        has no seat, and Xwayland then dies of the first key.) plugin: Qt's
        Wayland platform plug-in on the plug-in path, unpacked from its
        packages."""
        host = self.start_xvfb(screen)
        self.input_display = host
        # Where Xwayland's socket goes; an X server makes it, weston does not.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            os.chmod("/tmp/.X11-unix", 0o1777)
        socket = "wl-" + os.path.basename(self.tmp)
        weston_log = os.path.join(self.tmp, "weston.log")
        # Windows come up without its animations, which take input meanwhile.
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n")
        self.wm = self.spawn(["weston", "--config=" + config, "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                              "--width=%d" % screen[0], "--height=%d" % screen[1], "--socket=" + socket,
                              "--idle-time=0", "--log=" + weston_log], "weston", env=dict(self.env, DISPLAY=host))

        def display():
            try:
                with open(weston_log, errors="replace") as f:
                    m = re.search(r"xserver listening on display (:\d+)", f.read())
                return m.group(1) if m else None
            except OSError:
                return None

        number = wait_for(display, UP_S)
        if not number:
            raise CaseFailed("weston started no Xwayland")
        self.env.update({"DISPLAY": number, "WAYLAND_DISPLAY": socket, "XDG_SESSION_TYPE": "wayland"})
        self.screen = screen
        # The first X client starts Xwayland, and weston's window manager with it.
        ok = wait_for(lambda: "window id #" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), UP_S)
        if not ok:
            raise CaseFailed("Xwayland did not come up under weston")
        # Weston's pointer and the outer one meet at the corner (see click).
        self.x(["xdotool", "mousemove", "0", "0"])
        if plugin:
            self.unpack_wayland_plugin()

    def unpack_wayland_plugin(self):
        cache = os.environ.get("TC_DEB_CACHE") or os.path.join(
            os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache"), "tableclient", "debs")
        root = os.path.join(self.tmp, "qtwayland")
        for package in ("qt6-wayland", "libqt6waylandclient6"):
            debs = sorted(glob.glob(os.path.join(cache, package + "_*.deb")))
            if not debs:
                raise CaseFailed("no %s package in %s: scripts/install-deps --tests fetches it" % (package, cache))
            subprocess.run(["dpkg-deb", "-x", debs[-1], root], check=True)
        lib = os.path.join(root, "usr", "lib", subprocess.check_output(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"],
                                                                    text=True).strip())
        self.env["QT_PLUGIN_PATH"] = os.path.join(lib, "qt6", "plugins")
        self.env["LD_LIBRARY_PATH"] = lib + (":" + self.env["LD_LIBRARY_PATH"] if self.env.get("LD_LIBRARY_PATH") else "")
        # The plug-in works there: a Qt program asked for Wayland starts on it.
        hall = os.path.join(self.prefix, "hall", "hallstandin")
        r = subprocess.run([hall, "--help"], env=dict(self.env, QT_QPA_PLATFORM="wayland"),
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=UP_S)
        self.require(r.returncode == 0, "Qt's Wayland plug-in on the plug-in path draws on weston (%d: %s)"
                     % (r.returncode, r.stdout.decode(errors="replace").strip()[-300:]))

    def set_resources(self, text):
        """X resources, as a desktop sets them at its start (Xft.dpi)."""
        r = subprocess.run(["xrdb", "-nocpp", "-merge"], input=text.encode(), env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0 or text.split(":")[0] not in self.x(["xrdb", "-query"]):
            raise CaseFailed("xrdb did not take %r: %s" % (text, r.stdout.decode(errors="replace")))
