#!/usr/bin/env python3
"""Mutation run: applies each single-line breakage of scripts/mutations.txt to a copy of the
tree, rebuilds the test binary incrementally and runs the whole suite on it, then prints which
breakages no test noticed. Slow (a build and a suite run per breakage); not part of the tests.

    python3 scripts/mutate.py [--list FILE] [--only TEXT] [--work DIR] [--jobs N]

The copy lives in --work (default /tmp/shatterloop-mutate) and its build directory is reused
across breakages and across runs, so only the touched file and the link are rebuilt.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]


@dataclass
class Mutation:
    line: int
    kind: str
    file: str
    occurrence: int  # 0: the original must be unique
    original: str
    replacement: str

    def label(self) -> str:
        text = self.original.split("\n")[0].strip()
        if len(text) > 60:
            text = text[:57] + "..."
        at = f":{self.occurrence}" if self.occurrence else ""
        return f"{self.kind:8} {self.file}{at}  {text}"


def parse_list(path: Path) -> list[Mutation]:
    out = []
    for n, raw in enumerate(path.read_text().splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        parts = raw.split(" | ", 3)
        if len(parts) != 4:
            sys.exit(f"{path}:{n}: expected 'kind | file | original | replacement'")
        kind, file, original, replacement = (p.strip() for p in parts)
        occurrence = 0
        if ":" in file:
            file, occ = file.rsplit(":", 1)
            occurrence = int(occ)
        out.append(Mutation(n, kind, file, occurrence, original.replace("\\n", "\n"),
                            replacement.replace("\\n", "\n")))
    return out


def apply(text: str, m: Mutation) -> str | None:
    """The text with the breakage applied, or None when the original is not found as asked."""
    count = text.count(m.original)
    if m.occurrence == 0:
        if count != 1:
            return None
        return text.replace(m.original, m.replacement)
    if count < m.occurrence:
        return None
    at = -1
    for _ in range(m.occurrence):
        at = text.index(m.original, at + 1)
    return text[:at] + m.replacement + text[at + len(m.original):]


def sync_tree(work: Path) -> None:
    """Copies the tracked and new files of the tree into `work`, rewriting only files whose
    content changed so the reused build stays incremental; drops files gone from the tree."""
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                           check=True, capture_output=True, text=True).stdout.split()
    wanted = set()
    for rel in files:
        src = ROOT / rel
        if not src.is_file():
            continue
        wanted.add(rel)
        dst = work / rel
        data = src.read_bytes()
        if dst.is_file() and dst.read_bytes() == data:
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        dst.write_bytes(data)
    for dirpath, dirnames, filenames in os.walk(work):
        if Path(dirpath) == work:
            dirnames[:] = [d for d in dirnames if d != "build"]
        for f in filenames:
            rel = os.path.relpath(os.path.join(dirpath, f), work)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, f))


def build(work: Path, jobs: int) -> tuple[bool, str]:
    r = subprocess.run(["cmake", "--build", str(work / "build"), "-j", str(jobs), "--target",
                        "shatterloop_tests", "shatterloop_device_tests", "shatterloop"],
                       capture_output=True, text=True)
    return r.returncode == 0, r.stdout + r.stderr


def run_suite(work: Path, timeout: float) -> str:
    """'pass', 'fail' or 'timeout'."""
    b = work / "build"
    env = dict(os.environ, SHATTERLOOP_BIN=str(b / "shatterloop"))
    # The headless tests and those that open a window or a sound device are two programs.
    for suite in ("shatterloop_tests", "shatterloop_device_tests"):
        try:
            r = subprocess.run(XVFB + [str(b / suite), "--gtest_brief=1"], cwd=b, env=env,
                               capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "timeout"
        if r.returncode != 0:
            return "fail"
    return "pass"


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--list", type=Path, default=ROOT / "scripts" / "mutations.txt")
    ap.add_argument("--only", help="run only breakages whose line contains this text")
    ap.add_argument("--work", type=Path, default=Path("/tmp/shatterloop-mutate"))
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--timeout", type=float, default=300, help="seconds per suite run")
    args = ap.parse_args()

    mutations = parse_list(args.list)
    if args.only:
        mutations = [m for m in mutations if args.only in m.label() or args.only in m.original]
    work = args.work
    work.mkdir(parents=True, exist_ok=True)
    sync_tree(work)
    if not (work / "build" / "build.ninja").exists():
        subprocess.run(["cmake", "-S", str(work), "-B", str(work / "build"), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DSHATTERLOOP_BUILD_BENCH=OFF"],
                       check=True, capture_output=True)

    # Every breakage must apply to the unbroken tree, and the unbroken suite must pass.
    for m in mutations:
        if apply((work / m.file).read_text(), m) is None:
            sys.exit(f"{args.list}:{m.line}: original text not found as asked in {m.file}")
    ok, log = build(work, args.jobs)
    if not ok:
        print(log)
        sys.exit("the unbroken tree does not build")
    if run_suite(work, args.timeout) != "pass":
        sys.exit("the unbroken suite fails; fix it before a mutation run")

    results = []
    for i, m in enumerate(mutations, 1):
        path = work / m.file
        original = path.read_text()
        path.write_text(apply(original, m))
        started = time.monotonic()
        try:
            ok, _ = build(work, args.jobs)
            outcome = run_suite(work, args.timeout) if ok else "no-build"
        finally:
            path.write_text(original)
        verdict = {"pass": "SURVIVED", "fail": "killed", "timeout": "killed (timeout)",
                   "no-build": "no build"}[outcome]
        results.append((m, verdict))
        print(f"[{i:2}/{len(mutations)}] {verdict:16} {m.label()}  "
              f"({time.monotonic() - started:.0f} s)", flush=True)

    # Leave the copy's build matching the unbroken tree for the next run.
    build(work, args.jobs)

    survivors = [m for m, v in results if v == "SURVIVED"]
    unbuilt = [m for m, v in results if v == "no build"]
    print()
    kinds = sorted({m.kind for m in mutations})
    for k in kinds:
        total = sum(1 for m in mutations if m.kind == k)
        alive = sum(1 for m in survivors if m.kind == k)
        print(f"{k:8} {alive:2} of {total:2} survived")
    print(f"total: {len(survivors)} of {len(results) - len(unbuilt)} breakages survived"
          + (f" ({len(unbuilt)} did not build)" if unbuilt else ""))
    for m in survivors:
        print(f"  survived  line {m.line}: {m.label()}")
    for m in unbuilt:
        print(f"  no build  line {m.line}: {m.label()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
