#!/usr/bin/env bash
# bench/thermex_fit_process.sh [BUILD_DIR [OPTION...]]: whole-process time of thermex-fit --exp, with
# the options given (for example --image OUT.jpg), on a Peltier file of 10000 records
# (10 exp(-0.002 t) - 5 with noise of deviation 0.02, a sample every 0.25 s).
set -euo pipefail
build=${1:-build}; shift || true
file=$(mktemp --suffix=.txt)
trap 'rm -f "$file"' EXIT
LC_ALL=C awk 'BEGIN {
  srand(5); printf "# Time [s]    dTemp [°C]   Temp [°C]   Temp_0 [°C]       I [A]\r\n"
  for (i = 1; i <= 10000; i++) {
    t = i * 0.25; noise = 0.02 * sqrt(-2 * log(1 - rand())) * cos(6.283185307179586 * rand())
    dt = 10 * exp(-0.002 * t) - 5 + noise
    printf "%14.6f%14.6f%14.6f%14.6f%14.6f\r\n", t, dt, 22 + dt, 22, 0.5
  } }' > "$file"
"$build/thermex-fit" --exp "$@" "$file"
for run in 1 2 3 4 5 6 7 8 9 10; do
  /usr/bin/time -f "run $run: %e s wall, %U s user, %S s system, %M KB peak" "$build/thermex-fit" --exp "$@" "$file" >/dev/null
done
