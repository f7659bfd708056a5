#!/usr/bin/python3
"""Draws the reserve's pictures: the logo cards (reserve/Cartes/*.jpg, 200x200)
and the multicolour border picture (reserve/fond.jpg).

Run once by hand; the JPEG files are committed, so building Orvane does not
need this script. It needs ImageMagick's `convert` (Debian: imagemagick).

    python3 scripts/generer-cartes.py [reserve folder]
"""
import os
import subprocess
import sys
import tempfile

OUT = "#2b2b2b"  # outline of every drawing
PASTELS = ["#fde2e4", "#e2f0cb", "#cde7f0", "#fff1c1", "#e8dff5", "#ffdfc4", "#d7f2e3", "#f9e0f0"]


def mvg(*parts):
    return "\n".join(parts)


def fill(c):
    return f"fill '{c}'"


def stroke(c="none", w=3):
    return f"stroke '{c}' stroke-width {w}" if c != "none" else "stroke none"


def circle(x, y, r, c):
    return mvg(fill(c), f"circle {x},{y} {x + r},{y}")


def ellipse(x, y, rx, ry, c, a0=0, a1=360):
    return mvg(fill(c), f"ellipse {x},{y} {rx},{ry} {a0},{a1}")


def rect(x0, y0, x1, y1, c, r=0):
    if r:
        return mvg(fill(c), f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}")
    return mvg(fill(c), f"rectangle {x0},{y0} {x1},{y1}")


def poly(points, c):
    return mvg(fill(c), "polygon " + " ".join(f"{x},{y}" for x, y in points))


def path(d, c):
    return mvg(fill(c), f"path '{d}'")


def line(x0, y0, x1, y1, w=3, c=OUT):
    return mvg(stroke(c, w), f"line {x0},{y0} {x1},{y1}", stroke(OUT))


def eyes(y=90, dx=22, cx=100, r=7):
    return mvg(circle(cx - dx, y, r, "#ffffff"), circle(cx + dx, y, r, "#ffffff"),
               stroke(), circle(cx - dx + 1, y + 1, r / 2, OUT), circle(cx + dx + 1, y + 1, r / 2, OUT),
               stroke(OUT))


def smile(cx=100, y=118, w=18):
    return mvg(fill("none"), f"path 'M {cx - w},{y} Q {cx},{y + w} {cx + w},{y}'")


def cheeks(cx=100, y=112, dx=40):
    return mvg(stroke(), circle(cx - dx, y, 8, "#ffb3b3"), circle(cx + dx, y, 8, "#ffb3b3"), stroke(OUT))


def star_points(cx, cy, r1, r2, n=5, turn=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(turn + i * 180 / n)
        pts.append((round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)))
    return pts


# --- the drawings: each returns the MVG of the subject on a 200x200 card ---

def soleil():
    import math
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        rays.append(line(round(100 + 58 * math.cos(a)), round(100 + 58 * math.sin(a)),
                         round(100 + 85 * math.cos(a)), round(100 + 85 * math.sin(a)), 8, "#f59e0b"))
    return mvg(*rays, circle(100, 100, 50, "#facc15"), eyes(90, 18), smile(100, 112, 16), cheeks(100, 110, 32))


def lune():
    return mvg(path("M 120,30 A 70,70 0 1 0 170,140 A 55,55 0 1 1 120,30 Z", "#fde047"),
               poly(star_points(60, 55, 16, 7), "#ffffff"), poly(star_points(155, 60, 11, 5), "#ffffff"),
               poly(star_points(45, 150, 9, 4), "#ffffff"))


def etoile():
    return mvg(poly(star_points(100, 108, 80, 34), "#fbbf24"), eyes(100, 16, 100, 6), smile(100, 120, 12))


def nuage():
    drops = [path(f"M {x},{y} Q {x - 8},{y + 14} {x},{y + 18} Q {x + 8},{y + 14} {x},{y} Z", "#60a5fa")
             for x, y in ((65, 140), (100, 150), (135, 140))]
    return mvg(*drops, stroke(), circle(70, 100, 32, "#ffffff"), circle(110, 82, 40, "#ffffff"),
               circle(145, 105, 28, "#ffffff"), rect(60, 100, 150, 132, "#ffffff", 14), stroke(OUT),
               fill("none"), "path 'M 48,112 A 32,32 0 0 1 84,72 A 40,40 0 0 1 150,78 A 28,28 0 0 1 160,132 L 62,132 A 24,24 0 0 1 48,112 Z'")


