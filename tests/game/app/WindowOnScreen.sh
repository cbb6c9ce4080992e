#!/usr/bin/env bash
# WindowOnScreen.sh GAME: runs GAME in a window on a virtual 1366 x 768 screen under a window
# manager that puts a title bar around it (openbox), and fails unless the window's client area
# and its whole frame lie on the screen, the portrait aspect kept, and the window carries the
# game's icon and its desktop entry's id as its class. Skipped (exit 77) where Xvfb,
# openbox or the X tools are missing. With PELLMAR_WINDOW_PICTURE=FILE it also writes a
# screenshot of the whole screen there (imagemagick's `import`).
set -euo pipefail
readonly screenWidth=1366 screenHeight=768

if [ "${1:-}" != --inside ]; then
  game=$1
  for tool in xvfb-run Xvfb openbox xdotool xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: '$tool' is missing (Debian packages xvfb, openbox, xdotool, x11-utils)"
      exit 77
    fi
  done
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # -a: a display number no other server holds.
  xvfb-run -a -s "-screen 0 ${screenWidth}x${screenHeight}x24" "$0" --inside "$game" "$scratch"
  exit
fi

game=$2
scratch=$3
# Neither the player's save nor their window manager settings are read or written.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
fail() {
  echo "FAIL: $*"
  [ -s "$scratch/game.log" ] && sed 's/^/  game: /' "$scratch/game.log"
  exit 1
}

openbox >"$scratch/openbox.log" 2>&1 &
manager=$!
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; kill "$manager" 2>/dev/null; wait' EXIT
# The window manager is up once it has claimed the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$scratch/openbox.log")"

"$game" >"$scratch/game.log" 2>&1 &
game_pid=$!
# The start-up line follows the window's fitting.
for _ in $(seq 300); do
  grep -q 'renderer ' "$scratch/game.log" && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it showed its window"
  sleep 0.1
done
window=$(xdotool search --pid "$game_pid" --onlyvisible --name '^Pellmar$' | head -1) || true
[ -n "$window" ] || fail "no window of the game is shown"

# The client's rectangle in the root's coordinates, and the frame the window manager put
# around it (left, right, top, bottom), once the window manager has settled them.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
  xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'
}
last=""
for _ in $(seq 50); do
  now=$(geometry | tr '\n' ' ')
  [ "$now" = "$last" ] && break
  last=$now
  sleep 0.2
done
read -r x y width height left right top bottom <<<"$last"
[ -n "${bottom:-}" ] || fail "no frame extents from the window manager: $last"
echo "client ${width}x${height} at $x,$y; frame left $left right $right top $top bottom $bottom"

[ "$top" -gt 0 ] || fail "openbox gave the window no title bar, so this checks nothing"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le $screenWidth ] && [ $((y + height)) -le $screenHeight ] ||
  fail "the client area ${width}x${height} at $x,$y runs off the ${screenWidth}x${screenHeight} screen"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + width + right)) -le $screenWidth ] &&
  [ $((y + height + bottom)) -le $screenHeight ] ||
  fail "the frame around ${width}x${height} at $x,$y runs off the screen"
# 450 x 800 shrunk: the portrait aspect kept to a pixel, and the height the screen leaves used.
[ $((width * 800 - height * 450)) -le 800 ] && [ $((height * 450 - width * 800)) -le 800 ] ||
  fail "${width}x${height} is not the 450 x 800 window's aspect"
[ $((height + top + bottom)) -ge $((screenHeight * 9 / 10)) ] || fail "the window is ${height} px tall, far less than fits"

# The desktop finds the window's entry by its class, and shows the icon the window carries.
xprop -id "$window" WM_CLASS | grep -qF '"com.orvelt.Pellmar", "com.orvelt.Pellmar"' ||
  fail "the window's class is not the desktop entry's id: $(xprop -id "$window" WM_CLASS)"
# Its first two numbers, the icon's width and height, are enough.
xprop -len 8 -id "$window" _NET_WM_ICON | grep -qF 'Icon (256 x 256)' || fail "the window has no 256 x 256 icon"

if [ -n "${PELLMAR_WINDOW_PICTURE:-}" ]; then
  # A few frames drawn first.
  sleep 2
  import -window root "$PELLMAR_WINDOW_PICTURE"
  echo "wrote $PELLMAR_WINDOW_PICTURE"
fi
echo "the window fits the screen and carries the game's icon and class"
