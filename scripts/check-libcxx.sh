#!/usr/bin/env bash
# Syntax-only pass against libc++ over every folder that ships on the phone.
set -euo pipefail
cd "$(dirname "$0")/.."

CXX=${CXX_LIBCXX:-clang++}
JOBS=${JOBS:-$(nproc)}
# glm, box2d, nlohmann and pugixml headers live in /usr/include already.
read -r -a DEP_FLAGS <<<"$(pkg-config --cflags sdl2) -I/usr/include"
FLAGS=(-std=c++20 -stdlib=libc++ -fsyntax-only -I. "${DEP_FLAGS[@]}")

# The phone build compiles these folders with the NDK's libc++; the desktop back-ends never ship.
PHONE_DIRS=(engine framework ride train elements app)
# The JNI bridge ships too; here it sees the JDK's jni.h where the phone build sees the NDK's.
if JAVAC=$(command -v javac 2>/dev/null); then
  JDK_INCLUDE="$(dirname "$(dirname "$(readlink -f "$JAVAC")")")/include"
  if [[ -f "$JDK_INCLUDE/jni.h" ]]; then
    PHONE_DIRS+=(platform/jni)
    FLAGS+=(-isystem "$JDK_INCLUDE" -isystem "$JDK_INCLUDE/linux")
  fi
fi
mapfile -d '' FILES < <(find "${PHONE_DIRS[@]}" -type f -name '*.cpp' -print0 2>/dev/null | sort -z)

if [[ ${#FILES[@]} -eq 0 ]]; then
  echo "libc++ syntax check: 0 files ok"
  exit 0
fi

# xargs appends the file name last; a failing job names it and xargs exits non-zero.
export CXX
if ! printf '%s\0' "${FILES[@]}" |
  xargs -0 -n 1 -P "$JOBS" bash -c \
    '"$CXX" "$@" || { echo "libc++ syntax check FAILED: ${*: -1}" >&2; exit 1; }' _ "${FLAGS[@]}"; then
  exit 1
fi

echo "libc++ syntax check: ${#FILES[@]} files ok"
