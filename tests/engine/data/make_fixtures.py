#!/usr/bin/env python3
"""Writes the engine's small simulated switches (snmpsim .snmprec files, sorted by numeric OID).

Community (and SNMPv3 context) = file name without .snmprec:
  qbridge            standard Q-bridge switch: base ports 11-15 on ifIndex 1-5, dot1qTpFdbTable
                     in databases 1 and 10, dot1qVlanCurrentTable, VLAN names, ARP tables
  cisco, cisco@N     per-VLAN bridge views (community@VLAN) for VLANs 1, 10, 20; VLAN 30 is named
                     but has no view (it never answers); vtpVlanTable names, 802.1X, port security
  router             ipNetToPhysicalTable (IPv4, IPv6, odd rows), atTable, ipNetToMediaTable
  fallback           no base-port table and no ifXTable: dot1dTpFdbTable ports are ifIndexes;
                     atTable instead of ipNetToMediaTable
Run: make_fixtures.py OUTDIR
"""
import os
import sys


def oid_key(oid):
    return tuple(int(x) for x in oid.split("."))


def mac_idx(mac):
    return ".".join(str(int(x, 16)) for x in mac.split(":"))


def mac_hex(mac):
    return mac.replace(":", "").lower()


class Rec:
    def __init__(self):
        self.rows = {}

    def add(self, oid, tag, value):
        self.rows[oid] = (str(tag), str(value))

    def write(self, path):
        with open(path, "w") as f:
            for oid in sorted(self.rows, key=oid_key):
                tag, value = self.rows[oid]
                f.write("%s|%s|%s\n" % (oid, tag, value))


def system(r, name):
    r.add("1.3.6.1.2.1.1.1.0", 4, "Simulated switch " + name)
    r.add("1.3.6.1.2.1.1.3.0", 67, 8640000)
    r.add("1.3.6.1.2.1.1.5.0", 4, name)


def interfaces(r, ports, with_x=True):
    """ports: list of (ifIndex, descr, type, speed, oper, highspeed, alias)."""
    e = "1.3.6.1.2.1.2.2.1"
    for (ix, descr, iftype, speed, oper, high, alias) in ports:
        r.add("%s.1.%d" % (e, ix), 2, ix)
        r.add("%s.2.%d" % (e, ix), 4, descr)
        r.add("%s.3.%d" % (e, ix), 2, iftype)
        r.add("%s.5.%d" % (e, ix), 66, speed)
        r.add("%s.7.%d" % (e, ix), 2, 1)
        r.add("%s.8.%d" % (e, ix), 2, oper)
        r.add("%s.9.%d" % (e, ix), 67, 1000 + ix)
        r.add("%s.13.%d" % (e, ix), 65, ix)
        r.add("%s.14.%d" % (e, ix), 65, 2 * ix)
        r.add("%s.19.%d" % (e, ix), 65, 3 * ix)
        r.add("%s.20.%d" % (e, ix), 65, 4 * ix)
        if with_x:
            x = "1.3.6.1.2.1.31.1.1.1"
            r.add("%s.15.%d" % (x, ix), 66, high)
            r.add("%s.18.%d" % (x, ix), 4, alias)


def base_ports(r, mapping):
    for port, ix in mapping:
        r.add("1.3.6.1.2.1.17.1.4.1.1.%d" % port, 2, port)
        r.add("1.3.6.1.2.1.17.1.4.1.2.%d" % port, 2, ix)


def bridge_fdb(r, entries):
    for mac, port, status in entries:
        r.add("1.3.6.1.2.1.17.4.3.1.1.%s" % mac_idx(mac), "4x", mac_hex(mac))
        r.add("1.3.6.1.2.1.17.4.3.1.2.%s" % mac_idx(mac), 2, port)
        r.add("1.3.6.1.2.1.17.4.3.1.3.%s" % mac_idx(mac), 2, status)


def arp(r, table, entries):
    """entries: (ifIndex, ip, mac); table: phys, media or at."""
    for ix, ip, mac in entries:
        if table == "phys":
            r.add("1.3.6.1.2.1.4.35.1.4.%d.1.4.%s" % (ix, ip), "4x", mac_hex(mac))
        elif table == "media":
            r.add("1.3.6.1.2.1.4.22.1.2.%d.%s" % (ix, ip), "4x", mac_hex(mac))
        else:
            r.add("1.3.6.1.2.1.3.1.1.2.%d.1.%s" % (ix, ip), "4x", mac_hex(mac))


