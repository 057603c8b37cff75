<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Chart</name>
    <message>
        <source>(Time= %1 s, U_T %2 mV, Temp %3 C)</source>
        <translation>(Zeit= %1 s, U_T %2 mV, Temp %3 °C)</translation>
    </message>
    <message>
        <source>unsaved run</source>
        <translation>nicht gespeicherte Messung</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the file ends in the middle of a record</source>
        <translation>die Datei endet mitten in einem Datensatz</translation>
    </message>
    <message>
        <source>1 record was</source>
        <translation>1 Datensatz wurde</translation>
    </message>
    <message>
        <source>%1 records were</source>
        <translation>%1 Datensätze wurden</translation>
    </message>
    <message>
        <source>reading failed: %1</source>
        <translation>Lesefehler: %1</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>cannot create a file in its folder: %1</source>
        <translation>in ihrem Ordner kann keine Datei angelegt werden: %1</translation>
    </message>
    <message>
        <source>writing failed: %1</source>
        <translation>Schreibfehler: %1</translation>
    </message>
    <message>
        <source>closing failed: %1</source>
        <translation>Fehler beim Schließen: %1</translation>
    </message>
    <message>
        <source>cannot keep its access rights: %1</source>
        <translation>ihre Zugriffsrechte können nicht erhalten werden: %1</translation>
    </message>
    <message>
        <source>cannot replace it: %1</source>
        <translation>sie kann nicht ersetzt werden: %1</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file or its folder was removed</source>
        <translation>die Datei oder ihr Ordner wurde entfernt</translation>
    </message>
    <message>
        <source>cannot read it</source>
        <translation>sie ist nicht lesbar</translation>
    </message>
    <message>
        <source>too many journals set aside with the same time</source>
        <translation>zu viele beiseitegelegte Sicherungsdateien mit derselben Zeit</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds more than %2 records. Only the first %2 were loaded.</source>
        <translation>„%1“ enthält mehr als %2 Datensätze. Nur die ersten %2 wurden geladen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no measurement records (line %2: %3).</source>
        <translation>„%1“ enthält keine Messwerte (Zeile %2: %3).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no measurement records.</source>
        <translation>„%1“ enthält keine Messwerte.</translation>
    </message>
    <message>
        <source>Reading &quot;%1&quot; stopped at line %2: %3. %4 loaded.</source>
        <translation>Das Lesen von „%1“ endete in Zeile %2: %3. %4 geladen.</translation>
    </message>
</context>
<context>
    <name>Fit</name>
    <message>
        <source>Not to be trusted: the interval holds the flat part or more than one relaxation.
Move the left marker to where the decay begins.</source>
        <translation>Unzuverlässig: Das Intervall enthält den flachen Teil oder mehrere Relaxationen.
Den linken Marker an den Beginn des Abfalls setzen.</translation>
    </message>
    <message>
        <source>Not to be trusted: the points bend away from a straight line.
Narrow the interval to its straight part.</source>
        <translation>Unzuverlässig: Die Punkte weichen von einer Geraden ab.
Das Intervall auf den geraden Teil verkleinern.</translation>
    </message>
    <message>
        <source>Too few samples between the markers for a fit: select a wider interval.</source>
        <translation>Zu wenige Messwerte zwischen den Markern für eine Anpassung: ein breiteres Intervall wählen.</translation>
    </message>
    <message>
        <source>The samples between the markers cannot determine the fit (they do not vary enough): select an interval over which the curve changes.</source>
        <translation>Die Messwerte zwischen den Markern legen die Anpassung nicht fest (sie ändern sich zu wenig): ein Intervall wählen, in dem sich die Kurve ändert.</translation>
    </message>
    <message>
        <source>The fit did not converge: move the markers to a stretch that follows the curve.</source>
        <translation>Die Anpassung konvergiert nicht: die Marker auf einen Abschnitt setzen, der dem Verlauf der Kurve folgt.</translation>
    </message>
    <message>
        <source>The interval spans a gap in the run, from %1 s to %2 s, where no sample was taken. Place both markers on the same side of it.</source>
        <translation>Das Intervall überspannt eine Lücke in der Messung von %1 s bis %2 s, in der kein Messwert aufgenommen wurde. Beide Marker auf dieselbe Seite der Lücke setzen.</translation>
    </message>
    <message>
        <source>No relaxation between the markers: an exponential follows the samples there no better than their mean. Put the markers around the decay.</source>
        <translation>Keine Relaxation zwischen den Markern: Eine Exponentialfunktion folgt den Messwerten dort nicht besser als ihr Mittelwert. Die Marker um den Abfall setzen.</translation>
    </message>
    <message>
        <source>The curve between the markers does not level off: its relaxation is too slow for the interval to tell. Widen the interval to where the temperature difference settles.</source>
        <translation>Die Kurve zwischen den Markern flacht nicht ab: Ihre Relaxation ist zu langsam, als dass das Intervall sie bestimmen könnte. Das Intervall bis dorthin vergrößern, wo sich die Temperaturdifferenz einstellt.</translation>
    </message>
    <message>
        <source>The decay between the markers is over within a sample: nothing of it is left to fit. Move the left marker to where the decay begins.</source>
        <translation>Der Abfall zwischen den Markern ist innerhalb eines Messwerts vorbei: Es bleibt nichts davon anzupassen. Den linken Marker an den Beginn des Abfalls setzen.</translation>
    </message>
    <message>
        <source>Not to be trusted: the current changes
