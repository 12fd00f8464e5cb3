# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by test.sh and run.sh.

PACOTES=(
  cmake ninja-build g++ clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-5compat-dev qt6-svg-dev
  libsqlite3-dev sqlite3 zlib1g-dev libssl-dev
  xvfb xauth poppler-utils imagemagick
)

instala_dependencias() {
  local faltando=()
  local pacote
  for pacote in "${PACOTES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q "install ok installed"; then
      faltando+=("$pacote")
    fi
  done
  [ ${#faltando[@]} -eq 0 ] && return 0
  echo "Instalando: ${faltando[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltando[@]}"
}

compila() {
  if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
  fi
  cmake --build build
}
