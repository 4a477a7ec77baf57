#!/usr/bin/env python3
"""Start-up time of the program, whole process, with a settings root of its own, against a bare window.

  startup_bench.py [program] [runs] [reference] [--file WAV] [--no-file]

Measures, over several runs (median, min and max in ms):
  - "-testNoUi" (headless): from the start of the process to the first line of the built-in tests, and
    to its end;
  - on a virtual X display of its own (Xvfb, 1920x1080, QT_XCB_GL_INTEGRATION=none), in interleaved
    rounds so that the machine's load falls on all alike:
    - a start to an idle, shown main window with no file: the program quits by itself once its event
      loop runs (VARNELO_QUIT_WHEN_IDLE), measured to its first quitting log line ("Quitting", which
      comes as soon as the loop runs) and as the whole process, start-up and quit (the quit saves the
      settings);
    - the reference: a bare QMainWindow with a menu bar and a status bar as large as the program's
      window, shown, that quits once its event loop runs (bench/app/BareApplication.cpp, built beside
      the benchmarks as bare_qapplication); the ratio of the start to it and that of the whole process
      with the quit, in wall time and in CPU time (goal: at most 2 each);
    - the first start with a fresh settings root, once, on a row of its own: it scans the plug-in
      modules (with the Debian VST packages, 163 of them) and writes the plug-in scan cache; every
      other start gets a fresh settings root holding only that cache, so that it measures the start
      and not the first scan;
    - a start with a 1 h 48 kHz stereo 24-bit file on the command line (its peak file present) to the
      first waveform frame painted on the screen (the "Bench.FirstWaveform" line "First waveform frame
      painted"), and its ratio to the bare window to idle (goal: at most 2.5). Without --file the
      file is made in a temporary folder (sparse: silence) and its peak file is built by a first run;
  - the start of /bin/true, the cost of starting any process here.
The machine's load average is printed before and after.
Use a release build without sanitizers: the benchmarks' own, build/bench (README).
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
parser = argparse.ArgumentParser()
parser.add_argument("program", nargs="?", default=os.path.join(root, "build/bench/source/varnelo"))
parser.add_argument("runs", nargs="?", type=int, default=10)
parser.add_argument("reference", nargs="?")
parser.add_argument("--file", help="a long audio file to open (its peak file is built first when missing)")
parser.add_argument("--no-file", action="store_true", help="leave out the start with a file")
options = parser.parse_args()
program = options.program
runs = options.runs
reference = options.reference or os.path.join(os.path.dirname(program), "../bench/bare_qapplication")

kFirstFrame = b"First waveform frame painted"


def environment(home, display=None, quit_when_idle=False):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE", "QT_LOGGING_RULES", "SESSION_MANAGER",
                 "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    if display:
        env["DISPLAY"] = display
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_XCB_GL_INTEGRATION"] = "none"
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    if quit_when_idle:
        env["VARNELO_QUIT_WHEN_IDLE"] = "1"
    return env


# The plug-in scan cache of the first start, copied into the settings root of every later start.
seed_cache = None


def run_once(arguments, first_line=None, on_stderr=False, display=None, quit_when_idle=False, rules=None,
             end_at_line=False, keep_cache=False):
    """Seconds to the first line holding first_line (None without one), to the end of the process, and the
    process's CPU time (user and system, its threads and the children it waited for)."""
    global seed_cache
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "config"))
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        cache = os.path.join(home, "config", "varnelo", "Cache")
        if seed_cache:
            os.makedirs(cache)
            for name in os.listdir(seed_cache):
                shutil.copy(os.path.join(seed_cache, name), cache)
        env = environment(home, display, quit_when_idle)
        if rules:
            env["QT_LOGGING_RULES"] = rules
        start = time.perf_counter()
        process = subprocess.Popen(arguments, env=env, stdout=subprocess.DEVNULL if on_stderr else subprocess.PIPE,
                                   stderr=subprocess.PIPE if on_stderr else subprocess.DEVNULL)
        first = None
        for line in (process.stderr if on_stderr else process.stdout):
            if first is None and first_line and first_line in line:
                first = time.perf_counter() - start
                if end_at_line:
                    process.kill()
                    break
        _, status, usage = os.wait4(process.pid, 0)
        whole = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        process.returncode = code
        cpu = usage.ru_utime + usage.ru_stime
        if end_at_line:
            if first is None:
                sys.exit("%s never said %r" % (" ".join(arguments), first_line))
        elif code != 0:
            sys.exit("%s ended with %d" % (" ".join(arguments), code))
        if keep_cache and os.path.isdir(cache):
            seed_cache = tempfile.mkdtemp()
            for name in os.listdir(cache):
                if name.startswith("plugin-cache-"):
                    shutil.copy(os.path.join(cache, name), seed_cache)
        return first, whole, cpu


