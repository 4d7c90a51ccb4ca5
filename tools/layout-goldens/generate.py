#!/usr/bin/env python3
"""Writes tests/html/layout/data/layout-chromium.txt: for each page of
tests/html/layout/data/layout.fixtures, the border box (getBoundingClientRect) of every element
with an id as headless Chromium lays it out in an 800 x 600 window, with scrollWidth and
scrollHeight for boxes whose overflow is not visible; for each page of hit.fixtures, what
elementFromPoint finds on a 10 px grid. timing_pages() gives the pages whose times
tools/chromium-timings/generate.py measures for bench/html/layout: the layout of sibling
blocks (performance.now() around a forced offsetHeight) and 100 elementFromPoint calls over
positioned and floated boxes, each the best of five after a warm-up.

Runs Debian's chromium with the flags below, a fresh profile and networking off on file://
pages; CI never runs this, it reads the committed text.

Output lines: "# VERSION", "case NAME", "ID X Y WIDTH HEIGHT [SCROLLWIDTH SCROLLHEIGHT]",
"viewport WIDTH HEIGHT" (the window's inner size), "hits NAME" followed by
"row Y ID ..." (the nearest element with an id, else the tag, at x = 5, 15, ... 295).
"""
import html
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'layout', 'data')
FIXTURES = os.path.join(DATA, 'layout.fixtures')
HIT_FIXTURES = os.path.join(DATA, 'hit.fixtures')
OUT = os.path.join(DATA, 'layout-chromium.txt')

FLAGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1',
         '--hide-scrollbars', '--window-size=800,600', '--virtual-time-budget=2000']

MEASURE = """<script>
const lines = [];
for (const e of document.querySelectorAll('[id]')) {
  const r = e.getBoundingClientRect();
  let line = [e.id, r.x, r.y, r.width, r.height].join(' ');
  if (getComputedStyle(e).overflowY !== 'visible' || getComputedStyle(e).overflowX !== 'visible')
    line += ' ' + e.scrollWidth + ' ' + e.scrollHeight;
  lines.push(line);
}
lines.push(['viewport', innerWidth, innerHeight].join(' '));
const out = document.createElement('pre');
out.id = 'out';
out.textContent = lines.join('\\n');
document.body.appendChild(out);
</script>"""

HITS = """<script>
const rows = [];
for (let y = 5; y < 200; y += 10) {
  const ids = [];
  for (let x = 5; x < 300; x += 10) {
    const e = document.elementFromPoint(x, y);
    const named = e && e.closest('[id]');
    ids.push(named ? named.id : e ? e.localName : '-');
  }
  rows.push('row ' + y + ' ' + ids.join(' '));
}
const out = document.createElement('pre');
out.id = 'out';
out.textContent = rows.join('\\n');
document.body.appendChild(out);
</script>"""

# Must build the same markup and points as hitPage() and hitPoints() in
# bench/html/layout/Glimra.RenderItem.HitTest.Bench.cpp.
HIT_TIMING = """<!DOCTYPE html><html><head><style>
html, body { margin: 0; padding: 0 } .p { position: absolute; width: 20px; height: 20px }
.f { float: left; width: 15px; height: 15px }
</style></head><body><pre id=out></pre><script>
const parts = [];
for (let i = 0; i < %d; ++i)
  parts.push(i %% 2 === 0 ? '<div class=p style="left:' + (i * 7 %% 780) + 'px; top:' +
                             (i * 13 %% 580) + 'px"></div>' : '<div class=f></div>');
document.body.insertAdjacentHTML('beforeend', parts.join(''));
void document.body.offsetHeight;
const times = [];
for (let run = 0; run < 6; ++run) {
  const start = performance.now();
  for (let i = 0; i < 100; ++i)
    document.elementFromPoint(i * 37 %% 800 + 0.5, i * 53 %% 600 + 0.5);
  if (run > 0) times.push(performance.now() - start);
}
document.getElementById('out').textContent = Math.min(...times);
</script></body></html>"""

# Must build the same markup as blockPage() in bench/html/layout/Glimra.RenderBlock.Bench.cpp.
TIMING = """<!DOCTYPE html><html><head><style>
html, body { margin: 0; padding: 0 } .b { height: 12px; margin: 3px 0 }
.f { float: left; width: 30px; height: 7px } .c { clear: both; height: 2px }
</style></head><body><pre id=out></pre><script>
const parts = [];
for (let i = 0; i < %d; ++i)
  parts.push(i %% 10 === 3 ? '<div class=f></div>' : i %% 50 === 49 ? '<div class=c></div>'
                                                          : '<div class=b></div>');
const times = [];
for (let run = 0; run < 6; ++run) {
  const host = document.createElement('div');
  host.innerHTML = parts.join('');
  document.body.appendChild(host);
  const start = performance.now();
  void document.body.offsetHeight;
  if (run > 0) times.push(performance.now() - start);
  host.remove();
  void document.body.offsetHeight;
}
document.getElementById('out').textContent = Math.min(...times);
</script></body></html>"""


def read_fixtures(path=FIXTURES):
    cases = []
    section = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('=== '):
                cases.append({'name': line[4:], 'html': '', 'css': ''})
                section = 'html'
            elif not cases:
                continue
            elif line == '--- css':
                section = 'css'
            elif line == '--- ua':
                section = None
            elif section:
                cases[-1][section] += line + '\n'
    return cases


def run(work, text, flags=FLAGS, timeout=120):
    page = os.path.join(work, 'page.html')
    with open(page, 'w', encoding='utf-8') as f:
        f.write(text)
    chromium = os.environ.get('CHROMIUM', 'chromium')
    dom = subprocess.run(
        [chromium, *flags, '--user-data-dir=' + os.path.join(work, 'profile'),
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--dump-dom', 'file://' + page],
        capture_output=True, text=True, check=True, timeout=timeout).stdout
    match = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not match:
        sys.exit('generate.py: no results in the page')
    return html.unescape(match.group(1)).strip()


def timing_pages():
    """(name, page, timeout in seconds) of each timed page."""
    pages = []
    for count in (10000, 20000):
        pages.append(('blocks%d' % count, TIMING % count, 120))
        pages.append(('hit%d' % count, HIT_TIMING % count, 120))
    return pages


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in read_fixtures():
            body = case['html'].replace('</body>', '<style>%s</style>%s</body>'
                                        % (case['css'], MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(run(work, body).split('\n'))
        for case in read_fixtures(HIT_FIXTURES):
            body = case['html'].replace('</body>', '<style>%s</style>%s</body>'
                                        % (case['css'], HITS))
            lines.append('hits ' + case['name'])
            lines.extend(run(work, body).split('\n'))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (OUT, version))


if __name__ == '__main__':
    main()