def qbridge(out):
    r = Rec()
    system(r, "qbridge-sw")
    interfaces(r, [
        (1, "Port 1", 6, 1000000000, 1, 1000, "uplink"),
        (2, "Port 2", 6, 1000000000, 1, 1000, ""),
        (3, "Port 3", 6, 1000000000, 2, 1000, ""),
        (4, "Port 4", 6, 0, 6, 0, ""),
        (5, "Port 5", 117, 4294967295, 1, 10000, ""),
        (50, "vlan10", 53, 0, 1, 0, ""),
    ])
    base_ports(r, [(11, 1), (12, 2), (13, 3), (14, 4), (15, 5)])
    fdb = [
        (1, "02:00:00:00:01:01", 11, 3),
        (1, "02:00:00:00:01:02", 11, 3),
        (10, "02:00:00:00:0a:01", 12, 3),
        (10, "02:00:00:00:0a:05", 15, 3),
        (1, "02:00:00:00:00:fe", 0, 4),   # the switch itself (self)
        (1, "02:00:00:00:01:99", 13, 5),  # mgmt
    ]
    for db, mac, port, status in fdb:
        r.add("1.3.6.1.2.1.17.7.1.2.2.1.2.%d.%s" % (db, mac_idx(mac)), 2, port)
        r.add("1.3.6.1.2.1.17.7.1.2.2.1.3.%d.%s" % (db, mac_idx(mac)), 2, status)
    for vlan, db in [(1, 1), (10, 10)]:
        r.add("1.3.6.1.2.1.17.7.1.4.2.1.3.0.%d" % vlan, 66, db)
    for vlan, name in [(1, "default"), (10, "office")]:
        r.add("1.3.6.1.2.1.17.7.1.4.3.1.1.%d" % vlan, 4, name)
    # egress ports: VLAN 1 on bridge ports 11 and 12, VLAN 10 on 12 and 15
    r.add("1.3.6.1.2.1.17.7.1.4.2.1.4.0.1", "4x", "0030")
    r.add("1.3.6.1.2.1.17.7.1.4.2.1.4.0.10", "4x", "0012")
    lldp = "1.0.8802.1.1.2.1.4.1.1"
    for column, tag, value in [(4, 2, 4), (5, "4x", "020000000101"), (6, 2, 5), (7, 4, "eth0"),
                               (8, 4, "uplink port"), (9, 4, "host-a"), (10, 4, "Linux 6.1"),
                               (12, "4x", "28")]:
        r.add("%s.%d.0.11.1" % (lldp, column), tag, value)
    for column, tag, value in [(4, 2, 7), (5, 4, "chassis-b"), (6, 2, 3), (7, "4x", "020000000b0b"),
                               (9, 4, "host-b"), (12, 2, 8)]:
        r.add("%s.%d.0.11.2" % (lldp, column), tag, value)
    r.add("%s.9.0.12" % lldp, 4, "two-part index")
    man = "1.0.8802.1.1.2.1.4.2.1.3"
    for addr in ["10.0.0.10", "10.0.0.9", "169.254.10.20", "10.0.0.255", "10.0.0.9"]:
        r.add("%s.0.11.1.1.4.%s" % (man, addr), 2, 2)
    r.add("%s.0.11.2.2.16.%s" % (man, ".".join(["254", "128"] + ["0"] * 13 + ["7"])), 2, 2)
    arp(r, "phys", [(5, "10.0.5.77", "02:00:00:00:05:77"),
                    (50, "10.0.10.9", "02:00:00:00:0a:09"),
                    (2, "10.0.1.1", "02:00:00:00:01:01")])
    arp(r, "media", [(5, "10.0.5.78", "02:00:00:00:05:78")])
    arp(r, "at", [(5, "10.0.5.79", "02:00:00:00:05:79")])  # never asked: media answers
    r.write(os.path.join(out, "qbridge.snmprec"))


