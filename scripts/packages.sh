# Sourced by the scripts in this folder: makes sure the Debian packages a
# step needs are there. Run as root it installs what is missing with
# apt-get; otherwise it names the packages and stops.
#
# usage: need_packages "what for" CHECK PACKAGE [CHECK PACKAGE ...]
# A CHECK is a command name, or a path (starting with /) that must exist.

need_packages() {
  purpose=$1
  shift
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
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing$missing ($purpose)"
    # shellcheck disable=SC2086
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null 2>&1; then
      apt-get update -qq >/dev/null 2>&1 || true
      # shellcheck disable=SC2086
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
        echo "Could not install$missing; install them and run this again." >&2
        exit 1
      }
    fi
    return 0
  fi
  echo "Missing for $purpose:$missing" >&2
  echo "Install them (as root): apt-get install -y$missing" >&2
  exit 1
}
