#pragma once
// The managerial (cost-centre) lines of one journal entry side (LCTOGER): the lines that spread the value of
// the debit or credit account of one entry over analytic cost centres of the company. The entry modules own
// one instance, load the side into its properties and call its operations after an entry is posted,
// re-dated or deleted; processes append lines with InserirLctoGer. The automatic split by the account's
// configured percentages (RATCENTROCUSTO) is the second half of the class.
//
// Nothing here opens a transaction of its own: what it writes joins the caller's (a savepoint inside it),
// and a failure raises with nothing of the operation left written.

#include "entries/managerial_balances/RateioGerencial.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnpqPowerParam.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// ORIGEMDADO of a managerial line.
enum OrigemLctoGer : int { OrigemAutomatico = 1, OrigemDigitado = 2, OrigemImportado = 3 };

// The register's declaration as TVornDMLctoGer gets it; the entry views derive its lookup twin from it.
fw::DeclaracaoTela DeclaracaoLctoGer();

class TVornDMLctoGer : public fw::TnDMClientDataSet {
public:
    TVornDMLctoGer(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);
    ~TVornDMLctoGer() override;

    void DataModuleCreate() override;
    void Refresh() override;

    // ---- The entry side being split ----
    // Writing the company reads its configuration again (cost centres, fiscal year, distributions).
    void SetCodigoEmpresa(int empresa);
    int CodigoEmpresa() const { return empresa_; }
    // Writing the establishment shows or hides the functional-currency value again.
    void SetCodigoEstab(int estab);
    int CodigoEstab() const { return estab_; }
    void SetChaveLctoCtb(std::int64_t chave) { chave_ = chave; }
    std::int64_t ChaveLctoCtb() const { return chave_; }
    void SetNaturLctoCtb(int natureza) { natureza_ = natureza; }
    int NaturLctoCtb() const { return natureza_; }
    void SetContaCtb(std::int64_t conta) { conta_ = conta; }
    std::int64_t ContaCtb() const { return conta_; }
    void SetDataLctoCtb(fw::Data data) { data_ = data; }
    fw::Data DataLctoCtb() const { return data_; }
    void SetValorLctoCtb(const fw::Decimal& valor) { valorLctoCtb_ = valor; }
    const fw::Decimal& ValorLctoCtb() const { return valorLctoCtb_; }
    void SetValorLctoGer(const fw::Decimal& valor) { valorLctoGer_ = valor; }
    // The total of the lines shown, kept by CalcularTotais.
    const fw::Decimal& ValorLctoGer() const { return valorLctoGer_; }
    // The entry's exchange rate to the functional currency (COTACAOMOEDA); 0 when none.
    void SetValorCotacaoMoeda(const fw::Decimal& cotacao) { cotacao_ = cotacao; }
    const fw::Decimal& ValorCotacaoMoeda() const { return cotacao_; }

    // ---- The company's configuration ----
    bool UsaCentroCusto();
    // Null when the company does not use cost centres.
    fw::Data DataInicialCentroCusto();
    fw::Data DataInicialExerc();
    fw::Data DataFinalExerc();
    bool UsuarioLimitado();
    // The limited user's posting window (the fiscal year for others); raises ENError when the company
    // has none.
    fw::Data DataInicialUsu();
    fw::Data DataFinalUsu();

