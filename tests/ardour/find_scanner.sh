# Sourced by the Ardour tests: sets scanner to Ardour 7's plug-in scanner, which the Debian package
# installs in Ardour's private library folder, or fails through the caller's fail(). The caller may
# set scanner_name to ardour-vst3-scanner for the VST3 one.
scanner_name="${scanner_name:-ardour-vst-scanner}"
scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner="$(dpkg -L ardour 2>/dev/null | grep -m1 "/$scanner_name\$" || true)"
fi
if [ -z "$scanner" ] || [ ! -x "$scanner" ]; then
  for candidate in /usr/lib/ardour7/"$scanner_name" /usr/lib/ardour*/"$scanner_name"; do
    if [ -x "$candidate" ]; then scanner="$candidate"; break; fi
  done
fi
{ [ -n "$scanner" ] && [ -x "$scanner" ]; } ||
  fail "Ardour's $scanner_name was not found (install the Debian package 'ardour')"
