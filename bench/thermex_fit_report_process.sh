#!/usr/bin/env bash
# bench/thermex_fit_report_process.sh [BUILD_DIR]: whole-process time of thermex-fit --exp --report
# over a class of 30 Peltier files of 600 samples each (10 exp(-0.005 t) - 5 with noise of
# deviation 0.02, a sample a second), against the same command without the report.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
class=$(mktemp -d)
trap 'rm -rf "$class"' EXIT
cd "$class"
for student in $(seq 1 30); do
  LC_ALL=C awk -v seed="$student" 'BEGIN {
    srand(seed); printf "# Time [s]    dTemp [°C]   Temp [°C]   Temp_0 [°C]       I [A]\r\n"
    for (i = 1; i <= 600; i++) {
      noise = 0.02 * sqrt(-2 * log(1 - rand())) * cos(6.283185307179586 * rand())
      dt = 10 * exp(-0.005 * i) - 5 + noise
      printf "%14.6f%14.6f%14.6f%14.6f%14.6f\r\n", i, dt, 22 + dt, 22, 0.5
    } }' > "student$student.txt"
done
files=(student*.txt)
"$build/thermex-fit" --exp --report class.pdf "${files[@]}" 2>/dev/null | cut -d, -f1-6,14 | head -3
pdfinfo class.pdf | grep -E '^(Pages|File size):'
for run in 1 2 3 4 5; do
  /usr/bin/time -f "run $run, report:    %e s wall, %U s user, %S s system, %M KB peak" \
    "$build/thermex-fit" --exp --report class.pdf "${files[@]}" >/dev/null
  /usr/bin/time -f "run $run, no report: %e s wall, %U s user, %S s system, %M KB peak" \
    "$build/thermex-fit" --exp "${files[@]}" >/dev/null
done 2>&1 | grep '^run'
