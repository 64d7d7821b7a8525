#!/usr/bin/env bash
# The performance record: builds every benchmark of bench/ in Release (in
# build-bench/, one build at a time on a shared machine), runs each one with
# repetitions in random interleaved order and prints one table: each measure
# of the project, its anchor measured in the same run, their ratio and the
# goal. Medians of wall and CPU time.
#
# Which measure goes with which anchor and goal is written in the benchmark
# sources themselves, one line per row:
#   // record: <label> | <measure> | <anchor or -> | <goal or ->
# A measure or anchor is a benchmark (its median wall and CPU time) or
# BM_Name:wall_counter[/cpu_counter] (counters the benchmark reports); a
# goal is "x<=R" (ratio to the anchor) or "ms<=N" (the measure's wall time).
# Benchmarks without a record line get a row of their own; a line
# "// record-repetitions: N" sets the repetitions of one that alternates its
# runs itself.
#
# Environment: VESK_JOBS (build jobs, default 2), VESK_RECORD_REPS
# (repetitions, default 3), VESK_RECORD_ONLY (names of bench/*.cpp to run,
# blank-separated), VESK_SEARCH_CORPUS (folder of the find-in-files corpus;
# made with gen_corpus.py when that script is found), VESK_BENCH_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
. tools/install_deps.sh
VESK_PACKAGES="$VESK_PACKAGES python3"  # the table is made with python3
vesk_install_missing

BUILD=${VESK_BENCH_BUILD:-build-bench}
JOBS=${VESK_JOBS:-2}
REPS=${VESK_RECORD_REPS:-3}
LOCK=/tmp/vesk-build.lock

