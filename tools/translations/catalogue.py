#!/usr/bin/env python3
"""Writes resources/translations/catalogue.txt: every English text the programs look up in the
translation table, grouped by the source file that shows it first.

    python3 tools/translations/catalogue.py [--check] [--english] [--prune]
                                            [--source-dir DIR] [--output FILE]

The texts come from the sources themselves: string literals passed to the translating calls
(Translate, TranslateFormat, the plural calls), literals given to the widget calls whose texts
the form translator walks (window titles, captions, tool tips, place-holders, combo items,
tab captions, header sections), literals given to each file's own caption helpers, and the
tables listed below whose entries are translated where they are shown. Every text is written
as the key it is looked up by: blanks around captions and their "&" marks removed, a trailing
"..." removed.

With --english the [English] section of resources/LANGUAGES is rewritten from the catalogue
as well (every text mapped to itself, a plural's "{one}" key to its singular); the other
sections stay as they are. With --prune every section loses the entries whose text the
programs no longer look up (each is printed).

With --check nothing is written; the run fails when the committed catalogue differs from what
the sources give, or when a helper or table named below is gone from its file.
"""

import argparse
import difflib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
CATALOGUE = os.path.join('resources', 'translations', 'catalogue.txt')
NAMES = os.path.join('tools', 'translations', 'names.txt')

# Folders whose sources pass texts to the main translation table, in catalogue order. The
# update check keeps its own table and is not part of it.
FOLDERS = ['foundation', 'engine', 'console', 'gui']

# Calls whose arguments at these positions are looked up as they stand ("text"), as plural
# pairs (singular, plural), or walked by the form translator ("caption": trimmed, without
# accelerator marks; "item": list entries and header sections, whole).
TEXT_CALLS = {
    'Translate': [0], 'translate': [0], 'TranslateFormat': [0], 'TranslateText': [0],
}
PLURAL_CALLS = {'TranslatePlural', 'TranslatePluralFormat', 'PluralFormat', 'PluralFormatArgs'}
CAPTION_CALLS = {
    'setWindowTitle': [0], 'setText': [0], 'setToolTip': [0], 'setTitle': [0],
    'setPlaceholderText': [0], 'QLabel': [0], 'QCheckBox': [0], 'QPushButton': [0],
    'QRadioButton': [0], 'QGroupBox': [0], 'QToolButton': [0], 'QAction': [0], 'QMenu': [0],
    'addAction': [0], 'addMenu': [0], 'AddButton': [0], 'SetCaption': [0], 'addRow': [0],
    'TDialogButton': [0],
}
ITEM_CALLS = {
    'addItem': [0, 1], 'addItems': [0], 'insertItem': [1], 'addTab': [1], 'setTabText': [1],
    'setHeaderLabels': [0], 'SetText': [0],
}

# Each file's own helpers that hand a literal argument on to a walked caption or a
# translating call: file -> {helper: (kind, argument positions)}.
HELPERS = {
    'engine/Common.SNMPInfo.cpp': {'DoStep': ('text', [0])},
    'gui/GUI.About.cpp': {'anchorHtml': ('text', [1])},
    'gui/GUI.DeviceManager.cpp': {'newAction': ('caption', [0])},
    'gui/GUI.MainView.Reports.cpp': {'chooseXmlToOpen': ('text', [0])},
    'gui/GUI.MainView.Threads.cpp': {'PostDeviceStep': ('text', [1])},
    'gui/GUI.ApplicationEdit.cpp': {'addField': ('caption', [0])},
    'gui/GUI.DeviceEdit.cpp': {'addLabel': ('caption', [0])},
    'gui/GUI.DeviceEdit.AuthInfo.cpp': {'addLabel': ('caption', [2])},
    'gui/GUI.MainView.Commands.cpp': {'make': ('text', [0, 1])},
    'gui/GUI.MainView.Filter.cpp': {'make': ('text', [0, 1])},
    'gui/GUI.MainView.cpp': {'make': ('text', [0, 1])},
    'gui/GUI.SNMPv3Frame.cpp': {'addLabel': ('caption', [0])},
    'gui/GUI.Settings.cpp': {'sectionHeading': ('caption', [0]), 'checkBox': ('caption', [1]),
                             'note': ('text', [1])},
    'gui/GUI.DeviceInfo.cpp': {'addRow': ('text', [1])},
}

