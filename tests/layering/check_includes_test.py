#!/usr/bin/env python3
"""The include check over small trees made in a temporary folder: a clean tree passes, a
planted wrong include, an include of a sibling program's folder from src/, a Qt header in a
display-free folder and a folder missing from the table fail, naming the file and line."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

PROJECT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = PROJECT / "cmake" / "check_includes.py"
TABLE = PROJECT / "cmake" / "allowed_includes.txt"


class IncludeCheckTest(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="velm-layers-"))
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "cmake").mkdir()
        shutil.copy(TABLE, self.root / "cmake" / "allowed_includes.txt")
        self.write("src/platform/xbase/workarea.h", "#pragma once\n")
        self.write("src/platform/dbserver/dbserver.h", '#include "platform/xbase/workarea.h"\n')
        self.write("src/data/servers.h", '#include "platform/dbserver/dbserver.h"\n#include <string>\n')
        self.write("src/shell/window.cpp", '#include "data/servers.h"\n#include <QWidget>\n')
        self.write("src/langlib/module/export.cpp", '#include "langlib/table.h"\n')
        self.write("src/langlib/table.h", '#include "platform/runtime/text.h"\n')
        self.write("tools/restarter/main.cpp", '#include "restart.h"\n#include "platform/win/process.h"\n')
        self.write("tools/restarter/restart.h", "#pragma once\n")

    def write(self, relative, text):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def run_check(self):
        done = subprocess.run([sys.executable, str(SCRIPT), str(self.root)],
                              capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_planted_wrong_include_fails_with_file_and_line(self):
        self.write("src/shell/window.cpp",
                   '#include "data/servers.h"\n#include "platform/xbase/workarea.h"\n')
        status, out = self.run_check()
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(),
                         ["src/shell/window.cpp:2: includes platform/xbase/workarea.h, "
                          "but shell may not use platform/xbase"])

    def test_lower_layer_reaching_up_fails(self):
        self.write("src/data/servers.h", '#include "shell/window.h"\n')
        status, out = self.run_check()
        self.assertEqual(status, 1)
        self.assertIn("src/data/servers.h:1: includes shell/window.h, but data may not use shell", out)

    def test_src_reaching_into_a_sibling_programs_folder_fails_whatever_the_table_says(self):
        # A program's folder is included by its name ("packer/...", the tools/ include root).
        self.write("tools/packer/packer.h", "#pragma once\n")
        self.write("src/events/backup.cpp", '#include "packer/packer.h"\n')
        with open(self.root / "cmake" / "allowed_includes.txt", "a") as table:
            table.write("events: tools/packer @gui\n")
        status, out = self.run_check()
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(),
                         ["src/events/backup.cpp:1: includes packer/packer.h, but the system's code "
                          "under src/ may not use tools/packer, a folder of the sibling programs"])

    def test_qt_header_in_a_display_free_folder_fails(self):
        for header in ("QString", "QtGui/QImage"):
            with self.subTest(header=header):
                self.write("src/data/servers.h", f"#include <{header}>\n")
                status, out = self.run_check()
                self.assertEqual(status, 1)
                self.assertIn(f"src/data/servers.h:1: includes <{header}>, but data uses no Qt", out)

    def test_folder_missing_from_the_table_fails(self):
        self.write("src/newfolder/thing.cpp", "int x;\n")
        status, out = self.run_check()
        self.assertEqual(status, 1)
        self.assertIn("src/newfolder/thing.cpp:1: folder newfolder is missing from the layer table", out)


if __name__ == "__main__":
    unittest.main()
