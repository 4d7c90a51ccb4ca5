#!/usr/bin/python3
"""Reads a switch recording on its own and checks a VelmoraCli JSON report against it.

Every learned (status 3) entry of the Q-bridge and bridge forwarding tables whose port leads,
through dot1dBasePortIfIndex (or directly when there is no base-port table), to an interface row
with ifIndex, ifDescr, ifType, ifSpeed and ifOperStatus, on a port that is up, must be a device
of that port in the report. Prints "checked N" and every missing entry; exits 1 when one is
missing or nothing was checked.
"""

import json
import sys

FDB_Q = "1.3.6.1.2.1.17.7.1.2.2.1."
FDB_D = "1.3.6.1.2.1.17.4.3.1."
BASE_PORT = "1.3.6.1.2.1.17.1.4.1.2."
IF_ENTRY = "1.3.6.1.2.1.2.2.1."


def read(path):
    values = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split("|", 2)
            if len(parts) == 3:
                values[parts[0]] = parts[2]
    return values


def fdb_entries(values, prefix, index_arcs):
    ports, status = {}, {}
    for oid, value in values.items():
        if oid.startswith(prefix + "2."):
            ports[oid[len(prefix) + 2:]] = value
        elif oid.startswith(prefix + "3."):
            status[oid[len(prefix) + 2:]] = value
    for index, port in ports.items():
        arcs = index.split(".")
        if status.get(index) != "3" or len(arcs) < index_arcs:
            continue
        mac = "-".join("%02X" % (int(a) & 255) for a in arcs[-6:])
        yield int(port), mac


def main():
    values = read(sys.argv[1])
    report = json.load(open(sys.argv[2], encoding="utf-8"))
    base = {int(oid[len(BASE_PORT):]): int(v) for oid, v in values.items()
            if oid.startswith(BASE_PORT)}
    interfaces = {}
    for column in (1, 2, 3, 5, 8):
        prefix = IF_ENTRY + "%d." % column
        for oid, value in values.items():
            if oid.startswith(prefix):
                interfaces.setdefault(int(oid[len(prefix):]), {})[column] = value
    complete = {i: c for i, c in interfaces.items() if len(c) == 5}
    devices = {p["id"]: {d["mac"] for d in p["devices"]} for p in report["ports"]}

    expected = set()
    for port, mac in list(fdb_entries(values, FDB_Q, 7)) + list(fdb_entries(values, FDB_D, 6)):
        if_index = base.get(port) if base else port
        if if_index is None or if_index not in complete or complete[if_index][8] != "1":
            continue
        expected.add((if_index, mac))
    missing = sorted(e for e in expected if e[1] not in devices.get(e[0], set()))
    print("checked %d" % len(expected))
    for if_index, mac in missing:
        print("missing %s on ifIndex %d" % (mac, if_index))
    return 1 if missing or not expected else 0


if __name__ == "__main__":
    sys.exit(main())
