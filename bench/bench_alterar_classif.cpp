// Re-laying a standard chart to new group masks: 20,000 accounts in groups 1 and 2 on "9.9.99.9999" moved to
// "9.99.999.99999" by TVornDPAlterarClassifPlanoPadrao (each classification formatted to the new mask and
// applied by one UPDATE, from a temporary table on SQLite and from array parameters on PostgreSQL, the masks
// stored), against one bare UPDATE that pads each level with a zero and stores the same masks, in one
// transaction, in the same run. SQLite and, with VORN_BENCH_DB, a PostgreSQL schema of its own. The old
// classifications and masks are put back (untimed) before each pass; after each pass the chart is read
// (untimed) and both sides' end states compared.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <map>
#include <optional>

namespace {

using namespace bench;

constexpr int kContasClassif = 20'000;
constexpr const char* kMascaraVelha = "9.9.99.9999";
constexpr const char* kMascaraNova = "9.99.999.99999";

struct BaseClassif {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    fw::DialogosRoteirizados* dialogos = nullptr;
    std::map<std::string, std::string> estados; // end state by side
};

struct ContextoClassif {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseClassif>> bases;
};

ContextoClassif& CtxClassif() {
    static ContextoClassif ctx;
    return ctx;
}

// The classification "g.s.tt.aaaa" cut to its first `niveis` levels, from the numbers G, S, T and A.
std::string ClassifGerada(int niveis) {
    std::string c = "CAST(G.I AS TEXT)";
    if (niveis >= 2) c += " || '.' || CAST(S.I AS TEXT)";
    if (niveis >= 3) c += " || '.' || SUBSTR(CAST(100 + T.I AS TEXT), 2)";
    if (niveis >= 4) c += " || '.' || SUBSTR(CAST(10000 + A.I AS TEXT), 2)";
    return c;
}

// Per group (1 and 2): the group, 9 subgroups, 10 titles under each, 110 analytic accounts under each title:
// 10,000 accounts. Written set-based, one INSERT ... SELECT per level.
void PreencherClassif(fw::Conexao& con) {
    con.StartTransaction();
    con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, "
                                  "CONTAFINAL, MASCGRUPO1, MASCGRUPO2) VALUES (1, 'Padrão', 1, 999999, "
                                  "'{0}', '{0}')",
                                  kMascaraVelha));
    struct Nivel {
        int niveis;
        const char* codigo;
        const char* filtro;
        int tipo;
    };
    const Nivel niveis[] = {
        {1, "G.I * 100000", "S.I = 1 AND T.I = 1 AND A.I = 1", 1},
        {2, "G.I * 100000 + S.I * 10000", "S.I <= 9 AND T.I = 1 AND A.I = 1", 1},
        {3, "G.I * 100000 + S.I * 10000 + T.I * 200", "S.I <= 9 AND T.I <= 10 AND A.I = 1", 1},
        {4, "G.I * 100000 + S.I * 10000 + T.I * 200 + A.I", "S.I <= 9 AND T.I <= 10", 2},
    };
    for (const auto& n : niveis)
        con.ExecuteDirect(fmt::format(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 110) INSERT INTO "
            "PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, TIPOCONTACALC, "
            "NATURSALDO, EMITIRBALANCO) SELECT 1, {}, {}, {}, 'Conta', 1, 1, 1 FROM N G, N S, N T, N A "
            "WHERE G.I <= 2 AND {}",
            n.codigo, n.tipo, ClassifGerada(n.niveis), n.filtro));
    // What each pass starts from.
    con.ExecuteDirect("CREATE TABLE BENCH_CLASSIF_VELHA (CONTACTB BIGINT NOT NULL PRIMARY KEY, CLASSIFCONTA "
                      "VARCHAR(30) NOT NULL)");
    con.ExecuteDirect(
        "INSERT INTO BENCH_CLASSIF_VELHA (CONTACTB, CLASSIFCONTA) SELECT CONTACTB, CLASSIFCONTA "
        "FROM PLANOPADRAO WHERE CODIGOPADRAO = 1");
    con.Commit();
    const auto rs = con.ExecuteQuery("SELECT COUNT(*) FROM PLANOPADRAO");
    if (rs->Valor(0, 0).AsInt64() != kContasClassif)
        throw std::runtime_error("the chart is not of the size measured");
}

void PrepararClassif() {
    auto& ctx = CtxClassif();
    ctx.bases = AbrirBasesBench<BaseClassif>(ctx.pasta.Caminho(), "alterar_classif");
    for (auto& b : ctx.bases) {
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        PreencherClassif(con);
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        b->dialogos = d.get();
        b->sessao->SetDialogos(std::move(d));
    }
}

