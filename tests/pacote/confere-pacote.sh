#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, unpacks it into a temporary root (dpkg-deb -x) and checks
# what an installation gets: the two programs in /usr/bin, the desktop entry and its icon, the declared
# dependencies, and a packaged program that runs (it creates a database from the schema it carries).
#   confere-pacote.sh BUILD_FOLDER VERSION
set -euo pipefail
compilacao=$(readlink -f "$1")
versao=$2
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

for programa in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate; do
  command -v "$programa" >/dev/null || falha "falta o programa $programa (./test.sh instala os pacotes)."
done

cpack -G DEB --config "$compilacao/CPackConfig.cmake" -B "$temp/saida" >"$temp/cpack.log" 2>&1 ||
  { cat "$temp/cpack.log" >&2; falha "cpack não gerou o pacote."; }
pacote="$temp/saida/quarela_${versao}_amd64.deb"
[ -f "$pacote" ] || { ls "$temp/saida" >&2; falha "o pacote não se chama quarela_${versao}_amd64.deb."; }

raiz="$temp/raiz"
dpkg-deb -x "$pacote" "$raiz"
for arquivo in usr/bin/quarela usr/bin/quarela-cli; do
  [ -x "$raiz/$arquivo" ] || falha "falta /$arquivo no pacote."
done
entrada="$raiz/usr/share/applications/quarela.desktop"
[ -f "$entrada" ] || falha "falta a entrada do menu /usr/share/applications/quarela.desktop."
desktop-file-validate "$entrada" || falha "a entrada do menu não é válida."
grep -qx "Exec=quarela" "$entrada" || falha "a entrada do menu não inicia o programa quarela."
[ -f "$raiz/usr/share/icons/hicolor/scalable/apps/quarela.svg" ] || falha "falta o ícone do programa."

[ "$(dpkg-deb -f "$pacote" Package)" = quarela ] || falha "nome do pacote errado."
[ "$(dpkg-deb -f "$pacote" Version)" = "$versao" ] || falha "versão do pacote errada."
dependencias=$(dpkg-deb -f "$pacote" Depends)
for dependencia in libqt6core6 libqt6widgets6 libsqlite3-0 libssl3 libqt6sql6-sqlite qt6-qpa-plugins \
  qt6-translations-l10n; do
  [[ "$dependencias" == *"$dependencia"* ]] || falha "o pacote não depende de $dependencia: $dependencias"
done

# The packaged, stripped command-line program runs and creates a database from the schema inside it.
mkdir "$temp/banco"
"$raiz/usr/bin/quarela-cli" criar-banco "$temp/banco" >"$temp/cli.log" 2>&1 ||
  { cat "$temp/cli.log" >&2; falha "o quarela-cli do pacote não criou o banco."; }
[ -s "$temp/banco/Dados.db" ] || falha "o quarela-cli do pacote não escreveu Dados.db."
[ "$("$raiz/usr/bin/quarela-cli" extenso 1.500,25)" = "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS" ] ||
  falha "o quarela-cli do pacote escreveu outro extenso."
echo "Pacote conferido: $(basename "$pacote")"
