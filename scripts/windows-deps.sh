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
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -q
  (cd "$dest.fetch" && apt-get "${opts[@]}" source --download-only "$package")
  rm -rf "$dest"
  dpkg-source --no-check -x "$dest.fetch"/*.dsc "$dest"
  rm -rf "$dest.fetch"
}

# Options that decide what a cached build holds; they are part of its key.
VANTREL_QT_VERSION=6.4.2
VANTREL_QT_OPTIONS=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  # Debian's source leaves out wintab, which the tablet events need.
  -DFEATURE_tabletevent=OFF
  # The windows plugin does not build without OpenGL: desktop OpenGL, the system's.
  -DINPUT_opengl=desktop
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF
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

# Prints the Qt 6 prefix for Windows x86-64: $VANTREL_QT_WINDOWS when set, else the
# cached build, made first when missing (about 40 minutes on two cores).
vantrel_qt_windows() {
  if [ -n "${VANTREL_QT_WINDOWS:-}" ]; then echo "$VANTREL_QT_WINDOWS"; return; fi
  local prefix patches=("$root"/scripts/patches/qtbase-*.patch)
  prefix=$(vantrel_cache_key qt "$VANTREL_QT_VERSION" "${VANTREL_QT_OPTIONS[@]}" "$(cat "${patches[@]}")")
  if [ ! -f "$prefix/.done" ]; then
    echo "Building Qt $VANTREL_QT_VERSION for Windows into $prefix (once, about 40 minutes)" >&2
    local work="$prefix.work"
    if [ ! -d "$work/src" ]; then
      vantrel_debian_source qt6-base "$work/src.new" >&2
      for p in "${patches[@]}"; do patch -d "$work/src.new" -p1 <"$p" >&2; done
      mv "$work/src.new" "$work/src"
    fi
    cmake -S "$work/src" -B "$work/build" -G Ninja \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
          -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake -DCMAKE_INSTALL_PREFIX="$prefix" "${VANTREL_QT_OPTIONS[@]}" >&2
    cmake --build "$work/build" -j "$(nproc)" >&2
    cmake --install "$work/build" >&2
    # Shipped with the programs: Qt is LGPL-3.0, linked as DLLs a user can replace.
    cp -r "$work/src/LICENSES" "$prefix/licenses"
    touch "$prefix/.done"
    rm -rf "$work"
  fi
  echo "$prefix"
}
