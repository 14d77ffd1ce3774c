#pragma once
// "Manutenção de Contas Clientes e Fornecedores Geral": every analytic account of the client (or supplier)
// part of a company chart kept in a person group, with the person it already belongs to, or a person proposed
// from its description (the whole name, or phonetically word by word); the user confirms or changes the
// person, and the save runs the single-account correction for every row proposed or changed.

#include "core/chart_conversion/IndicePalavrasPessoa.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPManutencaoContaCtbGeral : public fw::TnDMPowerParam {
public:
    explicit TVornDPManutencaoContaCtbGeral(fw::Sessao& s);

    int CodigoEmpresa = 0;
    int TipoConta = 1;
    int TipoPesquisa = 1;
    int TipoOperacao = 0;

    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    std::string GetFormClass() const override { return "TVornFPManutencaoContaCtbGeral"; }

    // Runs the correction for every row proposed or changed (style 1).
    void SalvarRelacionamentos();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    struct PessoaMCG {
        int codigo = 0;
        std::string nome;
        std::int64_t conta = 0;
    };
    int Propor(const std::string& descricao);
    void AplicarOperacao();

    // The group's persons in tax-number order; their word keys, by the person's position; the first person of
    // each name.
    std::vector<PessoaMCG> pessoas_;
    IndicePalavrasPessoa palavras_;
    std::unordered_map<std::string, std::size_t> porNome_;
    bool carregando_ = false;
};

} // namespace vorn
