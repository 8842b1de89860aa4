#!/usr/bin/python3
# Writes the PNG fixtures of the transparency tests with Pillow (Debian's python3-pil); run once,
# the files are kept. Each picture is 3 x 3 with the key colour (where there is one) in the middle
# and in the last column and row, so a test sees that the whole picture is searched.
from PIL import Image

KEY = (255, 0, 255)
OTHER = [(10, 20, 30), (200, 100, 50), (0, 128, 0)]


def rgb_picture(key):
    im = Image.new("RGB", (3, 3), OTHER[0])
    for i, xy in enumerate([(0, 0), (1, 0), (0, 1)]):
        im.putpixel(xy, OTHER[i])
    for xy in [(1, 1), (2, 2), (2, 0), (0, 2)]:
        im.putpixel(xy, key)
    return im


rgb_picture(KEY).save("rgb_trns.png", transparency=KEY)
rgb_picture(KEY).save("rgb_none.png")

grey = Image.new("L", (3, 3), 40)
for xy in [(1, 1), (2, 2)]:
    grey.putpixel(xy, 128)
grey.save("grey_trns.png", transparency=128)

grey_alpha = Image.new("LA", (3, 3), (90, 255))
grey_alpha.putpixel((1, 1), (90, 64))
grey_alpha.save("grey_alpha.png")

rgba = Image.new("RGBA", (3, 3), (10, 20, 30, 255))
rgba.putpixel((2, 2), (200, 100, 50, 128))
rgba.save("rgba.png")

# Palette entries: 0 and 1 ordinary colours, 2 the key.
palette = Image.new("P", (3, 3), 0)
palette.putpalette([10, 20, 30, 200, 100, 50, 255, 0, 255] + [0, 0, 0] * 253)
for xy in [(1, 0), (0, 1)]:
    palette.putpixel(xy, 1)
for xy in [(1, 1), (2, 2)]:
    palette.putpixel(xy, 2)
palette.save("palette_key.png", transparency=2)
palette.save("palette_partial.png", transparency=bytes([255, 128, 0]))
