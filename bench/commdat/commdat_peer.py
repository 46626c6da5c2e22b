"""The load a user would write in python: every row of a COMM.DAT kept, and
a dict of the full names NET.EQT.FRAME to their rows.

    python3 commdat_peer.py COMM.DAT
    python3 commdat_peer.py --timed

The second form is the benchmarks': for each path it reads on its input,
one a line, it answers one line, the seconds that load() alone took
(time.perf_counter around it) and the counts of its rows and names; the
interpreter's start and exit are not in the figure.
"""
import csv
import gc
import sys
import time


def load(path):
    # The rows hold strings only, so the cycle collector has nothing to
    # free; left on, it walks the growing rows over and over as they are
    # made, a quarter of the load's time.
    was = gc.isenabled()
    gc.disable()
    try:
        # The rows made in one call, then gone over: fewer steps of the
        # interpreter a row than a loop that appends each as it is read.
        with open(path, newline="", encoding="latin-1") as f:
            rows = list(csv.reader(f))
        names = {}
        networks = {}
        eqts = {}
        for row in rows:
            if not row:
                continue
            tag = row[0]
            if tag == "FRAME" and len(row) > 5:
                names[eqts.get(row[3], "") + "." + row[5]] = row
            elif tag == "EQT" and len(row) > 4:
                name = networks.get(row[2], "") + "." + row[4]
                eqts[row[3]] = name
                names[name] = row
            elif tag == "NETWORK" and len(row) > 3:
                networks[row[2]] = row[3]
                names[row[3]] = row
        return rows, names
    finally:
        if was:
            gc.enable()


def timed():
    for line in sys.stdin:
        start = time.perf_counter()
        rows, names = load(line.rstrip("\n"))
        seconds = time.perf_counter() - start
        print(seconds, len(rows), len(names), flush=True)
        del rows, names


if __name__ == "__main__":
    if sys.argv[1:] == ["--timed"]:
        timed()
    else:
        rows, names = load(sys.argv[1])
        # The rows live until the exit: frozen, they are not walked again by
        # the collector's passes as the interpreter ends.
        gc.freeze()
        print(len(rows), "rows,", len(names), "names")
