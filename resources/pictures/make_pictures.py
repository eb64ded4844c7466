#!/usr/bin/env python3
"""Draws the framework's pictures as SVG files, one per picture.

Every picture is one symbol of a small set, in one style: a 48 x 48 grid,
dark rounded outlines 2.5 units wide, flat fills from one palette, and, where
a symbol serves several pictures, a round badge at the lower right (plus,
minus, check, arrow, ...) that tells them apart. The ids and names come from
draw/tw_picture_list.inc; run this script from the repository's root after
changing a drawing, and commit the SVG files it writes:

    python3 resources/pictures/make_pictures.py

The build renders the SVG files to PNG (rsvg-convert) and compiles them in.
"""

import math
import os
import re
import sys

OUT = "#263238"  # outlines
W = 2.5  # outline width
BLUE, LBLUE = "#3f7fd9", "#cfe2fb"
GREEN, LGREEN = "#3fa34d", "#d3efd6"
RED, LRED = "#d9433b", "#f8d5d2"
AMBER, ORANGE = "#f2b233", "#f0832c"
PURPLE, TEAL = "#8a4bc4", "#2a9d8f"
GREY, LGREY = "#9aa8b3", "#e3e8ec"
PAPER, DARK, BROWN = "#ffffff", "#37474f", "#a8743f"


def st(fill="none", width=W, color=OUT):
    return f'fill="{fill}" stroke="{color}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def path(d, fill="none", width=W, color=OUT):
    return f'<path d="{d}" {st(fill, width, color)}/>'


def rect(x, y, w, h, fill="none", r=2, width=W, color=OUT):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" {st(fill, width, color)}/>'


def circle(cx, cy, r, fill="none", width=W, color=OUT):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {st(fill, width, color)}/>'


def line(x1, y1, x2, y2, width=W, color=OUT):
    return path(f"M{x1} {y1} L{x2} {y2}", "none", width, color)


def poly(points, fill="none", width=W, color=OUT):
    d = "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in points) + " Z"
    return path(d, fill, width, color)


# ---- Symbols: each takes a main colour ----

def document(c=PAPER):
    return path("M11 4 H29 L37 12 V44 H11 Z", c) + path("M29 4 V12 H37") + "".join(
        line(16, y, 32, y, 2, GREY) for y in (20, 26, 32, 38))


def folder(c=AMBER, open_=False):
    s = path("M5 11 H18 L22 15 H41 V40 H5 Z", c)
    if open_:
        s += path("M5 40 L11 22 H45 L39 40 Z", "#ffe08a")
    return s


def disk(c=BLUE):
    return path("M7 7 H35 L41 13 V41 H7 Z", c) + rect(14, 7, 18, 11, PAPER, 1) + rect(13, 26, 22, 15, LGREY, 1)


def printer(c=GREY):
    return rect(14, 5, 20, 12, PAPER, 1) + rect(5, 16, 38, 18, c, 3) + rect(13, 28, 22, 15, PAPER, 1) + \
        circle(37, 22, 1.5, DARK, 1)


def magnifier(cx=20, cy=20, r=12, c=LBLUE):
    hx, hy = cx + r * 0.72, cy + r * 0.72
    return line(hx, hy, hx + 12, hy + 12, 5) + circle(cx, cy, r, c)


def clipboard(c=BROWN):
    return rect(9, 8, 30, 36, c, 3) + rect(14, 13, 20, 27, PAPER, 1) + rect(17, 4, 14, 8, GREY, 2)


def scissors(c=GREY):
    return line(12, 6, 32, 32) + line(36, 6, 16, 32) + circle(13, 37, 6, c) + circle(35, 37, 6, c)


def trash(c=GREY):
    return rect(11, 14, 26, 30, c, 2) + line(7, 11, 41, 11) + rect(19, 5, 10, 6, "none", 1) + \
        "".join(line(x, 20, x, 38, 2) for x in (18, 24, 30))


def pencil(c=AMBER):
    return poly([(9, 39), (11, 31), (33, 9), (39, 15), (17, 37)], c) + poly([(9, 39), (11, 31), (17, 37)], "#f5deb3") + \
        line(29, 13, 35, 19, 2)


def gear(c=GREY, cx=24, cy=24, r1=18, r2=13, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r1 if (i % 4) in (1, 2) else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts, c) + circle(cx, cy, r2 * 0.4, PAPER)


def globe(c=LBLUE):
    return circle(24, 24, 19, c) + path("M24 5 C14 14 14 34 24 43 C34 34 34 14 24 5") + line(5, 24, 43, 24, 2) + \
        path("M8 15 H40 M8 33 H40", "none", 2)


def envelope(c=PAPER):
    return rect(5, 11, 38, 27, c, 2) + path("M5 13 L24 28 L43 13")


def speaker(c=GREY):
    return poly([(6, 18), (14, 18), (24, 9), (24, 39), (14, 30), (6, 30)], c) + \
        path("M30 17 C34 21 34 27 30 31") + path("M35 12 C42 19 42 29 35 36")


