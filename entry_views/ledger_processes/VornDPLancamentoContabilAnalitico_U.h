#pragma once
// The second "Lançamentos Contábeis - Analítico", for the grid with closable tabs and the web: the rows of
// one transaction are copied into a grid of its own, where each editable value keeps beside it the value
// that was loaded and each row carries a marker (STYLE: 0 unchanged, 1 changed, 2 new, 3 to be deleted).
// Saving writes the marked rows through a private journal-entry module, whose rules validate every entry:
// all of them and their managerial lines in one database transaction, or none, and on failure the grid
// keeps the user's rows and marks.

#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace vorn {

class TVornDMLctoCtb;

struct TTotalizador {
    fw::Decimal Debito;
    fw::Decimal Credito;
    fw::Decimal Diferenca;
    bool PossuiDiferenca = false;
};

class TVornDPLancamentoContabilAnalitico : public fw::TnDMPowerParam {
public:
    explicit TVornDPLancamentoContabilAnalitico(fw::Sessao& sessao);
    ~TVornDPLancamentoContabilAnalitico() override;

    void DataModuleDestroy() override;
    std::string GetFormClass() const override;

    // The grid ("nClientDataSet").
    fw::TnClientDataSet& Grade();
    TVornDMLctoCtb& DMLctoCtb();

    // ---- Actions ----
    // Writes the marked rows; raises on a difference, on rows of different batch, origin or date, and on any
    // failure of the entry module, leaving the grid as it was.
    void nActSalvarExecute();
    void nActExcluirExecute();
    void nActExcluirTodosExecute();
    void nActCancelarAlteracao();

    // ---- Web operations (JSON answers; a failure comes back in "Erro") ----
    nlohmann::json TotalizarCards(const std::string& params = {});
    nlohmann::json UsaOrigemLctoCtbAjax(const std::string& params);

    const TTotalizador& Totalizador() const { return FTotalizador; }
    int CodigoEmpresa();
    int CodigoEstab();
    std::int64_t TransCtb();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void CarregarTransacao();
    void PrepararNovaTransacao();
    void MarcarAlteracao();

    fw::PtrDM FDMLctoCtbPtr;
    TVornDMLctoCtb* FDMLctoCtb = nullptr;
    bool FNovoLcto = false;
    std::int64_t FNovaTransCtb = 0;
    TTotalizador FTotalizador;
    bool FCarregando = false;
};

} // namespace vorn