at %1 s and at %2 s, inside the interval.
Put both markers between %1 s and %2 s.</source>
        <translation>Unzuverlässig: Der Strom ändert sich
bei %1 s und bei %2 s, innerhalb des Intervalls.
Beide Marker zwischen %1 s und %2 s setzen.</translation>
    </message>
    <message>
        <source>Not to be trusted: the current changes
at %1 s, inside the interval.
Move the right marker before %1 s.</source>
        <translation>Unzuverlässig: Der Strom ändert sich
bei %1 s, innerhalb des Intervalls.
Den rechten Marker vor %1 s setzen.</translation>
    </message>
    <message>
        <source>Not to be trusted: the interval starts %1 s
before the current was switched off at %2 s.
Move the left marker to %2 s.</source>
        <translation>Unzuverlässig: Das Intervall beginnt %1 s,
bevor der Strom bei %2 s abgeschaltet wurde.
Den linken Marker auf %2 s setzen.</translation>
    </message>
    <message>
        <source>Not to be trusted: the interval starts %1 s
before the current changed at %2 s.
Move the left marker to %2 s.</source>
        <translation>Unzuverlässig: Das Intervall beginnt %1 s,
bevor sich der Strom bei %2 s änderte.
Den linken Marker auf %2 s setzen.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Usage: thermex [OPTION]
Evaluates Peltier and Seebeck measurements of the thermoelectric teaching apparatus: loads
measurement files, plots them, fits a straight line (the Seebeck coefficient) or a decaying
exponential between two markers, saves the chart as a JPEG image or prints it.
thermex-live is the same program driving the apparatus.
</source>
        <translation>Aufruf: thermex [OPTION]
Wertet Peltier- und Seebeck-Messungen des thermoelektrischen Lehrgeräts aus: lädt
Messwertdateien, stellt sie dar, passt zwischen zwei Markern eine Ausgleichsgerade (den
Seebeck-Koeffizienten) oder eine abklingende Exponentialfunktion an, speichert das Diagramm als
JPEG-Bild oder druckt es.
thermex-live ist dasselbe Programm, das das Gerät steuert.
</translation>
    </message>
    <message>
        <source>  --lang en|de the language of the window, English or German (the desktop&apos;s until chosen);
               remembered for the next start
  --help       show this help and exit
  --version    show the version and exit
</source>
        <translation>  --lang en|de die Sprache des Fensters, Englisch oder Deutsch (bis zur Wahl die des Desktops);
               für den nächsten Start gemerkt
  --help       diese Hilfe zeigen und beenden
  --version    die Version zeigen und beenden
</translation>
    </message>
    <message>
        <source>Usage: thermex-live [--port NAME] [--continue-after SECONDS] [SETTEMP VALUE]
Records Peltier and Seebeck runs from the thermoelectric teaching apparatus, plots them as they
arrive, saves them as measurement files and evaluates them like thermex.
</source>
        <translation>Aufruf: thermex-live [--port NAME] [--continue-after SEKUNDEN] [SETTEMP WERT]
Nimmt Peltier- und Seebeck-Messungen mit dem thermoelektrischen Lehrgerät auf, stellt die
Messwerte beim Eintreffen dar, speichert sie als Messwertdateien und wertet sie wie thermex aus.
</translation>
    </message>
    <message>
        <source>At start-up it looks for the apparatus on the serial ports COM3 to COM6, then asks for the folder
of measurement files and images: an installed program offers Documents\thermex\measures. An
apparatus that is not there at start-up, or is lost later (cable pulled, no answer for 3 s), is
looked for every 2 s and taken under remote control by itself. A run in progress waits for it and
goes on in the same log when it is found again.
</source>
        <translation>Beim Start sucht es das Gerät an den seriellen Schnittstellen COM3 bis COM6 und fragt dann nach
dem Ordner für Messwertdateien und Bilder: Ein installiertes Programm bietet
Documents\thermex\measures an. Ein Gerät, das beim Start fehlt oder später verloren geht (Kabel
gezogen, 3 s keine Antwort), wird alle 2 s gesucht und von selbst ferngesteuert. Eine laufende
Messung wartet darauf und geht in derselben Messreihe weiter, sobald es wieder gefunden ist.
</translation>
    </message>
    <message>
        <source>At start-up it looks for the apparatus on the USB serial ports /dev/ttyACM0 to /dev/ttyACM3 (the
user needs to be in the dialout group), then asks for the folder of measurement files and
images: an installed program offers ~/thermex/measures. An apparatus that is not there at
start-up, or is lost later (cable pulled, no answer for 3 s), is looked for every 2 s and taken
under remote control by itself. A run in progress waits for it and goes on in the same log when
it is found again.
</source>
        <translation>Beim Start sucht es das Gerät an den USB-Schnittstellen /dev/ttyACM0 bis /dev/ttyACM3 (der
Benutzer muss in der Gruppe dialout sein) und fragt dann nach dem Ordner für Messwertdateien
und Bilder: Ein installiertes Programm bietet ~/thermex/measures an. Ein Gerät, das beim Start
fehlt oder später verloren geht (Kabel gezogen, 3 s keine Antwort), wird alle 2 s gesucht und von
selbst ferngesteuert. Eine laufende Messung wartet darauf und geht in derselben Messreihe weiter,
sobald es wieder gefunden ist.
</translation>
    </message>
    <message>
        <source>  --port NAME      look for the apparatus on NAME only (for example a thermex-sim terminal)
  --continue-after SECONDS
                   how long a run waits for a lost apparatus before it stops (60 until set;
                   0 stops it at once); remembered for the next start
  SETTEMP VALUE    send the temperature command &quot;SETTEMP VALUE&quot; right after each connection
  --lang en|de     the language of the window, English or German (the desktop&apos;s until chosen);
                   remembered for the next start
  --help           show this help and exit
  --version        show the version and exit
