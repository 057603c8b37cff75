#!/usr/bin/env bash
# How the build scripts meet failures, without building Qt: each runs from a copy of the
# checkout's layout in a temporary folder; the Windows ones with a cache of their own whose finished
# parts are stamped and whose qt-cmake is a stand-in. Then how two clones share the compiler cache,
# one of their own. One line per check.
set -uo pipefail
source_root=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing here may download Debian's sources: apt-get is a stand-in that fails.
mkdir "$work/bin"
printf '#!/bin/sh\necho "apt-get: not in this test" >&2\nexit 1\n' >"$work/bin/apt-get"
chmod +x "$work/bin/apt-get"
export PATH=$work/bin:$PATH
passed=0 failed=0

# expect WHAT COMMAND...: one check.
expect() {
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
    passed=$((passed + 1))
  else
    echo "FAIL  $what"
    failed=$((failed + 1))
  fi
}

# layout NAME [STAMPED PARTS...]: a checkout with the two scripts (install-deps installs nothing),
# shared/ beside it without third-party sources, and a cache whose given parts are built; its
# qt-cmake writes the cache file of the folder it configures, notes the call, and fails.
layout() {
  local root=$work/$1 part
  shift
  mkdir -p "$root/repo/scripts" "$root/shared" "$root/cache/qt/bin"
  cp "$source_root/scripts/windows" "$source_root/scripts/windows-cache" "$root/repo/scripts/"
  printf '#!/bin/sh\n' >"$root/repo/scripts/install-deps"
  chmod +x "$root/repo/scripts/install-deps"
  for part in "$@"; do touch "$root/cache/qt/.built-$part"; done
  cat >"$root/cache/qt/bin/qt-cmake" <<'EOF'
#!/usr/bin/env bash
echo configure >>"$(dirname "$0")/../../qt-cmake-calls"
while [ $# -gt 0 ]; do
  [ "$1" = -B ] && mkdir -p "$2" && touch "$2/CMakeCache.txt"
  shift
done
echo "CMake Error: the stand-in configure fails" >&2
exit 1
EOF
  chmod +x "$root/cache/qt/bin/qt-cmake"
  echo "$root"
}

# serialport_source ROOT [SUM]: a Qt SerialPort source in ROOT's shared/third-party, listed in its
# SHA256SUMS with its own sum or the one given.
serialport_source() {
  local third_party=$1/shared/third-party name=qtserialport-everywhere-src-6.4.2
  mkdir -p "$third_party/$name"
  echo 'project(QtSerialPort)' >"$third_party/$name/CMakeLists.txt"
  tar -cJf "$third_party/$name.tar.xz" -C "$third_party" "$name"
  rm -r "${third_party:?}/$name"
  (cd "$third_party" && sha256sum "$name.tar.xz") | sed "${2:+s/^[0-9a-f]*/$2/}" >"$third_party/SHA256SUMS"
}

# cache ROOT: runs ROOT's windows-cache on its cache; its messages in ROOT/messages.
cache() { THERMEX_WINDOWS_CACHE=$1/cache "$1/repo/scripts/windows-cache" >/dev/null 2>"$1/messages"; }

# --- A source that is not there, or not the one named, stops the cache before any part is built.
# refused_source ROOT FILE: FILE, in ROOT's shared/third-party, is named in one line, and nothing is built.
refused_source() {
  local root=$1 file
  file=$(realpath -m "$root/shared/third-party/$2")
  ! cache "$root" || { echo "  it succeeded"; return 1; }
  cat "$root/messages"
  [ "$(wc -l <"$root/messages")" -eq 1 ] && grep -qF "$file" "$root/messages" &&
    [ -z "$(ls "$root/cache/logs")" ] && [ ! -e "$root/cache/qt/.built-qtserialport" ]
}
root=$(layout no-source debian-sources qtbase)
expect "windows-cache: a missing Qt SerialPort source is named in one line, nothing built" \
  refused_source "$root" qtserialport-everywhere-src-6.4.2.tar.xz
root=$(layout no-source-yet)
expect "windows-cache: ... checked before the first part is built" \
  refused_source "$root" qtserialport-everywhere-src-6.4.2.tar.xz
root=$(layout other-source debian-sources qtbase)
serialport_source "$root" "$(printf '0%.0s' {1..64})"
expect "windows-cache: a source unlike its SHA-256 is named in one line, nothing built" \
  refused_source "$root" SHA256SUMS

# --- A part whose configure fails fails, and is not stamped built; the next run tries it again.
failing_part() {
  local root=$1
  ! cache "$root" || { echo "  it succeeded"; return 1; }
  cat "$root/messages"
  grep -q 'qtserialport *FAILED' "$root/messages" && grep -q 'stand-in configure fails' "$root/messages" &&
    [ ! -e "$root/cache/qt/.built-qtserialport" ] && [ ! -e "$root/cache/qt/.built-qcustomplot" ] || return 1
  ! cache "$root" && [ "$(wc -l <"$root/cache/qt-cmake-calls")" -eq 2 ]
}
root=$(layout failing-part debian-sources qtbase)
serialport_source "$root"
expect "windows-cache: a failing command fails its part, which stays unbuilt" failing_part "$root"

# --- A build folder whose configure failed is configured again by the next run.
configured_again() {
  local root=$1
  for run in 1 2; do
    ! THERMEX_WINDOWS_CACHE=$root/cache "$root/repo/scripts/windows" "$root/build" >/dev/null 2>"$root/messages" ||
      { echo "  run $run succeeded"; return 1; }
  done
  cat "$root/messages"
  [ -f "$root/build/CMakeCache.txt" ] && [ "$(wc -l <"$root/cache/qt-cmake-calls")" -eq 2 ]
}
root=$(layout half-configured debian-sources qtbase qtserialport qcustomplot licenses)
expect "windows: a half-configured build folder is configured again" configured_again "$root"

# --- scripts/build, the same: a project that fails to configure once, then configures.
build_configured_again() {
  local root=$work/linux-build
  mkdir -p "$root/scripts"
  cp "$source_root/scripts/build" "$root/scripts/"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.16)' 'project(half NONE)' \
    'if(NOT EXISTS ${CMAKE_SOURCE_DIR}/ready)' '  message(FATAL_ERROR "not ready")' 'endif()' >"$root/CMakeLists.txt"
  ! "$root/scripts/build" build >/dev/null 2>&1 || { echo "  the first configure succeeded"; return 1; }
  [ -f "$root/build/CMakeCache.txt" ] || return 1
  touch "$root/ready"
  "$root/scripts/build" build
}
expect "build: a half-configured build folder is configured again" build_configured_again

