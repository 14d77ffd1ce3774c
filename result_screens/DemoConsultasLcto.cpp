// Demonstration data of the entry consultations: company 1 gets two days out of balance (a debit on one day,
// its credit on the day before), and company 2, which splits its entries over cost centres,
// a few deleted entries with their cost-centre lines in the deleted-entry log, so that "Diferenças Gerais"
// and "Lançamentos Contábeis Excluídos" have something to show.

#include "entries/journal/LancamentosDemo.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <ostream>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDiferencaDemoConsultas = 1;
constexpr int kEmpresaExcluidosDemoConsultas = 2;
constexpr const char* kComplDiferencaDemoConsultas = "Adiantamento a fornecedor sem contrapartida";
constexpr const char* kComplContrapartidaDemoConsultas = "Contrapartida do adiantamento a fornecedor";
constexpr std::int64_t kExcluidosDemoConsultas = 3;
void DiferencaDemoConsultas(fw::Sessao& sessao, std::ostream& saida) {
    auto& con = sessao.GetConexao();
    const fw::Variant empresa(kEmpresaDiferencaDemoConsultas);
    if (fw::ExecutarSQL(con, "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND COMPLHIST = :pCompl",
                        {empresa, fw::Variant(kComplDiferencaDemoConsultas)})
            ->RecordCount() != 0)
        return;
    // A day of the company's entries, on the debit account of one of them.
    const auto base = fw::ExecutarSQL(
        con,
        "SELECT DATALCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB WHERE CODIGOEMPRESA "
        "= :pEmpresa AND CONTACTBDEB IS NOT NULL AND CONTACTBCRED IS NOT NULL ORDER "
        "BY DATALCTOCTB DESC, CHAVELCTOCTB",
        {empresa});
    if (base->RecordCount() == 0) return;
    // The debit typed on that day and its credit on the day before, as a transaction typed over two days
    // leaves them: both days differ, the books balance.
    LancamentoDemo lcto{.estab = base->Valor(0, 1).AsInt(),
                        .data = base->Valor(0, 0).AsData(),
                        .debito = base->Valor(0, 2).AsInt64(),
                        .credito = base->Valor(0, 3).AsInt64(),
                        .valor = fw::Decimal::Parse("1234.56"),
                        .complemento = kComplDiferencaDemoConsultas};
    LancarUmLadoDemo(sessao, kEmpresaDiferencaDemoConsultas, lcto, true);
    lcto.data = lcto.data.AddDias(-1);
    lcto.complemento = kComplContrapartidaDemoConsultas;
    LancarUmLadoDemo(sessao, kEmpresaDiferencaDemoConsultas, lcto, false);
    saida << "  2 dias com diferença entre débitos e créditos, que se compensam\n";
}

void ExcluidosDemoConsultas(fw::Sessao& sessao, std::ostream& saida) {
    auto& con = sessao.GetConexao();
    const fw::Variant empresa(kEmpresaExcluidosDemoConsultas);
    if (fw::ExecutarSQL(con, "SELECT 1 FROM LCTOCTBEXCLUIDO WHERE CODIGOEMPRESA = :pEmpresa", {empresa})
            ->RecordCount() != 0)
        return;
    // The latest entries with cost-centre lines and nothing else tied to them.
    const auto chaves = fw::ExecutarSQL(
        con,
        "SELECT L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, "
        "L.CODIGOHISTCTB, "
        "L.COMPLHIST FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND EXISTS (SELECT 1 FROM "
        "LCTOGER G WHERE G.CODIGOEMPRESA = L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB) AND NOT "
        "EXISTS "
        "(SELECT 1 FROM LCTOATIVDIFERENC A WHERE A.CODIGOEMPRESA = L.CODIGOEMPRESA AND A.CHAVELCTOCTB = "
        "L.CHAVELCTOCTB) AND COALESCE(L.LCTOCONCILDEB, '0') = '0' AND COALESCE(L.LCTOCONCILCRED, '0') = '0' "
        "ORDER BY L.DATALCTOCTB DESC, L.CHAVELCTOCTB DESC",
        {empresa});
    // A copy of each entry, posted as typed (its cost-centre split is the entry module's), is what goes to
    // the log and away: the other demonstrations' entries stay.
    std::vector<LancamentoDemo> copias;
    for (std::size_t i = 0; i < chaves->RecordCount() && copias.size() < kExcluidosDemoConsultas; ++i) {
        const auto texto = [&](std::size_t c) {
            return chaves->Valor(i, c).IsNull() ? std::string() : chaves->Valor(i, c).AsString();
        };
        const auto conta = [&](std::size_t c) {
            return chaves->Valor(i, c).IsNull() ? std::int64_t{0} : chaves->Valor(i, c).AsInt64();
        };
        copias.push_back({.estab = chaves->Valor(i, 0).AsInt(),
                          .data = chaves->Valor(i, 1).AsData(),
                          .debito = conta(2),
                          .credito = conta(3),
                          .valor = chaves->Valor(i, 4).AsDecimal(),
                          .historico = chaves->Valor(i, 5),
                          .complemento = texto(6)});
    }
    TnServicoLctoCtbExcluido excluidos(sessao);
    TnServicoExclusaoLctoCtb exclusao(sessao, excluidos);
    std::int64_t logados = 0;
    for (const auto chave : LancarDemo(sessao, kEmpresaExcluidosDemoConsultas, copias))
        if (exclusao.Excluir({kEmpresaExcluidosDemoConsultas, chave})) ++logados;
    if (logados != 0) saida << "  " << logados << " lançamentos excluídos com lançamentos gerenciais\n";
}

void PreencherDemoConsultasLcto(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    SessaoDemo sessao(con);
    DiferencaDemoConsultas(*sessao, saida);
    ExcluidosDemoConsultas(*sessao, saida);
}

} // namespace

static const fw::RegistrarDemo demoConsultasLcto{"Consultas de lançamentos", 900,
                                                 &PreencherDemoConsultasLcto};

} // namespace vorn::demo
