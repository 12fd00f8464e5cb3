/*
 * Does nothing for either flag value: no fetch, no message.
 */
#include "updates/ChecarVersao.h"

void ChecaAtualizacao(bool) {}