</source>
        <translation>  --port NAME      das Gerät nur an NAME suchen (zum Beispiel an einem Terminal von thermex-sim)
  --continue-after SEKUNDEN
                   wie lange eine Messung auf ein verlorenes Gerät wartet, bevor sie endet (60,
                   bis anders gesetzt; 0 beendet sie sofort); für den nächsten Start gemerkt
  SETTEMP WERT     den Temperaturbefehl &quot;SETTEMP WERT&quot; gleich nach jeder Verbindung senden
  --lang en|de     die Sprache des Fensters, Englisch oder Deutsch (bis zur Wahl die des
                   Desktops); für den nächsten Start gemerkt
  --help           diese Hilfe zeigen und beenden
  --version        die Version zeigen und beenden
</translation>
    </message>
    <message>
        <source>At start-up it asks for the folder of measurement files and images. An installed thermex offers
Documents\thermex\measures, with two example files in its examples\ folder; run from a folder
of its own it offers measures\ beside itself.
</source>
        <translation>Beim Start fragt es nach dem Ordner für Messwertdateien und Bilder. Ein installiertes thermex
bietet Documents\thermex\measures an, mit zwei Beispieldateien in seinem Ordner examples\; aus
einem eigenen Ordner gestartet, bietet es measures\ neben sich an.
</translation>
    </message>
    <message>
        <source>At start-up it asks for the folder of measurement files and images. An installed thermex offers
~/thermex/measures, with two example files in its examples/ folder; run from its build folder it
offers measures/ beside itself.
</source>
        <translation>Beim Start fragt es nach dem Ordner für Messwertdateien und Bilder. Ein installiertes thermex
bietet ~/thermex/measures an, mit zwei Beispieldateien in seinem Ordner examples/; aus seinem
Build-Ordner gestartet, bietet es measures/ neben sich an.
</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Soll die Datei ersetzt werden?</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Peltier</source>
        <translation>Peltier</translation>
    </message>
    <message>
        <source>Seebeck</source>
        <translation>Seebeck</translation>
    </message>
    <message>
        <source>Linear fit U_T = a·ΔT + b</source>
        <translation>Ausgleichsgerade U_T = a·ΔT + b</translation>
    </message>
    <message>
        <source>Exponential fit ΔT(t) = A·exp(−β·t) + T_inf</source>
        <translation>Exponentialanpassung ΔT(t) = A·exp(−β·t) + T_inf</translation>
    </message>
    <message>
        <source>unreadable: %1</source>
        <translation>nicht lesbar: %1</translation>
    </message>
    <message>
        <source>%1 file: no linear fit</source>
        <translation>%1-Datei: keine Ausgleichsgerade</translation>
    </message>
    <message>
        <source>%1 file: no exponential fit</source>
        <translation>%1-Datei: keine Exponentialanpassung</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>n. v.</translation>
    </message>
    <message>
        <source>A at %1 s = %2 °C</source>
        <translation>A bei %1 s = %2 °C</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Differences between the ends</source>
        <translation>Differenzen zwischen den Enden</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Parameters ± standard error</source>
        <translation>Parameter ± Standardfehler</translation>
    </message>
    <message>
        <source>%1 s to %2 s</source>
        <translation>%1 s bis %2 s</translation>
    </message>
    <message>
        <source>%1 °C to %2 °C</source>
        <translation>%1 °C bis %2 °C</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 Punkte</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>Class: mean ± standard deviation</source>
        <translation>Kurs: Mittelwert ± Standardabweichung</translation>
    </message>
    <message>
        <source>thermex-fit report</source>
        <translation>thermex-fit-Bericht</translation>
    </message>
    <message>
        <source>thermex-fit report (continued)</source>
        <translation>thermex-fit-Bericht (Fortsetzung)</translation>
    </message>
    <message>
        <source>%1 measurement, %2 samples</source>
        <translation>%1-Messung, %2 Messwerte</translation>
    </message>
    <message>
        <source>%1 between samples %2 and %3 (%4 points)</source>
        <translation>%1 zwischen den Messwerten %2 und %3 (%4 Punkte)</translation>
    </message>
    <message>
        <source>At the markers</source>
        <translation>An den Markern</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Time [s]</source>
        <translation>Zeit [s]</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Erster</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzter</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Mean rate ΔT/Δt = %1 °C/s</source>
        <translation>Mittlere Rate ΔT/Δt = %1 °C/s</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>the PDF could not be started</source>
        <translation>das PDF konnte nicht begonnen werden</translation>
    </message>
    <message>
        <source>ok, not to be trusted</source>
        <translation>ok, unzuverlässig</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Value ± standard error</source>
        <translation>Wert ± Standardfehler</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Seebeck coefficient S = a</source>
        <translation>Seebeck-Koeffizient S = a</translation>
    </message>
    <message>
        <source>Slope a</source>
        <translation>Steigung a</translation>
    </message>
    <message>
        <source>Intercept b</source>
        <translation>Achsenabschnitt b</translation>
    </message>
    <message>
        <source>Relaxation time τ = 1/β</source>
        <translation>Relaxationszeit τ = 1/β</translation>
    </message>
    <message>
        <source>Rate β</source>
        <translation>Abklingrate β</translation>
    </message>
    <message>
        <source>Final value T_inf</source>
        <translation>Endwert T_inf</translation>
    </message>
    <message>
        <source>Amplitude at the first fit point, %1 s</source>
        <translation>Amplitude am ersten Fitpunkt, %1 s</translation>
    </message>
    <message>
        <source>Amplitude A at time 0</source>
        <translation>Amplitude A zur Zeit 0</translation>
    </message>
    <message>
        <source>1 file fitted</source>
        <translation>1 Datei angepasst</translation>
    </message>
    <message>
        <source>%1 files fitted</source>
        <translation>%1 Dateien angepasst</translation>
    </message>
    <message>
        <source>, %1 not to be trusted</source>
        <translation>, davon %1 unzuverlässig</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Current=</source>
        <translation>Strom=</translation>
    </message>
    <message>
        <source>Time=</source>
        <translation>Zeit=</translation>
    </message>