def microphone(c=GREY):
    return rect(17, 4, 14, 24, c, 7) + path("M11 22 C11 36 37 36 37 22") + line(24, 35, 24, 43) + line(17, 43, 31, 43)


def key(c=AMBER):
    return circle(15, 24, 9, c) + path("M24 24 H43 M36 24 V31 M41 24 V29", "none", 4) + circle(13, 24, 2.5, PAPER, 1.5)


def lock(c=AMBER, open_=False):
    shackle = "M15 22 V14 C15 3 33 3 33 14 V16" if open_ else "M15 22 V14 C15 3 33 3 33 14 V22"
    return path(shackle, "none", 4) + rect(9, 21, 30, 22, c, 3) + circle(24, 31, 3, DARK, 1)


def house(c=LRED):
    return poly([(5, 23), (24, 6), (43, 23)], RED) + rect(10, 21, 28, 22, c, 1) + rect(20, 29, 8, 14, BROWN, 1)


def star(c=AMBER, cx=24, cy=25, r=19):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, c)


def flag(c=RED):
    return line(10, 5, 10, 44) + path("M10 7 C18 3 26 11 38 7 V25 C26 29 18 21 10 25 Z", c)


def bell(c=AMBER):
    return path("M10 35 C14 31 13 25 13 19 C13 11 18 7 24 7 C30 7 35 11 35 19 C35 25 34 31 38 35 Z", c) + \
        circle(24, 39, 3.5, c) + line(24, 3, 24, 7)


def clock(c=PAPER, cx=24, cy=24, r=19):
    return circle(cx, cy, r, c) + path(f"M{cx} {cy - r * 0.6} V{cy} L{cx + r * 0.45} {cy + r * 0.3}")


def calendar(c=PAPER):
    dots = "".join(rect(x, y, 4, 4, GREY, 0.5, 1) for y in (22, 29, 36) for x in (12, 19, 26, 33))
    return rect(6, 8, 36, 35, c, 3) + path("M6 11 C6 9 7 8 9 8 H39 C41 8 42 9 42 11 V17 H6 Z", RED) + \
        line(15, 4, 15, 11) + line(33, 4, 33, 11) + dots


def calculator(c=GREY):
    keys = "".join(rect(x, y, 6, 5, PAPER, 1, 1.5) for y in (21, 28, 35) for x in (13, 21, 29))
    return rect(9, 4, 30, 40, c, 3) + rect(13, 8, 22, 9, LGREEN, 1, 1.5) + keys


def palette(c="#f3e2c7"):
    dots = [(16, 16, RED), (26, 12, AMBER), (34, 19, GREEN), (14, 27, BLUE)]
    return path("M24 5 C36 5 44 14 43 24 C42 31 36 30 32 31 C28 32 29 36 29 39 C29 43 25 44 22 43 "
                "C11 41 5 33 5 24 C5 13 13 5 24 5 Z", c) + "".join(circle(x, y, 3.5, f, 1.5) for x, y, f in dots)


def eyedropper(c=LBLUE):
    return poly([(8, 40), (10, 33), (27, 16), (32, 21), (15, 38)], c) + rect(27, 7, 12, 9, DARK, 3) + \
        line(24, 13, 35, 24, 4) + circle(7, 42, 2, BLUE, 1)


def letter_a(c=BLUE):
    return path("M9 42 L21 7 H27 L39 42 H32 L29 33 H19 L16 42 Z M21 27 H27 L24 17 Z", c, 2)


def table(c=PAPER, header=LBLUE):
    return rect(5, 8, 38, 32, c, 2) + rect(5, 8, 38, 8, header, 2) + line(5, 24, 43, 24, 2) + line(5, 32, 43, 32, 2) + \
        line(18, 8, 18, 40, 2) + line(31, 8, 31, 40, 2)


def chart(c=BLUE):
    return line(6, 42, 43, 42) + line(6, 6, 6, 42) + rect(11, 26, 7, 16, c, 1) + rect(21, 16, 7, 26, GREEN, 1) + \
        rect(31, 21, 7, 21, ORANGE, 1)


def list_lines(c=BLUE, numbered=False):
    s = ""
    for i, y in enumerate((12, 24, 36)):
        if numbered:
            s += rect(5, y - 4, 8, 8, c, 1, 1.5)
        else:
            s += circle(9, y, 3.5, c, 1.5)
        s += line(18, y, 42, y, 3)
    return s


def tree(c=GREEN):
    return path("M12 12 V36 H26 M12 24 H26", "none", 2) + rect(5, 5, 14, 10, c, 2) + rect(26, 19, 15, 10, LGREEN, 2) + \
        rect(26, 31, 15, 10, LGREEN, 2)


def camera(c=DARK):
    return rect(4, 13, 40, 27, GREY, 4) + path("M15 13 L18 7 H30 L33 13") + circle(24, 26, 9, c) + circle(24, 26, 4, LBLUE, 1.5)


