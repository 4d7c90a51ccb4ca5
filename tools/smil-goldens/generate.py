#!/usr/bin/env python3
"""Writes tests/html/image/goldens/smil-chromium.txt: for each fixture of fixtures.txt, the
animated value of the element "t" that headless Chromium reports after setCurrentTime at each
listed time (animVal for lengths, the computed style for properties, the product of the
transform list's animVal for transforms).

Runs Debian's chromium (--headless --no-sandbox) with a fresh profile and networking off on a
file:// page. CI never runs this; the renderer's tests read the committed text.

Output: a comment line, then per fixture "case name|kind|attribute|markup" and one line per
time: the time followed by the values (numbers, colour channels R G B A, six matrix entries or
a text).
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
OUT = os.path.join(ROOT, 'tests', 'html', 'image', 'goldens', 'smil-chromium.txt')

PAGE = """<!DOCTYPE html><html><body><pre id="out"></pre><div id="host"></div><script>
const fixtures = %s;
const pause = () => new Promise((resolve) => setTimeout(resolve, 20));
const channels = (text) => {
  const m = text.match(/rgba?\\(([^)]*)\\)/);
  if (!m) return [text];
  const parts = m[1].split(',').map((p) => parseFloat(p));
  if (parts.length === 3) parts.push(1);
  return [parts[0], parts[1], parts[2], Math.round(parts[3] * 255)];
};
const read = (t, kind, attribute) => {
  if (kind === 'matrix') {
    const list = t.transform.animVal;
    let m = new DOMMatrix();
    for (let i = 0; i < list.numberOfItems; i++) {
      const q = list.getItem(i).matrix;
      m = m.multiply(new DOMMatrix([q.a, q.b, q.c, q.d, q.e, q.f]));
    }
    return [m.a, m.b, m.c, m.d, m.e, m.f];
  }
  if (kind === 'color') return channels(getComputedStyle(t).getPropertyValue(attribute));
  if (kind === 'text') return [getComputedStyle(t).getPropertyValue(attribute)];
  if (t[attribute] && t[attribute].animVal) return [t[attribute].animVal.value];
  return [parseFloat(getComputedStyle(t).getPropertyValue(attribute))];
};
window.addEventListener('load', async () => {
  const results = [];
  for (const f of fixtures) {
    const host = document.getElementById('host');
    host.innerHTML = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">' +
                     f.markup + '</svg>';
    await pause();
    const svg = host.firstChild;
    svg.pauseAnimations();
    const samples = [];
    for (const time of f.times) {
      svg.setCurrentTime(time);
      await pause();
      samples.push([time, read(svg.getElementById('t'), f.kind, f.attribute)]);
    }
    results.push(samples);
  }
  document.getElementById('out').textContent = JSON.stringify(results);
});
</script></body></html>
"""


def main():
    fixtures = []
    with open(os.path.join(HERE, 'fixtures.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            name, kind, attribute, markup, times = line.split('|')
            fixtures.append({'name': name, 'kind': kind, 'attribute': attribute,
                             'markup': markup, 'times': [float(t) for t in times.split(';')]})
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'fixture.html')
        with open(page, 'w', encoding='utf-8') as f:
            f.write(PAGE % json.dumps(fixtures))
        profile = os.path.join(work, 'profile')
        dom = subprocess.run(
            [chromium, '--headless', '--no-sandbox', '--disable-gpu',
             '--user-data-dir=' + profile, '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-first-run',
             '--virtual-time-budget=60000', '--dump-dom', 'file://' + page],
            capture_output=True, text=True, check=True, timeout=300).stdout
    match = re.search(r'<pre id="out">(.+?)</pre>', dom, re.S)
    if not match:
        sys.exit('generate.py: no results in the page')
    results = json.loads(html.unescape(match.group(1)))

    def text(value):
        return ('%.9g' % value) if isinstance(value, (int, float)) else value

    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('# %s, written by tools/smil-goldens/generate.py\n' % version)
        for fixture, samples in zip(fixtures, results):
            f.write('case %s|%s|%s|%s\n' % (fixture['name'], fixture['kind'],
                                            fixture['attribute'], fixture['markup']))
            for time, values in samples:
                f.write(' '.join([text(time)] + [text(v) for v in values]) + '\n')
    print('wrote %s (%d fixtures, %s)' % (OUT, len(fixtures), version))


if __name__ == '__main__':
    main()
