// The demonstration's bank reconciliation: for every company with an accounting configuration whose chart
// has the bank "Banco do Brasil S.A.", a bank account of the suite's register linked to that ledger
// account with an opening balance, two typed statement lines, a description rule for bank fees copied into
// a relation, and the "CDB Banco do Brasil" investment with its movement configuration. Everything is posted
// through the registers, so it passes the rules typed data does. A company already linked is left alone.

#include "core/bank_reconciliation/VornDPRelacaoExtratoLcto_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;
using CamposDemoConciliacao = std::vector<std::pair<const char*, Variant>>;

// Key of the bank row that PreencherDemoConciliacaoBancaria merges and each company's
// CONTABANCARIA row points to, so both sides have to take it from here.
constexpr int kBancoDemoConciliacao = 1;

// Writes exactly one record through the register named by `classe`, with a new data module for
// each call that is released when `dono` leaves scope. The class must derive from
// TnDMClientDataSet, otherwise the cast to a reference throws. Fields are set in the order of the
// list, between Append and Post, and Salvar has to run while the module still exists.
void GravarDemoConciliacao(const char* classe, const CamposDemoConciliacao& campos) {
    auto dono = fw::CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    for (const auto& [nome, valor] : campos)
        dm.CDS().FieldByName(nome).SetValue(valor);
    dm.CDS().Post();
    dm.Salvar();
}

// Writes one company's data in order of dependence: the bank account, its link to the ledger
// account `banco`, the opening balance, the statement lines, the fee rule and its relations, then
// the investment. The caller has already merged the bank row, checked that history 1 exists and
// opened the transaction.
void PreencherEmpresaDemoConciliacao(fw::Sessao& sessao, int empresa, int estab, std::int64_t banco,
                                     std::int64_t despesas, std::optional<std::int64_t> aplicacao,
                                     fw::Data data) {
    auto& con = sessao.GetConexao();
    // A fixed offset gives each company its own account, the same one on every run: company 7 gets
    // code 9007 and account number 10007.
    const std::int64_t contaBancaria = 9000 + empresa;
    fw::Merge(con, "CONTABANCARIA", {"CODIGOCONTABANCARIA"},
              {{"CODIGOCONTABANCARIA", Variant(contaBancaria)},
               {"CODIGOBANCO", Variant(kBancoDemoConciliacao)},
               {"NUMEROAGENCIA", Variant(1234)},
               {"NUMEROCONTA", Variant(std::int64_t{10000} + empresa)},
               {"DIGITOCONTA", Variant("1")}});
    // The session is shared by the caller's whole loop, so the selection has to be moved to this
    // company before its registers are opened.
    sessao.Selecao().SetParam("CodigoEmpresa", empresa);
    sessao.Selecao().SetParam("CodigoEstab", estab);
    // The link is also the mark of a finished company: the caller's query leaves out a company
    // that has a BANCOCONTA row.
    GravarDemoConciliacao("TVornDMBANCOCONTA", {{"CODIGOCONTABANCARIA", Variant(contaBancaria)},
                                                {"CODIGOEMPRESA", Variant(empresa)},
                                                {"CODIGOESTAB", Variant(estab)},
                                                {"CONTACTB", Variant(banco)}});
    // The balance carries the same date as the statement lines and the investment below.
    GravarDemoConciliacao("TVornDMBANCOCONTASALDO", {{"CODIGOCONTABANCARIA", Variant(contaBancaria)},
                                                     {"DATASALDO", Variant(data)},
                                                     {"VALOR", Variant(fw::Decimal::Parse("25000.00"))}});
    // Values are positive and the sign is in the nature: -1 for the fee that leaves the account, 1
    // for the transfer that enters it. On the opening 25000.00 they give 25000.00 - 45.90 +
    // 3200.00 = 28154.10.
    for (const auto& [natureza, valor, descricao, documento] :
         std::vector<std::tuple<int, const char*, const char*, const char*>>{
             {-1, "45.90", "TARIFA PACOTE SERVICOS", "TAR001"},
             {1, "3200.00", "TED RECEBIDA CLIENTE", "TED884"}})
        GravarDemoConciliacao("TVornDMConcBancLcto", {{"CODIGOEMPRESA", Variant(empresa)},
                                                      {"CODIGOESTAB", Variant(estab)},
                                                      {"CONTACTB", Variant(banco)},
                                                      {"DATALCTOBANC", Variant(data)},
                                                      {"NATURLCTO", Variant(natureza)},
                                                      {"VALORLCTO", Variant(fw::Decimal::Parse(valor))},
                                                      {"NUMERODCTO", Variant(documento)},
                                                      {"DESCRBANCO", Variant(descricao)}});
    // The rule's description is that of the fee line above except for letter case, and its counter
    // account is the expense account, which is why a chart without one is skipped by the caller.
    GravarDemoConciliacao("TVornDMConcBancDefCompl",
                          {{"CODIGOEMPRESA", Variant(empresa)},
                           {"CONTACTB", Variant(banco)},
                           {"CODIGOHISTCTB", Variant(1)},
                           {"DESCRBANCO", Variant("Tarifa Pacote Servicos")},
                           {"AVALIARDESCR", Variant(2)},
                           {"CFGCOMPLHISTCTB", Variant("Doc. [NUMDOC] - [DESBAN]")},
                           {"CONTACTBCPARTCRED", Variant(despesas)}});
    // Comes after the rule is saved: it receives only the connection and the company, so it can
    // work only from what has already been written.
    CopiarDescricoesParaRelacoes(con, empresa);
    // The investment account is optional. Without it the company keeps everything written so far
    // and still counts as done.
    if (!aplicacao) return;
    // The investment hangs on the same bank account but has a ledger account and an opening
    // balance of its own.
    GravarDemoConciliacao("TVornDMBancoContaInvestimento",
                          {{"CODIGOCONTABANCARIA", Variant(contaBancaria)},
                           {"CODIGOEMPRESA", Variant(empresa)},
                           {"TIPOINVESTIMENTO", Variant(8)},
                           {"NUMEROINVESTIMENTO", Variant("CDB-0001")},
                           {"DESCRICAO", Variant("CDB Banco do Brasil")},
                           {"CONTACTB", Variant(*aplicacao)},
                           {"DATASALDO", Variant(data)},
                           {"VALOR", Variant(fw::Decimal::Parse("10000.00"))}});
    // The counter account is the bank's ledger account, so a movement of the investment is set
    // against the account linked above.
    GravarDemoConciliacao("TVornDMContaCtbInvestimento", {{"CODIGOEMPRESA", Variant(empresa)},
                                                          {"CONTACTB", Variant(*aplicacao)},
                                                          {"TIPOINVESTIMENTO", Variant(0)},
                                                          {"CODIGOHISTCTB", Variant(1)},
                                                          {"COMPLHIST", Variant("Aplicação em CDB")},
                                                          {"CONTACTBCPART", Variant(banco)}});
}

