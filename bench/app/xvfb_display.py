"""A virtual X display of the benchmark's own: Xvfb picks a free display number (-displayfd)."""
import os
import subprocess
import sys


def start_xvfb(screen):
    """Starts Xvfb with one screen of the given size ("1920x1080x24"); the server and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
    return server, ":" + number.decode().strip()