def arc_en_ciel():
    cols = ["#ef4444", "#f97316", "#facc15", "#22c55e", "#3b82f6", "#a855f7"]
    bands = [mvg(stroke(c, 12), fill("none"), f"path 'M {20 + 12 * i},150 A {80 - 12 * i},{80 - 12 * i} 0 0 1 {180 - 12 * i},150'")
             for i, c in enumerate(cols)]
    return mvg(*bands, stroke(OUT), circle(30, 152, 18, "#ffffff"), circle(170, 152, 18, "#ffffff"))


def maison():
    return mvg(rect(45, 95, 155, 170, "#fca5a5"), poly([(30, 100), (100, 35), (170, 100)], "#b91c1c"),
               rect(85, 125, 115, 170, "#92400e"), rect(55, 110, 78, 133, "#bae6fd"), rect(122, 110, 145, 133, "#bae6fd"),
               rect(128, 45, 145, 75, "#78716c"))


def arbre():
    return mvg(rect(88, 120, 112, 180, "#92400e"), circle(100, 80, 50, "#22c55e"), circle(65, 100, 30, "#16a34a"),
               circle(135, 100, 30, "#16a34a"), circle(85, 70, 8, "#ef4444"), circle(120, 90, 8, "#ef4444"),
               circle(100, 105, 8, "#ef4444"))


def fleur():
    petals = [circle(100 + dx, 80 + dy, 22, "#f472b6") for dx, dy in ((0, -30), (29, -9), (18, 25), (-18, 25), (-29, -9))]
    return mvg(line(100, 100, 100, 180, 6, "#16a34a"), ellipse(120, 150, 20, 9, "#22c55e"), *petals,
               circle(100, 80, 18, "#facc15"))


def pomme():
    return mvg(path("M 100,60 C 60,35 25,70 35,115 C 45,160 75,180 100,165 C 125,180 155,160 165,115 C 175,70 140,35 100,60 Z", "#ef4444"),
               line(100, 62, 108, 35, 5, "#78350f"), ellipse(125, 42, 18, 9, "#22c55e"),
               stroke(), ellipse(65, 95, 8, 15, "#fecaca"), stroke(OUT))


def poire():
    return mvg(path("M 100,40 C 80,40 78,70 70,90 C 50,120 50,175 100,175 C 150,175 150,120 130,90 C 122,70 120,40 100,40 Z", "#a3e635"),
               line(100, 42, 104, 22, 5, "#78350f"), ellipse(120, 30, 14, 7, "#16a34a"))


def cerise():
    return mvg(fill("none"), stroke("#15803d", 5), "path 'M 70,130 Q 90,70 120,40'", "path 'M 135,125 Q 125,80 120,40'",
               stroke(OUT), ellipse(130, 45, 18, 8, "#22c55e"), circle(68, 140, 28, "#dc2626"), circle(135, 135, 28, "#b91c1c"),
               stroke(), circle(58, 130, 6, "#fecaca"), circle(125, 125, 6, "#fecaca"), stroke(OUT))


def fraise():
    pips = [ellipse(x, y, 2, 4, "#fde68a") for x, y in ((80, 85), (100, 80), (120, 85), (75, 110), (95, 105), (115, 108),
                                                        (130, 105), (90, 130), (110, 130), (100, 152))]
    return mvg(path("M 100,175 C 60,150 40,95 60,75 C 80,60 120,60 140,75 C 160,95 140,150 100,175 Z", "#ef4444"),
               stroke(), *pips, stroke(OUT),
               poly([(70, 72), (85, 50), (100, 65), (115, 50), (130, 72), (100, 80)], "#16a34a"))


def carotte():
    return mvg(path("M 60,70 L 140,70 L 100,185 Z", "#fb923c"), line(80, 100, 95, 100), line(105, 130, 118, 130),
               line(85, 150, 97, 150), poly([(80, 70), (70, 25), (95, 55), (100, 15), (105, 55), (130, 25), (120, 70)], "#22c55e"))


def champignon():
    return mvg(rect(80, 110, 120, 170, "#fef3c7", 12), path("M 30,115 A 70,70 0 0 1 170,115 Z", "#dc2626"),
               stroke(), circle(70, 85, 10, "#ffffff"), circle(110, 70, 12, "#ffffff"), circle(140, 95, 9, "#ffffff"),
               stroke(OUT), eyes(135, 9, 100, 4), smile(100, 150, 7))


