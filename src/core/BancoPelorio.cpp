/*
 * Returns true without opening anything or writing to `clienteID`.
 */
#include "core/BancoPelorio.h"

bool abreBancoPelorio(const ConfigPelorio &, const Segredos &, qint16 *) { return true; }