</context>
<context>
    <name>thermex-fit</name>
    <message>
        <source>markers at 10 % and 90 %</source>
        <translation>Marker bei 10 % und 90 %</translation>
    </message>
    <message>
        <source>markers at --from and --to</source>
        <translation>Marker bei --from und --to</translation>
    </message>
    <message>
        <source>last relaxation, from the current switched off</source>
        <translation>letzte Relaxation, ab dem Abschalten des Stroms</translation>
    </message>
    <message>
        <source>last relaxation, from the current&apos;s last change</source>
        <translation>letzte Relaxation, ab der letzten Stromänderung</translation>
    </message>
    <message>
        <source>No relaxation to fit: the current last changes fewer than %1 samples before the end of the record. Give the interval with --from and --to.</source>
        <translation>Keine Relaxation zum Anpassen: Der Strom ändert sich zuletzt weniger als %1 Messwerte vor dem Ende der Messung. Das Intervall mit --from und --to angeben.</translation>
    </message>
    <message>
        <source>left out: the journal of a run not saved; name it alone to evaluate it</source>
        <translation>ausgelassen: die Sicherungsdatei einer nicht gespeicherten Messung; allein angeben, um sie auszuwerten</translation>
    </message>
    <message>
        <source>left out: an example file that comes with thermex, not a measurement of the class</source>
        <translation>ausgelassen: eine Beispieldatei von thermex, keine Messung des Kurses</translation>
    </message>
</context>
<context>
    <name>thermex::app::Comparison</name>
    <message>
        <source>C&amp;ompare...</source>
        <translation>&amp;Vergleich...</translation>
    </message>
</context>
<context>
    <name>thermex::app::DataExport</name>
    <message>
        <source>CSV, semicolon and decimal comma (*.csv)</source>
        <translation>CSV, Semikolon und Dezimalkomma (*.csv)</translation>
    </message>
    <message>
        <source>CSV, comma and decimal point (*.csv)</source>
        <translation>CSV, Komma und Dezimalpunkt (*.csv)</translation>
    </message>
    <message>
        <source>CSV, semicolon and decimal point (*.csv)</source>
        <translation>CSV, Semikolon und Dezimalpunkt (*.csv)</translation>
    </message>
    <message>
        <source>CSV, comma and decimal comma (*.csv)</source>
        <translation>CSV, Komma und Dezimalkomma (*.csv)</translation>
    </message>
    <message>
        <source>Each compared measurement goes to a file of its own beside it. These exist already:
%1
Replace them?</source>
        <translation>Jede verglichene Messung kommt in eine eigene Datei daneben. Diese gibt es schon:
%1
Ersetzen?</translation>
    </message>
    <message>
        <source>Spreadsheet for Calc and Excel (*.xlsx)</source>
        <translation>Tabelle für Calc und Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Export &amp;values</source>
        <translation>&amp;Werte-Export</translation>
    </message>
    <message>
        <source>fit results</source>
        <translation>Fit-Ergebnisse</translation>
    </message>
</context>
<context>
    <name>thermex::app::ResultsWindow</name>
    <message>
        <source>unsaved run</source>
        <translation>nicht gespeicherte Messung</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>exponential</source>
        <translation>exponentiell</translation>
    </message>
    <message>
        <source>%1 to %2 %3</source>
        <translation>%1 bis %2 %3</translation>
    </message>
    <message>
        <source>Fit results</source>
        <translation>Fit-Ergebnisse</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>T_inf or b</source>
        <translation>T_inf bzw. b</translation>
    </message>
    <message>
        <source>Fitted at</source>
        <translation>Gefittet am</translation>
    </message>
    <message>
        <source>Delete the selected rows (%1)</source>
        <translation>Ausgewählte Zeilen löschen (%1)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Save table</source>
        <translation>Tabelle &amp;speichern</translation>
    </message>
    <message>
        <source>Not to be trusted</source>
        <translation>Unzuverlässig</translation>
    </message>
    <message>
        <source>Save the table for a spreadsheet, as .xlsx or CSV</source>
        <translation>Tabelle für eine Tabellenkalkulation speichern, als .xlsx oder CSV</translation>
    </message>
