# Sourced by scripts/build-windows: one wine prefix and one persistent wine server for
# the whole run, made before anything runs in parallel, so that every program starts
# at once; the server goes when the script ends.
#
# Debian's wine server ends as soon as its last program has (persistence 0), so that
# programs started one after another each start a server anew, and one that connects
# while the server ends has no server. A server that some earlier run left for this
# prefix is such a one: it is ended, so that ours can start.
#
# Wine's own errors of starting a program (loading, process creation, exceptions) stay
# visible, so that a program that does not start says why.
vantrel_wine_session() {
  export WINEPREFIX=$1 WINEDEBUG=$VANTREL_WINEDEBUG WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver -k 2>/dev/null && /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -p
  trap '/usr/lib/wine/wineserver -k || true' EXIT
  /usr/lib/wine/wine64 wineboot --init
}
VANTREL_WINEDEBUG=-all,err+module,err+process,err+seh