def poisson():
    return mvg(poly([(145, 100), (185, 65), (185, 135)], "#fb923c"), ellipse(95, 100, 60, 40, "#f97316"),
               fill("none"), "path 'M 105,65 Q 90,100 105,135'", circle(65, 92, 8, "#ffffff"), stroke(), circle(66, 93, 4, OUT),
               stroke(OUT), circle(30, 60, 6, "#bae6fd"), circle(20, 40, 4, "#bae6fd"))


def face(head, ears, inner=None, muzzle=None, nose="#2b2b2b", whiskers=False):
    parts = [ears, circle(100, 105, 58, head)]
    if inner:
        parts.append(inner)
    if muzzle:
        parts.append(ellipse(100, 128, 26, 18, muzzle))
    parts += [eyes(98, 22), ellipse(100, 120, 8, 6, nose), smile(100, 132, 10)]
    if whiskers:
        parts += [line(40, 118, 72, 124, 2), line(40, 132, 72, 130, 2), line(160, 118, 128, 124, 2), line(160, 132, 128, 130, 2)]
    return mvg(*parts)


def chat():
    return face("#fb923c", mvg(poly([(48, 80), (55, 25), (95, 55)], "#fb923c"), poly([(152, 80), (145, 25), (105, 55)], "#fb923c")),
                nose="#f472b6", whiskers=True)


def chien():
    return face("#d6a77a", mvg(ellipse(48, 95, 18, 40, "#92400e"), ellipse(152, 95, 18, 40, "#92400e")),
                muzzle="#fef3c7")


def ours():
    return face("#a16207", mvg(circle(55, 58, 22, "#a16207"), circle(145, 58, 22, "#a16207"),
                               circle(55, 58, 11, "#fcd34d"), circle(145, 58, 11, "#fcd34d")), muzzle="#fcd34d")


def lapin():
    return face("#f5f5f4", mvg(ellipse(75, 45, 15, 45, "#f5f5f4"), ellipse(125, 45, 15, 45, "#f5f5f4"),
                               ellipse(75, 45, 7, 32, "#fbcfe8"), ellipse(125, 45, 7, 32, "#fbcfe8")),
                nose="#f472b6", whiskers=True)


def cochon():
    return mvg(poly([(55, 70), (50, 30), (90, 52)], "#f9a8d4"), poly([(145, 70), (150, 30), (110, 52)], "#f9a8d4"),
               circle(100, 105, 60, "#f9a8d4"), eyes(90, 24), ellipse(100, 125, 24, 16, "#f472b6"),
               ellipse(92, 125, 4, 6, OUT), ellipse(108, 125, 4, 6, OUT))


def grenouille():
    return mvg(circle(65, 62, 25, "#4ade80"), circle(135, 62, 25, "#4ade80"), ellipse(100, 115, 70, 50, "#4ade80"),
               eyes(62, 35, 100, 12), fill("none"), "path 'M 55,125 Q 100,165 145,125'", cheeks(100, 118, 50))


def souris():
    return face("#d4d4d8", mvg(circle(50, 60, 30, "#d4d4d8"), circle(150, 60, 30, "#d4d4d8"),
                               circle(50, 60, 18, "#fbcfe8"), circle(150, 60, 18, "#fbcfe8")),
                nose="#f472b6", whiskers=True)


def hibou():
    return mvg(poly([(55, 55), (60, 25), (85, 45)], "#92400e"), poly([(145, 55), (140, 25), (115, 45)], "#92400e"),
               ellipse(100, 110, 55, 70, "#b45309"), ellipse(100, 135, 35, 40, "#fde68a"),
               circle(78, 80, 20, "#ffffff"), circle(122, 80, 20, "#ffffff"), stroke(), circle(80, 82, 9, OUT),
               circle(120, 82, 9, OUT), stroke(OUT), poly([(92, 98), (108, 98), (100, 114)], "#f59e0b"))


def oiseau():
    return mvg(ellipse(95, 110, 55, 45, "#38bdf8"), circle(130, 75, 28, "#38bdf8"),
               poly([(155, 70), (185, 78), (155, 86)], "#f59e0b"), circle(138, 70, 6, "#ffffff"), stroke(),
               circle(139, 71, 3, OUT), stroke(OUT), path("M 70,100 Q 90,140 120,110 Z", "#0ea5e9"),
               line(85, 155, 80, 180, 4, "#f59e0b"), line(105, 155, 110, 180, 4, "#f59e0b"))


