#!/usr/bin/env python3
"""Writes tests/html/layout/data/controls-chromium.txt: for each page of
tests/html/layout/data/controls.fixtures, the border box (getBoundingClientRect) of every
element with an id as headless Chromium lays it out in an 800 x 600 window.

Runs Debian's chromium through the page runner of tools/layout-goldens/generate.py; CI never
runs this, it reads the committed text. Output lines: "# VERSION", "case NAME",
"ID X Y WIDTH HEIGHT", "viewport WIDTH HEIGHT".
"""
import importlib.util
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'layout', 'data')
FIXTURES = os.path.join(DATA, 'controls.fixtures')
OUT = os.path.join(DATA, 'controls-chromium.txt')

# The page runner, fixture reader and measuring script of the block-layout generator.
_found = importlib.util.spec_from_file_location(
    'layout_goldens', os.path.join(ROOT, 'tools', 'layout-goldens', 'generate.py'))
layout = importlib.util.module_from_spec(_found)
_found.loader.exec_module(layout)


def main():
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    lines = ['# ' + version]
    with tempfile.TemporaryDirectory() as work:
        for case in layout.read_fixtures(FIXTURES):
            body = case['html'].replace('</body>', '<style>%s</style>%s</body>'
                                        % (case['css'], layout.MEASURE))
            lines.append('case ' + case['name'])
            lines.extend(run_lines(layout.run(work, body)))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s (%s)' % (OUT, version))


def run_lines(text):
    return [line for line in text.split('\n') if line]


if __name__ == '__main__':
    main()
