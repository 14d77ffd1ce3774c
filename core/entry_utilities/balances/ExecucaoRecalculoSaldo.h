#pragma once
// The run shared by the balance rebuilds: the chosen companies that have an accounting configuration, each
// rebuilt in one transaction of a private connection, its statements run on a worker thread while the
// caller keeps the progress moving. A company that fails is rolled back (it keeps its old balances) and
// reported under its node; the others go on. The run can be cancelled between companies.

#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMPowerParam.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct EmpresaRecalculo {
    int codigo = 0;
    std::string nome;
};

// The companies of a selection text ("1;3..5") that have a CFGEMPRESACTB row, by code.
std::vector<EmpresaRecalculo> EmpresasParaRecalculo(fw::Conexao& con, const std::string& selecao);

// "Empresa: 0001 - Nome".
std::string TituloEmpresa(const EmpresaRecalculo& empresa);

struct TextosRecalculo {
    std::string aguarde;  // the partial bar while a company runs
    std::string sucesso;  // under the company node after its commit
    std::string problema; // before the error text under the company node
};

using GeradorComandos = std::function<std::vector<ComandoRecalculo>(int codigoEmpresa, fw::Dialeto)>;

// Runs the companies; `depoisComandos` (may be empty) runs after a company's statements, inside its
// transaction. Stops with a message when cancelled between companies.
void RecalcularEmpresas(fw::TnDMPowerParam& processo, fw::Conexao& principal,
                        const std::vector<EmpresaRecalculo>& empresas, const GeradorComandos& comandos,
                        const TextosRecalculo& textos, const std::function<void(int)>& depoisComandos = {});

// Runs one statement on a worker thread over `con` (inside the caller's open transaction) and waits,
// stepping the partial progress with `mensagem`; raises the worker's error.
void ExecutarComando(fw::Conexao& con, const ComandoRecalculo& comando, fw::IProgresso& progresso);

} // namespace vorn
