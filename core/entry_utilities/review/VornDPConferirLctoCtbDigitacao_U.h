#pragma once
// The review of what one user typed in a window of dates and times: every typed entry side by side (a debit
// and a credit row for a two-sided entry) with its establishment, lot, date, document, origin, accounts with
// their group titles, history and value; each side's cost-centre split with what is still unsplit; the
// debits and credits per account; the count of entries, the totals and their difference; and the audit's
// findings for the same window. It changes no data. The "Resumo" tab holds the totals and the findings, the
// "Lançamentos" tab the entries; a search runs over the grid in focus and the totals sort by their titles.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParamTab.h"
#include "framework/dm/TnpqPowerParam.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TVornDPConferirLctoCtbDigitacao : public fw::TnDMPowerParamTab {
public:
    // The framework's own first tab; also where a client that draws no tabs (the browser) stays, each row
    // command then running from its own result.
    static constexpr int kAbaSemAbas = 0;
    static constexpr int kAbaResumo = 1;
    static constexpr int kAbaLancamentos = 2;

    explicit TVornDPConferirLctoCtbDigitacao(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The summary (pTotalLcto, pTotalDebito, pTotalCredito, pDiferenca), published as "npqPowerParamSaldos".
    fw::TnpqPowerParam& PainelSaldos() { return saldos_; }

    // The company's entry configuration, as the last validation read it.
    bool InformaOrigem() const { return informaOrigem_; }
    bool InformaNrDoc() const { return informaNrDoc_; }
    bool InformaLote() const { return informaLote_; }
    bool UtilCentroCusto() const { return utilCentroCusto_; }

    // The tab the user is on (the framework's own first tab is 0); the row commands act only on theirs.
    void SetAbaAtiva(int aba) { abaAtiva_ = aba; }
    int AbaAtiva() const { return abaAtiva_; }
    // The result whose grid has the focus ("cdsTotalLcto", "cdsAuditoria", "cdsConfLcto",
    // "cdsConfLctoGer"); empty: none.
    void SetGradeFoco(std::string resultado) { gradeFoco_ = std::move(resultado); }

    // Searches the grid in focus for the text, from its current row on; "Pesquisar" asks for the text,
    // "Pesquisar próximo" repeats the last one from the next row.
    void PesquisarLoc();
    void PesquisarNextLoc();
    // Whether a row from the current one on holds the text in any field (case-free); at the end it offers to
    // search again from the first row.
    bool PesquisarChaveLoc(const std::string& chave, fw::TnClientDataSet& ds);
    const std::string& UltimaPesquisa() const { return ultPesquisa_; }

    // A click on a title of the totals: alone it orders by that column, a second time descending; with
    // Ctrl the column joins (or leaves) the order.
    void OrdenarTotais(const std::string& campo, bool ctrl);
    // The totals' columns in the current order (their titles are highlighted).
    std::vector<std::string> CamposOrdenadosTotais() const;

    // Opens the current entry of the "Lançamentos" tab in the entry screen.
    void AbrirLctoCtb();
    // Opens the register row the current audit finding names.
    void AbrirAuditoria();
    // Prints the review; nothing without entries or when the user cancels.
    std::optional<std::filesystem::path> ImprimirConferencia();

    // The printed minutes of the window: the start cut, the end to the nearest minute plus one.
    static int MinutoInicialImpressao(const fw::DataHora& inicio);
    static int MinutoFinalImpressao(const fw::DataHora& fim);

protected:
    void ValidarDado() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    struct Linha;
    void VerificarCfgLancamento();
    void LimparTotalLcto();
    std::vector<Linha> CarregarDados();
    void ProcessarMovimento(const std::vector<Linha>& linhas);
    void ProcessarAuditoria();
    void MostrarTotalLcto(std::size_t lancamentos);
    fw::TnClientDataSet* DataSetFoco() const;

    fw::TnpqPowerParam saldos_;
    int codigoEmpresa_ = 0;
    std::string codigoEstab_;
    int codigoUsuario_ = 0;
    fw::DataHora dataHoraInicial_;
    fw::DataHora dataHoraFinal_;
    bool informaOrigem_ = false;
    bool informaNrDoc_ = false;
    bool informaLote_ = false;
    bool utilCentroCusto_ = false;
    int abaAtiva_ = kAbaSemAbas;
    std::string gradeFoco_;
    std::string ultPesquisa_;
    bool mostrarMsgPesq_ = true;
    bool mostrarMsgLcto_ = true;
    bool mostrarMsgAudi_ = true;
    fw::Decimal totDebito_;
    fw::Decimal totCredito_;
    std::vector<std::string> listaIndex_;
    bool descendente_ = false;
    std::string indiceDescendente_;
};

} // namespace vorn
