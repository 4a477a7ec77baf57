#!/bin/sh
# Draws the program's images again (icons, cursors, pictures) and rewrites varnelo.qrc, from
# MakeImages.cpp. The output is checked in; run this only after changing the drawing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -fPIC -o "$work/MakeImages" "$here/MakeImages.cpp" $(pkg-config --cflags --libs Qt5Gui)
rm -rf "$here/icons" "$here/cursors" "$here/splashs"
QT_QPA_PLATFORM=offscreen "$work/MakeImages" "$here"
