"""The installed game: `cmake --install` into a DESTDIR, the layout it leaves, the launcher's
per-user settings, the staged game in a real window, and the uninstall that takes it all away.

Usage: install_test.py <build folder> <prefix> <games folder> <private folder> <app id>
(the folders below the prefix, as the build was configured).
"""

import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "platform", "tests", "e2e"))
from xharness import XSession  # noqa: E402

BUILD = PREFIX = GAMES = PKGLIB = APP_ID = None
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WHITE, HOLE = 0xB0B0B0, 0x505050
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]


def expected_files():
    """Every file and link an install writes, relative to the prefix."""
    files = {
        "%s/discgame" % GAMES,
        "%s/discgame" % PKGLIB, "%s/libengine.so" % PKGLIB, "%s/libveleng.so" % PKGLIB,
        "share/discgame/options.ini",
        "share/applications/%s.desktop" % APP_ID,
        "share/metainfo/%s.metainfo.xml" % APP_ID,
        "share/man/man6/discgame.6",
        "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
    }
    files |= {"share/discgame/properties/Language_%s.properties" % code
              for code in ("de", "en", "fr")}
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID)
              for size in ICON_SIZES}
    return files


def tree(root):
    """Every file and link below root (not the folders), relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        found |= {os.path.relpath(os.path.join(folder, name), root) for name in names}
    return found


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.stage = os.path.join(cls.temp.name, "stage")
        # A component of its own keeps this install's manifest apart from the one a real
        # `make install` left in the build folder for `make uninstall`.
        subprocess.run(["cmake", "--install", BUILD, "--component", "Unspecified"],
                       env=dict(os.environ, DESTDIR=cls.stage), check=True,
                       capture_output=True, timeout=60)
        with open(os.path.join(BUILD, "install_manifest_Unspecified.txt")) as f:
            cls.manifest = f.read()
        cls.root = cls.stage + PREFIX

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_layout_is_exactly_the_game_and_nothing_else(self):
        self.assertEqual(tree(self.stage), {PREFIX.lstrip("/") + "/" + f
                                            for f in expected_files()})
        for program in ("%s/discgame" % GAMES, "%s/discgame" % PKGLIB):
            self.assertTrue(os.stat(self.path(program)).st_mode & stat.S_IXOTH, program)
        with open(self.path("share/discgame/options.ini"), "rb") as shipped, \
                open(os.path.join(SOURCE, "data", "options.ini"), "rb") as source:
            self.assertEqual(shipped.read(), source.read())

    def test_engines_are_bound_beside_the_program_whatever_ld_library_path_says(self):
        program = self.path("%s/discgame" % PKGLIB)
        dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                                 check=True).stdout
        self.assertIn("(RPATH)              Library rpath: [$ORIGIN]", dynamic)
        self.assertNotIn("RUNPATH", dynamic)
        # Stand-ins of both engines on LD_LIBRARY_PATH lose against the ones beside the program.
        with tempfile.TemporaryDirectory() as decoys:
            for name in ("libengine.so", "libveleng.so"):
                shutil.copy(self.path("%s/libengine.so" % PKGLIB), os.path.join(decoys, name))
            resolved = subprocess.run(["ldd", program], capture_output=True, text=True,
                                      env=dict(os.environ, LD_LIBRARY_PATH=decoys),
                                      check=True).stdout
        for name in ("libengine.so", "libveleng.so"):
            self.assertIn("%s => %s" % (name, self.path("%s/%s" % (PKGLIB, name))), resolved)

    def test_menu_entry_metainfo_and_icons_are_valid(self):
        desktop = self.path("share/applications/%s.desktop" % APP_ID)
        with open(desktop) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(entry["Exec"], "%s/%s/discgame" % (PREFIX, GAMES))
        self.assertEqual(entry["Icon"], APP_ID)
        for command in (["desktop-file-validate", desktop],
                        ["appstreamcli", "validate", "--no-net", "--pedantic",
                         self.path("share/metainfo/%s.metainfo.xml" % APP_ID)]):
            done = subprocess.run(command, capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertNotIn("W:", done.stdout)
        for size in ICON_SIZES:
            with open(self.path("share/icons/hicolor/%dx%d/apps/%s.png"
                                % (size, size, APP_ID)), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))

    def test_uninstall_removes_every_file_and_the_games_own_folders(self):
        with tempfile.TemporaryDirectory() as other:
            stage = os.path.join(other, "stage")
            shutil.copytree(self.stage, stage, symlinks=True)
            manifest = os.path.join(other, "manifest.txt")
            with open(manifest, "w") as out:
                out.write(self.manifest)
            # Something of another program's in a shared folder stays, and so does the folder.
            neighbour = os.path.join(stage + PREFIX, "share", "applications", "other.desktop")
            open(neighbour, "w").close()
            own = ";".join(PREFIX + "/" + d for d in ("share/discgame/properties",
                                                      "share/discgame", PKGLIB))
            subprocess.run(["cmake", "-DMANIFEST=" + manifest, "-DOWN_FOLDERS=" + own, "-P",
                            os.path.join(SOURCE, "packaging", "uninstall.cmake")],
                           env=dict(os.environ, DESTDIR=stage), check=True,
                           capture_output=True, timeout=60)
            self.assertEqual(tree(stage), {os.path.relpath(neighbour, stage)})
            for folder in ("share/discgame", PKGLIB):
                self.assertFalse(os.path.exists(os.path.join(stage + PREFIX, folder)), folder)
            self.assertTrue(os.path.isdir(os.path.join(stage + PREFIX, "share", "icons")))


class Launcher(unittest.TestCase):
    """The launcher's choice of working folder, with a stand-in program that reports what it
    sees instead of opening a window."""

    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        stage = os.path.join(cls.temp.name, "stage")
        subprocess.run(["cmake", "--install", BUILD, "--component", "Unspecified"],
                       env=dict(os.environ, DESTDIR=stage), check=True, capture_output=True,
                       timeout=60)
        cls.root = stage + PREFIX
        cls.shipped = os.path.join(cls.root, "share", "discgame")
        program = os.path.join(cls.root, PKGLIB, "discgame")
        with open(program, "w") as f:
            f.write('#!/bin/sh\npwd -P\ncat options.ini\nls properties/\n')
        os.chmod(program, 0o755)
        with open(os.path.join(cls.shipped, "options.ini")) as f:
            cls.shipped_ini = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def setUp(self):
        self.home = tempfile.TemporaryDirectory()
        self.own = os.path.join(self.home.name, ".config", "discgame")

    def tearDown(self):
        self.home.cleanup()

    def launch(self, **env):
        environment = {"PATH": os.environ["PATH"], "HOME": self.home.name}
        environment.update(env)
        environment = {k: v for k, v in environment.items() if v is not None}
        done = subprocess.run([os.path.join(self.root, GAMES, "discgame")], env=environment,
                              cwd="/", capture_output=True, text=True, timeout=10)
        self.assertEqual(done.returncode, 0, done.stderr)
        folder, _, rest = done.stdout.partition("\n")
        return folder, rest, done.stderr

    def test_first_start_copies_the_shipped_settings_into_the_users_folder(self):
        # XDG_CONFIG_HOME picks the folder when it is an absolute path; unset, empty or
        # relative, it is ~/.config.
        elsewhere = os.path.join(self.home.name, "elsewhere")
        for xdg, own in [(None, self.own), ("", self.own), ("relative/cfg", self.own),
                         (elsewhere, os.path.join(elsewhere, "discgame"))]:
            with self.subTest(XDG_CONFIG_HOME=xdg):
                folder, seen, err = self.launch(XDG_CONFIG_HOME=xdg)
                self.assertEqual(folder, os.path.realpath(own))
                self.assertEqual(seen, self.shipped_ini + "Language_de.properties\n"
                                 "Language_en.properties\nLanguage_fr.properties\n")
                self.assertEqual(err, "")
                self.assertEqual(os.readlink(os.path.join(own, "properties")),
                                 os.path.join(self.shipped, "properties"))
                self.assertEqual(sorted(os.listdir(own)), ["options.ini", "properties"])
                shutil.rmtree(own)

    def test_the_users_own_settings_are_kept_and_read(self):
        os.makedirs(self.own)
        mine = "[players]\nwhite=engine\n"
        with open(os.path.join(self.own, "options.ini"), "w") as f:
            f.write(mine)
        os.symlink("/nowhere/properties", os.path.join(self.own, "properties"))
        _, seen, _ = self.launch()
        self.assertTrue(seen.startswith(mine + "Language_de.properties\n"), seen)
        with open(os.path.join(self.own, "options.ini")) as f:
            self.assertEqual(f.read(), mine)
        # A folder of language files of the user's own stays in place of the link.
        os.remove(os.path.join(self.own, "properties"))
        os.makedirs(os.path.join(self.own, "properties"))
        open(os.path.join(self.own, "properties", "Language_en.properties"), "w").close()
        _, seen, _ = self.launch()
        self.assertEqual(seen, mine + "Language_en.properties\n")

    def test_without_a_usable_folder_the_shipped_settings_and_one_line_on_stderr(self):
        # A regular file in place of the home folder: no folder can be made below it, even by
        # root.
        blocked = os.path.join(self.home.name, "file")
        open(blocked, "w").close()
        for env in [{"HOME": blocked}, {"HOME": None}, {"HOME": "relative"},
                    {"XDG_CONFIG_HOME": blocked}]:
            with self.subTest(**env):
                folder, seen, err = self.launch(**env)
                self.assertEqual(folder, os.path.realpath(self.shipped))
                self.assertTrue(seen.startswith(self.shipped_ini))
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("discgame: cannot set up the settings folder"))
                self.assertIn("shipped settings", err)


class StagedGame(unittest.TestCase):
    def test_staged_launcher_starts_the_game_with_the_users_language_and_players(self):
        # German and white played by the own engine, chosen in the user's file only: the German
        # title and white's opening in column 4, without any click, show both were read, and
        # that the game found its language files and engines in the staged tree.
        with tempfile.TemporaryDirectory() as temp, XSession(416, 512) as x:
            stage = os.path.join(temp, "stage")
            subprocess.run(["cmake", "--install", BUILD, "--component", "Unspecified"],
                           env=dict(os.environ, DESTDIR=stage), check=True,
                           capture_output=True, timeout=60)
            home = os.path.join(temp, "home")
            own = os.path.join(home, ".config", "discgame")
            os.makedirs(own)
            with open(os.path.join(own, "options.ini"), "w") as f:
                f.write("[players]\nwhite=engine\nblack=human\n[interface]\nlanguage=de\n")
            app = x.start([stage + PREFIX + "/" + GAMES + "/discgame"], cwd="/",
                          env={"HOME": home})
            app.wait_window()
            self.assertEqual(app.title(), "Vier gewinnt")
            shot = app.wait_until(lambda s: s.get(48 * 4, 432 - 48) == WHITE)
            self.assertEqual(shot.get(48 * 4, 432 - 96), HOLE)
            app.close_request()
            self.assertEqual(app.wait_exit(timeout=2.0), 0)
            self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    BUILD, PREFIX, GAMES, PKGLIB, APP_ID = sys.argv[1:6]
    PREFIX = PREFIX.rstrip("/")
    del sys.argv[1:6]
    unittest.main()
