// The demonstration's Open Finance lines: a month of card-invoice and investment lines of the demonstration
// establishment, as an import leaves them (origin 3, open), on its bank account's card account (the "Contas a
// Pagar Diversas" account linked as such when the account has none) and on its CDB's account. Everything is
// posted through the registers, so it passes the rules typed data does. An establishment with lines already
// is left alone.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/session/Usuario.h"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;
using CamposDemoLinhasOpenFinance = std::vector<std::pair<const char*, Variant>>;

constexpr int kEmpresaDemoLinhasOpenFinance = 2;
constexpr int kEstabDemoLinhasOpenFinance = 1;
constexpr int kOrigemDemoLinhasOpenFinance = 3;
// The same type filters the CDB account found in BANCOCONTAINVESTIMENTO and is written on each
// investment line, so the lines and the account they are posted to agree on it.
constexpr int kTipoCdbDemoLinhasOpenFinance = 8;

// Records one line through a data module of its own: the import mode is set before the module
// opens, one record is appended and filled, then posted and saved. It takes neither connection nor
// session, and PreencherDemoLinhasOpenFinance has its session scope and transaction open by the
// time it calls here.
void GravarDemoLinhasOpenFinance(const char* classe, const CamposDemoLinhasOpenFinance& campos) {
    auto dono = fw::CriarDMNovo(classe);
    // The cast is to a reference, so a class name that gives another kind of module throws
    // std::bad_cast instead of going on with a null pointer. dono keeps the ownership and has to
    // outlive dm.
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.SetImportacao(true);
    dm.Abrir();
    dm.CDS().Append();
    // The fields are set in the order of the vector: the shared ones first, then those the caller
    // appended.
    for (const auto& [nome, valor] : campos)
        fw::GravarAutomatico(dm.CDS().FieldByName(nome), valor);
    dm.CDS().Post();
    dm.Salvar();
}

// The bank account's card account; "Contas a Pagar Diversas" linked through the register when it has none.
std::optional<std::int64_t> ContaCartaoDemoLinhasOpenFinance(fw::Conexao& con, std::int64_t contaBancaria) {
    const auto rs =
        con.ExecuteQuery("select CONTACTBCARTAO from BANCOCONTA where CODIGOCONTABANCARIA = :c and "
                         "CODIGOEMPRESA = :e",
                         {Variant(contaBancaria), Variant(kEmpresaDemoLinhasOpenFinance)});
    // No such bank account in the company gives no card account, while a row with a null
    // CONTACTBCARTAO goes on to be linked below.
    if (rs->RecordCount() == 0) return std::nullopt;
    if (!rs->Valor(0, 0).IsNull()) return rs->Valor(0, 0).AsInt64();
    // min makes the choice definite when several accounts carry the description, and it returns
    // one null row when none does, which is why the value is tested for null as well as the count.
    const auto conta = con.ExecuteQuery("select min(CONTACTB) from PLANOESPEC where CODIGOEMPRESA = :e and "
                                        "TIPOCONTA = 2 and DESCRCONTA = 'Contas a Pagar Diversas'",
                                        {Variant(kEmpresaDemoLinhasOpenFinance)});
    if (conta->RecordCount() == 0 || conta->Valor(0, 0).IsNull()) return std::nullopt;
    auto dono = fw::CriarDMNovo("TVornDMBANCOCONTA");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    // The loop leaves the cursor on the matching record, the one Edit changes below. Reaching Eof
    // means the module did not bring the account, and the function returns before anything is
    // edited.
    for (dm.CDS().First(); !dm.CDS().Eof(); dm.CDS().Next())
        if (dm.CDS().FieldByName("CODIGOCONTABANCARIA").AsInt64() == contaBancaria) break;
    if (dm.CDS().Eof()) return std::nullopt;
    dm.CDS().Edit();
    dm.CDS().FieldByName("CONTACTBCARTAO").SetValue(conta->Valor(0, 0));
    dm.CDS().Post();
    dm.Salvar();
    // The value just linked is returned, so the caller gets the same account a later query of
    // CONTACTBCARTAO would give.
    return conta->Valor(0, 0).AsInt64();
}