def picture(c=LBLUE):
    return rect(5, 8, 38, 32, c, 2) + poly([(7, 38), (19, 22), (27, 31), (32, 26), (41, 38)], GREEN, 2) + \
        circle(33, 16, 4, AMBER, 1.5)


def monitor(c=LBLUE):
    return rect(4, 6, 40, 28, DARK, 3) + rect(8, 10, 32, 20, c, 1, 1.5) + path("M18 34 L16 42 H32 L30 34") + \
        line(13, 42, 35, 42)


def network(c=BLUE):
    return line(24, 12, 12, 36, 2) + line(24, 12, 36, 36, 2) + line(12, 36, 36, 36, 2) + rect(17, 5, 14, 11, c, 2) + \
        rect(4, 31, 14, 11, c, 2) + rect(30, 31, 14, 11, c, 2)


def cloud(c=LBLUE):
    return path("M13 38 C6 38 4 30 9 27 C8 19 16 16 20 19 C22 11 35 10 37 19 C44 19 46 28 41 33 C40 36 38 38 35 38 Z", c)


def arrow(direction="right", c=GREEN, cx=24, cy=24, s=1.0):
    pts = [(-16, -6), (2, -6), (2, -15), (18, 0), (2, 15), (2, 6), (-16, 6)]
    a = {"right": 0, "down": 90, "left": 180, "up": 270}[direction] * math.pi / 180
    return poly([(cx + s * (x * math.cos(a) - y * math.sin(a)), cy + s * (x * math.sin(a) + y * math.cos(a)))
                 for x, y in pts], c)


def circular_arrow(c=GREEN, flip=False, full=False):
    if full:
        d = "M38 18 A15 15 0 1 0 39 28"
        head = [(31, 17), (41, 10), (42, 21)]
    else:
        d = "M12 30 A13 13 0 1 1 36 30"
        head = [(30, 28), (40, 38), (42, 26)]
    s = path(d, "none", 5) + poly(head, c, 2)
    if flip:
        s = f'<g transform="translate(48 0) scale(-1 1)">{s}</g>'
    return s


def play(c=GREEN):
    return poly([(14, 7), (40, 24), (14, 41)], c)


def pause(c=BLUE):
    return rect(11, 8, 9, 32, c, 2) + rect(28, 8, 9, 32, c, 2)


def stop_sign(c=RED):
    pts = [(24 + 19 * math.cos(math.pi / 8 + i * math.pi / 4), 24 + 19 * math.sin(math.pi / 8 + i * math.pi / 4))
           for i in range(8)]
    return poly(pts, c) + rect(14, 21, 20, 6, PAPER, 1, 1.5)


def check(c=GREEN):
    return path("M7 25 L18 36 L41 11", "none", 7) + path("M7 25 L18 36 L41 11", "none", 3.5, c)


def cross(c=RED):
    return path("M11 11 L37 37 M37 11 L11 37", "none", 7) + path("M11 11 L37 37 M37 11 L11 37", "none", 3.5, c)


def round_sign(c, inner):
    return circle(24, 24, 19, c) + inner


def question_mark(color=PAPER, cx=24, cy=24, s=1.0):
    d = (f"M{cx - 6 * s} {cy - 7 * s} C{cx - 6 * s} {cy - 15 * s} {cx + 7 * s} {cy - 15 * s} {cx + 7 * s} {cy - 7 * s} "
         f"C{cx + 7 * s} {cy - 2 * s} {cx} {cy - 1 * s} {cx} {cy + 4 * s}")
    return path(d, "none", 4.5 * s, color) + circle(cx, cy + 10 * s, 2.2 * s, color, 0.1, color)


def info_i(color=PAPER):
    return circle(24, 13, 2.8, color, 0.1, color) + line(24, 21, 24, 35, 5, color)


def exclamation(color=DARK, top=14):
    return line(24, top, 24, 29, 5, color) + circle(24, 36, 2.6, color, 0.1, color)


def triangle(c=AMBER):
    return poly([(24, 5), (44, 41), (4, 41)], c)


def door(c=BROWN):
    return rect(8, 5, 22, 38, c, 1) + circle(25, 25, 1.8, AMBER, 1) + arrow("right", RED, 34, 25, 0.55)


def book(c=BLUE):
    return path("M8 8 C14 6 20 7 24 11 C28 7 34 6 40 8 V40 C34 38 28 39 24 42 C20 39 14 38 8 40 Z", PAPER) + \
        line(24, 11, 24, 42, 2) + path("M8 8 V40", "none", W) + path("M11 40 H22", "none", 2, c)


def person(c=BLUE, cx=24, s=1.0):
    return circle(cx, 15 * s + (1 - s) * 20, 8 * s, LBLUE) + \
        path(f"M{cx - 15 * s} {43} C{cx - 15 * s} {29 * s + (1 - s) * 40} {cx + 15 * s} {29 * s + (1 - s) * 40} "
             f"{cx + 15 * s} 43 Z", c)