// Selects the companies still without a bank link, then fills them one by one in a single session
// and a single transaction. Running it again passes over the companies already done.
void PreencherDemoConciliacaoBancaria(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // MIN with the grouping keeps a company with several establishments from being repeated:
    // establishments 1 and 2 give one row with 1. The inner join drops a company that has no
    // establishment.
    const auto empresas = fw::ExecutarSQL(
        con,
        "SELECT C.CODIGOEMPRESA, MIN(F.CODIGOESTAB), C.DATAINICIALEXERC FROM CFGEMPRESACTB C JOIN ESTAB F ON "
        "F.CODIGOEMPRESA = C.CODIGOEMPRESA WHERE NOT EXISTS (SELECT 1 FROM BANCOCONTA B WHERE "
        "B.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA) GROUP BY C.CODIGOEMPRESA, C.DATAINICIALEXERC ORDER BY C.CODIGOEMPRESA");
    // The fee rule and the investment configuration both refer to history 1, so without it nothing
    // is written, not even the bank.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")->RecordCount() == 0)
        return;
    fw::Merge(
        con, "BANCO", {"CODIGOBANCO"},
        {{"CODIGOBANCO", Variant(kBancoDemoConciliacao)}, {"NOMEBANCO", Variant("Banco do Brasil S.A.")}});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    // GravarDemoConciliacao is given no session, so the scope stays open around all the calls that
    // create registers.
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    int feitas = 0;
    // One transaction covers all the companies: an exception in any of them leaves before
    // Confirmar, so the ones already filled are not confirmed separately.
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        const auto banco = fw::demo::ContaAnaliticaDemo(con, empresa, "Banco do Brasil S.A.");
        const auto despesas = fw::demo::ContaAnaliticaDemo(con, empresa, "Despesas Bancárias");
        // Checked before the first write for the company, so one that lacks either account is left
        // untouched, uncounted and open to a later run.
        if (!banco || !despesas) continue;
        // A company without a fiscal year start gets a fixed date, since the balance, the lines
        // and the investment all need one.
        const auto data =
            empresas->Valor(i, 2).IsNull() ? fw::Data(2026, 1, 2) : empresas->Valor(i, 2).AsData();
        PreencherEmpresaDemoConciliacao(sessao, empresa, empresas->Valor(i, 1).AsInt(), *banco, *despesas,
                                        fw::demo::ContaAnaliticaDemo(con, empresa, "CDB Banco do Brasil"),
                                        data);
        ++feitas;
    }
    transacao.Confirmar();
    saida << fmt::format("  conciliação bancária em {} empresas\n", feitas);
}

} // namespace

// The demonstrations registered with 330 and 340 read the BANCOCONTA rows written here, so this
// one has to run before them.
static const fw::RegistrarDemo demoConciliacaoBancaria{"Conciliação bancária", 300,
                                                       &PreencherDemoConciliacaoBancaria};

} // namespace vorn::demo
