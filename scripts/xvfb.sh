# Sourced by the scripts that drive a window: a virtual X server on a display of its own.

# Starts Xvfb with a screen of SIZE (WIDTHxHEIGHTxDEPTH, 96 dpi) on DISPLAY (e.g. :97),
# or when that is empty on a free display that Xvfb picks itself: one picked here from
# the lock files could be taken by another server before ours starts. Returns once the
# server answers, with DISPLAY exported and the server's id in vantrel_xvfb_pid, for
# the caller to end it.
vantrel_xvfb() {  # SIZE [DISPLAY]
  local size=$1 display=${2:-} named
  named=$(mktemp)
  if [ -n "$display" ]; then
    Xvfb "$display" -screen 0 "$size" -dpi 96 -nolisten tcp &
    echo "${display#:}" >"$named"
  else
    Xvfb -displayfd 3 -screen 0 "$size" -dpi 96 -nolisten tcp 3>"$named" &
  fi
  vantrel_xvfb_pid=$!
  # -displayfd names the display once the server listens.
  for _ in $(seq 100); do
    [ -s "$named" ] && DISPLAY=:$(head -1 "$named") xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$vantrel_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  export DISPLAY=:$(head -1 "$named")
  rm -f "$named"
  if [ "$DISPLAY" = : ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb did not start${display:+ on $display}" >&2
    kill "$vantrel_xvfb_pid" 2>/dev/null || true
    return 1
  fi
}
