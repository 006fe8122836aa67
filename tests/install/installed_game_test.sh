#!/bin/sh
# Installs the build into a temporary prefix and starts the installed game's
# first scene headless from there. The installed copy of the first scene gets a
# scene name of its own, so the run proves the game read the installed content
# and not the source tree it was built from.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/wildhood share/wildhood/content/scenes.json share/applications/wildhood.desktop \
         share/icons/hicolor/256x256/apps/wildhood.png share/wildhood/content/icon/wildhood.png; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Exec=wildhood$' "$prefix/share/applications/wildhood.desktop"
grep -q '^Icon=wildhood$' "$prefix/share/applications/wildhood.desktop"
sed -i '0,/"name": "Splash"/s//"name": "InstalledSplash"/' "$prefix/share/wildhood/content/scenes/splash.json"
cd /
"$prefix/bin/wildhood" --headless --scene 0 --frames 5 --store "$prefix/store.db" --dump "$prefix/dump.json"
grep -q '"scene": "InstalledSplash"' "$prefix/dump.json" || { echo "the installed game did not read its own content"; exit 1; }
echo "installed game ran scene 0 from $prefix"
