#pragma once
// The closing in the functional currency: for each establishment whose option names a currency at the base
// date, the balances in that currency are closed by rows of ZERAMENTOCTBMOEDA (never journal entries), one
// two-sided row per balance row whatever the entry mode. The head office's pair also closes the
// establishments without an option of their own. Rows are written by one prepared, bound INSERT and
// numbered per company from a sequence, so two sessions never hand out the same number.

#include "core/closing_groups/closing/VornZeramentoLctoCtbBase_U.h"

#include "framework/db/RotinasSQL.h"

#include <memory>
#include <set>

namespace fw {
class Comando;
}

namespace vorn {

class TVornZeramentoLctoCtbMoedaFuncional : public TVornZeramentoLctoCtbBase {
public:
    explicit TVornZeramentoLctoCtbMoedaFuncional(fw::Sessao& sessao);
    ~TVornZeramentoLctoCtbMoedaFuncional() override;

    // The next CHAVEZERAMENTO of the company; never repeats, also across sessions.
    static std::int64_t ProximaChaveZeramento(fw::Conexao& con, int empresa);

protected:
    std::string PegarSqlEstabMoeda() override;
    std::string PegarEstabSaldo(int codigoEstab) override;
    void AbrirEstabMoeda(const std::vector<TEstabMoedaZeramento>& pares) override;
    int GravarLctos(std::string_view mensagem) override;
    void DescartarLctos() override;
    void Preparar() override;
    void ZerarConta(int natureza) override;
    void TransferirResultado(bool lucro) override;
    void GerarNovoPeriodoUsuario(int) override {}
    void AtualizarStatusExercicio() override {}
    void Finalizar() override;
    // The rows of this table up to the base date: the balances in the currency do not hold them.
    std::map<std::pair<int, std::int64_t>, fw::Decimal>
    MovimentoForaDoSaldo(const std::string& estabs) override;

private:
    struct TLinhaMoeda {
        std::int64_t Debito = 0;
        std::int64_t Credito = 0;
        std::optional<int> Historico;
        std::string Complemento;
    };
    void Enfileirar(const TLinhaMoeda& linha);

    std::vector<fw::Valores> FLinhas;
    int FTotalLctos = 0;
    std::unique_ptr<fw::Comando> FInsert;
    std::vector<TEstabMoedaZeramento> FPares;
    // Companies whose sequence was checked against the rows already there in this run.
    std::set<int> FEmpresasAlinhadas;
};

} // namespace vorn
