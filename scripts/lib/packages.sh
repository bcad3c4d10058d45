# Installs the Debian packages given, only those missing (sourced by the
# build and test scripts). As root with apt-get, otherwise through sudo;
# where neither can, it stops and says which packages to install and how.
# It waits for the package manager's lock that another job holds.

# How long to wait for another job's apt-get or dpkg, in seconds.
package_lock_wait=600

# Stops the script, naming the packages and the one command that installs
# them; $1 says why they could not be installed here.
packages_needed() {
  local why=$1
  shift
  cat >&2 <<EOF
$0: $why. It needs these Debian packages:
  $*
Install them as root, then run it again:
  apt-get install --no-install-recommends $*
EOF
  exit 1
}

# apt-get update, waiting while another job holds the lists' lock (apt
# waits for the dpkg lock itself, but not for that one).
update_package_lists() {
  local waited=0 errors
  errors=$(mktemp)
  while ! "$@" apt-get update -qq 2>"$errors"; do
    if ! grep -q 'Could not get lock\|Unable to lock' "$errors" || ((waited >= package_lock_wait)); then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    ((waited == 0)) && echo "Waiting for the package lists' lock, which another job holds..."
    sleep 5
    waited=$((waited + 5))
  done
  cat "$errors" >&2
  rm -f "$errors"
}

install_packages() {
  local missing=() p
  if ! command -v dpkg-query >/dev/null; then
    echo "$0: not a Debian system: the Debian packages $* (or what your system calls them) must be installed" >&2
    return 0
  fi
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || packages_needed "you are not root, and there is no sudo" "${missing[@]}"
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  update_package_lists "${sudo[@]}" &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$package_lock_wait" \
      install -y -qq --no-install-recommends "${missing[@]}" ||
    packages_needed "they could not be installed" "${missing[@]}"
}
