#pragma once
// Reads a company's journal entries of a period, with the Q100 data they already have, in one query whose
// values are all bound.

#include "core/rural_cash_book/GerarLancamentosQ100Dados.h"
#include "framework/db/Comando.h"

#include <memory>

namespace fw {
class Conexao;
}

namespace vorn {

class TnCarregarDadosLancamentosQ100 {
public:
    explicit TnCarregarDadosLancamentosQ100(fw::Conexao& con) : con_(con) {}

    TnCarregarDadosLancamentosQ100& Inicializar(const TParamGerarQ100& params);
    // Raises EFiltroInvalido for a selection text outside the interval grammar.
    TnCarregarDadosLancamentosQ100& CarregarLancamentos();
    ListaDadosQ100 CarregarListaDados();

private:
    fw::Conexao& con_;
    const TParamGerarQ100* params_ = nullptr;
    std::unique_ptr<fw::Comando> cmd_;
};

} // namespace vorn
