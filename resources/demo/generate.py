#!/usr/bin/python3
"""Writes the demo's simulated switch, router and device agents as .snmprec files.

One snmpsim instance (v2c architecture) serves them all on port 161 of their addresses in a
private network namespace (lan.sh); the data file is chosen by community and endpoint
("public/<transport id>"): endpoint 0 (198.18.10.2) is the switch, 1 (198.18.10.254) the
router, 2.. the devices, which answer with their system name only. The addresses are from the
benchmarking range 198.18.0.0/15. Run it again after changing the plan below.
"""

import os
import sys

# (ifIndex, name, alias, speed in bit/s, oper status, duplex 2 half / 3 full)
PORTS = [
    (1, "GigabitEthernet0/1", "Reception printer", 1000000000, 1, 3),
    (2, "GigabitEthernet0/2", "", 1000000000, 1, 3),
    (3, "GigabitEthernet0/3", "spare", 1000000000, 2, 3),
    (4, "GigabitEthernet0/4", "Desk 4, two machines", 1000000000, 1, 3),
    (5, "GigabitEthernet0/5", "Meeting room", 1000000000, 1, 3),
    (6, "GigabitEthernet0/6", "", 1000000000, 2, 3),
    (7, "FastEthernet0/7", "Old printer", 100000000, 1, 2),
    (8, "GigabitEthernet0/8", "Uplink to router", 1000000000, 1, 3),
]

# (port, MAC, address, system name, VLAN); the vendors come from the MAC's first three bytes.
DEVICES = [
    (1, "3cd92b112201", "198.18.10.11", "printer-hp", 10),
    (2, "b827eb000002", "198.18.10.12", "pi-sensor", 10),
    (4, "001b63aabb04", "198.18.10.14", "macbook-anna", 10),
    (4, "5c260a000044", "198.18.10.15", "dell-ws", 20),
    (5, "f4f5d8000005", "198.18.10.16", "chromecast", 20),
    (7, "0017c8000007", "198.18.10.17", "kyocera", 10),
    (8, "005054000008", "198.18.10.254", "demo-router", 1),
]

# VLAN number: (name, member ports); the switch keeps one bridge table per VLAN, read through
# the community "public@<VLAN>".
VLANS = {1: ("default", range(1, 9)), 10: ("office", [1, 2, 4, 7, 8]), 20: ("voice", [4, 5, 8])}

SWITCH_MAC = "0050540000fe"
SWITCH_ADDRESS = "198.18.10.2"
ROUTER_ADDRESS = "198.18.10.254"


def oid_key(line):
    return [int(part) for part in line.split("|", 1)[0].split(".")]


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        for line in sorted(lines, key=oid_key):  # snmpsim walks in file order
            f.write(line + "\n")


def system(descr, name, uptime, services):
    return [
        "1.3.6.1.2.1.1.1.0|4|" + descr,
        "1.3.6.1.2.1.1.2.0|6|1.3.6.1.4.1.8072.3.2.10",
        "1.3.6.1.2.1.1.3.0|67|%d" % uptime,
        "1.3.6.1.2.1.1.4.0|4|it@demo.test",
        "1.3.6.1.2.1.1.5.0|4|" + name,
        "1.3.6.1.2.1.1.6.0|4|Demo office",
        "1.3.6.1.2.1.1.7.0|2|%d" % services,
    ]


def mac_index(mac):
    return ".".join(str(int(mac[i:i + 2], 16)) for i in range(0, 12, 2))