    // ---- Operations of the entry modules and processes ----
    // Appends one line and posts it (validated); written when the change log is applied.
    void InserirLctoGer(int empresa, std::int64_t chave, std::int64_t centro, int natureza,
                        std::int64_t conta, fw::Data data, const fw::Decimal& valor, int origem);
    // Deletes in the database the lines of one entry (only those of `origem` unless it is 0). Nothing in
    // import mode.
    virtual void ExcluirLctoGer(int empresa, std::int64_t chave, int origem);
    // Deletes in the database the automatic lines of a period, for the companies and cost centres of
    // the inclusion texts ("1;3..5"; empty: all the user may see / all).
    void ExcluirLctoGer(const std::string& empresas, fw::Data inicial, fw::Data final,
                        const std::string& centros);
    // Deletes the lines of the current entry and account (both sides) and applies.
    void ExcluirLctoGerDebCred();
    // Deletes every line of the current entry and applies; a line that cannot be deleted raises.
    void ExcluirChaveLctoCtb();
    // Moves every line of the current entry to the date and applies.
    void TrocarDataLctoCtb(fw::Data data);
    // Writes the change log unless ApplyUpdatesManual; a failing row raises and nothing is written.
    void AplicarAtualizacoesGerenciais();
    // On while an entry module writes the lines inside the apply of the entry's row, whose failure undoes
    // the row with them: the lines take no savepoint of their own there.
    void SetNaLinhaDaEntrada(bool valor) { naLinhaDaEntrada_ = valor; }
    // The current entry (company and key) has no line in the database and none waits here: the lines
    // are emptied without reading them, and true is answered. Otherwise nothing changes. `gravadas`:
    // whether the database holds lines under the key, when the caller already asked (no statement then).
    bool EsvaziarSemLinhasGravadas(std::optional<bool> gravadas = std::nullopt);
    // Nothing waits here to be written: what the database holds under a key is all there is.
    bool SemLinhasPendentes();
    // The keys among `chaves` (entries of `empresa`) under which the database holds lines: one statement
    // per few hundred keys close to one another, each a bound value.
    std::set<std::int64_t> ChavesComLinhasGravadas(int empresa, std::vector<std::int64_t> chaves);
    // Shows only the lines of the current side.
    void AtualizarFiltroChaveLctoCtb();
    void MostrarParams();
    void MostrarTotais();
    void CalcularTotais();
    // Asked when the screen closes: true when the lines add up to the entry, or the user accepts the
    // difference.
    bool PodeFechar();
    // For the web screen: {"VALORLCTOCTB": the entry's value (when the entry exists), "VALORLCTOGER": the
    // other cost centres' total on the same side}.
    nlohmann::json RetornaValorGerencialAjax(int empresa, std::int64_t chave, std::int64_t centro,
                                             int natureza);

    // ---- Automatic split ----
    // Writes the automatic lines of the current side by its account's distribution and applies; lines
    // already there for a cost centre stay as they are.
    void InserirLctoGerAuto();
    // The same with the distribution the caller has just taken (ParcelasRateioAuto) for the side.
    void InserirLctoGerAuto(const std::vector<ParcelaRateio>& parcelas);
    // The current side's account's distribution the automatic split writes (none: no split).
    std::vector<ParcelaRateio> ParcelasRateioAuto();
    // Whether lines of an entry side wait here to be written that the automatic split did not make (typed on
    // this screen or brought by a file): the side arrives with its own split.
    bool TemLinhasPropriasPendentes(int empresa, std::int64_t chave, int natureza);
    // Deletes the automatic lines of the current side and applies.
    void ExcluirLctoGerAuto();
    // The two actions: redo the automatic lines (asking first where a person can answer), and show the
    // account's distribution.
    void RefazerLctoGerAuto();
    void ConsultarPercAuto();
    // Splits the value by the visible rows of cdsGerecialAuto straight into the database, all rows or none,
    // and answers the total written. Callers filter cdsGerecialAuto to the rows to use.
    virtual fw::Decimal InserirLctoGer(int empresa, std::int64_t chave, int natureza, std::int64_t conta,
                                       fw::Data data, const fw::Decimal& valor);
    // The same; the cost-centre text takes no part.
    fw::Decimal InserirLctoGer(const fw::Decimal& valor, int empresa, std::int64_t chave, int natureza,
                               std::int64_t conta, fw::Data data, const std::string& centro);
    // The company's distributions: ContaCtb, CodigoCentroCusto, Percentual, DescrCentroCusto.
    fw::TnClientDataSet& GerencialAuto() { return cdsGerecialAuto_; }
    // The header: the entry side, the lines' total (pValorLctoGer) and what is left (pDiferenca).
    fw::TnpqPowerParam& Painel() { return painel_; }

protected:
    void DepoisConfigurar() override;
    // A web screen of one side writes that side on every new line.
    void FixarNatureza(int natureza) { naturezaFixa_ = natureza; }
    void ValidarDado() override;
    void LimparChaveConfig() override;

private:
    struct ConfigEmpresa {
        bool usaCentroCusto = false;
        fw::Data inicioCentroCusto;
        fw::Data inicialExerc;
        fw::Data finalExerc;
    };
    void PegarConfigEmpresa();
    void CarregarGerencialAuto(int empresa);
    void VerificarLimiteUsuario();
    void AplicarValorMoeda();
    void ConfigurarCampoValorMoeda();
    bool EhOptanteMoedaFuncional();
    void PreencherNovaLinha();
    void EscreverOrigem(int origem);
    // Walks the lines from the last with the filter and the events off, restoring them afterwards.
    template <class F> void PercorrerSemFiltro(F&& acao);
    int EmpresaDaLinha();

