#pragma once
// What one consolidated statement run (DRE, DFCD or DFCI) of a business group is asked for, copied into every
// stage of its chain, and the statement rows the stages fill: one row layout (the plan's lines and the group
// accounts under them) shared by the group and by every member company, each with values of its own.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class IProgresso;
class Sessao;
class TnClientDataSet;
} // namespace fw

namespace vorn::consolidado_dre {

enum class TTipoDemonstracao { DRE = 1, DFCD = 2, DFCI = 3 };

// "DRE", "DFCD", "DFCI": names the plan column of the group chart ("CODIGO" + it) and the statement in
// messages.
std::string_view SiglaDemonstracao(TTipoDemonstracao tipo);

// A document's title: the group chart's plan for the kind, its description followed by " - Consolidada"
// ("DRE Consolidada" when the chart names no plan).
std::string TituloDemonstracaoGrupo(fw::Sessao& sessao, int grupo, TTipoDemonstracao tipo);

struct TConfigSaldoDRE {
    int GrupoEmpresarial = 0;
    // Member selection as an inclusion text ("3;5", "2..4"); empty: every member.
    std::string CodigoEmpresa;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // 0 corporate, 1 fiscal.
    int TipoSaldoCtb = 0;
    TTipoDemonstracao TipoDemonstracao = TTipoDemonstracao::DRE;
    bool DetalharPorEmpresa = false;
    std::string FiltroOrigemLcto;
    // 0: the plan's own descriptions.
    int CodigoIdioma = 0;
    int CodigoMoeda = 0;
    bool ExibirValoresEliminacao = false;
    bool ExibirValoresEliminacaoContaSintetica = false;
    bool AplicarPercentualParticipacao = false;
    bool ExibirLctoAjuste = false;
    // Not owned; may be null.
    fw::IProgresso* Progresso = nullptr;
};

// Line types of the plan.
inline constexpr int kTipoLinhaNormal = 1;
inline constexpr int kTipoLinhaFormula = 3;

inline constexpr int kOrigemLinha = 1;
inline constexpr int kOrigemConta = 2;

// One row of the statement as the plan lays it out.
struct TLinhaPlanoDRE {
    std::int64_t CodigoConta = 0;
    std::string ClassifConta;
    int TipoConta = kTipoLinhaNormal;
    std::string DescrConta;
    int Origem = kOrigemLinha;
    int Imprimir = 0;
    int TipoSaldo = 0;
    int Natureza = 0;
    // A group account's row: the line it feeds.
    std::int64_t Linha = 0;
};

// The layout every statement of the run shares, with its look-ups.
struct TPlanoDRE {
    std::vector<TLinhaPlanoDRE> Linhas;
    // The row of a plan line by its code, and by its classification.
    std::map<std::int64_t, std::size_t> PorLinha;
    std::map<std::string, std::size_t> PorClassificacao;
    // The row of a group account under a line: (account, line).
    std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> PorConta;

    void Acrescentar(TLinhaPlanoDRE linha);
};

struct TValoresDRE {
    fw::Decimal Saldo;
    fw::Decimal ValorEliminacaoDebito;
    fw::Decimal ValorEliminacaoCredito;
    fw::Decimal SaldoAjustado;
};

// One statement: the group's (code 0) or a member company's; its values follow the plan's rows.
struct TDadosEmpresa {
    int CodigoEmpresa = 0;
    std::vector<TValoresDRE> Valores;
};

struct TListaEmpresas {
    std::shared_ptr<const TPlanoDRE> Plano = std::make_shared<TPlanoDRE>();
    std::map<int, TDadosEmpresa> Empresas;
};

// One account's row of a key's consolidated balances.
struct TSaldoContaGrupo {
    std::string ClassifConta;
    fw::Decimal SaldoAnterior;
    fw::Decimal Movimento;
    fw::Decimal Debito;
    fw::Decimal Credito;
    fw::Decimal SaldoAtual;
    fw::Decimal ValorEliminacaoDebito;
    fw::Decimal ValorEliminacaoCredito;
};

// A key's consolidated balances by group account, read in one pass (the cursor ends on the first row).
std::map<std::int64_t, TSaldoContaGrupo> LerSaldosGrupo(fw::TnClientDataSet& saldo);

// Company code (0: the group) -> its statement dataset.
using TResultadoSaldoDRE = std::map<int, std::shared_ptr<fw::TnClientDataSet>>;

} // namespace vorn::consolidado_dre
