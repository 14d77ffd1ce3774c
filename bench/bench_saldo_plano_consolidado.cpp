// The consolidated balances of a business group (TVornDPGerarSaldoPlanoConsolidado, created by name as its
// callers do): 10 members with 3,000-account charts (titles on two levels) linked into a 1,500-account group
// chart, a year of monthly stored balances per member account, 12 monthly slots with detail per company
// (about 200,000 rows), in a SQLite file:
//
// - 10 members: the whole run;
// - 10 members [bare]: the member engines run alone (the same parameters the pipeline gives them) plus one
//   grouped query that applies the links and percentages to the same balances;
// - 1 member: the run for one member, for the growth from 1 to 10.
// Target: within 1.5x of the bare side and a growth close to linear. The debits and credits of every analytic
// group account and month are compared with the grouped query outside the timing; the peak memory of the
// 10-member run is printed.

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
#include <utility>

namespace {

using namespace bench;

constexpr int kMembros = kMembrosGrupoBench;
constexpr int kGrupo = 1;

using Totais = std::map<std::pair<std::int64_t, std::string>, std::pair<fw::Decimal, fw::Decimal>>;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhas = 0;
    Totais consolidado;
    Totais bare;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "consolidado.db").string()));
    PrepararGrupoConsolidadoBench(ctx.sessao->GetConexao());
}

// The whole run; `empresas` filters the members ("" for all).
std::size_t Consolidar(const std::string& empresas, Totais* totais) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pGrupoEmpresarial", std::to_string(kGrupo)},
                     {"pCodigoEmpresa", empresas},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pTipoAgruparData", "2"},
                     {"pDetalharPorEmpresa", "1"}});
    p.Executar();
    std::size_t linhas = 0;
    for (const auto& [codigo, ds] :
         p.GetObjeto<std::map<int, std::unique_ptr<fw::TnClientDataSet>>>("LstPlanoConsolidado")) {
        linhas += static_cast<std::size_t>(ds->RecordCount());
        if (codigo != 0 || !totais) continue;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName("TipoConta").AsInteger() == 2)
                (*totais)[{ds->FieldByName("CodigoConta").Value().AsInt64(),
                           ds->FieldByName("DataSaldo").AsData().ToISO()}] = {
                    ds->FieldByName("Debito").AsDecimal(), ds->FieldByName("Credito").AsDecimal()};
    }
    fw::DestruirDMDefinitivo(dm);
    return linhas;
}

void Bare(Totais* totais) {
    for (int e = 1; e <= kMembros; ++e) {
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
        auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(e)},
                             {"pDataInicial", "01/01/2024"},
                             {"pDataFinal", "31/12/2024"},
                             {"pTipoAgruparData", "2"},
                             {"pTotalizarSintetica", "0"},
                             {"pConsiderarFiltroLctoCtb", "1"}});
        motor.Executar();
        fw::DestruirDMDefinitivo(dm);
    }
    const auto rs = fw::ExecutarSQLRO(
        Ctx().sessao->GetConexao(),
        "SELECT R.CODIGOCONTAGRUPOEMP, S.DATASALDO, SUM(S.VALORDEB * D.PERCENTPARTICIPACAO / 100), "
        "SUM(S.VALORCRED * D.PERCENTPARTICIPACAO / 100) FROM SALDOCTBMENSAL S JOIN RELACAOEMPCONSOLIDADASDET "
        "D ON "
        "D.CODIGOEMPRESA = S.CODIGOEMPRESA AND D.CODIGORELACAOEMP = 1 JOIN PLANOGRUPOEMPRELACESPEC R ON "
        "R.CODIGOEMPRESA = S.CODIGOEMPRESA AND R.CONTACTB = S.CONTACTB AND R.CODIGOPLANOGRUPOEMP = 1 WHERE "
        "S.DATASALDO BETWEEN '2024-01-01' AND '2024-12-31' GROUP BY R.CODIGOCONTAGRUPOEMP, S.DATASALDO");
    if (!totais) return;
    for (const auto& l : rs->Linhas())
        (*totais)[{l[0].AsInt64(), l[1].AsData().ToISO()}] = {l[2].AsDecimal().Rescale(2),
                                                              l[3].AsDecimal().Rescale(2)};
}

void Imprimir(const Coletor& coletor) {
    auto& ctx = Ctx();
    ImprimirContraBare(coletor, fmt::format("sqlite ({} rows)", ctx.linhas), {"10 members"}, 1.5);
    const auto um = coletor.Ms("1 member");
    const auto dez = coletor.Ms("10 members");
    if (um && dez) fmt::print("growth from 1 to 10 members: {:.2f}x (linear: 10x)\n", *dez / *um);
    std::size_t diferentes = 0;
    for (const auto& [chave, valores] : ctx.bare) {
        const auto it = ctx.consolidado.find(chave);
        if (it == ctx.consolidado.end() || it->second != valores) ++diferentes;
    }
    fmt::print("group accounts and months compared: {}, different: {}\n", ctx.bare.size(), diferentes);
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
        "10 members", [] { Consolidar("", nullptr); }, [&ctx] { ctx.linhas = Consolidar("", nullptr); }, true,
        [&ctx] { Consolidar("", &ctx.consolidado); });
    Registrar(
        "10 members [bare]", [] { Bare(nullptr); }, [] { Bare(nullptr); }, false,
        [&ctx] { Bare(&ctx.bare); });
    Registrar(
        "1 member", [] { Consolidar("1", nullptr); }, [] { Consolidar("1", nullptr); });
    RodarEImprimir(Imprimir);
    ctx.sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_plano_consolidado", argc, argv, Rodar);
}
