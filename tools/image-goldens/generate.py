#!/usr/bin/env python3
"""Writes tests/html/layout/data/image-chromium.txt: for each page of
tests/html/layout/data/image.fixtures (img elements with data: PNGs of known sizes), the border
box (getBoundingClientRect) of every element with an id as headless Chromium lays it out in an
800 x 600 window, measured once the page and its images have loaded; then Chromium's time
for bench/html/parse's pages of 10,000 and 20,000 list items numbered by ::before counters()
(performance.now() around inserting the markup and a forced offsetHeight, best of five after a
warm-up, without virtual time), which the benchmark prints next to ours. Also writes
tests/html/layout/data/image-inline-chromium.txt, the same boxes for the pages of
image-inline.fixtures (pictures among text) with the square test font
(tests/html/layout/data/fonts/square.ttf) loaded through @font-face.

Runs Debian's chromium the way tools/layout-goldens/generate.py does; CI never runs this, it
reads the committed text. Output lines: "# VERSION", "case NAME", "ID X Y WIDTH HEIGHT",
"viewport WIDTH HEIGHT", "timing NAME MILLISECONDS".
"""
import importlib.util
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'layout', 'data')

# The page runner and fixture reader of the block-layout generator.
_found = importlib.util.spec_from_file_location(
    'layout_goldens', os.path.join(ROOT, 'tools', 'layout-goldens', 'generate.py'))
layout = importlib.util.module_from_spec(_found)
_found.loader.exec_module(layout)
FIXTURES = os.path.join(DATA, 'image.fixtures')
OUT = os.path.join(DATA, 'image-chromium.txt')
# Pictures among text, with the square test font of the inline generator.
INLINE_FIXTURES = os.path.join(DATA, 'image-inline.fixtures')
INLINE_OUT = os.path.join(DATA, 'image-inline-chromium.txt')
FONT_FACE = ("<style>@font-face { font-family: square; src: url('file://%s') } "
             "html { font-family: square }</style>" % os.path.join(DATA, 'fonts', 'square.ttf'))

MEASURE = """<script>
addEventListener('load', () => document.fonts.load('10px square').then(() => {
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
}));
</script>"""

# Must build the same markup as listPage() in bench/html/parse/Glimra.ElBeforeAfter.Bench.cpp.
TIMING = """<!DOCTYPE html><html><head><style>
html, body { margin: 0; padding: 0 } ol { counter-reset: item }
li { counter-increment: item; display: block }
li li::before { content: counters(item, ".", upper-roman) " " }
</style></head><body><pre id=out></pre><script>
const parts = ['<ol>'];
for (let i = 0; i < %d; ++i) {
  if (i %% 100 === 0) parts.push(i === 0 ? '<li><ol>' : '</ol></li><li><ol>');
  parts.push('<li>item</li>');
}
parts.push('</ol></li></ol>');
const markup = parts.join('');
const times = [];
for (let run = 0; run < 6; ++run) {
  const host = document.createElement('div');
  document.body.appendChild(host);
  const start = performance.now();
  host.innerHTML = markup;
  void document.body.offsetHeight;
  if (run > 0) times.push(performance.now() - start);
  host.remove();
  void document.body.offsetHeight;
}
document.getElementById('out').textContent = Math.min(...times);
</script></body></html>"""


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in layout.read_fixtures(FIXTURES):
            body = case['html'].replace('</body>', '<style>%s</style>%s</body>'
                                        % (case['css'], MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(layout.run(work, body).split('\n'))
        flags = [f for f in layout.FLAGS if not f.startswith('--virtual-time')]
        for count in (10000, 20000):
            lines.append('timing counters%d %s' % (count, layout.run(work, TIMING % count, flags)))
        inline = ['# ' + version]
        for case in layout.read_fixtures(INLINE_FIXTURES):
            body = case['html'].replace('</body>', '%s<style>%s</style>%s</body>'
                                        % (FONT_FACE, case['css'], MEASURE))
            inline.append('case ' + case['name'])
            inline.extend(layout.run(work, body).split('\n'))
    for path, text in ((OUT, lines), (INLINE_OUT, inline)):
        with open(path, 'w', encoding='utf-8') as f:
            f.write('\n'.join(text) + '\n')
        print('wrote %s (%s)' % (path, version))


if __name__ == '__main__':
    main()
