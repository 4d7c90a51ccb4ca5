#!/usr/bin/env python3
"""Measures headless Chromium's times for the pages of bench/html/layout on this machine and
writes them where the benchmarks read them: build/chromium-timings.txt, or the path given as
the only argument. The pages come from timing_pages() of the layout, inline, flex/grid and
table golden generators; each is measured in three fresh Chromium processes (each the best of
five runs after a warm-up, without virtual time) and the median is written.

Runs Debian's chromium (or $CHROMIUM) the way tools/layout-goldens/generate.py does; CI never
runs this. A benchmark whose file is missing, or was measured on another machine, skips its
Chromium rows.

Output lines: "# VERSION", "machine HOSTNAME", "timing NAME MILLISECONDS".
"""
import importlib.util
import os
import socket
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATORS = ['layout-goldens', 'inline-goldens', 'flexgrid-goldens', 'table-goldens']
RUNS = 3


def load(folder):
    path = os.path.join(ROOT, 'tools', folder, 'generate.py')
    found = importlib.util.spec_from_file_location(folder.replace('-', '_'), path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'chromium-timings.txt')
    layout = load('layout-goldens')
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    # Virtual time would stand still under performance.now().
    flags = [f for f in layout.FLAGS if not f.startswith('--virtual-time')]
    lines = ['# ' + version, 'machine ' + socket.gethostname()]
    with tempfile.TemporaryDirectory() as work:
        for folder in GENERATORS:
            for name, page, timeout in load(folder).timing_pages():
                times = [float(layout.run(work, page, flags, timeout)) for _ in range(RUNS)]
                lines.append('timing %s %s' % (name, statistics.median(times)))
                print(lines[-1], flush=True)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (out, version))


if __name__ == '__main__':
    main()
