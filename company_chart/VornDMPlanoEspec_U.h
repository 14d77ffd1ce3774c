#pragma once
// Maintenance screen of a company's own chart of accounts (PLANOESPEC): reserved code ranges, statement
// links, classification by the group masks, next-code proposal, the group and client/supplier commands,
// the tree checker and what saving and deleting an account writes besides the account.

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/TnCustomClassification.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class TVornDMPlanoEspec : public fw::TnDMClientDataSet {
public:
    TVornDMPlanoEspec(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    nlohmann::json PegarJsonConfigExtra() const override;

    // The chart configuration of the current record's company (the selection's when the record has none),
    // read once per company.
    const fw::TCfgPlanoEspec& CfgPlanoEspec() const;
    // The statement plan (kind 1..7 of TnUtilDemonstContabil) the company's standard chart uses; 0: none.
    int CodigoPadraoDemonst(int tipo) const;
    // The company's CFGEMPRESAGEM.USAGRUPESSOAPADRAO is "1".
    bool UsaGrupoForCli() const;
    fw::Data DataOpcaoSPED() const { return dataOpcaoSPED_; }
    // `codigo` unless it is 0 and the selection names a company.
    int ValidaCodigoEmpresa(int codigo) const;

    // ---- Classification ----
    // The mask of group 1..9; empty outside 1..9 or when the chart has none.
    std::string GetMask(int grupo) const;
    // The editor's text after a typed character: digits and '.' / ',' follow the group's mask, other
    // characters leave it alone.
    std::string ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) const;

    // ---- Commands ----
    // "Nova Conta no Grupo": a new record in group 1..9 with the group's next code.
    void NovaContaNoGrupo(int grupo);
    nlohmann::json PegarGrupoAjaxCloud(int grupo);
    // "Nova Conta Cliente" / "Nova Conta Fornecedor": asks the CNPJ/CPF and opens the person's account.
    void NovaContaCliente() { NovaContaPessoa(true); }
    void NovaContaFornecedor() { NovaContaPessoa(false); }
    // campo "CTACLI" (any case) for a client account, anything else for a supplier's.
    nlohmann::json ProcurarPessoaAjaxCloud(std::string_view inscricao, std::string_view campo);
    // 2 for a valid CNPJ starting with a digit, 1 for a valid CPF, -1 otherwise.
    static int ValidarInscricaoFederal(std::string_view inscricao, bool forcarTamanho);
    // The special accounts, inserted and saved at once (the special-accounts process): the group's next
    // code under the group's first account, or the person's client/supplier account. A refusal is the
    // group or person command's own message and saves nothing; the company must be one the user may see.
    struct ContaEspecial {
        std::int64_t conta = 0;
        std::string classificacao;
        std::string descricao;
    };
    ContaEspecial InserirContaNoGrupo(int grupo);
    ContaEspecial InserirContaPessoa(std::string_view inscricao, bool cliente);

    // Opens the standard chart register / the person register with this record's data, when registered.
    void AbrirCadastroPlanoPadrao();
    void AbrirCadastroPessoa();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
    void LimparChaveConfig() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;

private:
    int EmpresaAtual() const;
    const fw::TCfgPlanoEspec& CfgDaEmpresa(int empresa) const;
    bool UsaGrupoForCliDaEmpresa(int empresa) const;
    bool ModoWeb() const;
    // A batch or job run.
    bool ModoLote() const;
    bool Interativo() const;
    [[noreturn]] void CancelarPostagem() const;
    bool Gravar(const std::string& texto, std::string_view id) const;

    // Field events.
    void LigarEventosCampos();
    void ClassificacaoDigitada(fw::TnField& campo, const std::string& texto);
    void SugerirNaturezaSaldo();
    void HabilitarLinhasDemonstrativos();

    // Posting.
    void AplicarValoresAoGravar();
    // `alterados`: the fields the user changed, in upper case, before the save rules filled theirs.
    void ValidarIntervalos(const std::set<std::string>& alterados);
    void ValidarContaPadrao(std::int64_t conta, const std::set<std::string>& alterados);
    void ValidarImobilizado();
    void ValidarMudancaTipo();
    void ChecarClassificacaoAoPostar();
    void ChecarExclusao();
    void RegistrarHistoricoReclassificacao(const fw::Alteracao& alteracao);

    // Numbering.
    std::int64_t ProximoCodigoEmpresa(int empresa) const;
    std::optional<std::int64_t> MaiorContaEntre(int empresa, std::int64_t de,
                                                std::optional<std::int64_t> ate) const;
    std::optional<std::int64_t> PrimeiraContaLivreEntre(int empresa, std::int64_t de,
                                                        std::optional<std::int64_t> ate) const;
    bool ContaUsada(int empresa, std::int64_t conta) const;
    bool ClassificacaoDePessoas(const fw::Variant& empresa, std::string_view classificacao) const;
    std::optional<std::int64_t> ProximaContaDoGrupo(int grupo, bool web);

    // Client and supplier accounts.
    struct ContaPessoa {
        fw::Variant contaCli;
        fw::Variant contaFor;
        std::string nome;
    };
    std::optional<ContaPessoa> AcharContaPessoa(int empresa, const std::string& documento,
                                                bool comGrupos) const;
    void NovaContaPessoa(bool cliente);
    void AbrirContaPessoa(std::int64_t conta, bool cliente, const std::string& nome);
    // The next second-level classification of group 1..9 and the group's first account's description.
    std::pair<std::string, std::string> ClassificacaoNovaNoGrupo(int empresa, int grupo) const;
    ContaEspecial GravarContaEspecial();

    mutable std::optional<int> empresaCfg_;
    mutable fw::TCfgPlanoEspec cfg_;
    mutable std::optional<int> empresaPlanoPadrao_;
    mutable std::array<int, 7> codigosPadrao_{};
    mutable fw::TnUtilDemonstContabil demCtb_;
    fw::TnClassification classificacao_;
    // Drops the checker updates still waiting for a commit when the screen goes first.
    fw::DonoDepoisConfirmar donoDepoisConfirmar_;
    fw::Data dataOpcaoSPED_;
    std::string cpfCnpjPessoa_;
    std::int64_t proximoContaCtb_ = 0;
    bool autoContaDesligada_ = false;
    std::optional<std::string> classifAntesEdicao_;
    std::string msgContasSemCadastro_;
    std::string msgContaExisteEmOutrosGrupos_;
    std::string msgPlanoDeContasPadrao_;
    std::string msgGrupoInvalido_;
};

} // namespace vorn