// The old classifications and masks again; untimed. PostgreSQL's dead rows of the last pass are cleared, so
// that every pass finds the same table.
void RestaurarClassif(BaseClassif& b) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    con.ExecuteDirect(
        "UPDATE PLANOPADRAO SET CLASSIFCONTA = (SELECT V.CLASSIFCONTA FROM BENCH_CLASSIF_VELHA V "
        "WHERE V.CONTACTB = PLANOPADRAO.CONTACTB) WHERE CODIGOPADRAO = 1");
    con.ExecuteDirect(
        fmt::format("UPDATE CFGPLANOPADRAO SET MASCGRUPO1 = '{0}', MASCGRUPO2 = '{0}' WHERE CODIGOPADRAO = 1",
                    kMascaraVelha));
    con.Commit();
    con.ExecuteDirect(b.esquema ? "VACUUM ANALYZE PLANOPADRAO" : "ANALYZE");
}

void AlterarClassif(BaseClassif& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPAlterarClassifPlanoPadrao");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pPlanoPadrao").SetValue("1");
    p.Param("pNewMascGrupo1").SetValue(kMascaraNova);
    p.Param("pNewMascGrupo2").SetValue(kMascaraNova);
    b.dialogos->Responder("TVornDPAlterarClassif.Confirmar", 0);
    p.Executar();
    if (p.ControleMensagem().TemErro()) throw std::runtime_error(p.ControleMensagem().ParaTexto());
}

// Each level gets one more digit, a leading zero: "g.s.tt.aaaa" (lengths 1, 3, 6, 11) becomes
// "g.0s.0tt.0aaaa".
void AlterarClassifBare(BaseClassif& b) {
    auto& con = b.sessao->GetConexao();
    const std::string n2 = "SUBSTR(CLASSIFCONTA, 1, 2) || '0' || SUBSTR(CLASSIFCONTA, 3, 1)";
    const std::string n3 = n2 + " || '.0' || SUBSTR(CLASSIFCONTA, 5, 2)";
    const std::string n4 = n3 + " || '.0' || SUBSTR(CLASSIFCONTA, 8, 4)";
    fw::Transacao t(con);
    con.ExecuteDirect(fmt::format("UPDATE PLANOPADRAO SET CLASSIFCONTA = CASE LENGTH(CLASSIFCONTA) WHEN 3 "
                                  "THEN {} WHEN 6 THEN {} WHEN 11 THEN {} ELSE CLASSIFCONTA END WHERE "
                                  "CODIGOPADRAO = 1 AND (CLASSIFCONTA LIKE '1%' OR CLASSIFCONTA LIKE '2%')",
                                  n2, n3, n4));
    con.ExecuteDirect(
        fmt::format("UPDATE CFGPLANOPADRAO SET MASCGRUPO1 = '{0}', MASCGRUPO2 = '{0}' WHERE CODIGOPADRAO = 1",
                    kMascaraNova));
    t.Confirmar();
}

// The chart and its masks as one text, kept by side for the comparison; one account checked by hand.
void LerEstadoClassif(BaseClassif& b, const std::string& lado) {
    auto& con = b.sessao->GetConexao();
    std::string estado;
    const auto rs = con.ExecuteQuery("SELECT CONTACTB, CLASSIFCONTA FROM PLANOPADRAO ORDER BY CONTACTB");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        estado += fmt::format("{}={}\n", rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsString());
    const auto m = con.ExecuteQuery("SELECT MASCGRUPO1, MASCGRUPO2 FROM CFGPLANOPADRAO");
    estado += m->Valor(0, 0).AsString() + "/" + m->Valor(0, 1).AsString();
    if (rs->RecordCount() != kContasClassif || estado.find("\n220645=2.02.003.00045\n") == std::string::npos)
        throw std::runtime_error("the chart was not re-laid");
    b.estados[lado] = std::move(estado);
}

void ImprimirClassif(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : CtxClassif().bases)
        nomes.push_back(b->nome + " re-lay");
    ImprimirContraBare(coletor, "re-lay (20,000 accounts)", nomes, 1.5);
    for (const auto& b : CtxClassif().bases) {
        const auto a = b->estados.find("processo");
        const auto z = b->estados.find("bare");
        fmt::print("{} same state: {}\n", b->nome,
                   a == b->estados.end() || z == b->estados.end() ? "NOT RUN"
                   : a->second == z->second                       ? "yes"
                                                                  : "NO");
    }
}

int RodarClassif(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararClassif();
    for (auto& base : CtxClassif().bases) {
        auto* b = base.get();
        const auto restaurar = [b] { RestaurarClassif(*b); };
        Registrar(
            b->nome + " re-lay", restaurar, [b] { AlterarClassif(*b); }, false,
            [b] { LerEstadoClassif(*b, "processo"); });
        Registrar(
            b->nome + " re-lay [bare]", restaurar, [b] { AlterarClassifBare(*b); }, false,
            [b] { LerEstadoClassif(*b, "bare"); });
    }
    RodarEImprimir(ImprimirClassif);
    for (auto& b : CtxClassif().bases)
        b->sessao.reset();
    CtxClassif().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_alterar_classif", argc, argv, RodarClassif);
}
