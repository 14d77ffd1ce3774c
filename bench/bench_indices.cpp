// The daily financial-ratio statement (TVornDPDemonstrativoIndices, created by name as the menu does) of one
// company for 2024: 50 ratios of 200 components each (half dividend, half divisor, every balance kind, one
// in four subtracted, the first of each ratio a title account), over 400 analytic accounts under two titles
// and VORN_BENCH_ROWS entries (100,000 by default) spread over the year; in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - ratios [engine]: the statement as a user runs it ("Diário", 01/01/2024 to 31/12/2024): the balance
//   engine's daily rows read once by account, every component accumulated, the results and the document;
// - ratios [bare]: the balance engine run alone with the same parameters, its rows read into a plain list.
// Nothing is written, so every pass reads the same data. Target: within 1.5x. After the bare pass the
// ratios are worked out again from its rows, untimed, by plain loops; the program prints whether they equal
// the statement's (filled cells and the sum of the results).

#include "bench/ProcessoEmpresaBench.h"
#include "core/statements/ratios/VornDPDemonstrativoIndices_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <map>
#include <string>
#include <vector>

namespace {

using fw::Data;
using fw::Decimal;

constexpr int kIndicesContasPorTitulo = 200;
constexpr int kIndices = 50;
constexpr int kIndicesComponentes = 200;
constexpr std::size_t kIndicesLancamentos = 100'000;

struct LinhaMotorIndices {
    std::int64_t conta = 0;
    Data data;
    Decimal anterior, atual, debito, credito, movimento;
};

// The bare side's rows, and what a side's results add up to.
struct LadosIndices {
    std::vector<LinhaMotorIndices> linhas;
    std::string resultado;
};

LadosIndices& Lados() {
    static LadosIndices lados;
    return lados;
}

std::string TextoIndices(std::size_t celulas, const Decimal& soma) {
    return fmt::format("{} results, summing {}", celulas, soma.ToStringBR(2, false));
}

// Component `c` of ratio `r`: (dividend 2 or divisor 1, account, balance kind 1-6, add 1 or subtract 2).
struct ComponenteIndices {
    int tipo, conta, saldo, operacao;
};
ComponenteIndices ComponenteDe(int r, int c) {
    const bool dividendo = c < kIndicesComponentes / 2;
    int conta = dividendo ? 1001 + (r * 3 + c) % kIndicesContasPorTitulo
                          : 2001 + (r * 5 + c) % kIndicesContasPorTitulo;
    if (c == 0) conta = 1;
    return {dividendo ? 2 : 1, conta, 1 + (r + c) % 6, c % 4 == 3 ? 2 : 1};
}

void PreencherIndices(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    bench::CriarPlanoDoisGruposBench(con, kIndicesContasPorTitulo, kIndicesContasPorTitulo);
    auto indice = con.Preparar("INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, "
                               "TIPORESULTADO, NUMERODECIMAL, ORIGEMDADO) VALUES (1, :pIndice, :pDescr, "
                               ":pTipo, 2, 2)");
    auto componente =
        con.Preparar("INSERT INTO PLESPINDICESEQ (CODIGOEMPRESA, CODIGOINDICE, SEQ, TIPOINDICE, "
                     "CONTACTB, TIPOSALDO, OPERACAO) VALUES (1, :pIndice, :pSeq, :pTipo, "
                     ":pConta, :pSaldo, :pOperacao)");
    for (int r = 1; r <= kIndices; ++r) {
        indice->BindTodos({r, fmt::format("Índice {}", r), 1 + r % 2});
        indice->Executar();
        for (int c = 0; c < kIndicesComponentes; ++c) {
            const auto k = ComponenteDe(r, c);
            componente->BindTodos({r, c + 1, k.tipo, k.conta, k.saldo, k.operacao});
            componente->Executar();
        }
    }
    bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = static_cast<std::int64_t>(bench::LinhasPedidas(kIndicesLancamentos)),
         .estab = "1",
         .dias = "I % 366",
         .debito = fmt::format("1001 + (I * 97) % {}", kIndicesContasPorTitulo),
         .credito = fmt::format("2001 + (I * 89 + 13) % {}", kIndicesContasPorTitulo)});
}