def shield(c=BLUE):
    return path("M24 4 L41 10 V22 C41 33 33 40 24 44 C15 40 7 33 7 22 V10 Z", c) + path("M24 9 V39", "none", 2, PAPER)


def bug(c=GREEN):
    legs = "".join(line(x1, y, x2, y + d, 2) for y, d in ((20, -3), (28, 0), (36, 3))
                   for x1, x2 in ((13, 6), (35, 42)))
    return legs + path("M16 16 C16 10 32 10 32 16", DARK) + rect(13, 16, 22, 26, c, 11) + line(24, 18, 24, 41, 2)


def bulb(c=AMBER):
    return path("M16 28 C10 23 11 7 24 6 C37 7 38 23 32 28 V33 H16 Z", c) + rect(17, 33, 14, 6, GREY, 1) + \
        line(20, 43, 28, 43, 3)


def puzzle(c=GREEN):
    return path("M8 12 H18 C18 5 28 5 28 12 H38 V22 C45 22 45 32 38 32 V42 H8 V32 C15 32 15 22 8 22 Z", c)


def database(c=LBLUE):
    return path("M8 10 V38 C8 44 40 44 40 38 V10", c) + path("M8 24 C8 30 40 30 40 24", "none", 2) + \
        '<ellipse cx="24" cy="10" rx="16" ry="5" ' + st(c) + "/>"


def server(c=GREY):
    return "".join(rect(7, y, 34, 10, c, 2) + circle(35, y + 5, 1.8, GREEN, 1) + line(12, y + 5, 24, y + 5, 2)
                   for y in (5, 19, 33))


def terminal(c=DARK):
    return rect(4, 7, 40, 34, c, 3) + path("M11 17 L18 23 L11 29", "none", 3, LGREEN) + line(21, 31, 33, 31, 3, LGREEN)


def code(c=BLUE):
    return path("M16 12 L5 24 L16 36", "none", 5) + path("M32 12 L43 24 L32 36", "none", 5) + line(27, 8, 21, 40, 4) + \
        path("M16 12 L5 24 L16 36 M32 12 L43 24 L32 36", "none", 2, c)


def chain(c=GREY, broken=False):
    if broken:
        return rect(4, 16, 18, 12, "none", 6, 4) + rect(26, 20, 18, 12, "none", 6, 4) + line(24, 6, 24, 12, 2) + \
            line(20, 40, 24, 34, 2)
    return rect(5, 14, 22, 14, "none", 7, 4) + rect(21, 20, 22, 14, "none", 7, 4)


def tag(c=ORANGE):
    return path("M6 6 H24 L43 25 L25 43 L6 24 Z", c) + circle(15, 15, 3.5, PAPER, 2)


def ribbon(c=RED):
    return path("M12 4 H36 V44 L24 34 L12 44 Z", c)


def window(c=LBLUE, title=BLUE):
    return rect(4, 7, 40, 34, c, 3) + path("M4 10 C4 8 5 7 7 7 H41 C43 7 44 8 44 10 V16 H4 Z", title)


def pin(c=RED):
    return line(24, 28, 24, 44, 3) + path("M15 26 H33 L30 18 V9 H33 V5 H15 V9 H18 V18 Z", c)


def eye(c=LBLUE):
    return path("M3 24 C13 9 35 9 45 24 C35 39 13 39 3 24 Z", PAPER) + circle(24, 24, 8, c) + circle(24, 24, 3, DARK, 1)


def keyboard(c=LGREY):
    keys = "".join(rect(x, y, 5, 5, PAPER, 1, 1.2) for y in (17, 24) for x in (8, 15, 22, 29, 36))
    return rect(3, 12, 42, 26, c, 3) + keys + rect(14, 31, 20, 4, PAPER, 1, 1.2)


def mouse(c=LGREY):
    return rect(12, 7, 24, 35, c, 12) + line(24, 7, 24, 20, 2) + line(12, 20, 36, 20, 2)


def music(c=PURPLE):
    return path("M18 36 V10 L40 5 V31", "none", 3) + circle(13, 36, 6, c) + circle(35, 31, 6, c)


def film(c=DARK):
    holes = "".join(rect(x, y, 4, 3, PAPER, 0.5, 1) for y in (10, 35) for x in (9, 17, 25, 33))
    return rect(4, 6, 40, 36, c, 2) + rect(8, 15, 32, 18, LBLUE, 1, 1.5) + holes


def checkbox(checked, c=PAPER):
    s = rect(8, 8, 32, 32, c, 4)
    if checked:
        s += path("M14 24 L21 31 L34 16", "none", 5, GREEN)
    return s


def radio(on, c=PAPER):
    s = circle(24, 24, 16, c)
    if on:
        s += circle(24, 24, 7, BLUE, 1.5)
    return s