# Tables whose entries are translated where they are shown: file -> {table: row fields}, where
# None takes every literal of the table and a list takes those fields of each row (a field
# that is no literal is computed and left out). A name may stand for several tables of a file,
# or for one text constant (None).
TABLES = {
    'gui/GUI.Devices.cpp': {'columns': [0]},
    'gui/GUI.DialogButtons.cpp': {'kinds': [1]},
    'gui/GUI.Discovery.cpp': {'columns': [0]},
    'gui/GUI.ExtApps.cpp': {'kDefaults': [0]},
    'gui/GUI.HWDB.cpp': {'columns': [0]},
    'gui/GUI.ListManager.cpp': {'commands': [2], 'columns': [0]},
    'gui/GUI.SNMPv3Frame.cpp': {'kAuthNames': None, 'kPrivNames': None, 'kLevelNames': None},
    'gui/GUI.Types.cpp': {'kNamedColors': None},
    'engine/Common.Reporting.Texts.cpp': {'kCaptions': None, 'kStatus': None,
                                          'kFormats': None},
    'gui/GUI.About.cpp': {'kKinds': None},
    'gui/GUI.MainView.Commands.cpp': {'spacingNames': None},
    'gui/GUI.MainView.Results.cpp': {'kColumns': [2], 'kMultiple': None},
    'gui/GUI.Settings.cpp': {'kPageTable': [1, 2], 'kMacFormatNames': None},
    'gui/GUI.Settings.Applications.cpp': {'kColumns': [0]},
    'gui/GUI.Filters.cpp': {'kActionNames': None},
}

# Functions whose returned literals are translated where they are shown: file -> names.
RETURNS = {
    'gui/GUI.ListManager.h': ['GetKindName'],
}

WRAPPERS = {'qs', 'QString', 'fromStdString', 'fromUtf8', 'QStringLiteral', 'string',
            'QLatin1String', 'std'}


class SourceError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Lexer: identifiers, string literals (adjacent ones joined), punctuation; comments and
# preprocessor lines dropped.

ESCAPES = {'n': 10, 't': 9, 'r': 13, '0': 0, '\\': 92, '"': 34, "'": 39, '?': 63, 'a': 7,
           'b': 8, 'f': 12, 'v': 11}


