#pragma once
// The checks the standard chart configuration and the company chart configuration share: account ranges,
// group masks, group types, distinct statement plans, and the typing and laying out of the client and
// supplier classifications.

#include "framework/data/TnClientDataSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

struct IntervaloContas {
    std::int64_t inicio = 0;
    std::int64_t fim = 0;
};

// Supplier, client and chart ranges must not overlap and none may be inverted; a failure is a field error
// on `campo`. The ranges are tried in that order, each against the others before itself.
void ValidarIntervalosCfgPlano(const IntervaloContas& fornecedor, const IntervaloContas& cliente,
                               const IntervaloContas& contas, const std::string& campo);

// MASCGRUPO1..9: the first level is one digit ("9.") and the mask is well formed; field error on the mask.
void ValidarMascarasGrupos(const TnClientDataSet& ds);

// At most one group of TIPOGRUPO1..9 is an asset group and at most one a liability group; field error on
// TIPOGRUPO1.
void ValidarTiposGrupos(const TnClientDataSet& ds);

// The statement codes ("CODIGO" + name) taken in `ordem` are pairwise different where both are filled;
// field error on the later field of a pair.
void ValidarDemonstrativosDistintos(const TnClientDataSet& ds, const std::array<std::string_view, 7>& ordem);

// The value of MASCGRUPOn for the group named by the text's first character; empty when the text does not
// begin with 1..9.
std::string MascaraGrupoDoTexto(const TnClientDataSet& ds, std::string_view texto);

// The editor text after a key-up in a classification box: the digit keys of the main keyboard and the
// numeric pad, the pad's decimal key, comma, full stop and the ABNT2 pad separator go through the digit
// control with the group's mask; any other key leaves the text as it is.
std::string TeclaClassificacao(std::uint16_t teclaVirtual, std::string_view texto, std::string_view mascara);

// A classification typed into CLASSIFCLIENTE or CLASSIFFORNEC, laid out with its group's mask; a text
// without a group mask is kept as typed. Hooks the fields' text setters.
void LigarFormatacaoClassificacoes(TnClientDataSet& ds);

} // namespace fw
