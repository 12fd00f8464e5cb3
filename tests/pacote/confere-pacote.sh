#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, unpacks it into a temporary root (dpkg-deb -x) and checks
# what an installation gets: the two programs in /usr/bin, the desktop entry and its icon, the declared
# dependencies, a packaged program that runs (it creates a database from the schema it carries), the manual pages,
# the copyright file and the changelog; and that lintian finds no error or warning in the package.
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

for programa in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate lintian man; do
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
[ "$("$raiz/usr/bin/quarela-cli" --version)" = "quarela-cli $versao" ] || falha "o quarela-cli do pacote diz outra versão."
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$raiz/usr/bin/quarela" --version >"$temp/versao.log" 2>&1 &&
  [ "$(cat "$temp/versao.log")" = "quarela $versao" ] || falha "quarela --version não respondeu sem tela: $(cat "$temp/versao.log")"

# The manual pages, the copyright file and the changelog (compressed as the policy asks); each manual page names
# every command of the usage text.
for arquivo in usr/share/man/man1/quarela.1.gz usr/share/man/man1/quarela-cli.1.gz usr/share/doc/quarela/copyright \
  usr/share/doc/quarela/changelog.gz; do
  [ -f "$raiz/$arquivo" ] || falha "falta /$arquivo no pacote."
done
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$raiz/usr/share/doc/quarela/copyright" || falha "o copyright não está no formato legível por máquina."
zcat "$raiz/usr/share/doc/quarela/changelog.gz" | head -1 | grep -q "^quarela ($versao) " ||
  falha "a primeira entrada do changelog não é da versão $versao."
MANWIDTH=200 man -l "$raiz/usr/share/man/man1/quarela-cli.1.gz" >"$temp/man.txt" 2>/dev/null ||
  falha "man não leu quarela-cli(1)."
"$raiz/usr/bin/quarela-cli" --help | sed -n 's/^ *quarela-cli \([a-z][a-z-]*\).*/\1/p' | sort -u >"$temp/comandos"
[ -s "$temp/comandos" ] || falha "quarela-cli --help não listou comandos."
while read -r comando; do
  grep -q "^ *$comando\b" "$temp/man.txt" || falha "quarela-cli(1) não descreve o comando $comando."
done <"$temp/comandos"

# lintian, Debian's own check of packages, finds nothing at error or warning level.
situacao=0
lintian --fail-on none --no-tag-display-limit "$pacote" >"$temp/lintian.log" 2>&1 || situacao=$?
[ "$situacao" -eq 0 ] || { cat "$temp/lintian.log" >&2; falha "lintian não conferiu o pacote (saída $situacao)."; }
if grep -E "^[EW]: " "$temp/lintian.log" >&2; then
  falha "lintian achou erros ou avisos no pacote."
fi
echo "Pacote conferido: $(basename "$pacote")"
