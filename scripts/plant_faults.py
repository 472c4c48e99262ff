#!/usr/bin/env python3
"""Plants the one-line faults of scripts/faults.txt one at a time in a copy of the committed tree,
rebuilds, runs the suite, and reports the faults the suite did not notice: places where a test is
missing, or where the change is not observable at all.

    python3 scripts/plant_faults.py [--sanitize] [--keep DIR] [--only WORD]

It works on `git archive HEAD` in a scratch folder, never on the working tree, and leaves out the
tests that need Ardour, ThreadSanitizer, Wine or minutes of time."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SKIPPED_TESTS = "ardour|tsan|windows|soak"


def read_faults():
    faults = []
    for number, line in enumerate((ROOT / "scripts" / "faults.txt").read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4:
            sys.exit(f"faults.txt:{number}: expected four tab-separated fields")
        path, original, replacement, what = fields
        faults.append((path, original.replace("\\n", "\n"), replacement.replace("\\n", "\n"), what))
    return faults


def run(command, cwd, log):
    return subprocess.run(command, cwd=cwd, stdout=log, stderr=subprocess.STDOUT).returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keep", help="folder to work in, kept afterwards")
    parser.add_argument("--only", help="only the faults whose description holds this word")
    parser.add_argument("--sanitize", action="store_true",
                        help="build with AddressSanitizer and UBSan, which see reads past a buffer")
    args = parser.parse_args()

    work = Path(args.keep or tempfile.mkdtemp(prefix="marlune-faults-"))
    tree = work / "tree"
    if tree.exists():
        shutil.rmtree(tree)
    tree.mkdir(parents=True)
    archive = subprocess.run(["git", "archive", "HEAD"], cwd=ROOT, capture_output=True, check=True)
    subprocess.run(["tar", "-x", "-C", str(tree)], input=archive.stdout, check=True)
    jobs = str(os.cpu_count() or 2)
    log_path = work / "log.txt"
    with open(log_path, "w") as log:
        build = ["cmake", "--build", "build", "-j", jobs]
        test = ["ctest", "--test-dir", "build", "-j", jobs, "-E", SKIPPED_TESTS]
        configure = ["cmake", "-S", ".", "-B", "build", "-DCMAKE_BUILD_TYPE=Release",
                     f"-DMARLUNE_SANITIZE={'ON' if args.sanitize else 'OFF'}"]
        if run(configure, tree, log) or \
                run(build, tree, log) or run(test, tree, log):
            sys.exit(f"the unchanged tree does not build or pass: see {log_path}")

        faults = read_faults()
        if args.only:
            faults = [f for f in faults if args.only in f[3]]
        survivors = []
        for path, original, replacement, what in faults:
            source = tree / path
            text = source.read_text()
            if text.count(original) != 1:
                print(f"  ?  {what}: the text is not found once in {path}")
                continue
            source.write_text(text.replace(original, replacement))
            try:
                if run(build, tree, log):
                    outcome = "does not build"
                elif run(test, tree, log):
                    outcome = "caught"
                else:
                    outcome = "SURVIVED"
                    survivors.append(what)
            finally:
                source.write_text(text)
            print(f"  {'!' if outcome == 'SURVIVED' else ' '}  {what} ({path}): {outcome}",
                  flush=True)
        run(build, tree, log)
    print(f"{len(faults) - len(survivors)} of {len(faults)} faults caught; "
          f"{len(survivors)} survived" + (": " + "; ".join(survivors) if survivors else ""))
    if not args.keep:
        shutil.rmtree(work)
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
