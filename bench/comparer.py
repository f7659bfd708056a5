#!/usr/bin/env python3
"""The comparison benchmarks of the marking engine, in one table.

Runs, side by side on this machine: the syllable splitter against libhyphen in
one process; "Orvane_Marquage syllabes" against the libhyphen tool
(bench/hyphen_syllables) as whole processes; each marking of
"Orvane_Marquage page" against the floor program (bench/orvane_floor) on a
page of 1,000,000 words; the markings on 100,000 words; the cost per word from
10,000 to 1,000,000 words; the peak memory; one keystroke in the sound field.

    bench/comparer.sh [BUILD_FOLDER] [REPETITIONS]

Times are processor times (user + system) of the whole process, the median of
REPETITIONS runs (5 unless told), ours and the peer's taken in turn.
"""
import filecmp
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
REPS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
WORDS = "/usr/share/dict/french"
MARQUAGE = os.path.join(BUILD, "maitre/marking/Orvane_Marquage")
BENCH = os.path.join(BUILD, "bench/bench_marking")
HYPHEN = os.path.join(BUILD, "bench/hyphen_syllables")
FLOOR = os.path.join(BUILD, "bench/orvane_floor")
MARKINGS = ["syllabes-couleurs", "syllabes-tirets", "lettres-muettes", "phrases-couleurs",
            "son=ou"]

for program in (MARQUAGE, BENCH, HYPHEN, FLOOR):
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the benchmarks first "
                 f"(cmake --build {BUILD} --target bench_marking hyphen_syllables "
                 "orvane_floor Orvane_Marquage)")
if not os.path.exists(WORDS):
    sys.exit(f"{WORDS} is missing (package wfrench)")

work = tempfile.mkdtemp(prefix="orvane-bench-",
                        dir="/dev/shm" if os.path.isdir("/dev/shm") else None)


