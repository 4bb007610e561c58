#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_ttf, freetype,
# Box2D, SQLite, GoogleTest, nlohmann/json) from Debian's source packages with emscripten into
# one static prefix, and prints the prefix's path as its last line.
#
# The prefix is cached outside the checkout, under
#   ${NF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nebula-flock-web}/<key>/prefix
# where the key covers this script, the emscripten version and the packages' versions, so a
# second run (or a fresh clone on the same machine) reuses it at once.
# NF_JOBS sets the build's parallelism (default: the cores, at most 6).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root=${NF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nebula-flock-web}
jobs=${NF_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}

# Debian source package : a binary package of it whose archive version names the build.
packages=(
  libsdl2:libsdl2-dev
  freetype:libfreetype-dev
  libsdl2-ttf:libsdl2-ttf-dev
  libsdl2-image:libsdl2-image-dev
  box2d:libbox2d-dev
  sqlite3:libsqlite3-dev
  googletest:googletest
  nlohmann-json3:nlohmann-json3-dev
)

need_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "web-deps: need root or sudo to run: $*" >&2
    return 1
  fi
}

# The tools: emscripten, and host tools to unpack the sources and generate SQLite's one file.
tools=(emscripten dpkg-dev tcl build-essential cmake ninja-build pkg-config)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}" >&2
  need_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive need_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The archive's bookworm version of each package (the security pocket's sources are not served).
bookworm_version() {
  apt-cache madison "$1" | awk -F'|' '$3 ~ / bookworm\/main / { gsub(/ /, "", $2); print $2; exit }'
}
versions=""
for entry in "${packages[@]}"; do
  v=$(bookworm_version "${entry#*:}")
  [ -n "$v" ] || { echo "web-deps: no bookworm version of ${entry#*:} in apt's lists" >&2; exit 1; }
  versions+="${entry%%:*}=$v "
done
key=$( (echo "$versions"; emcc --version | head -1; cat "$0") | sha256sum | cut -c1-16)
dest="$cache_root/$key"
if [ -f "$dest/complete" ]; then
  echo "$dest/prefix"
  exit 0
fi

echo "web-deps: building the web prefix into $dest (a few minutes, once)" >&2
mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
# Downloaded sources stay until the prefix is complete, so an interrupted run resumes.
sources="$cache_root/sources-$(echo "$versions" | sha256sum | cut -c1-16)"
mkdir -p "$prefix" "$sources" "$work/apt/lists/partial" "$work/apt/parts" "$work/apt/cache/archives/partial"

# A private copy of the system's Debian entry, as source lines only, with apt's lists kept in
# the work folder: the machine's own sources stay untouched.
for f in /etc/apt/sources.list.d/*.sources; do
  grep -q 'debian' "$f" || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /Types:.*deb/ && !/-security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
    "$f" >"$work/apt/parts/nf-web.sources"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | grep -v -- '-security' | sed 's/^deb /deb-src /' >"$work/apt/parts/nf-web.list"
fi
apt_private=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)")
src() { find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }
updated=0
for entry in "${packages[@]}"; do
  [ -n "$(src "${entry%%:*}")" ] && continue
  [ $updated -eq 1 ] || apt-get "${apt_private[@]}" -qq update >&2
  updated=1
  (cd "$sources" && apt-get "${apt_private[@]}" -qq source "${entry%%:*}/bookworm" >/dev/null)
done

# cmake_build SOURCE-PACKAGE CMAKE-ARGS...
cmake_build() {
  local name=$1
  shift
  echo "web-deps: $name" >&2
  emcmake cmake -S "$(src "$name")" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; return 1; }
}

cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON
cmake_build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_build googletest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF
cmake_build nlohmann-json3 -DJSON_BuildTests=OFF

# SDL2_image reads PNG with stb, yet its installed package config still looks for libpng.
sed -i 's/^if(SDL2IMAGE_PNG AND /if(FALSE AND /' "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"

# SQLite: the one-file source is generated on the host, then compiled without threads.
echo "web-deps: sqlite3" >&2
sqlite_src=$(src sqlite3)
mkdir -p "$work/build-sqlite3"
(cd "$work/build-sqlite3" && "$sqlite_src/configure" --disable-tcl >"$work/sqlite3.log" 2>&1 &&
  make -j "$jobs" sqlite3.c >>"$work/sqlite3.log" 2>&1 &&
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c sqlite3.c -o sqlite3.o &&
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") ||
  { tail -40 "$work/sqlite3.log" >&2; exit 1; }

echo "$versions" >"$prefix/versions.txt"
rm -rf "$dest"
mkdir -p "$dest"
mv "$prefix" "$dest/prefix"
touch "$dest/complete"
rm -rf "$sources"
echo "web-deps: done" >&2
echo "$dest/prefix"