def decode_literal(body, where):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('utf-8')
            i += 1
            continue
        e = body[i + 1]
        if e == 'x':
            m = re.match(r'[0-9A-Fa-f]+', body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in '01234567' and re.match(r'[0-7]{1,3}', body[i + 1:]):
            m = re.match(r'[0-7]{1,3}', body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif e in ESCAPES:
            out.append(ESCAPES[e])
            i += 2
        else:
            raise SourceError(f'{where}: unknown escape \\{e}')
    # Byte strings that are no UTF-8 keep their bytes; they never become keys.
    return out.decode('utf-8', 'surrogateescape')


TOKEN = re.compile(r'''
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)")
  | (?P<char>'(?:[^'\\\n]|\\.)*')
  | (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<punct>::|->|[^\s])
''', re.VERBOSE | re.DOTALL)


def tokenize(text, path):
    tokens = []
    pos = 0
    line = 1
    at_line_start = True
    while pos < len(text):
        if at_line_start:
            m = re.match(r'[ \t]*#(?:[^\n]*\\\n)*[^\n]*', text[pos:])
            if m:
                line += m.group(0).count('\n')
                pos += len(m.group(0))
                continue
        m = TOKEN.match(text, pos)
        if not m:
            raise SourceError(f'{path}:{line}: cannot read the source here')
        kind = m.lastgroup
        value = m.group(0)
        if kind in ('raw', 'delim', 'rawbody'):
            kind = 'str'
            decoded = m.group('rawbody')
        elif kind in ('str', 'body'):
            kind = 'str'
            decoded = decode_literal(m.group('body'), f'{path}:{line}')
        if kind == 'str' and tokens and tokens[-1][0] == 'str':
            tokens[-1] = ('str', tokens[-1][1] + decoded, tokens[-1][2])
        elif kind == 'str':
            tokens.append(('str', decoded, line))
        elif kind not in ('space', 'comment'):
            tokens.append((kind, value, line))
        newlines = value.count('\n')
        if newlines:
            at_line_start = value.endswith('\n') or kind == 'space'
        else:
            at_line_start = False
        if kind == 'space':
            at_line_start = '\n' in value
        line += newlines
        pos = m.end()
    return tokens


def closing(tokens, i):
    """Index of the bracket that closes the one at i."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    stack = []
    for j in range(i, len(tokens)):
        kind, value, _ = tokens[j]
        if kind != 'punct':
            continue
        if value in pairs:
            stack.append(pairs[value])
        elif value in (')', ']', '}'):
            if not stack or stack.pop() != value:
                raise SourceError(f'unbalanced {value} at line {tokens[j][2]}')
            if not stack:
                return j
    raise SourceError(f'unclosed bracket at line {tokens[i][2]}')


def split_top(tokens, start, end):
    """The comma-separated pieces of tokens[start:end] at bracket depth 0."""
    pieces, current, depth = [], [], 0
    for kind, value, line in tokens[start:end]:
        if kind == 'punct' and value in '([{':
            depth += 1
        elif kind == 'punct' and value in ')]}':
            depth -= 1
        if kind == 'punct' and value == ',' and depth == 0:
            pieces.append(current)
            current = []
        else:
            current.append((kind, value, line))
    if current or pieces:
        pieces.append(current)
    return pieces


def argument_texts(arg):
    """Literals an argument passes on as they stand: the literal itself, through string
    wrappers, either side of a "?:", or the entries of a braced list. Literals handed to other
    calls or indexed are not the argument's own text."""
    texts = []
    if any(kind == 'punct' and value == '+' for kind, value, _ in arg):
        return texts  # a text put together here is no key
    i = 0
    while i < len(arg):
        kind, value, _ = arg[i]
        if kind == 'id' and i + 1 < len(arg) and arg[i + 1][1] == '(' and value not in WRAPPERS:
            i = closing(arg, i + 1) + 1
            continue
        if kind == 'punct' and value == '[':
            i = closing(arg, i) + 1
            continue
        if kind == 'str':
            texts.append(arg[i])
        i += 1
    return texts


# ---------------------------------------------------------------------------------------------
# Keys as the lookups see them.

def text_key(text):
    return text[:-3] if text.endswith('...') else text


def caption_key(text):
    first, last = 0, len(text)
    while first < last and ord(text[first]) < 33:
        first += 1
    while last > first and ord(text[last - 1]) < 33:
        last -= 1
    key, i = '', first
    while i < last:
        if text[i] != '&':
            key += text[i]
        elif i + 1 < last and text[i + 1] == '&':
            key += '&'
            i += 1
        i += 1
    return text_key(key)


KEYS = {'text': text_key, 'caption': caption_key, 'item': text_key}


# ---------------------------------------------------------------------------------------------
# Extraction.

class Catalogue:
    def __init__(self):
        self.groups = []          # (file, [entry]) in catalogue order
        self.seen = {}            # key -> file that holds it
        self.plurals = {}         # plural key -> singular

    def add(self, group, key, where, singular=None):
        if not key:
            return
        try:
            key.encode('utf-8')
        except UnicodeEncodeError:
            raise SourceError(f'{where}: "{key!r}" is not UTF-8')
        if '=' in key:
            raise SourceError(f'{where}: "{key}" holds "=" and can never be a key')
        if key in self.seen:
            if singular is not None and self.plurals.get(key) != singular:
                raise SourceError(f'{where}: plural "{key}" has two singular texts')
            return
        self.seen[key] = group[0]
        if singular is not None:
            self.plurals[key] = singular
        group[1].append(key)


def take_call(catalogue, group, tokens, i, kind, positions, where):
    start = i + 1
    end = closing(tokens, start)
    args = split_top(tokens, start + 1, end)
    if kind == 'plural':
        if len(args) >= 2:
            singular = argument_texts(args[0])
            plural = argument_texts(args[1])
            if len(singular) == 1 and len(plural) == 1:
                catalogue.add(group, plural[0][1], where, singular=singular[0][1])
        return
    for position in positions:
        if position < len(args):
            for _, text, line in argument_texts(args[position]):
                catalogue.add(group, KEYS[kind](text), f'{where}:{line}')


def take_table(catalogue, group, tokens, name, fields, path):
    found = False
    for i, (kind, value, _) in enumerate(tokens):
        if kind != 'id' or value != name:
            continue
        j = i + 1
        while j < len(tokens) and tokens[j][1] == '[':
            j = closing(tokens, j) + 1
        if j < len(tokens) and tokens[j][1] == '=':
            j += 1
            if fields is None and j < len(tokens) and tokens[j][0] == 'str':
                # A single text constant.
                found = True
                catalogue.add(group, text_key(tokens[j][1]), f'{path}:{tokens[j][2]}')
                continue
        if j >= len(tokens) or tokens[j][1] != '{':
            continue
        end = closing(tokens, j)
        found = True
        if fields is None:
            for kind2, text, line in tokens[j:end]:
                if kind2 == 'str':
                    catalogue.add(group, text_key(text), f'{path}:{line}')
            continue
        for row in split_top(tokens, j + 1, end):
            if not row:
                continue  # after a trailing comma
            if row[0][1] != '{':
                raise SourceError(f'{path}: table {name} has a row that is not braced')
            inner = split_top(row, 1, len(row) - 1)
            for field in fields:
                if field >= len(inner):
                    raise SourceError(f'{path}:{row[0][2]}: {name} has no field {field}')
                piece = inner[field]
                if len(piece) == 1 and piece[0][0] == 'str':
                    catalogue.add(group, text_key(piece[0][1]), f'{path}:{piece[0][2]}')
    if not found:
        raise SourceError(f'{path}: table {name} is gone')


def take_returns(catalogue, group, tokens, name, path):
    found = False
    for i, (kind, value, _) in enumerate(tokens):
        if kind != 'id' or value != name or i + 1 >= len(tokens) or tokens[i + 1][1] != '(':
            continue
        j = closing(tokens, i + 1) + 1
        while j < len(tokens) and tokens[j][0] == 'id':  # const, override, noexcept
            j += 1
        if j >= len(tokens) or tokens[j][1] != '{':
            continue
        found = True
        end = closing(tokens, j)
        for k in range(j, end):
            if tokens[k][1] == 'return':
                for _, text, line in argument_texts(statement(tokens, k + 1, end)):
                    catalogue.add(group, text_key(text), f'{path}:{line}')
    if not found:
        raise SourceError(f'{path}: function {name} is gone')


def statement(tokens, start, end):
    j = start
    while j < end and tokens[j][1] != ';':
        j = closing(tokens, j) + 1 if tokens[j][1] in '([{' else j + 1
    return tokens[start:j]


def scan_file(catalogue, path, rel):
    with open(path, encoding='utf-8') as f:
        tokens = tokenize(f.read(), rel)
    group = (rel, [])
    helpers = HELPERS.get(rel, {})
    found = set()
    for i, (kind, value, line) in enumerate(tokens):
        if kind != 'id' or i + 1 >= len(tokens) or tokens[i + 1][1] != '(':
            continue
        # A declaration or definition of a translating routine is no call.
        if i > 0 and tokens[i - 1][1] in ('string', '&', '*', '::') and value in TEXT_CALLS:
            if tokens[i - 1][1] != '::':
                continue
        where = f'{rel}:{line}'
        if value in helpers:
            found.add(value)
            kind2, positions = helpers[value]
            take_call(catalogue, group, tokens, i, kind2, positions, where)
        elif value in TEXT_CALLS:
            take_call(catalogue, group, tokens, i, 'text', TEXT_CALLS[value], where)
        elif value in PLURAL_CALLS:
            take_call(catalogue, group, tokens, i, 'plural', None, where)
        elif value in CAPTION_CALLS and rel.startswith('gui/'):
            take_call(catalogue, group, tokens, i, 'caption', CAPTION_CALLS[value], where)
        elif value in ITEM_CALLS and rel.startswith('gui/'):
            take_call(catalogue, group, tokens, i, 'item', ITEM_CALLS[value], where)
    for helper in helpers:
        if helper not in found:
            raise SourceError(f'{rel}: helper {helper} is gone')
    for name, fields in TABLES.get(rel, {}).items():
        take_table(catalogue, group, tokens, name, fields, rel)
    for name in RETURNS.get(rel, []):
        take_returns(catalogue, group, tokens, name, rel)
    if group[1]:
        catalogue.groups.append(group)


def read_names(root):
    names = {}
    with open(os.path.join(root, NAMES), encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith(';'):
                continue
            text, sep, reason = line.partition(' = ')
            if not sep or not reason.strip():
                raise SourceError(f'{NAMES}:{number}: expected "text = reason"')
            names[text.strip()] = reason.strip()
    return names


def build(root):
    catalogue = Catalogue()
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        files = []
        for directory, _, names in os.walk(base):
            files += [os.path.join(directory, n) for n in names if n.endswith(('.cpp', '.h'))]
        for path in sorted(files, key=lambda p: os.path.relpath(p, root)):
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            scan_file(catalogue, path, rel)
    for rel in list(HELPERS) + list(TABLES) + list(RETURNS):
        if not os.path.exists(os.path.join(root, rel)):
            raise SourceError(f'{rel} is gone')
    names = read_names(root)
    for text in names:
        if text not in catalogue.seen:
            raise SourceError(f'{NAMES}: "{text}" is not shown by the programs any more')

    out = [
        '; Every English text that the programs look up in the translation table, one key a line,',
        '; grouped by the source file that shows it first. Written by tools/translations/catalogue.py;',
        '; do not edit, run the generator instead.',
        ';   text                      looked up as it stands',
        ';   plural: text | singular   a plural text with its singular form',
        ';   name: text | reason       a name that stays English in every language',
    ]
    for rel, keys in catalogue.groups:
        out.append('')
        out.append('; ' + rel)
        for key in keys:
            if key in catalogue.plurals:
                out.append(f'plural: {key} | {catalogue.plurals[key]}')
            elif key in names:
                out.append(f'name: {key} | {names[key]}')
            else:
                out.append(key)
    return '\n'.join(out) + '\n'


def english_section(catalogue_text):
    lines = ['[English]']
    for line in catalogue_text.splitlines()[6:]:
        if not line:
            continue
        if line.startswith('; '):
            lines.append(line)
        elif line.startswith('plural: '):
            text, _, singular = line[8:].rpartition(' | ')
            lines += [f'{text}{{one}} = {singular}', f'{text} = {text}']
        elif line.startswith('name: '):
            text = line[6:].rpartition(' | ')[0]
            lines.append(f'{text} = {text}')
        else:
            lines.append(f'{line} = {line}')
    return lines


def write_english(root, catalogue_text):
    path = os.path.join(root, 'resources', 'LANGUAGES')
    with open(path, encoding='utf-8') as f:
        old = f.read().split('\n')
    start = old.index('[English]')
    end = start + 1
    while end < len(old) and not old[end].startswith('['):
        end += 1
    new = old[:start] + english_section(catalogue_text) + [''] + old[end:]
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(new))


PLURAL_SUFFIX = re.compile(r'\{(zero|one|two|few|many|-?[0-9]+)\}$')


def prune_sections(root, catalogue_text):
    texts, plurals = set(), set()
    for line in catalogue_text.splitlines():
        if not line or line.startswith(';'):
            continue
        kind, sep, rest = line.partition(': ')
        if sep and kind in ('plural', 'name'):
            text = rest.rpartition(' | ')[0]
            (plurals if kind == 'plural' else texts).add(text)
        else:
            text = line
        texts.add(text)
    path = os.path.join(root, 'resources', 'LANGUAGES')
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    kept, section = [], None
    for line in lines:
        if line.startswith('['):
            section = line[1:-1]
        elif section and '=' in line and not line.startswith(';'):
            key = line.split('=', 1)[0].strip(' \t')
            suffix = PLURAL_SUFFIX.search(key)
            base = key[:suffix.start()] if suffix else key
            if key not in texts and not (suffix and base in plurals):
                print(f'[{section}] {key}')
                continue
        kept.append(line)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(kept))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--english', action='store_true')
    parser.add_argument('--prune', action='store_true')
    parser.add_argument('--source-dir', default=ROOT)
    parser.add_argument('--output')
    options = parser.parse_args()
    root = options.source_dir
    try:
        text = build(root)
    except SourceError as error:
        sys.exit(f'catalogue.py: {error}')
    target = options.output or os.path.join(root, CATALOGUE)
    if options.check:
        try:
            with open(target, encoding='utf-8') as f:
                committed = f.read()
        except OSError as error:
            sys.exit(f'catalogue.py: {error}')
        if committed != text:
            sys.stdout.writelines(difflib.unified_diff(
                committed.splitlines(True), text.splitlines(True), target, 'sources'))
            sys.exit('catalogue.py: the catalogue differs from the sources; '
                     'run tools/translations/catalogue.py')
        return
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    if options.english:
        write_english(root, text)
    if options.prune:
        prune_sections(root, text)


if __name__ == '__main__':
    main()
