#!/usr/bin/env python3
"""Checks the waiting-test patterns of one test program against the cases it holds.

Usage: check_waiting_tests.py <test program> <pattern>...

Each pattern (GoogleTest filter syntax: '*' any text, '?' one character) must name at
least one case of the program; a pattern that names none was left behind by a renamed or
removed case, and the case it meant would silently run in a computing slot again.
"""
import re
import subprocess
import sys


def listed_cases(program):
    output = subprocess.run([program, "--gtest_list_tests"], check=True,
                            capture_output=True, text=True,
                            errors="surrogateescape").stdout
    cases, suite = [], ""
    for line in output.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def matcher(pattern):
    text = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern)
    return re.compile(text + r"\Z")


def main():
    # Case names may hold Windows-1252 bytes: they are read and printed as the program wrote them.
    sys.stdout.reconfigure(errors="surrogateescape")
    program, patterns = sys.argv[1], sys.argv[2:]
    cases = listed_cases(program)
    unmatched = [p for p in patterns if not any(matcher(p).match(c) for c in cases)]
    for pattern in unmatched:
        print(f"{program}: no test case matches the waiting-test pattern '{pattern}'"
              " (tests/waiting_tests.cmake)")
    return 1 if unmatched else 0


if __name__ == "__main__":
    sys.exit(main())
