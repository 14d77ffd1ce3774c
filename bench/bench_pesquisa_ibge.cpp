// The IBGE survey wizard's computation (the parameters step `TVornDPGerarDadosPesquisaIBGEParams`, created by
// name and run as the wizard runs it) in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - `<db> 5000 accounts`: company 1, a chart of 5,000 analytic accounts with VORN_BENCH_ROWS entries over
//   2024 (100,000 by default), and 300 formulas of four balance functions each, computed and written to the
//   survey's result table, against `[bare]`: one grouped statement of the entries giving each account's
//   opening balance, debits and credits of the year, read into an in-memory map, the same 300 formulas parsed
//   and evaluated over the map, and their absolute values written by one prepared INSERT in one transaction
//   (target 1.3x);
// - `<db> 500 accounts`: the same for company 2, 500 accounts, a tenth of the entries and 30 formulas, for
// the
//   growth.
//
// Before each pass the result rows are deleted (untimed); after it their count and sum are kept, and both
// sides' must match.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Decimal.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

using namespace bench;
using fw::Variant;

constexpr std::array<const char*, 5> kCamposPesquisaIbge{"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO",
                                                         "SALDOATUAL"};

struct TamanhoPesquisaIbge {
    int empresa;
    int contas;
    std::size_t lancamentos;
    int formulas;
};

struct BasePesquisaIbge {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;
};

struct ContextoPesquisaIbge {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BasePesquisaIbge>> bases;
    std::vector<TamanhoPesquisaIbge> tamanhos;
};

ContextoPesquisaIbge& CtxPesquisaIbge() {
    static ContextoPesquisaIbge ctx;
    return ctx;
}

std::string DiaPesquisaIbge(bool pg, std::string_view dias) {
    return pg ? fmt::format("DATE '2024-01-01' + ({})", dias)
              : fmt::format("date('2024-01-01', ({}) || ' days')", dias);
}

// Formula F of a company with N analytic accounts (10001.. of debit nature, 20001.. of credit nature): four
// functions over accounts spread through the chart.
std::string FormulaPesquisaIbge(int f, int contas) {
    const int metade = contas / 2;
    const auto conta = [&](int k) {
        const int i = (f * 7 + k * 131) % contas;
        return i < metade ? 10001 + i : 20001 + (i - metade);
    };
    return fmt::format("SALDOATUAL({}) + MOVIMENTO({}) - DEBITO({}) + CREDITO({})", conta(0), conta(1),
                       conta(2), conta(3));
}

std::string ColunaPesquisaIbge(int f) {
    return fmt::format("B{:03}", f);
}

