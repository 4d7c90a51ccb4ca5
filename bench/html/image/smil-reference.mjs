// Loads a page in headless Chromium over the DevTools pipe, calls its window.sample() and
// prints the milliseconds that function measured inside the page.
// Usage: node smil-reference.mjs PAGE.html PROFILE-DIR
import { spawn } from 'node:child_process';

const [page, profile] = process.argv.slice(2);
const chromium = spawn(process.env.CHROMIUM || 'chromium', [
  '--headless', '--no-sandbox', '--disable-gpu', `--user-data-dir=${profile}`,
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--remote-debugging-pipe', 'about:blank',
], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const toChromium = chromium.stdio[3];
const fromChromium = chromium.stdio[4];
chromium.on('error', () => process.exit(2));
const fail = () => {
  chromium.kill();
  process.exit(1);
};

let nextId = 0;
let buffer = '';
const pending = new Map();
fromChromium.on('data', (chunk) => {
  buffer += chunk;
  for (let end; (end = buffer.indexOf('\0')) >= 0; buffer = buffer.slice(end + 1)) {
    const message = JSON.parse(buffer.slice(0, end));
    if (message.id && pending.has(message.id)) {
      pending.get(message.id)(message);
      pending.delete(message.id);
    }
  }
});
const send = (method, params = {}, sessionId = undefined) => new Promise((resolve) => {
  const message = { id: ++nextId, method, params };
  if (sessionId) message.sessionId = sessionId;
  pending.set(message.id, resolve);
  toChromium.write(JSON.stringify(message) + '\0');
});

const target = await send('Target.createTarget', { url: 'file://' + page });
const attached = await send('Target.attachToTarget',
                            { targetId: target.result.targetId, flatten: true });
const session = attached.result.sessionId;
const ready = "document.readyState === 'complete' && typeof window.sample === 'function'";
for (let attempt = 0; ; ++attempt) {
  const state = await send('Runtime.evaluate', { expression: ready, returnByValue: true },
                           session);
  if (state.result?.result?.value === true) break;
  if (attempt === 600) fail();
  await new Promise((resolve) => setTimeout(resolve, 50));
}
const sampled = await send('Runtime.evaluate',
                           { expression: 'window.sample()', awaitPromise: true,
                             returnByValue: true }, session);
const ms = sampled.result?.result?.value;
if (typeof ms !== 'number') fail();
await send('Browser.close');
console.log(ms);
