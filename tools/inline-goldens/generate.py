#!/usr/bin/env python3
"""Writes tests/html/layout/data/inline-chromium.txt: for each page of
tests/html/layout/data/inline.fixtures, the border box (getBoundingClientRect; for an inline
box the union of its lines) of every element with an id as headless Chromium lays it out with
the square test font (tests/html/layout/data/fonts/square.ttf, made by
tools/square-font/make-square-font.py) loaded through @font-face.

Runs Debian's chromium the way tools/layout-goldens/generate.py does; CI never runs this, it
reads the committed text. Output lines: "# VERSION", "case NAME", "ID X Y WIDTH HEIGHT",
"viewport WIDTH HEIGHT".

timing_pages() gives Chromium's layout of one 1 MB and one 2 MB paragraph in the default font
(performance.now() around a forced offsetHeight, best of five after a warm-up), which
tools/chromium-timings/generate.py measures for bench/html/layout.
"""
import importlib.util
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'layout', 'data')
FONT = os.path.join(DATA, 'fonts', 'square.ttf')

# The page runner and fixture reader of the block-layout generator.
_found = importlib.util.spec_from_file_location(
    'layout_goldens', os.path.join(ROOT, 'tools', 'layout-goldens', 'generate.py'))
layout = importlib.util.module_from_spec(_found)
_found.loader.exec_module(layout)
FIXTURES = os.path.join(DATA, 'inline.fixtures')
OUT = os.path.join(DATA, 'inline-chromium.txt')

# Measures once the web font is in use.
MEASURE = """<script>
document.fonts.load('10px square').then(() => document.fonts.ready).then(() => {
  const lines = [];
  for (const e of document.querySelectorAll('[id]')) {
    const r = e.getBoundingClientRect();
    lines.push([e.id, r.x, r.y, r.width, r.height].join(' '));
  }
  lines.push(['viewport', innerWidth, innerHeight].join(' '));
  const out = document.createElement('pre');
  out.id = 'out';
  out.textContent = lines.join('\\n');
  document.body.appendChild(out);
});
</script>"""

FONT_FACE = ("<style>@font-face { font-family: square; src: url('file://%s') } "
             "html { font-family: square }</style>" % FONT)


# Must build the same text as paragraph() in bench/html/layout/Glimra.RenderInlineContext.Bench.cpp.
TIMING = """<!DOCTYPE html><html><head><style>
html, body { margin: 0; padding: 0; font-size: 10px }
</style></head><body><pre id=out></pre><script>
const parts = [];
let size = 0;
for (let i = 0; size < %d; ++i) {
  const word = String.fromCharCode(97 + i %% 26).repeat(1 + i %% 9);
  if (i) size += 1;
  parts.push(word);
  size += word.length;
}
const text = parts.join(' ');
const times = [];
for (let run = 0; run < 6; ++run) {
  const host = document.createElement('div');
  host.style.width = '800px';
  host.textContent = text;
  document.body.appendChild(host);
  const start = performance.now();
  void document.body.offsetHeight;
  if (run > 0) times.push(performance.now() - start);
  host.remove();
  void document.body.offsetHeight;
}
document.getElementById('out').textContent = Math.min(...times);
</script></body></html>"""


def timing_pages():
    """(name, page, timeout in seconds) of each timed page."""
    return [('text%dmb' % megabytes, TIMING % (megabytes << 20), 120) for megabytes in (1, 2)]


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in layout.read_fixtures(FIXTURES):
            body = case['html'].replace('</body>', '%s<style>%s</style>%s</body>'
                                        % (FONT_FACE, case['css'], MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(layout.run(work, body).split('\n'))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (OUT, version))


if __name__ == '__main__':
    main()