def run(args, stdin=os.devnull, stdout=os.devnull, kernel=None, check=True):
    """One whole process: (processor seconds, wall seconds, peak resident bytes).
    kernel: the tool's kernel forced through ORVANE_KERNEL."""
    env = dict(os.environ)
    env.pop("ORVANE_KERNEL", None)
    if kernel:
        env["ORVANE_KERNEL"] = kernel
    with open(stdin, "rb") as fin, open(stdout, "wb") as fout:
        start = time.perf_counter()
        p = subprocess.Popen(args, stdin=fin, stdout=fout, stderr=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0 and check:
        sys.exit(f"{' '.join(args)} failed ({p.returncode})")
    if p.returncode != 0:
        return None
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss * 1024


def paired(a, b, **kw_a):
    """Medians of a and b run in turn: (cpu a, wall a, cpu b, wall b)."""
    ra, rb = [], []
    for _ in range(REPS):
        ra.append(a())
        rb.append(b())
    med = lambda rs, i: statistics.median(r[i] for r in rs)
    return med(ra, 0), med(ra, 1), med(rb, 0), med(rb, 1)


def page(words):
    path = os.path.join(work, f"page{words}.html")
    if not os.path.exists(path):
        subprocess.run([BENCH, "--ecrire-page", path, str(words)], check=True)
    return path


def long_lines_page():
    """About 1,000,000 words in lines of about 95 KB."""
    path = os.path.join(work, "lignes95k.html")
    with open(WORDS, encoding="utf-8") as f:
        words = [w for w in f.read().split("\n") if w]
    marks = [" ", " ", " ", ", ", ". ", " ! ", " ? "]
    with open(path, "w", encoding="cp1252", errors="xmlcharrefreplace", newline="") as f:
        f.write("<html><body>\r\n<!--DEBUT-->\r\n<img src=\"a.jpg\">\r\n")
        n = 0
        while n < 1_000_000:
            line = []
            size = 0
            while size < 95 * 1024 - 40:
                w = words[(n * 7919) % len(words)] + marks[n % len(marks)]
                line.append(w)
                size += len(w.encode("cp1252", "xmlcharrefreplace"))
                n += 1
            f.write("".join(line) + "<br>\r\n")
        f.write("<!--FIN-->\r\n</body></html>\r\n")
    return path


rows = []
KERNELS = ("portable", "sse2", "avx512")
# The kernels this processor has: the tool refuses the others.
HAVE = [k for k in KERNELS if run([MARQUAGE, "syllabes"], kernel=k, check=False) is not None]


def row(figure, ours, peer, ratio, target, met, kernels=None):
    """kernels: the figure with each kernel forced, by name."""
    kernels = kernels or {}
    cells = tuple(kernels.get(k, "" if k in HAVE else "lacking") for k in KERNELS)
    rows.append((figure, ours, peer, ratio, target, "yes" if met else "NO") + cells)


def per_kernel(args, stdin=os.devnull, stdout=os.devnull):
    """The median processor seconds of args with each kernel forced, in turn."""
    times = {k: [] for k in HAVE}
    for _ in range(REPS):
        for k in HAVE:
            times[k].append(run(args, stdin, stdout, kernel=k)[0])
    return {k: statistics.median(t) for k, t in times.items()}


def kernel_cells(times):
    return {k: ms(t) for k, t in times.items()}


def plain_within(figure, times):
    """A row: the plain C++ kernel against the best kernel, target 3 times."""
    best = min(times.values())
    ratio = times["portable"] / best
    row(figure + ", plain C++ kernel against the best", ms(times["portable"]), ms(best),
        f"{ratio:.1f}x", "<= 3x", ratio <= 3)


def ms(s):
    return f"{s * 1e3:.1f} ms"


# 1. The splitter in one process, side by side with libhyphen.
out = subprocess.run([BENCH, "--benchmark_filter=BM_SyllabifyContreLibhyphen",
                      "--benchmark_format=json"], check=True, capture_output=True, text=True)
b = json.loads(out.stdout)["benchmarks"][0]
row("Syllabify, 346k words of wfrench, one process",
    f"{b['syllabify_ms']:.1f} ms", f"{b['libhyphen_ms']:.1f} ms (hnj_hyphen_hyphenate2)",
    f"{b['rapport']:.1f}x faster", ">= 8x", b["rapport"] >= 8)

# 2. The syllabes command against the libhyphen tool.
ca, wa, cb, wb = paired(lambda: run([MARQUAGE, "syllabes"], WORDS),
                        lambda: run([HYPHEN], WORDS))
kt = per_kernel([MARQUAGE, "syllabes"], WORDS)
row("Orvane_Marquage syllabes, 346k words, whole process", ms(ca),
    f"{ms(cb)} (hyphen_syllables)", f"{cb / ca:.1f}x faster", ">= 5x", cb / ca >= 5,
    kernel_cells(kt))
plain_within("Orvane_Marquage syllabes", kt)

# 3. Each marking at 1M words against the floor, writing to a file.
big = page(1_000_000)
outfile = os.path.join(work, "sortie.html")
for m in MARKINGS:
    run([MARQUAGE, "page", m, big], stdout=outfile)
    size = os.path.getsize(outfile)
    ca, wa, cb, wb = paired(lambda: run([MARQUAGE, "page", m, big], stdout=outfile),
                            lambda: run([FLOOR, big, str(size)], stdout=outfile))
    kt = per_kernel([MARQUAGE, "page", m, big], stdout=outfile)
    row(f"page {m}, 1M words ({size / 1e6:.0f} MB out)", ms(ca), f"{ms(cb)} (floor)",
        f"{ca / cb:.1f}x the floor", "<= 3x", ca <= 3 * cb, kernel_cells(kt))
    plain_within(f"page {m}, 1M words", kt)

# 3b. The editor writes the same bytes as the tool for each marking at 1M words.
edited = os.path.join(work, "editeur.html")
for m in MARKINGS:
    run([MARQUAGE, "page", m, big], stdout=outfile)
    run([BENCH, "--comme-editeur", m, big, edited])
    same = filecmp.cmp(outfile, edited, shallow=False)
    row(f"page {m}, 1M words, editor's bytes", "the tool's" if same else "DIFFERENT", "", "",
        "the same bytes", same)

# 4. Each marking at 100k words, whole process.
mid = page(100_000)
for m in MARKINGS:
    rs = [run([MARQUAGE, "page", m, mid], stdout=outfile) for _ in range(REPS)]
    cpu = statistics.median(r[0] for r in rs)
    wall = statistics.median(r[1] for r in rs)
    row(f"page {m}, 100k words", f"{ms(cpu)} (wall {ms(wall)})", "", "", "< 100 ms",
        cpu < 0.1)

# 5. Cost per word from 10k to 1M words (in one process, from the file to
# /dev/null, so that neither the start of the process nor the disk counts).
# The speed of this shared machine moves between runs by up to half, so the
# sizes are compared side by side: in each round, one run of the benchmark
# program measures the three sizes of a marking in a row; the spread of a
# marking is taken round by round, and its median over the rounds is the
# figure.
rounds = max(REPS, 9)
perword = {}  # marking -> words -> ns per word, one per round
for r in range(rounds):
    for m in range(len(MARKINGS)):
        out = subprocess.run([BENCH, f"--benchmark_filter=BM_MarquerFichier/marquage:{m}/",
                              "--benchmark_format=json", "--benchmark_min_time=0.2",
                              f"--pages={work}"],
                             check=True, capture_output=True, text=True)
        for b in json.loads(out.stdout)["benchmarks"]:
            words = int(b["run_name"].split("/")[2].split(":")[1])
            perword.setdefault(m, {}).setdefault(words, []).append(b["cpu_time"] * 1e6 / words)
for m, costs in sorted(perword.items()):
    sizes = sorted(costs)
    spreads = [max(costs[w][r] for w in sizes) / min(costs[w][r] for w in sizes) - 1
               for r in range(rounds)]
    spread = statistics.median(spreads)
    detail = " / ".join(f"{statistics.median(costs[w]):.0f}" for w in sizes)
    row(f"{MARKINGS[m]}: ns per word at 10k / 100k / 1M", detail, "",
        f"{spread * 100:.0f}% apart", "within 15%", spread <= 0.15)

# 6. Peak memory. A child of this script starts as a copy of it, and that copy
# counts in the child's peak, so the tool is started by GNU time when there is
# one (package time), whose own copy is small.
def peak_memory(args):
    if os.access("/usr/bin/time", os.X_OK):
        report = os.path.join(work, "time.txt")
        run(["/usr/bin/time", "-f", "%M", "-o", report] + args, stdout=outfile)
        with open(report) as f:
            return int(f.read().split()[-1]) * 1024
    return run(args, stdout=outfile)[2]


longp = long_lines_page()
for name, path in (("1M words", big), ("lines of 95 KB, 1M words", longp)):
    peak = max(peak_memory([MARQUAGE, "page", m, path]) for m in MARKINGS)
    row(f"peak memory, worst marking, {name}", f"{peak / 2**20:.1f} MB", "", "", "< 32 MB",
        peak < 32 * 2**20)

# 7. One keystroke in the sound field on a 1,000-word page, file moves included,
# through the page engine and, in the same run, repetitions interleaved at
# random, through the text engine it replaced (the tests' reference).
out = subprocess.run([BENCH, "--benchmark_filter=BM_SoundKeystroke",
                      "--benchmark_format=json", f"--benchmark_repetitions={max(REPS, 9)}",
                      "--benchmark_enable_random_interleaving=true",
                      "--benchmark_report_aggregates_only=true"],
                     check=True, capture_output=True, text=True)
keystroke = {}
for b in json.loads(out.stdout)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        keystroke[b["run_name"]] = (b["cpu_time"] / 1e3, b["real_time"] / 1e3)  # us to ms
cpu, wall = keystroke["BM_SoundKeystroke"]
rcpu, rwall = keystroke["BM_SoundKeystrokeReference"]
row("keystroke, sound field, 1,000 words, median CPU", f"{cpu:.2f} ms",
    f"{rcpu:.2f} ms (text engine, same run)", f"{cpu / rcpu:.2f}x", "<= 1x and < 1 ms",
    cpu <= rcpu and cpu < 1)
row("keystroke, same, median wall", f"{wall:.2f} ms", f"{rwall:.2f} ms (text engine)",
    f"{wall / rwall:.2f}x", "< 2 ms", wall < 2)

# 8. From the key to the page shown, the editor offscreen, in pairs of rounds
# against the same keystroke through the text engine (the tests' reference).
editor = os.path.join(BUILD, "bench/bench_key_to_page")
if os.access(editor, os.X_OK):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QTWEBENGINE_DISABLE_SANDBOX="1")
    out = subprocess.run([editor, str(max(REPS, 5) * 4)], check=True, capture_output=True,
                         text=True, env=env, cwd=work)
    wall, rwall, work_cpu, rwork_cpu = (float(x) for x in out.stdout.split()[:4])
    row("key to page shown in the editor's view, median of pairs", f"{wall:.1f} ms",
        f"{rwall:.1f} ms (text engine, same run)", f"{wall / rwall:.2f}x", "<= 46 ms",
        wall <= 46)
    row("keystroke's processor time in the editor, median of pairs", f"{work_cpu:.2f} ms",
        f"{rwork_cpu:.2f} ms (text engine)", f"{work_cpu / rwork_cpu:.2f}x", "<= 0.32 ms",
        work_cpu <= 0.32)

head = ("Figure", "Ours", "Peer or floor", "Ratio", "Target", "Met?") + tuple(
    f"{k} forced" for k in KERNELS)
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for r in rows:
    print("| " + " | ".join(r) + " |")
print(f"\n{time.strftime('%Y-%m-%d %H:%M')} UTC, load average "
      f"{os.getloadavg()[0]:.1f}, {REPS} runs each, build {BUILD}")
subprocess.run(["rm", "-rf", work])