# --- scripts/build: a tree configured before is configured again when a THERMEX_ option given differs
# from its own, and not when all agree.
build_option_changed() {
  local root=$work/option-build
  mkdir -p "$root/scripts"
  cp "$source_root/scripts/build" "$root/scripts/"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.16)' 'project(options NONE)' 'option(THERMEX_EXTRA "" OFF)' \
    'file(APPEND ${CMAKE_BINARY_DIR}/configures "${THERMEX_EXTRA}\n")' >"$root/CMakeLists.txt"
  "$root/scripts/build" build -DTHERMEX_EXTRA=OFF >/dev/null &&
    "$root/scripts/build" build -DTHERMEX_EXTRA=ON >/dev/null &&
    "$root/scripts/build" build -DTHERMEX_EXTRA=ON >/dev/null || return 1
  [ "$(tr '\n' ' ' <"$root/build/configures")" = "OFF ON " ] || { echo "  configured: $(cat "$root/build/configures")"; return 1; }
}
expect "build: a tree configured with another THERMEX_ option is configured again, once" build_option_changed

# --- scripts/ccache: a project built in one clone, then in another clone in another folder, takes
# every object of the second from the cache: batches, a precompiled header, debug information, and
# a source with options of its own, compiled alone. The first clone is deleted, and the second then
# compiles a changed file against the precompiled header it took from the cache.
shared_cache() {
  local compiler=$1 root=$work/cache-$1 clone
  for clone in first second/deeper; do
    mkdir -p "$root/$clone/scripts" "$root/$clone/cmake" "$root/$clone/parts"
    cp "$source_root/scripts/ccache" "$root/$clone/scripts/"
    cp "$source_root/cmake/ccache.cmake" "$source_root/cmake/batches.cmake" "$root/$clone/cmake/"
    printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(shared CXX)' 'set(THERMEX_PCH ON)' \
      'include(cmake/ccache.cmake)' 'add_subdirectory(parts)' 'include(cmake/batches.cmake)' \
      'thermex_batch_sources_below(${PROJECT_SOURCE_DIR})' >"$root/$clone/CMakeLists.txt"
    printf '%s\n' 'add_library(parts STATIC a.cpp b.cpp alone.cpp)' \
      'target_precompile_headers(parts PRIVATE <vector>)' \
      'set_source_files_properties(alone.cpp PROPERTIES COMPILE_DEFINITIONS ALONE)' >"$root/$clone/parts/CMakeLists.txt"
    echo 'int part() { return 1; }' >"$root/$clone/parts/a.cpp"
    echo 'int other() { return 2; }' >"$root/$clone/parts/b.cpp"
    printf '%s\n' '#ifndef ALONE' '#error compiled without its own definition' '#endif' >"$root/$clone/parts/alone.cpp"
    rm -f "$root/stats"
    CCACHE_STATSLOG=$root/stats THERMEX_CCACHE_DIR=$root/cache cmake -G Ninja -S "$root/$clone" -B "$root/$clone/build" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" >/dev/null &&
      CCACHE_STATSLOG=$root/stats THERMEX_CCACHE_DIR=$root/cache cmake --build "$root/$clone/build" >/dev/null || return 1
  done
  local compiles hits
  compiles=$(grep -c '^# ' "$root/stats") hits=$(grep -cx direct_cache_hit "$root/stats")
  [ "$compiles" -ge 2 ] && [ "$hits" -eq "$compiles" ] || { echo "  $hits of $compiles from the cache"; return 1; }
  rm -rf "$root/first"
  # Nothing of the first clone is left among the second's dependencies.
  [ "$(cmake --build "$root/second/deeper/build" -- -n | tail -n 1)" = "ninja: no work to do." ] ||
    { echo "  the second clone compiles again once the first is gone"; return 1; }
  echo 'int part() { return 3; }' >"$root/second/deeper/parts/a.cpp"
  CCACHE_STATSLOG=$root/stats THERMEX_CCACHE_DIR=$root/cache cmake --build "$root/second/deeper/build" >/dev/null
}
for compiler in g++ clang++; do
  expect "ccache: a clone in another folder takes all from the cache ($compiler)" shared_cache "$compiler"
