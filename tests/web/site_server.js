// A plain static file server on loopback: the site as any static host would
// serve it (no cross-origin isolation or other special headers).
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png'};

// extra: {urlPath: file} served beside the site.
function serveSite(folder, extra = {}) {
  const site = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = extra[url];
    if (!file) {
      file = path.join(site, url === '/' ? 'index.html' : url);
      if (!file.startsWith(site + path.sep)) file = null;  // no way out of the site
    }
    fs.readFile(file || '', (err, body) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                          'Content-Length': body.length});
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = {serveSite};