CISCO_PORTS = [
    (10101, "GigabitEthernet1/0/1", 6, 1000000000, 1, 1000, "desk 1"),
    (10102, "GigabitEthernet1/0/2", 6, 1000000000, 1, 1000, ""),
    (10103, "GigabitEthernet1/0/3", 6, 1000000000, 1, 1000, ""),
    (10104, "GigabitEthernet1/0/4", 6, 1000000000, 1, 1000, ""),
    (10105, "GigabitEthernet1/0/5", 6, 1000000000, 2, 1000, ""),
    (5001, "Po1", 53, 2000000000, 1, 2000, ""),
]
CISCO_BASE = [(1, 10101), (2, 10102), (3, 10103), (4, 10104), (5, 10105), (56, 5001)]


def cisco(out):
    r = Rec()
    system(r, "cisco-sw")
    interfaces(r, CISCO_PORTS)
    base_ports(r, CISCO_BASE)
    bridge_fdb(r, [("00:1b:00:00:01:01", 1, 3), ("00:1b:00:00:56:01", 56, 3),
                   ("00:1b:00:00:00:fe", 0, 4)])
    vtp = "1.3.6.1.4.1.9.9.46.1.3.1.1.4.1"
    for vlan, name in [(1, "default"), (10, "data"), (20, "voice"), (30, "lab")]:
        r.add("%s.%d" % (vtp, vlan), 4, name)
    # 802.1X supplicant on Gi1/0/3, port security on Gi1/0/5 (down, no learned MAC)
    r.add("1.0.8802.1.1.1.1.2.2.1.12.10103", "4x", "001b00000301")
    r.add("1.3.6.1.4.1.9.9.315.1.2.1.1.10.10105", "4x", "001b00000501")
    r.add("1.3.6.1.4.1.9.9.656.1.4.1.1.2.10104.1", "4x", "001b00000401")
    cdp = "1.3.6.1.4.1.9.9.23.1.2.1.1"
    for column, tag, value in [(6, 4, "phone-1"), (7, 4, "Port 1"), (8, 4, "Cisco IP Phone"),
                               (9, "4x", "00000090"), (17, 4, ""), (19, 2, 1),
                               (20, "4x", "0a000005"), (23, 4, "room 1")]:
        r.add("%s.%d.10101.3" % (cdp, column), tag, value)
    for column, tag, value in [(6, 4, "odd-address"), (19, 2, 1), (20, "4x", "0a0000"),
                               (9, "4x", "00000400")]:
        r.add("%s.%d.10103.1" % (cdp, column), tag, value)
    r.add("%s.6.10102" % cdp, 4, "single-arc index")
    r.add("1.3.6.1.2.1.10.7.2.1.1.10101", 2, 10101)
    r.add("1.3.6.1.2.1.10.7.2.1.19.10101", 2, 3)
    r.add("1.3.6.1.2.1.10.7.2.1.1.10102", 2, 10102)
    r.add("1.3.6.1.2.1.10.7.2.1.19.10102", 2, 2)
    r.add("1.3.6.1.4.1.9.9.548.1.3.1.1.2.10105.1", 2, 5)
    r.add("1.3.6.1.4.1.9.9.548.1.3.1.1.2.10105.20", 2, 7)
    for ix, vlan in [(10102, 10), (10103, 10), (10104, 20)]:
        r.add("1.3.6.1.4.1.9.9.68.1.2.2.1.2.%d" % ix, 2, vlan)
    ent = "1.3.6.1.2.1.47.1.1.1.1"
    for ix, cls, name, serial in [(1, 3, "Switch 1", "FOC111"), (2, 6, "PSU 1", "PSU9"),
                                  (1001, 3, "Switch 2", "FOC222"), (1002, 10, "Gi2/0/1", "")]:
        r.add("%s.5.%d" % (ent, ix), 2, cls)
        r.add("%s.7.%d" % (ent, ix), 4, name)
        r.add("%s.11.%d" % (ent, ix), 4, serial)
        r.add("%s.12.%d" % (ent, ix), 4, "Cisco")
        r.add("%s.13.%d" % (ent, ix), 4, "WS-C3850-24T")
    r.add("1.3.6.1.2.1.1.4.0", 4, "noc")
    r.add("1.3.6.1.2.1.1.6.0", 4, "rack 2")
    for column, tag, value in [(3, 2, 1), (4, "4x", "0a000005"), (19, 2, 1), (20, "4x", "0a000005")]:
        r.add("%s.%d.10101.3" % (cdp, column), tag, value)
    trunk = "1.3.6.1.4.1.9.9.46.1.6.1.1"
    r.add("%s.4.5001" % trunk, "4x", "40200000" + "00" * 124)   # VLANs 1 and 10
    r.add("%s.4.10101" % trunk, "4x", "ff" * 128)               # every VLAN: not a list
    r.write(os.path.join(out, "cisco.snmprec"))

    views = {
        1: [("00:1b:00:00:01:01", 1, 3)],
        10: [("00:1b:00:00:0a:02", 2, 3), ("00:1b:00:00:0a:03", 3, 3)],
        20: [("00:1b:00:00:14:04", 4, 3), ("00:1b:00:00:14:56", 56, 3)],
    }
    for vlan, fdb in views.items():
        v = Rec()
        system(v, "cisco-sw")
        v.add("1.3.6.1.2.1.17.1.2.0", 2, len(CISCO_BASE))
        base_ports(v, CISCO_BASE)
        bridge_fdb(v, fdb)
        v.write(os.path.join(out, "cisco@%d.snmprec" % vlan))