def coccinelle():
    return mvg(circle(100, 60, 25, OUT), ellipse(100, 115, 60, 62, "#ef4444"), line(100, 55, 100, 177, 3),
               stroke(), circle(75, 95, 10, OUT), circle(125, 95, 10, OUT), circle(72, 135, 9, OUT), circle(128, 135, 9, OUT),
               circle(92, 50, 5, "#ffffff"), circle(108, 50, 5, "#ffffff"), stroke(OUT),
               line(90, 38, 75, 18, 3), line(110, 38, 125, 18, 3))


def papillon():
    return mvg(ellipse(62, 75, 40, 35, "#a855f7"), ellipse(138, 75, 40, 35, "#a855f7"),
               ellipse(68, 135, 30, 28, "#f472b6"), ellipse(132, 135, 30, 28, "#f472b6"),
               stroke(), circle(60, 75, 12, "#fde047"), circle(140, 75, 12, "#fde047"), stroke(OUT),
               ellipse(100, 105, 9, 55, "#44403c"), line(96, 52, 80, 25, 3), line(104, 52, 120, 25, 3))


def escargot():
    return mvg(path("M 25,160 Q 30,120 60,130 L 175,150 Q 180,165 160,165 L 30,165 Z", "#fde68a"),
               circle(115, 105, 50, "#f59e0b"), circle(118, 102, 33, "#fbbf24"), circle(121, 99, 17, "#fcd34d"),
               circle(123, 97, 5, "#f59e0b"),
               line(40, 130, 32, 100, 3), line(50, 128, 55, 98, 3), circle(32, 98, 5, OUT), circle(55, 96, 5, OUT))


def tortue():
    return mvg(circle(165, 110, 18, "#86efac"), ellipse(60, 150, 14, 10, "#86efac"), ellipse(140, 150, 14, 10, "#86efac"),
               path("M 30,135 A 70,70 0 0 1 170,135 Z", "#16a34a"),
               poly([(80, 95), (100, 82), (120, 95), (115, 118), (85, 118)], "#15803d"),
               circle(170, 105, 4, OUT))


def canard():
    return mvg(ellipse(95, 130, 65, 40, "#fde047"), circle(130, 75, 32, "#fde047"),
               ellipse(165, 85, 22, 9, "#f97316"), circle(138, 66, 6, "#ffffff"), stroke(), circle(139, 67, 3, OUT),
               stroke(OUT), path("M 60,120 Q 85,150 115,125 Z", "#facc15"),
               stroke("#38bdf8", 6), fill("none"), "path 'M 15,175 Q 40,160 65,175 T 115,175 T 165,175 T 195,172'", stroke(OUT))


def bateau():
    return mvg(line(100, 40, 100, 130, 5), poly([(104, 45), (104, 120), (160, 120)], "#ffffff"),
               poly([(96, 55), (96, 120), (50, 120)], "#fca5a5"), path("M 30,130 L 170,130 L 145,165 L 55,165 Z", "#2563eb"),
               stroke("#38bdf8", 6), fill("none"), "path 'M 10,178 Q 35,165 60,178 T 110,178 T 160,178 T 200,175'", stroke(OUT))


def voiture():
    return mvg(path("M 20,135 L 25,105 L 60,100 L 80,70 L 135,70 L 160,100 L 180,108 L 182,135 Z", "#ef4444"),
               poly([(88, 78), (112, 78), (112, 100), (72, 100)], "#bae6fd"), poly([(120, 78), (132, 78), (150, 100), (120, 100)], "#bae6fd"),
               circle(60, 140, 20, "#44403c"), circle(145, 140, 20, "#44403c"), circle(60, 140, 8, "#d4d4d8"),
               circle(145, 140, 8, "#d4d4d8"), circle(176, 115, 5, "#fde047"))


def fusee():
    return mvg(path("M 85,145 Q 100,190 115,145 Z", "#f97316"), poly([(75, 120), (55, 155), (80, 145)], "#ef4444"),
               poly([(125, 120), (145, 155), (120, 145)], "#ef4444"),
               path("M 100,20 C 130,45 130,110 122,145 L 78,145 C 70,110 70,45 100,20 Z", "#e5e7eb"),
               circle(100, 80, 14, "#38bdf8"), poly(star_points(40, 45, 10, 4), "#fde047"), poly(star_points(160, 60, 8, 3), "#fde047"))


