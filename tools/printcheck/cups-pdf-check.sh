#!/bin/sh
# Prints the three-page print layout on a CUPS-PDF queue (Debian package printer-driver-cups-pdf)
# through KorvantaPrintCheck, then checks that "lpstat -d" names the queue as the default and that
# the queue wrote a PDF of three pages. For machines with a running cupsd; not part of the test run.
# Exits 77 (skipped) without cupsd or the queue; restores the previous default at the end.
#   tools/printcheck/cups-pdf-check.sh build/bin/KorvantaPrintCheck [QUEUE] [OUTPUT-FOLDER]
# QUEUE defaults to PDF, the queue the package sets up (else: lpadmin -p PDF -E -v cups-pdf:/
# -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd); OUTPUT-FOLDER to the package's "Out ${HOME}/PDF".
set -eu

tool=${1:?usage: cups-pdf-check.sh KorvantaPrintCheck [QUEUE] [OUTPUT-FOLDER]}
queue=${2:-PDF}
out=${3:-$HOME/PDF}

skip() {
  echo "skipped: $*" >&2
  exit 77
}
command -v lpstat >/dev/null 2>&1 || skip "no CUPS client (Debian package cups-client)"
lpstat -r 2>/dev/null | grep -q "is running" || skip "cupsd is not running"
lpstat -p "$queue" >/dev/null 2>&1 || skip "no printer queue $queue"
command -v pdfinfo >/dev/null 2>&1 || skip "no pdfinfo (Debian package poppler-utils)"

previous=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
marker=$(mktemp)
restore() {
  [ -n "$previous" ] && lpoptions -d "$previous" >/dev/null 2>&1
  rm -f "$marker"
}
trap restore EXIT INT TERM

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$tool" "$queue"

default=$(lpstat -d | sed -n 's/^system default destination: //p')
if [ "$default" != "$queue" ]; then
  echo "FAIL: lpstat -d names \"$default\", not \"$queue\"" >&2
  exit 1
fi
echo "lpstat -d: $default"

# CUPS-PDF writes when the job has run through the queue.
for _ in $(seq 60); do
  pdf=$(find "$out" -maxdepth 1 -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && break
  sleep 1
done
if [ -z "$pdf" ]; then
  echo "FAIL: no new PDF in $out after 60 s (lpstat -o $queue: $(lpstat -o "$queue" | wc -l) jobs)" >&2
  exit 1
fi
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
if [ "$pages" != 3 ]; then
  echo "FAIL: $pdf has $pages pages, not 3" >&2
  exit 1
fi
echo "OK: $pdf, 3 pages"