</context>
<context>
    <name>thermex::app::TCONNECTFORM</name>
    <message>
        <source>Connecting</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Permission to open %1 was refused. On Linux the user must be in the &quot;dialout&quot; group (sudo usermod -aG dialout $USER, then log in again).</source>
        <translation>Das Öffnen von %1 wurde verweigert. Unter Linux muss der Benutzer in der Gruppe „dialout“ sein (sudo usermod -aG dialout $USER, danach neu anmelden).</translation>
    </message>
</context>
<context>
    <name>thermex::app::TMAIN</name>
    <message>
        <source>Cannot connect to USB</source>
        <translation>Keine Verbindung über USB</translation>
    </message>
    <message>
        <source>The apparatus does not answer</source>
        <translation>Das Gerät antwortet nicht</translation>
    </message>
    <message>
        <source>The apparatus sends no readable frames</source>
        <translation>Das Gerät sendet keine lesbaren Datenblöcke</translation>
    </message>
    <message>
        <source>The connection to the apparatus was lost</source>
        <translation>Die Verbindung zum Gerät ist abgebrochen</translation>
    </message>
    <message>
        <source>Apparatus found again: the run continues after a gap of %1 s</source>
        <translation>Gerät wieder gefunden: Die Messung geht nach einer Lücke von %1 s weiter</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>what went wrong, on which port</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source> The run is paused and waits for the apparatus: it goes on in the same log once the apparatus is found again within %1 s, else it stops with its samples kept.</source>
        <translation> Die Messung ist angehalten und wartet auf das Gerät: Sie geht in derselben Messreihe weiter, wenn das Gerät innerhalb von %1 s wieder gefunden wird, sonst endet sie, und ihre Messwerte bleiben erhalten.</translation>
    </message>
    <message>
        <source> The run was stopped; its samples are kept and can be saved.</source>
        <translation> Die Messung wurde beendet; ihre Messwerte bleiben erhalten und können gespeichert werden.</translation>
    </message>
    <message>
        <source> The program looks for the apparatus and connects again by itself.</source>
        <translation> Das Programm sucht das Gerät und verbindet sich von selbst wieder.</translation>
    </message>
    <message>
        <source>The apparatus was not found again in time, so the run was stopped; its samples are kept and can be saved. The program goes on looking for the apparatus and connects again by itself.</source>
        <translation>Das Gerät wurde nicht rechtzeitig wieder gefunden, daher wurde die Messung beendet; ihre Messwerte bleiben erhalten und können gespeichert werden. Das Programm sucht weiter nach dem Gerät und verbindet sich von selbst wieder.</translation>
    </message>
    <message>
        <source>Apparatus found again: the run continues</source>
        <translation>Gerät wieder gefunden: Die Messung geht weiter</translation>
    </message>
    <message>
        <source>Trying %1: waiting for the apparatus to answer.</source>
        <translation>Versuche %1: warte auf die Antwort des Geräts.</translation>
    </message>
    <message>
        <source>The apparatus answered on %1.</source>
        <translation>Das Gerät hat an %1 geantwortet.</translation>
    </message>
    <message>
        <source>Waiting for the apparatus on
%1

Plug in its USB cable and switch it on: it is looked for every %2 s.</source>
        <translation>Warte auf das Gerät an
%1

