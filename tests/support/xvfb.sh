# Sourced by whatever needs an X server of its own (run_in_xvfb.sh, the Ardour scripts): an Xvfb
# that takes a display number no other server holds, lets in only the holders of its cookie, and
# never resets. A server that resets when its last client leaves closes, with the reset, a
# client that has just connected, so a program that closes its only connection and opens another
# would be turned away now and then.
#   xvfb_start FOLDER [SCREEN]  starts it with its screen SCREEN (1280x1024x24 unless given) and
#                               its files (xauthority, display, xvfb.log) in FOLDER, a private
#                               one; returns once it takes clients, with DISPLAY and XAUTHORITY
#                               exported and its process in xvfb_pid; fails, with the server's
#                               own words, when it cannot start
#   xvfb_stop                   stops it and waits until it has gone

xvfb_start() {
  local folder=$1 screen=${2:-1280x1024x24} number=""
  XAUTHORITY=$folder/xauthority
  : >"$XAUTHORITY"
  # One cookie for any display (family ffff, no number, protocol MIT-MAGIC-COOKIE-1 in hex): the
  # server reads it before it has chosen its number, and its clients find it whatever that is.
  printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" |
    xauth -q -f "$XAUTHORITY" nmerge - || { echo "xvfb_start: cannot write $XAUTHORITY" >&2; return 1; }
  # With -displayfd the server binds the first number free at that moment, an atomic claim no
  # other server can share, then writes it into the pipe; one that fails closes the pipe unwritten.
  mkfifo "$folder/display" || return 1
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" -auth "$XAUTHORITY" \
    3>"$folder/display" >"$folder/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  read -r -t 60 number <"$folder/display"
  if [ -z "$number" ]; then
    xvfb_stop
    cat "$folder/xvfb.log" >&2
    echo "xvfb_start: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number" XAUTHORITY
}

xvfb_stop() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  timeout 10 tail --pid="$xvfb_pid" -f /dev/null 2>/dev/null || kill -9 "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