void ConsultarIndices(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPDemonstrativoIndices");
    auto& p = dynamic_cast<vorn::TVornDPDemonstrativoIndices&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pAgruparPeriodo", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"}});
    p.Executar();
    std::size_t celulas = 0;
    Decimal soma;
    auto& ds = *p.Calculo().Indices();
    for (ds.First(); !ds.Eof(); ds.Next())
        for (auto& f : ds.Fields())
            if (f.Nome().ends_with("Resultado") && !f.IsNull()) {
                ++celulas;
                soma += fw::RoundValor(f.AsDecimal(), 2);
            }
    Lados().resultado = TextoIndices(celulas, soma);
}

// The engine as the statement runs it for a daily statement, and its rows kept.
void ConsultarBareIndices(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = bench::RodarMotorSaldoBench({{"pCodigoEmpresa", "1"},
                                           {"pTotalizarSintetica", "1"},
                                           {"pListarContasMovimentoZero", "1"},
                                           {"pCodigoEstab", ""},
                                           {"pTipoAgruparData", "1"},
                                           {"pConsiderarFiltroLctoCtb", "1"},
                                           {"pFiltroOrigemLcto", ""},
                                           {"pDataInicial", "01/01/2024"},
                                           {"pDataFinal", "31/12/2024"}});
    auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auto& cds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
    const auto valor = [&](const char* campo) {
        const auto& f = cds.FieldByName(campo);
        return f.IsNull() ? Decimal() : f.AsDecimal();
    };
    auto& linhas = Lados().linhas;
    linhas.clear();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (cds.FieldByName("CONTACTB").IsNull()) continue;
        const auto& data = cds.FieldByName("DATASALDO");
        linhas.push_back({cds.FieldByName("CONTACTB").AsInt64(),
                          data.IsNull() ? Data(2024, 12, 31) : data.AsData(), valor("SALDOANTERIOR"),
                          valor("SALDOATUAL"), valor("DEBITO"), valor("CREDITO"), valor("MOVIMENTO")});
    }
}

Decimal ValorIndices(int saldo, const LinhaMotorIndices& l) {
    switch (saldo) {
    case 1:
        return l.anterior;
    case 2:
        return l.movimento;
    case 3:
        return l.debito;
    case 4:
        return l.credito;
    case 5:
        return l.atual;
    default:
        return fw::RoundValor(fw::Dividir(l.anterior + l.atual, Decimal(2)));
    }
}

// The ratios from the bare side's rows: per ratio and day, dividend over divisor, in percent for the even
// ratios, rounded to 2 places; a zero result leaves its cell empty.
std::string RecalcularIndices() {
    std::map<std::int64_t, std::vector<const LinhaMotorIndices*>> porConta;
    for (const auto& l : Lados().linhas)
        porConta[l.conta].push_back(&l);
    std::size_t celulas = 0;
    Decimal soma;
    for (int r = 1; r <= kIndices; ++r) {
        std::map<Data, std::pair<Decimal, Decimal>> dias;
        for (int c = 0; c < kIndicesComponentes; ++c) {
            const auto k = ComponenteDe(r, c);
            for (const auto* l : porConta[k.conta]) {
                const auto v = k.operacao == 2 ? -ValorIndices(k.saldo, *l) : ValorIndices(k.saldo, *l);
                auto& [dividendo, divisor] = dias[l->data];
                (k.tipo == 2 ? dividendo : divisor) += v;
            }
        }
        for (const auto& [dia, d] : dias) {
            Decimal resultado = fw::Dividir(d.first, d.second, 18);
            if (r % 2 == 1) resultado = resultado * Decimal(100);
            resultado = fw::RoundValor(resultado, 2);
            if (resultado.IsZero() || dia < Data(2024, 1, 1) || dia > Data(2024, 12, 31)) continue;
            ++celulas;
            soma += resultado;
        }
    }
    return TextoIndices(celulas, soma);
}

} // namespace

int main(int argc, char** argv) {
    bool bare = false;
    return bench::RodarProcessoContraBare(
        {.programa = "bench_indices",
         .operacao = "ratios",
         .titulo = "daily financial-ratio statement",
         .igual = "same results",
         .alvo = 1.5,
         .preencher = PreencherIndices,
         .antesDoBare = [&bare](bench::BancoProcesso&) { bare = true; },
         .motor =
             [&bare](bench::BancoProcesso& b) {
                 bare = false;
                 ConsultarIndices(b);
             },
         .bare = ConsultarBareIndices,
         .estado = [&bare](fw::Conexao&) { return bare ? RecalcularIndices() : Lados().resultado; }},
        argc, argv);
}
