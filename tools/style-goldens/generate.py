#!/usr/bin/env python3
"""Writes tests/html/css/data/style-chromium.json: for each declaration of declarations.txt,
whether headless Chromium keeps it and the specified value of each longhand it sets.

Runs Debian's chromium (--headless --no-sandbox) with a fresh profile and networking off on a
file:// fixture page whose script writes the results as JSON into the page. CI never runs this;
it reads the committed JSON.
"""
import json
import os
import tempfile

import chromium

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'html', 'css', 'data', 'style-chromium.json')

LONGHANDS = [
    'color', 'background-color', 'width', 'height', 'min-width', 'max-width',
    'margin-top', 'margin-right', 'margin-bottom', 'margin-left',
    'padding-top', 'padding-right', 'padding-bottom', 'padding-left',
    'border-top-width', 'border-right-width', 'border-bottom-width', 'border-left-width',
    'border-top-style', 'border-right-style', 'border-bottom-style', 'border-left-style',
    'border-top-color', 'border-right-color', 'border-bottom-color', 'border-left-color',
    'border-top-left-radius', 'outline-width', 'outline-style', 'outline-color',
    'display', 'position', 'float', 'visibility', 'overflow-x', 'overflow-y',
    'font-style', 'font-variant-caps', 'font-weight', 'font-size', 'line-height', 'font-family',
    'text-align', 'white-space', 'box-sizing', 'z-index', 'opacity', 'order', 'top', 'text-indent',
    'flex-grow', 'flex-shrink', 'flex-basis', 'flex-direction', 'flex-wrap', 'row-gap',
    'column-gap', 'list-style-type', 'list-style-position', 'text-decoration-line',
    'text-decoration-style', 'text-decoration-color', 'grid-column-start', 'grid-column-end',
    'align-items', 'justify-content', 'clear', 'vertical-align', 'text-transform',
    'overflow-wrap', 'border-collapse', 'table-layout', 'caption-side', 'align-content',
    'align-self', 'justify-items', 'justify-self', 'user-select', 'max-height', 'grid-row-start',
    'grid-row-end',
]

PAGE = """<!DOCTYPE html><html><body><pre id="out"></pre><script>
const declarations = %s;
const longhands = %s;
const cases = declarations.map((declaration) => {
  const element = document.createElement('div');
  element.style.cssText = declaration;
  const values = {};
  for (const name of longhands) {
    const value = element.style.getPropertyValue(name);
    if (value !== '') values[name] = value;
  }
  return {declaration, kept: element.style.length > 0, longhands: values};
});
document.getElementById('out').textContent = JSON.stringify(cases);
</script></body></html>
"""


def main():
    with open(os.path.join(HERE, 'declarations.txt'), encoding='utf-8') as f:
        declarations = [line.rstrip('\n') for line in f if line.strip()]
    version = chromium.version()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'fixture.html')
        with open(page, 'w', encoding='utf-8') as f:
            f.write(PAGE % (json.dumps(declarations), json.dumps(LONGHANDS)))
        cases = chromium.page_results(work, page)
    with open(OUT, 'w', encoding='utf-8') as f:
        json.dump({'chromium': version, 'cases': cases}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote %s (%d cases, %s)' % (OUT, len(cases), version))


if __name__ == '__main__':
    main()
