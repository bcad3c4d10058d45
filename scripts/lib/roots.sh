# Fresh Debian 12 roots made by debootstrap, for the checks of what a new
# user meets (sourced by scripts/check-release). A root is made once per
# run and copied for each check. Every mount is made in a mount namespace
# of the command's own, so none outlives it or is seen outside, and
# removing a root never reaches into the host's /dev or /proc.

root_suite=bookworm
root_mirror=http://deb.debian.org/debian

# Runs a command as root in the root given, with /proc, /dev and /sys and
# a clean environment. The root is a mount of its own, as / is on a
# machine, so that what runs there may make mount namespaces.
in_root() {
  local root=$1
  shift
  unshare --mount --propagation private -- bash -c '
    root=$1
    shift
    mount --rbind "$root" "$root" && mount -t proc proc "$root/proc" &&
      mount --rbind /dev "$root/dev" && mount -t sysfs sysfs "$root/sys" &&
      mount -t tmpfs tmpfs "$root/dev/shm" || exit 125
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS="$NODE_EXTRA_CA_CERTS"} "$@"' \
    in_root "$root" "$@"
}

# The same as a user of the root, in a login shell in their home folder.
as_user_in_root() {
  local root=$1 user=$2
  shift 2
  in_root "$root" runuser --login "$user" --command "$*"
}

# The base root: minbase, then git and ca-certificates only, with apt's
# cache of packages emptied so that what a check downloads can be counted.
make_base_root() {
  local root=$1
  debootstrap --variant=minbase "$root_suite" "$root" "$root_mirror" >"$root.log" 2>&1 || {
    tail -n 20 "$root.log" >&2
    echo "debootstrap failed (log above)" >&2
    return 1
  }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo localhost >"$root/etc/hostname"
  # The certificates this machine trusts besides Debian's, so that the root
  # reaches the package registries as the machine does.
  mkdir -p "$root/usr/local/share/ca-certificates"
  if [ -d /usr/local/share/ca-certificates ]; then
    find /usr/local/share/ca-certificates -maxdepth 1 -name '*.crt' -exec cp -t "$root/usr/local/share/ca-certificates" {} +
  fi
  in_root "$root" sh -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates &&
    update-ca-certificates && apt-get clean' >>"$root.log" 2>&1
}

# A copy of the base root for one check.
copy_root() {
  cp -a --reflink=auto "$1" "$2"
}

remove_root() {
  [ -d "$1" ] && rm -rf --one-file-system "$1"
}

# Megabytes a root takes, leaving out the folder given (a clone and its
# build) where there is one.
root_megabytes() {
  local root=$1 leave_out=${2:-}
  du -sxm ${leave_out:+--exclude="$root/$leave_out"} "$root" | cut -f1
}

# How many packages apt downloaded into the root since its cache was
# emptied, and how many megabytes.
downloaded_packages() {
  find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' |
    awk '{s += $1} END {printf "%d downloaded, %.0f MB", NR, s / 1e6}'
}

# A user of the root, with password-less sudo where asked.
add_root_user() {
  local root=$1 user=$2 sudo=${3:-}
  in_root "$root" useradd --create-home --shell /bin/bash "$user"
  if [ -n "$sudo" ]; then
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
    chmod 0440 "$root/etc/sudoers.d/$user"
  fi
}

# A clone of this repository in the root's folder given, as the working
# tree is (changes not yet committed included), owned by the user given.
clone_into_root() {
  local root=$1 folder=$2 owner=${3:-root}
  git clone --quiet --no-hardlinks . "$root/$folder"
  git diff --binary HEAD | git -C "$root/$folder" apply --allow-empty
  in_root "$root" chown -R "$owner:" "/$folder"
}
