#!/usr/bin/env bash
# Scripted measurement of the whole program (not a test): start to window shown with the
# simulated keyboard's page connected, CPU with the window hidden in the tray and shown with
# the preview animating (each averaged over SECONDS), and resident memory with both pages.
#   bench/measure_program.sh [SECONDS]   (default 30; run scripts/build first)
# Runs offscreen on a private session bus against devsim (keyboard and mouse by cable).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bin=build/bin
root=$(mktemp -d)
mkfifo "$root/devsim.in"
"$bin/devsim" --root "$root/hid" keyboard mouse <"$root/devsim.in" >"$root/devsim.out" &
devsim_pid=$!
exec 3>"$root/devsim.in"
out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 <<<"$out")
dbus_pid=$(tail -n1 <<<"$out")
lumvey_pid=""
cleanup() {
  if [ -n "$lumvey_pid" ]; then kill "$lumvey_pid" 2>/dev/null || true; fi
  kill "$dbus_pid" 2>/dev/null || true  # first: nothing after devsim's end may be relied on to run
  exec 3>&-; kill "$devsim_pid" 2>/dev/null || true; wait "$devsim_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
export LUMVEY_HID_ROOT="$root/hid" XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=offscreen
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 100); do [ -d "$root/hid/sys/class/hidraw" ] && break; sleep 0.05; done
call() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" call org.lumvey.LumveyQT512 /org/lumvey/LumveyQT512 org.lumvey.Automation "$@" 2>/dev/null; }
ticks() { awk '{print $14 + $15}' "/proc/$lumvey_pid/stat"; }
hz=$(getconf CLK_TCK)

start=$(date +%s%N)
"$bin/lumvey" --automation >/dev/null 2>&1 &
lumvey_pid=$!
until [ "$(call IsVisible s keyboard_device_key_light)" = "b true" ]; do sleep 0.005; done
shown=$(date +%s%N)
echo "start to window shown with the keyboard page: $(( (shown - start) / 1000000 )) ms"

call Click s closebtn >/dev/null
until [ "$(call IsVisible s keyboard_device_key_light)" = "b false" ]; do sleep 0.01; done
sleep 1
t0=$(ticks); sleep "$seconds"; t1=$(ticks)
echo "CPU, window hidden in the tray: $(awk -v t=$((t1 - t0)) -v s="$seconds" -v hz="$hz" 'BEGIN{printf "%.2f", 100*t/hz/s}') % of one core"

# A second start brings the window back, as a user would.
"$bin/lumvey" >/dev/null 2>&1 || true
until [ "$(call IsVisible s keyboard_device_key_light)" = "b true" ]; do sleep 0.01; done
sleep 1
t0=$(ticks); sleep "$seconds"; t1=$(ticks)
echo "CPU, window shown, preview animating: $(awk -v t=$((t1 - t0)) -v s="$seconds" -v hz="$hz" 'BEGIN{printf "%.2f", 100*t/hz/s}') % of one core"
echo "resident memory with both pages: $(awk '/VmRSS/{printf "%.1f", $2/1024}' /proc/$lumvey_pid/status) MB"
call Quit >/dev/null || true
wait "$lumvey_pid" || true
lumvey_pid=""
