// The same rewrite as OptimizeSize's "SRC" rule, done with the lol-html streaming rewriter: every
// SRC of the tags that carry a page part is resolved against the page's folder and, when it names
// a file that has a copy, set to one path of that file's group. Reads the page, rewrites it in
// 64 KiB chunks and writes the result; prints the best time of three runs as JSON.
// Usage: node rewrite_lol.js PAGE OUTPUT [PROJECT]   (NODE_PATH must hold the lol-html package;
// PROJECT, the folder the page's addresses resolve in, defaults to the page's folder)
'use strict';
const { HTMLRewriter } = require('lol-html');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [page, output, project] = process.argv.slice(2);
const folder = path.resolve(project ?? path.dirname(page));

// Groups of equal files below the page's "_files" folders (not timed: the comparison is
// Twinfile's part, and measured on its own).
function filesBelow(dir) {
  const files = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...filesBelow(full));
    else if (entry.isFile()) files.push(full);
  }
  return files;
}
const byContent = new Map();
for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
  if (!entry.isDirectory() || !entry.name.includes('_files')) continue;
  for (const file of filesBelow(path.join(folder, entry.name))) {
    const digest = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
    if (!byContent.has(digest)) byContent.set(digest, []);
    byContent.get(digest).push(file);
  }
}
const representative = new Map();
for (const files of byContent.values()) {
  if (files.length < 2) continue;
  files.sort();
  for (const file of files) representative.set(file, files[0]);
}

const selector = ['img', 'image', 'script', 'frame', 'iframe', 'embed', 'input', 'source', 'track',
                  'audio', 'video', 'bgsound'].map((tag) => `${tag}[src]`).join(', ');

function rewriteOnce() {
  const started = process.hrtime.bigint();
  const input = fs.readFileSync(page);
  const chunks = [];
  let rewritten = 0;
  const rewriter = new HTMLRewriter('utf8', (chunk) => chunks.push(Buffer.from(chunk)));
  rewriter.on(selector, {
    element(element) {
      const value = element.getAttribute('src');
      let file;
      try {
        file = path.resolve(folder, decodeURIComponent(value.trim().split(/[?#]/)[0]));
      } catch {
        return;
      }
      const target = representative.get(file);
      if (target !== undefined) {
        element.setAttribute('src', target);
        ++rewritten;
      }
    },
  });
  for (let at = 0; at < input.length; at += 65536) rewriter.write(input.subarray(at, at + 65536));
  rewriter.end();
  fs.writeFileSync(output, Buffer.concat(chunks));
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { seconds, rewritten, bytes: input.length };
}

let best = null;
for (let run = 0; run < 3; ++run) {
  const result = rewriteOnce();
  if (best === null || result.seconds < best.seconds) best = result;
}
console.log(JSON.stringify(best));
