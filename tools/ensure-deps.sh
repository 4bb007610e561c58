# Sourced by ./play and ./test: installs the Debian packages the build needs, only when
# one of them is missing.
nf_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core libebur128-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev zlib1g-dev
  googletest libgtest-dev libbenchmark-dev
)

nf_ensure_deps() {
  local missing=()
  local p
  for p in "${nf_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# nf_configure BUILD_DIR [CMAKE ARGS...]
nf_configure() {
  local dir=$1
  shift
  cmake -S "$nf_root" -B "$dir" -G Ninja "$@" >/dev/null
}