def switch_lines():
    lines = system("Demo 8-port managed switch", "demo-switch", 123456700, 2)
    lines.append("1.3.6.1.2.1.2.1.0|2|%d" % len(PORTS))
    for index, name, alias, speed, oper, duplex in PORTS:
        t = ".%d" % index
        lines += [
            "1.3.6.1.2.1.2.2.1.1" + t + "|2|%d" % index,
            "1.3.6.1.2.1.2.2.1.2" + t + "|4|" + name,
            "1.3.6.1.2.1.2.2.1.3" + t + "|2|6",
            "1.3.6.1.2.1.2.2.1.5" + t + "|66|%d" % speed,
            "1.3.6.1.2.1.2.2.1.6" + t + "|4x|" + SWITCH_MAC[:10] + "%02x" % index,
            "1.3.6.1.2.1.2.2.1.7" + t + "|2|1",
            "1.3.6.1.2.1.2.2.1.8" + t + "|2|%d" % oper,
            "1.3.6.1.2.1.2.2.1.9" + t + "|67|%d" % (1000 * index),
            "1.3.6.1.2.1.2.2.1.13" + t + "|65|%d" % (index * 3),
            "1.3.6.1.2.1.2.2.1.14" + t + "|65|%d" % (2 if index == 7 else 0),
            "1.3.6.1.2.1.2.2.1.19" + t + "|65|0",
            "1.3.6.1.2.1.2.2.1.20" + t + "|65|0",
            "1.3.6.1.2.1.31.1.1.1.1" + t + "|4|" + name.replace("igabitEthernet", "i")
            .replace("astEthernet", "a"),
            "1.3.6.1.2.1.31.1.1.1.15" + t + "|66|%d" % (speed // 1000000),
            "1.3.6.1.2.1.31.1.1.1.18" + t + "|4|" + alias,
            "1.3.6.1.2.1.10.7.2.1.1" + t + "|2|%d" % index,
            "1.3.6.1.2.1.10.7.2.1.19" + t + "|2|%d" % duplex,
            "1.3.6.1.2.1.17.1.4.1.1" + t + "|2|%d" % index,
            "1.3.6.1.2.1.17.1.4.1.2" + t + "|2|%d" % index,
        ]
    lines += bridge_lines(None)
    for vlan, (name, ports) in VLANS.items():
        bits = 0
        for port in ports:
            bits |= 0x80 >> (port - 1)
        lines += [
            "1.3.6.1.2.1.17.7.1.4.2.1.4.0.%d|4x|%02x" % (vlan, bits),
            "1.3.6.1.2.1.17.7.1.4.3.1.1.%d|4|%s" % (vlan, name),
        ]
    return lines


def bridge_lines(vlan):
    """The bridge's port count and forwarding table: every MAC, or those of one VLAN."""
    lines = [
        "1.3.6.1.2.1.17.1.1.0|4x|" + SWITCH_MAC,
        "1.3.6.1.2.1.17.1.2.0|2|%d" % len(PORTS),
    ]
    for port, mac, _, _, mac_vlan in DEVICES:
        if vlan is not None and mac_vlan != vlan:
            continue
        i = "." + mac_index(mac)
        lines += [
            "1.3.6.1.2.1.17.4.3.1.1" + i + "|4x|" + mac,
            "1.3.6.1.2.1.17.4.3.1.2" + i + "|2|%d" % port,
            "1.3.6.1.2.1.17.4.3.1.3" + i + "|2|3",
        ]
    return lines


def vlan_view_lines(vlan):
    """What the switch answers in one VLAN's context: system, base ports, that VLAN's table."""
    lines = system("Demo 8-port managed switch", "demo-switch", 123456700, 2)
    for index, _, _, _, _, _ in PORTS:
        lines += [
            "1.3.6.1.2.1.17.1.4.1.1.%d|2|%d" % (index, index),
            "1.3.6.1.2.1.17.1.4.1.2.%d|2|%d" % (index, index),
        ]
    return lines + bridge_lines(vlan)


def router_lines():
    lines = system("Demo router", "demo-router", 98765400, 78)
    lines += [
        "1.3.6.1.2.1.2.1.0|2|1",
        "1.3.6.1.2.1.2.2.1.1.1|2|1",
        "1.3.6.1.2.1.2.2.1.2.1|4|lan0",
        "1.3.6.1.2.1.2.2.1.6.1|4x|005054000008",
        "1.3.6.1.2.1.2.2.1.8.1|2|1",
    ]
    for _, mac, address, _, _ in DEVICES:
        if address == ROUTER_ADDRESS:
            continue
        i = ".1." + address
        lines += [
            "1.3.6.1.2.1.4.22.1.1" + i + "|2|1",
            "1.3.6.1.2.1.4.22.1.2" + i + "|4x|" + mac,
            "1.3.6.1.2.1.4.22.1.3" + i + "|64|" + address,
            "1.3.6.1.2.1.4.22.1.4" + i + "|2|3",
        ]
    return lines


def device_lines(name):
    return system("Demo host", name, 4242000, 72)


def endpoints():
    """The snmpsim endpoints in transport-id order: switch, router, then each device."""
    hosts = [SWITCH_ADDRESS, ROUTER_ADDRESS]
    hosts += [a for _, _, a, _, _ in DEVICES if a not in hosts]
    return hosts


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    names = {address: name for _, _, address, name, _ in DEVICES}
    for number, host in enumerate(endpoints()):
        if host == SWITCH_ADDRESS:
            lines = switch_lines()
        elif host == ROUTER_ADDRESS:
            lines = router_lines()
        else:
            lines = device_lines(names[host])
        write(os.path.join(out, "public", "1.3.6.1.6.1.1.%d.snmprec" % number), lines)
    for vlan in VLANS:
        if vlan != 1:
            write(os.path.join(out, "public@%d" % vlan, "1.3.6.1.6.1.1.0.snmprec"),
                  vlan_view_lines(vlan))
    with open(os.path.join(out, "endpoints"), "w") as f:
        f.write("\n".join(endpoints()) + "\n")


if __name__ == "__main__":
    main()
