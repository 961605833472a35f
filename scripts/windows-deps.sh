# Sourced by scripts/build-windows: the libraries the Windows window needs, built here
# from Debian's source packages with the project's mingw-w64 toolchain and cached
# outside the checkout, so that every clone reuses them. Each cached build is keyed by
# the source's version, the compiler and the options; a finished one has a stamp file.
vantrel_cache="${XDG_CACHE_HOME:-$HOME/.cache}/vantrel"

# Fetches a Debian source package and unpacks it with its patches into $2, through an
# apt configuration of our own, so that the machine's sources and lists stay as they are.
vantrel_debian_source() {
  local package=$1 dest=$2 apt="$vantrel_cache/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dest.fetch"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  # One fetch at a time: apt locks its lists, and the libraries are built side by side.
  (
    flock 9
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
    apt-get "${opts[@]}" update -q
    cd "$dest.fetch" && apt-get "${opts[@]}" source --download-only "$package"
  ) 9>"$apt/fetch.lock"
  rm -rf "$dest"
  dpkg-source --no-check -x "$dest.fetch"/*.dsc "$dest"
  rm -rf "$dest.fetch"
}

# Options that decide what a cached build holds; they are part of its key.
VANTREL_QT_VERSION=6.4.2
VANTREL_QT_OPTIONS=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  # -Os throughout, where Qt builds Core and Gui with -O3 and the rest with -O2: DLLs
  # 11 % smaller to ship, and a shorter first build.
  -DFEATURE_optimize_size=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  # Debian's source leaves out wintab, which the tablet events need.
  -DFEATURE_tabletevent=OFF
  # The windows plugin does not build without OpenGL: desktop OpenGL, the system's.
  -DINPUT_opengl=desktop
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF
  # Not used by the programs; left out so that the first build takes less time.
  -DFEATURE_harfbuzz=OFF -DFEATURE_process=OFF -DFEATURE_timezone=OFF -DFEATURE_xmlstream=OFF
  -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF -DFEATURE_movie=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_toolbox=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_keysequenceedit=OFF
  -DFEATURE_columnview=OFF -DFEATURE_undoview=OFF
  # Bundled, so that the DLLs need nothing from the build machine.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
)

vantrel_cache_key() {  # NAME VERSION OPTIONS…: a folder name for one cached build
  local name=$1 version=$2; shift 2
  local sum
  sum=$({ x86_64-w64-mingw32-g++-posix --version | head -1; printf '%s\n' "$@"; } | sha256sum | cut -c1-12)
  echo "$vantrel_cache/$name-$version-mingw64-$sum"
}

# Builds Debian's source package with CMake and the project's toolchain into a cached
# prefix, unless it is there already; a finished one has a stamp file.
# usage: vantrel_cached_build PREFIX PACKAGE DURATION LICENCES PATCH… -- OPTION…
# LICENCES: the source's licence files (globs), shipped with the programs, into
# PREFIX/licenses. The toolchain runs what the build runs under wine, in a prefix of the
# build folder's own, inside PREFIX.work.
vantrel_cached_build() {
  local prefix=$1 package=$2 duration=$3 licences=$4 work=$1.work patches=()
  shift 4
  while [ "$1" != -- ]; do patches+=("$1"); shift; done
  shift
  [ -f "$prefix/.done" ] && return 0
  echo "Building $package for Windows into $prefix (once, $duration)" >&2
  if [ ! -d "$work/src" ]; then
    vantrel_debian_source "$package" "$work/src.new" >&2
    for p in "${patches[@]}"; do patch -d "$work/src.new" -p1 <"$p" >&2; done
    mv "$work/src.new" "$work/src"
  fi
  # What configure runs under wine writes into the working folder: the work folder's.
  (cd "$work" && cmake -S src -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
                       -DCMAKE_INSTALL_PREFIX="$prefix" "$@") >&2
  cmake --build "$work/build" -j "$(nproc)" >&2
  cmake --install "$work/build" >&2
  mkdir -p "$prefix/licenses"
  for l in $licences; do cp -r "$work/src"/$l "$prefix/licenses/"; done
  touch "$prefix/.done"
  rm -rf "$work"
}

# Prints the Qt 6 prefix for Windows x86-64: $VANTREL_QT_WINDOWS when set, else the
# cached build, made first when missing (about 27 minutes on two cores).
vantrel_qt_windows() {
  if [ -n "${VANTREL_QT_WINDOWS:-}" ]; then echo "$VANTREL_QT_WINDOWS"; return; fi
  local prefix patches=("$root"/scripts/patches/qtbase-*.patch)
  prefix=$(vantrel_cache_key qt "$VANTREL_QT_VERSION" "${VANTREL_QT_OPTIONS[@]}" "$(cat "${patches[@]}")")
  # Shipped with the programs: Qt is LGPL-3.0, linked as DLLs a user can replace.
  vantrel_cached_build "$prefix" qt6-base "about 27 minutes" 'LICENSES/*' "${patches[@]}" -- \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake "${VANTREL_QT_OPTIONS[@]}"
  echo "$prefix"
}

# HDF5's C library for the export, static, with deflate through Debian's zlib for
# MinGW (static too, so that the programs need no more DLLs).
VANTREL_HDF5_VERSION=1.10.8
VANTREL_HDF5_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_TESTING=OFF
  -DHDF5_BUILD_TOOLS=OFF -DHDF5_BUILD_UTILS=OFF -DHDF5_BUILD_EXAMPLES=OFF -DHDF5_BUILD_HL_LIB=OFF
  -DHDF5_BUILD_CPP_LIB=OFF -DHDF5_BUILD_FORTRAN=OFF -DHDF5_BUILD_JAVA=OFF -DHDF5_NO_PACKAGES=ON
  -DHDF5_ENABLE_Z_LIB_SUPPORT=ON -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
  -DHDF5_ENABLE_SZIP_SUPPORT=OFF
)

# Prints the prefix of HDF5 for Windows x86-64, built first when missing (about two
# minutes on two cores). Our mends: a patch, and the preset of a configure check.
vantrel_hdf5_windows() {
  local prefix patches=("$root"/scripts/patches/hdf5-*.patch) preset=$root/scripts/patches/hdf5-mingw-x86_64-preset.cmake
  prefix=$(vantrel_cache_key hdf5 "$VANTREL_HDF5_VERSION" "${VANTREL_HDF5_OPTIONS[@]}" "$(cat "${patches[@]}" "$preset")")
  # BSD-style: the notice goes with the programs that contain the library.
  vantrel_cached_build "$prefix" hdf5 "about two minutes" 'COPYING COPYING_LBNL_HDF5' "${patches[@]}" -- \
      -C "$preset" "${VANTREL_HDF5_OPTIONS[@]}"
  echo "$prefix"
}

# KissFFT for the spectrum: float, as Debian's libkissfft-dev, static.
VANTREL_KISSFFT_VERSION=131.1.0
VANTREL_KISSFFT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON
  -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=OFF
  # It takes its folders from GNUInstallDirs on Unix only; else they are empty, the root.
  -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin
)

# Prints the prefix of KissFFT for Windows x86-64, built first when missing (seconds).
vantrel_kissfft_windows() {
  local prefix
  prefix=$(vantrel_cache_key kissfft "$VANTREL_KISSFFT_VERSION" "${VANTREL_KISSFFT_OPTIONS[@]}")
  # BSD-3-Clause: the notice goes with the programs that contain the library.
  vantrel_cached_build "$prefix" kissfft "seconds" 'COPYING LICENSES/BSD-3-Clause' -- "${VANTREL_KISSFFT_OPTIONS[@]}"
  echo "$prefix"
}
