#!/usr/bin/env bash
# The checks of scripts/windows-test, run on its virtual display with WINEPREFIX set to a prefix
# that does not exist yet: wine_test.sh INSTALLER OUT LINUX_BUILD. One line per check on standard
# output; what the programs print, in OUT/test.log; screenshots in OUT/*.png.
set -uo pipefail
installer=$1 out=$2 linux=$3
log=$out/test.log
: >"$log"
passed=0 failed=0

# check WHAT COMMAND...: one check; its command's output goes to the log.
check() {
  local what=$1
  shift
  echo "== $what" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "ok    $what"
    passed=$((passed + 1))
  else
    echo "FAIL  $what"
    failed=$((failed + 1))
  fi
}

# until SECONDS COMMAND...: true once COMMAND succeeds, false when it has not within SECONDS.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.5
  done
}

shot() { import -window root "$out/$1.png"; }
window_named() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
# click WINDOW_NAME X Y: a left click at X,Y of the window's client area.
click() {
  local window
  window=$(window_named "$1") || return 1
  xdotool mousemove --window "$window" "$2" "$3" click 1
  sleep 1
}
# keys WINDOW_NAME KEY...: keys typed into the window (there is no window manager to raise it).
keys() {
  local window
  window=$(window_named "$1") || return 1
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "${@:2}"
  sleep 1
}
# ink INPUT...: "WIDTH LEFT RIGHT GAP" of the ink in the image convert makes of INPUT, anything
# unlike the colour of its top-left pixel: its width, the blank columns left and right of it, the
# widest blank run within it.
ink() {
  convert "$@" -fuzz 30% -fill white -draw 'color 0,0 replace' -fill black +opaque white -scale 'x1!' \
    -threshold 99% -compress none pbm:- | tail -n +3 | tr -d ' \n' |
    awk '{ left = match($0, /1/) ? RSTART - 1 : length($0); ink = substr($0, left + 1); sub(/0+$/, "", ink)
           n = split(ink, gaps, /1+/); for (i = 1; i <= n; i++) if (length(gaps[i]) > gap) gap = length(gaps[i])
           print length(ink), left, length($0) - left - length(ink), gap + 0 }'
}
# drawn_whole PICTURE TEXT X,Y,W,H [centred]: TEXT, drawn in that box of PICTURE, is whole as far as
# its ink shows: as wide as TEXT drawn by ImageMagick in the same font and size (Liberation Sans
# 8 pt, standing in for Windows' dialog font), within 2 px or 4 % of a long text; no blank run in
# it more than 2 px wider than the widest in ImageMagick's; centred, as far from the box's left
# edge as from its right, within 2 px. A glyph lost or clipped at an end makes the ink narrower or
# lopsided; one lost within it leaves a gap.
drawn_whole() {
  local picture=$1 text=$2 centred=${4:-} x y w h width left right gap expected expected_gap slack wrong=0
  IFS=, read -r x y w h <<<"$3"
  read -r width left right gap <<<"$(ink "$picture" -crop "${w}x${h}+$x+$y" +repage)"
  read -r expected _ _ expected_gap <<<"$(ink -font Liberation-Sans -density 96 -pointsize 8 label:"$text")"
  echo "$text: $width px of ink ($expected expected), $left px from the left, $right px from the right, gaps up to $gap px ($expected_gap expected)"
  slack=$((expected / 25 > 2 ? expected / 25 : 2))
  [ $((width - expected)) -le $slack ] && [ $((expected - width)) -le $slack ] || wrong=1
  [ $((gap - expected_gap)) -le 2 ] || wrong=1
  [ -z "$centred" ] || { [ $((left - right)) -le 2 ] && [ $((right - left)) -le 2 ]; } || wrong=1
  [ $wrong -eq 0 ]
}
# window_picture WINDOW_NAME PICTURE: PICTURE of the screen once the window has painted itself; prints
# the window's place on the screen, X,Y.
window_picture() {
  local window X Y
  window=$(window_named "$1") || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
  # Until a window just shown has painted itself, the screen still shows what lay there before.
  sleep 3
  import -window root "$2"
  echo "$X,$Y"
}
# captions_whole PICTURE X,Y NAME:X,Y,W,H...: in the PICTURE of a window at X,Y, every button's
# caption is drawn whole and centred.
captions_whole() {
  local X Y spec name x y w h wrong=0
  IFS=, read -r X Y <<<"$2"
  [ -n "$Y" ] || return 1
  for spec in "${@:3}"; do
    IFS=:, read -r name x y w h <<<"$spec"
    # The face inside the border and the focus frame.
    drawn_whole "$1" "$name" "$((X + x + 4)),$((Y + y + 4)),$((w - 8)),$((h - 8))" centred || wrong=1
  done
  [ $wrong -eq 0 ]
}
# question_whole WINDOW_NAME TEXT: a question box's TEXT, right of its icon and above its buttons, is
# drawn whole. The screen's picture is kept as OUT/question.png.
question_whole() {
  local window X Y WIDTH
  window=$(window_named "$1") || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH)=')"
  sleep 2 # its first paint
  import -window root "$out/question.png"
  drawn_whole "$out/question.png" "$2" "$((X + 50)),$((Y + 2)),$((WIDTH - 54)),40"
}
# Wine's file dialog has no title to find it by; it has the keyboard.
type_into_focus() {
  xdotool type --delay 50 "$1"
  xdotool key Return
  sleep 1
}

