# Shared by test.sh and run.sh: installs what is missing (Debian 12, as root).
VESK_PACKAGES="cmake g++ make ccache lld pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev \
qt6-base-dev libqscintilla2-qt6-dev libgl-dev xvfb xauth imagemagick fonts-liberation adwaita-icon-theme"

vesk_install_missing() {
  local missing=()
  for p in $VESK_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
