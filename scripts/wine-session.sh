# Sourced by scripts/build-windows and scripts/wine-run: how programs run under wine here.

# PREFIX: the environment of every wine run. Wine's own errors of starting a program
# (loading, process creation, exceptions) stay visible, so that a program that does not
# start says why; a WINEDEBUG already set wins.
vantrel_wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=${WINEDEBUG:--all,err+module,err+process,err+seh} WINEDLLOVERRIDES="mscoree,mshtml="
}

# One wine prefix and one persistent wine server for a whole build, made before anything
# runs in parallel, so that every program starts at once; the server goes when the
# script ends.
#
# Debian's wine server ends as soon as its last program has (persistence 0), so that
# programs started one after another each start a server anew, and one that connects
# while the server ends has no server. A server that some earlier run left for the
# prefix is such a one: it is ended, so that ours can start.
#
# Wine's own services (services.exe, explorer.exe, ...) start with a server's first
# program and inherit its standard error, which they hold open for as long as the server
# lives. Started by a program of test discovery, they would hold the pipe that CMake
# reads until its end, which never comes: the session starts them itself, with wineboot.
#
# Wine's desktop (explorer.exe /desktop) starts with the first program that needs it,
# with that program's environment: started by a window test's offscreen program, it has
# no display, and a real window started under the same server then waits and never
# shows. A window that must show runs in PREFIX-window instead, made here and left with
# no server running, so that its own program starts that server's desktop, on its display.
vantrel_wine_session() {  # PREFIX
  vantrel_wine_env "$1"
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver -k 2>/dev/null && /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -p
  trap '/usr/lib/wine/wineserver -k || true' EXIT
  /usr/lib/wine/wine64 wineboot --init
  WINEPREFIX="$1-window" /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX="$1-window" /usr/lib/wine/wine64 wineboot --init
  WINEPREFIX="$1-window" /usr/lib/wine/wineserver -w
}
