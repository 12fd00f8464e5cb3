#include "Testes.h"