def chevrons(direction):
    d = "M12 14 L24 26 L36 14 M12 26 L24 38 L36 26" if direction == "down" else "M12 34 L24 22 L36 34 M12 22 L24 10 L36 22"
    return path(d, "none", 6) + path(d, "none", 3, BLUE)


def letter(which, c=DARK):
    if which == "B":
        return path("M13 6 H26 C36 6 36 22 26 22 H13 Z M13 22 H28 C39 22 39 42 28 42 H13 Z", c, 2.5, OUT) + \
            path("M19 11 H25 C29 11 29 17 25 17 H19 Z M19 27 H27 C32 27 32 37 27 37 H19 Z", PAPER, 1.5)
    if which == "I":
        return path("M20 6 H36 M12 42 H28 M29 6 L19 42", "none", 6) + path("M20 6 H36 M12 42 H28 M29 6 L19 42", "none", 3, c)
    if which == "U":
        return path("M13 5 V23 C13 36 35 36 35 23 V5", "none", 6) + line(10, 43, 38, 43, 4, BLUE)
    raise ValueError(which)


def align(kind):
    rows = [(6, 42), (6, 34), (6, 42), (6, 30)]
    s = ""
    for i, (a, b) in enumerate(rows):
        width = b - a
        if kind == "center":
            a = 24 - width / 2
        elif kind == "right":
            a = 42 - width
        s += line(a, 9 + i * 10, a + width, 9 + i * 10, 4)
    return s


def indent(out):
    s = "".join(line(20, y, 42, y, 4) for y in (9, 19, 29)) + line(6, 39, 42, 39, 4)
    tri = [(6, 12), (14, 19), (6, 26)] if not out else [(14, 12), (6, 19), (14, 26)]
    return s + poly(tri, BLUE, 2)


def bubble(c=LBLUE):
    return path("M6 8 H42 V32 H22 L12 41 V32 H6 Z", c) + "".join(line(13, y, 35, y, 2, GREY) for y in (16, 24))


def letters_case(upper):
    return (path("M5 38 L13 12 H17 L25 38 M9 29 H21", "none", 3) +
            (path("M29 38 V12 H36 C43 12 43 24 36 24 H29 M36 24 C44 24 44 38 36 38 H29", "none", 3) if upper else
             circle(35, 31, 7) + line(42, 24, 42, 38, 3)))


def duplicate_docs(c=PAPER):
    return path("M6 4 H24 L30 10 V34 H6 Z", LGREY) + path("M18 14 H36 L42 20 V44 H18 Z", c)


def compare_docs():
    return path("M4 6 H20 V40 H4 Z", PAPER) + path("M28 6 H44 V40 H28 Z", PAPER) + \
        "".join(line(8, y, 16, y, 2, GREY) + line(32, y, 40, y, 2, RED if y == 20 else GREY) for y in (14, 20, 26, 32))


def project_box(c=TEAL):
    return path("M6 15 L24 6 L42 15 V35 L24 44 L6 35 Z", c) + path("M6 15 L24 24 L42 15 M24 24 V44", "none", W)


def dulm_page():
    return document() + path("M29 4 V12 H37") + arrow("down", TEAL, 24, 27, 0.6)


def emblem():
    # The framework's emblem: a teal tile with a white "T".
    return rect(4, 4, 40, 40, TEAL, 8) + path("M13 14 H35 M24 14 V37", "none", 6, PAPER)


# ---- Badges: a white ring with a sign, at the lower right ----

