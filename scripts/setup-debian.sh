#!/usr/bin/env bash
# Installs everything the build, the tests (python3 for the resource check, clang and its libFuzzer
# for the state fuzzer) and the data tools need on a fresh Debian 12 machine.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git ccache python3
  clang libclang-rt-dev lld
  juce-modules-source
  libflac-dev libvorbis-dev libogg-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libfreetype-dev libfontconfig1-dev libasound2-dev libjpeg-dev libpng-dev zlib1g-dev
  libjack-jackd2-dev  # JACK in the standalone application (the library itself is loaded at run time)
  libeigen3-dev nlohmann-json3-dev
  libfftw3-dev  # the cabinet convolution's FFT
  googletest libgtest-dev
  xvfb xauth  # xvfb brings xvfb-run, under which the component tests run
  python3-xlib  # the standalone application's start-and-quit check finds its window and asks it to close
  openbox     # a window manager for the start-and-quit check that the window keeps its place
  jackd2      # a JACK server (dummy driver) while the standalone shell's tests run: none may register a client
  valgrind    # the memory checker run of the face's resampling test
)
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Data tools only (not needed for building): python3-torch python3-numpy python3-scipy (training),
# python3-numpy python3-pil (tools/art)
if [ "${WITH_DATA_TOOLS:-0}" = "1" ]; then
  $SUDO apt-get install -y -qq --no-install-recommends python3-torch python3-numpy python3-scipy python3-pil
fi