# --- The prefix and the installation --------------------------------------------------------------
wineboot -i >>"$log" 2>&1
wineserver -w
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
# A new prefix links Documents to the Linux home folder; on Windows it is a folder of its own.
rm -f "$user_folder/Documents"
mkdir -p "$user_folder/Documents"
documents=$user_folder/Documents
# Windows' dialog font is missing here, and Wine's stand-in for it is a math font so tall that text
# edits show nothing: Liberation Sans stands in for it, as Arial's metric twin.
for font in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "Liberation Sans" /f >>"$log" 2>&1
done

install_quietly() { wine "$installer" /S && wineserver -w; }
check "the installer installs without questions (/S)" install_quietly
programs=$WINEPREFIX/drive_c/Program\ Files/thermex
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
installed_tree() {
  local file
  for file in thermex.exe thermex-live.exe thermex-fit.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
              Qt6PrintSupport.dll Qt6SerialPort.dll libQCustomPlotQt6.dll libstdc++-6.dll libgcc_s_seh-1.dll \
              libwinpthread-1.dll platforms/qwindows.dll imageformats/qjpeg.dll styles/qwindowsvistastyle.dll \
              examples/peltier.txt examples/seebeck.txt; do
    [ -f "$programs/$file" ] || { echo "missing: $file"; return 1; }
  done
  (cd "$programs" && find . -type f | sort)
}
check "Program Files\\thermex holds the programs, the DLLs, the plugins and the examples" installed_tree
check "Start menu: \"thermex\" and \"thermex (apparatus)\"" \
  test -f "$start_menu/thermex.lnk" -a -f "$start_menu/thermex (apparatus).lnk"
check "uninstall entry in the registry" \
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\thermex' /v UninstallString

# --- thermex-fit.exe against the Linux build ---------------------------------------------------------
fit_dir=$out/fit
mkdir -p "$fit_dir/linux" "$fit_dir/windows"
cp "$programs/examples/"*.txt "$fit_dir/"
cd "$fit_dir"
# Generated runs unlike the examples: a cooling Seebeck run, a quick Peltier relaxation with noise,
# and a file whose name the Windows code page cannot spell byte for byte.
LC_ALL=C awk 'BEGIN {
  srand(7); printf "# Time [s]    dTemp [°C]   Temp [°C]   Temp_0 [°C]      U_T [mV]\r\n"
  for (i = 1; i <= 500; i++) {
    dt = 38 * exp(-0.004 * i) + 1
    printf "%14.6f%14.6f%14.6f%14.6f%14.6f\r\n", i, dt, 21 + dt, 21, 1.31 * dt + 0.08 + 0.01 * (rand() - 0.5)
  } }' >seebeck-cooling.txt
