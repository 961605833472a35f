# Sourced by scripts/build-windows: one wine prefix and one persistent wine server for
# the whole run, made before anything runs in parallel, so that every program starts
# at once; the server goes when the script ends.
vantrel_wine_session() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver -p || true  # already running for this prefix: fine
  trap '/usr/lib/wine/wineserver -k || true' EXIT
  /usr/lib/wine/wine64 wineboot --init
}