def ballon():
    return mvg(fill("none"), "path 'M 100,150 Q 90,170 105,190'", ellipse(100, 85, 50, 62, "#ef4444"),
               poly([(93, 152), (107, 152), (100, 143)], "#b91c1c"), stroke(), ellipse(80, 65, 9, 18, "#fecaca"), stroke(OUT))


def cerf_volant():
    return mvg(fill("none"), "path 'M 100,150 Q 80,170 100,185 T 110,200'",
               poly([(100, 20), (150, 80), (100, 150), (50, 80)], "#facc15"), poly([(100, 20), (150, 80), (100, 80)], "#f97316"),
               poly([(100, 80), (100, 150), (50, 80)], "#f97316"), line(100, 20, 100, 150, 2), line(50, 80, 150, 80, 2),
               poly([(95, 165), (85, 160), (88, 172)], "#ef4444"), poly([(105, 182), (115, 176), (114, 190)], "#3b82f6"))


def parapluie():
    return mvg(fill("none"), stroke(OUT, 5), "path 'M 100,95 L 100,160 Q 100,175 85,175 Q 72,175 72,162'", stroke(OUT),
               path("M 25,95 A 75,70 0 0 1 175,95 Q 162,82 150,95 Q 137,82 125,95 Q 112,82 100,95 Q 87,82 75,95 Q 62,82 50,95 Q 37,82 25,95 Z", "#8b5cf6"),
               path("M 100,25 Q 80,60 75,95 Q 87,82 100,95 Q 112,82 125,95 Q 120,60 100,25 Z", "#c4b5fd"))


def glace():
    return mvg(poly([(70, 100), (130, 100), (100, 185)], "#f59e0b"), line(80, 120, 118, 140, 2), line(120, 120, 85, 150, 2),
               circle(80, 90, 24, "#f9a8d4"), circle(120, 90, 24, "#a7f3d0"), circle(100, 62, 26, "#fde68a"),
               circle(100, 34, 8, "#dc2626"))


def gateau():
    return mvg(rect(40, 110, 160, 170, "#f9a8d4", 10), rect(40, 110, 160, 130, "#ffffff", 10),
               rect(60, 80, 140, 112, "#fde68a", 8), rect(96, 50, 104, 80, "#60a5fa"),
               path("M 100,30 Q 110,42 100,50 Q 90,42 100,30 Z", "#f97316"), circle(65, 145, 5, "#ef4444"),
               circle(100, 150, 5, "#22c55e"), circle(135, 145, 5, "#3b82f6"))


def coeur():
    return mvg(path("M 100,170 C 20,115 25,45 70,45 C 88,45 97,58 100,68 C 103,58 112,45 130,45 C 175,45 180,115 100,170 Z", "#f43f5e"),
               stroke(), ellipse(68, 75, 9, 14, "#fecdd3"), stroke(OUT))


def livre():
    return mvg(path("M 100,60 Q 70,45 30,50 L 30,155 Q 70,150 100,165 Z", "#ffffff"),
               path("M 100,60 Q 130,45 170,50 L 170,155 Q 130,150 100,165 Z", "#ffffff"),
               line(45, 75, 85, 80, 2), line(45, 95, 85, 100, 2), line(45, 115, 85, 120, 2),
               line(115, 80, 155, 75, 2), line(115, 100, 155, 95, 2), line(115, 120, 155, 115, 2),
               path("M 25,55 L 25,162 Q 70,155 100,172 Q 130,155 175,162 L 175,55 L 170,55 L 170,155 Q 130,150 100,165 Q 70,150 30,155 L 30,55 Z", "#2563eb"))


def crayon():
    return mvg("push graphic-context", "translate 100,100", "rotate -40",
               rect(-70, -16, 45, 16, "#facc15"), rect(-80, -16, -62, 16, "#f9a8d4"), poly([(45, -16), (80, 0), (45, 16)], "#fde68a"),
               poly([(68, -6), (80, 0), (68, 6)], OUT), "pop graphic-context")


def balle():
    return mvg(circle(100, 100, 70, "#ffffff"), path("M 100,30 A 70,70 0 0 1 170,100 L 100,100 Z", "#ef4444"),
               path("M 100,170 A 70,70 0 0 1 30,100 L 100,100 Z", "#3b82f6"),
               path("M 170,100 A 70,70 0 0 1 100,170 L 100,100 Z", "#facc15"), circle(100, 100, 12, "#ffffff"))


