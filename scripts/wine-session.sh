# Sourced by scripts/build-windows and scripts/wine-run: how programs run under wine here.
#
# Debian's wine server ends as soon as its last program has (persistence 0), so that
# programs started one after another each start a server anew, and one that connects
# while the server ends has no server. A build therefore runs in one session: one wine
# prefix and one persistent server, made before anything runs in parallel, so that every
# program starts at once; the server goes when the script ends. A server that some
# earlier run left for the prefix is such a one: it is ended, so that ours can start.

# PREFIX: the environment of every wine run. Wine's own errors of starting a program
# (loading, process creation, exceptions) stay visible, so that a program that does not
# start says why; a WINEDEBUG already set wins.
vantrel_wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=${WINEDEBUG:--all,err+module,err+process,err+seh} WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes $WINEPREFIX once, under a lock. Left to itself, wine makes a missing prefix inside
# the first program's start, which under load outlasts test discovery's timeout, and
# programs started in parallel would each try.
vantrel_wine_prefix() {
  [ -f "$WINEPREFIX/.made" ] && return 0
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/.made" ] || { /usr/lib/wine/wine64 wineboot --init >&2 && touch "$WINEPREFIX/.made"; }
  ) 9>"$WINEPREFIX/.lock"
}

vantrel_wine_session() {  # PREFIX
  vantrel_wine_env "$1"
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver -k 2>/dev/null && /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -p
  trap '/usr/lib/wine/wineserver -k || true' EXIT
  vantrel_wine_prefix
}
