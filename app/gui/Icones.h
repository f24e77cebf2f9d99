#pragma once
// Mora em ui/, comum às janelas do programa (app/gui) e às telas de configuração (screens/).
#include "ui/Icones.h"
