"""The gallery comparison: what it lets through and what it must report."""
import contextlib
import io
import os
import tempfile
import unittest

from PIL import Image

import pictures


def scene(size=(100, 50)):
    """A small picture with some structure: a gradient and a bright square."""
    im = Image.new("RGB", size)
    for x in range(size[0]):
        for y in range(size[1]):
            im.putpixel((x, y), (x * 2 % 256, y * 4 % 256, 90))
    for x in range(40, 60):
        for y in range(10, 30):
            im.putpixel((x, y), (250, 240, 20))
    return im


class CompareTest(unittest.TestCase):
    def run_compare(self, committed, rendered):
        """committed/rendered: {name: picture}; returns (status, printed lines)."""
        with tempfile.TemporaryDirectory() as root:
            dirs = {}
            for side, pictures_of_side in (("committed", committed), ("rendered", rendered)):
                dirs[side] = os.path.join(root, side)
                os.makedirs(dirs[side])
                for name, im in pictures_of_side.items():
                    im.save(os.path.join(dirs[side], name))
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = pictures.compare(dirs["committed"], dirs["rendered"], os.path.join(root, "diff"))
            return status, out.getvalue()

    def test_cases(self):
        base = scene()
        faint = base.point(lambda v: min(255, v + pictures.CHANNEL_TOLERANCE))
        one_pixel = base.copy()
        one_pixel.putpixel((5, 5), (255, 0, 255))
        moved = Image.new("RGB", base.size)
        moved.paste(base, (3, 0))
        recoloured = base.copy()
        for x in range(40, 60):
            for y in range(10, 30):
                recoloured.putpixel((x, y), (20, 240, 250))
        cases = [
            # name, committed, rendered, passes, words the report must hold
            ("identical", {"a.png": base}, {"a.png": base}, True, "1 gallery pictures match"),
            ("within the channel tolerance", {"a.png": base}, {"a.png": faint}, True, "match"),
            ("one stray pixel", {"a.png": base}, {"a.png": one_pixel}, True, "match"),
            ("moved by three pixels", {"a.png": base}, {"a.png": moved}, False, "a.png:"),
            ("a recoloured patch", {"a.png": base}, {"a.png": recoloured}, False, "of the pixels differ"),
            ("a different size", {"a.png": base}, {"a.png": base.resize((50, 25))}, False, "size"),
            ("missing from the render", {"a.png": base, "b.png": base}, {"a.png": base}, False,
             "b.png: committed but not rendered"),
            ("not committed", {"a.png": base}, {"a.png": base, "c.png": base}, False,
             "c.png: rendered but not committed"),
        ]
        for name, committed, rendered, passes, words in cases:
            with self.subTest(name):
                status, report = self.run_compare(committed, rendered)
                self.assertEqual(status == 0, passes, report)
                self.assertIn(words, report)


class KeepTest(unittest.TestCase):
    def test_every_png_at_the_games_size_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            src, dest = os.path.join(root, "src"), os.path.join(root, "dest")
            os.makedirs(src)
            Image.new("RGBA", (1136, 640), (10, 20, 30, 255)).save(os.path.join(src, "title.png"))
            with open(os.path.join(src, "notes.txt"), "w") as f:
                f.write("not a picture")
            self.assertEqual(pictures.keep(src, dest), 0)
            self.assertEqual(sorted(os.listdir(dest)), ["title.png"])
            with Image.open(os.path.join(dest, "title.png")) as im:
                self.assertEqual((im.size, im.mode), ((1136, 640), "RGB"))

    def test_a_picture_of_another_size_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            src, dest = os.path.join(root, "src"), os.path.join(root, "dest")
            os.makedirs(src)
            scene((568, 320)).save(os.path.join(src, "half.png"))
            with contextlib.redirect_stderr(io.StringIO()) as err:
                self.assertEqual(pictures.keep(src, dest), 1)
            self.assertIn("half.png: 568 x 320", err.getvalue())


if __name__ == "__main__":
    unittest.main()