LC_ALL=C awk 'BEGIN {
  srand(11); printf "# Time [s]    dTemp [°C]   Temp [°C]   Temp_0 [°C]       I [A]\r\n"
  for (i = 1; i <= 300; i++) {
    dt = 8 * exp(-0.05 * i) + 0.8 + 0.02 * (rand() - 0.5)
    printf "%14.6f%14.6f%14.6f%14.6f%14.6f\r\n", i, dt, 22 + dt, 22, (i < 150 ? 1.2 : 0)
  } }' >peltier-quick.txt
cp seebeck-cooling.txt "Messung Jürgen 5€.txt"

fit_exe='C:\Program Files\thermex\thermex-fit.exe'
# same_numbers A B: the two texts differ at most in the last digits of numbers, which the C
# libraries' exp may round one unit apart: the same words, and numbers within 1e-12 of each other.
same_numbers() {
  words() { printf '%s\n' "$1" | tr ',= \t' '\n\n\n\n' | grep -v '^$'; }
  paste -d '\n' <(words "$1") <(words "$2") |
    LC_ALL=C awk 'NR % 2 { a = $0; next }
      a != $0 { if (a !~ /^-?[0-9.]+(e-?[0-9]+)?$/ || $0 !~ /^-?[0-9.]+(e-?[0-9]+)?$/) bad = 1
                else { d = a - $0; m = a < 0 ? -a : a; if ((d < 0 ? -d : d) > 1e-12 * m) bad = 1 }
                print "  Linux " a ", Windows " $0 }
      END { exit bad }'
}
# same_fit ARGUMENTS...: both builds print the same text and end with the same status; the log
# shows any number that differs in its last digits. Both in English, whatever language the user
# running the test chose for the windows.
same_fit() {
  local linux_out windows_out linux_status windows_status
  linux_out=$("$linux/thermex-fit" --lang en "$@" 2>&1)
  linux_status=$?
  windows_out=$(wine "$fit_exe" --lang en "$@" 2>&1 | tr -d '\r')
  windows_status=${PIPESTATUS[0]}
  printf '%s\n(status %s)\n' "$windows_out" "$windows_status"
  [ "$linux_status" = "$windows_status" ] || { echo "status: Linux $linux_status"; return 1; }
  [ "$linux_out" = "$windows_out" ] && return 0
  echo "differs from Linux in:"
  [ "$(printf '%s' "$linux_out" | wc -l)" = "$(printf '%s' "$windows_out" | wc -l)" ] &&
    same_numbers "$linux_out" "$windows_out"
}
check "thermex-fit: the ranges of a file" same_fit seebeck.txt
check "thermex-fit: linear fit of the example" same_fit --linear seebeck.txt
check "thermex-fit: exponential fit of the example" same_fit --exp peltier.txt
check "thermex-fit: markers of two files, as a table" same_fit --markers peltier.txt seebeck.txt
check "thermex-fit: linear fit of a cooling run between given markers" same_fit --linear --from 30 --to 5 seebeck-cooling.txt
check "thermex-fit: exponential fits of two Peltier files" same_fit --exp peltier.txt peltier-quick.txt
check "thermex-fit: a file name beyond the Windows code page" same_fit --linear "Messung Jürgen 5€.txt"
check "thermex-fit: the wrong kind of file is refused alike" same_fit --exp seebeck.txt
check "thermex-fit: a missing file is refused alike" same_fit --linear missing.txt

