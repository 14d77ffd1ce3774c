// Bulk entry maintenance over VORN_BENCH_ROWS entries (100,000 by default) of one day, each with three
// cost-centre lines and one activity line, 20,000 of them linked to reconciled statement lines, balance
// triggers on, in a SQLite file. Each process runs as a user runs it, against bare statements reaching the
// same end state in one transaction, each on a fresh copy of the same file:
//
// - managerial clean-up: every cost-centre line of the day deleted ("Sim" answered);
// - date change: every entry of the day, its cost-centre and activity lines moved to another day;
// - type correction: every entry of the day listed, "Alterar Todos" to "LS", saved.
//
// The program prints the rows each side left, and whether the stored balances equal a rebuild after each.

#include "bench/ApoioBench.h"
#include "core/entry_utilities/bulk_changes/VornDPCorrigirTipoLcto_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kManutencaoLctoLinhasPadrao = 100'000;
constexpr std::size_t kManutencaoLctoConciliados = 20'000;

struct ContextoManutencaoLcto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t lancamentos = 0;
    std::map<std::string, std::string> restos; // rows each side left
};

ContextoManutencaoLcto& Ctx() {
    static ContextoManutencaoLcto ctx;
    return ctx;
}

std::filesystem::path Modelo() {
    return Ctx().pasta.Caminho() / "modelo.db";
}
std::filesystem::path Banco() {
    return Ctx().pasta.Caminho() / "b.db";
}

void CriarModelo() {
    auto& ctx = Ctx();
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    ctx.lancamentos = texto && *texto ? LinhasPedidas() : kManutencaoLctoLinhasPadrao;
    fw::Sessao sessao(fw::Conexao::Abrir("sqlite:" + Modelo().string()));
    auto& con = sessao.GetConexao();
    fw::GarantirEsquema(con);
    con.StartTransaction();
    const auto seq = fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) ", ctx.lancamentos);
    con.ExecuteDirect(
        seq +
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "NUMERODCTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOUSUARIO, "
        "CODIGOORIGLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED, TRANSCTB) SELECT 1, I, 1 + I % 10, '2024-03-01', "
        "'LN', 'NF ' || I, 1001 + I % 2000, 3001 + I % 500, 1 + I % 50, 'Complemento do lançamento ' || I, "
        "(I % 99991) / 100.0 + 3, 1, 'LC', CASE WHEN I % 5 = 0 THEN '2' ELSE '0' END, '0', I FROM SEQ");
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 100 + C.N, "
        "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB / 3, 2 FROM LCTOCTB, (SELECT 1 AS N UNION ALL SELECT 2 UNION "
        "ALL SELECT 3) C");
    con.ExecuteDirect(
        "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, NATURLCTOCTB, "
        "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, 7, 1, "
        "DATALCTOCTB, VALORLCTOCTB, 1 FROM LCTOCTB");
    con.ExecuteDirect(fmt::format(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "CHAVELCTOCTB, CONCILLCTOCTB) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, DATALCTOCTB, "
        "CHAVELCTOCTB, CHAVELCTOCTB, '1' FROM LCTOCTB WHERE CHAVELCTOCTB % 5 = 0 AND CHAVELCTOCTB <= {}",
        5 * kManutencaoLctoConciliados));
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

// A fresh copy of the model for each side, so every side starts from the same file.
void Copiar() {
    auto& ctx = Ctx();
    ctx.sessao.reset();
    std::filesystem::copy_file(Modelo(), Banco(), std::filesystem::copy_options::overwrite_existing);
    ctx.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + Banco().string()));
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    dialogos->Responder("LimpezaLctoCtbConfirmar", 0);
    dialogos->ResponderLista("CorrigirTipoLctoAlterarTodos", 1); // "Lançamento Societário"
    ctx.sessao->SetDialogos(std::move(dialogos));
    ctx.sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
}

// What a side left, and whether the stored daily balances still equal a rebuild from the entries (untimed).
void Contar(const std::string& lado) {
    auto& con = Ctx().sessao->GetConexao();
    std::string texto;
    for (const char* consulta :
         {"SELECT COUNT(*) FROM LCTOGER", "SELECT COUNT(*) FROM LCTOCTB WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOGER WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOATIVDIFERENC WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOCTB WHERE TIPOLANCAMENTO = 'LS'"})
        texto += fmt::format("{}  ", con.ExecuteQuery(consulta)->Valor(0, 0).AsInt64());
    // The daily balances rebuilt from the entries, and the stored ones: none may be in one and not the other.
    const std::string refeitos =
        "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOCTB, TIPOLANCAMENTO, ROUND(SUM(D), 2), "
        "ROUND(SUM(C), 2) FROM (SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB CONTACTB, DATALCTOCTB, "
        "TIPOLANCAMENTO, VALORLCTOCTB D, 0 C FROM LCTOCTB WHERE CONTACTBDEB IS NOT NULL UNION ALL SELECT "
        "CODIGOEMPRESA, CODIGOESTAB, CONTACTBCRED, DATALCTOCTB, TIPOLANCAMENTO, 0, VALORLCTOCTB FROM LCTOCTB "
        "WHERE CONTACTBCRED IS NOT NULL) L GROUP BY 1, 2, 3, 4, 5 HAVING SUM(D) <> 0 OR SUM(C) <> 0";
    const std::string guardados =
        "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, ROUND(VALORDEB, 2), "
        "ROUND(VALORCRED, 2) FROM SALDOCTB WHERE VALORDEB <> 0 OR VALORCRED <> 0";
    const auto diferentes =
        con.ExecuteQuery("SELECT (SELECT COUNT(*) FROM (" + refeitos + " EXCEPT " + guardados +
                         ") A) + (SELECT COUNT(*) FROM (" + guardados + " EXCEPT " + refeitos + ") B)");
    texto += diferentes->Valor(0, 0).AsInt64() == 0 ? "balances = rebuild" : "BALANCES DIFFER";
    Ctx().restos[lado] = texto;
}