// The company, its chart (titles 1 and 2 over the analytic accounts), its entries with their stored balances
// and its survey configuration with one formula per column.
void PreencherEmpresaPesquisaIbge(fw::Conexao& con, bool pg, const TamanhoPesquisaIbge& t) {
    const int e = t.empresa;
    const int metade = t.contas / 2;
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                      {e, fmt::format("Empresa {}", e)});
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (:e, 1, 'Matriz')",
                      {e});
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
        "'2024-01-01', '2024-12-31')",
        {e});
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (:e, 1, -1, '9.9999', '9.9999')",
                      {e});
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (:e, :c, :k, :t, :d, 'LN')");
    for (int g = 1; g <= 2; ++g) {
        conta->BindTodos({e, g, std::to_string(g), 1, fmt::format("Grupo {}", g)});
        conta->Executar();
        for (int c = 1; c <= metade; ++c) {
            const auto classif = fmt::format("{}.{:04}", g, c);
            conta->BindTodos({e, g * 10000 + c, classif, 2, "Conta " + classif});
            conta->Executar();
        }
    }
    const auto primeira = vorn::ProximaChaveLctoCtb(con, e);
    const auto n = static_cast<std::int64_t>(t.lancamentos);
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(e), primeira + n - 1);
    vorn::LoteSaldoCtb lote(con, e, primeira, primeira + n - 1);
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) SELECT "
                    "{1}, {2} + I, 1, {3}, 10001 + I % {4}, 20001 + (I * 7) % {4}, 1 + (I % 99991) / 100.0, "
                    "'LN', '01' FROM SEQ",
                    n, e, primeira, DiaPesquisaIbge(pg, "I % 366"), metade));
    lote.Concluir();
    con.ExecuteDirect("INSERT INTO CONFIGIBGE (CODIGOEMPRESA, TIPOPESQUISA) VALUES (:e, 1)", {e});
    auto coluna =
        con.Preparar("INSERT INTO CONFIGIBGECOLUNAS (CODIGOCOLUNAIBGE, DESCRICAOCOLUNAIBGE, TOPICO, "
                     "TIPOPESQUISA) VALUES (:c, :d, 'Receitas', 1)");
    auto formula = con.Preparar("INSERT INTO CONFIGIBGEDET (CODIGOEMPRESA, CODIGOCOLUNAIBGE, TIPOPESQUISA, "
                                "FORMULA) VALUES (:e, :c, 1, :f)");
    for (int f = 1; f <= t.formulas; ++f) {
        if (e == CtxPesquisaIbge().tamanhos.front().empresa) {
            coluna->BindTodos({ColunaPesquisaIbge(f), "Variável " + ColunaPesquisaIbge(f)});
            coluna->Executar();
        }
        formula->BindTodos({e, ColunaPesquisaIbge(f), FormulaPesquisaIbge(f, t.contas)});
        formula->Executar();
    }
}

void PrepararPesquisaIbge() {
    auto& ctx = CtxPesquisaIbge();
    const auto n = LinhasPedidas(100'000);
    ctx.tamanhos = {{1, 5000, n, 300}, {2, 500, std::max<std::size_t>(n / 10, 1), 30}};
    ctx.bases = AbrirBasesBench<BasePesquisaIbge>(ctx.pasta.Caminho(), "pesquisa_ibge");
    for (auto& b : ctx.bases) {
        auto& s = *b->sessao;
        s.GetUsuario().administrador = true;
        auto& con = s.GetConexao();
        fw::GarantirEsquema(con);
        {
            fw::Transacao t(con);
            for (const auto& tamanho : ctx.tamanhos)
                PreencherEmpresaPesquisaIbge(con, b->esquema.has_value(), tamanho);
            t.Confirmar();
        }
        con.ExecuteDirect("ANALYZE");
    }
}

void CalcularPesquisaIbge(BasePesquisaIbge& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPGerarDadosPesquisaIBGEParams");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                     {"pDataInicial", "2024-01-01"},
                     {"pDataFinal", "2024-12-31"},
                     {"pSituacaoCadastral3112", "01"},
                     {"pMudancasEstruturais", "00"},
                     {"pFormaTributEmpresa", "1"},
                     {"pZeramento", "0"}});
    p.Executar();
}

using SaldosPesquisaIbge =
    std::unordered_map<std::int64_t, std::array<fw::Decimal, kCamposPesquisaIbge.size()>>;

// "FUNCAO(conta) + FUNCAO(conta) - ..." over the map.
fw::Decimal AvaliarPesquisaIbge(const std::string& formula, const SaldosPesquisaIbge& saldos) {
    std::istringstream termos(formula);
    std::string termo;
    fw::Decimal total;
    bool menos = false;
    while (termos >> termo) {
        if (termo == "+" || termo == "-") {
            menos = termo == "-";
            continue;
        }
        const auto abre = termo.find('(');
        const auto nome = termo.substr(0, abre);
        const auto conta = std::stoll(termo.substr(abre + 1, termo.size() - abre - 2));
        std::size_t campo = 0;
        while (campo < kCamposPesquisaIbge.size() && nome != kCamposPesquisaIbge[campo])
            ++campo;
        if (campo == kCamposPesquisaIbge.size()) throw std::runtime_error("unknown function " + nome);
        const auto it = saldos.find(conta);
        const fw::Decimal valor = it == saldos.end() ? fw::Decimal{} : it->second[campo];
        total = menos ? total - valor : total + valor;
    }
    return total;
}

