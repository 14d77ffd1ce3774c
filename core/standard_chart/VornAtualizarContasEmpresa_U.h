#pragma once
// The chart steps of the company update from a standard chart, for one company inside the caller's
// transaction: the chart configuration, the accounts with their detail registers and the account
// definitions. Every step is a handful of set statements per company, never one per account.
//
//   TVornAtualizarContasEmpresa padrao(sessao, 1);   // once per standard chart, outside any company
//   fw::Transacao t(con);
//   auto cfg = padrao.AtualizarConfiguracao(12);
//   auto contas = padrao.AtualizarContas(12, opcoes, historico);
//   t.Confirmar();
//
// Standard accounts deactivated for the company (CONTAEXCLUIDA) never reach it; a new standard account
// whose ancestors are not all in the standard chart (for the company) is deactivated for it instead; a new
// synthetic standard account whose classification the company already uses for a title of its own above the
// standard's range is skipped.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
class TVornGerarPlanoEspecPlanoAnterior;
} // namespace fw

namespace vorn {

struct OpcoesContasEmpresa {
    // Complete descriptions (PLANOESPECDESCR) follow the standard's.
    bool descricaoCompleta = false;
    // Filled account nicknames are overwritten too.
    bool apelido = false;
};

struct ResultadoCfgEmpresa {
    bool alterada = false;
    bool mascaraAlterada = false;
};

struct ResultadoContasEmpresa {
    int inseridas = 0;
    int alteradas = 0;
    // "code - classification description" of each account deactivated for lack of ancestors.
    std::vector<std::string> desativadas;
    // Company accounts inside the standard's range that the standard no longer has.
    std::vector<std::int64_t> ausentesNoPadrao;
    // The standard had account definitions for the company (so they were replaced).
    bool definicoes = false;
};

class TVornAtualizarContasEmpresa {
public:
    // Reads the standard chart's configuration and fills the work tables of the chart. Raises ENError when
    // the standard chart does not exist.
    TVornAtualizarContasEmpresa(fw::Sessao& sessao, int codigoPadrao);
    ~TVornAtualizarContasEmpresa();
    TVornAtualizarContasEmpresa(const TVornAtualizarContasEmpresa&) = delete;
    TVornAtualizarContasEmpresa& operator=(const TVornAtualizarContasEmpresa&) = delete;

    int CodigoPadrao() const { return padrao_; }
    std::int64_t ContaInicial() const { return contaInicial_; }
    std::int64_t ContaFinal() const { return contaFinal_; }

    // The company's CFGPLANOESPEC from the standard's CFGPLANOPADRAO. A statement plan the company set to
    // a plan of its own stays, and its account columns are kept by AtualizarContas of the same company.
    ResultadoCfgEmpresa AtualizarConfiguracao(int empresa);
    // The statement kinds ("DRE", "DRA" ...) the company keeps as its own, from the last
    // AtualizarConfiguracao.
    const std::set<std::string>& DemonstrativosProprios() const { return proprios_; }

    // Accounts, complete descriptions, languages, referential and group-chart links, sub-accounts and
    // calculated compositions; the reclassified accounts go into `historico` (not written here).
    ResultadoContasEmpresa AtualizarContas(int empresa, const OpcoesContasEmpresa& opcoes,
                                           fw::TVornGerarPlanoEspecPlanoAnterior& historico);
    // The account definitions of the standard's range, after AtualizarContas of the same company. Returns
    // whether the standard had any for the company.
    bool AtualizarDefinicoes(int empresa);

private:
    void PrepararAncestrais();
    void SelecionarContas(int empresa);
    void DesativarOrfas(int empresa, ResultadoContasEmpresa& r);
    void GuardarHistorico(int empresa, fw::TVornGerarPlanoEspecPlanoAnterior& historico);
    void GravarContas(int empresa, const OpcoesContasEmpresa& opcoes, ResultadoContasEmpresa& r);
    void GravarDetalhes(int empresa, const OpcoesContasEmpresa& opcoes);
    void GravarCalculadas(int empresa);
    void ListarAusentes(int empresa, ResultadoContasEmpresa& r);
    std::vector<std::string> ColunasCopiadas() const;

    fw::Conexao& con_;
    int padrao_;
    std::int64_t contaInicial_ = 0;
    std::int64_t contaFinal_ = 0;
    std::set<std::string> proprios_;
    // Some ancestor classification of the standard has no synthetic account holding it.
    bool ancestralSemDono_ = false;
    // The last SelecionarContas marked accounts without ancestors.
    bool orfas_ = false;
};

} // namespace vorn
