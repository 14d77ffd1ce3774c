#pragma once
// "Rateio de Lançamentos": lists a company's journal entries of a period on the chosen accounts, lets the
// user tag each with an LCDPR operation and a participant, and apportions each tagged entry over the
// operation's properties and contract counterparties. Each share becomes a detail entry in the
// counterparty's books with its Q100 record and a relation row to its source. Review first: "Gerar Rateio"
// fills the apportionment grid, "Salvar" writes; or write at once while apportioning. Either way one
// transaction per run with a savepoint per source entry: a failing source is told and leaves nothing.

#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "core/rural_cash_book/VornDPGerarRateioLancamentoBase_U.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPRateioLancamentoLCDPR : public TVornDPGerarRateioLancamentoBase {
public:
    explicit TVornDPRateioLancamentoLCDPR(fw::Sessao& s);

    static constexpr const char* kLancamentos = "CdsLancamentos";
    static constexpr const char* kRateio = "CdsRateio";
    fw::TnClientDataSet& CdsLancamentos() { return Resultado(kLancamentos); }
    fw::TnClientDataSet& CdsRateio() { return Resultado(kRateio); }
    std::string GetFormClass() const override { return "TVornFPRateioLancamentoLCDPR"; }

    // Row states of an entry: unchanged, to apportion, to un-apportion (its operation cleared).
    static constexpr int kSemAlteracao = 0;
    static constexpr int kAlterado = 1;
    static constexpr int kExcluir = 2;

    // "Gerar Rateio": review first, fills the apportionment grid of the changed entries; writing while
    // apportioning, deletes the marked apportionments and writes the new ones.
    void GerarRateio();
    // "Salvar": review first, validates and writes the grid; writing while apportioning, deletes what is
    // marked. Reloads after writing.
    void Salvar();
    // Fills the operation and the participant of the entries that have neither, from the account relations
    // and the entry's Q100 record.
    void SugerirPreenchimento();
    // Copies the current entry's value of the field to every entry the filter keeps.
    void ReplicarParaTodos(const std::string& campo, const std::string& filtro = {});
    // Reloads, discarding unsaved work.
    void CarregarDados();
    // How often the last check of the rows asked the user's posting window: once per company,
    // establishment and date, and never for a user who is not limited.
    int ConsultasLimiteUsuario() const { return consultasLimite_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    struct Parametros {
        fw::Data DataInicial;
        fw::Data DataFinal;
        int CodigoEmpresa = 0;
        int CodigoEstab = 0;
        std::string ContaContabil;
        bool GravarAoFazerRateio = false;
    };

    void LerParametros();
    void CarregarLancamentos();
    void CarregarRateios();
    void LancamentoAntesGravar(fw::TnClientDataSet& ds);
    void RateioAntesGravar(fw::TnClientDataSet& ds);
    void MarcarExclusao(fw::TnClientDataSet& ds);
    void ExcluirRateiosNaoGravados(std::int64_t chave);
    void PrepararLctoCtbParam();
    void PreencherRateio();
    void ValidarRateio();
    void ValidarDataLancamento(int empresa, int estab, fw::Data data, const char* campo);
    void ConfirmarExclusao();
    std::string CondicaoContas(const std::string& deb, const std::string& cred);
    // A saved detail whose accounts, origin or bank account the user changed.
    struct Atualizacao {
        int empresa = 0;
        std::int64_t chave = 0;
        std::int64_t debito = 0;
        std::int64_t credito = 0;
        std::string origem;
        std::int64_t banco = 0;
    };
    // What one source entry writes: its group and the updates of its saved details.
    struct ItemGravacao {
        GrupoLctoLCDPR grupo;
        std::vector<Atualizacao> atualizacoes;
    };
    std::vector<ItemGravacao> ItensDaGrade(const std::string& origem);
    std::vector<ItemGravacao> ItensDoMotor(const std::string& origem);
    // Writes the items in one transaction, a savepoint each; tells every failure and the totals.
    void GravarItens(const std::vector<ItemGravacao>& itens);
    // Writes one item in its own savepoint; a failure is reported naming its entry. Answers whether it went.
    bool GravarItem(GravacaoRateioLCDPR& gravacao, const ItemGravacao& item);
    static std::size_t FimDoLote(const std::vector<ItemGravacao>& itens, std::size_t inicio);
    // Writes items [inicio, fim) in one savepoint when they all go; otherwise one by one. Adds to the counts.
    void GravarLote(GravacaoRateioLCDPR& gravacao, const std::vector<ItemGravacao>& itens, std::size_t inicio,
                    std::size_t fim, int& gravados, int& falhas);
    // The detail entries the items write, by company (their keys are drawn ahead).
    static std::map<int, std::int64_t> EntradasPorEmpresa(const std::vector<ItemGravacao>& itens);
    GrupoLctoLCDPR GrupoDaEntrada(const fw::TnClientDataSet& lcto);

    Parametros params_;
    // Each company's fiscal year (none without its dates), read once per run.
    std::map<int, std::optional<std::pair<fw::Data, fw::Data>>> exercicios_;
    std::set<std::string> limitesVerificados_;
    int consultasLimite_ = 0;
    std::map<std::string, int> tipoConta_;
    bool usuarioLimitado_ = false;
    int rodadaFalhas_ = 0;
};

} // namespace vorn