names=()
for f in bench/*.cpp; do
  n=$(basename "$f" .cpp)
  if [ -n "${VESK_RECORD_ONLY:-}" ] && ! [[ " $VESK_RECORD_ONLY " == *" $n "* ]]; then continue; fi
  names+=("$n")
done

flock "$LOCK" cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVESK_SANITIZE=OFF -DVESK_BENCH=ON -DVESK_UI=ON >/dev/null
# Only the targets the benchmarks need: themselves, the program for the
# start-up runs and the demo tool chain that makes their projects.
available=$(cmake --build "$BUILD" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
targets=()
for t in vesk32 korvogen korvoc; do
  grep -qx "$t" <<<"$available" && targets+=("$t")
done
for n in "${names[@]}"; do
  grep -qx "bench_$n" <<<"$available" && targets+=("bench_$n")
done
flock "$LOCK" cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}" >"$BUILD/record-build.log" 2>&1 || {
  tail -30 "$BUILD/record-build.log"
  exit 1
}

if [ -z "${VESK_SEARCH_CORPUS:-}" ]; then
  for g in bench/gen_corpus.py ../shared/bench/gen_corpus.py; do
    [ -f "$g" ] || continue
    [ -d "$BUILD/search-corpus" ] || python3 "$g" "$BUILD/search-corpus" 5000 10 >/dev/null
    export VESK_SEARCH_CORPUS=$ROOT/$BUILD/search-corpus
    break
  done
fi

OUT=$BUILD/record
rm -rf "$OUT"
mkdir -p "$OUT"
notes=()
for n in "${names[@]}"; do
  exe=$BUILD/bin/bench_$n
  if [ ! -x "$exe" ]; then
    notes+=("bench_$n was not built (its libraries are missing)")
    continue
  fi
  # A benchmark that alternates its runs itself may ask for fewer repetitions.
  reps=$(sed -n 's|^// record-repetitions: *\([0-9][0-9]*\).*|\1|p' "bench/$n.cpp" | head -n 1)
  cmd=("$exe" --benchmark_repetitions="${reps:-$REPS}" --benchmark_enable_random_interleaving=true
       --benchmark_out="$OUT/$n.json" --benchmark_out_format=json)
  if [ "$n" = mapped_window ]; then
    if ! command -v xvfb-run >/dev/null || ! command -v geany >/dev/null; then
      notes+=("the comparison with Geany is skipped: it needs xvfb-run and geany installed")
      continue
    fi
    cmd=(xvfb-run -a -s "-screen 0 1280x800x24" "${cmd[@]}")
  fi
  echo "running bench_$n ..." >&2
  "${cmd[@]}" >"$OUT/$n.log" 2>&1 || notes+=("bench_$n exited with an error, see $OUT/$n.log")
done

printf '%s\n' "${notes[@]+"${notes[@]}"}" >"$OUT/notes.txt"
python3 - "$OUT" "$REPS" bench/*.cpp <<'PY'
import json, os, re, sys, datetime

out, reps, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
        "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index", "per_family_instance_index"}

def load(name):
    """({run: {wall, cpu, counters...}}, {run: error}) of a benchmark's JSON; medians where repeated."""
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return None
    try:
        with open(path) as f:
            data = json.load(f)
    except ValueError:
        return {}, {"*": "no results (the benchmark broke off)"}
    medians, firsts, errors = {}, {}, {}
    for b in data.get("benchmarks", []):
        rn = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[rn] = b.get("error_message", "error")
            continue
        f = factor.get(b.get("time_unit", "ns"), 1e-6)
        entry = {"wall": b["real_time"] * f, "cpu": b["cpu_time"] * f}
        entry.update({k: v for k, v in b.items() if k not in SKIP and isinstance(v, (int, float))})
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[rn] = entry
        else:
            firsts.setdefault(rn, entry)
    runs = dict(firsts)
    runs.update(medians)
    return runs, errors

def value(results, ref):
    """(wall, cpu, unit) of a reference, or an error text."""
    bm, _, counters = ref.partition(":")
    # Run names carry the benchmark's options: BM_x/iterations:9/real_time.
    def find(d):
        return next((k for k in d if k == bm or k.startswith(bm + "/")), None)
    k = find(results[0])
    if k is None:
        e = find(results[1])
        return results[1][e] if e else results[1].get("*", "not run")
    e = results[0][k]
    if not counters:
        return e["wall"], e["cpu"], "ms"
    wall, _, cpu = counters.partition("/")
    if wall not in e:
        return "no counter " + wall
    unit = "MB" if wall.endswith("_mb") else ("" if not wall.endswith("_ms") else "ms")
    return e[wall], e.get(cpu) if cpu else None, unit

def fmt(v, unit):
    if v is None:
        return ""
    return ("%.3f" % v if abs(v) < 10 else "%.1f" % v) + (" " + unit if unit else "")

def pair(w, c, unit):
    return fmt(w, unit) + (" (" + fmt(c, unit) + ")" if c is not None else "")

rows = []
for src in sources:
    name = os.path.splitext(os.path.basename(src))[0]
    text = open(src, encoding="utf-8", errors="replace").read()
    lines = [l.split("record:", 1)[1] for l in text.splitlines() if re.match(r"\s*//\s*record:", l)]
    res = load(name)
    if res is None:
        continue
    if not lines:
        # A benchmark nobody paired: every run of it stands alone.
        names = sorted(set(res[0]) | set(res[1]))
        lines = ["%s | %s | - | -" % (n, n) for n in names]
    for line in lines:
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 4:
            continue
        label, measure, anchor, goal = parts
        m = value(res, measure)
        a = value(res, anchor) if anchor != "-" else None
        row = {"label": label, "measure": "", "anchor": "", "ratio": "", "goal": goal if goal != "-" else "", "verdict": ""}
        g = re.match(r"(x|ms)<=([0-9.]+)$", goal)
        if g:
            row["goal"] = ("<= %sx" if g.group(1) == "x" else "<= %s ms") % g.group(2)
        if isinstance(m, str):
            row["measure"] = "skipped: " + m
            rows.append(row)
            continue
        row["measure"] = pair(*m)
        ratio = None
        if isinstance(a, str):
            row["anchor"] = "skipped: " + a
        elif a is not None:
            row["anchor"] = pair(*a)
            ratio = m[0] / a[0] if a[0] else None
            cpu_ratio = m[1] / a[1] if (m[1] is not None and a[1]) else None
            row["ratio"] = ("%.2f" % ratio if ratio is not None else "") + (" (%.2f)" % cpu_ratio if cpu_ratio is not None else "")
        if g:
            limit = float(g.group(2))
            got = ratio if g.group(1) == "x" else m[0]
            row["verdict"] = "" if got is None else ("met" if got <= limit else "MISSED")
        rows.append(row)

heads = [("measure", "label"), ("value wall (cpu)", "measure"), ("anchor wall (cpu)", "anchor"),
         ("ratio wall (cpu)", "ratio"), ("goal", "goal"), ("", "verdict")]
widths = [max(len(h), *(len(r[k]) for r in rows)) if rows else len(h) for h, k in heads]
load_avg = os.getloadavg()
print("Performance record, %s, %d CPUs, load %.2f %.2f %.2f, medians of %s repetitions in random interleaved order"
      % (datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), os.cpu_count(), *load_avg, reps))
print("")
print("  ".join(h.ljust(w) for (h, _), w in zip(heads, widths)).rstrip())
print("  ".join("-" * w for w in widths))
for r in rows:
    print("  ".join(r[k].ljust(w) for (_, k), w in zip(heads, widths)).rstrip())
notes = [l.strip() for l in open(os.path.join(out, "notes.txt")) if l.strip()]
if notes:
    print("")
    for n in notes:
        print("note: " + n)
PY
