"""What the tests of the Windows window under wine share: a virtual X server of their
own, waiting with a deadline, and xdotool."""
import os
import subprocess
import time


def wait_for(what, condition, seconds):
    """The first true value of condition(), tried until seconds have passed."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise TimeoutError(f"no {what} after {seconds} s")


class XServer:
    """Xvfb on a display of its own for the duration of a with block; env has DISPLAY."""

    def __enter__(self):
        display = f":{80 + os.getpid() % 15}"
        self.server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=display)
        wait_for("X server", lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, 30)
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.split()

    def focus(self, window):
        """No window manager runs: the keys go where the focus is set."""
        self.xdotool("windowfocus", "--sync", window)

    def close(self, window):
        """As a user closes a window on Windows: Alt+F4, which wine turns into a close."""
        self.focus(window)
        self.xdotool("key", "alt+F4")

    def window(self, name, seconds=120):
        """The first visible window whose name matches the regular expression name."""
        return wait_for(f"window {name}", lambda: self.xdotool("search", "--onlyvisible", "--name", name), seconds)[0]