# The class report: the same pages with the same numbers; the text is drawn with other fonts.
# The numbers of a report, in sorted order: where a line breaks depends on the font. The date and
# time it was made are left out: the two reports may be made a minute apart.
report_numbers() {
  pdftotext -layout "$1" - | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2})?//g' |
    grep -oE -- '-?[0-9]+([.][0-9]+)?(e-?[0-9]+)?' | sort -g | tr '\n' ' '
}
same_report() {
  "$linux/thermex-fit" --exp --report linux/report.pdf --image-dir linux peltier.txt peltier-quick.txt >/dev/null 2>&1
  wine "$fit_exe" --exp --report windows/report.pdf --image-dir windows peltier.txt peltier-quick.txt >/dev/null 2>&1
  local linux_pages windows_pages
  linux_pages=$(pdfinfo linux/report.pdf | sed -n 's/^Pages: *//p')
  windows_pages=$(pdfinfo windows/report.pdf | sed -n 's/^Pages: *//p')
  echo "pages: Linux $linux_pages, Windows $windows_pages"
  [ -n "$linux_pages" ] && [ "$linux_pages" = "$windows_pages" ] || return 1
  same_numbers "$(report_numbers linux/report.pdf)" "$(report_numbers windows/report.pdf)" && echo "numbers: the same"
}
check "thermex-fit: the class report has the same pages and numbers" same_report
# The class workbook: thermex-fit.exe writes a ZIP with the same sheet, its numbers within the last
# digits of the Linux build's (a stored ZIP keeps each cell's <v>number</v> readable).
workbook_numbers() { LC_ALL=C grep -ao '<v>[^<]*</v>' "$1" | sed -E 's#</?v>##g'; }
same_workbook() {
  "$linux/thermex-fit" --linear --xlsx linux/class.xlsx seebeck.txt seebeck-cooling.txt >/dev/null 2>&1
  wine "$fit_exe" --linear --xlsx windows/class.xlsx seebeck.txt seebeck-cooling.txt >/dev/null 2>&1
  [ "$(head -c 2 windows/class.xlsx)" = PK ] || { echo "no workbook from Windows"; return 1; }
  local linux_numbers windows_numbers
  linux_numbers=$(workbook_numbers linux/class.xlsx)
  windows_numbers=$(workbook_numbers windows/class.xlsx)
  printf 'numbers:\n%s\n' "$windows_numbers"
  [ -n "$linux_numbers" ] && [ "$(printf '%s\n' "$linux_numbers" | wc -l)" = "$(printf '%s\n' "$windows_numbers" | wc -l)" ] &&
    same_numbers "$linux_numbers" "$windows_numbers"
}
check "thermex-fit: the class workbook has the same sheet and numbers" same_workbook
same_images() {
  local name
  for name in peltier peltier-quick; do
    identify "linux/$name.jpg" "windows/$name.jpg" || return 1
    [ "$(identify -format '%m %wx%h' "linux/$name.jpg")" = "$(identify -format '%m %wx%h' "windows/$name.jpg")" ] || return 1
  done
}
check "thermex-fit: chart images of the same kind and size" same_images
cd "$out"

# --- thermex.exe as installed, driven through its window ---------------------------------------
# The layout's controls, in the window's own pixels.
buttons=("Save:968,304,96,34" "Image:968,352,96,34" "Print:968,400,96,34" "Fit linear:968,448,96,34"
         "Fit exp.:968,496,96,34" "Quit:968,664,96,34" "Time:120,544,104,34" "Temperature:376,544,104,34"
         "U_T:624,544,104,34" "X:840,520,40,34")
analysis_buttons=("ReLoad:968,256,96,34" "${buttons[@]}")
live_buttons=("Seebeck off:968,160,96,34" "Current set:968,208,96,34" "Peltier off:968,256,96,34"
              "ReLoad:856,304,96,34" "${buttons[@]}")
at_image=(1016 369)
at_fit_linear=(1016 465)
at_seebeck_run=(1016 177)
measures=$documents/thermex/measures
prints=$documents/thermex/prints
# running PATTERN: a process of this test's Wine prefix runs a command line that matches; another
# user's Wine on the machine does not count.
running() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
jpegs_in() { find "$1" -maxdepth 1 -name '*.jpg' -exec identify -format '%m %wx%h %f\n' {} + | grep '^JPEG'; }

