#pragma once
// Building ECD transactions by hand: a grid of journal entries in which the user marks rows of one origin and
// one date whose debits equal their credits; saving gives the marked rows one new transaction number.
// "Gerar Transações Contábeis - Manual" lists the entries of a period without a transaction; "Dividir
// Transações Contábeis" lists the rows of one transaction, and the marked ones move to a new one. The save
// reads the marked rows again inside its transaction: a row whose number changed since it was listed, rows
// of different origins or dates, or a selection that does not balance are refused and nothing is written.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPTransCtbManu : public fw::TnDMPowerParamTab, public fw::ComCartoesCalculados {
public:
    TVornDPTransCtbManu(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao, std::string captionTab);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    // Toggles the mark of the current row.
    void OpcaoTransManual();
    void Gravar() { actGravarExecute(); }
    fw::Decimal Debito() const { return FDebito; }
    fw::Decimal Credito() const { return FCredito; }
    // The totals of the marked rows above the grid.
    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    const std::string& GetCaptionTab() const { return captionTab_; }
    // The condition on CTB (LCTOCTB) that lists the entries, with its values after the company's.
    virtual std::string GetFiltroLctos(fw::Valores& valores) = 0;
    // The transaction the listed rows carry: none for the grouping, the one split.
    virtual std::optional<std::int64_t> TransacaoListada() const = 0;

    int FCodigoEmpresa = 0;

private:
    void CarregarGrade();
    void LimparSelecao();
    void Totalizar();

    std::string captionTab_;
    fw::Decimal FDebito;
    fw::Decimal FCredito;
    bool FInOperation = false;
};

class TVornDPGerarTransCtbManu : public TVornDPTransCtbManu {
public:
    explicit TVornDPGerarTransCtbManu(fw::Sessao& s);

protected:
    void ValidarDado() override;
    std::string GetFiltroLctos(fw::Valores& valores) override;
    std::optional<std::int64_t> TransacaoListada() const override { return std::nullopt; }

private:
    fw::Data FDataInicial;
    fw::Data FDataFinal;
};

class TVornDPDividirTransCtbManu : public TVornDPTransCtbManu {
public:
    explicit TVornDPDividirTransCtbManu(fw::Sessao& s);

protected:
    void ValidarDado() override;
    std::string GetFiltroLctos(fw::Valores& valores) override;
    std::optional<std::int64_t> TransacaoListada() const override { return FTransCtb; }

private:
    std::int64_t FTransCtb = 0;
};

} // namespace vorn
