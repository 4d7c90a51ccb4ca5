#!/usr/bin/env python3
"""Writes tests/html/layout/data/table-chromium.txt: for each page of
tests/html/layout/data/table.fixtures, the border box of every element with an id as headless
Chromium lays it out with the square test font (the page runner and output format of
tools/layout-goldens/generate.py, the font of tools/inline-goldens/generate.py); for each page
of table-hit.fixtures, what elementFromPoint finds on a 10 px grid ("hits" sections).
timing_pages() gives the pages whose times tools/chromium-timings/generate.py measures for
bench/html/layout/Glimra.RenderTable.Bench.cpp: the layout of text tables of 10,000 and 20,000
rows by 21 columns, of auto tables nested 1 to 6 deep, and elementFromPoint over the 10,000-row
table (the mean of 1,000 calls), each the best of five after a warm-up.

CI never runs this; it reads the committed text.
"""
import importlib.util
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'layout', 'data')


def load(name, path):
    found = importlib.util.spec_from_file_location(name, os.path.join(ROOT, path))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


layout = load('layout_goldens', 'tools/layout-goldens/generate.py')
inline = load('inline_goldens', 'tools/inline-goldens/generate.py')

FIXTURES = os.path.join(DATA, 'table.fixtures')
HIT_FIXTURES = os.path.join(DATA, 'table-hit.fixtures')
OUT = os.path.join(DATA, 'table-chromium.txt')

# The hit grid of the layout generator, run once the square font has loaded.
HITS = layout.HITS.replace('<script>\n', "<script>\ndocument.fonts.load('10px square').then("
                           "() => document.fonts.ready).then(() => {\n", 1).replace(
    '</script>', '});\n</script>')

# Must build the same markup as tablePage() and nestedPage() in
# bench/html/layout/Glimra.RenderTable.Bench.cpp.
STYLE = 'html, body { margin: 0; padding: 0; font-size: 10px }'


def table_page(rows):
    cells = ''.join('<td>r{row} c%d</td>' % c for c in range(21))
    return '<table>' + ''.join('<tr>' + cells.replace('{row}', str(r)) + '</tr>'
                               for r in range(rows)) + '</table>'


def nested_page(depth):
    text = 'cell text'
    for _ in range(depth):
        text = '<table><tr><td>a b</td><td>' + text + '</td></tr><tr><td colspan=2>wide cell' \
               '</td></tr></table>'
    return text


TIMING = """<!DOCTYPE html><html><head><style>%s</style></head><body><pre id=out></pre>
<script>
const markup = %s;
const times = [];
for (let run = 0; run < 4; ++run) {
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

HIT_TIMING = """<!DOCTYPE html><html><head><style>%s</style></head><body><pre id=out></pre>
<script>
document.body.insertAdjacentHTML('beforeend', %s);
void document.body.offsetHeight;
const times = [];
for (let run = 0; run < 6; ++run) {
  const start = performance.now();
  for (let i = 0; i < 1000; ++i)
    document.elementFromPoint(300.5, 400.5);
  if (run > 0) times.push((performance.now() - start) / 1000);
}
document.getElementById('out').textContent = Math.min(...times);
</script></body></html>"""


def write(lines):
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


def timing_pages():
    """(name, page, timeout in seconds) of each timed page."""
    pages = [('table10000', table_page(10000)), ('table20000', table_page(20000))]
    pages += [('tablenested%d' % depth, nested_page(depth)) for depth in range(1, 7)]
    timed = [(name, TIMING % (STYLE, repr(markup)), 1200) for name, markup in pages]
    timed.append(('hover10000', HIT_TIMING % (STYLE, repr(table_page(10000))), 1200))
    return timed


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in layout.read_fixtures(FIXTURES):
            body = case['html'].replace('</body>', '%s<style>%s</style>%s</body>'
                                        % (inline.FONT_FACE, case['css'], inline.MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(layout.run(work, body).split('\n'))
        for case in layout.read_fixtures(HIT_FIXTURES):
            body = case['html'].replace('</body>', '%s<style>%s</style>%s</body>'
                                        % (inline.FONT_FACE, case['css'], HITS))
            lines.append('hits ' + case['name'])
            lines.extend(layout.run(work, body).split('\n'))
    write(lines)
    print('wrote %s (%s)' % (OUT, version))


if __name__ == '__main__':
    main()
