// The balance sheet (TVornDPConsultaBalancoPatrimonial, created by name as the menu does, standard model) of
// one company at 31/12/2024 beside the previous date 30/06/2024: 5,000 analytic accounts (2,500 assets under
// title 1, 2,500 liabilities under title 2) moving in each of 20 establishments, VORN_BENCH_ROWS entries
// (200,000 by default) over 2024; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - balance sheet: the consultation as a user runs it (the balance engine at both dates, the previous
//   balances set beside the current ones, the rows filtered and laid out, bands and document);
// - balance sheet [bare]: the two balance-engine runs with the consultation's parameters, their rows read
// into
//   plain lists and the previous balance of each account and establishment set beside the current one.
// Nothing is written, so every pass reads the same data. Target: within 1.3x. The program prints whether both
// sides gave the same rows and figures.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using fw::Decimal;

constexpr int kBalancoContasPorGrupo = 2'500;
constexpr int kBalancoEstabs = 20;
constexpr std::size_t kBalancoLancamentos = 200'000;

// What a side gave: its rows and their figures.
struct ResultadoBalanco {
    std::size_t linhas = 0;
    Decimal atual, anterior, ponderado;

    void Linha(std::int64_t conta, int estab, const Decimal& saldoAtual, const Decimal& saldoAnterior) {
        ++linhas;
        atual += saldoAtual;
        anterior += saldoAnterior;
        ponderado += Decimal(conta * 100 + estab) * (saldoAtual - saldoAnterior);
    }

    std::string Texto() const {
        return fmt::format("{} rows {} / {} (weighted {})", linhas, atual.ToStringBR(2, false),
                           anterior.ToStringBR(2, false), ponderado.ToStringBR(2, false));
    }
};

std::string& TextoResultadoBalanco() {
    static std::string texto;
    return texto;
}

Decimal ValorCampoBalanco(const fw::TnClientDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

// Titles 1 (debit, assets) and 2 (credit, liabilities), analytic accounts 10001.. ("1.0001") and 20001..
// ("2.0001").
void CriarPlanoBalanco(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2, TIPOGRUPO1, TIPOGRUPO2) VALUES (1, 1, -1, '9.9999', '9.9999', 1, 2)");
    auto conta = bench::PrepararContaBench(con);
    for (int grupo : {1, 2}) {
        bench::CriarContaBench(*conta, grupo, std::to_string(grupo), 1);
        for (int c = 1; c <= kBalancoContasPorGrupo; ++c)
            bench::CriarContaBench(*conta, grupo * 10000 + c, fmt::format("{}.{:04}", grupo, c), 2);
    }
}

// Entry I debits asset I % 2,500 and credits liability (I * 7) % 2,500 in establishment 1 + (I / 2,500) % 20,
// so every account moves in every establishment within the first 50,000 entries.
void PreencherBalanco(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, kBalancoEstabs);
    CriarPlanoBalanco(con);
    bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = static_cast<std::int64_t>(bench::LinhasPedidas(kBalancoLancamentos)),
         .estab = fmt::format("1 + (I / {}) % {}", kBalancoContasPorGrupo, kBalancoEstabs),
         .dias = "I % 366",
         .debito = fmt::format("10001 + I % {}", kBalancoContasPorGrupo),
         .credito = fmt::format("20001 + (I * 7) % {}", kBalancoContasPorGrupo),
         .historico = "1"});
}

void ConsultarBalanco(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConsultaBalancoPatrimonial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pModelo", "0"},
                     {"pDataBase", "31/12/2024"},
                     {"pIncluirSaldoAnterior", "1"},
                     {"pDataBaseAnterior", "30/06/2024"}});
    p.Executar();
    // A company that fails leaves its error on the message tree and an empty result.
    if (p.GetMsgTreeLista().Quantidade(fw::TipoMensagem::Erro) > 0)
        throw std::runtime_error(p.GetMsgTreeLista().ParaTexto());
    using ListaCds = std::vector<std::pair<int, fw::TnClientDataSet*>>;
    ResultadoBalanco r;
    for (const auto& [empresa, ds] : p.GetObjeto<ListaCds>("LstCds"))
        for (ds->First(); !ds->Eof(); ds->Next())
            r.Linha(std::stoll(ds->FieldByName("CodigoConta").AsString()),
                    ds->FieldByName("CodigoEstab").IsNull() ? 0 : ds->FieldByName("CodigoEstab").AsInteger(),
                    ValorCampoBalanco(*ds, "SaldoAtual"), ValorCampoBalanco(*ds, "SaldoAnterior"));
    TextoResultadoBalanco() = r.Texto();
}

struct SaldoBareBalanco {
    std::int64_t conta = 0;
    int estab = 0;
    Decimal atual, anterior, debito, credito;
};

// One run of the balance engine up to the date, as the consultation calls it, its rows in a plain list.
std::vector<SaldoBareBalanco> SaldosBareBalanco(const std::string& dataBase) {
    auto dm = bench::RodarMotorSaldoBench({{"pCodigoEmpresa", "1"},
                                           {"pCodigoEstab", ""},
                                           {"pDataInicial", "01/01/0001"},
                                           {"pDataFinal", dataBase},
                                           {"pConsiderarEntraBalanco", "0"},
                                           {"pListarContasMovimentoZero", "0"},
                                           {"pCodigoIdioma", ""},
                                           {"pCodigoMoeda", ""},
                                           {"pClassifConta", ""},
                                           {"pValidarPeriodoIFRS", "0"}});
    auto& ds = dynamic_cast<fw::TnDMPowerParam&>(*dm).Componente<fw::TnClientDataSet>("nClientDataSet");
    std::vector<SaldoBareBalanco> saldos;
    saldos.reserve(static_cast<std::size_t>(ds.RecordCount()));
    auto& conta = ds.FieldByName("CONTACTB");
    auto& estab = ds.FieldByName("CODIGOESTAB");
    for (ds.First(); !ds.Eof(); ds.Next())
        saldos.push_back({conta.AsInt64(), estab.IsNull() ? 0 : estab.AsInteger(),
                          ValorCampoBalanco(ds, "SALDOATUAL"), ValorCampoBalanco(ds, "SALDOANTERIOR"),
                          ValorCampoBalanco(ds, "DEBITO"), ValorCampoBalanco(ds, "CREDITO")});
    return saldos;
}

void ConsultarBareBalanco(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto atuais = SaldosBareBalanco("31/12/2024");
    const auto anteriores = SaldosBareBalanco("30/06/2024");
    std::unordered_map<std::int64_t, const SaldoBareBalanco*> porChave;
    for (const auto& a : anteriores)
        porChave.emplace(a.conta * 1000 + a.estab, &a);
    ResultadoBalanco r;
    for (auto& s : atuais) {
        const auto it = porChave.find(s.conta * 1000 + s.estab);
        s.anterior = it == porChave.end() ? Decimal() : it->second->atual;
        if (s.atual.IsZero() && s.anterior.IsZero() && s.debito.IsZero() && s.credito.IsZero()) continue;
        r.Linha(s.conta, s.estab, s.atual, s.anterior);
    }
    TextoResultadoBalanco() = r.Texto();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_balanco_patrimonial",
                                           .operacao = "balance sheet",
                                           .titulo = "balance sheet with a previous date",
                                           .igual = "same rows and figures",
                                           .alvo = 1.3,
                                           .preencher = PreencherBalanco,
                                           .motor = ConsultarBalanco,
                                           .bare = ConsultarBareBalanco,
                                           .estado = [](fw::Conexao&) { return TextoResultadoBalanco(); }},
                                          argc, argv);
}
