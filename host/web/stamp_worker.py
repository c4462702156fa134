#!/usr/bin/env python3
"""Copies the service worker next to the page with its cache name made from
a digest of the page's files, so a new build replaces the cached one.

    stamp_worker.py SW_SOURCE SITE [LATE_FILE...]

LATE_FILE: files the page fetches after it starts (paths under SITE)."""
import hashlib
import os
import sys

FILES = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest",
         "icon-192.png", "icon-512.png", "icon-maskable-512.png"]


def main():
    source, site, late = sys.argv[1], sys.argv[2], sys.argv[3:]
    digest = hashlib.sha256()
    for name in FILES + late:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    with open(source, encoding="utf-8") as f:
        text = f.read().replace("@BUILD@", digest.hexdigest()[:16])
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