// Each account's opening balance, debits and credits of 2024 straight from the entries, debit positive, and
// the nature of its chart group (the movement goes by it).
SaldosPesquisaIbge LerSaldosBarePesquisaIbge(fw::Conexao& con, int empresa) {
    std::string natureza = "CASE SUBSTR(P.CLASSIFCONTA, 1, 1)";
    for (int g = 1; g <= 9; ++g)
        natureza += fmt::format(" WHEN '{0}' THEN C.NATURGRUPO{0}", g);
    natureza += " END";
    const auto rs = con.ExecuteQuery(
        fmt::format(
            "SELECT G.CONTA, G.ANTERIOR, G.DEBITO, G.CREDITO, (SELECT {} FROM PLANOESPEC P, CFGPLANOESPEC C "
            "WHERE P.CODIGOEMPRESA = :e3 AND P.CONTACTB = G.CONTA AND C.CODIGOEMPRESA = P.CODIGOEMPRESA) "
            "FROM "
            "(SELECT CONTA, SUM(CASE WHEN DATALCTOCTB < :ini THEN D - C ELSE 0 END) ANTERIOR, SUM(CASE WHEN "
            "DATALCTOCTB >= :ini2 THEN D ELSE 0 END) DEBITO, SUM(CASE WHEN DATALCTOCTB >= :ini3 THEN C ELSE "
            "0 "
            "END) CREDITO FROM (SELECT CONTACTBDEB CONTA, DATALCTOCTB, VALORLCTOCTB D, 0 C FROM LCTOCTB "
            "WHERE "
            "CODIGOEMPRESA = :e AND DATALCTOCTB <= :fim AND CONTACTBDEB IS NOT NULL UNION ALL SELECT "
            "CONTACTBCRED, DATALCTOCTB, 0, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e2 AND "
            "DATALCTOCTB "
            "<= :fim2 AND CONTACTBCRED IS NOT NULL) M GROUP BY CONTA) G",
            natureza),
        {Variant(empresa), Variant(fw::Data(2024, 1, 1)), Variant(fw::Data(2024, 1, 1)),
         Variant(fw::Data(2024, 1, 1)), Variant(empresa), Variant(fw::Data(2024, 12, 31)), Variant(empresa),
         Variant(fw::Data(2024, 12, 31))});
    const auto decimal = [&](std::size_t linha, std::size_t coluna) {
        const auto v = rs->Valor(linha, coluna);
        return v.IsNull() ? fw::Decimal{} : fw::RoundValor(v.AsDecimal(), 2);
    };
    SaldosPesquisaIbge saldos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto anterior = decimal(i, 1);
        const auto debito = decimal(i, 2);
        const auto credito = decimal(i, 3);
        const bool credora = !rs->Valor(i, 4).IsNull() && rs->Valor(i, 4).AsInt64() < 0;
        const auto movimento = credora ? credito - debito : debito - credito;
        saldos[rs->Valor(i, 0).AsInt64()] = {anterior, debito, credito, movimento,
                                             anterior + debito - credito};
    }
    return saldos;
}

