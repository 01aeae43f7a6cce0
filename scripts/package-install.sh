#!/bin/sh
# The package's `install` (scripts/package puts it in the archive's top
# folder): lays out an install root and puts the program in the desktop's menu.
#
#   ./install          # root: ~/.local/share/wendivalo
#   ./install ROOT
#
# The root holds the marker .wendivalo-install, one folder per version under
# versions/ and the link current to the one that runs; the self-updater adds
# later versions beside this one. The desktop entry and the icon go under
# the user's data folder ($XDG_DATA_HOME, default ~/.local/share).
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
name=$(basename "$here")
version=${name#wendivalo-}
if [ "$version" = "$name" ] || [ ! -x "$here/bin/wendivalo" ] ||
  [ ! -f "$here/lib/wendivalo/wendivalo_desktop.so" ]; then
  echo "install: run the install script of an unpacked package (wendivalo-<version>/install)" >&2
  exit 1
fi
: "${HOME:?install: HOME is not set}"
data=${XDG_DATA_HOME:-$HOME/.local/share}
root=${1:-$data/wendivalo}
marker=.wendivalo-install

mkdir -p "$root"
root=$(cd "$root" && pwd -P)
if [ ! -e "$root/$marker" ] && [ -n "$(ls -A "$root")" ]; then
  echo "install: $root holds other files and is no install root; name an empty folder" >&2
  exit 1
fi
mkdir -p "$root/versions"
: >"$root/$marker"

# The version's folder whole, then one rename: a stopped install leaves a
# .partial folder, never a half version.
partial="$root/versions/.partial-$$"
rm -rf "$partial"
cp -R "$here" "$partial"
if [ -e "$root/versions/$version" ]; then
  rm -rf "$root/versions/.old-$$"
  mv "$root/versions/$version" "$root/versions/.old-$$"
fi
mv "$partial" "$root/versions/$version"
rm -rf "$root/versions/.old-$$"
ln -s "versions/$version" "$root/.current-$$"
mv -T "$root/.current-$$" "$root/current"

# The menu: a desktop entry that starts whichever version is current.
mkdir -p "$data/applications" "$data/icons/hicolor/256x256/apps"
cp "$here/share/wendivalo/wendivalo.png" "$data/icons/hicolor/256x256/apps/wendivalo.png"
# Exec's quoting: a backslash becomes four, a quote, backquote or dollar sign
# gets two before it.
exec_path=$(printf '%s' "$root/current/bin/wendivalo" |
  sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g')
cat >"$data/applications/wendivalo.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Wendivalo
GenericName=Race engineer
Comment=A race engineer on the radio for sim racing
Exec="$exec_path"
Icon=wendivalo
Terminal=false
Categories=Game;
StartupWMClass=wendivalo
EOF
command -v update-desktop-database >/dev/null 2>&1 &&
  update-desktop-database -q "$data/applications" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null 2>&1 &&
  gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true

echo "installed Wendivalo $version in $root"
echo "start it from the menu, or: $root/current/bin/wendivalo"
