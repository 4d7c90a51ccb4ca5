#!/usr/bin/env python3
"""Writes tests/html/css/data/media-chromium.json: for each media query of queries.txt, whether
headless Chromium's matchMedia matches it, at three window sizes. Each run records the page's
innerWidth and innerHeight (headless differs from --window-size), the screen size, colour depth
and device pixel ratio: those are the media values the test feeds to our evaluation.

Runs Debian's chromium (--headless --no-sandbox) with a fresh profile and networking off on a
file:// fixture page. CI never runs this; it reads the committed JSON.
"""
import html
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'html', 'css', 'data', 'media-chromium.json')
SIZES = [(500, 700), (800, 600), (1280, 720)]

PAGE = """<!DOCTYPE html><html><body><pre id="out"></pre><script>
const queries = %s;
const result = {
  innerWidth: innerWidth, innerHeight: innerHeight,
  screenWidth: screen.width, screenHeight: screen.height,
  colorDepth: screen.colorDepth, devicePixelRatio: devicePixelRatio,
  matches: queries.map((q) => matchMedia(q).matches),
};
document.getElementById('out').textContent = JSON.stringify(result);
</script></body></html>
"""


def run(chromium, page, work, size):
    profile = os.path.join(work, 'profile-%d' % size[0])
    dom = subprocess.run(
        [chromium, '--headless', '--no-sandbox', '--disable-gpu', '--user-data-dir=' + profile,
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--window-size=%d,%d' % size, '--dump-dom', 'file://' + page],
        capture_output=True, text=True, check=True, timeout=120).stdout
    match = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not match:
        sys.exit('generate.py: no results in the page')
    return json.loads(html.unescape(match.group(1)))


def main():
    with open(os.path.join(HERE, 'queries.txt'), encoding='utf-8') as f:
        queries = [line.rstrip('\n') for line in f]
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'fixture.html')
        with open(page, 'w', encoding='utf-8') as f:
            f.write(PAGE % json.dumps(queries))
        runs = [run(chromium, page, work, size) for size in SIZES]
    with open(OUT, 'w', encoding='utf-8') as f:
        json.dump({'chromium': version, 'queries': queries, 'runs': runs}, f, indent=1,
                  ensure_ascii=False)
        f.write('\n')
    print('wrote %s (%d queries, %s)' % (OUT, len(queries), version))


if __name__ == '__main__':
    main()