def report(label, values):
    ms = [v * 1000.0 for v in values]
    print("%-44s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)"
          % (label, statistics.median(ms), min(ms), max(ms), len(ms)))


def ratio(label, ours, theirs, goal):
    print("%-44s median %7.2f   (goal: at most %s)" % (label, statistics.median(ours) / statistics.median(theirs), goal))


def load():
    return "load average %.1f %.1f %.1f on %d cores" % (os.getloadavg() + (os.cpu_count(),))


def make_long_file(folder):
    """A 1 h 48 kHz stereo 24-bit Wave file of silence, sparse on disk."""
    name = os.path.join(folder, "one hour.wav")
    rate, channels, width = 48000, 2, 3
    data = 3600 * rate * channels * width
    with open(name, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVE")
        out.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * width,
                                        channels * width, 8 * width))
        out.write(b"data" + struct.pack("<I", data))
        out.truncate(44 + data)
    return name


def build_peak_file(audio, display):
    """Opens the file once and waits until its peak file stands still."""
    peak = audio + ".gpk"
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "config"))
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        process = subprocess.Popen([program, audio], env=environment(home, display), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.time() + 300
        last, steady = -1, 0
        while time.time() < deadline and steady < 4:
            time.sleep(0.5)
            size = os.path.getsize(peak) if os.path.exists(peak) else -1
            steady = steady + 1 if size > 0 and size == last else 0
            last = size
        process.terminate()
        process.wait()
    if not os.path.exists(peak):
        sys.exit("no peak file was built for %s" % audio)
    return peak


if not os.access(program, os.X_OK):
    sys.exit("no program at %s" % program)
print(load())

# One run first, so that the file cache holds the libraries.
run_once([program, "-testNoUi"])
first, whole, _ = zip(*[run_once([program, "-testNoUi"], b"Start testing of TTests") for _ in range(runs)])
report("-testNoUi: to the first test line", first)
report("-testNoUi: whole process", whole)

if not os.access(reference, os.X_OK):
    report("normal start to idle loop and quit", [run_once([program], quit_when_idle=True)[1] for _ in range(runs)])
    sys.exit("no reference at %s: build the benchmarks (-DVARNELO_BENCH=ON)" % reference)
if not shutil.which("Xvfb"):
    sys.exit("no Xvfb (scripts/install-deps installs it)")

server, display = start_xvfb("1920x1080x24")
scratch = tempfile.mkdtemp()
try:
    audio = None
    if not options.no_file:
        audio = options.file or make_long_file(scratch)
        peak = build_peak_file(audio, display)
        peak_time = os.path.getmtime(peak)
    quitting = "Log.Quitting.info=true"
    run_once([reference], b"Idle", True, display)
    fresh = run_once([program], b"] - Quitting", True, display, True, quitting, keep_cache=True)
    report("first start, fresh settings root, to idle", [fresh[0]])
    if not seed_cache:
        print("note: the first start wrote no plug-in scan cache")
    run_once([program], b"] - Quitting", True, display, True, quitting)
    ours_idle, ours, bare_idle, bare, ours_file = [], [], [], [], []
    ours_cpu, bare_cpu = [], []
    for _ in range(runs):
        idle, whole, cpu = run_once([program], b"] - Quitting", True, display, True, quitting)
        ours_idle.append(idle)
        ours.append(whole)
        ours_cpu.append(cpu)
        idle, whole, cpu = run_once([reference], b"Idle", True, display)
        bare_idle.append(idle)
        bare.append(whole)
        bare_cpu.append(cpu)
        if audio:
            ours_file.append(run_once([program, audio], kFirstFrame, True, display, False, "Bench.FirstWaveform.info=true",
                                      True)[0])
    report("start to idle, shown main window", ours_idle)
    report("bare QMainWindow to idle", bare_idle)
    ratio("ratio to idle", ours_idle, bare_idle, 2)
    report("start to idle and quit", ours)
    report("bare QMainWindow to idle and quit", bare)
    ratio("ratio with the quit", ours, bare, 2)
    report("start to idle and quit, CPU time", ours_cpu)
    report("bare QMainWindow to idle and quit, CPU time", bare_cpu)
    ratio("ratio with the quit, CPU time", ours_cpu, bare_cpu, 2)
    if audio:
        report("1 h file: start to first waveform frame", ours_file)
        ratio("ratio to the bare window to idle", ours_file, bare_idle, 2.5)
        if os.path.getmtime(peak) != peak_time:
            print("note: the peak file was written again during the runs")
finally:
    server.terminate()
    server.wait()
    shutil.rmtree(scratch, ignore_errors=True)
    if seed_cache:
        shutil.rmtree(seed_cache, ignore_errors=True)
        seed_cache = None
report("/bin/true (process start alone)", [run_once(["/bin/true"])[1] for _ in range(runs)])
print(load())
