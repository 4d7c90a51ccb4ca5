// Times @csstools/css-tokenizer and @csstools/css-parser-algorithms on one CSS file.
//
//   node css-reference.mjs FILE [ITERATIONS]
//
// The packages come from VELMORA_CSS_REFERENCE_MODULES (a node_modules folder) or from
// node_modules beside this script (npm install here). Prints one line per measurement:
// "<name> <milliseconds per run>".

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const modules = process.env.VELMORA_CSS_REFERENCE_MODULES ||
    join(dirname(fileURLToPath(import.meta.url)), 'node_modules');
const load = (name) => import(pathToFileURL(join(modules, '@csstools', name, 'dist', 'index.mjs')).href);
const { tokenize } = await load('css-tokenizer');
const { parseListOfComponentValues } = await load('css-parser-algorithms');

const css = readFileSync(process.argv[2], 'utf8');
const iterations = Number(process.argv[3] || 20);

function time(name, run) {
    for (let i = 0; i < 3; i++) run(); // warm up the JIT
    const start = process.hrtime.bigint();
    for (let i = 0; i < iterations; i++) run();
    const ms = Number(process.hrtime.bigint() - start) / 1e6 / iterations;
    console.log(`${name} ${ms.toFixed(3)}`);
}

time('tokenize', () => tokenize({ css }));
time('tokenize+parseListOfComponentValues', () => parseListOfComponentValues(tokenize({ css })));
