# shellcheck shell=sh
# Sourced by the scripts in this folder: makes sure the Debian packages a
# step needs are there. Run as root it says which packages it installs,
# then installs them with apt-get; otherwise it names them.
#
# usage: need_packages "what for" CHECK PACKAGE [CHECK PACKAGE ...]
#        want_packages "what for" CHECK PACKAGE [CHECK PACKAGE ...]
# A CHECK is a command name, or a path (starting with /) that must exist.
# need_packages stops the script when a package is missing and cannot be
# installed; want_packages (for optional steps) returns 1 instead, having
# said what is missing.

# Sets $missing to the packages whose checks fail, each named once.
missing_packages() {
  missing=""
  while [ $# -ge 2 ]; do
    check=$1
    package=$2
    shift 2
    case $check in
      /*) [ -e "$check" ] && continue ;;
      *) command -v "$check" >/dev/null 2>&1 && continue ;;
    esac
    case " $missing " in
      *" $package "*) ;;
      *) missing="$missing $package" ;;
    esac
  done
}

can_install_packages() {
  [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1
}

# install_packages PURPOSE: installs $missing, reading the package lists
# first when they lack a package (a fresh machine has none).
install_packages() {
  echo "Installing$missing ($1)"
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null 2>&1 && return 0
  apt-get update -qq >/dev/null 2>&1 || true
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

need_packages() {
  purpose=$1
  shift
  missing_packages "$@"
  [ -z "$missing" ] && return 0
  if can_install_packages; then
    install_packages "$purpose" && return 0
    echo "Could not install$missing; install them and run this again." >&2
    exit 1
  fi
  echo "Missing for $purpose:$missing" >&2
  echo "Install them (as root): apt-get install -y$missing" >&2
  exit 1
}

want_packages() {
  purpose=$1
  shift
  missing_packages "$@"
  [ -z "$missing" ] && return 0
  if can_install_packages; then
    install_packages "$purpose, optional" && return 0
    echo "Could not install$missing ($purpose, optional)." >&2
    return 1
  fi
  echo "Missing for $purpose (optional):$missing; as root: apt-get install -y$missing" >&2
  return 1
}
