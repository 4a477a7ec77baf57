#!/usr/bin/env python3
"""Start-up time of the program, whole process, headless, with a settings root of its own.

  startup_bench.py [program] [runs] [reference]

Measures, over several runs (median, min and max in ms):
  - "-testNoUi": from the start of the process to the first line of the built-in tests, and to its end;
  - a normal start to an idle event loop: the program quits by itself once its event loop runs
    (VARNELO_QUIT_WHEN_IDLE); measured to its first quitting log line ("Quitting", which comes as soon as
    the loop runs) and as the whole process, start-up and quit (the quit saves the settings);
  - the reference: a bare QApplication that quits once its event loop runs (bench/app/BareApplication.cpp,
    built beside the benchmarks as bare_qapplication), and the ratio of the normal start to it (goal: 2),
    the two measured in alternation so that the machine's load falls on both alike;
  - the start of /bin/true, the cost of starting any process here.
Use a release build without sanitizers: the benchmarks' own, build/bench (README).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/bench/source/varnelo")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
reference = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(program), "../bench/bare_qapplication")


def environment(home, quit_when_idle):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE"):
        env.pop(name, None)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    if quit_when_idle:
        env["VARNELO_QUIT_WHEN_IDLE"] = "1"
    return env


def run_once(arguments, quit_when_idle, first_line=None, on_stderr=False):
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "config"))
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        env = environment(home, quit_when_idle)
        if on_stderr:
            # The program's first quitting line comes as soon as its event loop runs.
            env["QT_LOGGING_RULES"] = "Log.Quitting.info=true"
        start = time.perf_counter()
        process = subprocess.Popen(arguments, env=env, stdout=subprocess.DEVNULL if on_stderr else subprocess.PIPE,
                                   stderr=subprocess.PIPE if on_stderr else subprocess.DEVNULL)
        first = None
        for line in (process.stderr if on_stderr else process.stdout):
            if first is None and first_line and first_line in line:
                first = time.perf_counter() - start
        code = process.wait()
        whole = time.perf_counter() - start
        if code != 0:
            sys.exit("%s ended with %d" % (" ".join(arguments), code))
        return first, whole


def report(label, values):
    ms = [v * 1000.0 for v in values]
    print("%-40s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)"
          % (label, statistics.median(ms), min(ms), max(ms), len(ms)))


if not os.access(program, os.X_OK):
    sys.exit("no program at %s" % program)

# One run first, so that the file cache holds the libraries.
run_once([program, "-testNoUi"], False)

first, whole = zip(*[run_once([program, "-testNoUi"], False, b"Start testing of TTests") for _ in range(runs)])
report("-testNoUi: to the first test line", first)
report("-testNoUi: whole process", whole)
if os.access(reference, os.X_OK):
    run_once([reference], False)
    ours_idle, ours, bare_idle, bare = [], [], [], []
    for _ in range(runs):
        idle, whole = run_once([program], True, b"] - Quitting", True)
        ours_idle.append(idle)
        ours.append(whole)
        idle, whole = run_once([reference], False, b"Idle", True)
        bare_idle.append(idle)
        bare.append(whole)
    report("normal start to idle loop", ours_idle)
    report("bare QApplication to idle loop", bare_idle)
    print("%-40s median %7.2f   (goal: at most 2)" % ("ratio to idle loop", statistics.median(ours_idle) / statistics.median(bare_idle)))
    report("normal start to idle loop and quit", ours)
    report("bare QApplication to idle loop and quit", bare)
    print("%-40s median %7.2f" % ("ratio with the quit", statistics.median(ours) / statistics.median(bare)))
else:
    report("normal start to idle loop and quit", [run_once([program], True)[1] for _ in range(runs)])
    print("no reference at %s: build the benchmarks (-DVARNELO_BENCH=ON)" % reference)
report("/bin/true (process start alone)", [run_once(["/bin/true"], False)[1] for _ in range(runs)])