def couronne():
    return mvg(poly([(35, 150), (30, 65), (70, 110), (100, 50), (130, 110), (170, 65), (165, 150)], "#facc15"),
               rect(35, 140, 165, 162, "#f59e0b", 4), circle(100, 50, 9, "#ef4444"), circle(30, 65, 8, "#3b82f6"),
               circle(170, 65, 8, "#3b82f6"), circle(70, 150, 6, "#22c55e"), circle(130, 150, 6, "#22c55e"))


def chateau():
    def tower(x):
        return mvg(rect(x, 70, x + 40, 175, "#d6d3d1"), poly([(x - 6, 72), (x + 20, 25), (x + 46, 72)], "#3b82f6"))
    return mvg(rect(50, 95, 150, 175, "#e7e5e4"), tower(20), tower(140),
               rect(50, 85, 62, 95, "#e7e5e4"), rect(75, 85, 87, 95, "#e7e5e4"), rect(113, 85, 125, 95, "#e7e5e4"),
               rect(138, 85, 150, 95, "#e7e5e4"), path("M 82,175 L 82,140 A 18,18 0 0 1 118,140 L 118,175 Z", "#92400e"),
               line(40, 25, 40, 8, 2), poly([(40, 8), (58, 13), (40, 18)], "#ef4444"))


def bonhomme_de_neige():
    return mvg(circle(100, 140, 45, "#ffffff"), circle(100, 72, 32, "#ffffff"), rect(72, 35, 128, 44, OUT),
               rect(82, 5, 118, 40, OUT), eyes(66, 11, 100, 5), poly([(100, 76), (128, 82), (100, 84)], "#f97316"),
               rect(70, 98, 130, 108, "#ef4444", 4), circle(100, 128, 5, OUT), circle(100, 148, 5, OUT))


def feuille():
    return mvg(path("M 40,170 C 40,90 90,35 170,30 C 165,110 120,165 40,170 Z", "#f97316"),
               fill("none"), "path 'M 40,170 Q 100,100 160,40'", line(80, 125, 75, 95, 2), line(105, 97, 100, 65, 2),
               line(85, 120, 115, 125, 2), line(110, 92, 140, 95, 2))


def cloche():
    return mvg(path("M 100,35 C 60,35 55,80 55,110 L 40,145 L 160,145 L 145,110 C 145,80 140,35 100,35 Z", "#fbbf24"),
               circle(100, 155, 13, "#f59e0b"), circle(100, 30, 8, "#f59e0b"),
               stroke(), ellipse(80, 80, 7, 18, "#fef3c7"), stroke(OUT))


def sapin():
    return mvg(rect(90, 160, 110, 185, "#92400e"), poly([(100, 20), (140, 75), (60, 75)], "#15803d"),
               poly([(100, 50), (155, 120), (45, 120)], "#16a34a"), poly([(100, 85), (170, 162), (30, 162)], "#22c55e"),
               poly(star_points(100, 22, 14, 6), "#facc15"), circle(80, 105, 6, "#ef4444"), circle(120, 140, 6, "#3b82f6"),
               circle(105, 70, 5, "#f97316"))


def montgolfiere():
    return mvg(line(78, 130, 88, 160, 2), line(122, 130, 112, 160, 2), rect(85, 158, 115, 182, "#92400e", 4),
               path("M 100,20 C 40,20 40,100 78,130 L 122,130 C 160,100 160,20 100,20 Z", "#ef4444"),
               path("M 100,20 C 80,20 75,100 90,130 L 110,130 C 125,100 120,20 100,20 Z", "#facc15"))


def baleine():
    return mvg(path("M 20,110 C 20,60 120,50 150,95 L 180,70 L 175,115 L 185,150 L 150,125 C 120,165 20,160 20,110 Z", "#3b82f6"),
               path("M 30,125 C 60,150 110,148 140,125 C 110,138 60,140 30,125 Z", "#bfdbfe"),
               circle(55, 100, 6, "#ffffff"), stroke(), circle(56, 101, 3, OUT), stroke(OUT),
               fill("none"), stroke("#38bdf8", 4), "path 'M 75,55 Q 70,35 60,30'", "path 'M 75,55 Q 80,35 92,30'", stroke(OUT))


def abeille():
    return mvg(ellipse(80, 65, 28, 22, "#e0f2fe"), ellipse(120, 65, 28, 22, "#e0f2fe"),
               ellipse(100, 110, 55, 40, "#facc15"), rect(85, 72, 100, 148, OUT), rect(115, 75, 128, 145, OUT),
               circle(58, 108, 26, "#facc15"), eyes(102, 9, 58, 5), poly([(155, 108), (178, 112), (155, 118)], OUT),
               line(50, 84, 40, 60, 3), line(64, 84, 70, 60, 3))


