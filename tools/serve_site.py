#!/usr/bin/env python3
"""Serves the built browser site as a web server should (scripts/web --serve, and the tests).

Each file goes out in the smallest form the browser accepts: the brotli (.br) or gzip (.gz)
copy scripts/web wrote beside it, with its Content-Encoding and "Vary: Accept-Encoding" so a
cache in between keeps the forms apart. A file whose name carries its content's hash
(bouncefire.0123456789abcdef.wasm) never changes, so the browser may keep it for a year
without asking again; every other file is checked with the server on each visit (its ETag
answered with 304 when it has not changed).

    tools/serve_site.py [--port N] [--log] FOLDER
        port 0 picks a free one; the first line printed is the address served, and with --log
        each file sent follows as "sent BYTES NAME"
"""
import argparse
import http.server
import os
import re
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (a q of 0 refuses one)."""
    codings = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = re.search(r"q\s*=\s*([0-9.]+)", params)
        if name and not (q and float(q.group(1)) == 0):
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    # Kept-alive connections: on a phone's network each new one costs round trips.
    protocol_version = "HTTP/1.1"

    def do_HEAD(self):
        self.respond(send_body=False)

    def do_GET(self):
        self.respond(send_body=True)

    def respond(self, send_body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = os.path.normpath(path.lstrip("/")) if path != "/" else "index.html"
        file = os.path.join(self.root, name)
        inside = os.path.realpath(file).startswith(os.path.realpath(self.root) + os.sep)
        if name.startswith("..") or not inside or not os.path.isfile(file):
            self.send_error(404)
            return
        codings = accepted(self.headers.get("Accept-Encoding", ""))
        body_file, coding = file, None
        for c, suffix in ENCODINGS:
            if c in codings and os.path.isfile(file + suffix):
                body_file, coding = file + suffix, c
                break
        stat = os.stat(body_file)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        if etag in self.headers.get("If-None-Match", ""):
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(body_file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("ETag", etag)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        if CONTENT_NAMED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if send_body:
            self.wfile.write(body)
            if self.server.log_sent:
                with self.server.log_lock:
                    sys.stdout.write(f"sent {len(body)} {name}\n")
                    sys.stdout.flush()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve the built browser site on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log", action="store_true", help="print a line for each file sent")
    parser.add_argument("folder")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error(f"port {args.port} is outside 0..65535")
    if not os.path.isdir(args.folder):
        parser.error(f"{args.folder}: no such folder")
    Handler.root = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.log_sent = args.log
    server.log_lock = threading.Lock()
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
