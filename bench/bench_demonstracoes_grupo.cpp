// The group statements over two periods (TVornDPGrupoEmpConsultaDemonstracoes, created by name as the menu
// does) on the group of GrupoConsolidadoBench.h: a DRE of 300 lines (260 lines fed by the group's analytic
// accounts, natures alternating, and 40 formula lines adding two accounts' movements), 2024 beside its first
// half, detail per company, in a SQLite file:
//
// - 10 members: the consultation as a user runs it (per period the statement process and its consolidation,
//   then the periods side by side, signs, print rules, datasets, results and documents);
// - 10 members [bare]: per period the consolidation run with the parameters the statement process gives it,
//   plus one grouped query of the members' movements by group account, laid into the same line values;
// - 1 member: the consultation for one member, for the growth from 1 to 10.
// Target: within 1.5x of the bare side and a growth close to linear. Every line value of every key and period
// is compared with the bare side's outside the timing.

#include "bench/ApoioBench.h"
#include "bench/GrupoConsolidadoBench.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

using namespace bench;

constexpr int kLinhasNormais = 260;
constexpr int kLinhasFormula = 40;

struct Periodo {
    const char* inicial;
    const char* final;
    const char* inicialISO;
    const char* finalISO;
};
constexpr Periodo kPeriodos[] = {{"01/01/2024", "31/12/2024", "2024-01-01", "2024-12-31"},
                                 {"01/01/2024", "30/06/2024", "2024-01-01", "2024-06-30"}};

// (key, line, period index) -> value as shown.
using Valores = std::map<std::tuple<int, std::int64_t, int>, fw::Decimal>;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhas = 0;
    Valores consulta;
    Valores bare;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

int NaturezaLinha(std::int64_t linha) {
    return linha % 2 == 0 ? -1 : 1;
}

// The two accounts a formula line adds.
std::pair<std::int64_t, std::int64_t> ContasFormula(std::int64_t linha) {
    return {kPrimeiraAnaliticaGrupoBench + linha * 3, kPrimeiraAnaliticaGrupoBench + linha * 7};
}

// The group chart's group of an analytic account: its second-level title's first digit.
int GrupoDaConta(std::int64_t conta) {
    return static_cast<int>((conta - kPrimeiraAnaliticaGrupoBench) % 50 / 10) + 1;
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "demonstracoes.db").string()));
    auto& con = ctx.sessao->GetConexao();
    PrepararGrupoConsolidadoBench(con);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (1, "
                      "'DRE do Grupo', '999', 1)");
    auto linha = con.Preparar(
        "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, "
        "NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, IMPCONTADREREGIME, "
        "CONTASPEDSUBTOTAL, SALDOANTERIOR, FORMULACONTADRE) VALUES (1, :l, 1, :k, :d, :t, :n, 2, 1, 1, 1, "
        "'0', '0', :f)");
    for (std::int64_t l = 1; l <= kLinhasNormais + kLinhasFormula; ++l) {
        const bool formula = l > kLinhasNormais;
        const auto [a, b] = ContasFormula(l);
        linha->Bind("l", fw::Variant(static_cast<long long>(l)));
        linha->Bind("k", fw::Variant(fmt::format("{:03}", l)));
        linha->Bind("d", fw::Variant(fmt::format("Linha {}", l)));
        linha->Bind("t", fw::Variant(formula ? 3 : 1));
        linha->Bind("n", fw::Variant(formula ? 1 : NaturezaLinha(l)));
        linha->Bind("f", formula ? fw::Variant(fmt::format("MOVIMENTO({}) + MOVIMENTO({})", a, b))
                                 : fw::Variant());
        linha->Executar();
    }
    // Every analytic group account on one normal line.
    con.ExecuteDirect(
        fmt::format("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                    "CODIGODEMONSTRACAO, CONTADEMONSTRACAO) SELECT 1, CODIGOCONTAGRUPOEMP, 1, 1 + "
                    "(CODIGOCONTAGRUPOEMP - {}) % {} FROM PLANOGRUPOEMPRESACONTAS WHERE TIPOCONTA = 2",
                    kPrimeiraAnaliticaGrupoBench, kLinhasNormais));
    con.ExecuteDirect("UPDATE PLANOGRUPOEMPRESACFG SET CODIGODRE = 1 WHERE CODIGOPLANOGRUPOEMP = 1");
    con.Commit();
}