def badge(kind, c):
    cx, cy, r = 36, 36, 10
    s = circle(cx, cy, r + 1.5, PAPER, 0.1, PAPER) + circle(cx, cy, r, c, 2)
    w = 3
    if kind == "plus":
        s += path(f"M{cx - 5} {cy} H{cx + 5} M{cx} {cy - 5} V{cy + 5}", "none", w, PAPER)
    elif kind == "minus":
        s += line(cx - 5, cy, cx + 5, cy, w, PAPER)
    elif kind == "check":
        s += path(f"M{cx - 5} {cy} L{cx - 1} {cy + 4} L{cx + 5} {cy - 4}", "none", w, PAPER)
    elif kind == "cross":
        s += path(f"M{cx - 4} {cy - 4} L{cx + 4} {cy + 4} M{cx + 4} {cy - 4} L{cx - 4} {cy + 4}", "none", w, PAPER)
    elif kind in ("up", "down", "left", "right"):
        d = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}[kind]
        tip = (cx + 5 * d[0], cy + 5 * d[1])
        back = (cx - 5 * d[0], cy - 5 * d[1])
        side = (d[1], -d[0])
        s += path(f"M{back[0]} {back[1]} L{tip[0]} {tip[1]} M{tip[0] - 4 * d[0] + 4 * side[0]} "
                  f"{tip[1] - 4 * d[1] + 4 * side[1]} L{tip[0]} {tip[1]} L{tip[0] - 4 * d[0] - 4 * side[0]} "
                  f"{tip[1] - 4 * d[1] - 4 * side[1]}", "none", w, PAPER)
    elif kind == "clock":
        s += path(f"M{cx} {cy - 6} V{cy} L{cx + 4} {cy + 3}", "none", 2.5, PAPER)
    elif kind == "dots":
        s += "".join(circle(cx + dx, cy, 1.3, PAPER, 0.1, PAPER) for dx in (-5, 0, 5))
    elif kind == "equals":
        s += path(f"M{cx - 5} {cy - 3} H{cx + 5} M{cx - 5} {cy + 3} H{cx + 5}", "none", w, PAPER)
    elif kind == "question":
        s += question_mark(PAPER, cx, cy - 1, 0.45)
    elif kind == "star":
        s += star(PAPER, cx, cy + 0.5, 6.5).replace(f'stroke="{OUT}"', f'stroke="{PAPER}"')
    elif kind == "pencil":
        s += line(cx - 4, cy + 4, cx + 4, cy - 4, w, PAPER)
    elif kind == "refresh":
        s += path(f"M{cx + 5} {cy} A5 5 0 1 1 {cx + 2} {cy - 4.5}", "none", 2.5, PAPER)
    elif kind == "lock":
        s += rect(cx - 4, cy - 1, 8, 6, PAPER, 1, 0.1, PAPER) + path(f"M{cx - 2.5} {cy - 1} V{cy - 4} "
                                                                    f"C{cx - 2.5} {cy - 7} {cx + 2.5} {cy - 7} "
                                                                    f"{cx + 2.5} {cy - 4} V{cy - 1}", "none", 1.8, PAPER)
    elif kind == "gear":
        s += circle(cx, cy, 4, "none", 2.5, PAPER)
    else:
        raise ValueError(kind)
    return s


# ---- The pictures: name -> (symbol drawing, badge or None, badge colour) ----

def R(symbol, badge_kind=None, badge_color=BLUE):
    return (symbol, badge_kind, badge_color)


