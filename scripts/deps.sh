# Sourced by the set-up scripts: the Debian packages the project needs and
# helpers that install only what is missing.

VANTOREL_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libcpp-httplib-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev libssl-dev
  libgtest-dev libbenchmark-dev
)
# clang and its libFuzzer and sanitizer runtimes for the fuzz targets.
VANTOREL_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# What makes and checks the Debian package: dpkg-shlibdeps finds the
# package's dependencies, systemd-analyze checks its unit, and the check
# starts the packaged server on a free port (python3) and asks it (curl).
VANTOREL_PACKAGE_PACKAGES=(dpkg-dev systemd python3 curl)
# The browser the web client's end-to-end tests drive, and a CJK font so that
# Chinese texts on its pages are drawn as on a user's machine.
VANTOREL_TEST_PACKAGES=(chromium fonts-wqy-microhei)

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

_apt_updated=0
_apt_install() {
  if [ "$_apt_updated" -eq 0 ]; then
    as_root apt-get update
    _apt_updated=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

# Installs the given packages that are not installed yet.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    echo "All needed packages are installed."
    return 0
  fi
  echo "Installing: ${missing[*]}"
  _apt_install "${missing[@]}"
}

# Installs the packages after the command name when that command is missing
# (for tools such as npm that more than one package can provide).
ensure_command() {
  local cmd="$1"
  shift
  command -v "$cmd" >/dev/null 2>&1 || _apt_install "$@"
}

# Node.js bundles the web client into the executable; its packages come
# from web/package-lock.json. node and npm are taken from wherever they are
# installed (Debian's nodejs and npm when missing).
ensure_node() {
  ensure_command node nodejs npm
  ensure_command npm npm
}

# Installs the web client's packages when they are missing or older than
# the lock file.
ensure_web_modules() {
  local web="$1/web"
  if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    echo "Installing the web client's packages (npm ci)"
    (cd "$web" && npm ci --no-audit --no-fund)
  else
    echo "The web client's packages are installed."
  fi
}

section() {
  printf '\n==== %s ====\n' "$*"
}
