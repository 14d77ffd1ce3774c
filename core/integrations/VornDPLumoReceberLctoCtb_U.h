#pragma once
// Receives the cash movements of each selected establishment's small-business product (Lumo) database as
// one-sided journal entries (origin 'WL'). A movement of a client or supplier is tied to the suite's person
// (registered from the product's person row when missing), to the person's client and supplier accounts
// reserved in the company's person group and to their chart account (created when missing). Everything a
// company receives (persons, reservations, chart accounts, entries) is written in one transaction: kept or
// dropped together. A movement updates only the entry this import created for it. Entries go through the
// posting engine or the entry module's edit and accounts through the company-chart register, so that their
// rules hold.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/dm/ConfigParamJob.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/siblings/TnUtilPessoa.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

class TnGerenteLumo;
struct EstabelecimentoLumo;

// The chart account's nickname of a person: the initials of the name's words, upper case, at most ten.
std::string MontarApelidoContaLumo(const std::string& nome);

class TVornDPLumoReceberLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPLumoReceberLctoCtb(fw::Sessao& sessao);
    static const fw::DeclaracaoProcesso& Declaracao();

protected:
    TVornDPLumoReceberLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao);
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // One cash movement read from the product.
    struct MovimentoLumo {
        fw::Data data;
        std::string numeroDcto;
        std::optional<std::int64_t> contaDeb, contaCred;
        std::optional<int> historico;
        std::string complemento;
        fw::Decimal valor;
        fw::Variant transacao;
        std::string inscricao;
        int tipoCliFor = 0;
        std::optional<int> modalidade;
    };
    // The product's person row, by the digits of its tax id.
    using PessoaLumo = std::map<std::string, fw::Variant>;
    struct ContasGrupoPessoa {
        std::optional<std::int64_t> cliente, fornecedor;
    };
    struct ReservaCliFor {
        bool usaGrupo = false;
        int grupo = 0;
        std::string classifCliente, classifFornec;
        std::int64_t cliIni = 0, cliFim = 0, forIni = 0, forFim = 0;
        std::int64_t maxCli = 0, maxFor = 0;
    };

    void ImportarEmpresa(const std::vector<EstabelecimentoLumo>& estabs);
    std::int64_t ImportarEstabelecimento(TnGerenteLumo& gerente);
    std::vector<MovimentoLumo> LerLancamentos(fw::Conexao& lumo);
    void ValidarLancamentos(std::vector<MovimentoLumo>& movimentos);
    bool ValidarMovimento(MovimentoLumo& m);
    bool ValidarContaPropria(const MovimentoLumo& m);
    std::int64_t GravarLancamentos(const std::vector<MovimentoLumo>& movimentos);

    void CarregarPlanoEspec();
    void CarregarCfgContaCliFor();
    void CarregarGruPessoaContaCtb();
    bool HistoricoNaoCadastrado(const std::optional<int>& historico);

    // Person and account matching.
    bool IncluirPessoa(const std::string& inscricaoFormatada, int tipoInscr);
    bool ReservarContasPessoa(int tipoInscr, const std::string& inscricaoFormatada);
    std::int64_t ContaCliente(const MovimentoLumo& m, std::int64_t contaGrupo) const;
    std::int64_t ContaFornecedor(const MovimentoLumo& m, std::int64_t contaGrupo) const;
    void InserirContaPlanoEspec(std::int64_t conta, int tipoCliFor);
    std::string FormatarInscrEstadual(const std::string& inscricao, const std::string& uf);
    void ExibirPessoasInseridas();
    void Erro(const std::string& texto);

    bool FConsiderarModalidade = false;
    fw::Data FDataInicial, FDataFinal;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    std::string FINSCRFEDERAL;
    int ANoPai = 0;
    std::int64_t FCodigoPessoa = 0;
    std::string FNomePessoa;
    std::vector<fw::DadosPessoa> LstPessoaInserida;
    std::map<std::string, PessoaLumo> pessoasLumo_;
    std::map<std::string, std::string> curInscrEstad;
    std::map<std::int64_t, std::string> FCurPlanoEspec;
    std::set<std::int64_t> sinteticas_;
    ReservaCliFor FCurCfgContaCliFor;
    std::map<std::int64_t, ContasGrupoPessoa> FCurGruPessoaContaCtb;
    std::optional<std::set<int>> historicos_;
    // The company-chart register the new accounts go through, kept for the run.
    fw::PtrDM planoEspec_;
};

} // namespace vorn
