#!/usr/bin/env python3
"""The README's table of benchmark targets and scripts/bench-ratios, which
judges a run against it: every benchmark the table names exists in
vandrel_bench, and every judged row passes a run that meets its target and
fails one that misses it, with both sides of a ratio taken the same way.

    check_targets_test.py SOURCE_DIR VANDREL_BENCH
"""

import importlib.machinery
import importlib.util
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE, BENCH = Path(sys.argv[1]), sys.argv[2]
SCRIPT = SOURCE / "scripts" / "bench-ratios"

loader = importlib.machinery.SourceFileLoader("bench_ratios", str(SCRIPT))
module_of = importlib.util.spec_from_loader("bench_ratios", loader)
ratios = importlib.util.module_from_spec(module_of)
loader.exec_module(ratios)


def run_of(entries):
    """A benchmark JSON run: (name, [value of each repetition], counter or
    None) -> every repetition as Google Benchmark writes it."""
    out = []
    for name, values, counter in entries:
        for i, v in enumerate(values):
            r = {"name": f"{name}/real_time", "run_name": f"{name}/real_time",
                 "run_type": "iteration", "repetition_index": i, "iterations": 1,
                 "real_time": 1.0 if counter else v, "cpu_time": 1.0, "time_unit": "ms"}
            if counter:
                r[counter] = v
            out.append(r)
    return {"context": {}, "benchmarks": out}


def judged(rows, run):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(run, f)
    reps, errors = ratios.read_run(f.name)
    Path(f.name).unlink()
    return ratios.judge(rows, reps, errors)


def repetitions(value, counter, reference):
    """Three repetitions whose median is `value` (a time) or whose worst is
    `value` (a counter); any other statistic, or another one on the other
    side of a ratio, moves the ratio the wrong way."""
    if counter:
        return [value * 0.5, value, value * 0.4]
    return [value, value * 0.1, value * 1.05] if reference else [value, value * 0.5, value * 10]


def entries_for(row, ours, ref):
    out = []
    for figure, value in ((row.ours, ours), (row.reference, ref)):
        if figure is None:
            continue
        out.append((figure.benchmark,
                    repetitions(value * figure.divisor, figure.counter, figure is row.reference),
                    figure.counter))
    return out


def meeting(row, margin):
    """Figures for the row's own and reference figure, `margin` times its
    target (above 1 meets it, below 1 misses it)."""
    kind, n = row.target.kind, row.target.value
    if kind == "faster":
        return 10.0, 10.0 * n * margin
    if kind == "share":
        return 100.0 * n / margin, 100.0
    return n / margin, None


class TargetsTable(unittest.TestCase):
    def setUp(self):
        self.rows = ratios.read_targets(SOURCE / "README.md")

    def test_every_benchmark_named_exists(self):
        listing = subprocess.run([BENCH, "--benchmark_list_tests=true"], check=True,
                                 capture_output=True, text=True).stdout.split()
        known = {ratios.RUN_OPTION.sub("", name) for name in listing}
        named = {f.benchmark for row in self.rows for f in row.figures()}
        self.assertFalse(named - known, "named in README.md but not in vandrel_bench")

    def test_some_rows_judged(self):
        self.assertTrue(any(row.target.kind for row in self.rows))

    def test_each_target_met_and_missed(self):
        for row in self.rows:
            if not row.target.kind:
                continue
            with self.subTest(row=row.what):
                ours, ref = meeting(row, 1.1)
                _, failures = judged([row], run_of(entries_for(row, ours, ref)))
                self.assertEqual(failures, [])
                ours, ref = meeting(row, 0.9)
                table, failures = judged([row], run_of(entries_for(row, ours, ref)))
                self.assertEqual(len(failures), 1)
                self.assertIn(row.what, failures[0])
                self.assertIn("MISSED", table[-1])

    def test_absent_figure_fails_unless_the_run_was_filtered(self):
        row = next(r for r in self.rows if r.reference is not None and r.target.kind)
        ours, _ = meeting(row, 1.1)
        only_ours = run_of([(row.ours.benchmark, [ours * row.ours.divisor], row.ours.counter)])
        _, failures = judged([row], only_ours)
        self.assertEqual(len(failures), 1)
        table, failures = ratios.judge([row], {}, {}, partial=True)
        self.assertEqual(failures, [])
        self.assertIn("not run", table[-1])


class Script(unittest.TestCase):
    """The exit status and what a skipped benchmark said."""

    def run_script(self, run):
        with tempfile.TemporaryDirectory() as d:
            readme = Path(d) / "README.md"
            readme.write_text(
                f"{ratios.TABLE_MARK}\n| What | Vandrel | Reference | Target |\n|---|---|---|---|\n"
                "| A page | `BM_A` | `BM_Ref` | at least 4x faster |\n"
                "| A page's memory | `BM_Memory:page_MB` | | at most 25 MB |\n")
            path = Path(d) / "run.json"
            path.write_text(json.dumps(run))
            return subprocess.run([sys.executable, str(SCRIPT), "--readme", str(readme), str(path)],
                                  capture_output=True, text=True)

    def test_met_exits_0_and_missed_exits_1(self):
        good = [("BM_A", [10, 11, 100], None), ("BM_Ref", [50, 45, 41], None),
                ("BM_Memory", [3, 24.9], "page_MB")]
        self.assertEqual(self.run_script(run_of(good)).returncode, 0)
        slow = [("BM_A", [10, 11, 12], None), ("BM_Ref", [30, 45, 41], None),
                ("BM_Memory", [3, 24.9], "page_MB")]
        self.assertEqual(self.run_script(run_of(slow)).returncode, 1)
        heavy = [("BM_A", [10, 11, 12], None), ("BM_Ref", [50, 45, 41], None),
                 ("BM_Memory", [3, 25.1, 4], "page_MB")]
        result = self.run_script(run_of(heavy))
        self.assertEqual(result.returncode, 1)
        self.assertIn("A page's memory", result.stderr)

    def test_skipped_reference_fails_with_its_message(self):
        run = run_of([("BM_A", [10], None), ("BM_Memory", [3], "page_MB")])
        run["benchmarks"].append({"name": "BM_Ref/real_time", "run_name": "BM_Ref/real_time",
                                  "run_type": "iteration", "error_occurred": True,
                                  "error_message": "the reference tool is missing"})
        result = self.run_script(run)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the reference tool is missing", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
