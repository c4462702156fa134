#!/usr/bin/env python3
"""A static file server for the browser build: the right types for
WebAssembly and the manifest, the precompressed copies beside a file
(name.br, name.gz, made by tools/build-web.sh; not older than the file) sent
with Content-Encoding to a browser that takes them, and no caching headers
that would hide a new build (the page's service worker does the offline
caching).

    web_server.py SITE ADDRESS PORT

With VELMORA_WEB_SERVER_LOG_BYTES set, every body sent is logged to stderr
as "served PATH BYTES" (the browser test's transfer figures)."""
import email.utils
import functools
import http.server
import os
import sys

# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q="):
            try:
                if float(q[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if name:
            allowed.add(name.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            allowed = accepted(self.headers.get("Accept-Encoding"))
            for coding, suffix in ENCODINGS:
                # A copy older than its file is stale (the file was remade without it).
                if coding in allowed and os.path.isfile(path + suffix) and \
                        os.stat(path + suffix).st_mtime >= os.stat(path).st_mtime:
                    return self.send_encoded(path, path + suffix, coding)
        return super().send_head()

    def send_encoded(self, original, encoded, coding):
        modified = int(os.stat(original).st_mtime)
        # A browser (or the service worker) checking its copy gets a 304.
        since = self.headers.get("If-Modified-Since")
        if since and not self.headers.get("If-None-Match"):
            try:
                when = email.utils.parsedate_to_datetime(since)
                if when.timestamp() >= modified:
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        f = open(encoded, "rb")
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(original))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(size))
            self.send_header("Last-Modified", self.date_time_string(modified))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def copyfile(self, source, outputfile):
        # What went over the wire, for the browser test's transfer figures.
        start = source.tell()
        super().copyfile(source, outputfile)
        if os.environ.get("VELMORA_WEB_SERVER_LOG_BYTES"):
            sys.stderr.write(f"served {self.path.split('?')[0]} {source.tell() - start}\n")
            sys.stderr.flush()


def main():
    site, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer((address, port), handler) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
