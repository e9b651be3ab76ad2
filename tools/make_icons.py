#!/usr/bin/env python3
"""Writes the SVG sources of Vorlane's icons into res/icons/.

The button icons share one glossy round face; each icon id is that face in one colour scheme
with one white symbol on it. Run it again after changing a drawing; the output is committed.
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "icons")

# Face colours: light edge of the gradient, dark edge, rim.
GREEN = ("#7be07b", "#1f8a35", "#15692a")
GREEN_BRIGHT = ("#a6f5a0", "#2fb04a", "#1d8236")
GREY = ("#d4d4d4", "#8a8a8a", "#6c6c6c")
RED = ("#ff8a7a", "#c8231b", "#941510")
RED_BRIGHT = ("#ffb3a6", "#e8392e", "#b01d16")

PLAY = '<path d="M19 14.5 L35 24 L19 33.5 Z" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>'
STOP = '<rect x="16.5" y="16.5" width="15" height="15" rx="2" fill="#fff"/>'
SPEAKER = (
    '<path d="M13 20 H18 L25 14 V34 L18 28 H13 Z" fill="#fff" stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/>'
    '<path d="M29 19.5 Q32.5 24 29 28.5" fill="none" stroke="#fff" stroke-width="2.6" stroke-linecap="round"/>'
    '<path d="M32.5 16 Q38.5 24 32.5 32" fill="none" stroke="#fff" stroke-width="2.6" stroke-linecap="round"/>'
)
TICK = (
    '<path d="M14 24.5 L21 31.5 L34.5 17" fill="none" stroke="#fff" stroke-width="4.2" '
    'stroke-linecap="round" stroke-linejoin="round"/>'
)
CROSS = (
    '<path d="M17.5 17.5 L30.5 30.5 M30.5 17.5 L17.5 30.5" fill="none" stroke="#fff" '
    'stroke-width="4.2" stroke-linecap="round"/>'
)
POWER = (
    '<path d="M18.3 17.2 A10 10 0 1 0 29.7 17.2" fill="none" stroke="#fff" stroke-width="3.4" stroke-linecap="round"/>'
    '<line x1="24" y1="12.5" x2="24" y2="23" stroke="#fff" stroke-width="3.4" stroke-linecap="round"/>'
)


def svg(body, size=48):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 48 48">\n'
        f"{body}\n</svg>\n"
    )


def round_button(colours, symbol, name):
    light, dark, rim = colours
    return svg(
        f"""<defs>
  <radialGradient id="{name}-face" cx="24" cy="20" r="24" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/>
  </radialGradient>
  <linearGradient id="{name}-gloss" x1="0" y1="4" x2="0" y2="24" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="#fff" stop-opacity="0.85"/><stop offset="1" stop-color="#fff" stop-opacity="0.05"/>
  </linearGradient>
</defs>
<circle cx="24" cy="25" r="21.5" fill="#000" fill-opacity="0.18"/>
<circle cx="24" cy="24" r="21.5" fill="url(#{name}-face)" stroke="{rim}" stroke-width="1.5"/>
<ellipse cx="24" cy="14.5" rx="15" ry="9" fill="url(#{name}-gloss)"/>
{symbol}""",
    )


def octagon_button(colours, symbol, name):
    light, dark, rim = colours
    points = "15.5,3 32.5,3 45,15.5 45,32.5 32.5,45 15.5,45 3,32.5 3,15.5"
    shadow = "15.5,4 32.5,4 45,16.5 45,33.5 32.5,46 15.5,46 3,33.5 3,16.5"
    return svg(
        f"""<defs>
  <radialGradient id="{name}-face" cx="24" cy="20" r="25" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/>
  </radialGradient>
  <linearGradient id="{name}-gloss" x1="0" y1="5" x2="0" y2="24" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="#fff" stop-opacity="0.8"/><stop offset="1" stop-color="#fff" stop-opacity="0.05"/>
  </linearGradient>
</defs>
<polygon points="{shadow}" fill="#000" fill-opacity="0.18"/>
<polygon points="{points}" fill="url(#{name}-face)" stroke="{rim}" stroke-width="1.5" stroke-linejoin="round"/>
<path d="M16.5 5.5 H31.5 L40 14 Q24 20 8 14 Z" fill="url(#{name}-gloss)"/>
{symbol}""",
    )


def stopwatch(metal, arrow, name):
    light, dark, rim = metal
    return svg(
        f"""<defs>
  <radialGradient id="{name}-case" cx="20" cy="22" r="24" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="#ffffff"/><stop offset="0.55" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/>
  </radialGradient>
