"""Runs Debian's headless chromium on one file:// page and reads back what the page's script
wrote as JSON into <pre id="out">. Shared by the golden generators; CI never runs them."""
import html
import json
import os
import re
import subprocess
import sys


def program():
    return os.environ.get('CHROMIUM', 'chromium')


def version():
    return subprocess.run([program(), '--version'], capture_output=True, text=True,
                          check=True).stdout.strip()


def page_results(work, page, extra_args=()):
    """The JSON the page at path page left in <pre id="out">; work holds a fresh profile."""
    profile = os.path.join(work, 'profile')
    dom = subprocess.run(
        [program(), '--headless', '--no-sandbox', '--disable-gpu', *extra_args,
         '--user-data-dir=' + profile, '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run',
         '--dump-dom', 'file://' + page],
        capture_output=True, text=True, check=True, timeout=120).stdout
    match = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not match:
        sys.exit('%s: no results in the page' % os.path.basename(sys.argv[0]))
    return json.loads(html.unescape(match.group(1)))
