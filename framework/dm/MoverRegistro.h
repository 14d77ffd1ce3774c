#pragma once
// Moving the current row of a screen one place up or down in the order of its rows: the order is the last
// key field of the screen (SEQ, a note's code or sequence), among the rows that share every other key field
// (the company, the header) and the grouping field when one is given. The row and its neighbour swap their
// order values in one transaction, through a free value, since the order is part of the key.

#include <string_view>

namespace fw {

class TnDMClientDataSet;

// `direcao` is "acima" or "abaixo" (ASCII case ignored); anything else raises ENError. Raises ENError with
// "É necessário gravar o registro antes" while the screen has changes not saved. The first row moves no
// higher and the last no lower: false, nothing written. When the database refuses the swap because another
// table names the row (a foreign key), nothing moves and ENError says so. After a move the screen is read
// again and stays on the moved row.
bool MoverRegistro(std::string_view direcao, TnDMClientDataSet& tela, std::string_view campoGrupo = {});
// The same with the order in `campoOrdem`, a field outside the key whose values are unique among the rows
// sharing the fields of `grupo` ("CODIGOEMPRESA").
bool MoverRegistroPorCampo(std::string_view direcao, TnDMClientDataSet& tela, std::string_view campoOrdem,
                           std::string_view grupo);

} // namespace fw
