#!/usr/bin/env bash
# Takes every screenshot of the user manual (docs/manual/imagens/*.png).
#
# It builds nothing: it runs the program that ./test.sh built in build/ (or the one named by QUARELA_PROGRAMA, with
# quarela-cli beside it, which makes the signing key of the ECF files) under a private Xvfb of 1024x768, in a temporary folder with its own HOME and XDG folders, on a database filled
# with the fictitious shop of docs/manual/demonstracao.sql. The IBPT table the manual imports is a small CSV the
# script writes, valid for the current semester. Each screen is opened as a user would (a click on its
# item of the bar, then the keyboard), photographed and closed. Running it again gives the same pictures.
#
#   docs/manual/capturas.sh                       # all pictures
#   docs/manual/capturas.sh cadastro-empresas     # only the pictures whose names are given
#
# Settings: QUARELA_PROGRAMA (program), CAPTURAS_DISPLAY (X display, e.g. :89; by default Xvfb picks a free
# one), CAPTURAS_PAUSA (seconds given to a screen to open, default 1.5).
#
# Adding a screen: give its item of the bar its place in the table "itens" (when it is new) and write one block
# in the "Screens" part below, e.g. for a child window and for a dialog:
#   if quer minha-tela; then
#     item Exportar "Minha Tela"; pausa; captura minha-tela; tecla Escape
#   fi
#   if quer meu-dialogo; then
#     item Exportar "Meu Diálogo"; espera_janela "Título do diálogo"
#     captura meu-dialogo "janela:Título do diálogo"; tecla Escape
#   fi
set -euo pipefail

raiz=$(cd "$(dirname "$0")/../.." && pwd)
manual="$raiz/docs/manual"
programa=${QUARELA_PROGRAMA:-$raiz/build/quarela}
cli="$(dirname "$programa")/quarela-cli"
display=${CAPTURAS_DISPLAY:-}
espera_tela=${CAPTURAS_PAUSA:-1.5}
destino="$manual/imagens"

falta=()
for ferramenta in Xvfb xdotool import convert sqlite3; do
  command -v "$ferramenta" >/dev/null 2>&1 || falta+=("$ferramenta")
