// The demonstration's Open Finance registration: the office registered (when the installation has its key
// with the service to cipher the office's with), the service's bank list with two banks, and the head office
// of the second company connected to both, with its two consented accounts and their consent date. No
// service is called and no address is set: everything goes through the statements the requests write with.
// Names and the e-mail say they are demonstration data. An establishment already registered is left alone.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <fmt/format.h>

#include <ostream>
#include <string>

namespace vorn::demo {
namespace {

using fw::Variant;

constexpr int kEmpresaDemoOpenFinance = 2;
constexpr int kEstabDemoOpenFinance = 1;
constexpr const char* kCnpjDemoOpenFinance = "57587199000113";
// A consented account's status: the consent is valid.
constexpr int kContaDemoConsentida = 2;

struct BancoDemoOpenFinance {
    int codigo;
    const char* nome;
    const char* conta;
};

constexpr BancoDemoOpenFinance kBancosDemoOpenFinance[] = {
    {201, "Banco do Brasil (demonstração)", "12345-6"},
    {202, "Itaú (demonstração)", "98765-4"},
};

void GravarEscritorioDemo(fw::Conexao& con, std::ostream& saida) {
    const fw::TnConfig config;
    if (config.LerSegredo("OpenFinance", "ChaveApi").empty()) {
        saida << "  Open Finance: escritório não cadastrado (sem a chave ChaveApi em segredos.ini)\n";
        return;
    }
    const auto cifra = TnOpenFinanceFuncoes::GetChaveCifra(config);
    if (!TnOpenFinanceFuncoes::GetApiKey(con, cifra))
        TnOpenFinanceFuncoes::GravarChaveEscritorio(con, "chave-de-demonstracao", cifra);
}

void PreencherDemoOpenFinance(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    GravarEscritorioDemo(con, saida);
    const auto estab = con.ExecuteQuery(
        "select 1 from ESTAB where CODIGOEMPRESA = :e and CODIGOESTAB = :f and TIPOINSCR = 2",
        {Variant(kEmpresaDemoOpenFinance), Variant(kEstabDemoOpenFinance)});
    const auto registrado = con.ExecuteQuery(
        "select 1 from OPENFINANCECADASTROEMPRESA where CODIGOEMPRESA = :e and CODIGOESTAB = :f",
        {Variant(kEmpresaDemoOpenFinance), Variant(kEstabDemoOpenFinance)});
    if (estab->IsEmpty() || !registrado->IsEmpty()) return;
    const auto consentimento = fw::Data(2026, 1, 2);
    fw::Transacao transacao(con);
    con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasCadastradas(),
                      {Variant(kEmpresaDemoOpenFinance), Variant(kEstabDemoOpenFinance),
                       Variant(kCnpjDemoOpenFinance), Variant("financeiro@demonstracao.com.br"),
                       Variant("Responsável da demonstração"), Variant(kStatusEmpresaAguardando)});
    con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateIDConexaoBancariaEmpresa(),
                      {Variant(1), Variant(kStatusEmpresaCadastrada), Variant(kCnpjDemoOpenFinance)});
    con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateStatusEmpresa(),
                      {Variant(consentimento), Variant(kCnpjDemoOpenFinance)});
    int seq = 0;
    for (const auto& banco : kBancosDemoOpenFinance) {
        const auto conhecido = con.ExecuteQuery(
            "select 1 from OPENFINANCEBANCOSPLUGGY where CODIGOBANCO = :c", {Variant(banco.codigo)});
        if (conhecido->IsEmpty())
            con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertBancosPluggy(),
                              {Variant(banco.codigo), Variant(banco.nome)});
        con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasBancos(),
                          {Variant(kEmpresaDemoOpenFinance), Variant(kEstabDemoOpenFinance),
                           Variant(banco.codigo), Variant(0), Variant(std::string("1"))});
        con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasDet(),
                          {Variant(kEmpresaDemoOpenFinance), Variant(kEstabDemoOpenFinance), Variant(++seq),
                           Variant(banco.conta), Variant(banco.nome), Variant(kContaDemoConsentida),
                           Variant(kCnpjDemoOpenFinance), Variant(consentimento)});
    }
    transacao.Confirmar();
    saida << fmt::format("  Open Finance: filial {} da empresa {} com {} bancos consentidos\n",
                         kEstabDemoOpenFinance, kEmpresaDemoOpenFinance, seq);
}

} // namespace

static const fw::RegistrarDemo demoOpenFinance{"Open Finance", 320, &PreencherDemoOpenFinance};

} // namespace vorn::demo
