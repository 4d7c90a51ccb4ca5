#!/usr/bin/env python3
"""Writes tests/html/layout/data/image-chromium.txt: for each page of
tests/html/layout/data/image.fixtures (img elements with data: PNGs of known sizes), the border
box (getBoundingClientRect) of every element with an id as headless Chromium lays it out in an
800 x 600 window, measured once the page and its images have loaded.

Runs Debian's chromium the way tools/layout-goldens/generate.py does; CI never runs this, it
reads the committed text. Output lines: "# VERSION", "case NAME", "ID X Y WIDTH HEIGHT",
"viewport WIDTH HEIGHT".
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

MEASURE = """<script>
addEventListener('load', () => {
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
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (OUT, version))


if __name__ == '__main__':
    main()