done
if [ ${#falta[@]} -gt 0 ]; then
  echo "capturas.sh: faltam os programas: ${falta[*]}" >&2
  echo "Instale-os com: apt-get install xvfb xdotool imagemagick sqlite3" >&2
  exit 1
fi
for executavel in "$programa" "$cli"; do
  if [ ! -x "$executavel" ]; then
    echo "capturas.sh: o programa $executavel não existe; compile-o com ./test.sh ou informe QUARELA_PROGRAMA." >&2
    exit 1
  fi
done
if [ -n "$display" ] && [ -e "/tmp/.X11-unix/X${display#:}" ]; then
  echo "capturas.sh: a tela $display já está em uso; escolha outra com CAPTURAS_DISPLAY=:NN." >&2
  exit 1
fi

# A fixed folder, so that the paths the screens show are the same at every run.
pasta="${TMPDIR:-/tmp}/quarela-manual"
rm -rf "$pasta"
mkdir -p "$pasta"
pid_xvfb=""
pid_programa=""
pid_vigia=""

limpa() {
  local estado=$?
  set +e
  if [ "$estado" -ne 0 ] && [ -f "$pasta/quarela.log" ]; then
    cp "$pasta/quarela.log" "${TMPDIR:-/tmp}/quarela-captura-falha.log"
    echo "capturas.sh: a saída do programa ficou em ${TMPDIR:-/tmp}/quarela-captura-falha.log" >&2
  fi
  [ -n "$pid_programa" ] && kill "$pid_programa" 2>/dev/null
  [ -n "$pid_vigia" ] && wait "$pid_vigia" 2>/dev/null
  [ -n "$pid_xvfb" ] && kill "$pid_xvfb" 2>/dev/null && wait "$pid_xvfb" 2>/dev/null
  rm -rf "$pasta"
  exit "$estado"
}
trap limpa EXIT
trap 'exit 130' INT TERM

pedidas=("$@")
# True when the picture NAME was asked for (all of them when none was named).
quer() {
  [ ${#pedidas[@]} -eq 0 ] && return 0
  local p
  for p in "${pedidas[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

if [ -n "$display" ]; then
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$pasta/xvfb.log" 2>&1 &
  pid_xvfb=$!
else
  # Xvfb chooses a free display and writes its number.
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$pasta/xvfb.log" 2>&1 5>"$pasta/display" &
  pid_xvfb=$!
  for _ in $(seq 50); do
    [ -s "$pasta/display" ] && break
    sleep 0.1
  done
  display=":$(head -1 "$pasta/display" 2>/dev/null)"
fi
export DISPLAY="$display"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || { echo "capturas.sh: o Xvfb não iniciou (veja $pasta/xvfb.log)" >&2; exit 1; }

# The program runs from a copy in the temporary folder, with its settings and data there too.
mkdir -p "$pasta/home/Desktop" "$pasta/config/Quarela" "$pasta/dados" "$pasta/runtime"
chmod 700 "$pasta/runtime"
cp "$programa" "$pasta/quarela"
conf="$pasta/config/Quarela/Quarela.conf"
cat >"$conf" <<'FIM'
[Dados]
UtilizaPL=0
[Atualizacao]
Site=https://127.0.0.1:1
Espelho=https://127.0.0.1:1
FIM

inicia() {
  rm -f "$pasta/quarela.pid"
  (
    cd "$pasta"
    env -i PATH="$PATH" HOME="$pasta/home" XDG_CONFIG_HOME="$pasta/config" XDG_DATA_HOME="$pasta/dados" \
      XDG_RUNTIME_DIR="$pasta/runtime" DISPLAY="$display" LANG=C.UTF-8 ./quarela >>"$pasta/quarela.log" 2>&1 &
    echo $! >"$pasta/quarela.pid"
    wait $! && estado=0 || estado=$?
    echo "o programa terminou com o estado $estado" >>"$pasta/quarela.log"
  ) &
  pid_vigia=$!
  while [ ! -s "$pasta/quarela.pid" ]; do sleep 0.1; done
  pid_programa=$(cat "$pasta/quarela.pid")
  espera_janela "Quarela v" 20
  sleep 1.5 # the splash
}

para() {
  kill "$pid_programa" 2>/dev/null || true
  wait "$pid_vigia" 2>/dev/null || true
  pid_programa=""
  pid_vigia=""
}

# Waits (at most SECONDS) for a window whose title contains TEXT and gives it the keyboard.
espera_janela() {
  local texto=$1 limite=${2:-10} janela="" i
  for i in $(seq $((limite * 10))); do
    janela=$(xdotool search --onlyvisible --name "$texto" 2>/dev/null | tail -1) && [ -n "$janela" ] && break
    sleep 0.1
  done
  if [ -z "$janela" ]; then
    echo "capturas.sh: a janela \"$texto\" não abriu " >&2
    import -window root "${TMPDIR:-/tmp}/quarela-captura-falha.png" 2>/dev/null || true
    exit 1
  fi
  xdotool windowfocus "$janela" 2>/dev/null || true
  sleep 0.3
}

clica() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.4; }
pausa() { sleep "${1:-$espera_tela}"; }
tecla() { xdotool key --delay 80 "$@"; sleep 0.3; }
digita() { xdotool type --delay 40 "$1"; sleep 0.2; }
# Types the date DDMMAAAA into the date field at X Y: the click puts the cursor in it, Tab and Shift+Tab select its
# day, and the digits fill day, month and year.
data() { clica "$1" "$2"; tecla Tab shift+Tab; xdotool type --delay 80 "$3"; sleep 0.2; }

# Where each item of the bar on the left is, with "Ferramentas" and "Ajuda" opened (abre_ferramentas, below). The
# items of "Relatórios" are where they are while that group is opened too (its title at "Relatórios/"): the reports'
# block opens it and closes it again. Two tables: the bar's items are 28 pixels apart in some builds and 26 in
# others ("compacta"); abre_ferramentas tells which one the program uses.
declare -A itens=(
  [Cadastros/Empresas]="60 60" [Cadastros/Participantes]="60 88" [Cadastros/Produtos]="60 116"
  [Lançamentos/NF - Mod. 1]="60 194" [Lançamentos/NF - Mod. 2]="60 222"
  [Lançamentos/Cupom Fiscal]="60 254" [Lançamentos/Documentos ECF]="60 282"
  [Exportar/REDF - Mod. 1]="60 360" [Exportar/REDF - Mod. 2]="60 388" [Exportar/REDF - ECF]="60 416"
  [Exportar/Pelorio]="60 448" [Exportar/Contmatic]="60 476"
  [Relatórios/]="60 490" [Relatórios/Notas Fiscais]="60 526" [Relatórios/Cupons Fiscais]="60 554"
  [Relatórios/Documentos do ECF]="60 582" [Relatórios/Produtos]="60 610"
  [Ferramentas/Reparar]="60 573" [Ferramentas/Backupear]="60 605" [Ferramentas/Restaurar]="60 633"
  [Ferramentas/Importar tabela IBPT]="60 665" [Ferramentas/Parâmetros]="60 693"
)
declare -A itens_compacta=(
  [Cadastros/Empresas]="60 59" [Cadastros/Participantes]="60 85" [Cadastros/Produtos]="60 111"
  [Lançamentos/NF - Mod. 1]="60 187" [Lançamentos/NF - Mod. 2]="60 213"
  [Lançamentos/Cupom Fiscal]="60 243" [Lançamentos/Documentos ECF]="60 269"
  [Exportar/REDF - Mod. 1]="60 345" [Exportar/REDF - Mod. 2]="60 371" [Exportar/REDF - ECF]="60 397"
  [Exportar/Pelorio]="60 427" [Exportar/Contmatic]="60 453"
  [Relatórios/]="60 468" [Relatórios/Notas Fiscais]="60 503" [Relatórios/Cupons Fiscais]="60 529"
  [Relatórios/Documentos do ECF]="60 555" [Relatórios/Produtos]="60 581"
  [Ferramentas/Reparar]="60 550" [Ferramentas/Backupear]="60 580" [Ferramentas/Restaurar]="60 606"
  [Ferramentas/Importar tabela IBPT]="60 636" [Ferramentas/Parâmetros]="60 662"
)
compacta=0
# True when the point X Y of the screen is the dark blue of a group's title.
titulo_em() {
  local cor
  cor=$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1)
  [[ $cor == *"#1D4B6E"* ]]
}
# Opens "Ajuda" and then "Ferramentas" (closed when the program starts). N (default 0) items more in "Exportar"
# move both down. Which layout the bar has shows at the point 200 300: the title "Exportar" in the compact one, the
# space above it in the other.
abre_ferramentas() {
  local n=${1:-0} ferramentas ajuda passo
  if titulo_em 200 300; then
    compacta=1 passo=26 ferramentas=515 ajuda=562
  else
    compacta=0 passo=28 ferramentas=537 ajuda=584
  fi
  clica 60 $((ajuda + passo * n)); clica 60 $((ferramentas + passo * n))
  if ! titulo_em 200 $((ferramentas + passo * n)) || titulo_em 200 $((ajuda + passo * n)); then
    echo "capturas.sh: o grupo Ferramentas não abriu" >&2
    import -window root "${TMPDIR:-/tmp}/quarela-captura-falha.png" 2>/dev/null || true
    exit 1
  fi
}
# Clicks the item LABEL of the group GROUP in the bar on the left.
item() {
  local onde
  if [ "$compacta" = 1 ]; then onde=${itens_compacta["$1/$2"]:-}; else onde=${itens["$1/$2"]:-}; fi
  [ -n "$onde" ] || { echo "capturas.sh: item desconhecido: $1/$2" >&2; exit 1; }
  xdotool mousemove $onde click 1
  sleep 0.2
}

# Saves the screen as imagens/NAME.png, 8-bit. CROP (WxH+X+Y) keeps only that part of the screen.
captura() {
  local nome=$1 recorte=${2:-}
  sleep 0.3
  if ! kill -0 "$pid_programa" 2>/dev/null; then
    echo "capturas.sh: o programa terminou antes da imagem $nome" >&2
    exit 1
  fi
  xdotool mousemove 1023 767 # the pointer out of the picture
  sleep 0.2
  if [ -n "$recorte" ] && [ "${recorte#janela:}" != "$recorte" ]; then
    # "janela:TITLE": only that window (a dialog)
    import -window "$(xdotool search --onlyvisible --name "${recorte#janela:}" | tail -1)" "$pasta/tela.png"
    recorte=""
  else
    import -window root "$pasta/tela.png"
  fi
  if [ -n "$recorte" ]; then
    convert "$pasta/tela.png" -crop "$recorte" +repage "$pasta/tela.png"
  fi
  convert "$pasta/tela.png" -strip -colors 256 "PNG8:$destino/$nome.png"
  echo "imagens/$nome.png"
}

mkdir -p "$destino"

# ---- First start: the program creates Dados.db; then the demonstration shop goes in by SQL. ----
inicia
if quer primeira-execucao; then captura primeira-execucao; fi
para
banco="$pasta/dados/Quarela/Dados.db"
[ -f "$banco" ] || { echo "capturas.sh: o primeiro início não criou $banco" >&2; exit 1; }
sqlite3 -bail "$banco" <"$manual/demonstracao.sql"
# The key that signs the ECF files, where the program looks for it: chave-ead.pem beside Quarela.conf.
"$cli" gerar-chave "$pasta/config/Quarela/chave-ead.pem" >/dev/null
# The IBPT table of São Paulo for the shop's five products, in the official form (Windows-1252, CR LF), valid for
# the current semester so that no start warns that it has expired.
ano=$(date +%Y)
if [ "$(date +%-m)" -le 6 ]; then
  semestre=1 vigencia="01/01/$ano;30/06/$ano"
else
  semestre=2 vigencia="01/07/$ano;31/12/$ano"
fi
versao_ibpt="${ano:2}.$semestre.A"
tabela_ibpt="TabelaIBPTaxSP$versao_ibpt.csv"
{
  echo "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;versao;fonte"
  for linha in "52041100;;0;Linhas para costurar, de algodão;13.45;16.02;18.00;0.00" \
    "58063200;;0;Fitas de fibras sintéticas ou artificiais;13.45;16.02;18.00;0.00" \
    "96062100;;0;Botões de plásticos ou de outros materiais;13.45;16.02;18.00;0.00" \
    "82130000;;0;Tesouras e suas lâminas;13.45;16.02;18.00;0.00" \
    "73194000;;0;Alfinetes de segurança e outros alfinetes de aço;13.45;16.02;18.00;0.00"; do
    echo "$linha;$vigencia;5B8E1C;$versao_ibpt;IBPT/empresometro.com.br"
  done
} | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' >"$pasta/home/Desktop/$tabela_ibpt"
inicia
abre_ferramentas

# ---- Screens ----
if quer janela-principal; then captura janela-principal; fi

# Registers
if quer cadastro-empresas || quer pesquisa-empresas || quer ecfs-empresa || quer aliquotas-ecf; then
  item Cadastros Empresas; pausa
  captura cadastro-empresas
  tecla F3; espera_janela "Pesquisa de Empresas"; captura pesquisa-empresas "janela:Pesquisa de Empresas"; tecla Escape
  clica 444 73 # the page "ECFs da Empresa"
  captura ecfs-empresa
  clica 400 366 3; tecla Down Return # the first printer's context menu: "Alíquotas"
  espera_janela "Alíquotas"; captura aliquotas-ecf "janela:Alíquotas"; tecla Escape
  tecla Escape
fi
if quer cadastro-participantes || quer pesquisa-participantes || quer relatorio-participantes; then
  item Cadastros Participantes; pausa
  captura cadastro-participantes
  tecla F3; espera_janela "Pesquisa de Clientes"; captura pesquisa-participantes "janela:Pesquisa de Clientes"
  tecla Escape
  if quer relatorio-participantes; then
    clica 491 43; pausa # "Imprimir": the report of the participants
    clica 250 296 # "Selecionar Todos"
    captura relatorio-participantes
    tecla Escape
  fi
  tecla Escape
fi
if quer cadastro-produtos || quer pesquisa-produtos; then
  item Cadastros Produtos; pausa
  captura cadastro-produtos
  tecla F3; espera_janela "Pesquisa de Produtos"; captura pesquisa-produtos "janela:Pesquisa de Produtos"
  tecla Escape; tecla Escape
fi


# Notas fiscais
if quer nota-modelo1 || quer nota-modelo1-totais || quer pesquisa-notas-modelo1; then
  item Lançamentos "NF - Mod. 1"; pausa 2.5
  captura nota-modelo1
  xdotool mousemove 600 400; xdotool click --repeat 12 5; pausa 0.5 # the wheel: down to the totals and the carrier
  captura nota-modelo1-totais
  tecla F3; espera_janela "Pesquisa de Notas Fiscais"
  captura pesquisa-notas-modelo1 "janela:Pesquisa de Notas Fiscais"
  tecla Escape; tecla Escape
fi
if quer nota-modelo2; then
  item Lançamentos "NF - Mod. 2"; pausa 2
  captura nota-modelo2
  tecla Escape
fi

# ECF: cupons and documents
if quer cupom-fiscal || quer pesquisa-cupons; then
  item Lançamentos "Cupom Fiscal"; pausa 2
  captura cupom-fiscal
  tecla F3; espera_janela "Pesquisa de Cupons"; captura pesquisa-cupons "janela:Pesquisa de Cupons"
  tecla Escape; tecla Escape
fi
if quer documentos-ecf; then
  item Lançamentos "Documentos ECF"; pausa 2
  captura documentos-ecf
  tecla Escape
fi

# REDF files
if quer redf-modelo1; then
  item Exportar "REDF - Mod. 1"; espera_janela "NF Paulista - Mod. 1"
  captura redf-modelo1 "janela:NF Paulista - Mod. 1"
  tecla Escape
fi
if quer redf-modelo2; then
  item Exportar "REDF - Mod. 2"; espera_janela "NF Paulista - Mod. 2"
  captura redf-modelo2 "janela:NF Paulista - Mod. 2"
  tecla Escape
fi

if quer redf-ecf; then
  item Exportar "REDF - ECF"; espera_janela "Paulista - ECF"
  clica 500 366; tecla Escape # the printer's list, closed: Tab goes on to "De" with its day selected
  tecla Tab; digita 01112026; tecla Tab; digita 10112026
  captura redf-ecf "janela:Paulista - ECF"
  tecla Escape
fi

# Reports
if quer relatorio-notas || quer relatorio-notas-visualizacao || quer relatorio-cupons || quer relatorio-documentos ||
  quer relatorio-produtos; then
  item Relatórios ""; sleep 0.3 # opens "Relatórios"
  if quer relatorio-notas || quer relatorio-notas-visualizacao; then
    item Relatórios "Notas Fiscais"; pausa
    data 250 158 01112026; data 484 158 30112026
    captura relatorio-notas
    clica 282 43; pausa 2.5 # "Visualizar"
    captura relatorio-notas-visualizacao
    tecla Escape; tecla Escape
  fi
  if quer relatorio-cupons; then
    item Relatórios "Cupons Fiscais"; pausa
    captura relatorio-cupons
    tecla Escape
  fi
  if quer relatorio-documentos; then
    item Relatórios "Documentos do ECF"; pausa
    captura relatorio-documentos
    tecla Escape
  fi
  if quer relatorio-produtos; then
    item Relatórios "Produtos"; pausa
    captura relatorio-produtos
    tecla Escape
  fi
  item Relatórios ""; sleep 0.3 # closes "Relatórios"
fi

# Accounting exports
if quer exporta-pelorio; then
  item Exportar Pelorio; espera_janela "Exportação - Pelorio"
  captura exporta-pelorio "janela:Exportação - Pelorio"
  tecla Escape
fi

# Tools
if quer backup; then
  item Ferramentas Backupear; espera_janela "Gravar Backup"
  captura backup "janela:Gravar Backup"
  tecla Escape
fi
if quer restauracao; then
  item Ferramentas Restaurar; espera_janela "Restaurar Backup"
  captura restauracao "janela:Restaurar Backup"
  tecla Escape
fi
if quer importa-ibpt || quer importa-ibpt-concluida; then
  item Ferramentas "Importar tabela IBPT"; espera_janela "Selecione a tabela do IBPT"
  digita Desktop; tecla Return; pausa 0.8
  digita "$tabela_ibpt"
  # a click on the label "Arquivos do tipo:" closes the list of names that the typing opened over it
  eval "$(xdotool search --onlyvisible --name "Selecione a tabela do IBPT" | tail -1 | xargs xdotool getwindowgeometry --shell)"
  clica $((X + 40)) $((Y + 388))
  # the whole screen cut to the dialog (a picture of the window alone misses its list of file types)
  captura importa-ibpt "${WIDTH}x${HEIGHT}+${X}+${Y}"
  tecla Return; espera_janela "Importar tabela IBPT"
  captura importa-ibpt-concluida "janela:Importar tabela IBPT"
  tecla Return
fi
if quer parametros-geral || quer parametros-proxy; then
  item Ferramentas Parâmetros; espera_janela "Parâmetros do sistema"
  captura parametros-geral "janela:Parâmetros do sistema"
  tecla ctrl+Tab; captura parametros-proxy "janela:Parâmetros do sistema"
  tecla Escape
fi

# Installation A (the one that prints its notas on a 68-line form, with the IBPT's approximate taxes): the shop's
# CNPJ is made that installation's, and the program is started again.
# The form's preview uses the IBPT table imported above.
if quer parametros-impressao || quer nota-modelo1-impressao; then
  para
  printf '[Instalacao]\nCnpjEspecialA=47.318.265/0001-04\n' >>"$conf"
  inicia
  abre_ferramentas
  item Ferramentas Parâmetros; espera_janela "Parâmetros do sistema"
  tecla ctrl+Tab ctrl+Tab Tab; digita Epson_LX300 # the page "Impressão" and its printer
  captura parametros-impressao "janela:Parâmetros do sistema"
  tecla Return # "OK"
  item Lançamentos "NF - Mod. 1"; pausa 2.5
  clica 530 43; espera_janela "Quarela - Nota Fiscal" # "Imprimir"
  captura nota-modelo1-impressao "janela:Quarela - Nota Fiscal"
  tecla Escape; tecla Escape
fi

# Installation B (the one that exports to Contmatic and prints its notas on a 92-line form or as an A4 copy). Keep
# this block last: the item "Contmatic" moves the groups below it.
if quer exporta-contmatic || quer nota-modelo1-imprimir-b; then
  para
  sed -i '/^CnpjEspecialA=/d' "$conf" # the program may have rewritten the file: one group "Instalacao" stays
  if grep -q '^\[Instalacao\]$' "$conf"; then
    sed -i 's|^\[Instalacao\]$|&\nCnpjEspecialB=47.318.265/0001-04|' "$conf"
  else
    printf '[Instalacao]\nCnpjEspecialB=47.318.265/0001-04\n' >>"$conf"
  fi
  inicia
  abre_ferramentas 1 # "Exportar" has the item "Contmatic"
  if quer nota-modelo1-imprimir-b; then
    item Lançamentos "NF - Mod. 1"; pausa 2.5
    clica 530 43 # "Imprimir" opens its menu
    captura nota-modelo1-imprimir-b
    tecla Escape; tecla Escape
  fi
  item Exportar Contmatic; pausa
  captura exporta-contmatic
  tecla Escape
fi
