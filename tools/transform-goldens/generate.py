#!/usr/bin/env python3
"""Writes tests/html/css/data/transform-chromium.json: for each transform list of
transforms.txt, the 2-D part (a, b, c, d, e, f) of the matrix headless Chromium computes for a
100 x 50 px box with a 10 px font size and a 16 px root font size.

Runs Debian's chromium (--headless --no-sandbox) with a fresh profile and networking off on a
file:// fixture page whose script writes the results as JSON into the page. CI never runs this;
it reads the committed JSON.
"""
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'html', 'css', 'data', 'transform-chromium.json')
sys.path.insert(0, os.path.join(ROOT, 'tools', 'style-goldens'))
import chromium  # noqa: E402

PAGE = """<!DOCTYPE html><html style="font-size: 16px"><body>
<pre id="out"></pre><script>
const transforms = %s;
const cases = transforms.map((transform) => {
  const box = document.createElement('div');
  box.style.cssText = 'width: 100px; height: 50px; font-size: 10px; transform: ' + transform;
  document.body.appendChild(box);
  const computed = getComputedStyle(box).transform;
  const m = new DOMMatrix(computed === 'none' ? undefined : computed);
  box.remove();
  return {transform, computed, matrix: [m.a, m.b, m.c, m.d, m.e, m.f]};
});
document.getElementById('out').textContent = JSON.stringify(cases);
</script></body></html>
"""


def main():
    with open(os.path.join(HERE, 'transforms.txt'), encoding='utf-8') as f:
        transforms = [line.rstrip('\n') for line in f if line.strip()]
    version = chromium.version()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, 'fixture.html')
        with open(page, 'w', encoding='utf-8') as f:
            f.write(PAGE % json.dumps(transforms))
        cases = chromium.page_results(work, page)
    with open(OUT, 'w', encoding='utf-8') as f:
        json.dump({'chromium': version, 'box': [100, 50], 'fontSize': 10, 'rootFontSize': 16,
                   'cases': cases}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote %s (%d cases, %s)' % (OUT, len(cases), version))


if __name__ == '__main__':
    main()
