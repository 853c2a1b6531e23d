#!/usr/bin/env python3
"""Times commands side by side as whole processes and prints the median ratios.

  paired_runs.py --runs N [--warmup W] [--prepare CMD] [--json FILE] \
                 --reference NAME CMD [--ours NAME CMD]...

Each round runs the reference and then every other command once, so a change in the load of a
shared machine falls on both sides of a ratio. A round gives one ratio per command (reference
time / its time), for wall time and for processor time (user + system of the process and its
children); the medians of the rounds are printed. --prepare runs (untimed) before every timed
command; --warmup rounds run first and are not counted. Commands are shell command lines.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time


def run_timed(command):
    start = time.perf_counter()
    child = subprocess.Popen(command, shell=True, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"paired_runs: failed ({os.waitstatus_to_exitcode(status)}): {command}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--prepare", default="")
    parser.add_argument("--json", default="")
    parser.add_argument("--reference", nargs=2, metavar=("NAME", "CMD"), required=True)
    parser.add_argument("--ours", nargs=2, metavar=("NAME", "CMD"), action="append", required=True)
    args = parser.parse_args()
    runs = max(args.runs, 5)  # a median of fewer runs says little on a shared machine
    commands = [tuple(args.reference)] + [tuple(c) for c in args.ours]
    times = {name: {"wall": [], "cpu": []} for name, _ in commands}
    for round_number in range(args.warmup + runs):
        for name, command in commands:
            if args.prepare:
                subprocess.run(args.prepare, shell=True, check=True)
            wall, cpu = run_timed(command)
            if round_number >= args.warmup:
                times[name]["wall"].append(wall)
                times[name]["cpu"].append(cpu)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(times, f, indent=1)

    ref_name = commands[0][0]
    ref = times[ref_name]
    width = max(len(name) for name, _ in commands)
    print(f"   {runs} rounds, each running every command once; medians:")
    print(f"   {ref_name:{width}}  {statistics.median(ref['wall']):7.3f} s wall  {statistics.median(ref['cpu']):7.3f} s cpu")
    for name, _ in commands[1:]:
        ours = times[name]
        wall_ratio = statistics.median(r / o for r, o in zip(ref["wall"], ours["wall"]))
        cpu_ratio = statistics.median(r / o for r, o in zip(ref["cpu"], ours["cpu"]))
        print(f"   {name:{width}}  {statistics.median(ours['wall']):7.3f} s wall  {statistics.median(ours['cpu']):7.3f} s cpu"
              f"   ratio ({ref_name} / {name}): {wall_ratio:5.2f}x wall, {cpu_ratio:5.2f}x cpu")


if __name__ == "__main__":
    main()
