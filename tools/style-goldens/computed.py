#!/usr/bin/env python3
"""Writes tests/html/css/data/computed-style-chromium.json: for each case of
tests/html/css/data/computed-style.fixtures, the getComputedStyle values headless Chromium gives
the elements that have an id, for the properties in PROPERTIES.

A case is its HTML with the case's user-agent and author CSS put in style elements ahead of it.
Runs Debian's chromium (--headless --no-sandbox, 800 x 600 window) with a fresh profile and
networking off, one file:// page per case. A headless page is shorter than its window, so the
fixtures use no vh or vmin. CI never runs this; it reads the committed JSON.
"""
import json
import os
import tempfile

import chromium

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'css', 'data')
FIXTURES = os.path.join(DATA, 'computed-style.fixtures')
OUT = os.path.join(DATA, 'computed-style-chromium.json')

PROPERTIES = [
    'display', 'float', 'position', 'color', 'font-size', 'font-weight', 'font-style',
    'line-height', 'border-left-width', 'border-top-width', 'border-right-width',
    'border-bottom-width', 'border-left-color', 'outline-width', 'outline-color', 'width',
    'height', 'margin-left', 'margin-top', 'padding-left', 'padding-top', 'padding-right',
    'padding-bottom', 'left', 'top', '-webkit-text-decorations-in-effect',
    'text-decoration-color', 'z-index',
]

SCRIPT = """<script>
const properties = %s;
const result = {};
for (const element of document.querySelectorAll('[id]')) {
  if (element.id === 'out') continue;
  const style = getComputedStyle(element);
  const values = {};
  for (const name of properties) values[name] = style.getPropertyValue(name);
  result[element.id] = values;
}
document.getElementById('out').textContent = JSON.stringify(result);
</script>"""


def read_cases(path):
    cases, section = [], None
    with open(path, encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if line.startswith('=== '):
                cases.append({'name': line[4:], 'html': '', 'css': '', 'ua': ''})
                section = 'html'
            elif not cases:
                continue
            elif line in ('--- css', '--- ua'):
                section = line[4:]
            else:
                cases[-1][section] += line + '\n'
    return cases


def run_case(work, case):
    page = os.path.join(work, 'case.html')
    styles = '<style>%s</style><style>%s</style>' % (case['ua'], case['css'])
    # The styles and the output go in front of the markup, the script after it.
    with open(page, 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE html>' + styles + case['html'] + '<pre id="out"></pre>' +
                SCRIPT % json.dumps(PROPERTIES))
    return chromium.page_results(work, page, ['--window-size=800,600'])


def main():
    version = chromium.version()
    results = {}
    with tempfile.TemporaryDirectory() as work:
        for case in read_cases(FIXTURES):
            results[case['name']] = run_case(work, case)
    with open(OUT, 'w', encoding='utf-8') as f:
        json.dump({'chromium': version, 'cases': results}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote %s (%d cases, %s)' % (OUT, len(results), version))


if __name__ == '__main__':
    main()
