# Sourced by the scripts: installs the Debian packages that are missing, through sudo
# when not root.
vantrel_need() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "missing packages: ${missing[*]} (run as root, or install sudo, to install them)" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# python3-pandas: a test runs the pandas line of docs/formats.md. libkissfft-dev: the spectrum.
# libhdf5-dev: the HDF5 export; python3-h5py and hdf5-tools read the exports back in tests.
# poppler-utils: a test renders the burst view's PDF with pdftoppm.
VANTREL_BUILD_PACKAGES=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev python3-pandas
  libkissfft-dev libhdf5-dev python3-h5py hdf5-tools poppler-utils)
# scripts/package: dpkg-shlibdeps, the validators, make-stream for its test.
VANTREL_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream python3)


# scripts/build-windows: the mingw-w64 cross compilers (posix threads), wine to run
# the programs, GoogleTest's sources to build it for Windows, and what the host
# build of vantrel-replay needs for the comparison with it; Qt's host tools and
# dpkg-source and ninja to build Qt, HDF5 and KissFFT for Windows from Debian's source;
# zlib for Windows for HDF5's deflate; h5py to read the Windows exports back; nsis and
# zip for the installer and the zip; a virtual X server and xdotool to try the window;
# librsvg2-bin and icoutils to render the programs' icon; DejaVu for the window tests.
VANTREL_WINDOWS_PACKAGES=(build-essential cmake g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
                          wine64 googletest libgtest-dev python3 qt6-base-dev qt6-base-dev-tools
                          dpkg-dev ninja-build libz-mingw-w64-dev python3-h5py nsis zip xvfb x11-utils xdotool
                          librsvg2-bin icoutils fonts-dejavu-core)
