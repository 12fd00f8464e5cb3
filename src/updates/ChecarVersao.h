// The check for a newer version of the program on the maker's site.
#pragma once

// Checks for a newer version; with `comMensagens` it also says when the version is up to date.
// The check is not available yet: nothing is checked and nothing is shown.
void ChecaAtualizacao(bool comMensagens);
