#!/usr/bin/env python3
"""Writes tests/html/layout/data/list-markers.txt: the marker text of every number from -5 to
4000 in each numbering system the engine knows, computed here from the CSS counter-style
definitions (CSS Counter Styles Level 3), not from the engine's code:

- decimal: numeric system over 0-9, negative sign "-";
- decimal-leading-zero: decimal padded with "0" to two characters; unlike the CSS rule the sign
  counts towards the two, so -5 stays "-5" (the engine keeps this on purpose);
- lower-alpha/lower-latin, upper-alpha/upper-latin: alphabetic system over a-z / A-Z;
- lower-greek: alphabetic system over the 24 letters alpha to omega without final sigma;
- lower-roman, upper-roman: additive system with range 1 to 3999;
- out of range (below 1 for alphabetic, outside 1-3999 for roman): the decimal fallback.

Output lines: "# comment", then "NUMBER DECIMAL LEADING-ZERO LOWER-ALPHA UPPER-ALPHA
LOWER-GREEK LOWER-ROMAN UPPER-ROMAN" in UTF-8. Needs nothing but Python 3; CI reads the
committed text.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'html', 'layout', 'data', 'list-markers.txt')

LATIN_LOWER = [chr(c) for c in range(ord('a'), ord('z') + 1)]
LATIN_UPPER = [s.upper() for s in LATIN_LOWER]
GREEK = [chr(c) for c in range(0x3B1, 0x3CA) if c != 0x3C2]
ROMAN = [(1000, 'M'), (900, 'CM'), (500, 'D'), (400, 'CD'), (100, 'C'), (90, 'XC'),
         (50, 'L'), (40, 'XL'), (10, 'X'), (9, 'IX'), (5, 'V'), (4, 'IV'), (1, 'I')]


def numeric(value, symbols='0123456789'):
    # The numeric algorithm on the magnitude; the negative sign goes in front.
    if value < 0:
        return '-' + numeric(-value, symbols)
    if value == 0:
        return symbols[0]
    digits = ''
    while value:
        digits = symbols[value % len(symbols)] + digits
        value //= len(symbols)
    return digits


def alphabetic(value, symbols):
    # Defined for values of 1 and up; the caller falls back otherwise.
    text = ''
    while value:
        value -= 1
        text = symbols[value % len(symbols)] + text
        value //= len(symbols)
    return text


def additive(value, tuples):
    text = ''
    for weight, symbol in tuples:
        if weight == 0:
            continue
        repetitions = value // weight
        text += symbol * repetitions
        value -= weight * repetitions
    return text if value == 0 else None


def leading_zero(value):
    text = numeric(value)
    return text if len(text) >= 2 else '0' * (2 - len(text)) + text


def alpha(value, symbols):
    return alphabetic(value, symbols) if value >= 1 else numeric(value)


def roman(value, lower):
    if not 1 <= value <= 3999:
        return numeric(value)
    text = additive(value, ROMAN)
    return text.lower() if lower else text


def main():
    lines = ['# Made by tools/list-markers/generate.py from the counter-style definitions.',
             '# number decimal decimal-leading-zero lower-alpha upper-alpha lower-greek '
             'lower-roman upper-roman']
    for value in range(-5, 4001):
        columns = [numeric(value), leading_zero(value), alpha(value, LATIN_LOWER),
                   alpha(value, LATIN_UPPER), alpha(value, GREEK), roman(value, lower=True),
                   roman(value, lower=False)]
        lines.append(' '.join([str(value)] + columns))
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote %s' % OUT)


if __name__ == '__main__':
    main()