RECIPES = {
    "framework": R(emblem()),
    "ok": R(check()),
    "cancel": R(cross()),
    "no": R(round_sign(RED, path("M14 14 L34 34", "none", 6, PAPER))),
    "help": R(round_sign(BLUE, question_mark())),
    "abort": R(stop_sign()),
    "retry": R(circular_arrow(ORANGE, full=True)),
    "information": R(round_sign(BLUE, info_i())),
    "warning": R(triangle() + exclamation(DARK, 16)),
    "error": R(round_sign(RED, path("M16 16 L32 32 M32 16 L16 32", "none", 5, PAPER))),
    "question": R(bubble(LBLUE) + question_mark(BLUE, 24, 21, 0.7)),
    "update": R(circular_arrow(GREEN, full=True), "down", GREEN),
    "download": R(arrow("down", BLUE, 24, 20, 0.9) + line(8, 42, 40, 42, 4)),
    "upload": R(arrow("up", BLUE, 24, 24, 0.9) + line(8, 42, 40, 42, 4)),
    "history": R(clock(LGREY), "left", GREY),
    "mail": R(envelope()),
    "mail_send": R(envelope(), "right", GREEN),
    "speech": R(speaker(LBLUE), "dots", BLUE),
    "speech_stop": R(speaker(LBLUE), "cross", RED),
    "search": R(magnifier(20, 20, 13)),
    "search_next": R(magnifier(18, 18, 12), "right", BLUE),
    "search_previous": R(magnifier(18, 18, 12), "left", BLUE),
    "replace": R(document(), "refresh", ORANGE),
    "regex": R(rect(4, 10, 40, 28, LGREY, 4) + circle(14, 30, 3, DARK, 1) + path("M24 14 V30 M17 18 L31 26 M31 18 L17 26", "none", 3.5)),
    "exit": R(door()),
    "picker": R(eyedropper()),
    "network": R(network()),
    "folder": R(folder()),
    "folder_open": R(folder(open_=True)),
    "folder_new": R(folder(), "plus", GREEN),
    "folder_up": R(folder(), "up", BLUE),
    "explore": R(folder() + magnifier(30, 28, 7, LBLUE)),
    "font": R(letter_a()),
    "color_picker": R(palette()),
    "clipboard": R(clipboard()),
    "clipboard_inspect": R(clipboard(), "dots", BLUE),
    "undo": R(circular_arrow(BLUE, flip=True)),
    "redo": R(circular_arrow(BLUE)),
    "cut": R(scissors()),
    "copy": R(duplicate_docs()),
    "paste": R(clipboard() + path("M20 18 H32 L36 22 V40 H20 Z", PAPER)),
    "delete": R(trash()),
    "open": R(folder(open_=True), "right", GREEN),
    "save": R(disk()),
    "save_as": R(disk(), "pencil", ORANGE),
    "new_document": R(document(), "plus", GREEN),
    "print": R(printer()),
    "print_preview": R(printer(), "dots", BLUE),
    "export": R(document(), "right", GREEN),
    "import": R(document(), "left", BLUE),
    "edit": R(pencil()),
    "edit_list": R(list_lines(), "pencil", ORANGE),
    "continue": R(play()),
    "resume": R(play(BLUE)),
    "pause": R(pause()),
    "stop": R(rect(10, 10, 28, 28, RED, 3)),
    "statistics": R(chart()),
    "password": R(key()),
    "lock": R(lock()),
    "unlock": R(lock(open_=True)),
    "browse": R(folder(), "dots", GREY),
    "preview": R(eye()),
    "log": R(document(), "clock", GREY),
    "capture": R(camera()),
    "duplicate": R(duplicate_docs(), "plus", GREEN),
    "settings": R(gear()),
    "skin": R(palette("#d9c9f0")),
    "calculator": R(calculator()),
    "calendar": R(calendar()),
    "character_map": R(table(PAPER, LGREY) + path("M8 34 L11 26 L14 34 M9 31 H13", "none", 1.5, BLUE)),
    "unicode_map": R(table(PAPER, LGREY), "star", PURPLE),
    "toolbar": R(rect(3, 16, 42, 16, LGREY, 3) + "".join(rect(x, 20, 8, 8, BLUE, 1, 1.5) for x in (7, 19, 31))),
    "customize": R(rect(3, 12, 42, 16, LGREY, 3) + "".join(rect(x, 16, 8, 8, BLUE, 1, 1.5) for x in (7, 19)), "gear", GREY),
    "about": R(round_sign(TEAL, info_i())),
    # The help system: its About picture (a book with a question mark) and
    # the help viewer's window icon (a window showing one).
    "help_system": R(book(TEAL) + circle(35, 34, 10.5, BLUE, 2) + question_mark(PAPER, 35, 33, 0.55)),
    "help_viewer": R(window(PAPER, TEAL) + question_mark(BLUE, 24, 29, 0.75)),
    "contact": R(person(), "right", GREEN),
    "website": R(globe()),
    "revision_history": R(book(), "clock", GREY),
    "window_new": R(window(), "plus", GREEN),
    "window_close": R(window(), "cross", RED),
    "maximize": R(window(PAPER)),
    "minimize": R(line(10, 38, 38, 38, 6) + line(10, 38, 38, 38, 3, BLUE)),
    "restore": R(rect(14, 5, 29, 24, PAPER, 2) + window(PAPER).replace('x="4" y="7" width="40" height="34"', 'x="5" y="16" width="29" height="26"')),
    "pin": R(pin()),
    "above_all": R(pin(), "up", BLUE),
    "tray": R(rect(3, 28, 42, 14, LGREY, 3) + "".join(rect(x, 32, 6, 6, BLUE, 1, 1.2) for x in (25, 34)), "up", GREEN),
    "zoom_in": R(magnifier(20, 20, 13), "plus", GREEN),
    "zoom_out": R(magnifier(20, 20, 13), "minus", RED),
    "zoom_reset": R(magnifier(20, 20, 13), "equals", BLUE),
    "refresh": R(circular_arrow(GREEN, full=True)),
    "sort_ascending": R(list_lines(GREY), "up", BLUE),
    "sort_descending": R(list_lines(GREY), "down", BLUE),
    "filter": R(poly([(5, 7), (43, 7), (28, 25), (28, 40), (20, 44), (20, 25)], LBLUE)),
    "table": R(table()),
    "table_row_add": R(table(), "plus", GREEN),
    "table_row_delete": R(table(), "minus", RED),
    "table_column_add": R(table(PAPER, LGREEN), "plus", GREEN),
    "table_column_delete": R(table(PAPER, LRED), "minus", RED),
    "tree": R(tree()),
    "list": R(list_lines(GREY)),
    "select_all": R(rect(6, 6, 36, 36, LBLUE, 2) + path("M6 6 H42 V42 H6 Z", "none", 2, BLUE)),
    "text": R("".join(line(7, y, x, y, 4) for y, x in ((10, 41), (19, 41), (28, 41), (37, 27)))),
    "bold": R(letter("B")),
    "italic": R(letter("I", BLUE)),
    "underline": R(letter("U")),
    "align_left": R(align("left")),
    "align_center": R(align("center")),
    "align_right": R(align("right")),
    "indent": R(indent(False)),
    "outdent": R(indent(True)),
    "bullet_list": R(list_lines()),
    "numbered_list": R(list_lines(numbered=True)),
    "spell_check": R(letters_case(True), "check", GREEN),
    "dictionary": R(book()),
    "link": R(chain()),
    "unlink": R(chain(broken=True)),
    "bookmark": R(ribbon()),
    "tag": R(tag()),
    "star": R(star()),
    "flag": R(flag()),
    "bell": R(bell()),
    "clock": R(clock()),
    "timer": R(clock(LGREY) + line(20, 3, 28, 3, 4)),
    "home": R(house()),
    "user": R(person()),
    "users": R(person(GREEN, 31, 0.8) + person(BLUE, 17, 0.9)),
    "shield": R(shield()),
    "bug": R(bug()),
    "tip": R(bulb()),
    "plugin": R(puzzle()),
    "database": R(database()),
    "server": R(server()),
    "terminal": R(terminal()),
    "code": R(code()),
    "image": R(picture()),
    "image_open": R(picture(), "right", GREEN),
    "image_save": R(picture(), "down", BLUE),
    "monitor": R(monitor()),
    "keyboard": R(keyboard()),
    "mouse": R(mouse()),
    "microphone": R(microphone()),
    "speaker": R(speaker()),
    "mute": R(speaker(), "cross", RED),
    "music": R(music()),
    "video": R(film()),
    "ftp": R(server(), "up", GREEN),
    "replicate": R(cloud(), "up", TEAL),
    "dulm": R(dulm_page()),
    "project": R(project_box()),
    "project_open": R(project_box(), "right", GREEN),
    "project_save": R(project_box(), "down", BLUE),
    "project_new": R(project_box(), "plus", GREEN),
    "project_properties": R(project_box(), "gear", GREY),
    "recent": R(clock(LBLUE)),
    "backup": R(disk(TEAL), "refresh", GREEN),
    "backup_restore": R(disk(TEAL), "left", BLUE),
    "compare": R(compare_docs()),
    "merge": R(path("M10 6 V18 C10 26 24 24 24 32 V44 M38 6 V18 C38 26 24 24 24 32", "none", 5) + circle(24, 40, 4, BLUE)),
    "split": R(path("M24 4 V16 C24 24 10 22 10 30 V42 M24 16 C24 24 38 22 38 30 V42", "none", 5) + circle(24, 8, 4, BLUE)),
    "trim": R(scissors(), "minus", ORANGE),
    "uppercase": R(letters_case(True)),
    "lowercase": R(path("M6 30 C6 21 20 21 20 30 V38 M20 30 C20 40 6 40 6 34 C6 30 12 30 20 30", "none", 3) +
                   circle(33, 31, 7) + line(26, 16, 26, 38, 3)),
    "increment": R(rect(6, 14, 26, 20, LGREY, 3), "plus", GREEN),
    "decrement": R(rect(6, 14, 26, 20, LGREY, 3), "minus", RED),
    "macro": R(play(LBLUE), "dots", PURPLE),
    "shortcut": R(keyboard(), "right", PURPLE),
    "drag": R(path("M24 4 V44 M4 24 H44", "none", 3) + poly([(24, 2), (30, 9), (18, 9)], DARK, 1) +
              poly([(24, 46), (30, 39), (18, 39)], DARK, 1) + poly([(2, 24), (9, 18), (9, 30)], DARK, 1) +
              poly([(46, 24), (39, 18), (39, 30)], DARK, 1)),
    "drop": R(rect(6, 24, 36, 18, LGREY, 3) + arrow("down", BLUE, 24, 12, 0.6)),
    "checked": R(checkbox(True)),
    "unchecked": R(checkbox(False)),
    "radio_on": R(radio(True)),
    "radio_off": R(radio(False)),
    "expand": R(chevrons("down")),
    "collapse": R(chevrons("up")),
    "arrow_left": R(arrow("left", BLUE)),
    "arrow_right": R(arrow("right", BLUE)),
    "arrow_up": R(arrow("up", BLUE)),
    "arrow_down": R(arrow("down", BLUE)),
    "go_first": R(arrow("left", BLUE, 27, 24, 0.85) + rect(5, 9, 5, 30, BLUE, 1)),
    "go_last": R(arrow("right", BLUE, 21, 24, 0.85) + rect(38, 9, 5, 30, BLUE, 1)),
    "feedback": R(bubble(LGREEN), "star", AMBER),
}


def svg(symbol, badge_kind, badge_color):
    body = symbol + (badge(badge_kind, badge_color) if badge_kind else "")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
            + body.replace("/><", "/>\n<") + "\n</svg>\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    listing = open(os.path.join(root, "draw", "tw_picture_list.inc")).read()
    pictures = re.findall(r"^TW_PICTURE(?:_AT_START)?\((\d+), (\w+)\)", listing, re.M)
    folder_out = os.path.join(root, "resources", "pictures")
    missing = [name for _, name in pictures if name not in RECIPES]
    if missing:
        sys.exit("no drawing for: " + ", ".join(missing))
    for old in os.listdir(folder_out):
        if old.endswith(".svg"):
            os.remove(os.path.join(folder_out, old))
    for pid, name in pictures:
        with open(os.path.join(folder_out, f"{pid}-{name}.svg"), "w") as f:
            f.write(svg(*RECIPES[name]))
    print(f"{len(pictures)} pictures written")


if __name__ == "__main__":
    main()
