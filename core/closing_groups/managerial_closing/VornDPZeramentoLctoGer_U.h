#pragma once
// Managerial closing: for every establishment, cost centre and result account with a managerial balance at a
// base date, the movement that brings it to zero, written to ZERAMENTOGER (or ZERAMENTOGERMOEDA for the
// functional currency). No journal entries are posted. One transaction for the run; a second run at the
// same date and establishments is refused until the first is cancelled.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Comando;
}

namespace vorn {

// The side (1 debit, -1 credit) and positive amount that close a balance of a group of nature 1 or -1.
struct TMovimentoZeramentoGer {
    int Natureza = 0;
    fw::Decimal Valor;
};
TMovimentoZeramentoGer MovimentoZeramentoGer(int naturezaGrupo, const fw::Decimal& saldo);

class TVornDPZeramentoLctoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPZeramentoLctoGer(fw::Sessao& s);
    ~TVornDPZeramentoLctoGer() override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct TEstabMoedaZeramentoGer {
        int CodigoEstab = 0;
        int CodigoMoeda = 0;
    };

    void ChecarExercicio();
    void ChecarZeramentoAnterior();
    void LerNaturezas();
    std::vector<TEstabMoedaZeramentoGer> LerPares();
    std::string EstabsDoPar(const TEstabMoedaZeramentoGer& par,
                            const std::vector<TEstabMoedaZeramentoGer>& pares);
    void Zerar(const std::string& estabs, int moeda);
    int NaturezaDoGrupo(const std::string& classif) const;
    std::string Tabela() const { return FMoedaFuncional ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER"; }

    fw::Data FDataBase;
    int FCodigoEmpresa = -1;
    std::string FCodigoEstab;
    bool FMoedaFuncional = false;
    std::int64_t FTotalRegistros = 0;
    std::array<std::optional<int>, 9> FNaturezaCentroCusto{};
};

} // namespace vorn
