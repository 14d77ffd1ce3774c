#pragma once
// The exchange-variation run over the selected companies. Per company (a savepoint of the caller's
// transaction): the configured accounts, the balances at the base date in the national and in the
// functional currency, and per establishment keeping the run's currency one entry per account whose
// variation is not zero, with origin "CB". A company that fails is rolled back alone, pending entries
// included, and reported; the others go on.

#include "core/closing_groups/functional_currency/VornVariacaoCambialInterfaces_U.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
class TnControleMensagem;
class TnDMClientDataSet;
class IProgresso;
} // namespace fw

namespace vorn {

class TnVariacaoCambialEmpresas {
public:
    TnVariacaoCambialEmpresas(fw::Sessao& sessao, TLctoConfig cfg, fw::TnControleMensagem& mensagens,
                              fw::IProgresso& progresso);
    ~TnVariacaoCambialEmpresas();
    TnVariacaoCambialEmpresas(const TnVariacaoCambialEmpresas&) = delete;
    TnVariacaoCambialEmpresas& operator=(const TnVariacaoCambialEmpresas&) = delete;

    void Executar();

private:
    using TSaldos = std::map<std::pair<std::int64_t, int>, fw::Decimal>; // (account, establishment)

    void ProcessarEmpresa(int empresa, int no);
    std::vector<TCfgContaVariacao> LerContas(int empresa);
    TSaldos CarregarSaldos(int empresa, TTipoMoeda tipo);
    std::vector<int> FiliaisNaMoeda(int empresa);
    void LancarConta(int empresa, int filial, const TDadosContaVariacao& dados);
    std::int64_t Gravar();
    void Descartar();
    fw::TnDMClientDataSet& ModuloLcto();

    fw::Sessao& sessao_;
    TLctoConfig cfg_;
    fw::TnControleMensagem& mensagens_;
    fw::IProgresso& progresso_;
    std::string classeLctoCtb_;
    fw::TnDMClientDataSet* dmLctoCtb_ = nullptr;
    bool optanteSPED_ = false;
};

} // namespace vorn
