#!/usr/bin/env python3
"""Measures headless Chromium loading whole pages from files on this machine and writes the
figures where bench_large_pages (bench/html/render) reads them: build/chromium-pages.txt, or
the path given as the first argument. The pages are the files that bench writes with
--write-pages (the bench binary is the second argument, build/bench/html/render/
bench_large_pages by default), so both sides read the same bytes: the 10,000-row report and a
long text page.

Load and first paint is the time from Chromium's start until it has written the screenshot of
an 800 x 600 window and ended, less the same for a blank page (start-up and shut-down), each
the median of five runs, blank and page taking turns; memory is the peak resident set (VmHWM)
of its largest process, polled every 10 ms, the median of the runs. CI never runs this.

Output lines: "# VERSION", "machine HOSTNAME", "timing NAME MILLISECONDS" (load and first
paint), "memory NAME MIB".
"""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

FLAGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1',
         '--hide-scrollbars', '--window-size=800,600', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run']
RUNS = 5


def _children(pids):
    """Every process below the given ones."""
    found = set(pids)
    while True:
        grown = False
        for entry in os.listdir('/proc'):
            if not entry.isdigit() or int(entry) in found:
                continue
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent = int(f.read().rsplit(')', 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if parent in found:
                found.add(int(entry))
                grown = True
        if not grown:
            return found


def _peak_kib(pid):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def _run(work, path):
    """Seconds until Chromium has written the screenshot and ended; peak KiB of its largest
    process."""
    chromium = os.environ.get('CHROMIUM', 'chromium')
    shot = os.path.join(work, 'shot.png')
    start = time.monotonic()
    process = subprocess.Popen(
        [chromium, *FLAGS, '--user-data-dir=' + os.path.join(work, 'profile'),
         '--screenshot=' + shot, 'file://' + path],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peaks = {}
    while process.poll() is None:
        for pid in _children([process.pid]):
            peaks[pid] = max(peaks.get(pid, 0), _peak_kib(pid))
        time.sleep(0.01)
    elapsed = time.monotonic() - start
    if process.returncode != 0 or not os.path.exists(shot):
        raise SystemExit('pages.py: chromium failed on ' + path)
    os.remove(shot)
    return elapsed, max(peaks.values(), default=0)


def measure(work, bench):
    """The result lines for the pages the bench binary writes."""
    folder = os.path.join(work, 'pages')
    os.makedirs(folder, exist_ok=True)
    names = subprocess.run([bench, '--write-pages', folder], capture_output=True, text=True,
                           check=True).stdout.split()
    blank = os.path.join(folder, 'blank.html')
    with open(blank, 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE html><html><body></body></html>')
    _run(work, blank)  # the profile is made on the first run
    lines = []
    for name in names:
        page = os.path.join(folder, name + '.html')
        times, peaks, blanks = [], [], []
        for _ in range(RUNS):
            blanks.append(_run(work, blank)[0])
            elapsed, peak = _run(work, page)
            times.append(elapsed)
            peaks.append(peak)
        load = max(0.0, statistics.median(times) - statistics.median(blanks))
        lines.append('timing %s %.1f' % (name, load * 1000))
        lines.append('memory %s %.1f' % (name, statistics.median(peaks) / 1024))
        print(lines[-2], flush=True)
        print(lines[-1], flush=True)
    return lines


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'chromium-pages.txt')
    bench = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        ROOT, 'build', 'bench', 'html', 'render', 'bench_large_pages')
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version, 'machine ' + socket.gethostname()]
    with tempfile.TemporaryDirectory() as work:
        lines.extend(measure(work, bench))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (out, version))


if __name__ == '__main__':
    main()