def fallback(out):
    r = Rec()
    system(r, "fallback-sw")
    interfaces(r, [
        (1, "eth1", 6, 100000000, 1, 0, ""),
        (2, "eth2", 6, 100000000, 1, 0, ""),
        (3, "eth3", 6, 100000000, 2, 0, ""),
    ], with_x=False)
    bridge_fdb(r, [("02:00:00:0f:00:01", 1, 3), ("02:00:00:0f:00:02", 2, 3),
                   ("02:00:00:0f:00:22", 2, 3), ("02:00:00:0f:00:fe", 0, 4)])
    arp(r, "at", [(3, "10.0.15.3", "02:00:00:0f:00:03")])
    r.add("1.3.6.1.2.1.47.1.2.1.1.2.5", 4, "vlan-five")
    r.add("1.3.6.1.2.1.47.1.2.1.1.3.5", 6, "1.3.6.1.2.1.17")
    r.add("1.3.6.1.2.1.47.1.2.1.1.2.6", 4, "not a bridge")
    r.add("1.3.6.1.2.1.47.1.2.1.1.3.6", 6, "1.3.6.1.2.1.4")
    r.add("1.3.6.1.2.1.17.7.1.4.3.1.2.5", 4, "1,3")      # digit list: ports 1 and 3
    r.add("1.3.6.1.2.1.17.7.1.4.3.1.2.6", "4x", "40")    # bitmap: port 2
    r.add("1.3.6.1.4.1.2272.1.4.10.1.1.1.1", 2, 1)
    r.add("1.3.6.1.4.1.2272.1.4.10.1.1.13.1", 2, 2)      # full
    r.add("1.3.6.1.4.1.2272.1.4.10.1.1.1.2", 2, 2)
    r.add("1.3.6.1.4.1.2272.1.4.10.1.1.13.2", 2, 1)      # half
    r.write(os.path.join(out, "fallback.snmprec"))


def router(out):
    r = Rec()
    system(r, "router")
    phys = "1.3.6.1.2.1.4.35.1.4"
    r.add("%s.2.1.4.10.0.0.5" % phys, "4x", "020000aa0005")
    r.add("%s.2.1.4.10.0.0.6" % phys, "4x", "000000000000")  # incomplete entry
    r.add("%s.2.2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.5" % phys, "4x", "020000aa0005")
    r.add("%s.2.9.4.10.0.0.9" % phys, "4x", "020000aa0009")  # unknown address type
    r.add("%s.2.1.4.10.0.0" % phys, "4x", "020000aa0099")    # index ends early
    arp(r, "at", [(2, "10.0.0.5", "02:00:00:aa:00:05"), (2, "10.0.0.7", "02:00:00:aa:00:07")])
    arp(r, "media", [(2, "10.0.0.8", "02:00:00:aa:00:08"), (2, "10.0.0.5", "02:00:00:aa:00:05")])
    r.write(os.path.join(out, "router.snmprec"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    qbridge(out)
    cisco(out)
    fallback(out)
    router(out)


if __name__ == "__main__":
    main()
