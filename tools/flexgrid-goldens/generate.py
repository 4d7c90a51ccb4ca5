#!/usr/bin/env python3
"""Writes tests/html/layout/data/flexgrid-chromium.txt: for each page of
tests/html/layout/data/flexgrid.fixtures, the border box of every element with an id as headless
Chromium lays it out (the page runner and output format of tools/layout-goldens/generate.py);
the same for the text pages of flexgrid-text.fixtures with the square test font of
tools/inline-goldens/generate.py, into flexgrid-text-chromium.txt. timing_pages() gives the
pages of bench/html/layout/Glimra.RenderFlex.Bench.cpp whose layout time (best of five forced
layouts after a warm-up) tools/chromium-timings/generate.py measures.

CI never runs this; it reads the committed text.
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
_found = importlib.util.spec_from_file_location(
    'inline_goldens', os.path.join(ROOT, 'tools', 'inline-goldens', 'generate.py'))
inline = importlib.util.module_from_spec(_found)
_found.loader.exec_module(inline)
FIXTURES = os.path.join(DATA, 'flexgrid.fixtures')
OUT = os.path.join(DATA, 'flexgrid-chromium.txt')
TEXT_FIXTURES = os.path.join(DATA, 'flexgrid-text.fixtures')
TEXT_OUT = os.path.join(DATA, 'flexgrid-text-chromium.txt')

# Must build the same markup as the page builders of the flex and grid benchmark.
STYLE = ('html, body { margin: 0; padding: 0 } '
         '.w { display: flex; flex-wrap: wrap; width: 800px } '
         '.i { width: 37px; height: 10px; margin: 1px; flex-grow: 1 } '
         '.g { display: grid; width: 800px; grid-template-columns: repeat(100, 1fr) } '
         '.c { height: 5px } '
         '.n { display: flex } .l { width: 10px; height: 10px }')


def flex_page(count):
    return '<div class=w>' + '<div class=i></div>' * count + '</div>'


def grid_page():
    return '<div class=g>' + '<div class=c></div>' * 10000 + '</div>'


def nested_page(depth):
    text = ''
    for _ in range(depth):
        text = '<div class=n>' + text + '<div class=l></div></div>'
    return text


TIMING = """<!DOCTYPE html><html><head><style>%s</style></head><body><pre id=out></pre>
<script>
const markup = %s;
const times = [];
for (let run = 0; run < 6; ++run) {
  const host = document.createElement('div');
  host.innerHTML = markup;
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
    pages = [('flex10000', flex_page(10000)), ('flex20000', flex_page(20000)),
             ('grid100x100', grid_page())]
    pages += [('nested%d' % depth, nested_page(depth)) for depth in range(1, 9)]
    return [(name, TIMING % (STYLE, repr(markup)), 120) for name, markup in pages]


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    text_lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in layout.read_fixtures(TEXT_FIXTURES):
            body = case['html'].replace('</body>', '%s<style>%s</style>%s</body>'
                                        % (inline.FONT_FACE, case['css'], inline.MEASURE))
            text_lines.append('case ' + case['name'])
            text_lines.extend(layout.run(work, body).split('\n'))
        for case in layout.read_fixtures(FIXTURES):
            body = case['html'].replace('</body>', '<style>%s</style>%s</body>'
                                        % (case['css'], layout.MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(layout.run(work, body).split('\n'))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    with open(TEXT_OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(text_lines) + '\n')
    print('wrote %s and %s (%s)' % (OUT, TEXT_OUT, version))


if __name__ == '__main__':
    main()
