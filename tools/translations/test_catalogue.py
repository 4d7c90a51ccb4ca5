#!/usr/bin/env python3
"""Checks how catalogue.py reads texts out of C++ sources.

    python3 tools/translations/test_catalogue.py
"""

import os
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402


def scan(source, rel='gui/Form.cpp', helpers=None, tables=None, returns=None):
    """The catalogue entries one source file gives, as (key, singular or None)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'unit.cpp')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(source)
        with mock.patch.dict(catalogue.HELPERS, {rel: helpers or {}}), \
                mock.patch.dict(catalogue.TABLES, {rel: tables or {}}), \
                mock.patch.dict(catalogue.RETURNS, {rel: returns or []}):
            result = catalogue.Catalogue()
            catalogue.scan_file(result, path, rel)
    keys = [key for _, group in result.groups for key in group]
    return [(key, result.plurals.get(key)) for key in keys]


def texts(source, **kwargs):
    return [key for key, _ in scan(source, **kwargs)]


class Calls(unittest.TestCase):
    def test_translating_calls_give_their_lookup_keys(self):
        cases = [
            ('Translate("Save as...");', ['Save as']),
            ('TranslateFormat("Copy %s to %s?", {a, b});', ['Copy %s to %s?']),
            ('Translate(on ? "and" : "or");', ['and', 'or']),
            ('Translate("Long text " "in two parts");', ['Long text in two parts']),
            ('Translate(u8"\\xF0\\x9F\\x92\\xAC Questions?");', ['\U0001F4AC Questions?']),
            ('Translate(R"(Say "hi")");', ['Say "hi"']),
            ('Translate("Total: " + count);', []),          # put together: no key
            ('Translate(kNames[i]);', []),                    # indexed: a table's business
            ('Translate(Other("Inner"));', []),               # handed to another call
            ('Translate("");', []),
            ('std::string Translate(const std::string& source);', []),
            ('// Translate("In a comment")\n', []),
            ('#define X Translate("In the preprocessor")\n', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(texts(source), expected)

    def test_plural_calls_give_the_plural_with_its_singular(self):
        self.assertEqual(
            scan('language.PluralFormat("%d day ago", "%d days ago", n);'),
            [('%d days ago', '%d day ago')])
        self.assertEqual(
            scan('TranslatePluralFormat("Delete %d filter?", "Delete %d filters?", n, {n});'),
            [('Delete %d filters?', 'Delete %d filter?')])

    def test_walked_captions_give_the_key_without_accelerator_and_ellipsis(self):
        cases = [
            ('new QLabel("  &Device name  ", this);', ['Device name']),
            ('button->setText("Save && E&xit...");', ['Save & Exit']),
            ('edit->setPlaceholderText(qs("Find text"));', ['Find text']),
            ('combo->addItem("Compact", 1);', ['Compact']),
            ('tabs->addTab(page, "General");', ['General']),
            ('setWindowTitle("&");', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(texts(source), expected)

    def test_walked_captions_count_only_in_the_desktop_program(self):
        self.assertEqual(texts('label->setText("Shown");', rel='console/Cli.cpp'), [])
        self.assertEqual(texts('Translate("Shown");', rel='console/Cli.cpp'), ['Shown'])

    def test_helpers_hand_on_the_arguments_named_for_them(self):
        source = 'addLabel(layout, this, "Host name", "lbHost");\naddLabel(a, b, c, "lbX");'
        self.assertEqual(texts(source, helpers={'addLabel': ('caption', [2])}), ['Host name'])

    def test_a_helper_that_is_gone_stops_the_run(self):
        with self.assertRaisesRegex(catalogue.SourceError, 'helper addLabel is gone'):
            scan('newLabel("Host name");', helpers={'addLabel': ('caption', [0])})

    def test_each_text_is_listed_once(self):
        self.assertEqual(texts('Translate("OK"); Translate("OK..."); new QLabel("&OK");'), ['OK'])

    def test_a_text_with_an_equals_sign_stops_the_run(self):
        with self.assertRaisesRegex(catalogue.SourceError, 'can never be a key'):
            scan('Translate("a = b");')

    def test_a_plural_with_two_singulars_stops_the_run(self):
        with self.assertRaisesRegex(catalogue.SourceError, 'two singular texts'):
            scan('PluralFormat("%d file", "%d files", n); PluralFormat("%d fil", "%d files", n);')


class Tables(unittest.TestCase):
    def test_a_table_gives_every_literal_or_the_fields_named(self):
        source = '''
            const char* const kNames[] = {"Compact", "Standard", "Expanded..."};
            const TRow kRows[] = {
                {"PAGE_SVG", "Appearance", "Colours and font"},
                {"PAGE2_SVG", translate(kind), ""},
            };
        '''
        self.assertEqual(texts(source, tables={'kNames': None, 'kRows': [1, 2]}),
                         ['Compact', 'Standard', 'Expanded', 'Appearance', 'Colours and font'])

    def test_a_table_that_is_gone_stops_the_run(self):
        with self.assertRaisesRegex(catalogue.SourceError, 'table kNames is gone'):
            scan('int kNames = 3;', tables={'kNames': None})

    def test_a_row_without_the_field_stops_the_run(self):
        with self.assertRaisesRegex(catalogue.SourceError, 'no field 2'):
            scan('const TRow kRows[] = {{"A", "B"}};', tables={'kRows': [2]})

    def test_returned_literals_of_a_function(self):
        source = 'std::string GetKindName() const override { return ok ? "Masks" : "Ranges"; }'
        self.assertEqual(texts(source, returns=['GetKindName']), ['Masks', 'Ranges'])


class Sections(unittest.TestCase):
    CATALOGUE = ('; header\n' * 6 + '\n; gui/Form.cpp\nUp\n'
                 'plural: %d days ago | %d day ago\nname: VLAN | protocol name\n')

    def run_on(self, languages, action):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'resources'))
            path = os.path.join(root, 'resources', 'LANGUAGES')
            with open(path, 'w', encoding='utf-8') as f:
                f.write(languages)
            with mock.patch('sys.stdout'):
                action(root, self.CATALOGUE)
            with open(path, encoding='utf-8') as f:
                return f.read()

    def test_english_is_written_from_the_catalogue_and_the_rest_stays(self):
        result = self.run_on('; top\n[English]\nOld = Old\n\n[German]\nUp = Aktiv\n',
                             catalogue.write_english)
        self.assertEqual(result, '; top\n[English]\n; gui/Form.cpp\nUp = Up\n'
                                 '%d days ago{one} = %d day ago\n%d days ago = %d days ago\n'
                                 'VLAN = VLAN\n\n[German]\nUp = Aktiv\n')

    def test_pruning_drops_only_texts_no_longer_looked_up(self):
        result = self.run_on('[German]\n; gui/Form.cpp\nUp = Aktiv\nGone = Weg\n'
                             '%d days ago{one} = vor %d Tag\nUp{one} = x\nVLAN = VLAN\n',
                             catalogue.prune_sections)
        self.assertEqual(result, '[German]\n; gui/Form.cpp\nUp = Aktiv\n'
                                 '%d days ago{one} = vor %d Tag\nVLAN = VLAN\n')


if __name__ == '__main__':
    unittest.main()
