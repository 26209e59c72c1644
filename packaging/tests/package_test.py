"""The Debian package as a user meets it: lintian's verdict, then (as root) installed with
dpkg, started from its menu entry's command under Xvfb with a fresh home, played, configured
through the user's own settings file, closed, and removed without a trace.

Usage: package_test.py <folder holding discgame_*.deb> <statusprobe> Lint|Installed
"Installed" needs root; without it, it says so in one line and exits with code 77 (skipped).
"""

import glob
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "platform", "tests", "e2e"))
from xharness import Shot, XSession  # noqa: E402

DEB_FOLDER = STATUSPROBE = None
APP_ID = "org.discgame.discgame"
ENTRY = "/usr/share/applications/%s.desktop" % APP_ID
SHIPPED_INI = "/usr/share/discgame/options.ini"
OWN_FOLDERS = ["/usr/lib/discgame", "/usr/share/discgame", "/usr/share/doc/discgame"]
WHITE, BLACK, HOLE = 0xB0B0B0, 0x101010, 0x505050
SKIPPED = 77


def package():
    found = glob.glob(os.path.join(DEB_FOLDER, "discgame_*.deb"))
    if len(found) != 1:
        raise SystemExit("expected one discgame_*.deb in %s, found %d: `make deb` builds it"
                         % (DEB_FOLDER, len(found)))
    return found[0]


def run(*command, check=True):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, check=check)


def installed():
    done = run("dpkg-query", "-W", "-f=${db:Status-Status}", "discgame", check=False)
    return done.returncode == 0 and done.stdout == "installed"


def hole(column, row):
    return 48 * column, 432 - 48 * row


def button(column):
    return 28 + 48 * (column - 1) + 20, 456


def discs(shot):
    return {(c, r): shot.get(*hole(c, r)) for c in range(1, 8) for r in range(1, 7)
            if shot.get(*hole(c, r)) != HOLE}


class Lint(unittest.TestCase):
    def test_lintian_finds_no_error_and_no_warning(self):
        done = run("lintian", "--fail-on", "error,warning", package(), check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_dependencies_come_from_the_libraries_the_program_links(self):
        depends = run("dpkg-deb", "--field", package(), "Depends").stdout
        names = {d.split()[0] for d in depends.split(",")}
        self.assertLessEqual({"libc6", "libcairo2", "libsdl2-2.0-0", "libx11-6",
                              "libstdc++6"}, names)

    def test_packaged_program_binds_its_engines_by_rpath_not_runpath(self):
        # DT_RPATH is searched before LD_LIBRARY_PATH, DT_RUNPATH after it.
        with tempfile.TemporaryDirectory() as tree:
            run("dpkg-deb", "-x", package(), tree)
            dynamic = run("readelf", "-d", os.path.join(tree, "usr/lib/discgame/discgame")).stdout
        self.assertIn("(RPATH)              Library rpath: [$ORIGIN]", dynamic)
        self.assertNotIn("RUNPATH", dynamic)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        run("dpkg", "-i", package())
        cls.files = run("dpkg", "-L", "discgame").stdout.split("\n")

    @classmethod
    def tearDownClass(cls):
        run("dpkg", "-P", "discgame", check=False)

    def start_from_menu(self, session, home):
        """Runs the menu entry's Exec line as a desktop would: no field codes to expand, the
        user's home, the desktop's PATH."""
        with open(ENTRY) as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        argv = shlex.split(fields["Exec"])
        env = {"HOME": home, "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/games", "LANG": "C"}
        app = session.start(argv, cwd=home, env=env)
        app.wait_window()
        return app

    def expected_status(self, text):
        with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
            run(STATUSPROBE, ppm.name, text.hex())
            return Shot.load_ppm(ppm.name).crop(0, 0, 384, 48)

    def test_a_menu_entry_starts_the_game_with_settings_of_the_users_own(self):
        with tempfile.TemporaryDirectory() as home, XSession(416, 512) as x:
            x.move_pointer(410, 505)
            app = self.start_from_menu(x, home)
            self.assertEqual((app.width, app.height), (384, 480))
            self.assertEqual(app.title(), "Four in a Row")
            status = self.expected_status(b"White to move")
            shot = app.wait_until(lambda s: not s.crop(0, 0, 384, 48).differences(status, 1))
            self.assertEqual(discs(shot), {})
            own = os.path.join(home, ".config", "discgame", "options.ini")
            with open(own, "rb") as mine, open(SHIPPED_INI, "rb") as shipped:
                self.assertEqual(mine.read(), shipped.read())
            # Played: white's click in column 4, and the shipped black, the own engine, answers.
            app.click(*button(4))
            shot = app.wait_until(lambda s: len(discs(s)) == 2)
            self.assertEqual(discs(shot)[(4, 1)], WHITE)
            self.assertIn(BLACK, discs(shot).values())
            app.close_request()
            self.assertEqual(app.wait_exit(timeout=2.0), 0)
            self.assertEqual(app.stderr(), "")

            # The user gives white to the own engine: at the next start it opens in column 4
            # without any click.
            with open(own) as f:
                text = f.read()
            self.assertIn("white=human\n", text)
            with open(own, "w") as f:
                f.write(text.replace("white=human\n", "white=engine\n"))
            x.move_pointer(410, 505)
            app = self.start_from_menu(x, home)
            app.wait_until(lambda s: s.get(*hole(4, 1)) == WHITE)
            app.close_request()
            self.assertEqual(app.wait_exit(timeout=2.0), 0)
            with open(own) as f:
                self.assertIn("white=engine\n", f.read())

    def test_b_removal_leaves_nothing_of_the_package(self):
        self.assertTrue(installed())
        run("dpkg", "-r", "discgame")
        run("dpkg", "-P", "discgame")
        self.assertFalse(installed())
        for path in self.files:
            if path and not os.path.isdir(path):
                self.assertFalse(os.path.lexists(path), path)
        for folder in OWN_FOLDERS:
            self.assertFalse(os.path.exists(folder), folder)


if __name__ == "__main__":
    DEB_FOLDER, STATUSPROBE, which = sys.argv[1:4]
    del sys.argv[1:4]
    if which == "Installed":
        if os.geteuid() != 0:
            print("package install test skipped: installing with dpkg needs root")
            sys.exit(SKIPPED)
        if installed():
            print("package install test skipped: discgame is installed here already, "
                  "and the test would remove it")
            sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0], which] + sys.argv[1:])