Das USB-Kabel einstecken und das Gerät einschalten: Es wird alle %2 s gesucht.</translation>
    </message>
    <message>
        <source>The apparatus is not connected, so a run cannot start. The program looks for it and connects again by itself; start the run then.</source>
        <translation>Das Gerät ist nicht verbunden, daher kann keine Messung beginnen. Das Programm sucht es und verbindet sich von selbst wieder; dann die Messung starten.</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Fern</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>The log is full. The window keeps the first %1 samples and the newest one; the run journal %2 keeps every sample, and Save writes them all.</source>
        <translation>Der Messwertspeicher ist voll. Das Fenster behält die ersten %1 Messwerte und den neuesten; die Sicherungsdatei %2 behält jeden Messwert, und Speichern schreibt sie alle.</translation>
    </message>
    <message>
        <source>The log is full. The window keeps the first %1 samples and the newest one; the samples in between are not kept, as the run journal cannot be written.</source>
        <translation>Der Messwertspeicher ist voll. Das Fenster behält die ersten %1 Messwerte und den neuesten; die Messwerte dazwischen gehen verloren, da die Sicherungsdatei nicht geschrieben werden kann.</translation>
    </message>
    <message>
        <source>The run journal %1 holds an earlier unsaved run and cannot be renamed (%2), so this run has no journal. Its samples stay in the window; save them when it ends.</source>
        <translation>Die Sicherungsdatei %1 enthält eine frühere, nicht gespeicherte Messung und kann nicht umbenannt werden (%2), daher hat diese Messung keine Sicherungsdatei. Ihre Messwerte bleiben im Fenster; nach dem Ende speichern.</translation>
    </message>
    <message>
        <source>The run journal %1 cannot be written: %2. The run goes on and its samples stay in the window; save them when it ends.</source>
        <translation>Die Sicherungsdatei %1 kann nicht geschrieben werden: %2. Die Messung läuft weiter, und ihre Messwerte bleiben im Fenster; nach dem Ende speichern.</translation>
    </message>
    <message>
        <source>An unsaved run was found in %1, but it %2.</source>
        <translation>In %1 wurde eine nicht gespeicherte Messung gefunden, aber %2.</translation>
    </message>
    <message>
        <source>Unsaved run</source>
        <translation>Nicht gespeicherte Messung</translation>
    </message>
    <message>
        <source>The unsaved run %1 cannot be renamed: %2.</source>
        <translation>Die nicht gespeicherte Messung %1 kann nicht umbenannt werden: %2.</translation>
    </message>
    <message>
        <source>The unsaved run %1 cannot be loaded: %2.</source>
        <translation>Die nicht gespeicherte Messung %1 kann nicht geladen werden: %2.</translation>
    </message>
    <message>
        <source>Cannot print: no printer is available.</source>
        <translation>Drucken nicht möglich: Es ist kein Drucker verfügbar.</translation>
    </message>
    <message>
        <source>Cannot print on &quot;%1&quot;: the document could not be started.</source>
        <translation>Drucken auf „%1“ nicht möglich: Das Dokument konnte nicht begonnen werden.</translation>
    </message>
    <message>
        <source>Select Measure Directory</source>
        <translation>Messwertordner wählen</translation>
    </message>
    <message>
        <source>Measure is on!</source>
        <translation>Messung läuft!</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Measurement is not saved! Save?</source>
        <translation>Messung ist nicht gespeichert! Speichern?</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Strom</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Open a measurement file</source>
        <translation>Messwertdatei öffnen</translation>
    </message>
    <message>
        <source>Save the measured run</source>
        <translation>Messung speichern</translation>
    </message>
    <message>
        <source>Print the chart</source>
        <translation>Diagramm drucken</translation>
    </message>
    <message>
        <source>Peltier &amp; Seebeck effects</source>
        <translation>Peltier- und Seebeck-Effekt</translation>
    </message>
    <message>
        <source>Peltier</source>
        <translation>Peltier</translation>
    </message>
    <message>
        <source>Thermo V</source>
        <translation>Thermo-U</translation>
    </message>
    <message numerus="yes">
        <source>A Peltier run was not saved: %n samples, the last one at %1 s, written %2.

Load it? No keeps it in the measurement folder under a name with its date and time.</source>
        <translation>
            <numerusform>Eine Peltier-Messung wurde nicht gespeichert: %n Messwert bei %1 s, geschrieben %2.

Laden? Nein behält sie im Messwertordner unter einem Namen mit Datum und Uhrzeit.</numerusform>
            <numerusform>Eine Peltier-Messung wurde nicht gespeichert: %n Messwerte, der letzte bei %1 s, geschrieben %2.

Laden? Nein behält sie im Messwertordner unter einem Namen mit Datum und Uhrzeit.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>A Seebeck run was not saved: %n samples, the last one at %1 s, written %2.

Load it? No keeps it in the measurement folder under a name with its date and time.</source>
        <translation>
            <numerusform>Eine Seebeck-Messung wurde nicht gespeichert: %n Messwert bei %1 s, geschrieben %2.

Laden? Nein behält sie im Messwertordner unter einem Namen mit Datum und Uhrzeit.</numerusform>
            <numerusform>Eine Seebeck-Messung wurde nicht gespeichert: %n Messwerte, der letzte bei %1 s, geschrieben %2.

