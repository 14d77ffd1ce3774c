#pragma once
// Properties registered twice: the same CEP, municipality, ITR number, state, state registration (null and
// '0' alike), social-security register (null differs from 0), country and currency, compared over every
// property; only the properties of type 2 are listed. The audit finds the groups and the merge lists them,
// so both read them here. A group travels from the audit to the merge as its codes, "10;11".

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct ImoveisDuplicadosLCDPR {
    // Every listed field of the properties, by code; the columns of kCamposImovelDuplicadoLCDPR.
    std::unique_ptr<fw::RowSet> imoveis;
    // Rows of `imoveis` of each group, by code; groups by their lowest code.
    std::vector<std::vector<std::size_t>> grupos;
};

inline constexpr const char* kCamposImovelDuplicadoLCDPR =
    "CODIGOIMOVEL, NOMEIMOVEL, TIPOIMOVEL, CEP, ENDERECO, NUM, COMPL, BAIRRO, CODIGOMUNIC, CADITR, "
    "SIGLAESTADO, INSCRESTADUAL, CADPREVID, CODIGOPAISISO, CODIGOMOEDA";

ImoveisDuplicadosLCDPR CarregarImoveisDuplicadosLCDPR(fw::Conexao& con);

std::string FiltroGrupoImoveisLCDPR(const std::vector<std::int64_t>& codigos);
// The codes of a group's text; raises EnField on `pFiltro` for anything but codes separated by ";".
std::vector<std::int64_t> LerFiltroImoveisLCDPR(std::string_view filtro);

} // namespace vorn