// The consultation; `empresas` filters the members ("" for all).
std::size_t Consultar(const std::string& empresas, Valores* valores) {
    auto dm = fw::CriarDMNovo("TVornDPGrupoEmpConsultaDemonstracoes");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pGrupoEmpresarial", "1"},
                     {"pEmpresaDemonstracao", empresas},
                     {"pDataInicial", kPeriodos[0].inicial},
                     {"pDataFinal", kPeriodos[0].final},
                     {"pDataInicialAnterior", kPeriodos[1].inicial},
                     {"pDataFinalAnterior", kPeriodos[1].final},
                     {"pDetalharPorEmpresa", "1"}});
    p.Executar();
    std::size_t linhas = 0;
    for (const auto& [chave, ds] :
         p.GetObjeto<std::map<int, std::shared_ptr<fw::TnClientDataSet>>>("LstPlanoDemonstracoes")) {
        linhas += static_cast<std::size_t>(ds->RecordCount());
        if (!valores) continue;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (ds->FieldByName("Origem").AsInteger() != 1) continue;
            for (int i = 0; i < 2; ++i)
                (*valores)[{chave, ds->FieldByName("CodigoConta").AsInt64(), i}] =
                    ds->FieldByName("SaldoPeriodo" + std::to_string(i)).AsDecimal();
        }
    }
    fw::DestruirDMDefinitivo(dm);
    return linhas;
}

void Bare(Valores* valores) {
    for (int i = 0; i < 2; ++i) {
        const auto& periodo = kPeriodos[i];
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
        auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pGrupoEmpresarial", "1"},
                             {"pDataInicial", periodo.inicial},
                             {"pDataFinal", periodo.final},
                             {"pTipoAgruparData", "0"},
                             {"pTotalizarSintetica", "1"},
                             {"pDetalharPorEmpresa", "1"},
                             {"pExibirValoresEliminacaoContaSintetica", "1"}});
        motor.Executar();
        fw::DestruirDMDefinitivo(dm);
        // Debits minus credits of each member and group account in the period.
        const auto rs = fw::ExecutarSQLRO(
            Ctx().sessao->GetConexao(),
            "SELECT S.CODIGOEMPRESA, R.CODIGOCONTAGRUPOEMP, SUM(S.VALORDEB - S.VALORCRED) FROM "
            "SALDOCTBMENSAL S "
            "JOIN PLANOGRUPOEMPRELACESPEC R ON R.CODIGOEMPRESA = S.CODIGOEMPRESA AND R.CONTACTB = S.CONTACTB "
            "AND "
            "R.CODIGOPLANOGRUPOEMP = 1 WHERE S.DATASALDO BETWEEN :a AND :b GROUP BY S.CODIGOEMPRESA, "
            "R.CODIGOCONTAGRUPOEMP",
            {fw::Variant(std::string(periodo.inicialISO)), fw::Variant(std::string(periodo.finalISO))});
        // (key, account) -> debits minus credits; key 0 the group.
        std::map<std::pair<int, std::int64_t>, fw::Decimal> movimentos;
        for (const auto& l : rs->Linhas()) {
            const auto valor = l[2].AsDecimal().Rescale(2);
            movimentos[{l[0].AsInt(), l[1].AsInt64()}] += valor;
            movimentos[{0, l[1].AsInt64()}] += valor;
        }
        if (!valores) continue;
        const fw::Decimal zero;
        const auto comSinal = [&](int natureza, const fw::Decimal& v) {
            const auto modulo = v < zero ? zero - v : v;
            return (natureza == -1 && v < zero) || (natureza == 1 && !(v < zero)) ? zero - modulo : modulo;
        };
        std::map<std::pair<int, std::int64_t>, fw::Decimal> linhas;
        for (int chave = 0; chave <= kMembrosGrupoBench; ++chave)
            for (std::int64_t l = 1; l <= kLinhasNormais + kLinhasFormula; ++l)
                linhas[{chave, l}];
        for (const auto& [chave, dc] : movimentos) {
            const auto l = 1 + (chave.second - kPrimeiraAnaliticaGrupoBench) % kLinhasNormais;
            linhas[{chave.first, l}] += NaturezaLinha(l) == 1 ? dc : zero - dc;
        }
        for (int chave = 0; chave <= kMembrosGrupoBench; ++chave)
            for (std::int64_t l = kLinhasNormais + 1; l <= kLinhasNormais + kLinhasFormula; ++l) {
                // A movement in its group's sign: group 2 is the credit one.
                const auto movimento = [&](std::int64_t conta) {
                    const auto it = movimentos.find({chave, conta});
                    const auto dc = it == movimentos.end() ? zero : it->second;
                    return GrupoDaConta(conta) == 2 ? zero - dc : dc;
                };
                const auto [a, b] = ContasFormula(l);
                linhas[{chave, l}] = movimento(a) + movimento(b);
            }
        for (const auto& [chave, v] : linhas)
            (*valores)[{chave.first, chave.second, i}] =
                comSinal(chave.second > kLinhasNormais ? 1 : NaturezaLinha(chave.second), v);
    }
}