def train():
    return mvg(rect(30, 80, 110, 150, "#ef4444", 6), rect(110, 55, 165, 150, "#2563eb", 6), rect(120, 65, 155, 95, "#bae6fd"),
               rect(45, 50, 65, 82, "#44403c"), circle(60, 155, 17, "#44403c"), circle(135, 155, 17, "#44403c"),
               circle(60, 155, 6, "#d4d4d8"), circle(135, 155, 6, "#d4d4d8"), stroke(), circle(55, 35, 10, "#e5e7eb"),
               circle(75, 22, 8, "#e5e7eb"), stroke(OUT), rect(20, 165, 180, 171, "#78716c"))


def elephant():
    return mvg(ellipse(50, 95, 35, 45, "#a8a29e"), ellipse(150, 95, 35, 45, "#a8a29e"),
               ellipse(50, 95, 22, 32, "#f9a8d4"), ellipse(150, 95, 22, 32, "#f9a8d4"), circle(100, 95, 50, "#d6d3d1"),
               path("M 88,115 Q 85,165 110,180 Q 118,175 112,168 Q 100,160 112,115 Z", "#d6d3d1"), eyes(85, 20, 100, 7))


def lion():
    mane = [circle(100 + dx, 100 + dy, 26, "#c2410c") for dx, dy in
            ((0, -55), (39, -39), (55, 0), (39, 39), (0, 55), (-39, 39), (-55, 0), (-39, -39))]
    return mvg(*mane, circle(100, 100, 55, "#f59e0b"), eyes(92, 20), ellipse(100, 114, 10, 7, "#7c2d12"),
               smile(100, 126, 11), cheeks(100, 118, 34))


def pingouin():
    return mvg(ellipse(100, 110, 55, 72, OUT), ellipse(100, 122, 38, 56, "#ffffff"), circle(100, 62, 36, OUT),
               ellipse(100, 70, 26, 22, "#ffffff"), eyes(60, 12, 100, 6), poly([(90, 76), (110, 76), (100, 90)], "#f97316"),
               ellipse(80, 182, 16, 7, "#f97316"), ellipse(120, 182, 16, 7, "#f97316"))


def girafe():
    return mvg(path("M 85,185 L 90,80 L 115,80 L 118,185 Z", "#fcd34d"),
               stroke(), circle(98, 120, 7, "#b45309"), circle(108, 150, 8, "#b45309"), circle(96, 172, 6, "#b45309"),
               circle(108, 98, 5, "#b45309"), stroke(OUT), ellipse(115, 60, 40, 28, "#fcd34d"),
               ellipse(145, 68, 14, 12, "#fde68a"), line(95, 38, 92, 18, 4), line(112, 35, 114, 15, 4),
               circle(92, 16, 5, "#b45309"), circle(114, 13, 5, "#b45309"), circle(112, 52, 5, OUT))


def panda():
    return face("#ffffff", mvg(circle(52, 58, 22, OUT), circle(148, 58, 22, OUT)),
                inner=mvg(stroke(), ellipse(76, 98, 16, 20, OUT), ellipse(124, 98, 16, 20, OUT), stroke(OUT)))


def renard():
    return mvg(poly([(50, 85), (45, 20), (95, 60)], "#ea580c"), poly([(150, 85), (155, 20), (105, 60)], "#ea580c"),
               path("M 40,80 Q 100,40 160,80 Q 160,130 100,175 Q 40,130 40,80 Z", "#f97316"),
               path("M 60,115 Q 100,110 140,115 Q 125,145 100,175 Q 75,145 60,115 Z", "#ffffff"),
               eyes(95, 25), circle(100, 168, 8, OUT))


def dinosaure():
    return mvg(path("M 20,160 Q 60,150 70,120 L 70,70 Q 70,40 100,40 Q 135,40 135,65 Q 135,85 110,85 L 105,120 Q 140,120 170,160 Z", "#4ade80"),
               poly([(75, 55), (62, 62), (74, 70)], "#16a34a"), poly([(72, 85), (58, 92), (71, 100)], "#16a34a"),
               poly([(80, 150), (75, 180), (95, 180), (95, 155)], "#4ade80"), poly([(125, 150), (120, 180), (140, 180), (140, 152)], "#4ade80"),
               circle(112, 58, 7, "#ffffff"), stroke(), circle(113, 59, 3, OUT), stroke(OUT), smile(118, 72, 10))


