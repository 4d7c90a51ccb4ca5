#!/usr/bin/env python3
"""Writes tests/html/css/data/match-chromium.txt: for each fixture tree of
tests/html/css/data/match-fixtures.txt and each selector of selectors.txt, the elements that
headless Chromium's Element.matches accepts, as indexes into the tree's elements in document
order. Each tree also records its element tags, so a test sees when our parser built another
tree. No element is hovered, focused or active.

Runs Debian's chromium (--headless --no-sandbox) with a fresh profile and networking off on a
file:// page that parses each fixture with DOMParser (no script runs inside the fixtures). CI
never runs this; it reads the committed text.

Output lines: "fixture NAME", "tags TAG ...", then per selector "SELECTOR<TAB>INDEXES" with
INDEXES space-separated, or "invalid" when Chromium rejects the selector.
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
DATA = os.path.join(ROOT, 'tests', 'html', 'css', 'data')
FIXTURES = os.path.join(DATA, 'match-fixtures.txt')
OUT = os.path.join(DATA, 'match-chromium.txt')

PAGE = """<!DOCTYPE html><html><body><pre id="out"></pre><script>
const fixtures = %s;
const selectors = %s;
const result = fixtures.map((fixture) => {
  const doc = new DOMParser().parseFromString(fixture.html, 'text/html');
  const elements = Array.from(doc.querySelectorAll('*'));
  const matches = selectors.map((selector) => {
    try {
      return elements.map((e, i) => e.matches(selector) ? i : -1).filter((i) => i >= 0);
    } catch (error) {
      return null;
    }
  });
  return {name: fixture.name, tags: elements.map((e) => e.localName), matches};
});
document.getElementById('out').textContent = JSON.stringify(result);
</script></body></html>
"""


def read_fixtures():
    cases = []
    section = None
    with open(FIXTURES, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('=== '):
                cases.append({'name': line[4:], 'html': ''})
                section = 'html'
            elif not cases:
                continue
            elif line in ('--- css', '--- ua'):
                section = None
            elif section == 'html':
                cases[-1]['html'] += line + '\n'
    return cases


def main():
    with open(os.path.join(HERE, 'selectors.txt'), encoding='utf-8') as f:
        selectors = [line.rstrip('\n') for line in f if line.strip()]
    fixtures = read_fixtures()
    chromium = os.environ.get('CHROMIUM', 'chromium')
    version = subprocess.run([chromium, '--version'], capture_output=True, text=True,
                             check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'fixture.html')
        with open(page, 'w', encoding='utf-8') as f:
            f.write(PAGE % (json.dumps(fixtures), json.dumps(selectors)))
        dom = subprocess.run(
            [chromium, '--headless', '--no-sandbox', '--disable-gpu',
             '--user-data-dir=' + os.path.join(work, 'profile'),
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--dump-dom', 'file://' + page],
            capture_output=True, text=True, check=True, timeout=120).stdout
    match = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not match:
        sys.exit('generate.py: no results in the page')
    results = json.loads(html.unescape(match.group(1)))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('# %s\n' % version)
        for tree in results:
            f.write('fixture %s\n' % tree['name'])
            f.write('tags %s\n' % ' '.join(tree['tags']))
            for selector, found in zip(selectors, tree['matches']):
                text = 'invalid' if found is None else ' '.join(str(i) for i in found)
                f.write('%s\t%s\n' % (selector, text))
    print('wrote %s (%d trees, %d selectors, %s)' % (OUT, len(results), len(selectors), version))


if __name__ == '__main__':
    main()
