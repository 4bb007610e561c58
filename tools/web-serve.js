#!/usr/bin/env node
// Serves the web build's page folder over http: node tools/web-serve.js DIR [--host H] [--port P].
// Prints the address it listens on. Also used by the browser test (require it and call serve).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

// Resolves with the server once it listens; `port` 0 takes a free one.
function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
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
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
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
