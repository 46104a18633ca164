#!/usr/bin/env python3
"""action_argv.py STYLE FILE GROUP PATH...: the command a file manager runs for the
action in FILE (the Exec key of GROUP) on the selected PATHs, NUL-separated.

STYLE kio:   KIO and GIO expand a desktop entry's %F into one argument per file.
STYLE shell: Nemo, Caja's file-manager actions and PCManFM-Qt quote each path for the
             shell (single quotes) and split the expanded line as a shell does.
The file is read as a key file: a duplicate group or key is an error.
"""
import configparser
import os
import shlex
import sys


def main():
    style, path, group = sys.argv[1:4]
    paths = [os.fsencode(p) for p in sys.argv[4:]]
    keys = configparser.ConfigParser(interpolation=None, strict=True, delimiters=("=",))
    keys.optionxform = str
    with open(path, encoding="utf-8") as f:
        keys.read_file(f)
    line = keys[group]["Exec"]
    words = shlex.split(line)
    argv = []
    if style == "kio":
        for w in words:
            if w == "%F":
                argv += paths
            elif w == "%f":
                argv += paths[:1]
            else:
                argv.append(os.fsencode(w))
    else:
        quoted = " ".join("'" + os.fsdecode(p).replace("'", "'\\''") + "'" for p in paths)
        argv = [os.fsencode(w) for w in shlex.split(line.replace("%F", quoted))]
    sys.stdout.buffer.write(b"\0".join(argv) + b"\0")


main()
