#!/usr/bin/env python3
"""A second launch that hands its file over to the running instance, in one script with its reference.

  forward_bench.py [program] [runs]

Measures (median, min and max in ms):
  - a forwarding launch: "varnelo other.wav" from another folder while an instance runs, the whole
    process (goal: at most the program's start to the first line of its built-in tests, the reference);
  - the reference, "-testNoUi" from the start of the process to its first test line, measured in
    alternation with the forwarding launches so that the machine's load falls on both alike;
  - the running instance's resident memory before and after 50 forwarded opens of the file that is open
    already (goal: within 2 MiB; each answers the document that is open).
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


def environment(home):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE"):
        env.pop(name, None)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    env["QT_LOGGING_RULES"] = "Log.CommandLine.info=true"
    return env


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def report(label, values):
    ms = [v * 1000.0 for v in values]
    print("%-44s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)"
          % (label, statistics.median(ms), min(ms), max(ms), len(ms)))


def timed(arguments, env, cwd, first_line=None):
    start = time.perf_counter()
    process = subprocess.Popen(arguments, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = None
    for line in process.stdout:
        if first is None and first_line and first_line in line:
            first = time.perf_counter() - start
    code = process.wait()
    if code != 0:
        sys.exit("%s ended with %d" % (" ".join(arguments), code))
    return first if first_line else time.perf_counter() - start


if not os.access(program, os.X_OK):
    sys.exit("no program at %s" % program)

with tempfile.TemporaryDirectory() as home:
    os.makedirs(os.path.join(home, "config"))
    os.makedirs(os.path.join(home, "runtime"), mode=0o700)
    for folder in ("a", "b"):
        os.makedirs(os.path.join(home, folder))
    subprocess.check_call(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(home, "a", "t.wav"),
                           "synth", "1", "sine", "440"])
    subprocess.check_call(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(home, "b", "other.wav"),
                           "synth", "1", "sine", "440"])
    env = environment(home)
    running = subprocess.Popen([program, "t.wav"], env=env, cwd=os.path.join(home, "a"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for line in running.stderr:
        if b"Opened " in line:
            break
    # The reference runs with a settings root of its own, so it never meets the running instance.
    with tempfile.TemporaryDirectory() as other:
        os.makedirs(os.path.join(other, "config"))
        os.makedirs(os.path.join(other, "runtime"), mode=0o700)
        reference_env = environment(other)
        timed([program, "-testNoUi"], reference_env, other, b"Start testing of TTests")
        forwards, references = [], []
        for _ in range(runs):
            forwards.append(timed([program, "other.wav"], env, os.path.join(home, "b")))
            references.append(timed([program, "-testNoUi"], reference_env, other, b"Start testing of TTests"))
    report("forwarding launch, whole process", forwards)
    report("reference: -testNoUi to its first test line", references)
    print("%-44s median %7.2f   (goal: at most 1)" % ("ratio", statistics.median(forwards) / statistics.median(references)))
    before = rss_kib(running.pid)
    for _ in range(50):
        timed([program, "other.wav"], env, os.path.join(home, "b"))
    time.sleep(1)
    after = rss_kib(running.pid)
    print("%-44s %7d KiB -> %7d KiB   (%+d KiB; goal: within 2048)" % ("running instance RSS, 50 forwarded opens",
                                                                     before, after, after - before))
    subprocess.call([program, "--quit"], env=env, cwd=os.path.join(home, "b"), stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
    running.stderr.close()
    running.wait()
