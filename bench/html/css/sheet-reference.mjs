// Times css-tree parsing a whole style sheet with selectors and at-rule preludes parsed (the
// declaration values are left raw).
//
//   node sheet-reference.mjs FILE [ITERATIONS]
//
// css-tree comes from VELMORA_CSS_REFERENCE_MODULES (a node_modules folder) or from
// node_modules beside this script (npm install here). Prints "<name> <milliseconds per run>".

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const modules = process.env.VELMORA_CSS_REFERENCE_MODULES ||
    join(dirname(fileURLToPath(import.meta.url)), 'node_modules');
const require = createRequire(join(modules, 'index.js'));
const csstree = require(join(modules, 'css-tree'));

const text = readFileSync(process.argv[2], 'utf8');
const iterations = Number(process.argv[3] || 5);

function run() {
    const ast = csstree.parse(text, {
        parseRulePrelude: true,
        parseAtrulePrelude: true,
        parseValue: false,
        parseCustomProperty: false,
    });
    return ast.children.size;
}

for (let i = 0; i < 2; i++) run(); // warm up the JIT
const start = process.hrtime.bigint();
for (let i = 0; i < iterations; i++) run();
const ms = Number(process.hrtime.bigint() - start) / 1e6 / iterations;
console.log(`css-tree.parse(selectors+preludes) ${ms.toFixed(3)}`);
