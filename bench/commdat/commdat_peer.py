"""The load a user would write in python: every row of a COMM.DAT kept, and
a dict of the full names NET.EQT.FRAME to their rows.

    python3 commdat_peer.py COMM.DAT
"""
import csv
import sys


def load(path):
    rows = []
    names = {}
    networks = {}
    eqts = {}
    with open(path, newline="", encoding="latin-1") as f:
        for row in csv.reader(f):
            rows.append(row)
            if not row:
                continue
            tag = row[0]
            if tag == "NETWORK" and len(row) > 3:
                networks[row[2]] = row[3]
                names[row[3]] = row
            elif tag == "EQT" and len(row) > 4:
                name = networks.get(row[2], "") + "." + row[4]
                eqts[row[3]] = name
                names[name] = row
            elif tag == "FRAME" and len(row) > 5:
                names[eqts.get(row[3], "") + "." + row[5]] = row
    return rows, names


if __name__ == "__main__":
    rows, names = load(sys.argv[1])
    print(len(rows), "rows,", len(names), "names")