# evaluate PROGRAM_FOLDER NAME: starts thermex.exe from that Windows folder in the user's Documents,
# as the Start menu does, answers the folder question with Cancel, loads seebeck.txt through
# ReLoad, fits it, writes an image and quits; screenshots NAME-*.png.
evaluate() {
  local folder=$1 name=$2 window_at
  (cd "$documents" && exec wine "$folder\\thermex.exe" >>"$log" 2>&1) &
  check "$name: the folder question comes up" until_true 60 window_named "^Select Folder$"
  shot "$name-1-folder-question"
  keys "^Select Folder$" Escape
  check "$name: the window shows" until_true 30 window_named "^Peltier & Seebeck effects"
  shot "$name-2-window"
  window_at=$(window_picture "^Peltier & Seebeck effects" "$out/$name-captions.png")
  check "$name: every button's caption is drawn whole" captions_whole "$out/$name-captions.png" "$window_at" "${analysis_buttons[@]}"
  keys "^Peltier & Seebeck effects" ctrl+o
  sleep 2
  shot "$name-3-open"
  type_into_focus seebeck.txt
  check "$name: ReLoad loads seebeck.txt" until_true 30 window_named "^seebeck.txt - Peltier"
  shot "$name-4-loaded"
  click "seebeck.txt - Peltier" "${at_fit_linear[@]}"
  click "seebeck.txt - Peltier" "${at_fit_linear[@]}"
  shot "$name-5-fit"
  click "seebeck.txt - Peltier" "${at_image[@]}"
  keys "seebeck.txt - Peltier" ctrl+q
  check "$name: Quit ends the program" until_true 30 eval '! running "thermex\.exe"'
}

evaluate 'C:\Program Files\thermex' installed
check "installed: the first start made Documents\\thermex\\measures with the examples" \
  test -f "$measures/examples/peltier.txt" -a -f "$measures/examples/seebeck.txt"
check "installed: the image went to Documents\\thermex\\prints as JPEG" jpegs_in "$prints"
check "installed: nothing was written into Program Files" \
  test ! -e "$programs/measures" -a ! -e "$programs/prints"

# A copy of the program folder without the examples, where its user may write, laid out as the
# build folder is: the files stay beside it.
portable=$out/portable
mkdir -p "$portable/measures" "$portable/prints"
(cd "$programs" && tar --exclude=./examples --exclude=./uninstall.exe -cf - .) | tar -xf - -C "$portable"
cp "$programs/examples/"*.txt "$portable/measures/"
images_before=$(find "$prints" -name '*.jpg' | wc -l)
evaluate "Z:${portable//\//\\}" portable
check "portable: the image went to prints\\ beside the program" jpegs_in "$portable/prints"
check "portable: nothing went to Documents" test "$(find "$prints" -name '*.jpg' | wc -l)" -eq "$images_before"

# --- thermex-live.exe against thermex-sim on COM3 --------------------------------------------------
sim_log=$out/sim-commands.log
journal=$measures/thermex-unsaved-run.txt
"$linux/thermex-sim" --speed 5 --link "$WINEPREFIX/dosdevices/com3" --unplug-after 25 --replug-after 3 \
  >"$out/sim-terminals.log" 2>"$sim_log" &
sim=$!
check "thermex-sim is linked as COM3" until_true 10 test -L "$WINEPREFIX/dosdevices/com3"
(cd "$documents" && exec wine 'C:\Program Files\thermex\thermex-live.exe' >>"$log" 2>&1) &
check "live: the Connecting window shows" until_true 60 window_named "^Connecting"
shot live-1-connecting
check "live: the apparatus answers on COM3 (RESET, then remote control)" until_true 60 grep -q GETDATA "$sim_log"
check "live: the folder question comes up" until_true 60 window_named "^Select Folder$"
keys "^Select Folder$" Escape
check "live: the window shows" until_true 30 window_named "^Peltier & Seebeck effects"
# The captions are measured at the end: the simulator pulls its cable on a schedule.
live_at=$(window_picture "^Peltier & Seebeck effects" "$out/live-captions.png")
click "Peltier & Seebeck effects" "${at_seebeck_run[@]}"
check "live: a Seebeck run records samples into its journal" until_true 30 \
  eval '[ "$(grep -c "^ " "$journal" 2>/dev/null)" -ge 5 ]'
