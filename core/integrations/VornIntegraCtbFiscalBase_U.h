#pragma once
// The run every fiscal-integration service shares: the earlier run's rows of the period go, then the
// period's qualifying entries are read by one query, a block at a time beside the writes, and each becomes
// a row, all in the caller's transaction. A kind fills the query and the row.

#include "core/integrations/VornIntegraCtbFiscalInterefaces_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fw {
class Comando;
}

namespace vorn {

// One entry of the period on a configured account, with its account's product.
struct LancamentoCtbFis {
    fw::Data data;
    fw::Decimal valor;
    std::int64_t codigoProduto = 0;
    std::optional<int> cstSaida;
    std::optional<fw::Decimal> aliqPis;
    std::string tipoDebito;
    std::optional<int> cstCofins;
    std::optional<fw::Decimal> aliqCofins;
    std::string tipoDebitoCofins;
    std::string contaEfdRec;
};

class TVornIntegraCtbFiscalBase : public IIntegrarCtbFiscal {
public:
    IIntegrarCtbFiscal& ComParametros(const TRecordParametros& parametros) override;
    int IntegrarDados(fw::Conexao& con, fw::IProgresso& progresso) final;

protected:
    virtual std::string GetMensagemProgresso() const = 0;
    // Opens the read of the period's qualifying entries (fw::PrepararLeituraEmLotes), in the order their rows
    // are numbered.
    virtual std::unique_ptr<fw::Comando> CarregarLancamentosCtb(fw::Conexao& con) = 0;
    // The entry at the read's current row.
    virtual LancamentoCtbFis LancamentoCorrente(const fw::Comando& leitura) const = 0;
    virtual void PrepararInsercao(fw::Conexao& con) = 0;
    virtual void ExcluirIntegracaoAnterior(fw::Conexao& con) = 0;
    // Takes the entry's row; the rows may be written in blocks, the last of them by ConcluirInsercao.
    virtual void InserirRegistro(fw::Conexao& con, const LancamentoCtbFis& lancamento) = 0;
    virtual void ConcluirInsercao(fw::Conexao& con) = 0;

    const TRecordParametros& Params() const { return FParams; }

private:
    void InserirDados(fw::Conexao& con, fw::IProgresso& progresso);

    TRecordParametros FParams;
    int FQtdRegistros = 0;
};

} // namespace vorn