done

# --- scripts/cached-moc: a header moc read in one clone is taken from the cache in another, and in
# another build tree of the same clone, its paths those of the taker; a change to a file moc read
# makes moc run again.
cached_moc() {
  local root=$work/moc clone
  mkdir -p "$root"
  # A stand-in for moc: counts its runs, names the header and what it includes in its output and
  # dependency file, as moc does.
  cat >"$root/moc" <<'MOC'
#!/usr/bin/env bash
[ "$1" != -v ] || { echo "moc 6.4.2"; exit 0; }
while [ $# -gt 1 ]; do [ "$1" = -o ] && out=$2; shift; done
echo run >>"$(dirname "$0")/runs"
header=$1 included=$(dirname "$1")/included.h
echo "moc of $header: $(cat "$included")" >"$out"
printf '%s: %s \\\n  %s\n' "$out" "$header" "$included" >"$out.d"
MOC
  chmod +x "$root/moc"
  for clone in first second; do
    mkdir -p "$root/$clone/scripts" "$root/$clone/src" "$root/$clone/build" "$root/$clone/build-other"
    cp "$source_root/scripts/cached-moc" "$root/$clone/scripts/"
    echo 'class A { Q_OBJECT };' >"$root/$clone/src/a.h"
    echo '#define PART 1' >"$root/$clone/src/included.h"
  done
  # run_moc CLONE TREE
  run_moc() {
    THERMEX_CCACHE_DIR=$root/cache "$root/$1/scripts/cached-moc" "$root/$1/$2" "$root/moc" -I"$root/$1/src" \
      -o "$root/$1/$2/moc_a.cpp" --output-dep-file "$root/$1/src/a.h"
  }
  # A call that makes no output, such as the version, goes to moc as it is.
  local version
  version=$(THERMEX_CCACHE_DIR=$root/cache "$root/first/scripts/cached-moc" "$root/first/build" "$root/moc" -v 2>&1) &&
    [ "$version" = "moc 6.4.2" ] || { echo "  the version call failed or printed: $version"; return 1; }
  run_moc first build && run_moc second build && run_moc second build-other || return 1
  [ "$(wc -l <"$root/runs")" -eq 1 ] || { echo "  moc ran $(wc -l <"$root/runs") times for the same header"; return 1; }
  local tree
  for tree in build build-other; do
    [ "$(cat "$root/second/$tree/moc_a.cpp")" = "moc of $root/second/src/a.h: #define PART 1" ] &&
      grep -q "^$root/second/$tree/moc_a.cpp: $root/second/src/a.h" "$root/second/$tree/moc_a.cpp.d" ||
      { echo "  the second clone's $tree names: $(cat "$root/second/$tree/moc_a.cpp" "$root/second/$tree/moc_a.cpp.d")"; return 1; }
  done
  echo '#define PART 2' >"$root/second/src/included.h"
  run_moc second build || return 1
  [ "$(cat "$root/second/build/moc_a.cpp")" = "moc of $root/second/src/a.h: #define PART 2" ] ||
    { echo "  after a change to an included file: $(cat "$root/second/build/moc_a.cpp")"; return 1; }
}
expect "cached-moc: a version call goes to moc; another clone, and another tree of a clone, take moc's output from the cache until a file moc read changes" cached_moc

echo "build scripts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
