# Fetching Debian source packages with apt-get source through a private
# list of source repositories, made from the machine's Debian repositories,
# so the machine's apt setup is left as it is. Sourced by the Windows
# library scripts:
#   debian_source_setup WORK   lists and downloads go to WORK/apt
#   debian_source_fetch PACKAGE [VERSION...]   unpacks into the current folder

debian_source_setup() {
  _apt="$1/apt"
  mkdir -p "$_apt/lists/partial" "$_apt/cache/archives/partial" "$_apt/sources.list.d"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q debian "$f" && \
      sed 's/^Types:.*/Types: deb-src/' "$f" > "$_apt/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$_apt/sources.list"
  else
    : > "$_apt/sources.list"
  fi
  DEBIAN_SOURCE_APT="-o Dir::Etc::SourceList=$_apt/sources.list -o Dir::Etc::SourceParts=$_apt/sources.list.d
    -o Dir::State::Lists=$_apt/lists -o Dir::Cache=$_apt/cache"
  # Root's apt would hand the downloads to its own user, who may not write here.
  [ "$(id -u)" = 0 ] && DEBIAN_SOURCE_APT="$DEBIAN_SOURCE_APT -o APT::Sandbox::User=root"
  # shellcheck disable=SC2086
  apt-get $DEBIAN_SOURCE_APT -qq update
}

# The given versions in their order, else the newest version that the
# repositories really hold: a mirror may list a security update whose files
# it lacks.
debian_source_fetch() {
  _package=$1
  shift
  _versions="$*"
  if [ -z "$_versions" ]; then
    # shellcheck disable=SC2086
    _versions=$(apt-cache $DEBIAN_SOURCE_APT showsrc "$_package" | sed -n 's/^Version: //p' | sort -rVu)
  fi
  for _version in $_versions; do
    # shellcheck disable=SC2086
    apt-get $DEBIAN_SOURCE_APT -qq source "$_package=$_version" >/dev/null 2>&1 && return 0
  done
  echo "no source of $_package ($_versions) could be fetched" >&2
  return 1
}
