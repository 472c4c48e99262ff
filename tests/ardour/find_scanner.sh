# Sourced by the Ardour tests: sets scanner to Ardour 7's plug-in scanner, which the Debian package
# installs in Ardour's private library folder, or fails through the caller's fail().
scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner="$(dpkg -L ardour 2>/dev/null | grep -m1 '/ardour-vst-scanner$' || true)"
fi
if [ -z "$scanner" ] || [ ! -x "$scanner" ]; then
  for candidate in /usr/lib/ardour7/ardour-vst-scanner /usr/lib/ardour*/ardour-vst-scanner; do
    if [ -x "$candidate" ]; then scanner="$candidate"; break; fi
  done
fi
{ [ -n "$scanner" ] && [ -x "$scanner" ]; } ||
  fail "Ardour's ardour-vst-scanner was not found (install the Debian package 'ardour')"