void Imprimir(const Coletor& coletor) {
    auto& ctx = Ctx();
    ImprimirContraBare(coletor, fmt::format("sqlite ({} rows)", ctx.linhas), {"10 members"}, 1.5);
    const auto um = coletor.Ms("1 member");
    const auto dez = coletor.Ms("10 members");
    if (um && dez) fmt::print("growth from 1 to 10 members: {:.2f}x (linear: 10x)\n", *dez / *um);
    std::size_t diferentes = 0;
    for (const auto& [chave, valor] : ctx.bare) {
        const auto it = ctx.consulta.find(chave);
        if (it == ctx.consulta.end() || it->second != valor) {
            if (diferentes++ < 5)
                fmt::print("different: key {} line {} period {}: {} / bare {}\n", std::get<0>(chave),
                           std::get<1>(chave), std::get<2>(chave),
                           it == ctx.consulta.end() ? std::string("none") : it->second.ToString(),
                           valor.ToString());
        }
    }
    fmt::print("line values compared (keys x lines x periods): {}, different: {}\n", ctx.bare.size(),
               diferentes);
    if (const auto it = MemoriasMedidas().find("10 members"); it != MemoriasMedidas().end())
        fmt::print("peak memory of the 10-member run: {:.0f} MB ({:.0f} MB above its start)\n",
                   it->second.picoRssMb, it->second.acimaDoInicioMb);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Preparar();
    fw::EscopoSessao escopo(*Ctx().sessao);
    auto& ctx = Ctx();
    Registrar(
        "10 members", [] { Consultar("", nullptr); }, [&ctx] { ctx.linhas = Consultar("", nullptr); }, true,
        [&ctx] { Consultar("", &ctx.consulta); });
    Registrar(
        "10 members [bare]", [] { Bare(nullptr); }, [] { Bare(nullptr); }, false,
        [&ctx] { Bare(&ctx.bare); });
    Registrar(
        "1 member", [] { Consultar("1", nullptr); }, [] { Consultar("1", nullptr); });
    RodarEImprimir(Imprimir);
    ctx.sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_demonstracoes_grupo", argc, argv, Rodar);
}