void CalcularBarePesquisaIbge(BasePesquisaIbge& b, int empresa) {
    auto& con = b.sessao->GetConexao();
    const auto saldos = LerSaldosBarePesquisaIbge(con, empresa);
    const auto formulas = con.ExecuteQuery(
        "SELECT CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA FROM CONFIGIBGEDET WHERE CODIGOEMPRESA = :e",
        {Variant(empresa)});
    fw::Transacao t(con);
    auto inserir = con.Preparar("INSERT INTO RESULTPESQIBGETEMP (VALORFORMULA, CODIGOEMPRESA, TIPOPESQUISA, "
                                "CODIGOCOLUNAIBGE) VALUES (:v, :e, :t, :c)");
    for (std::size_t i = 0; i < formulas->RecordCount(); ++i) {
        const auto valor = AvaliarPesquisaIbge(formulas->Valor(i, 2).AsString(), saldos).Abs();
        inserir->BindTodos({Variant(valor), Variant(empresa), formulas->Valor(i, 1), formulas->Valor(i, 0)});
        inserir->Executar();
    }
    t.Confirmar();
}

void LimparPesquisaIbge(BasePesquisaIbge& b, int empresa) {
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM RESULTPESQIBGETEMP WHERE CODIGOEMPRESA = :e",
                                         {empresa});
}

std::string EstadoPesquisaIbge(BasePesquisaIbge& b, int empresa) {
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "SELECT COUNT(*), SUM(VALORFORMULA) FROM RESULTPESQIBGETEMP WHERE CODIGOEMPRESA = :e", {empresa});
    return fmt::format("{} rows, sum {}", rs->Valor(0, 0).AsInt64(),
                       rs->Valor(0, 1).IsNull() ? std::string("-") : rs->Valor(0, 1).AsString());
}

std::string NomePesquisaIbge(const BasePesquisaIbge& b, const TamanhoPesquisaIbge& t) {
    return fmt::format("{} {} accounts", b.nome, t.contas);
}

void ImprimirPesquisaIbge(const Coletor& coletor) {
    auto& ctx = CtxPesquisaIbge();
    std::vector<std::string> nomes;
    for (const auto& b : ctx.bases)
        for (const auto& t : ctx.tamanhos)
            nomes.push_back(NomePesquisaIbge(*b, t));
    ImprimirContraBare(coletor, "IBGE survey computation", nomes, 1.3);
    for (const auto& b : ctx.bases) {
        for (const auto& t : ctx.tamanhos) {
            const auto nome = NomePesquisaIbge(*b, t);
            const auto& engine = b->estados[nome];
            const auto& bare = b->estados[nome + " [bare]"];
            fmt::print("{}: wizard {} / bare {}: same result: {}\n", nome, engine, bare,
                       !engine.empty() && engine == bare ? "yes" : "NO");
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(NomePesquisaIbge(*b, ctx.tamanhos[0]) + lado);
            const auto pequeno = coletor.Ms(NomePesquisaIbge(*b, ctx.tamanhos[1]) + lado);
            if (grande && pequeno)
                fmt::print(
                    "{} growth 500 -> 5,000 accounts (a tenth of the entries and formulas){}: {:.2f}x\n",
                    b->nome, lado, *grande / *pequeno);
        }
    }
}

int RodarPesquisaIbge(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PrepararPesquisaIbge();
    for (auto& base : CtxPesquisaIbge().bases) {
        auto* b = base.get();
        for (const auto& t : CtxPesquisaIbge().tamanhos) {
            const int e = t.empresa;
            const auto nome = NomePesquisaIbge(*b, t);
            const auto limpar = [b, e] { LimparPesquisaIbge(*b, e); };
            Registrar(
                nome, limpar, [b, e] { CalcularPesquisaIbge(*b, e); }, false,
                [b, e, nome] { b->estados[nome] = EstadoPesquisaIbge(*b, e); });
            Registrar(
                nome + " [bare]", limpar, [b, e] { CalcularBarePesquisaIbge(*b, e); }, false,
                [b, e, nome] { b->estados[nome + " [bare]"] = EstadoPesquisaIbge(*b, e); });
        }
    }
    RodarEImprimir(ImprimirPesquisaIbge);
    for (auto& b : CtxPesquisaIbge().bases)
        b->sessao.reset();
    CtxPesquisaIbge().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_pesquisa_ibge", argc, argv, RodarPesquisaIbge);
}