    // The line's fields, found once: the split reaches them for every line it writes.
    struct CamposLinha {
        fw::TnField* empresa = nullptr;
        fw::TnField* chave = nullptr;
        fw::TnField* centro = nullptr;
        fw::TnField* natureza = nullptr;
        fw::TnField* conta = nullptr;
        fw::TnField* data = nullptr;
        fw::TnField* valor = nullptr;
        fw::TnField* valorMoeda = nullptr;
        fw::TnField* origem = nullptr;
    };
    // The account of the lines being split, once checked (condition on its related cost centres).
    struct ContaConferida {
        std::int64_t empresa = 0;
        std::int64_t conta = 0;
        std::string condicaoCentros;
    };
    void GuardarCamposLinha();
    // The side an import's lines are filtered on: its values, bound to the test the dataset runs.
    struct LadoFiltrado {
        std::int64_t chave = 0;
        int natureza = 0;
        std::int64_t conta = 0;
        bool operator==(const LadoFiltrado&) const = default;
    };
    void FiltrarLadoImportacao();
    bool NoLadoFiltrado(fw::TnClientDataSet& ds) const;

    CamposLinha linha_;
    int empresa_ = 0;
    int estab_ = 0;
    std::int64_t chave_ = 0;
    int natureza_ = 0;
    std::int64_t conta_ = 0;
    fw::Data data_;
    fw::Decimal valorLctoCtb_;
    fw::Decimal valorLctoGer_;
    fw::Decimal cotacao_;
    // Off while the automatic split writes (its lines keep origin 1).
    bool origemDigitada_ = true;
    // On while the automatic split writes its lines: the currency value is the split's to write, and the
    // side's account is checked once for all of them.
    bool linhasAutomaticas_ = false;
    bool naLinhaDaEntrada_ = false;
    std::optional<ContaConferida> contaConferida_;
    std::optional<LadoFiltrado> ladoFiltrado_;
    // On while the dataset filters with the bound side rather than a filter text.
    bool filtroDoLado_ = false;
    std::optional<std::string> chaveConfig_;
    ConfigEmpresa config_;
    std::optional<int> naturezaFixa_;
    fw::TnClientDataSet cdsGerecialAuto_{"cdsGerecialAuto"};
    fw::TnpqPowerParam painel_{"Obtenção de saldos e movimentação contábil"};
};

// The web screens of one side each: a new line takes the side of the screen.
class TVornDMLctoGerDebitoCloud : public TVornDMLctoGer {
public:
    using TVornDMLctoGer::TVornDMLctoGer;

protected:
    void DepoisConfigurar() override;
};

class TVornDMLctoGerCreditoCloud : public TVornDMLctoGer {
public:
    using TVornDMLctoGer::TVornDMLctoGer;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