void RodarProcesso(const char* classe, const std::vector<std::pair<std::string, std::string>>& textos) {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo(classe);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(textos);
    p.Executar();
}

void LimpezaGer() {
    RodarProcesso(
        "TVornDPLimpezaLctoGer",
        {{"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/03/2024"}, {"pOrigemLctoGer", "1;2;3"}});
}

void LimpezaGerNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect("DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2024-03-01'");
    transacao.Confirmar();
}

void AlterarData() {
    RodarProcesso("TVornDPAlterarDataLctoCtb",
                  {{"pCodigoEmpresa", "1"}, {"pDataAtual", "01/03/2024"}, {"pNovaData", "31/03/2024"}});
}

void AlterarDataNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC"})
        con.ExecuteDirect(
            fmt::format("UPDATE {} SET DATALCTOCTB = '2024-03-31' WHERE CODIGOEMPRESA = 1 AND "
                        "CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = "
                        "1 AND DATALCTOCTB = '2024-03-01')",
                        tabela));
    con.ExecuteDirect("UPDATE LCTOCTB SET DATALCTOCTB = '2024-03-31', DATAHORALCTOCTB = CURRENT_TIMESTAMP "
                      "WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2024-03-01'");
    transacao.Confirmar();
}

void CorrigirTipo() {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo("TVornDPCorrigirTipoLcto");
    auto& p = dynamic_cast<vorn::TVornDPCorrigirTipoLcto&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/03/2024"}});
    p.Executar();
    p.AlterarTodos();
    p.Gravar();
}

void CorrigirTipoNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect("UPDATE LCTOCTB SET TIPOLANCAMENTO = 'LS' WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = "
                      "'2024-03-01' AND TIPOLANCAMENTO <> 'LS'");
    transacao.Confirmar();
}

struct LadoManutencaoLcto {
    const char* processo;
    const char* nua;
    std::function<void()> medirProcesso;
    std::function<void()> medirNua;
};

const std::vector<LadoManutencaoLcto>& Lados() {
    static const std::vector<LadoManutencaoLcto> lados{
        {"managerial clean-up", "managerial clean-up bare", LimpezaGer, LimpezaGerNua},
        {"date change", "date change bare", AlterarData, AlterarDataNua},
        {"type correction", "type correction bare", CorrigirTipo, CorrigirTipoNua}};
    return lados;
}

void Imprimir(const Coletor& coletor) {
    const auto n = static_cast<double>(Ctx().lancamentos);
    fmt::print("\n{} entries of one day (3 cc + 1 activity line each), triggers on\n", Ctx().lancamentos);
    fmt::print("{:<22} {:>10} {:>10} {:>8} {:>12} {:>12}\n", "process", "ms", "bare ms", "ratio", "entries/s",
               "bare/s");
    for (const auto& lado : Lados()) {
        const auto a = coletor.Ms(lado.processo);
        const auto b = coletor.Ms(lado.nua);
        fmt::print("{:<22} {:>10} {:>10} {:>8} {:>12} {:>12}\n", lado.processo,
                   a ? fmt::format("{:.1f}", *a) : "NOT RUN", b ? fmt::format("{:.1f}", *b) : "NOT RUN",
                   a && b ? fmt::format("{:.2f}x", *a / *b) : "",
                   a ? fmt::format("{:.0f}", n / (*a / 1000)) : "",
                   b ? fmt::format("{:.0f}", n / (*b / 1000)) : "");
    }
    fmt::print("left: cc lines, entries / cc lines / activity lines on the new day, LS entries, balances\n");
    for (const auto& [lado, texto] : Ctx().restos)
        fmt::print("{:<26} {}\n", lado, texto);
}

int Rodar(int argc, char** argv) {
    ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    CriarModelo();
    // Each side counts what the one before it left, before its own fresh copy.
    std::string anterior;
    const auto preparar = [&anterior](std::string nome) {
        return [&anterior, nome] {
            if (!anterior.empty()) Contar(anterior);
            anterior = nome;
            Copiar();
        };
    };
    for (const auto& lado : Lados()) {
        Registrar(lado.processo, preparar(lado.processo), lado.medirProcesso);
        Registrar(lado.nua, preparar(lado.nua), lado.medirNua);
    }
    RodarEImprimir([&anterior](const Coletor& coletor) {
        if (!anterior.empty()) Contar(anterior);
        Imprimir(coletor);
    });
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_manutencao_lcto", argc, argv, Rodar);
}
