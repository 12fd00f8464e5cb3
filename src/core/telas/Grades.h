// Column captions of the grids that show a query as it comes.
#pragma once

#include <QString>

class QAbstractItemModel;

// The caption a grid shows over a column of a query: the user's words for the program's column names
// ("RazaoSocial" is "Razão Social", "Cod" and the keys are "Código"); any other name is kept as it is.
QString TituloColuna(const QString &coluna);
// Gives every column of the model the caption of the name that its query returns (call after each new query).
void TitulaColunas(QAbstractItemModel &modelo);