def tasse():
    return mvg(fill("none"), stroke(OUT, 10), "path 'M 140,95 Q 175,95 170,120 Q 165,140 138,140'", stroke(OUT),
               path("M 40,80 L 150,80 L 140,160 Q 95,175 50,160 Z", "#60a5fa"), ellipse(95, 80, 55, 10, "#92400e"),
               fill("none"), stroke("#a8a29e", 4), "path 'M 80,60 Q 70,45 80,30'", "path 'M 105,60 Q 95,45 105,30'",
               stroke(OUT), circle(80, 120, 8, "#ffffff"), circle(110, 120, 8, "#ffffff"))


def velo():
    return mvg(fill("none"), stroke(OUT, 6), "circle 55,130 90,130", "circle 150,130 185,130", stroke("#ef4444", 6),
               "path 'M 55,130 L 90,85 L 135,85 L 150,130 M 90,85 L 100,130 L 135,85 M 55,130 L 100,130'",
               stroke(OUT, 5), "path 'M 88,70 L 100,70 M 95,70 L 90,85 M 135,85 L 130,62 L 145,58'", stroke(OUT))


CARTES = [
    ("soleil", soleil), ("lune", lune), ("etoile", etoile), ("nuage", nuage), ("arc-en-ciel", arc_en_ciel),
    ("maison", maison), ("arbre", arbre), ("fleur", fleur), ("pomme", pomme), ("poire", poire), ("cerises", cerise),
    ("fraise", fraise), ("carotte", carotte), ("champignon", champignon), ("poisson", poisson), ("chat", chat),
    ("chien", chien), ("ours", ours), ("lapin", lapin), ("cochon", cochon), ("grenouille", grenouille),
    ("souris", souris), ("hibou", hibou), ("oiseau", oiseau), ("coccinelle", coccinelle), ("papillon", papillon),
    ("escargot", escargot), ("tortue", tortue), ("canard", canard), ("bateau", bateau), ("voiture", voiture),
    ("fusee", fusee), ("ballon", ballon), ("cerf-volant", cerf_volant), ("parapluie", parapluie), ("glace", glace),
    ("gateau", gateau), ("coeur", coeur), ("livre", livre), ("crayon", crayon), ("balle", balle),
    ("couronne", couronne), ("chateau", chateau), ("bonhomme-de-neige", bonhomme_de_neige), ("feuille", feuille),
    ("cloche", cloche), ("sapin", sapin), ("montgolfiere", montgolfiere), ("baleine", baleine), ("abeille", abeille),
    ("train", train), ("elephant", elephant), ("lion", lion), ("pingouin", pingouin), ("girafe", girafe),
    ("panda", panda), ("renard", renard), ("dinosaure", dinosaure), ("tasse", tasse), ("velo", velo),
]


def carte(i, drawing):
    bg = PASTELS[i % len(PASTELS)]
    return mvg("viewbox 0 0 200 200", stroke(), rect(0, 0, 200, 200, "#ffffff"), rect(6, 6, 194, 194, bg, 22),
               stroke(OUT, 3), "stroke-linejoin round", "stroke-linecap round", drawing())


FOND = mvg("viewbox 0 0 30 180", stroke(), rect(0, 0, 30, 180, "#fff7e6"),
           *[circle(15, 15 + 30 * i, 12, c) for i, c in enumerate(["#ef4444", "#f97316", "#facc15", "#22c55e", "#3b82f6", "#a855f7"])],
           *[circle(11, 11 + 30 * i, 3, "#ffffffaa") for i in range(6)])


def render(text, size, target, quality):
    with tempfile.NamedTemporaryFile("w", suffix=".mvg", delete=False) as f:
        f.write(text + "\n")
        name = f.name
    try:
        subprocess.run(["convert", "-size", size, "mvg:" + name, "-strip", "-quality", str(quality), target], check=True)
    finally:
        os.unlink(name)


def main():
    reserve = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "reserve")
    cartes = os.path.join(reserve, "Cartes")
    os.makedirs(cartes, exist_ok=True)
    render(FOND, "30x180", os.path.join(reserve, "fond.jpg"), 90)
    for i, (name, drawing) in enumerate(CARTES):
        render(carte(i, drawing), "200x200", os.path.join(cartes, name + ".jpg"), 82)
    print(f"{len(CARTES)} cartes et fond.jpg dans {reserve}")


if __name__ == "__main__":
    main()