</defs>
<rect x="20.5" y="2.5" width="7" height="5" rx="1.5" fill="{dark}" stroke="{rim}"/>
<rect x="22.5" y="6.5" width="3" height="4" fill="{rim}"/>
<path d="M35.5 9.5 L39 6 L42 9 L38.5 12.5 Z" fill="{dark}" stroke="{rim}"/>
<circle cx="24" cy="27" r="19" fill="url(#{name}-case)" stroke="{rim}" stroke-width="1.5"/>
<circle cx="24" cy="27" r="14.5" fill="#fbfbfb" stroke="{dark}" stroke-width="1"/>
<path d="M33.6 22.5 A10.5 10.5 0 1 0 34 31" fill="none" stroke="{arrow}" stroke-width="3.2" stroke-linecap="round"/>
<path d="M29.6 21.4 L35.8 17.6 L36.4 24.9 Z" fill="{arrow}"/>
<line x1="24" y1="27" x2="24" y2="19.5" stroke="#333" stroke-width="1.8" stroke-linecap="round"/>
<circle cx="24" cy="27" r="1.8" fill="#333"/>""",
    )


def heart(stroke, fill, name):
    return svg(
        f"""<path d="M24 41 C10 31 5 24 5 16.5 C5 10.5 9.5 6 15 6 C19 6 22.5 8.5 24 12 C25.5 8.5 29 6 33 6 C38.5 6 43 10.5 43 16.5 C43 24 38 31 24 41 Z"
      fill="{fill}" stroke="{stroke}" stroke-width="3.5" stroke-linejoin="round"/>
<line x1="24" y1="15" x2="24" y2="29" stroke="{stroke}" stroke-width="3.5" stroke-linecap="round"/>
<line x1="17" y1="22" x2="31" y2="22" stroke="{stroke}" stroke-width="3.5" stroke-linecap="round"/>""",
        32,
    )


def alarm_clock():
    return svg(
        """<defs>
  <radialGradient id="bell" cx="0.4" cy="0.35" r="0.8">
    <stop offset="0" stop-color="#ffc266"/><stop offset="1" stop-color="#e8710a"/>
  </radialGradient>
  <radialGradient id="face" cx="0.42" cy="0.38" r="0.75">
    <stop offset="0" stop-color="#fff7b0"/><stop offset="1" stop-color="#f5c400"/>
  </radialGradient>
</defs>
<path d="M4.5 15 A9 9 0 0 1 16 4.5 Z" fill="url(#bell)" stroke="#b85405" stroke-width="1.2"/>
<path d="M43.5 15 A9 9 0 0 0 32 4.5 Z" fill="url(#bell)" stroke="#b85405" stroke-width="1.2"/>
<line x1="13" y1="38" x2="9" y2="44" stroke="#b85405" stroke-width="3" stroke-linecap="round"/>
<line x1="35" y1="38" x2="39" y2="44" stroke="#b85405" stroke-width="3" stroke-linecap="round"/>
<circle cx="24" cy="26" r="17.5" fill="#e8710a" stroke="#b85405" stroke-width="1.2"/>
<circle cx="24" cy="26" r="14" fill="url(#face)"/>
<g stroke="#8a5a00" stroke-width="1.6" stroke-linecap="round">
  <line x1="24" y1="14" x2="24" y2="16.5"/><line x1="36" y1="26" x2="33.5" y2="26"/>
  <line x1="24" y1="38" x2="24" y2="35.5"/><line x1="12" y1="26" x2="14.5" y2="26"/>
</g>
<line x1="24" y1="26" x2="24" y2="18" stroke="#3a2a00" stroke-width="2.2" stroke-linecap="round"/>
<line x1="24" y1="26" x2="30" y2="29" stroke="#3a2a00" stroke-width="2.2" stroke-linecap="round"/>
<circle cx="24" cy="26" r="1.8" fill="#c0392b"/>""",
    )


def more_triangle():
    return svg('<path d="M9 12 L23 12 L16 21 Z" fill="#222"/>', 32).replace('viewBox="0 0 48 48"', 'viewBox="0 0 32 32"')


ICONS = {
    5: alarm_clock(),
    139: round_button(GREEN, TICK, "i139"),
    148: octagon_button(RED, CROSS, "i148"),
    157: octagon_button(RED_BRIGHT, CROSS, "i157"),
    159: round_button(GREEN_BRIGHT, TICK, "i159"),
    143: round_button(GREEN, SPEAKER, "i143"),
    144: round_button(GREEN, PLAY, "i144"),
    145: round_button(GREEN, STOP, "i145"),
    146: stopwatch(("#e9eef2", "#9aa6b0", "#6b7780"), "#25a244", "i146"),
    154: round_button(GREY, SPEAKER, "i154"),
    155: stopwatch(("#eeeeee", "#b0b0b0", "#8c8c8c"), "#9a9a9a", "i155"),
    156: round_button(GREEN_BRIGHT, PLAY, "i156"),
    160: round_button(GREEN_BRIGHT, STOP, "i160"),
    161: round_button(GREEN_BRIGHT, SPEAKER, "i161"),
    162: stopwatch(("#ffffff", "#bdc8d0", "#7d8992"), "#38c75a", "i162"),
    165: round_button(RED_BRIGHT, POWER, "i165"),
    166: round_button(RED, POWER, "i166"),
    180: heart("#f08a00", "none", "i180"),
    182: heart("#ff9e1f", "#ffe2b8", "i182"),
    186: more_triangle(),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for number, text in ICONS.items():
        with open(os.path.join(OUT, f"{number}.svg"), "w", encoding="utf-8") as f:
            f.write(text)
    sys.exit(0)
