// Times css-tree on declaration blocks, one block per line of a file: parse with values, then
// lexer.matchDeclaration for every declaration.
//
//   node style-reference.mjs FILE [ITERATIONS]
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

const blocks = readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line);
const iterations = Number(process.argv[3] || 5);

function run() {
    let matched = 0;
    for (const block of blocks) {
        const ast = csstree.parse(block, { context: 'declarationList', parseValue: true });
        ast.children.forEach((declaration) => {
            if (declaration.type === 'Declaration' &&
                csstree.lexer.matchDeclaration(declaration).error === null)
                ++matched;
        });
    }
    return matched;
}

for (let i = 0; i < 2; i++) run(); // warm up the JIT
const start = process.hrtime.bigint();
for (let i = 0; i < iterations; i++) run();
const ms = Number(process.hrtime.bigint() - start) / 1e6 / iterations;
console.log(`css-tree.parse+matchDeclaration ${ms.toFixed(3)}`);
