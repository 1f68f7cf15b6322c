#!/usr/bin/env python3
"""Runs a command against an X server of its own: a fresh Xvfb without a window manager.

    with_xvfb.py COMMAND [ARGUMENT...]

The server takes a free display number itself (-displayfd), so that test runs side by side
never share a display; the command sees DISPLAY set to it and QT_QPA_PLATFORM=xcb. The
server ends when the command ends, whatever its outcome, and also when this script is ended
by a signal (a test timeout). The command's exit code is this script's.
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile

SERVER_START_SECONDS = 60  # a loaded machine; a server that starts at all says its number at once
PR_SET_PDEATHSIG = 1


def end_with_parent():
    """Runs in the server's process before it starts: it is ended when this script dies."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def read_display_number(read_end, server):
    """The display number the server writes on its descriptor, or None."""
    text = b""
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], SERVER_START_SECONDS)
        if not ready or server.poll() is not None:
            return None
        chunk = os.read(read_end, 64)
        if not chunk:
            return None
        text += chunk
    return text.decode().strip()


def stop(server):
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def main(command):
    if not command:
        print("usage: with_xvfb.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    read_end, write_end = os.pipe()
    with tempfile.TemporaryFile() as server_log:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=server_log, stderr=server_log,
            preexec_fn=end_with_parent)
        os.close(write_end)
        # A signal that ends this script (the test's timeout) ends the server first.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, lambda received, frame: sys.exit(128 + received))
        try:
            display = read_display_number(read_end, server)
            os.close(read_end)
            if display is None:
                server_log.seek(0)
                sys.stderr.write("Xvfb did not start:\n" + server_log.read().decode(errors="replace"))
                return 1
            environment = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb")
            result = subprocess.run(command, env=environment).returncode
            return result if result >= 0 else 128 - result
        finally:
            stop(server)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