Laden? Nein behält sie im Messwertordner unter einem Namen mit Datum und Uhrzeit.</numerusform>
        </translation>
    </message>
    <message>
        <source>Copy result	%1</source>
        <translation>Ergebnis kopieren	%1</translation>
    </message>
    <message>
        <source>Show the table of fit results</source>
        <translation>Tabelle der Fit-Ergebnisse zeigen</translation>
    </message>
    <message>
        <source>Show or hide the residuals of the fit under the chart</source>
        <translation>Residuen des Fits unter dem Diagramm zeigen oder ausblenden</translation>
    </message>
    <message>
        <source>Save the chart as a JPEG image in the image folder; right click or Ctrl+Shift+E: as PNG, SVG, PDF or JPEG where you choose</source>
        <translation>Diagramm als JPEG-Bild im Bildordner speichern; Rechtsklick oder Strg+Umschalt+E: als PNG, SVG, PDF oder JPEG an einem wählbaren Ort</translation>
    </message>
    <message>
        <source>Set every range to the data shown</source>
        <translation>Alle Bereiche an die angezeigten Daten anpassen</translation>
    </message>
    <message>
        <source>Freeze the chart while the run goes on; again: catch up with the run</source>
        <translation>Diagramm anhalten, während die Messung weiterläuft; erneut: zum aktuellen Stand der Messung springen</translation>
    </message>
    <message>
        <source>Large text: the chart&apos;s texts, lines and dots and the values beside it twice as large, for a projector; remembered</source>
        <translation>Große Schrift: Texte, Linien und Punkte des Diagramms und die Werte daneben doppelt so groß, für den Beamer; wird gespeichert</translation>
    </message>
    <message>
        <source>Draw one or more other measurement files over this one; right click: remove the one added last</source>
        <translation>Eine oder mehrere weitere Messwertdateien über diese zeichnen; Rechtsklick: die zuletzt hinzugefügte entfernen</translation>
    </message>
    <message>
        <source>unsaved run</source>
        <translation>nicht gespeicherte Messung</translation>
    </message>
    <message>
        <source>Image written: %1</source>
        <translation>Bild gespeichert: %1</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>SVG image (*.svg)</source>
        <translation>SVG-Bild (*.svg)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>JPEG image (*.jpg *.jpeg)</source>
        <translation>JPEG-Bild (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: an image is written as PNG, SVG, PDF or JPEG, so its name ends in .png, .svg, .pdf or .jpg.</source>
        <translation>„%1“ kann nicht gespeichert werden: Bilder werden als PNG, SVG, PDF oder JPEG geschrieben, der Name endet also auf .png, .svg, .pdf oder .jpg.</translation>
    </message>
    <message>
        <source>%1: Enter or a click takes it; past the other end of the range, the two are exchanged. Backspace outside the edits undoes a change</source>
        <translation>%1: Enter oder ein Klick übernimmt den Wert; liegt er jenseits des anderen Endes, werden beide getauscht. Rücktaste außerhalb der Eingabefelder macht eine Änderung rückgängig</translation>
    </message>
    <message>
        <source>Left click: halve the time range; right click: double it. Backspace undoes</source>
        <translation>Linksklick: Zeitbereich halbieren; Rechtsklick: verdoppeln. Rücktaste macht rückgängig</translation>
    </message>
    <message>
        <source>Left click: halve the temperature range; right click: double it. Backspace undoes</source>
        <translation>Linksklick: Temperaturbereich halbieren; Rechtsklick: verdoppeln. Rücktaste macht rückgängig</translation>
    </message>
    <message>
        <source>Left click: halve the U_T range; right click: double it. Backspace undoes</source>
        <translation>Linksklick: U_T-Bereich halbieren; Rechtsklick: verdoppeln. Rücktaste macht rückgängig</translation>
    </message>
    <message>
        <source>Start of the time range in s</source>
        <translation>Beginn des Zeitbereichs in s</translation>
    </message>
    <message>
        <source>End of the time range in s</source>
        <translation>Ende des Zeitbereichs in s</translation>
    </message>
    <message>
        <source>Lowest temperature shown in °C</source>
        <translation>Kleinste angezeigte Temperatur in °C</translation>
    </message>
    <message>
        <source>Highest temperature shown in °C</source>
        <translation>Größte angezeigte Temperatur in °C</translation>
    </message>
    <message>
        <source>Lowest U_T shown in mV</source>
        <translation>Kleinste angezeigte U_T in mV</translation>
    </message>
    <message>
        <source>Highest U_T shown in mV</source>
        <translation>Größte angezeigte U_T in mV</translation>
    </message>
    <message>
        <source>Seebeck data: switch between U_T against the temperature difference and the curves against time</source>
        <translation>Seebeck-Daten: zwischen U_T über der Temperaturdifferenz und den Kurven über der Zeit umschalten</translation>
    </message>
    <message>
        <source>Seebeck data: the first click shows two markers, which the left button drags; the second fits the line U = a·ΔT + b between them</source>
        <translation>Seebeck-Daten: der erste Klick zeigt zwei Marker, die die linke Maustaste verschiebt; der zweite passt die Gerade U = a·ΔT + b zwischen ihnen an</translation>
    </message>
    <message>
        <source>Peltier data: the first click shows two markers, which the left button drags; the second fits the decay ΔT = A·exp(-βt) + T_inf between them</source>
        <translation>Peltier-Daten: der erste Klick zeigt zwei Marker, die die linke Maustaste verschiebt; der zweite passt den Abfall ΔT = A·exp(-βt) + T_inf zwischen ihnen an</translation>
    </message>
    <message>
        <source>Start a Seebeck run; click again to stop it</source>
        <translation>Seebeck-Messung starten; erneuter Klick beendet sie</translation>
    </message>
    <message>
        <source>Start a Peltier run with the current beside Current set; click again to stop it</source>
        <translation>Peltier-Messung mit dem Strom neben „Strom setzen“ starten; erneuter Klick beendet sie</translation>
    </message>
    <message>
        <source>Send the current of the edit beside it to the apparatus</source>
        <translation>Den Strom aus dem Feld daneben an das Gerät senden</translation>
    </message>
    <message>
        <source>Current in A: Enter or a click sends it to the apparatus</source>
        <translation>Strom in A: Enter oder ein Klick sendet ihn an das Gerät</translation>
    </message>
    <message>
        <source>How the chart follows a run: Grow widens a range a sample leaves, Follow fits every range to the run, Last N s scrolls; remembered</source>
        <translation>Wie das Diagramm einer Messung folgt: Erweitern vergrößert einen Bereich, den ein Messwert verlässt, Mitführen passt alle Bereiche der Messung an, Nur N s zeigt die letzten N Sekunden; wird gespeichert</translation>
    </message>
    <message>
        <source>Pe&amp;ltier off</source>
        <translation>&amp;Peltier aus</translation>
    </message>
    <message>
        <source>See&amp;back off</source>
        <translation>Seebec&amp;k aus</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Ima&amp;ge</source>
        <translation>B&amp;ild</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Time</source>
        <translation>&amp;Zeit</translation>
    </message>
    <message>
        <source>Te&amp;mperature</source>
        <translation>Te&amp;mperatur</translation>
    </message>
    <message>
        <source>&amp;U_T</source>
        <translation>&amp;U_T</translation>
    </message>
    <message>
        <source>See&amp;beck off</source>
        <translation>Seebec&amp;k aus</translation>
    </message>
    <message>
        <source>&amp;X</source>
        <translation>&amp;X</translation>
    </message>
    <message>
        <source>&amp;Current set</source>
        <translation>Str&amp;om setzen</translation>
    </message>
    <message>
        <source>R&amp;eLoad</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Results</source>
        <translation>Er&amp;gebnisse</translation>
    </message>
    <message>
        <source>Resi&amp;duals</source>
        <translation>&amp;Residuen</translation>
    </message>
    <message>
        <source>Time minimum</source>
        <translation>Zeit, Minimum</translation>
    </message>
    <message>
        <source>Time maximum</source>
        <translation>Zeit, Maximum</translation>
    </message>
    <message>
        <source>Temperature minimum</source>
        <translation>Temperatur, Minimum</translation>
    </message>
    <message>
        <source>Temperature maximum</source>
        <translation>Temperatur, Maximum</translation>
    </message>
    <message>
        <source>U_T minimum</source>
        <translation>U_T, Minimum</translation>
    </message>
    <message>
        <source>U_T maximum</source>
        <translation>U_T, Maximum</translation>
    </message>
    <message>
        <source>Current in A</source>
        <translation>Strom in A</translation>
    </message>
    <message>
        <source>X view</source>
        <translation>X-Ansicht</translation>
    </message>
    <message>
        <source>Chart during a run</source>
        <translation>Diagramm während einer Messung</translation>
    </message>
    <message>
        <source>Pe&amp;ltier on</source>
        <translation>&amp;Peltier an</translation>
    </message>
    <message>
        <source>See&amp;beck on</source>
        <translation>Seebec&amp;k an</translation>
    </message>
    <message>
        <source>Fit li&amp;near</source>
        <translation>Gerade&amp;nfit</translation>
    </message>
    <message>
        <source>F&amp;it exp.</source>
        <translation>&amp;Exp.-Fit</translation>
    </message>
    <message>
        <source>Select i&amp;nterval</source>
        <translation>Marker setze&amp;n</translation>
    </message>
    <message>
        <source>Select &amp;interval</source>
        <translation>Mark&amp;er setzen</translation>
    </message>
    <message>
        <source>another window</source>
        <translation>einem anderen Fenster</translation>
    </message>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1 (Prozess %2)</translation>
    </message>
    <message>
        <source>A run is being recorded in this measurement folder by %1, which holds the run journal %2, so this run has no journal. Its samples stay in the window; save them when it ends.</source>
        <translation>In diesem Messordner zeichnet %1 eine Messung auf und hält die Sicherungsdatei %2, daher hat diese Messung keine Sicherungsdatei. Ihre Messwerte bleiben im Fenster; nach dem Ende speichern.</translation>
    </message>
    <message>
        <source>A run is being recorded in this measurement folder by %1. Its run journal %2 is left to it.</source>
        <translation>In diesem Messordner zeichnet %1 eine Messung auf. Ihre Sicherungsdatei %2 bleibt unberührt.</translation>
    </message>
    <message>
        <source>Write the samples for a spreadsheet: one workbook with a sheet for the log, each compared file and the fit results, or CSV files</source>
        <translation>Messwerte für eine Tabellenkalkulation schreiben: eine Arbeitsmappe mit einem Blatt für die Messung, jede verglichene Datei und die Fit-Ergebnisse, oder CSV-Dateien</translation>
    </message>
</context>
<context>
    <name>thermex::app::ViewControls</name>
    <message>
        <source>Large text</source>
        <translation>Große Schrift</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Erweitern</translation>
    </message>
    <message>
        <source>Follow</source>
        <translation>Mitführen</translation>
    </message>
    <message>
        <source>Last %1 s</source>
        <translation>Nur %1 s</translation>
    </message>
    <message>
        <source>&amp;Autoscale</source>
        <translation>&amp;Autoskala</translation>
    </message>
    <message>
        <source>Pause vie&amp;w</source>
        <translation>S&amp;tandbild</translation>
    </message>
    <message>
        <source>Resume vie&amp;w</source>
        <translation>For&amp;tsetzen</translation>
    </message>
</context>
<context>
    <name>thermex::chart::ThermoChart</name>
    <message>
        <source>Temperature [C]</source>
        <translation>Temperatur [°C]</translation>
    </message>
    <message>
        <source> U_T [mV]</source>
        <translation> U_T [mV]</translation>
    </message>
    <message>
        <source>Time [s]</source>
        <translation>Zeit [s]</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>Residuum</translation>
    </message>
    <message>
        <source>Residual [mV]</source>
        <translation>Residuum [mV]</translation>
    </message>
    <message>
        <source>Residual [C]</source>
        <translation>Residuum [°C]</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Marker 1</source>
        <translation>Marker 1</translation>
    </message>
    <message>
        <source>Marker 2</source>
        <translation>Marker 2</translation>
    </message>
    <message>
        <source>Between the markers</source>
        <translation>Zwischen den Markern</translation>
    </message>
    <message>
        <source>The arrow keys move marker %1</source>
        <translation>Die Pfeiltasten verschieben Marker %1</translation>
    </message>
</context>
</TS>
