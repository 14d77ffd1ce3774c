#pragma once
// "Limpar Contas Clientes/Fornecedores Inativas": the client and supplier accounts of the chosen companies
// that no live or deleted entry ever used leave the chart. Optionally, first, within a period, the entries
// on the client accounts of the persons of the company's person group (natural, legal or both) move onto
// one account, in short windows of days, one transaction per window, side and table.

#include "core/chart_conversion/EmpresasUtilPlano.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPLimparContaCtbPessoa : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimparContaCtbPessoa(fw::Sessao& s);

    // Windows of the last unification run (each one run on both sides of both tables).
    int JanelasUnificadas() const { return janelas_; }

protected:
    void ExecutarProcesso() override;

private:
    bool ValidarCfgPlano(int empresa, int no);
    bool VerificarOpcao(std::string_view opcao);
    // -1 when there was no candidate.
    std::int64_t LimparContas(int empresa, int no);
    bool UnificarContas();
    std::string FiltroTipoInscricao() const;
    void UnificarContasPessoa(const EmpresaUtilPlano& empresa);
    void UnificarPeriodo(const std::string& lado, fw::Data de, fw::Data ate, bool excluidos);
    std::string ContaDoGrupo(const std::string& tabela, const std::string& coluna) const;
    void ChecarUnificacao(fw::Data de, fw::Data ate);
    std::string CondicaoUnificar(const std::string& tabela, const std::string& coluna) const;
    void UnificarLinhas(const std::string& lado, bool excluidos, const std::string& condicao,
                        std::vector<std::pair<std::string, fw::Variant>> valores);
    void AtualizarContaLancamentos(const std::string& lado, fw::Data de, fw::Data ate, bool excluidos);
    void AtualizarContaLancamentosEmLotes(const std::string& lado, fw::Data de, fw::Data ate, bool excluidos);

    std::string FClassifCli;
    std::string FClassifFor;
    int FUnitficarConta = 0;
    int empresaUnificar_ = 0;
    int grupoUnificar_ = 0;
    std::int64_t contaUnificar_ = 0;
    int janelas_ = 0;
};

} // namespace vorn
