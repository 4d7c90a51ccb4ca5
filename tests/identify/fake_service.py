#!/usr/bin/python3
"""Stand-in for the identification service, for tests on 127.0.0.1 only.

Replays scripted replies per path (the last one repeats) and answers each device of a request
by its MAC. Writes its port to --port-file and one JSON line per request to --log. With --cert
and --key it speaks TLS.
"""
import argparse
import http.server
import json
import ssl
import sys
import threading
import time


def read_varint(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def fields(data):
    pos = 0
    while pos < len(data):
        key, pos = read_varint(data, pos)
        wire = key & 7
        if wire == 0:
            value, pos = read_varint(data, pos)
        elif wire == 2:
            length, pos = read_varint(data, pos)
            value, pos = data[pos:pos + length], pos + length
        else:
            raise ValueError("unexpected wire type %d" % wire)
        yield key >> 3, wire, value


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def field_bytes(number, payload):
    return varint(number * 8 + 2) + varint(len(payload)) + payload


def request_macs(body, boundary):
    marker = b'filename="request"\r\nContent-Type: application/octet-stream\r\n\r\n'
    start = body.index(marker) + len(marker)
    end = body.rindex(b"\r\n--" + boundary.encode() + b"--\r\n")
    payload = body[start:end]
    length, pos = read_varint(payload, 0)
    assert pos + length == len(payload), "payload length prefix is wrong"
    macs = []
    for number, _, device in fields(payload[pos:]):
        assert number == 1
        for inner, _, value in fields(device):
            if inner == 1:
                for _, _, mac in fields(value):
                    macs.append(mac.hex().upper())
    return macs


def answer(macs):
    body = b""
    for mac in macs:
        description = field_bytes(10, b"ROUTER") + field_bytes(11, ("Brand-" + mac).encode())
        node = field_bytes(1, field_bytes(1, bytes.fromhex(mac))) + field_bytes(42, description)
        body += field_bytes(1, node)
    header = varint(8) + varint(200)
    return varint(len(header)) + header + varint(len(body)) + body


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        content_type = self.headers.get("Content-Type", "")
        boundary = content_type.partition("boundary=")[2]
        macs = request_macs(body, boundary)
        script = self.server.script.get(self.path) or [{"status": 404}]
        with self.server.lock:
            index = self.server.counts.get(self.path, 0)
            self.server.counts[self.path] = index + 1
            with open(self.server.log, "a") as log:
                log.write(json.dumps({"path": self.path, "host": self.headers.get("Host"),
                                      "devices": len(macs), "macs": macs[:4]}) + "\n")
        step = script[min(index, len(script) - 1)]
        if "stall" in step:
            time.sleep(step["stall"])
        status = step.get("status", 200)
        payload = answer(macs) if status == 200 else b""
        self.send_response(status)
        for name, value in step.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    server.daemon_threads = True
    with open(args.config) as config:
        server.script = json.load(config)
    server.counts = {}
    server.lock = threading.Lock()
    server.log = args.log
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    import os
    os.rename(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