// The checks that can end the filling early come before the session and the transaction are
// created, so a company with lines already, or an establishment without a bank account, is left
// with nothing written. After them the card account is resolved, the card lines and the investment
// lines are posted independently of each other, and one confirmation closes the whole.
void PreencherDemoLinhasOpenFinance(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // The two counts are added, so a line in either table stops both kinds. They go by company
    // alone: lines of another establishment of company 2 stop the filling too.
    const auto feitas = con.ExecuteQuery("select (select count(*) from OPENFINANCECONCCARTAOLCTO where "
                                         "CODIGOEMPRESA = :e) + (select count(*) from "
                                         "OPENFINANCEINVESTIMENTO where CODIGOEMPRESA = :e)",
                                         {Variant(kEmpresaDemoLinhasOpenFinance)});
    if (feitas->Valor(0, 0).AsInt64() > 0) return;
    // The left join keeps a bank account that has no CDB account, with CONTACTB null. Only the
    // first row is used, and the ordering makes it the lowest bank account code.
    const auto contas = con.ExecuteQuery(
        "select B.CODIGOCONTABANCARIA, I.CONTACTB from BANCOCONTA B left join BANCOCONTAINVESTIMENTO I on "
        "I.CODIGOCONTABANCARIA = B.CODIGOCONTABANCARIA and I.CODIGOEMPRESA = B.CODIGOEMPRESA and "
        "I.TIPOINVESTIMENTO = :t where B.CODIGOEMPRESA = :e and B.CODIGOESTAB = :f order by "
        "B.CODIGOCONTABANCARIA",
        {Variant(kTipoCdbDemoLinhasOpenFinance), Variant(kEmpresaDemoLinhasOpenFinance),
         Variant(kEstabDemoLinhasOpenFinance)});
    if (contas->RecordCount() == 0) return;
    // The declaration order matters: locals are destroyed in reverse, so the transaction goes
    // first, then the scope, and the session they were made over last.
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    sessao.Selecao().SetParam("CodigoEmpresa", kEmpresaDemoLinhasOpenFinance);
    sessao.Selecao().SetParam("CodigoEstab", kEstabDemoLinhasOpenFinance);
    // Opened before the card account is resolved, because that step may itself write the link; the
    // link and the lines are then confirmed together.
    fw::Transacao transacao(con);
    const auto contaCartao = ContaCartaoDemoLinhasOpenFinance(con, contas->Valor(0, 0).AsInt64());
    int linhas = 0;
    // Builds the eight fields both kinds of line share; each loop appends its own. The amount
    // comes as text and is parsed straight to Decimal, so 189.90 never passes through a binary
    // floating-point value.
    const auto comum = [](std::int64_t conta, fw::Data data, int natureza, const char* valor,
                          const char* id) {
        return CamposDemoLinhasOpenFinance{{"CODIGOEMPRESA", Variant(kEmpresaDemoLinhasOpenFinance)},
                                           {"CODIGOESTAB", Variant(kEstabDemoLinhasOpenFinance)},
                                           {"CONTACTB", Variant(conta)},
                                           {"DATALCTO", Variant(data)},
                                           {"NATURLCTO", Variant(natureza)},
                                           {"VALORLCTO", Variant(fw::Decimal::Parse(valor))},
                                           {"IDENTIFLCTO", Variant(id)},
                                           {"ORIGEMDADO", Variant(kOrigemDemoLinhasOpenFinance)}};
    };
    if (contaCartao)
        for (const auto& [dia, natureza, valor, descricao, parcela, id] :
             std::vector<std::tuple<int, int, const char*, const char*, const char*, const char*>>{
                 {3, 1, "189.90", "POSTO AVENIDA (demonstração)", "", "demo-cartao-1"},
                 {8, 1, "1250.00", "PAPELARIA CENTRAL (demonstração)", "2/5", "demo-cartao-2"},
                 {15, -1, "89.90", "ESTORNO LOJA VIRTUAL (demonstração)", "", "demo-cartao-3"}}) {
            // The amount stays positive and the sign is in NATURLCTO: the third line is 89.90 with
            // -1, dated 15/01/2026.
            auto campos = comum(*contaCartao, fw::Data(2026, 1, dia), natureza, valor, id);
            campos.emplace_back("DESCRBANCO", Variant(descricao));
            // Tests the first character of the text, so only the "2/5" line gets a NUMERODCTO and
            // the other two leave the field unset.
            if (*parcela) campos.emplace_back("NUMERODCTO", Variant(parcela));
            campos.emplace_back("DATAOPERACAO", Variant(fw::Data(2026, 1, dia)));
            GravarDemoLinhasOpenFinance("TVornDMOpenFinanceConcCartaoLcto", campos);
            ++linhas;
        }
    // Without a CDB account the investment lines are skipped, whether or not the card lines were
    // posted.
    if (!contas->Valor(0, 1).IsNull())
        for (const auto& [dia, movimento, natureza, valor, id] :
             std::vector<std::tuple<int, int, int, const char*, const char*>>{
                 {5, 3, 1, "5000.00", "demo-investimento-1"},
                 {20, 1, -1, "1500.00", "demo-investimento-2"},
                 {20, 2, -1, "22.50", "demo-investimento-3"}}) {
            // The two lines of the 20th share date, nature and CDB number; the movement, the
            // amount and the identifier tell them apart.
            auto campos = comum(contas->Valor(0, 1).AsInt64(), fw::Data(2026, 1, dia), natureza, valor, id);
            campos.emplace_back("TIPOINVESTIMENTO", Variant(kTipoCdbDemoLinhasOpenFinance));
            campos.emplace_back("MOVIMENTOINVESTIMENTO", Variant(movimento));
            campos.emplace_back("NUMEROINVESTIMENTO", Variant("CDB-0001"));
            campos.emplace_back("DESCRICAO", Variant("CDB Banco do Brasil (demonstração)"));
            GravarDemoLinhasOpenFinance("TVornDMOpenFinanceInvestimento", campos);
            ++linhas;
        }
    transacao.Confirmar();
    // The count is 6 when both accounts exist, 3 with only one of them, and 0 with neither, in
    // which case the message is still written.
    saida << fmt::format(
        "  Open Finance: {} lançamentos de cartão e investimento da filial {} da empresa {}\n", linhas,
        kEstabDemoLinhasOpenFinance, kEmpresaDemoLinhasOpenFinance);
}

} // namespace

// The registration happens in the construction of this static object, so no code here calls the
// filling directly.
static const fw::RegistrarDemo demoLinhasOpenFinance{"Open Finance: cartão e investimento", 330,
                                                     &PreencherDemoLinhasOpenFinance};

} // namespace vorn::demo