shot live-2-run
check "live: the pulled cable is noticed" until_true 60 window_named "^thermex-live$"
shot live-3-lost
check "live: the apparatus is found again after the replug" until_true 60 \
  eval '[ "$(grep -c RESET "$sim_log")" -ge 2 ] && tail -n 1 "$sim_log" | grep -q GETDATA'
sleep 3 # the first frames after the reconnection reach the window
shot live-4-found-again
# The run waited for its apparatus and goes on: its mode is sent again after the handshake.
check "live: the run goes on after the replug (THERMO 3 again)" until_true 10 \
  eval '[ "$(grep -c "\] THERMO 3$" "$sim_log")" -ge 2 ]'
for notice in 1 2 3; do window_named "^thermex-live$" >/dev/null && keys "^thermex-live$" Return; done
click "Peltier & Seebeck effects" "${at_seebeck_run[@]}" # stops the run
# Quit, with the run not saved: "RESET" must reach the apparatus, the last thing it hears.
# Windows writes it in the background, and a port closed at once would cancel it.
keys "^Peltier & Seebeck effects" ctrl+q
check "live: Quit asks to save the run" until_true 30 window_named "^Save$"
shot live-5-quit
check "live: the save question is drawn whole" question_whole "^Save$" "Measurement is not saved! Save?"
keys "^Save$" n
check "live: Quit ends the program" until_true 30 eval '! running "thermex-live\.exe"'
check "live: RESET reached the apparatus at Quit" until_true 5 eval 'tail -n 1 "$sim_log" | grep -q "\] RESET$"'
kill "$sim" 2>/dev/null
wineserver -k
check "live: every button's caption is drawn whole" captions_whole "$out/live-captions.png" "$live_at" "${live_buttons[@]}"

# --- In German, where Windows' display language is German ---------------------------------------
# Qt's own words come from translations\ beside the programs: the question's Yes is "&Ja", which
# Alt+J answers.
cp "$measures/examples/peltier.txt" "$journal"
(cd "$documents" && LANG=de_DE.UTF-8 exec wine 'C:\Program Files\thermex\thermex.exe' >>"$log" 2>&1) &
check "German: the folder question comes up" until_true 60 window_named "^Ordner ausw"
keys "^Ordner ausw" Escape
check "German: the question about the unsaved run comes up" until_true 30 window_named "^Nicht gespeicherte Messung$"
shot german-1-question
keys "^Nicht gespeicherte Messung$" alt+j
check "German: Qt's Yes is \"&Ja\", and it loaded the run" until_true 30 eval '! window_named "^Nicht gespeicherte Messung$"'
check "German: the window is \"Peltier- und Seebeck-Effekt\"" until_true 30 window_named "^Peltier- und Seebeck-Effekt$"
shot german-2-window
keys "^Peltier- und Seebeck-Effekt" ctrl+q
check "German: Quit asks \"Speichern\"" until_true 30 window_named "^Speichern$"
keys "^Speichern$" alt+n
check "German: Quit ends the program" until_true 30 eval '! running "thermex\.exe"'
german_report() {
  (cd "$fit_dir" && LANG=de_DE.UTF-8 wine "$fit_exe" --exp --report windows/bericht.pdf peltier.txt) >/dev/null 2>&1
  pdftotext "$fit_dir/windows/bericht.pdf" - | grep -E 'thermex-fit-Bericht|Seite 1 von'
}
check "German: thermex-fit's report" german_report
wineserver -k

echo "windows-test: $passed passed, $failed failed (log: $log)"
[ "$failed" -eq 0 ]
