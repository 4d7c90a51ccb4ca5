#!/usr/bin/env python3
"""Writes tests/html/core/data/document-style-chromium.json: for each case of
tests/html/core/data/document-style.fixtures, the getComputedStyle values headless Chromium gives
the elements that have an id. The page is the case's HTML behind a DOCTYPE with its author CSS in a
style element, styled by Chromium's own user-agent sheet; the document test builds the same text
with the built-in sheet. CI never runs this; it reads the committed JSON.
"""
import json
import os
import tempfile

import chromium
import computed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'html', 'core', 'data')
FIXTURES = os.path.join(DATA, 'document-style.fixtures')
OUT = os.path.join(DATA, 'document-style-chromium.json')

PROPERTIES = [
    'display', 'color', 'font-size', 'font-weight', 'font-style', 'margin-left', 'margin-top',
    'margin-right', 'margin-bottom', 'padding-left', 'padding-top', 'border-top-width',
    'white-space', '-webkit-text-decorations-in-effect',
]


def main():
    version = chromium.version()
    results = {}
    with tempfile.TemporaryDirectory() as work:
        for case in computed.read_cases(FIXTURES):
            page = os.path.join(work, 'case.html')
            with open(page, 'w', encoding='utf-8') as f:
                f.write('<!DOCTYPE html><style>%s</style>' % case['css'] + case['html'] +
                        '<pre id="out"></pre>' + computed.SCRIPT % json.dumps(PROPERTIES))
            results[case['name']] = chromium.page_results(work, page, ['--window-size=800,600'])
    with open(OUT, 'w', encoding='utf-8') as f:
        json.dump({'chromium': version, 'cases': results}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote %s (%d cases, %s)' % (OUT, len(results), version))


if __name__ == '__main__':
    main()
