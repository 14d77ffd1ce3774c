// Demonstration data of the entry consultations: company 1 gets one day out of balance (a debit without its
// credit, as a half-typed transaction leaves it), and company 2, which splits its entries over cost centres,
// a few deleted entries with their cost-centre lines in the deleted-entry log, so that "Diferenças Gerais"
// and "Lançamentos Contábeis Excluídos" have something to show.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <ostream>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDiferencaDemoConsultas = 1;
constexpr int kEmpresaExcluidosDemoConsultas = 2;
constexpr const char* kComplDiferencaDemoConsultas = "Adiantamento a fornecedor sem contrapartida";
constexpr std::int64_t kExcluidosDemoConsultas = 3;
// The user the demonstration's deletions are told to.
constexpr int kUsuarioDemoConsultas = 1;

void DiferencaDemoConsultas(fw::Conexao& con, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDiferencaDemoConsultas);
    if (fw::ExecutarSQL(con, "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND COMPLHIST = :pCompl",
                        {empresa, fw::Variant(kComplDiferencaDemoConsultas)})
            ->RecordCount() != 0)
        return;
    // A day of the company's entries, on the debit account of one of them.
    const auto base =
        fw::ExecutarSQL(con,
                        "SELECT DATALCTOCTB, CODIGOESTAB, CONTACTBDEB FROM LCTOCTB WHERE CODIGOEMPRESA "
                        "= :pEmpresa AND CONTACTBDEB IS NOT NULL AND CONTACTBCRED IS NOT NULL ORDER "
                        "BY DATALCTOCTB DESC, CHAVELCTOCTB",
                        {empresa});
    if (base->RecordCount() == 0) return;
    const auto chave = ProximaChaveLctoCtb(con, kEmpresaDiferencaDemoConsultas);
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
        "TIPOLANCAMENTO, CONTACTBDEB, VALORLCTOCTB, COMPLHIST, CODIGOORIGLCTOCTB, CODIGOUSUARIO) "
        "VALUES (:pEmpresa, :pChave, :pEstab, :pData, 'LN', :pConta, :pValor, :pCompl, NULL, "
        ":pUsuario)",
        {empresa, fw::Variant(chave), base->Valor(0, 1), base->Valor(0, 0), base->Valor(0, 2),
         fw::Variant(fw::Decimal::Parse("1234.56")), fw::Variant(kComplDiferencaDemoConsultas),
         fw::Variant(kUsuarioDemoConsultas)});
    saida << "  1 dia com diferença entre débitos e créditos\n";
}

// The entry's rows of the table copied under another key, every declared column as it is.
void CopiarLctoDemoConsultas(fw::Conexao& con, const char* tabela, std::int64_t origem, std::int64_t nova) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (!def) return;
    std::string colunas;
    std::string selecao;
    for (const auto& c : def->colunas) {
        colunas += (colunas.empty() ? "" : ", ") + c.nome;
        selecao +=
            (selecao.empty() ? "" : ", ") + (c.nome == "CHAVELCTOCTB" ? std::string(":pNova") : c.nome);
    }
    fw::ExecutarSQLDireto(
        con,
        std::string("INSERT INTO ") + tabela + " (" + colunas + ") SELECT " + selecao + " FROM " + tabela +
            " WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pOrigem",
        {fw::Variant(nova), fw::Variant(kEmpresaExcluidosDemoConsultas), fw::Variant(origem)});
}

void ExcluidosDemoConsultas(fw::Conexao& con, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaExcluidosDemoConsultas);
    if (fw::ExecutarSQL(con, "SELECT 1 FROM LCTOCTBEXCLUIDO WHERE CODIGOEMPRESA = :pEmpresa", {empresa})
            ->RecordCount() != 0)
        return;
    // The latest entries with cost-centre lines and nothing else tied to them.
    const auto chaves = fw::ExecutarSQL(
        con,
        "SELECT L.CHAVELCTOCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND EXISTS (SELECT 1 FROM "
        "LCTOGER G WHERE G.CODIGOEMPRESA = L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB) AND NOT "
        "EXISTS "
        "(SELECT 1 FROM LCTOATIVDIFERENC A WHERE A.CODIGOEMPRESA = L.CODIGOEMPRESA AND A.CHAVELCTOCTB = "
        "L.CHAVELCTOCTB) AND COALESCE(L.LCTOCONCILDEB, '0') = '0' AND COALESCE(L.LCTOCONCILCRED, '0') = '0' "
        "ORDER BY L.DATALCTOCTB DESC, L.CHAVELCTOCTB DESC",
        {empresa});
    TVornServicoLctoCtbExcluidoRepositorio repositorio(con);
    std::int64_t logados = 0;
    for (std::size_t i = 0; i < chaves->RecordCount() && logados < kExcluidosDemoConsultas; ++i, ++logados) {
        // A copy of the entry is what goes to the log and away: the other demonstrations' entries stay.
        const auto chave = ProximaChaveLctoCtb(con, kEmpresaExcluidosDemoConsultas);
        for (const char* tabela : {"LCTOCTB", "LCTOGER"})
            CopiarLctoDemoConsultas(con, tabela, chaves->Valor(i, 0).AsInt64(), chave);
        const auto id = con.PegarProximaSequence("GEN_IDLCTOCTBEXCL");
        for (const auto& comando :
             {repositorio.GetSQLInsertLctoCtbExclIndividual(kEmpresaExcluidosDemoConsultas, chave, id,
                                                            fw::DataHora::Agora(), kUsuarioDemoConsultas),
              repositorio.GetSQLInsertLctoGerExclIndividual(kEmpresaExcluidosDemoConsultas, chave, id)})
            fw::ExecutarSQLDireto(con, comando.sql, comando.valores);
        for (const char* sql :
             {"DELETE FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave",
              "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave"})
            fw::ExecutarSQLDireto(con, sql, {empresa, fw::Variant(chave)});
    }
    if (logados != 0) saida << "  " << logados << " lançamentos excluídos com lançamentos gerenciais\n";
}

void PreencherDemoConsultasLcto(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    DiferencaDemoConsultas(con, saida);
    ExcluidosDemoConsultas(con, saida);
}

} // namespace

static const fw::RegistrarDemo demoConsultasLcto{"Consultas de lançamentos", 900,
                                                 &PreencherDemoConsultasLcto};

} // namespace vorn::demo
