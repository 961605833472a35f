"""What the tests of the Windows window under wine share: a virtual X server of their
own, the program started on it, waiting with a deadline, and xdotool."""
import os
import subprocess
import sys
import tempfile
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
        # Xvfb takes a free display itself and names it on the pipe once it listens: one
        # picked here could be another X server's, whose windows the test would then see.
        named, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=(write,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(named) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError(f"Xvfb did not start (exit status {self.server.wait()})")
        self.env = dict(os.environ, DISPLAY=f":{number}")
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()

    def run(self, command, cwd):
        """Starts command on this display, for a with block (see Program)."""
        return Program(command, self.env, cwd)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.split()

    def focus(self, window):
        """No window manager runs: the keys go where the focus is set."""
        self.xdotool("windowfocus", "--sync", window)

    def close(self, window):
        """As a user closes a window on Windows: Alt+F4, which wine turns into a close."""
        self.focus(window)
        self.xdotool("key", "alt+F4")

    def window(self, name, program, seconds=120):
        """The first visible window whose name matches the regular expression name; fails
        at once when program has ended."""
        def shown():
            if program.process.poll() is not None:
                raise RuntimeError(f"the program ended with status {program.process.returncode} "
                                   f"before a window {name} showed")
            return self.xdotool("search", "--onlyvisible", "--name", name)
        try:
            return wait_for(f"window {name}", shown, seconds)[0]
        except TimeoutError as missing:
            raise TimeoutError(f"{missing}; the display's windows:\n{self.windows()}") from None

    def windows(self):
        """The display's window tree, names and map states, as xwininfo lists it."""
        return subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout


class Program:
    """A program on the virtual display, killed when the with block ends with it still
    running. What it wrote to standard error (wine's errors of starting it among them)
    is shown when the block fails."""

    def __init__(self, command, env, cwd):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)

    def __enter__(self):
        return self

    def __exit__(self, failure, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if failure is not None:
            self.errors.seek(0)
            sys.stderr.write("the program's standard error:\n" + self.errors.read().decode(errors="replace"))
        self.errors.close()
