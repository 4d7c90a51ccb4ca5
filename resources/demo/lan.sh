#!/usr/bin/env bash
# Runs a command beside the demo's simulated switch, router and hosts: a private LAN of two
# network namespaces joined by a veth pair, 198.18.10.1/24 on the command's side, the agents'
# addresses (resources/demo/endpoints) on the other, where snmpsim serves them on port 161.
# Must run as root of its own user and network namespace, e.g.
#   unshare --user --map-root-user --net resources/demo/lan.sh DATA_DIR COMMAND...
# DATA_DIR holds the data files (and gets the cache and the agent's log). AGENT_ARGS are extra
# snmpsim options (default: --v2c-arch, which picks a file by community and endpoint);
# COMMUNITY is asked for the switch's sysUpTime to tell that the agent is up (default public).
# With SNMPD_ADDRESS, net-snmp's snmpd also answers there (community public), a router whose
# address tables are the agents' side's real neighbour table. The agents and the namespaces are
# gone when the script ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=$1
shift
agent_args=${AGENT_ARGS:---v2c-arch}
community=${COMMUNITY:-public}

mapfile -t hosts < <(grep -v '^$' "$here/endpoints")
ip link set lo up
# The agents' side: a network namespace held open by a sleeping process.
unshare --net sleep infinity &
holder=$!
agent=""
snmpd_pid=""
cleanup() {
    if [ -n "$snmpd_pid" ]; then
        kill "$snmpd_pid" 2>/dev/null || true
        wait "$snmpd_pid" 2>/dev/null || true
    fi
    if [ -n "$agent" ]; then
        kill "$agent" 2>/dev/null || true
        wait "$agent" 2>/dev/null || true
    fi
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/self/ns/net)" ] && break
    sleep 0.02
done
side="/proc/$holder/ns/net"
ip link add lan0 type veth peer name lan1
ip link set lan1 netns "$side"
ip addr add 198.18.10.1/24 dev lan0
ip link set lan0 up
endpoints=()
for host in "${hosts[@]}"; do
    nsenter --net="$side" ip addr add "$host/24" dev lan1
    endpoints+=("--agent-udpv4-endpoint=$host:161")
done
nsenter --net="$side" sh -c 'ip link set lo up; ip link set lan1 up;
    echo 0 > /proc/sys/net/ipv4/ip_unprivileged_port_start'

if [ -n "${SNMPD_ADDRESS:-}" ]; then
    nsenter --net="$side" ip addr add "$SNMPD_ADDRESS/24" dev lan1
    mkdir -p "$data/snmpd/persist"
    cat >"$data/snmpd/snmpd.conf" <<CONF
[snmp] persistentDir $data/snmpd/persist
[snmp] mibs :
sysName demo-netsnmp-router
rocommunity public 198.18.10.0/24
CONF
    SNMP_PERSISTENT_DIR="$data/snmpd/persist" nsenter --net="$side" /usr/sbin/snmpd -f -C \
        -c "$data/snmpd/snmpd.conf" -Lf "$data/snmpd/log.txt" "udp:$SNMPD_ADDRESS:161" &
    snmpd_pid=$!
fi

mkdir -p "$data/cache"
# snmpsim refuses to run as root; an inner user namespace gives it an ordinary id.
# shellcheck disable=SC2086
nsenter --net="$side" unshare --user --map-user=1000 --map-group=1000 \
    /usr/bin/snmpsimd --data-dir="$data" --cache-dir="$data/cache" $agent_args \
    "${endpoints[@]}" --logging-method=null >"$data/agent.log" 2>&1 &
agent=$!

export SNMPCONFPATH="$data/netsnmp" SNMP_PERSISTENT_DIR="$data/netsnmp/persist"
mkdir -p "$SNMP_PERSISTENT_DIR"
echo "mibs :" >"$SNMPCONFPATH/snmp.conf"
ready=0
for _ in $(seq 50); do
    if snmpget -v2c -c "$community" -t 1 -r 0 "${hosts[0]}" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
        ready=1
        break
    fi
    kill -0 "$agent" 2>/dev/null || break
    sleep 0.1
done
if [ $ready -ne 1 ]; then
    echo "lan.sh: the simulated switch did not start:" >&2
    cat "$data/agent.log" >&2
    exit 1
fi
if [ -n "${SNMPD_ADDRESS:-}" ]; then
    ready=0
    for _ in $(seq 50); do
        if snmpget -v2c -c public -t 1 -r 0 "$SNMPD_ADDRESS" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
            ready=1
            break
        fi
        sleep 0.1
    done
    if [ $ready -ne 1 ]; then
        echo "lan.sh: snmpd did not start:" >&2
        cat "$data/snmpd/log.txt" >&2
        exit 1
    fi
fi
unset SNMPCONFPATH SNMP_PERSISTENT_DIR
"$@"
