#!/bin/sh
# Writes the built-in themes' style files again (Style/<theme>/AudioFile.dat and AudioMontage.dat)
# from the table of source/preferences/FactoryStyles.cpp, with the program's own writer. The files
# are checked in; run this only after changing the table. Needs a configured build tree (default
# build/test).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../../build/test"}
cmake --build "$build" --target make_factory_styles
QT_QPA_PLATFORM=offscreen "$build/source/make_factory_styles" "$here/.."
