#!/usr/bin/env python3
"""CPU time of an idle main window with a file open, against a bare window with the program's timer.

  idle_bench.py [program] [seconds] [rounds]

Starts the program on a virtual X display of its own (Xvfb, 1600x1000) with a fresh settings root and
a 10 s stereo Wave file on the command line, waits until the start is over (the plug-in scan of a
first start included: two seconds in a row below 5% of a core), then reads the process's CPU time
(user + system, /proc/PID/stat) over the given seconds (default 20). The edit cursor blinks all that
time; nothing else should run. Below the ratio, each side's threads that ran: their CPU time over the
seconds and their wakes a second (voluntary context switches), medians over the rounds, to show which
thread costs what beside the timer's 100 wakes a second.
The reference, measured the same way in the same rounds (interleaved, medians printed): the bare
window of the start-up benchmark (bare_qapplication) with an empty timer of the program's regular
period, 10 ms, which the program keeps from its main window's start to its quit. Each wake of a
thread costs the same in both, and on a loaded machine it costs more: the difference is what the
program adds to its own timer.
Use a release build without sanitizers: the benchmarks' own, build/bench (README).
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/bench/source/varnelo")
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
reference = os.path.join(os.path.dirname(program), "../bench/bare_qapplication")
regular_timer_ms = 10
tick = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """The process's CPU time: its threads' run time in nanoseconds where the kernel keeps it
    (schedstat), else user + system in clock ticks, too coarse for an idle window over seconds."""
    total, exact = 0, True
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
    except (OSError, ValueError, IndexError):
        exact = False
    if exact:
        return total / 1e9
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


def thread_costs(pid):
    """Per thread id: its name, run time in nanoseconds and voluntary context switches (its wakes)."""
    costs = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            folder = "/proc/%d/task/%s/" % (pid, task)
            with open(folder + "comm") as comm, open(folder + "schedstat") as stat, open(folder + "status") as status:
                name, run = comm.read().strip(), int(stat.read().split()[0])
                wakes = next(int(line.split()[1]) for line in status if line.startswith("voluntary_ctxt_switches"))
            costs[task] = (name, run, wakes)
        except (OSError, ValueError, IndexError, StopIteration):
            pass
    return costs


def thread_deltas(before, after, wall):
    """Per thread name (threads of one name added up): CPU milliseconds and wakes a second over wall."""
    deltas = {}
    for task, (name, run, wakes) in after.items():
        if task in before:
            _, run0, wakes0 = before[task]
            if run > run0 or wakes > wakes0:
                cpu, rate = deltas.get(name, (0.0, 0.0))
                deltas[name] = (cpu + (run - run0) / 1e6, rate + (wakes - wakes0) / wall)
    return deltas


def make_file(folder):
    name = os.path.join(folder, "ten seconds.wav")
    rate, channels, width = 44100, 2, 2
    frames = 10 * rate
    with open(name, "wb") as out:
        data = frames * channels * width
        out.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVE")
        out.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * width,
                                        channels * width, 8 * width))
        out.write(b"data" + struct.pack("<I", data))
        # A saw, so that the panes have a waveform to draw.
        out.write(b"".join(struct.pack("<hh", (i % 400) * 80 - 16000, 16000 - (i % 400) * 80) for i in range(frames)))
    return name


def measure(arguments, display, home):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE", "QT_LOGGING_RULES", "SESSION_MANAGER",
                 "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_XCB_GL_INTEGRATION="none",
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    process = subprocess.Popen(arguments, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 180
        quiet = 0
        last = cpu_seconds(process.pid)
        while quiet < 2:
            if time.time() > deadline or process.poll() is not None:
                sys.exit("%s never went idle" % arguments[0])
            time.sleep(1.0)
            now = cpu_seconds(process.pid)
            quiet = quiet + 1 if now - last < 0.05 else 0
            last = now
        threads = thread_costs(process.pid)
        start_cpu, start = cpu_seconds(process.pid), time.perf_counter()
        time.sleep(seconds)
        used, wall = cpu_seconds(process.pid) - start_cpu, time.perf_counter() - start
        threads = thread_deltas(threads, thread_costs(process.pid), wall)
    finally:
        process.terminate()
        process.wait()
    return 100.0 * used / wall, threads


def print_threads(title, rounds_threads):
    names = sorted({name for threads in rounds_threads for name in threads},
                   key=lambda name: -statistics.median(t.get(name, (0.0, 0.0))[0] for t in rounds_threads))
    print(title)
    for name in names:
        cpu = statistics.median(t.get(name, (0.0, 0.0))[0] for t in rounds_threads)
        rate = statistics.median(t.get(name, (0.0, 0.0))[1] for t in rounds_threads)
        print("  %-44s %8.2f ms CPU %7.1f wakes/s" % (name, cpu, rate))


if not os.access(program, os.X_OK):
    sys.exit("no program at %s" % program)
if not os.access(reference, os.X_OK):
    sys.exit("no reference at %s (build the target bare_qapplication)" % reference)
print("load average %.1f %.1f %.1f on %d cores" % (os.getloadavg() + (os.cpu_count(),)))
server, display = start_xvfb("1600x1000x24")
ours, bare, ours_threads, bare_threads = [], [], [], []
try:
    with tempfile.TemporaryDirectory() as scratch:
        audio = make_file(scratch)
        for index in range(rounds):
            cpu, threads = measure([reference, "--tick", str(regular_timer_ms)], display,
                                   os.path.join(scratch, "bare%d" % index))
            bare.append(cpu)
            bare_threads.append(threads)
            cpu, threads = measure([program, audio], display, os.path.join(scratch, "home%d" % index))
            ours.append(cpu)
            ours_threads.append(threads)
finally:
    server.terminate()
    server.wait()
ours_median, bare_median = statistics.median(ours), statistics.median(bare)
print("%-46s %6.2f%% of a core over %.0f s" % ("idle window with a file open", ours_median, seconds))
print("%-46s %6.2f%% of a core" % ("bare window with an empty %d ms timer" % regular_timer_ms, bare_median))
print("%-46s %6.2f%% of a core (%d round%s)" % ("the program above the reference", ours_median - bare_median,
                                               rounds, "" if rounds == 1 else "s"))
print("%-46s %6.2f (goal: at most 1.5)" % ("ratio to the reference", ours_median / bare_median if bare_median > 0 else 0.0))
print_threads("threads of the idle window over %.0f s:" % seconds, ours_threads)
print_threads("threads of the bare window:", bare_threads)
print("load average %.1f %.1f %.1f" % os.getloadavg())
