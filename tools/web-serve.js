#!/usr/bin/env node
// Serves the web build's page folder over http: node tools/web-serve.js DIR [--host H] [--port P].
// Prints the address it listens on. Also used by the browser test and the bench (require it
// and call serve). Sends what a real host must: the content types below, brotli or gzip to a
// browser that accepts it, an ETag and Last-Modified with "no-cache" (the browser revalidates
// and gets a 304 when nothing changed), and the service worker's script never from a cache.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};
// Already compressed: sent as they are.
const stored = new Set(['.png']);

// A file's bodies, kept while its size and time stay the same: compressing 4 MB of wasm on
// every request would make the server the slow part.
const bodies = new Map();
function bodiesOf(file, stat) {
  const kept = bodies.get(file);
  if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept;
  const raw = fs.readFileSync(file);
  const compress = !stored.has(path.extname(file));
  const entry = {
    mtimeMs: stat.mtimeMs, size: stat.size, raw,
    etag: '"' + crypto.createHash('sha256').update(raw).digest('base64url').slice(0, 22) + '"',
    lastModified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
    compress, br: null, gzip: null,
  };
  bodies.set(file, entry);
  return entry;
}

// A compressed body, made the first time a request asks for its encoding.
function encodedBody(entry, encoding) {
  if (!entry[encoding]) {
    entry[encoding] = encoding === 'br'
      ? zlib.brotliCompressSync(entry.raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } })
      : zlib.gzipSync(entry.raw, { level: 9 });
  }
  return entry[encoding];
}

// The encoding the request accepts, brotli first ("br;q=0" refuses it).
function encodingFor(req) {
  const accepted = {};
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    accepted[name.toLowerCase()] = q ? Number(q.slice(2)) : 1;
  }
  if (accepted.br > 0) return 'br';
  if (accepted.gzip > 0) return 'gzip';
  return null;
}

// Resolves with the server once it listens; `port` 0 takes a free one. `hang` (the tests'
// unreachable network) makes it accept connections and never answer.
function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    if (server.hang) return;
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let stat, entry;
    try {
      stat = fs.statSync(file);
      if (!stat.isFile()) throw new Error('not a file');
      entry = bodiesOf(file, stat);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const encoding = entry.compress ? encodingFor(req) : null;
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': path.basename(file) === 'sw.js' ? 'no-cache, no-store' : 'no-cache',
      'ETag': entry.etag,
      'Last-Modified': entry.lastModified,
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    const match = req.headers['if-none-match'];
    const since = req.headers['if-modified-since'];
    const fresh = match !== undefined
      ? match.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(entry.etag)
      : since !== undefined && Date.parse(since) >= Date.parse(entry.lastModified);
    if (fresh) {
      res.writeHead(304, headers).end();
      return;
    }
    const body = encoding ? encodedBody(entry, encoding) : entry.raw;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args.splice(i, 2)[1] : fallback;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8021'));
  const root = args[0];
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('web-serve: usage: web-serve.js PAGE-DIR [--host H] [--port P] (PAGE-DIR holds index.html)');
    process.exit(2);
  }
  serve(root, { host, port }).then((server) => {
    const address = server.address();
    console.log(`Nebula Flock is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${address.port}/`);
  }, (err) => {
    console.error(`web-serve: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}

module.exports = { serve };
