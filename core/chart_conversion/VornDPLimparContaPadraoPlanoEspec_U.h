#pragma once
// "Limpar Conta Padrão no Plano Específico": company accounts whose code lies in the standard chart's range
// but that the standard chart lacks are taken out of the range: an account nobody uses is deleted; one in
// use (entries, opening balances or any other row naming it) and a synthetic account with accounts under it
// are copied to a new code above the range, every row of the company following the new code (every date,
// every table of the chart-swap descriptors), and the old one deleted. One transaction per company.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPLimparContaPadraoPlanoEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimparContaPadraoPlanoEspec(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    struct Linha {
        fw::TipoMensagem tipo;
        std::string texto;
    };
    struct ContaInvalida {
        std::int64_t conta = 0;
        std::string descricao;
        int tipo = 2;
        std::string classif;
    };
    void CarregarLimiteEmpresa(int empresa);
    void ProximaContaLivre(int empresa, std::int64_t contaFinal);
    std::int64_t CriarContaPlanoEspec(int empresa, std::int64_t conta, std::int64_t contaFinal);
    std::vector<Linha> LimparEmpresa(int empresa, int padrao, std::int64_t inicial, std::int64_t final);

    std::int64_t FContaCtbNova = 0;
    std::int64_t FLimiteConta = 0;
};

} // namespace vorn
