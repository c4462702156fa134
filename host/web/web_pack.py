#!/usr/bin/env python3
"""The page's copy of the asset pack, made lighter for the first visit:
pictures quantised to a palette by pngquant where its quality measure stays
at QUALITY or better (else the original is kept; tests/web/pack checks the
colour difference of every picture), sounds re-encoded at the web bitrate by
lame when that is smaller, everything else as it is.

    web_pack.py PACK OUT [--skip NAME ...] [--late NAME ... --late-out DIR] [--pictures-only]

NAME is a path inside the pack left out of the copy (the page brings its own
font subset). A --late NAME goes to DIR instead (the page fetches it after
the menu is up). A stamp file OUT/.stamp marks a complete copy."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

# pngquant's quality (0-100, from its mean square error): below it the
# original picture is kept.
QUALITY = "88-100"
# Mono sounds for the page: short synthesised effects keep their character
# well at this rate.
SOUND_KBPS = "48"


def quantise(src, dst):
    result = subprocess.run(["pngquant", "--quality=" + QUALITY, "--speed", "3", "--strip", "--skip-if-larger",
                             "--force", "--output", dst, "--", src], capture_output=True,
                            env={**os.environ, "OMP_NUM_THREADS": "1"})  # the pool runs one per core
    # 98: no smaller; 99: below the quality floor. Either way the original goes.
    if result.returncode in (98, 99):
        shutil.copyfile(src, dst)
    elif result.returncode != 0:
        sys.exit(f"web_pack: pngquant failed on {src}: {result.stderr.decode(errors='replace')}")


def reencode(src, dst):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        out = os.path.join(tmp, "sound.mp3")
        subprocess.run(["lame", "--quiet", "--decode", src, wav], check=True)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", SOUND_KBPS, "--cbr", "-t", wav, out],
                       check=True)
        shutil.copyfile(out if os.path.getsize(out) < os.path.getsize(src) else src, dst)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pack")
    parser.add_argument("out")
    parser.add_argument("--skip", action="append", default=[])
    parser.add_argument("--late", action="append", default=[])
    parser.add_argument("--late-out")
    parser.add_argument("--pictures-only", action="store_true", help="only the pictures (for their test)")
    args = parser.parse_args()
    for tool in ("pngquant",) if args.pictures_only else ("pngquant", "lame"):
        if not shutil.which(tool):
            sys.exit(f"web_pack: {tool} is missing (run tools/install-deps.sh)")
    for folder in (args.out, args.late_out):
        if folder and os.path.exists(folder):
            shutil.rmtree(folder)
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 2)) as pool:
        for folder, _, files in os.walk(args.pack):
            for name in sorted(files):
                src = os.path.join(folder, name)
                rel = os.path.relpath(src, args.pack)
                if rel in args.skip:
                    continue
                dst = os.path.join(args.late_out if rel in args.late else args.out, rel)
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                if name.endswith(".png"):
                    jobs.append(pool.submit(quantise, src, dst))
                elif args.pictures_only:
                    continue
                elif name.endswith(".mp3"):
                    jobs.append(pool.submit(reencode, src, dst))
                else:
                    shutil.copyfile(src, dst)
        for job in jobs:
            job.result()
    with open(os.path.join(args.out, ".stamp"), "w", encoding="utf-8") as f:
        f.write("complete\n")


if __name__ == "__main__":
    main()
